#include "net/UThttpRTC.h"

#include "core/Win1252.h"
#include "net/ServidorProxy.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace qlm {

namespace {

// An address that cannot be used: the connection messages word it as an invalid server.
const QString kCodigoDireccion = QStringLiteral("10025");

constexpr qint64 kLecturaAdelantada = 256 * 1024;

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

// Basic credentials for the proxy, sent with the first request: the proxy asks for nothing
// else, and a challenge answered later would have the body sent twice.
QByteArray credencialesProxy(const QString &usuario, const QString &clave)
{
    if (usuario.isEmpty())
        return {};
    return "Proxy-Authorization: Basic " + (usuario + u':' + clave).toUtf8().toBase64() + "\r\n";
}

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
    : QObject(parent), m_reloj(new QTimer(this)), m_tiempos(tiemposGlobales())
{
    m_reloj->setSingleShot(true);
    connect(m_reloj, &QTimer::timeout, this, &ThttpRTC::alVencer);
}

ThttpRTC::~ThttpRTC()
{
    Desconectar();
}

void ThttpRTC::SetProxy(const QString &direccion, const QString &usuario, const QString &clave)
{
    // An address that cannot be read is still a proxy the user asked for: the request then
    // fails, it does not go out directly.
    const auto leido = proxy::LeerDireccionProxy(direccion);
    m_proxyHost = leido ? leido->host : QString();
    m_proxyPuerto = leido ? leido->puerto : 0;
    m_proxyNoValido = leido || direccion.isEmpty() ? QString() : direccion;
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
    // Every failure carries a code, also those before any connection: a caller tells success
    // from failure by it, and words the failure by it.
    if (m_socket) {
        fallo(QStringLiteral("0"), prefijo + QStringLiteral("ya hay una petición en curso"));
        return false;
    }
    m_hayError = false;
    m_codigoError.clear();
    m_textoError.clear();
    m_detalle.clear();
    m_respuesta.reset();
    m_reenviado = false;

    if (!m_proxyNoValido.isEmpty()) {
        fallo(QStringLiteral("PROXY"),
              prefijo + QStringLiteral("servidor proxy no válido (") + m_proxyNoValido + u')');
        return false;
    }

    m_post = post;
    // Only a POST strips a scheme the user may have typed before the name; the GET twin takes
    // its server as it is given.
    m_host = post ? sinEsquema(servidor, true).trimmed() : servidor;
    const QString port = puerto.trimmed().isEmpty() ? QStringLiteral("80") : puerto.trimmed();
    bool numero = false;
    const int valorPuerto = port.toInt(&numero);
    const auto direccionNoValida = [&] {
        fallo(kCodigoDireccion, prefijo + QStringLiteral("dirección del servidor no válida (") +
                                    m_host + u':' + port + u')');
        return false;
    };
    if (m_host.isEmpty() || !numero || valorPuerto <= 0 || valorPuerto > 65535)
        return direccionNoValida();
    QUrl url;
    url.setScheme(m_ssl ? QStringLiteral("https") : QStringLiteral("http"));
    // A name the address parser refuses (a line break in it, say) leaves the host empty and
    // the address still "valid": the request would go out to no one, or to the proxy as
    // "CONNECT :port". It is refused here, before any connection.
    url.setHost(m_host);
    if (url.host().isEmpty())
        return direccionNoValida();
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
        fallo(kCodigoDireccion, prefijo + url.errorString());
        return false;
    }
    m_host = url.host();
    m_puerto = static_cast<quint16>(valorPuerto);
    const QString hostEnCabecera =
        m_host.contains(u':') ? u'[' + m_host + u']' : url.host(QUrl::FullyEncoded);
    const int habitual = m_ssl ? 443 : 80;
    m_autoridad = (valorPuerto == habitual ? hostEnCabecera
                                           : hostEnCabecera + u':' + QString::number(valorPuerto))
                      .toLatin1();
    // Through a proxy a plain request names the whole address; a tunnelled one only its path.
    m_destino = !m_proxyHost.isEmpty() && !m_ssl
                    ? url.toEncoded()
                    : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    m_cuerpo = post ? cuerpo : QByteArray();

    QEventLoop espera;
    const auto conexion = connect(this, &ThttpRTC::terminado, &espera, &QEventLoop::quit);
    lanzar();
    if (m_socket)
        espera.exec();
    disconnect(conexion);
    return !m_hayError;
}

