#include "net/UThttpRTC.h"

#include "core/Win1252.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>

namespace qlm {

namespace {

ThttpRTC::Tiempos &tiemposGlobales()
{
    static ThttpRTC::Tiempos t;
    return t;
}

QList<QSslCertificate> &autoridadesGlobales()
{
    static QList<QSslCertificate> a;
    return a;
}

QString sinEsquema(QString texto, bool tambienHttps)
{
    if (tambienHttps)
        texto.remove(QStringLiteral("https://"), Qt::CaseInsensitive);
    texto.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
    return texto;
}

bool sinCodificar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '$':
    case '(':
    case ')':
    case '*':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

QByteArray codificarValor(const QString &valor)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = toWin1252(valor);
    QByteArray salida;
    salida.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            salida += '+';
        } else if (sinCodificar(c)) {
            salida += ch;
        } else {
            salida += '%';
            salida += hex[c >> 4];
            salida += hex[c & 0x0F];
        }
    }
    return salida;
}

// The body handed to the network layer as a stream it cannot rewind: the layer would otherwise
// re-send a request whose connection was lost as often as it sees fit (over TLS more than
// once); this way it gives up, and the client re-posts exactly once, on a new connection.
class CuerpoSinRebobinar : public QIODevice
{
public:
    CuerpoSinRebobinar(const QByteArray &datos, QObject *parent) : QIODevice(parent), m_datos(datos)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_datos.size() - m_leidos + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_leidos >= m_datos.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char *destino, qint64 maximo) override
    {
        const qint64 n = qMin(maximo, m_datos.size() - m_leidos);
        if (n <= 0)
            return m_leidos >= m_datos.size() ? -1 : 0;
        memcpy(destino, m_datos.constData() + m_leidos, static_cast<size_t>(n));
        m_leidos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_datos;
    qint64 m_leidos = 0;
};

} // namespace

void ThttpRTC::setTiemposPorDefecto(const Tiempos &tiempos)
{
    tiemposGlobales() = tiempos;
}

ThttpRTC::Tiempos ThttpRTC::tiemposPorDefecto()
{
    return tiemposGlobales();
}

void ThttpRTC::setAutoridadesAdicionales(const QList<QSslCertificate> &autoridades)
{
    autoridadesGlobales() = autoridades;
}

ThttpRTC::ThttpRTC(QObject *parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_reloj(new QTimer(this)),
      m_tiempos(tiemposGlobales())
{
    // Never the system's proxy: only the one of the program's own settings.
    m_nam->setProxy(QNetworkProxy::NoProxy);
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_nam->setAutoDeleteReplies(false);
    m_reloj->setSingleShot(true);
    connect(m_reloj, &QTimer::timeout, this, &ThttpRTC::alVencer);
    // Credentials set on the proxy are offered once by the network layer; a challenge after
    // that means they were refused (the agency's service itself asks for none). Nothing is
    // filled in here: the request then ends as refused.
    connect(m_nam, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy &, QAuthenticator *) { m_desafio = true; });
    connect(m_nam, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *, QAuthenticator *) { m_desafio = true; });
}

ThttpRTC::~ThttpRTC()
{
    Desconectar();
}

void ThttpRTC::SetProxy(const QString &direccion, const QString &usuario, const QString &clave)
{
    const QUrl url = QUrl::fromUserInput(direccion);
    m_proxyHost = url.host();
    m_proxyPuerto = static_cast<quint16>(url.port(80));
    m_proxyUsuario = usuario;
    m_proxyClave = usuario.isEmpty() ? QString() : clave;
}

void ThttpRTC::SetTimeoutRecepcion(int segundos)
{
    if (segundos > 0)
        m_tiempos.recepcionMs = segundos * m_tiempos.msPorSegundo;
}

QByteArray ThttpRTC::CodificarParametros(const QStringList &parametros)
{
    QByteArray cuerpo;
    for (qsizetype i = 0; i < parametros.size(); ++i) {
        const QString &linea = parametros.at(i);
        const qsizetype igual = linea.indexOf(u'=');
        const QString nombre = igual < 0 ? linea : linea.left(igual);
        const QString valor = igual < 0 ? QString() : linea.mid(igual + 1);
        if (i > 0)
            cuerpo += '&';
        cuerpo += toWin1252(nombre);
        cuerpo += '=';
        cuerpo += codificarValor(valor);
    }
    return cuerpo;
}

