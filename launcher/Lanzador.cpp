#include "launcher/Lanzador.h"

#include "ajustes/DatosActualizacion.h"
#include "core/Configuracion.h"
#include "core/UutilsRegistre.h"
#include "core/Win1252.h"
#include "launcher/Entradas.h"
#include "launcher/UCargaMenu.h"
#include "registry/RegistryStore.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qlm::lanzador {

using namespace qlm::winmsg;

namespace {

// More titles than this cannot be meant; the count only guards a close.
constexpr int kMaxTitulos = 1000;

const QString kClaveLanzador = QStringLiteral("\\SOFTWARE\\KORVENAT\\Rivido\\Paths\\");

QString textoSinReferencia()
{
    return QStringLiteral("No se tiene la referencia a la aplicación de UPDATE.");
}

// The whole message in one language, the setting's name included. A ";" (or a NUL) would cut
// the settings text; a character outside its code page would reach the updaters as "?".
QString textoCampoNoValido(const ajustes::CampoNoValido &campo, bool valenciano)
{
    const QString &nombre = valenciano ? campo.nombreValenciano : campo.nombre;
    if (campo.fueraDeCodigo())
        return (valenciano ? QStringLiteral("No es poden enviar els ajustos a l'actualitzador: el "
                                            "valor «%1» conté el caràcter «%2», que no es pot "
                                            "transmetre. Canvieu-lo en la configuració.")
                           : QStringLiteral("No se pueden enviar los ajustes al actualizador: el "
                                            "valor «%1» contiene el carácter «%2», que no se puede "
                                            "transmitir. Cámbielo en la configuración."))
            .arg(nombre, campo.caracter);
    return (valenciano
                ? QStringLiteral("No es poden enviar els ajustos a l'actualitzador: el valor "
                                 "«%1» conté el caràcter «;». Canvieu-lo en la configuració.")
                : QStringLiteral("No se pueden enviar los ajustes al actualizador: el valor "
                                 "«%1» contiene el carácter «;». Cámbielo en la "
                                 "configuración."))
        .arg(nombre);
}

} // namespace

std::optional<QStringList> TitulosProgramas(const QString &cuenta, const QString &ejecutables)
{
    bool ok = false;
    const int n = cuenta.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    QStringList titulos;
    QString resto = ejecutables;
    for (int i = 0; i < qMin(n, kMaxTitulos); ++i) {
        const qsizetype dolar = resto.indexOf(u'$');
        if (dolar >= 0) {
            titulos.append(resto.left(dolar));
            resto = resto.mid(dolar + 1);
        } else {
            titulos.append(resto);
        }
    }
    return titulos;
}

QString FicheroMenu(const QString &carpeta, const QString &menu)
{
    QString ruta = carpeta + menu + QStringLiteral(".bd");
    ruta.replace(u'\\', u'/');
    return ruta;
}

Lanzador::Lanzador(const QString &carpeta, const QString &ejecutable, QObject *parent)
    : QObject(parent), m_carpeta(carpeta), m_ejecutable(ejecutable),
      m_ventana(std::make_unique<MessageWindow>())
{
    connect(m_ventana.get(), &MessageWindow::messagePosted, this, &Lanzador::mensajeRecibido);
}

Lanzador::~Lanzador() = default;

Handle Lanzador::OtraInstancia()
{
    return findWindow(kClaseLanzador);
}

