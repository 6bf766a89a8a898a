/*
 * Submits a report in two requests that must run in this order: the first obtains a number, which
 * the window writes into the report file, and the second loads that file, encrypts it and sends it
 * with the number. EnviarExecute drives both after validation, confirmation and a save. The
 * outcome travels through two shared places, the window's state and m_textoUltimoError, and
 * EnviarExecute reads both to choose between the offer to print and the failure notice. Exceptions
 * raised while a request is prepared or its reply handled are caught inside that request's method
 * and shown at once.
 */
#include "shell/UEnvioDatos.h"

#include "checks/UConversiones.h"
#include "core/Configuracion.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "docs/Log.h"
#include "net/UThttpRTC.h"
#include "report/Principal.h"
#include "shell/RespuestaAgencia.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace qlm {

namespace {

// One literal serves three uses that must agree: the state written into the copy that is sent, the
// state given to the window on acceptance, and the value EnviarExecute compares to recognise
// success.
const QString kPresentada = QStringLiteral("Presentada");

} // namespace

// Connection settings of one request, gathered by leerServlet from two configuration files. The
// proxy keeps its default values unless the shared file marks it active.
struct TEnvioDatos::Servlet
{
    QString servidor, puerto, ruta;
    bool ssl = false;
    tfProxy proxy;
};

// Both arguments are kept as references, so the main window and the interaction object must
// outlive this one.
TEnvioDatos::TEnvioDatos(IPrincipal &principal, IInteraccionEnvio &interaccion)
    : m_principal(principal), m_interaccion(interaccion)
{
}

bool TEnvioDatos::espanol() const
{
    // Only language 1 selects the second text of each pair; every other value, 0 or 2 for
    // instance, falls back to Spanish.
    return m_principal.Idioma() != 1;
}

QString TEnvioDatos::porIdioma(const QString &es, const QString &val) const
{
    return espanol() ? es : val;
}

void TEnvioDatos::Log(const QString &mensaje) const
{
    EscribirLog(mensaje, QString::fromLatin1(kFicheroLog), m_principal.CarpetaPrograma());
}

void TEnvioDatos::AvisarFallo(const QString &detalle)
{
    m_interaccion.Aviso(QStringLiteral("Error:") + detalle);
}

// Turns the window's report name into the path of its file. A refused name becomes an XmlError
// carrying the reason, which the catch in EnviarDatos shows, so no caller has to test for an empty
// path.
QString TEnvioDatos::rutaInforme(const IInformeEnvio &ventana) const
{
    QString error;
    // QDir::filePath joins a relative reports folder to the program's folder and returns an
    // absolute one unchanged.
    const QString carpeta =
        QDir(m_principal.CarpetaPrograma()).filePath(m_principal.GetRutaSolicitudes());
    const auto ruta =
        informe::rutaInforme(carpeta, ventana.NombreInforme(), m_principal.GetExtension(), &error);
    if (!ruta)
        throw xml::XmlError(error);
    return *ruta;
}

// Takes the server from conf.bd in the program's folder and the proxy from conf.bd one folder
// above. Both files must be readable: if either fails, XmlError is thrown and the request is not
// started, even when no proxy is in use.
TEnvioDatos::Servlet TEnvioDatos::leerServlet(const QString &ruta) const
{
    const QDir programa(m_principal.CarpetaPrograma());
    QString error;
    auto propia = configuracion::leer(programa.filePath(QStringLiteral("conf.bd")), &error);
    if (!propia)
        throw xml::XmlError(error);
    const auto servlet = Uxmlini::Getini(*propia).Get_servlet();
    Servlet s;
    s.servidor = servlet.Get_servidor();
    s.puerto = servlet.Get_puerto();
    // Server, port and mode are common to both requests; only the path differs. Any argument other
    // than "obtener" yields the processing path, so a misspelt one would go there unnoticed.
    s.ruta = ruta == u"obtener" ? servlet.Get_obtener() : servlet.Get_procesar();
    s.ssl = servlet.Get_modo() == u"False";

    auto compartida = configuracion::leer(programa.filePath(QStringLiteral("../conf.bd")), &error);
    if (!compartida)
        throw xml::XmlError(error);
    const auto proxy = Uxmlini::Getini(*compartida).Get_proxy();
    if (proxy.Get_activo() == u"si") {
        s.proxy.Direccion = proxy.Get_server();
        s.proxy.Puerto = proxy.Get_pport();
        // Login and password go together: without a user name both keep their defaults, even if
        // the file holds a password.
        if (!proxy.Get_user().isEmpty()) {
            s.proxy.Login = proxy.Get_user();
            s.proxy.Clave = proxy.Get_pwd();
        }
    }
    return s;
}