void ThttpRTC::lanzar()
{
    m_lector = LectorHttp();
    m_tunel = LectorHttp(true);
    m_escritos = 0;
    m_porEscribir = 0;
    m_cabeceraPeticion = 0;
    m_erroresTls.clear();
    m_detalle.clear();

    auto *socket = new QSslSocket(this);
    m_socket = socket;
    // Never the system's proxy: only the one of the program's own settings.
    socket->setProxy(QNetworkProxy::NoProxy);
    // What the socket takes in ahead of the reader stays small: a server faster than the
    // reading waits for it, instead of filling the memory with the reply's wire bytes.
    socket->setReadBufferSize(kLecturaAdelantada);
    if (m_ssl) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!autoridadesGlobales().isEmpty())
            tls.addCaCertificates(autoridadesGlobales());
        socket->setSslConfiguration(tls);
        socket->setPeerVerifyName(m_host);
    }
    const auto activo = [this, socket] { return socket == m_socket; };
    connect(socket, &QAbstractSocket::connected, this, [this, activo] {
        if (activo())
            alConectar();
    });
    connect(socket, &QSslSocket::encrypted, this, [this, activo] {
        if (activo())
            alCifrar();
    });
    connect(socket, &QIODevice::bytesWritten, this, [this, activo](qint64 bytes) {
        if (activo())
            alEscribir(bytes);
    });
    connect(socket, &QIODevice::readyRead, this, [this, activo] {
        if (activo())
            alLeer();
    });
    connect(socket, &QSslSocket::sslErrors, this, [this, activo](const QList<QSslError> &errores) {
        if (!activo())
            return;
        QStringList textos;
        for (const QSslError &e : errores)
            textos.append(e.errorString());
        m_erroresTls = textos.join(QStringLiteral("; "));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, activo](QAbstractSocket::SocketError error) {
                if (activo())
                    alErrorSocket(error);
            });
    // A close seen without an error (the peer closed first, and the socket knew it) ends the
    // same way as one reported as an error.
    connect(socket, &QAbstractSocket::disconnected, this, [this, activo] {
        if (activo())
            alErrorSocket(QAbstractSocket::RemoteHostClosedError);
    });

    fase(Fase::Conectando);
    const bool porProxy = !m_proxyHost.isEmpty();
    socket->connectToHost(porProxy ? m_proxyHost : m_host, porProxy ? m_proxyPuerto : m_puerto);
}

void ThttpRTC::alConectar()
{
    if (!m_proxyHost.isEmpty() && m_ssl) {
        QByteArray hostPuerto = m_autoridad;
        if (!hostPuerto.endsWith(QByteArray(":" + QByteArray::number(m_puerto))))
            hostPuerto += ':' + QByteArray::number(m_puerto);
        fase(Fase::Tunel);
        m_socket->write("CONNECT " + hostPuerto + " HTTP/1.1\r\nHost: " + hostPuerto + "\r\n" +
                        credencialesProxy(m_proxyUsuario, m_proxyClave) + "\r\n");
        return;
    }
    if (m_ssl) {
        m_socket->startClientEncryption();
        return;
    }
    enviarPeticion();
}

void ThttpRTC::alCifrar()
{
    enviarPeticion();
}

void ThttpRTC::enviarPeticion()
{
    QByteArray cabecera =
        (m_post ? "POST " : "GET ") + m_destino + " HTTP/1.1\r\nHost: " + m_autoridad + "\r\n";
    if (!m_proxyHost.isEmpty() && !m_ssl)
        cabecera += credencialesProxy(m_proxyUsuario, m_proxyClave);
    if (m_post)
        cabecera += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    QByteArray::number(m_cuerpo.size()) + "\r\n";
    // A new connection for every attempt: a re-post must not ride on the connection that was
    // just lost.
    cabecera += "Connection: close\r\n\r\n";
    m_cabeceraPeticion = cabecera.size();
    m_porEscribir = cabecera.size() + m_cuerpo.size();
    m_escritos = 0;
    fase(Fase::Enviando);
    m_socket->write(cabecera + m_cuerpo);
}

void ThttpRTC::alEscribir(qint64 bytes)
{
    if (m_fase != Fase::Enviando || m_porEscribir == 0)
        return;
    m_escritos += bytes;
    const qint64 delCuerpo = m_escritos - m_cabeceraPeticion;
    if (m_grafico && delCuerpo > 0)
        m_grafico->enviarDatos(qMin<qint64>(delCuerpo, m_cuerpo.size()));
    if (m_escritos >= m_porEscribir)
        fase(Fase::Esperando);
    else
        avance(bytes);
}

