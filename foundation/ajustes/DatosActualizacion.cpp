/*
 * Writes and reads the settings text that passes from the launcher to an updater. On the writing
 * side a DatosActualizacion is filled from the configuration and the installed programs, campos
 * flattens it into a numbered list of values, and that one list serves both the check and the
 * joining with ";". On the reading side Lector hands the fields back one at a time and LeerTexto
 * stores them. Both directions walk the same two tables of member pointers, so the order of the
 * rows is the format itself.
 */
#include "ajustes/DatosActualizacion.h"

#include "core/UutilsRegistre.h"
#include "core/Uxmlini.h"
#include "core/Win1252.h"

namespace qlm::ajustes {

namespace {

const QString kRamaPrograms = QStringLiteral("\\SOFTWARE\\KORVENAT");

constexpr char16_t kFin = u';';

// Fields 2 to 11 in the order of the text, each with the name the user knows it by; a name
// starting with "/" follows the server group's name.
struct CampoFijo
{
    // A pointer to member lets one row serve both ways: campos reads the field through it and
    // LeerTexto assigns to it.
    QString DatosActualizacion::*miembro;
    const char *nombre;
    const char *nombreValenciano;
};

// Moving, adding or removing a row changes the text that is written, the way it is read and the
// field numbers reported for bad values. An updater built with another table would misread the
// text.
constexpr CampoFijo kCamposFijos[] = {
    {&DatosActualizacion::programaAlCerrar, "ruta del lanzador", "ruta del llançador"},
    {&DatosActualizacion::servidor, "/servidor", "/servidor"},
    {&DatosActualizacion::puerto, "/puerto", "/puerto"},
    {&DatosActualizacion::url, "/url", "/url"},
    {&DatosActualizacion::p_comprobar, "/p_comprobar", "/p_comprobar"},
    {&DatosActualizacion::p_descarga, "/p_descarga", "/p_descarga"},
    {&DatosActualizacion::proxyServidor, "servidor del proxy (proxy/server)",
     "servidor del proxy (proxy/server)"},
    {&DatosActualizacion::proxyPuerto, "puerto del proxy (proxy/pport)",
     "port del proxy (proxy/pport)"},
    {&DatosActualizacion::proxyUsuario, "usuario del proxy (proxy/user)",
     "usuari del proxy (proxy/user)"},
    {&DatosActualizacion::proxyClave, "contraseña del proxy (proxy/pwd)",
     "contrasenya del proxy (proxy/pwd)"},
};

// The three fields of each program in the order of the text; "%1" is the program's name.
struct CampoPrograma
{
    QString Taplicacion::*miembro;
    const char *nombre;
    const char *nombreValenciano;
};

// LeerTexto takes one field per row for each announced program, so a new row here lengthens every
// program's group.
constexpr CampoPrograma kCamposPrograma[] = {
    {&Taplicacion::Nombre, "nombre del programa %1", "nom del programa %1"},
    {&Taplicacion::Version, "%1: versión instalada", "%1: versió instal·lada"},
    {&Taplicacion::Ruta, "%1: carpeta de instalación", "%1: carpeta d'instal·lació"},
};

QString nombreGrupo(Grupo grupo)
{
    return grupo == Grupo::Instalador ? QStringLiteral("install") : QStringLiteral("update");
}

// The value travels with its labels so that the check can name a bad setting without a second
// table.
struct Campo
{
    QString valor;
    QString nombre;
    QString nombreValenciano;
};

// Every field of the text in order.
QList<Campo> campos(const DatosActualizacion &d, Grupo grupo)
{
    // The count is taken from the list itself, so it cannot disagree with the groups written after
    // it. Two programs give 1 + 10 + 2 x 3 = 17 fields.
    QList<Campo> lista{{QString::number(d.aplicaciones.size()),
                        QStringLiteral("número de programas"),
                        QStringLiteral("nombre de programes")}};
    // For the installer "/servidor" becomes "install/servidor"; a name without the slash, such as
    // the proxy's, stays as it is.
    const auto enGrupo = [grupo](const char *nombre) {
        const QString texto = QString::fromUtf8(nombre);
        return texto.startsWith(u'/') ? nombreGrupo(grupo) + texto : texto;
    };
    for (const CampoFijo &c : kCamposFijos)
        lista.append({d.*c.miembro, enGrupo(c.nombre), enGrupo(c.nombreValenciano)});
    for (const Taplicacion &a : d.aplicaciones) {
        // The second program takes fields 15 to 17, and its name goes into each of the three
        // labels.
        for (const CampoPrograma &c : kCamposPrograma)
            lista.append({a.*c.miembro, QString::fromUtf8(c.nombre).arg(a.Nombre),
                          QString::fromUtf8(c.nombreValenciano).arg(a.Nombre)});
    }
    return lista;
}

// The fields of a received text one after the other.
class Lector
{
public:
    explicit Lector(QString texto) : m_texto(std::move(texto)) {}