QString ThttpRTC::TextoEstado(int estado)
{
    switch (estado) {
    case 400:
        return QStringLiteral("Petición erronea");
    case 401:
        return QStringLiteral("Es necesario autentificarse");
    case 403:
        return QStringLiteral("Acceso no permitido");
    case 404:
        return QStringLiteral("No se ha encontrado la dirección indicada");
    case 407:
        return QStringLiteral("Es necesario autentificarse con el servidor proxy");
    case 500:
        return QStringLiteral("Error interno en el servidor");
    case 502:
        return QStringLiteral("No se ha encontrado la dirección indicada (gateway o proxy)");
    case 503:
        return QStringLiteral("Servicio no disponible");
    default:
        return QString();
    }
}

bool ThttpRTC::Post(const QString &servidor, const QString &puerto, const QStringList &parametros,
                    const QString &ruta)
{
    return ejecutar(true, servidor, puerto, parametros, ruta);
}

bool ThttpRTC::Get(const QString &servidor, const QString &puerto, const QStringList &parametros,
                   const QString &ruta)
{
    return ejecutar(false, servidor, puerto, parametros, ruta);
}

void ThttpRTC::fallo(const QString &codigo, const QString &texto)
{
    m_hayError = true;
    m_codigoError = codigo;
    m_textoError = texto;
}

bool ThttpRTC::ejecutar(bool post, const QString &servidor, const QString &puerto,
                        const QStringList &parametros, const QString &ruta)
{
    const QString prefijo =
        post ? QStringLiteral("Error en Post:") : QStringLiteral("Error en Get:");
    if (m_reply) {
        fallo(QString(), prefijo + QStringLiteral("ya hay una petición en curso"));
        return false;
    }
    m_hayError = false;
    m_codigoError.clear();
    m_textoError.clear();
    m_detalle.clear();
    m_respuesta.reset();
    m_fin = Fin::Ninguno;
    m_reenviado = false;

    m_post = post;
    m_host = sinEsquema(servidor, true).trimmed();
    const QString port = puerto.trimmed().isEmpty() ? QStringLiteral("80") : puerto.trimmed();
    bool numero = false;
    const int valorPuerto = port.toInt(&numero);
    if (m_host.isEmpty() || !numero || valorPuerto <= 0 || valorPuerto > 65535) {
        fallo(QString(), prefijo + QStringLiteral("dirección del servidor no válida (") + m_host +
                             u':' + port + u')');
        return false;
    }
    QUrl url;
    url.setScheme(m_ssl ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_host);
    url.setPort(valorPuerto);
    const QByteArray cuerpo = CodificarParametros(parametros);
    QString camino = ruta;
    if (!camino.startsWith(u'/'))
        camino.prepend(u'/');
    const qsizetype pregunta = camino.indexOf(u'?');
    QString consulta;
    if (pregunta >= 0) {
        consulta = camino.mid(pregunta + 1);
        camino.truncate(pregunta);
    }
    url.setPath(camino, QUrl::TolerantMode);
    if (!post && !cuerpo.isEmpty())
        consulta = consulta.isEmpty() ? QString::fromLatin1(cuerpo)
                                      : consulta + u'&' + QString::fromLatin1(cuerpo);
    if (!consulta.isEmpty())
        url.setQuery(consulta, QUrl::StrictMode);
    if (!url.isValid()) {
        fallo(QString(), prefijo + url.errorString());
        return false;
    }
    m_url = url.toString(QUrl::FullyEncoded);
    m_cuerpo = post ? cuerpo : QByteArray();

    if (m_proxyHost.isEmpty()) {
        m_nam->setProxy(QNetworkProxy::NoProxy);
    } else {
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, m_proxyHost, m_proxyPuerto);
        if (!m_proxyUsuario.isEmpty()) {
            proxy.setUser(m_proxyUsuario);
            proxy.setPassword(m_proxyClave);
        }
        m_nam->setProxy(proxy);
    }

    QEventLoop espera;
    const auto conexion = connect(this, &ThttpRTC::terminado, &espera, &QEventLoop::quit);
    lanzar();
    if (m_reply)
        espera.exec();
    disconnect(conexion);
    return !m_hayError;
}