bool Lanzador::Registrar(QString *error, Handle *anterior)
{
    if (anterior)
        *anterior = 0;
    // Looking for a launcher and registering this one happen under a lock in this user's
    // window folder: two launchers started at the same moment would otherwise both find
    // none and both stay.
    const QString carpeta = windowFolder(error);
    if (carpeta.isEmpty())
        return false;
    const int cerrojo =
        ::open(QFile::encodeName(carpeta + QStringLiteral("/lanzador.lock")).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (cerrojo >= 0)
        while (::flock(cerrojo, LOCK_EX) != 0 && errno == EINTR) {
        }
    const auto soltar = qScopeGuard([cerrojo] {
        if (cerrojo >= 0)
            ::close(cerrojo);
    });
    if (const Handle otra = findWindow(kClaseLanzador)) {
        postMessage(otra, WM_MOSTRAR_RIVIDO, 0, 0);
        if (anterior)
            *anterior = otra;
        return false;
    }
    if (!m_ventana->create(kClaseLanzador, kClaseLanzador)) {
        if (error)
            *error = m_ventana->errorString();
        return false;
    }
    return true;
}

Handle Lanzador::Ventana() const
{
    return m_ventana->handle();
}

QString Lanzador::FicheroConfiguracion() const
{
    return QDir(m_carpeta).filePath(QStringLiteral("conf.bd"));
}

std::optional<ConfiguracionLanzador> Lanzador::CargarConfiguracion(QString *error)
{
    const auto doc = configuracion::leer(FicheroConfiguracion(), error);
    if (!doc)
        return std::nullopt;
    auto copia = *doc;
    const Uxmlini::TXMLConfiguracionType c = Uxmlini::Getini(copia).Get_Configuracion();
    const auto titulos = TitulosProgramas(c.Get_nejecutables(), c.Get_ejecutables());
    if (!titulos) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(c.Get_nejecutables());
        return std::nullopt;
    }
    m_titulos = *titulos;
    return ConfiguracionLanzador{*titulos,         c.Get_dllconfN(), c.Get_dllconfF(),
                                 c.Get_rutaBase(), c.Get_menu(),     c.Get_idioma()};
}

QString Lanzador::llegirPropietat() const
{
    return configuracion::leerValor(FicheroConfiguracion(), [](const Uxmlini::TXMLIniType &ini) {
        return ini.Get_Configuracion().Get_idioma();
    });
}

bool Lanzador::canviaIdioma(const QString &idioma)
{
    return configuracion::modificar(FicheroConfiguracion(), [&](const Uxmlini::TXMLIniType &ini) {
        ini.Get_Configuracion().Set_idioma(idioma);
    });
}

QString Lanzador::RutaMenu(const ConfiguracionLanzador &config) const
{
    QString carpeta;
    try {
        carpeta = UutilsRegistre::texto(UutilsRegistre::LeerValorRegistro(
            UutilsRegistre::HKEY::LOCAL_MACHINE, config.rutaBase, QStringLiteral("Aplicacion")));
    } catch (const platform::RegistryStore::Error &) {
        carpeta.clear();
    }
    return FicheroMenu(carpeta, config.menu);
}

void Lanzador::lanzar(const QString &programa, const QStringList &argumentos)
{
    QString carpeta;
    try {
        carpeta = UutilsRegistre::texto(UutilsRegistre::LeerValorRegistro(
            UutilsRegistre::HKEY::LOCAL_MACHINE, kClaveLanzador, QStringLiteral("Aplicacion")));
    } catch (const platform::RegistryStore::Error &) {
        return;
    }
    if (carpeta.isEmpty())
        return;
    const QString ruta = RutaPrograma(carpeta, programa);
    if (QFileInfo(ruta).isFile())
        QProcess::startDetached(ruta, argumentos);
}

QString Lanzador::AvisoRutaInstalacion(bool valenciano) const
{
    QString caracter = firstOutsideWin1252(m_ejecutable);
    if (caracter.isEmpty())
        caracter = firstOutsideWin1252(m_carpeta);
    if (caracter.isEmpty())
        return {};
    const QString carpeta = QDir::toNativeSeparators(m_carpeta);
    return valenciano
               ? QStringLiteral("La carpeta d'instal·lació «%1» conté el caràcter «%2», que no "
                                "es pot transmetre als actualitzadors: els programes no es "
                                "podran actualitzar. Instal·leu el Bru-k KORVENAT en una "
                                "carpeta sense aquest caràcter.")
                     .arg(carpeta, caracter)
               : QStringLiteral("La carpeta de instalación «%1» contiene el carácter «%2», que "
                                "no se puede transmitir a los actualizadores: los programas no "
                                "se podrán actualizar. Instale el Bru-k KORVENAT en una carpeta "
                                "sin ese carácter.")
                     .arg(carpeta, caracter);
}