// Either fills both outputs from the reply or, when there is none, empties them and records the
// connection's reason: the text "Sin red" with code "12" gives "Sin red (12)". The last error is
// left untouched when a reply exists, so clearing it is up to the caller.
void TEnvioDatos::leerRespuesta(const tfConexion &conexion, QString *palabra, QString *texto)
{
    if (conexion.Respuesta) {
        const respuesta_agencia::Respuesta r = respuesta_agencia::Leer(*conexion.Respuesta);
        *texto = r.texto;
        *palabra = r.palabra;
    } else {
        texto->clear();
        palabra->clear();
        m_textoUltimoError =
            conexion.TextoError + QStringLiteral(" (") + conexion.CodigoError + u')';
    }
}

QString TEnvioDatos::mensajeVersion() const
{
    return porIdioma(QStringLiteral("Usted tiene instalada la versión ") +
                         m_principal.GetVersion() +
                         QStringLiteral(" es necesario que se descargue la última versión en ") +
                         PaginaDescargas,
                     QStringLiteral("Vostè té instal·lada la versió ") + m_principal.GetVersion() +
                         QStringLiteral(" és necessari que es descarregue l'última versió en ") +
                         PaginaDescargas);
}

// Each step can end the submission before anything is sent: a number already shown, validation
// errors, a refused confirmation or a failed save. From the number request on, the result is
// judged by the window's state together with the last error, since EnviarDatos returns nothing.
void TEnvioDatos::EnviarExecute(IInformeEnvio *ventana)
{
    Log(QStringLiteral("Obteniendo codigo"));
    if (!ventana)
        return;
    // MostrarCodigoInforme is called here only after the agency accepts, so a number that was
    // merely obtained in a failed attempt is not put on show by this class.
    if (!ventana->TextoControl(QStringLiteral("num_codi_1")).isEmpty()) {
        m_interaccion.Aviso(porIdioma(
            QStringLiteral("Este informe ya ha obtenido el Código KORVENAT con anterioridad."),
            QStringLiteral("Aquest informe ja ha obtingut el codi KORVENAT amb anterioritat.")));
        return;
    }
    // The error list may be absent, hence the test before each use. It is emptied before Validar
    // so that errors of an earlier validation cannot block this submission.
    IErrores *errores = m_principal.Errores();
    if (errores)
        errores->Limpiar();
    ventana->Validar();
    if (errores && errores->TieneErrores()) {
        m_interaccion.Aviso(porIdioma(
            QStringLiteral("NO puede presentar el Informe al KORVENAT, porque tiene errores."),
            QStringLiteral("NO pot presentar l'Informe a l'KORVENAT, perquè té errors.")));
        errores->Mostrar(true);
        return;
    }
    if (errores)
        errores->Mostrar(false);
    if (!m_interaccion.Confirmar())
        return;
    // A report that could not be saved is not submitted: what the agency receives must be
    // what the user has on disk.
    if (!ventana->Guardar()) {
        Log(QStringLiteral("No se ha podido guardar la solicitud"));
        return;
    }
    Log(QStringLiteral("Solicitud guardad, voy a obtener numero"));

    // Drops the reason of an earlier attempt; left in place, it would make a successful submission
    // end in the failure notice below.
    m_textoUltimoError.clear();
    // Every attempt asks for a number of its own, even when an earlier one whose report
    // request failed left its number in the file: the agency hands out a number for one
    // sending and refuses it for another.
    if (ObtenerNumero(*ventana)) {
        Log(QStringLiteral("Codigo obtenido voy a enviar los datos"));
        EnviarDatos(*ventana);
        // Both conditions are needed: when the agency accepts but the final save fails, the state
        // is already "Presentada" while the error text is set, and the user must get the notice
        // with the number instead of the offer to print.
        if (ventana->Estado() == kPresentada && m_textoUltimoError.isEmpty()) {
            if (m_interaccion.Pregunta(porIdioma(
                    QStringLiteral("El informe ha sido enviado con éxito. Desea imprimirlo?. De no "
                                   "ser asi lo podrá hacer en cualquier otro momento pulsando el "
                                   "botón impimir."),
                    QStringLiteral(
                        "L'informe ha sigut enviat amb èxit. Desitja imprimir-lo?. De no "
                        "ser així ho podrà fer en qualsevol altre moment polsant el botó "
                        "impimir."))))
                ventana->GenerarInforme();
            return;
        }
    }
    if (ventana->Estado() != kPresentada || !m_textoUltimoError.isEmpty())
        m_interaccion.MostrarErrorPresentacion(UltimoError());
}