void ThttpRTC::lanzar()
{
    QNetworkRequest peticion{QUrl(m_url, QUrl::StrictMode)};
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    peticion.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    // A new connection for every attempt: a re-post must not ride on the connection that was
    // just lost.
    peticion.setRawHeader("Connection", "close");
    if (m_ssl) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!autoridadesGlobales().isEmpty())
            tls.addCaCertificates(autoridadesGlobales());
        peticion.setSslConfiguration(tls);
    }
    m_erroresTls.clear();
    m_desafio = false;
    if (m_post) {
        peticion.setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArrayLiteral("application/x-www-form-urlencoded"));
        peticion.setHeader(QNetworkRequest::ContentLengthHeader, m_cuerpo.size());
        peticion.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *cuerpo = new CuerpoSinRebobinar(m_cuerpo, this);
        m_reply = m_nam->post(peticion, cuerpo);
        cuerpo->setParent(m_reply);
    } else {
        m_reply = m_nam->get(peticion);
    }
    QNetworkReply *reply = m_reply;
    fase(Fase::Conectando);
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errores) {
        QStringList textos;
        for (const QSslError &e : errores)
            textos.append(e.errorString());
        m_erroresTls = textos.join(QStringLiteral("; "));
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 enviados, qint64) {
        if (enviados <= 0)
            return;
        if (m_fase == Fase::Conectando || m_fase == Fase::Enviando)
            fase(Fase::Enviando);
        if (m_grafico)
            m_grafico->enviarDatos(enviados);
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] { fase(Fase::Esperando); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { fase(Fase::Esperando); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 recibidos, qint64 total) {
                fase(Fase::Esperando);
                if (m_grafico && !reply->isFinished())
                    m_grafico->recibirDatos(recibidos, total < 0 ? 0 : total, false);
            });
    connect(reply, &QNetworkReply::finished, this, &ThttpRTC::alTerminar);
}

void ThttpRTC::fase(Fase f)
{
    m_fase = f;
    switch (f) {
    case Fase::Conectando:
        m_reloj->start(m_tiempos.conexionMs);
        break;
    case Fase::Enviando:
        m_reloj->start(m_tiempos.envioMs);
        break;
    case Fase::Esperando:
        m_reloj->start(m_tiempos.recepcionMs);
        break;
    }
}

void ThttpRTC::alVencer()
{
    if (!m_reply)
        return;
    switch (m_fase) {
    case Fase::Conectando:
        m_fin = Fin::VencidoConexion;
        break;
    case Fase::Enviando:
        m_fin = Fin::VencidoEnvio;
        break;
    case Fase::Esperando:
        m_fin = Fin::VencidoRecepcion;
        break;
    }
    m_reply->abort();
}

void ThttpRTC::Desconectar()
{
    if (!m_reply)
        return;
    if (m_fin == Fin::Ninguno)
        m_fin = Fin::Cancelado;
    m_reply->abort();
}