void Lanzador::LanzarInstalador()
{
    lanzar(QStringLiteral("Montador.exe"), ArgumentosInstalador(Ventana(), llegirPropietat()));
}

void Lanzador::LanzarActualizador()
{
    lanzar(QStringLiteral("Renovador.exe"), ArgumentosActualizador(Ventana(), llegirPropietat()));
}

bool Lanzador::HayProgramasAbiertos() const
{
    const Handle propia = Ventana();
    for (const WindowInfo &w : enumWindows()) {
        if (w.handle == propia)
            continue;
        if (w.className == kClaseActualizador || w.className == kClaseInstalador ||
            w.className == kClasePrincipal || m_titulos.contains(w.title))
            return true;
    }
    return false;
}

void Lanzador::mensajeRecibido(quint32 mensaje, quint64 wParam, qint64)
{
    switch (mensaje) {
    case WM_MOSTRAR_RIVIDO:
        Q_EMIT mostrarPedido();
        break;
    case WM_CERRAR_RIVIDO:
        // Only the installer may close the launcher: it names its own window.
        if (wParam <= 0xFFFFFFFFull && windowClassName(Handle(wParam)) == kClaseInstalador)
            Q_EMIT cierrePedido();
        break;
    case WM_CONFIG_INSTALADOR:
    case WM_CONFIG_ACTUALIZADOR:
        AtenderPeticion(mensaje, wParam <= 0xFFFFFFFFull ? Handle(wParam) : Handle(0));
        break;
    default:
        break;
    }
}

void Lanzador::AtenderPeticion(quint32 mensaje, Handle solicitante)
{
    const bool instalador = mensaje == WM_CONFIG_INSTALADOR;
    m_solicitante = solicitante;
    if (solicitante == 0) {
        avisar(textoSinReferencia());
        return;
    }
    // The text holds the proxy password: it goes only to the updater that asked, recognised
    // by its class; the message layer itself talks only to this user's processes.
    const QString esperada = instalador ? kClaseInstalador : kClaseActualizador;
    if (windowClassName(solicitante) != esperada)
        return;
    EnviarConfig(instalador);
}

void Lanzador::avisar(const QString &texto)
{
    // Told once the message has been handled: a box opened inside the handler would hold
    // every later message, and the other updater, refused as well, would wait hidden for its
    // answer and its close until the user dismissed the box.
    QMetaObject::invokeMethod(
        this, [this, texto] { Q_EMIT aviso(texto); }, Qt::QueuedConnection);
}

void Lanzador::EnviarConfig(bool instalador)
{
    const ajustes::Grupo grupo =
        instalador ? ajustes::Grupo::Instalador : ajustes::Grupo::Actualizador;
    QByteArray texto;
    try {
        auto doc = configuracion::leer(FicheroConfiguracion());
        if (!doc)
            return; // nothing is sent; the updater keeps waiting
        ajustes::DatosActualizacion datos =
            ajustes::DesdeConfiguracion(Uxmlini::Getini(*doc), grupo, m_ejecutable);
        datos.aplicaciones = ajustes::AplicacionesInstaladas();
        ajustes::CampoNoValido fallo;
        texto = ajustes::ConstruirTexto(datos, grupo, &fallo);
        if (fallo.existe()) {
            // The updater would wait for its settings for ever (hidden, with no icon to end
            // it, it would also keep the launcher from closing): it is asked to close. Both
            // updaters ask at start, usually for the same setting: the user hears it once.
            (void)postMessage(m_solicitante, WM_CLOSE, 0, 0);
            const QString rechazo =
                textoCampoNoValido(fallo, MensajesEnValenciano(llegirPropietat()));
            if (!m_rechazosAvisados.contains(rechazo)) {
                m_rechazosAvisados.insert(rechazo);
                avisar(rechazo);
            }
            return;
        }
    } catch (const std::exception &) {
        return;
    }
    texto.append('\0');
    // The reply (2006 from the installer) is not examined.
    (void)sendCopyData(m_solicitante, 0, 0, texto, m_esperaEnvioMs);
}

} // namespace qlm::lanzador