// Asks for the number and stores it through the window. Only the "OK" reply with a readable number
// and a successful write leads to true; every other reply word leaves a reason in
// m_textoUltimoError and returns false.
bool TEnvioDatos::ObtenerNumero(IInformeEnvio &ventana)
{
    Log(QStringLiteral("Funcion obtener número"));
    // Clears the result file of an earlier request before a new one starts; QFile::remove simply
    // returns false when there is none, and that is ignored.
    QFile::remove(QDir(m_principal.CarpetaPrograma()).filePath(QStringLiteral("resultado.htm")));
    bool resultado = false;
    try {
        const Servlet servlet = leerServlet(QStringLiteral("obtener"));
        tfConexion conexion;
        conexion.Servidor = servlet.servidor;
        conexion.Puerto = servlet.puerto;
        conexion.Ruta = servlet.ruta;
        conexion.SSL = servlet.ssl ? 1 : 0;
        conexion.Proxy = servlet.proxy;

        Log(QStringLiteral("dni envio"));
        QString nif = ventana.TextoControl(QStringLiteral("ipf"));
        // Fits the identifier to nine characters: ten lose the first, so "012345678Z" becomes
        // "12345678Z"; more than ten are discarded whole, and up to nine pass unchanged to
        // RellenarCeros.
        if (nif.size() == 10)
            nif = nif.mid(1);
        else if (nif.size() > 10)
            nif.clear();
        conexion.Metodo = QStringLiteral("POST");
        conexion.Parametros = {QStringLiteral("proyecto=") + m_principal.GetProyecto(),
                               QStringLiteral("aplicacion=") + m_principal.GetAplicacion(),
                               QStringLiteral("version=") + m_principal.GetVersion(),
                               QStringLiteral("origen=") + RellenarCeros(nif, 9)};
        m_interaccion.Conectar(conexion, espanol() ? QStringLiteral("es") : QStringLiteral("cat"));

        QString palabra, texto;
        leerRespuesta(conexion, &palabra, &texto);
        Log(QStringLiteral("Cod_res obtener numero:") + palabra);
        // A request without a reply failed, whatever code it carries: its reason is told,
        // never taken for an unknown reply word.
        if (!conexion.CodigoError.isEmpty() || !conexion.Respuesta)
            return false;
        // Cleared only after the early return above, which needs the connection's reason that
        // leerRespuesta has just stored.
        m_textoUltimoError.clear();
        if (palabra == u"version") {
            m_textoUltimoError = mensajeVersion();
        } else if (palabra == u"acceso") {
            m_textoUltimoError = porIdioma(
                QStringLiteral(
                    "Usted no tiene autorización para usar este servicio. Usted tiene que "
                    "ponerse en contacto con el administrador, para que le de permiso "
                    "de acceso"),
                QStringLiteral("Vostè no està autoritzat per a usar aquest servei. Vostè ha de "
                               "posar-se en contacte amb l'administrador, perquè li done permís "
                               "d'accés"));
        } else if (palabra == u"OK") {
            const std::optional<QString> leido = respuesta_agencia::Numero(texto);
            if (!leido) {
                Log(QStringLiteral("Numero no valido"));
                m_textoUltimoError =
                    porIdioma(QStringLiteral("El servidor no ha devuelto un número de informe "
                                             "válido. Respuesta del servidor: "),
                              QStringLiteral("El servidor no ha retornat un número d'informe "
                                             "vàlid. Resposta del servidor: ")) +
                    texto;
                return false;
            }
            const QString &numero = *leido;
            resultado = true;
            // The number goes into the open report, which writes it (with a new digest) into
            // the file: no later save of the window can drop it.
            if (!ventana.GuardarNumero(numero)) {
                Log(QStringLiteral("No se ha podido guardar el numero en la solicitud"));
                m_textoUltimoError =
                    porIdioma(QStringLiteral("Se ha obtenido el número ") + numero +
                                  QStringLiteral(" pero no se ha podido guardar el informe. "
                                                 "Guárdelo y vuelva a presentarlo."),
                              QStringLiteral("S'ha obtingut el número ") + numero +
                                  QStringLiteral(" però no s'ha pogut guardar l'informe. "
                                                 "Guarde'l i torne a presentar-lo."));
                // EnviarDatos reads the number from the file and not from the window, so a number
                // that did not reach the disk must stop the submission here.
                return false;
            }
        } else {
            // An unrecognised word is not dropped: the whole reply is appended so that the user
            // sees what the server said.
            m_textoUltimoError = porIdioma(QStringLiteral("Se ha producido el siguiente error:."),
                                           QStringLiteral("S'ha produït el següent error:.")) +
                                 texto;
        }
    } catch (const xml::XmlError &e) {
        AvisarFallo(e.message());
    } catch (const std::exception &e) {
        AvisarFallo(QString::fromLocal8Bit(e.what()));
    }
    return resultado;
}

