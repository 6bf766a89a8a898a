#include "ajustes/DatosActualizacion.h"

#include "core/UutilsRegistre.h"
#include "core/Uxmlini.h"
#include "core/Win1252.h"

namespace qlm::ajustes {

namespace {

const QString kRamaPrograms = QStringLiteral("\\SOFTWARE\\KORVENAT");

QString nombreGrupo(Grupo grupo)
{
    return grupo == Grupo::Instalador ? QStringLiteral("install") : QStringLiteral("update");
}

// The fields of the text in order, each with the name the user knows it by.
struct Campo
{
    QString valor;
    QString nombre;
};

QList<Campo> campos(const DatosActualizacion &d, Grupo grupo)
{
    const QString g = nombreGrupo(grupo) + u'/';
    QList<Campo> lista{
        {QString::number(d.aplicaciones.size()), QStringLiteral("número de programas")},
        {d.programa, QStringLiteral("ruta del lanzador")},
        {d.servidor, g + QStringLiteral("servidor")},
        {d.puerto, g + QStringLiteral("puerto")},
        {d.url, g + QStringLiteral("url")},
        {d.p_comprobar, g + QStringLiteral("p_comprobar")},
        {d.p_descarga, g + QStringLiteral("p_descarga")},
        {d.proxyServidor, QStringLiteral("servidor del proxy (proxy/server)")},
        {d.proxyPuerto, QStringLiteral("puerto del proxy (proxy/pport)")},
        {d.proxyUsuario, QStringLiteral("usuario del proxy (proxy/user)")},
        {d.proxyClave, QStringLiteral("contraseña del proxy (proxy/pwd)")},
    };
    for (const Taplicacion &a : d.aplicaciones) {
        lista.append({a.Nombre, QStringLiteral("nombre del programa %1").arg(a.Nombre)});
        lista.append({a.Version, QStringLiteral("%1: versión instalada").arg(a.Nombre)});
        lista.append({a.Ruta, QStringLiteral("%1: carpeta de instalación").arg(a.Nombre)});
    }
    return lista;
}

} // namespace

DatosActualizacion DesdeConfiguracion(const Uxmlini::TXMLIniType &ini, Grupo grupo,
                                      const QString &programa)
{
    DatosActualizacion d;
    d.programa = programa;
    const Uxmlini::TXMLServidorType servidor =
        grupo == Grupo::Instalador ? Uxmlini::TXMLServidorType(ini.Get_install())
                                   : Uxmlini::TXMLServidorType(ini.Get_update());
    d.servidor = servidor.Get_servidor();
    d.puerto = servidor.Get_puerto();
    d.url = servidor.Get_url();
    d.p_comprobar = servidor.Get_p_comprobar();
    d.p_descarga = servidor.Get_p_descarga();
    const Uxmlini::TXMLProxyType proxy = ini.Get_proxy();
    if (proxy.Get_activo() == u"si") {
        d.proxyServidor = proxy.Get_server();
        d.proxyPuerto = proxy.Get_pport();
        d.proxyUsuario = proxy.Get_user();
        d.proxyClave = proxy.Get_pwd();
    }
    return d;
}

QList<Taplicacion> AplicacionesInstaladas()
{
    using namespace UutilsRegistre;
    QList<Taplicacion> lista;
    const QStringList nombres = ListarSubclaves(HKEY::LOCAL_MACHINE, kRamaPrograms);
    for (const QString &nombre : nombres) {
        const QString clave = kRamaPrograms + u'\\' + nombre + u'\\';
        lista.append({nombre,
                      texto(LeerValorRegistro(HKEY::LOCAL_MACHINE, clave, QStringLiteral("Version"))),
                      texto(LeerValorRegistro(HKEY::LOCAL_MACHINE, clave + QStringLiteral("Paths\\"),
                                              QStringLiteral("Aplicacion")))});
    }
    return lista;
}

CampoNoValido BuscarCampoNoValido(const DatosActualizacion &datos, Grupo grupo)
{
    const QList<Campo> lista = campos(datos, grupo);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista[i].valor.contains(u';') || lista[i].valor.contains(QChar(0)))
            return {int(i + 1), lista[i].nombre};
    }
    return {};
}

QByteArray ConstruirTexto(const DatosActualizacion &datos, Grupo grupo, CampoNoValido *fallo)
{
    const CampoNoValido malo = BuscarCampoNoValido(datos, grupo);
    if (fallo)
        *fallo = malo;
    if (malo.existe())
        return {};
    QString texto;
    for (const Campo &c : campos(datos, grupo))
        texto += c.valor + u';';
    return toWin1252(texto);
}

} // namespace qlm::ajustes
