/*
 * Builds the addresses and the form body sent to the update server, turns the settings into a
 * proxy, and bounds each transfer in TLS, time and memory. Preparar belongs before a request is
 * sent and Acotar right after, on the reply it gives. Acotar's timer leaves its verdict on the
 * reply as properties, which Vencida and Lenta read back later.
 */
#include "updater/Red.h"

#include "core/PlazoConRitmo.h"
#include "core/Win1252.h"
#include "net/ServidorProxy.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace qlm::montador {

namespace {

QString base(const ajustes::DatosActualizacion &a)
{
    // Nothing adds a scheme or a slash, so the settings must carry them: "S", "80" and "/x/" give
    // "S:80/x/".
    return a.servidor + u':' + a.puerto + a.url;
}

} // namespace

QString DireccionComprobacion(const ajustes::DatosActualizacion &a)
{
    return base(a) + a.p_comprobar;
}

QString DireccionDescarga(const ajustes::DatosActualizacion &a, const QString &nombre)
{
    return base(a) + a.p_descarga + QStringLiteral("?ap=") + nombre;
}

QString DireccionFirma(const ajustes::DatosActualizacion &a, const QString &nombre)
{
    return base(a) + a.p_descarga + QStringLiteral("?firma=") + nombre;
}

QByteArray CuerpoComprobacion(const ajustes::Tmensaje &aplicaciones)
{
    // Two programs give "numap=2&ap_1=A&apv_1=1.0&ap_2=B&apv_2=2.0"; an empty list gives just
    // "numap=0&".
    QString cuerpo = QStringLiteral("numap=%1&").arg(aplicaciones.size());
    for (qsizetype i = 0; i < aplicaciones.size(); ++i) {
        if (i > 0)
            cuerpo += u'&';
        const QString n = QString::number(i + 1);
        cuerpo += QStringLiteral("ap_") + n + u'=' + aplicaciones[i].Nombre +
                  QStringLiteral("&apv_") + n + u'=' + aplicaciones[i].Version;
    }
    return toWin1252(cuerpo);
}

std::optional<QNetworkProxy> ProxyDe(const ajustes::DatosActualizacion &a)
{
    // An explicit NoProxy; a default-built QNetworkProxy would fall back on the application's
    // proxy.
    if (a.proxyServidor.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const auto leido = proxy::LeerProxy(a.proxyServidor, a.proxyPuerto);
    // Kept apart from NoProxy, so that the caller can tell an unusable proxy from a direct
    // connection.
    if (!leido)
        return std::nullopt;
    QNetworkProxy resultado(QNetworkProxy::HttpProxy, leido->host, leido->puerto);
    if (!a.proxyUsuario.isEmpty()) {
        resultado.setUser(a.proxyUsuario);
        resultado.setPassword(a.proxyClave);
    }
    return resultado;
}

bool NombreSeguro(const QString &nombre)
{
    // Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (nombre.isEmpty() || nombre.size() > 200 || nombre == u"." || nombre.contains(u".."))
        return false;
    for (QChar c : nombre) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c == u'*' || c == u'?' ||
            c == u'"' || c == u'<' || c == u'>' || c == u'|')
            return false;
    }
    // Windows drops trailing spaces, so such a name would reach a different file.
    return !nombre.startsWith(u'.') && !nombre.endsWith(u' ');
}

void Preparar(QNetworkRequest &peticion, const OpcionesRed &opciones)
{
    // A copy of the default configuration: the extra authorities count for this request only.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    if (!opciones.autoridadesExtra.isEmpty())
        tls.addCaCertificates(opciones.autoridadesExtra);
    peticion.setSslConfiguration(tls);
    // A 3xx reply reaches the caller as it is, instead of being followed to another address.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
}

namespace {

constexpr const char *kVencida = "qlm_vencida";
constexpr const char *kLenta = "qlm_lenta";
// What the network layer may hold of a reply that the program has not read yet.
constexpr qint64 kLecturaAdelantada = 256 * 1024;

// The clock of one transfer: until the reply's first byte, every progress of the request
// gives it its whole limit again (the server may think for as long as the limit allows);
// from that byte on, the reply must keep the slowest pace allowed over every span of the
// limit.
class Plazo : public QObject
{
public:
    // The reply is the parent, so the clock is destroyed with it.
    Plazo(QNetworkReply *respuesta, const OpcionesRed &opciones)
        : QObject(respuesta), m_respuesta(respuesta), m_limite(opciones.limiteInactividadMs),
          m_ritmo(opciones.ritmoMinimo)
    {
        m_cronometro.start();
        m_reloj.setSingleShot(true);
        connect(&m_reloj, &QTimer::timeout, this, &Plazo::comprobar);
        // The signal carries a running total: 1000 and then 1500 count as advances of 1000 and
        // 500. The first byte restarts the span, so the server's thinking time does not weigh on
        // the pace.
        connect(respuesta, &QNetworkReply::downloadProgress, this, [this](qint64 bytes, qint64) {
            if (bytes > m_bajados) {
                if (m_bajados == 0)
                    empezar();
                m_plazo.avance(bytes - m_bajados, m_cronometro.elapsed());
                m_bajados = bytes;
            }
            rearmar();
        });
        connect(respuesta, &QNetworkReply::uploadProgress, this, [this] {
            if (m_bajados == 0)
                empezar();
            rearmar();
        });
        connect(respuesta, &QNetworkReply::finished, &m_reloj, &QTimer::stop);
        empezar();
        rearmar();
    }

private:
    void empezar()
    {
        m_plazo = PlazoConRitmo(m_limite, m_ritmo);
        m_plazo.empezar(m_cronometro.elapsed());
    }
    void rearmar()
    {
        if (!m_respuesta->isFinished())
            m_reloj.start(m_plazo.espera(m_cronometro.elapsed()));
    }
    void comprobar()
    {
        const qint64 ahora = m_cronometro.elapsed();
        // A timer may fire a little early.
        if (!m_plazo.vencido(ahora)) {
            rearmar();
            return;
        }
        // Set before abort(), which emits finished() at once: a directly connected slot may
        // already ask for the verdict.
        m_respuesta->setProperty(kVencida, true);
        // Bytes did come within the limit, but below the pace.
        m_respuesta->setProperty(kLenta, !m_plazo.sinAvance(ahora));
        m_respuesta->abort();
    }

    QNetworkReply *m_respuesta;
    qint64 m_limite;
    qint64 m_ritmo;
    qint64 m_bajados = 0;
    QElapsedTimer m_cronometro;
    PlazoConRitmo m_plazo;
    QTimer m_reloj;
};

} // namespace

void Acotar(QNetworkReply *respuesta, const OpcionesRed &opciones)
{
    // Beyond this much unread data the network layer stops taking more, so the caller must read
    // while the transfer runs or a long reply stalls.
    respuesta->setReadBufferSize(kLecturaAdelantada);
    new Plazo(respuesta, opciones);
}

bool Vencida(const QNetworkReply *respuesta)
{
    // A property never set reads as false.
    return respuesta->property(kVencida).toBool();
}

bool Lenta(const QNetworkReply *respuesta)
{
    return respuesta->property(kLenta).toBool();
}

} // namespace qlm::montador