    // The text up to the next ";"; a field without its ";" means the text was cut short.
    QString siguiente()
    {
        // Two ";" in a row give an empty field, which is valid. Only a missing ";" throws, and
        // that includes asking for one more field once the text is used up.
        const qsizetype fin = m_texto.indexOf(kFin, m_pos);
        if (fin < 0)
            throw ErrorDatos(
                QStringLiteral("Los datos recibidos del Bru-k KORVENAT están incompletos."));
        QString campo = m_texto.mid(m_pos, fin - m_pos);
        m_pos = fin + 1;
        return campo;
    }

private:
    QString m_texto;
    qsizetype m_pos = 0;
};

} // namespace

DatosActualizacion DesdeConfiguracion(const Uxmlini::TXMLIniType &ini, Grupo grupo,
                                      const QString &programa)
{
    // The list of programs stays empty here; the caller adds it before building the text.
    DatosActualizacion d;
    d.programaAlCerrar = programa;
    // Converting both branches to the common type lets the lines below read either group in the
    // same way.
    const Uxmlini::TXMLServidorType servidor = grupo == Grupo::Instalador
                                                   ? Uxmlini::TXMLServidorType(ini.Get_install())
                                                   : Uxmlini::TXMLServidorType(ini.Get_update());
    d.servidor = servidor.Get_servidor();
    d.puerto = servidor.Get_puerto();
    d.url = servidor.Get_url();
    d.p_comprobar = servidor.Get_p_comprobar();
    d.p_descarga = servidor.Get_p_descarga();
    const Uxmlini::TXMLProxyType proxy = ini.Get_proxy();
    // With the proxy off the four members stay empty but are still written, as ";;;;", so the
    // programs keep their field numbers.
    if (proxy.Get_activo() == u"si") {
        d.proxyServidor = proxy.Get_server();
        d.proxyPuerto = proxy.Get_pport();
        d.proxyUsuario = proxy.Get_user();
        d.proxyClave = proxy.Get_pwd();
    }
    return d;
}

Tmensaje AplicacionesInstaladas()
{
    using namespace UutilsRegistre;
    Tmensaje lista;
    const QStringList nombres = ListarSubclaves(HKEY::LOCAL_MACHINE, kRamaPrograms);
    for (const QString &nombre : nombres) {
        // The closing backslash is what lets "Paths\" be appended directly below.
        const QString clave = kRamaPrograms + u'\\' + nombre + u'\\';
        lista.append(
            {nombre,
             texto(LeerValorRegistro(HKEY::LOCAL_MACHINE, clave, QStringLiteral("Version"))),
             texto(LeerValorRegistro(HKEY::LOCAL_MACHINE, clave + QStringLiteral("Paths\\"),
                                     QStringLiteral("Aplicacion")))});
    }
    return lista;
}

CampoNoValido BuscarCampoNoValido(const DatosActualizacion &datos, Grupo grupo)
{
    // This is the same list that ConstruirTexto joins, so index i here is field i + 1 of the text:
    // a bad servidor, at index 2, is reported as field 3.
    const QList<Campo> lista = campos(datos, grupo);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString &valor = lista[i].valor;
        const auto falla = [&](const QString &caracter) {
            return CampoNoValido{int(i + 1), lista[i].nombre, lista[i].nombreValenciano, caracter};
        };
        // The first bad field wins. Within one value the order of the tests decides, not the
        // position of the characters: "Ω;" is reported for its ";" although the other character
        // comes first.
        if (valor.contains(kFin))
            return falla(QString(kFin));
        if (valor.contains(QChar(0)))
            return falla(QString(QChar(0)));
        if (const QString fuera = firstOutsideWin1252(valor); !fuera.isEmpty())
            return falla(fuera);
    }
    return {};
}

QByteArray ConstruirTexto(const DatosActualizacion &datos, Grupo grupo, CampoNoValido *fallo)
{
    const CampoNoValido malo = BuscarCampoNoValido(datos, grupo);
    // Written on success too, so an object reused from an earlier call loses its old fault.
    if (fallo)
        *fallo = malo;
    // An empty result can only mean a fault: with no programs and every setting empty the text is
    // still "0;" and ten more ";", 12 bytes.
    if (malo.existe())
        return {};
    QString texto;
    for (const Campo &c : campos(datos, grupo))
        texto += c.valor + kFin;
    return toWin1252(texto);
}

DatosActualizacion LeerTexto(const QByteArray &texto)
{
    // The cut is made on the bytes before decoding, so nothing after the NUL is taken for a field.
    QByteArray hastaNul = texto;
    if (const qsizetype nul = hastaNul.indexOf('\0'); nul >= 0)
        hastaNul.truncate(nul);
    Lector lector(fromWin1252(hastaNul));

    const QString primero = lector.siguiente();
    bool ok = false;
    // The range test comes before the count is used, since n sets both the memory reserved and the
    // number of loops below: 1000 is accepted, 1001 throws. The message quotes the field as it was
    // received, untrimmed.
    const int n = primero.trimmed().toInt(&ok, 10);
    if (!ok || n < 0 || n > kMaxProgramas)
        throw ErrorDatos(QStringLiteral("'%1' no es un número de programas válido.").arg(primero));

    DatosActualizacion d;
    for (const CampoFijo &c : kCamposFijos)
        d.*c.miembro = lector.siguiente();
    d.aplicaciones.reserve(n);
    // With n = 2 six more fields are read. Should the text end halfway, Lector throws and the
    // partly filled d is lost with it, so the caller never sees half a list.
    for (int i = 0; i < n; ++i) {
        Taplicacion app;
        for (const CampoPrograma &c : kCamposPrograma)
            app.*c.miembro = lector.siguiente();
        d.aplicaciones.append(app);
    }
    return d;
}

} // namespace qlm::ajustes