void ThttpRTC::alLeer()
{
    const QByteArray datos = m_socket->readAll();
    if (datos.isEmpty())
        return;
    if (m_fase == Fase::Tunel) {
        const LectorHttp::Estado estado = m_tunel.leer(datos);
        if (estado == LectorHttp::Estado::Cabecera)
            return;
        if (estado == LectorHttp::Estado::Completa && m_tunel.codigo() / 100 == 2) {
            fase(Fase::Conectando);
            m_socket->startClientEncryption();
            return;
        }
        // The proxy refusing the tunnel: its credentials refused, or the way closed.
        m_detalle = QStringLiteral("the proxy answered the tunnel with %1").arg(m_tunel.codigo());
        falloTunel();
        terminar();
        return;
    }
    // The reply's time counts from its first byte (the server may think for as long as the
    // receive limit allows), also when it comes before the whole request is out.
    if (m_fase != Fase::Esperando || m_plazo.total() == 0)
        fase(Fase::Esperando);
    avance(datos.size());
    const LectorHttp::Estado estado = m_lector.leer(datos);
    if (estado == LectorHttp::Estado::Cuerpo && m_grafico) {
        const qint64 anunciado = m_lector.longitudAnunciada();
        m_grafico->recibirDatos(m_lector.cuerpo().size(), anunciado < 0 ? 0 : anunciado, false);
    }
    if (estado == LectorHttp::Estado::Completa || estado == LectorHttp::Estado::Ilegible)
        terminar();
}

void ThttpRTC::alErrorSocket(QAbstractSocket::SocketError error)
{
    m_detalle = m_socket->errorString();
    if (error == QAbstractSocket::RemoteHostClosedError) {
        if (m_fase == Fase::Tunel) {
            falloTunel();
            terminar();
            return;
        }
        const QByteArray resto = m_socket->readAll();
        if (!resto.isEmpty())
            m_lector.leer(resto);
        if (m_lector.estado() == LectorHttp::Estado::Completa ||
            m_lector.estado() == LectorHttp::Estado::Ilegible) {
            terminar();
            return;
        }
        // A connection lost before any reply is posted once more, on a new connection.
        if (!m_lector.algoRecibido() && !m_reenviado) {
            m_reenviado = true;
            soltarSocket();
            lanzar();
            return;
        }
        m_lector.finDeConexion();
        terminar();
        return;
    }
    fallarSinRespuesta(error);
    terminar();
}

// The proxy refusing the tunnel: its credentials refused, or the way closed.
void ThttpRTC::falloTunel()
{
    fallo(QStringLiteral("PROXY"),
          QStringLiteral("El servidor proxy ") + proxy::HostEnDireccion(m_proxyHost) + u':' +
              QString::number(m_proxyPuerto) + QStringLiteral(" no ha dado paso a la conexión."));
}

// The socket of this attempt goes; nothing it still says reaches the request any more.
void ThttpRTC::soltarSocket()
{
    QSslSocket *socket = m_socket;
    m_socket.clear();
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

// The failures that leave no reply at all, worded by what the socket saw.
void ThttpRTC::fallarSinRespuesta(QAbstractSocket::SocketError error)
{
    const bool porProxy = !m_proxyHost.isEmpty();
    const QString proxy =
        proxy::HostEnDireccion(m_proxyHost) + u':' + QString::number(m_proxyPuerto);
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        if (porProxy)
            fallo(QStringLiteral("PROXY"),
                  QStringLiteral("No se ha podido conectar con el servidor proxy ") + proxy + u'.');
        else
            fallo(QStringLiteral("10061"),
                  QStringLiteral("No se ha podido conectar con el servidor: conexión rechazada."));
        break;
    case QAbstractSocket::HostNotFoundError:
        if (porProxy)
            fallo(QStringLiteral("PROXY"),
                  QStringLiteral("No se ha encontrado el servidor proxy ") + m_proxyHost + u'.');
        else
            fallo(QStringLiteral("11004"),
                  QStringLiteral("No se ha encontrado el servidor ") + m_host + u'.');
        break;
    case QAbstractSocket::SocketTimeoutError:
        fallo(QStringLiteral("10060"), QStringLiteral("La conexión excedió el tiempo de espera."));
        break;
    case QAbstractSocket::SslHandshakeFailedError:
        fallo(QStringLiteral("SSL"),
              QStringLiteral("No se ha podido comprobar la identidad del servidor: ") +
                  (m_erroresTls.isEmpty() ? m_detalle : m_erroresTls));
        break;
    default:
        if (porProxy && m_fase == Fase::Conectando && m_escritos == 0 &&
            m_socket->state() != QAbstractSocket::ConnectedState) {
            fallo(QStringLiteral("PROXY"),
                  QStringLiteral("No se ha podido conectar con el servidor proxy ") + proxy + u'.');
            break;
        }
        fallo(QStringLiteral("0"), QStringLiteral("No se ha podido conectar con el servidor."));
        break;
    }
}

