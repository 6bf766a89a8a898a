/*
 * Runs the outside programs the submission tests talk to: openssl for certificates, the agency's
 * server and tinyproxy. AgenciaPrueba::iniciar() must come first, since it sets the host and ports
 * that everything else uses, either from QLM_AGENCY_URL or from what a freshly started server
 * prints. The steering calls then all go through control(), a blocking HTTP request. ProxyPrueba
 * instead picks its port itself, writes a configuration and polls until the proxy accepts
 * connections. Each class keeps its files in its own temporary folder and ends its process in its
 * destructor.
 */
#include "tests/envio/AgenciaPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace prueba {
namespace {
// How long a start or a control request may take before the test gives up: far beyond what
// any of them needs, even on a machine loaded many times over.
constexpr int kEspera = 60000;
} // namespace

bool ejecutar(const QString &programa, const QStringList &argumentos, QString *salida)
{
    QProcess p;
    // Merging lets readAll() return error messages too, which is where openssl explains a failure.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    // Also false when the program could not be started; `salida` is then left as it was.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (salida)
        *salida = QString::fromLocal8Bit(p.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

AgenciaPrueba::AgenciaPrueba() = default;

AgenciaPrueba::~AgenciaPrueba()
{
    // This body runs before the members are destroyed, so the process ends while its folder still
    // exists. With an outside server nothing was started and the block is skipped. kill() is the
    // fallback for a process that does not react to terminate() within 3 seconds.
    if (m_proceso.state() != QProcess::NotRunning) {
        m_proceso.terminate();
        if (!m_proceso.waitForFinished(3000)) {
            m_proceso.kill();
            m_proceso.waitForFinished();
        }
    }
}

bool AgenciaPrueba::crearCertificados()
{
    const QString d = m_dir.path() + u'/';
    const QString ossl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (ossl.isEmpty()) {
        m_error = QStringLiteral("openssl no está instalado");
        return false;
    }
    QFile ext(d + QStringLiteral("servidor.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n"
              "extendedKeyUsage=serverAuth\n");
    // Closing flushes the extensions before openssl reads them in the last step below.
    ext.close();
    QString salida;
    // Makes the CA, an unrelated second CA, the server's key and request, and last the server
    // certificate signed by the first CA. The order matters, as signing reads the files of earlier
    // steps. && stops at the first failure, so `salida` holds the output of the step that failed.
    // -nodes leaves the keys without a passphrase, so nothing waits for input.
    const bool ok =
        ejecutar(ossl,
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                  QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Autoridad de pruebas"), QStringLiteral("-keyout"),
                  d + QStringLiteral("ca.key"), QStringLiteral("-out"),
                  d + QStringLiteral("ca.pem")},
                 &salida) &&
        ejecutar(ossl,
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                  QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Otra autoridad"), QStringLiteral("-keyout"),
                  d + QStringLiteral("ajena.key"), QStringLiteral("-out"),
                  d + QStringLiteral("ajena.pem")},
                 &salida) &&
        ejecutar(ossl,
                 {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                  d + QStringLiteral("servidor.key"), QStringLiteral("-out"),
                  d + QStringLiteral("servidor.csr")},
                 &salida) &&
        ejecutar(ossl,
                 {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  d + QStringLiteral("servidor.csr"), QStringLiteral("-CA"),
                  d + QStringLiteral("ca.pem"), QStringLiteral("-CAkey"),
                  d + QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                  d + QStringLiteral("servidor.ext"), QStringLiteral("-out"),
                  d + QStringLiteral("servidor.pem")},
                 &salida);
    if (!ok) {
        m_error = QStringLiteral("openssl: ") + salida;
        return false;
    }
    // fromPath() gives an empty list when it finds no usable certificate, which the return below
    // turns into a failure.
    m_autoridades = QSslCertificate::fromPath(d + QStringLiteral("ca.pem"));
    m_ajena = QSslCertificate::fromPath(d + QStringLiteral("ajena.pem"));
    return !m_autoridades.isEmpty() && !m_ajena.isEmpty();
}

bool AgenciaPrueba::iniciar()
{
    const QString externa = qEnvironmentVariable("QLM_AGENCY_URL");
    if (!externa.isEmpty()) {
        const QUrl url(externa);
        m_externo = true;
        m_host = url.host();
        if (url.scheme() == u"https") {
            m_puertoHttps = url.port(443);
            m_puertoControl = m_puertoHttps;
            m_controlSeguro = true;
        } else {
            m_puertoHttp = url.port(80);
            m_puertoControl = m_puertoHttp;
        }
        return !m_host.isEmpty();
    }
    if (!m_dir.isValid() || !crearCertificados())
        return false;
    const QString d = m_dir.path() + u'/';
    const QString programa = QStringLiteral(QLM_SERVIDOR_AGENCIA);
    // Only the error channel is passed on to the test's own output; standard output must stay
    // readable here because the server announces its ports on it.
    m_proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 leaves the choice of free ports to the other side, so parallel runs do not collide.
    // --vigilar-entrada makes the server end when its input closes.
    m_proceso.start(programa,
                    {QStringLiteral("--http"), QStringLiteral("0"), QStringLiteral("--https"),
                     QStringLiteral("0"), QStringLiteral("--cert"),
                     d + QStringLiteral("servidor.pem"), QStringLiteral("--clave"),
                     d + QStringLiteral("servidor.key"), QStringLiteral("--carpeta"),
                     carpetaRecibidos(), QStringLiteral("--vigilar-entrada")});
    if (!m_proceso.waitForStarted(kEspera)) {
        m_error = QStringLiteral("no arranca ") + programa;
        return false;
    }
    QByteArray lineas;
    // Output arrives in pieces, so it is collected until the HTTPS line is there and complete.
    // "HTTP 40001\nHTTPS 400" keeps waiting, as the number may be cut; "23\n" then completes it.
    const bool listo = QTest::qWaitFor(
        [&] {
            lineas += m_proceso.readAllStandardOutput();
            return lineas.contains("HTTPS ") && lineas.endsWith('\n');
        },
        kEspera);
    if (!listo) {
        m_error = QStringLiteral("el servidor no dijo sus puertos: ") + QString::fromLatin1(lineas);
        return false;
    }
    // The space in "HTTP " keeps it from matching "HTTPS 40023". toInt() gives 0 for a missing or
    // malformed number, which the final check rejects.
    for (const QByteArray &l : lineas.split('\n')) {
        if (l.startsWith("HTTP "))
            m_puertoHttp = l.mid(5).toInt();
        else if (l.startsWith("HTTPS "))
            m_puertoHttps = l.mid(6).toInt();
    }
    // Steering goes over plain HTTP, so control() needs no knowledge of the test CA.
    m_puertoControl = m_puertoHttp;
    return m_puertoHttp > 0 && m_puertoHttps > 0;
}

bool AgenciaPrueba::control(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo,
                            QByteArray *respuesta)
{
    QNetworkAccessManager nam;
    // A proxy set for the application or the system must not come between the test and its server.
    nam.setProxy(QNetworkProxy::NoProxy);
    QUrl url;
    url.setScheme(m_controlSeguro ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_host);
    url.setPort(m_puertoControl);
    url.setPath(ruta);
    QNetworkRequest peticion(url);
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Any method other than POST is sent as GET, and `cuerpo` is then dropped.
    QNetworkReply *r = metodo == "POST" ? nam.post(peticion, cuerpo) : nam.get(peticion);
    QEventLoop espera;
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // The loop is the timer's context object, so a reply that comes early leaves no timer behind
    // to fire on a destroyed loop.
    QTimer::singleShot(kEspera, &espera, &QEventLoop::quit);
    espera.exec();
    // After a timeout the reply is unfinished and the result is false. HTTP error statuses such as
    // 404 also set error(), which is how controlable() notices a server without these paths.
    const bool ok = r->isFinished() && r->error() == QNetworkReply::NoError;
    if (respuesta)
        *respuesta = r->readAll();
    // Deleted while its manager still exists; a reply still under way is aborted by this.
    delete r;
    return ok;
}

bool AgenciaPrueba::controlable()
{
    return control("GET", QStringLiteral("/control/recibidos"), {});
}

bool AgenciaPrueba::ordenes(const QJsonArray &lista)
{
    return control("POST", QStringLiteral("/control/ordenes"), QJsonDocument(lista).toJson());
}

QJsonArray AgenciaPrueba::recibidos()
{
    QByteArray r;
    // A failed request and an empty record both come back as an empty array, so callers cannot
    // tell them apart here.
    if (!control("GET", QStringLiteral("/control/recibidos"), {}, &r))
        return {};
    return QJsonDocument::fromJson(r).array();
}

bool AgenciaPrueba::reiniciar()
{
    return control("POST", QStringLiteral("/control/reiniciar"), {});
}

ProxyPrueba::~ProxyPrueba()
{
    // The proxy has to end before m_dir removes the configuration and log it is using.
    if (m_proceso.state() != QProcess::NotRunning) {
        m_proceso.terminate();
        if (!m_proceso.waitForFinished(3000)) {
            m_proceso.kill();
            m_proceso.waitForFinished();
        }
    }
}

bool ProxyPrueba::disponible()
{
    return !QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty();
}

bool ProxyPrueba::iniciar(const QString &usuario, const QString &clave, const QString &escucha)
{
    const QHostAddress direccion(escucha);
    {
        // Listening on port 0 finds a free port. The inner scope releases it again, since
        // tinyproxy could not bind a port still held here.
        QTcpServer libre;
        if (!libre.listen(direccion, 0)) {
            m_error = QStringLiteral("no hay puerto libre");
            return false;
        }
        m_puerto = libre.serverPort();
    }
    const QString d = m_dir.path() + u'/';
    QFile conf(d + QStringLiteral("tinyproxy.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // The first arg() fills %1. The second fills %2 to %5 in a single pass, so a user name or
    // password containing something like %4 is not itself expanded.
    conf.write(QStringLiteral("Port %1\nListen %5\nTimeout 30\nMaxClients 20\n"
                              "BasicAuth %2 %3\nPidFile \"%4tinyproxy.pid\"\n"
                              "LogFile \"%4tinyproxy.log\"\nLogLevel Info\n")
                   .arg(m_puerto)
                   .arg(usuario, clave, d, escucha)
                   .toUtf8());
    conf.close();
    m_proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    // -d keeps tinyproxy in the foreground; otherwise it would detach and m_proceso would not be
    // the running proxy.
    m_proceso.start(QStandardPaths::findExecutable(QStringLiteral("tinyproxy")),
                    {QStringLiteral("-d"), QStringLiteral("-c"), conf.fileName()});
    if (!m_proceso.waitForStarted(kEspera)) {
        m_error = QStringLiteral("tinyproxy no arranca");
        return false;
    }
    // A started process is not yet a listening one, so connections are tried, up to 200 ms each,
    // until one succeeds. A proxy that has already exited also ends the wait, to save the full
    // minute; the check below then sorts out which case it was.
    const bool atiende = QTest::qWaitFor(
        [this, &direccion] {
            if (m_proceso.state() == QProcess::NotRunning)
                return true;
            QTcpSocket s;
            s.connectToHost(direccion, static_cast<quint16>(m_puerto));
            return s.waitForConnected(200);
        },
        kEspera);
    if (!atiende || m_proceso.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("tinyproxy no escucha: ") + registro();
        return false;
    }
    return true;
}

QString ProxyPrueba::registro() const
{
    QFile f(m_dir.path() + QStringLiteral("/tinyproxy.log"));
    // A log not written yet, or not readable, gives an empty text, and peticiones() then an empty
    // list.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList ProxyPrueba::peticiones() const
{
    QStringList lineas;
    const QString marca = QStringLiteral("]: Request (file descriptor ");
    for (const QString &l : registro().split(u'\n')) {
        const qsizetype en = l.indexOf(marca);
        if (en >= 0)
            lineas << l.mid(l.indexOf(QStringLiteral("): "), en) + 3);
    }
    return lineas;
}

} // namespace prueba
