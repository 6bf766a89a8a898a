/*
 * Posts one form body to the configured address and tells the owner about progress and outcome
 * through a single signal. Construction only queues the send; enviar later posts the request and
 * wires the reply, m_recibido gathers the bytes as they arrive, and terminar turns the ending into
 * a text or an error. A null m_respuesta means no reply is being followed, so late events find
 * nothing to do. Slots of the signal may call Parar, which is why m_parado is tested again before
 * the request goes on.
 */
#include "updater/USockectVersion.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace qlm::montador {

QByteArray AgenteActualizaciones()
{
    return QByteArrayLiteral("Actualizaciones www.korvenat.es");
}

TSocketVersion::TSocketVersion(const QString &direccion, const std::optional<QNetworkProxy> &proxy,
                               const QByteArray &cuerpo, const OpcionesRed &opciones,
                               QObject *parent)
    : QObject(parent), m_direccion(direccion), m_proxy(proxy), m_cuerpo(cuerpo),
      m_opciones(opciones), m_red(new QNetworkAccessManager(this))
{
    if (m_proxy)
        m_red->setProxy(*m_proxy);
    // Even a wait of 0 goes through the event loop, so the creator can connect to the signal
    // before the first report; negative waits count as 0.
    QTimer::singleShot(qMax(0, m_opciones.esperaInicialMs), this, [this] { enviar(); });
}

TSocketVersion::~TSocketVersion()
{
    if (m_respuesta)
        m_respuesta->abort();
}

void TSocketVersion::Parar()
{
    if (m_parado)
        return;
    m_parado = true;
    if (m_respuesta) {
        // The member is cleared and the connections cut before abort(), which emits finished() at
        // once and would otherwise come back as an ending to report.
        QNetworkReply *r = m_respuesta;
        m_respuesta = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    // Deferred, since Parar may be running inside a slot of this object's own signal.
    deleteLater();
}

void TSocketVersion::enviar()
{
    if (m_parado)
        return;
    if (!m_proxy) {
        fallar(QStringLiteral("El servidor proxy de la configuración no es válido."));
        return;
    }
    const QUrl url(m_direccion, QUrl::TolerantMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        fallar(QStringLiteral("Dirección no válida: %1").arg(m_direccion));
        return;
    }
    QNetworkRequest peticion(url);
    Preparar(peticion, m_opciones);
    peticion.setHeader(QNetworkRequest::ContentTypeHeader,
                       QByteArrayLiteral("application/x-www-form-urlencoded"));
    peticion.setRawHeader("Accept", "text/plain, text/html");
    peticion.setHeader(QNetworkRequest::UserAgentHeader, AgenteActualizaciones());

    Q_EMIT ResultadoComprobacion(Enviando, {}, {});
    // A slot of the report above may have called Parar; then nothing is posted.
    if (m_parado)
        return;
    QNetworkReply *enviada = m_red->post(peticion, m_cuerpo);
    m_respuesta = enviada;
    Acotar(enviada, m_opciones);
    connect(m_respuesta, &QNetworkReply::readyRead, this, [this] {
        if (!m_respuesta)
            return;
        // Recibiendo is told once, before the first bytes are taken, and its slot may stop the
        // object.
        if (!m_recibiendo) {
            m_recibiendo = true;
            Q_EMIT ResultadoComprobacion(Recibiendo, {}, {});
            if (m_parado || !m_respuesta)
                return;
        }
        m_recibido += m_respuesta->readAll();
        // Measured on the running total; a total exactly at the limit passes.
        if (m_recibido.size() > m_opciones.maxRespuesta) {
            QNetworkReply *r = m_respuesta;
            m_respuesta = nullptr;
            r->disconnect(this);
            r->abort();
            r->deleteLater();
            fallar(QStringLiteral("La respuesta del servidor es demasiado grande."));
        }
    });
    AlTerminar(enviada, this, [this, enviada] {
        // After Parar or an oversized reply the member is null, so this ending is ignored.
        if (enviada == m_respuesta)
            terminar();
    });
}

void TSocketVersion::terminar()
{
    QNetworkReply *r = m_respuesta;
    m_respuesta = nullptr;
    if (!r || m_parado)
        return;
    // Only scheduled, so r can still be read below.
    r->deleteLater();
    // Tested before the general error so that an expired reply gets its own text.
    if (Vencida(r)) {
        fallar(Lenta(r) ? QStringLiteral("El servidor envía su respuesta demasiado despacio.")
                        : QStringLiteral("El servidor no ha respondido en el tiempo previsto."));
        return;
    }
    if (r->error() != QNetworkReply::NoError) {
        const int codigo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The code is 0 when no HTTP status arrived; then only the network error text can explain
        // it.
        if (codigo != 0)
            fallar(QStringLiteral("HTTP %1 %2")
                       .arg(codigo)
                       .arg(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        else
            fallar(r->errorString());
        return;
    }
    const int codigo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (codigo < 200 || codigo > 299) {
        fallar(QStringLiteral("HTTP %1 %2")
                   .arg(codigo)
                   .arg(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    // Takes what arrived after the last readyRead.
    m_recibido += r->readAll();
    const QByteArray respuesta = m_recibido.isEmpty() ? QByteArray(" ") : m_recibido;
    // The reply is ISO-8859-1: every byte is one character, and the text goes back to the
    // same bytes before it is parsed.
    Q_EMIT ResultadoComprobacion(Recibido, QString::fromLatin1(respuesta), {});
    deleteLater();
}

void TSocketVersion::fallar(const QString &error)
{
    if (m_parado)
        return;
    Q_EMIT ResultadoComprobacion(Fallo, {}, error);
    deleteLater();
}

} // namespace qlm::montador