void ThttpRTC::alTerminar()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reloj->stop();
    const QVariant atributo = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int estado = atributo.isValid() ? atributo.toInt() : 0;
    QNetworkReply::NetworkError error = reply->error();
    m_detalle = reply->errorString();
    // A reply without a length that is not sent in chunks ends where the server closes the
    // connection: it is whole. The network layer may still take that close for a lost
    // connection, depending on when it sees it, or ask to send the request again, which a
    // body it cannot rewind refuses.
    if (estado > 0 &&
        (error == QNetworkReply::ContentReSendError ||
         error == QNetworkReply::RemoteHostClosedError) &&
        !reply->hasRawHeader("Content-Length") &&
        !reply->rawHeader("Transfer-Encoding").toLower().contains("chunked")) {
        error = QNetworkReply::NoError;
        m_detalle.clear();
    }
    const qint64 anunciado = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();

    const bool porProxy = !m_proxyHost.isEmpty();
    // A credentials challenge that the network layer wanted to answer by sending the body
    // again. Through a plain HTTP proxy, a re-post that ends so once more is the proxy
    // refusing the credentials (a lost connection to the agency comes back from the proxy
    // as an error status instead).
    const bool rechazoProxy = porProxy && !m_ssl && !m_proxyUsuario.isEmpty() && m_reenviado &&
                              error == QNetworkReply::ContentReSendError;
    if (m_fin == Fin::Ninguno && estado == 0 && (m_desafio || rechazoProxy)) {
        if (porProxy)
            fallo(QStringLiteral("407"), TextoEstado(407));
        else
            fallo(QStringLiteral("401"), TextoEstado(401));
        reply->deleteLater();
        m_reply.clear();
        Q_EMIT terminado();
        return;
    }
    // A connection lost before any reply is posted once more, on a new connection.
    if (m_fin == Fin::Ninguno && estado == 0 && !m_reenviado &&
        (error == QNetworkReply::ContentReSendError ||
         error == QNetworkReply::RemoteHostClosedError)) {
        m_reenviado = true;
        reply->deleteLater();
        m_reply.clear();
        lanzar();
        return;
    }
    if (estado > 0 && m_fin == Fin::Ninguno) {
        m_respuesta = reply->readAll();
        if (porProxy && (estado == 401 || estado == 407))
            // The agency's service asks for no credentials: a challenge on the way there is
            // the proxy refusing its user and password (some proxies answer 401).
            fallo(QStringLiteral("407"), TextoEstado(407));
        else if (estado != 200)
            fallo(QString::number(estado), TextoEstado(estado));
        else if (error != QNetworkReply::NoError)
            fallo(QStringLiteral("0"), QStringLiteral("No se ha podido conectar con el servidor."));
    } else {
        switch (m_fin) {
        case Fin::Cancelado:
            fallo(QStringLiteral("cancelado"),
                  QStringLiteral("Conexión cancelada por el usuario."));
            break;
        case Fin::VencidoConexion:
            fallo(
                QStringLiteral("10060"),
                QStringLiteral("No se ha podido conectar con el servidor en el tiempo previsto."));
            break;
        case Fin::VencidoEnvio:
            fallo(QStringLiteral("10060"),
                  QStringLiteral("El envío de los datos al servidor excedió el tiempo de espera."));
            break;
        case Fin::VencidoRecepcion:
            fallo(QStringLiteral("Read Timeout"),
                  QStringLiteral("El servidor no ha respondido en el tiempo previsto."));
            break;
        case Fin::Ninguno:
            switch (error) {
            case QNetworkReply::ConnectionRefusedError:
                if (porProxy) {
                    fallo(QStringLiteral("PROXY"),
                          QStringLiteral("No se ha podido conectar con el servidor proxy ") +
                              m_proxyHost + u':' + QString::number(m_proxyPuerto) + u'.');
                    break;
                }
                fallo(QStringLiteral("10061"),
                      QStringLiteral(
                          "No se ha podido conectar con el servidor: conexión rechazada."));
                break;
            case QNetworkReply::HostNotFoundError:
                if (porProxy) {
                    fallo(QStringLiteral("PROXY"),
                          QStringLiteral("No se ha encontrado el servidor proxy ") + m_proxyHost +
                              u'.');
                    break;
                }
                fallo(QStringLiteral("11004"),
                      QStringLiteral("No se ha encontrado el servidor ") + m_host + u'.');
                break;
            case QNetworkReply::TimeoutError:
            case QNetworkReply::ProxyTimeoutError:
                fallo(QStringLiteral("10060"),
                      QStringLiteral("La conexión excedió el tiempo de espera."));
                break;
            case QNetworkReply::SslHandshakeFailedError:
                fallo(QStringLiteral("SSL"),
                      QStringLiteral("No se ha podido comprobar la identidad del servidor: ") +
                          (m_erroresTls.isEmpty() ? m_detalle : m_erroresTls));
                break;
            case QNetworkReply::ProxyAuthenticationRequiredError:
                fallo(QStringLiteral("407"), TextoEstado(407));
                break;
            case QNetworkReply::ProxyConnectionRefusedError:
            case QNetworkReply::ProxyConnectionClosedError:
            case QNetworkReply::ProxyNotFoundError:
            case QNetworkReply::UnknownProxyError:
                fallo(QStringLiteral("PROXY"),
                      QStringLiteral("No se ha podido conectar con el servidor proxy ") +
                          m_proxyHost + u':' + QString::number(m_proxyPuerto) + u'.');
                break;
            default:
                // The proxy refusing a tunnel (a CONNECT answered with an error, its
                // credentials refused) reaches here as a generic failure.
                if (porProxy && m_detalle.contains(QStringLiteral("proxy"), Qt::CaseInsensitive)) {
                    fallo(QStringLiteral("PROXY"),
                          QStringLiteral("El servidor proxy ") + m_proxyHost + u':' +
                              QString::number(m_proxyPuerto) +
                              QStringLiteral(" no ha dado paso a la conexión."));
                    break;
                }
                // A response aborted before its status.
                fallo(QStringLiteral("0"),
                      QStringLiteral("No se ha podido conectar con el servidor."));
                break;
            }
            break;
        }
    }
    const qint64 recibidos = m_respuesta ? m_respuesta->size() : 0;
    reply->deleteLater();
    m_reply.clear();
    if (m_grafico && estado > 0)
        m_grafico->recibirDatos(recibidos, anunciado, true);
    Q_EMIT terminado();
}

} // namespace qlm