void ThttpRTC::fase(Fase f)
{
    m_fase = f;
    if (!m_cronometro.isValid())
        m_cronometro.start();
    qint64 limite = m_tiempos.conexionMs;
    if (m_fase == Fase::Enviando)
        limite = m_tiempos.envioMs;
    else if (m_fase == Fase::Esperando)
        limite = m_tiempos.recepcionMs;
    m_plazo = PlazoConRitmo(limite, m_tiempos.ritmoMinimo);
    m_plazo.empezar(m_cronometro.elapsed());
    rearmar();
}

// Bytes sent or received in the current phase: the phase goes on while every span as long as
// its limit moves enough of them.
void ThttpRTC::avance(qint64 bytes)
{
    m_plazo.avance(bytes, m_cronometro.elapsed());
    rearmar();
}

void ThttpRTC::rearmar()
{
    m_reloj->start(m_plazo.espera(m_cronometro.elapsed()));
}

void ThttpRTC::alVencer()
{
    if (!m_socket)
        return;
    const qint64 ahora = m_cronometro.elapsed();
    // A timer may fire a little early.
    if (!m_plazo.vencido(ahora)) {
        rearmar();
        return;
    }
    const bool sinAvance = m_plazo.sinAvance(ahora);
    switch (m_fase) {
    case Fase::Conectando:
    case Fase::Tunel:
        fallo(QStringLiteral("10060"),
              QStringLiteral("No se ha podido conectar con el servidor en el tiempo previsto."));
        break;
    case Fase::Enviando:
        if (sinAvance)
            fallo(QStringLiteral("10060"),
                  QStringLiteral("El envío de los datos al servidor excedió el tiempo de espera."));
        else
            falloLento();
        break;
    case Fase::Esperando:
        if (sinAvance)
            fallo(QStringLiteral("Read Timeout"),
                  QStringLiteral("El servidor no ha respondido en el tiempo previsto."));
        else
            falloLento();
        break;
    }
    terminar();
}

// Bytes kept moving, but too few to be a line that works: the code the connection messages
// word as a transfer too slow to end.
void ThttpRTC::falloLento()
{
    fallo(QStringLiteral("lenta"),
          QStringLiteral("La transferencia de datos con el servidor es demasiado lenta."));
}

void ThttpRTC::Desconectar()
{
    if (!m_socket)
        return;
    fallo(QStringLiteral("cancelado"), QStringLiteral("Conexión cancelada por el usuario."));
    terminar();
}

// Ends the request: a complete reply gives its status and body, one that cannot be read
// ends as a response aborted; the socket goes, and the waiting call returns.
void ThttpRTC::terminar()
{
    if (!m_socket)
        return;
    m_reloj->stop();
    soltarSocket();

    int estado = 0;
    if (!m_hayError && m_lector.estado() == LectorHttp::Estado::Completa) {
        estado = m_lector.codigo();
        m_respuesta = m_lector.cuerpo();
        const bool porProxy = !m_proxyHost.isEmpty();
        if (porProxy && (estado == 401 || estado == 407))
            // The agency's service asks for no credentials: a challenge on the way there is
            // the proxy refusing its user and password (some proxies answer 401).
            fallo(QStringLiteral("407"), TextoEstado(407));
        else if (estado != 200)
            fallo(QString::number(estado), TextoEstado(estado));
    } else if (!m_hayError) {
        // A reply cut short or one that breaks the protocol: no part of it is taken.
        if (!m_lector.motivo().isEmpty())
            m_detalle = QString::fromLatin1(m_lector.motivo());
        fallo(QStringLiteral("0"), QStringLiteral("No se ha podido conectar con el servidor."));
    }
    if (m_grafico && estado > 0) {
        const qint64 anunciado = m_lector.longitudAnunciada();
        m_grafico->recibirDatos(m_respuesta->size(), anunciado < 0 ? 0 : anunciado, true);
    }
    Q_EMIT terminado();
}

} // namespace qlm