// Works on the report as saved on disk, so ObtenerNumero must have stored the number first. The
// window is changed only once the agency accepts; after any other outcome it keeps its state and
// can be submitted again.
void TEnvioDatos::EnviarDatos(IInformeEnvio &ventana)
{
    Log(QStringLiteral("Funcion envia datos"));
    QFile::remove(QDir(m_principal.CarpetaPrograma()).filePath(QStringLiteral("resultado.htm")));
    try {
        const QString ruta = rutaInforme(ventana);
        const TCrypto crypto;
        // The saved report is read in memory: no plain copy of it is written beside the file.
        xml::XmlDocument documento = informe::cargarInforme(ruta, crypto);
        const auto raiz = FicheroDatos::Getsolicitud(documento);
        const Servlet servlet = leerServlet(QStringLiteral("procesar"));
        tfConexion conexion;
        conexion.Servidor = servlet.servidor;
        conexion.Puerto = servlet.puerto;
        conexion.Ruta = servlet.ruta;
        conexion.SSL = servlet.ssl ? 1 : 0;

        // The copy that is sent already carries the state the report takes once accepted.
        const auto cabecera = raiz.Get_cabecera();
        cabecera.Set_estado(kPresentada);
        // The summary is renewed after the state is set and before the document is serialised, so
        // that it matches the content being sent. These changes stay in memory; the file on disk
        // is not written here.
        informe::actualizarResumen(raiz);
        const QByteArray cifrado = crypto.cifrar(documento.toBytes(), true);
        if (cifrado.isEmpty())
            throw xml::XmlError(QStringLiteral("No se ha podido cifrar el informe"));
        // The checksum is taken over the encrypted bytes, before Base64, so it has to be compared
        // with the decoded data and not with the text of the "xml" parameter.
        const QString comprobacion = TCrypto::ResumenMD5(cifrado);
        const QString base64 = QString::fromLatin1(cifrado.toBase64());

        Log(QStringLiteral("antes de enviar en envia datos"));
        conexion.Proxy = servlet.proxy;
        conexion.Metodo = QStringLiteral("POST");
        const QString numero = cabecera.Get_codigoKORVENAT();
        const QStringList lineas{QStringLiteral("proyecto=") + m_principal.GetProyecto(),
                                 QStringLiteral("aplicacion=") + m_principal.GetAplicacion(),
                                 QStringLiteral("version=") + m_principal.GetVersion(),
                                 QStringLiteral("codTEVRO=") + numero,
                                 QStringLiteral("xml=") + base64,
                                 QStringLiteral("comprobacion=") + comprobacion};
        for (const QString &linea : lineas) {
            conexion.Parametros.append(linea);
            Log(linea);
        }
        // Set for this request alone; the number request keeps the default of tfConexion.
        conexion.TimeoutRecepcion = 1800;
        m_interaccion.Conectar(conexion, espanol() ? QStringLiteral("es") : QStringLiteral("cat"));

        QString palabra, texto;
        leerRespuesta(conexion, &palabra, &texto);
        Log(QStringLiteral("Cod_res de envia datos ") + palabra);
        // Leaves before the error is cleared, so the connection's reason survives for the notice
        // in EnviarExecute.
        if (!conexion.CodigoError.isEmpty() || !conexion.Respuesta)
            return;
        m_textoUltimoError.clear();
        if (palabra == QStringLiteral("versió")) {
            m_textoUltimoError = mensajeVersion();
        } else if (palabra == QStringLiteral("accés")) {
            m_textoUltimoError = porIdioma(
                QStringLiteral("Usted no esta autorizado para usar este servicio. Usted tiene que "
                               "ponerse en contacto con el administrador, para que le de permiso "
                               "de acceso"),
                QStringLiteral("Vostè no està autoritzat per a usar aquest servei. Vostè ha de "
                               "posar-se en contacte amb l'administrador, perquè li done permís "
                               "d'accés"));
        } else if (palabra == u"HASHROIN") {
            m_textoUltimoError = porIdioma(
                QStringLiteral("Error al comprobar los datos con el servidor, ha habido un fallo "
                               "cuando se estaban enviado los datos, por favor, vuelva a "
                               "intentarlo más tarde."),
                QStringLiteral("Error al comprovar les dades amb el servidor, hi ha hagut una "
                               "fallada quan s'estaven enviant les dades, per favor, torne a "
                               "intentar-lo més tard."));
        } else if (palabra == u"DECATEGORIA") {
            Log(QStringLiteral("Datos enviados OK"));
            // State and number are set before Guardar so that the file receives both. If that save
            // fails, the window still stays locked and "Presentada", because the agency already
            // holds the report; only the error text tells the user to save again.
            ventana.MostrarCodigoInforme(numero);
            ventana.DeshabilitarEdicion();
            ventana.SetEstado(kPresentada);
            ventana.SetCodigo(numero);
            if (!ventana.Guardar()) {
                Log(QStringLiteral("No se ha podido guardar la solicitud presentada"));
                m_textoUltimoError = porIdioma(
                    QStringLiteral("El informe ha sido presentado con el número ") + numero +
                        QStringLiteral(", pero no se ha podido guardar. Guárdelo de nuevo antes "
                                       "de cerrarlo."),
                    QStringLiteral("L'informe ha sigut presentat amb el número ") + numero +
                        QStringLiteral(", però no s'ha pogut guardar. Guarde'l de nou abans de "
                                       "tancar-lo."));
            }
        } else {
            m_textoUltimoError =
                porIdioma(
                    QStringLiteral("Error al contactar con el servidor, por favor, intentarlo "
                                   "más tarde. Error: "),
                    QStringLiteral("Error al contactar amb el servidor, per favor, "
                                   "intentar-lo més tard. Error: ")) +
                texto;
        }
    } catch (const xml::XmlError &e) {
        AvisarFallo(e.message());
    } catch (const std::exception &e) {
        AvisarFallo(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qlm
