#pragma once

#include "core/PlazoConRitmo.h"
#include "net/LectorHttp.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QStringList>

#include <optional>

class QTimer;

namespace qlm {

// Proxy of one request; an empty address means a direct connection.
struct tfProxy
{
    QString Direccion; // host, possibly with "http://"
    QString Puerto;    // empty means "80"
    QString Login;     // empty: no credentials are sent
    QString Clave;
};

// The parameters and the results of one HTTP request of the report editor.
struct tfConexion
{
    QString Servidor; // host; a leading "http://" or "https://" is stripped
    QString Puerto;   // empty means "80"
    QString Ruta;
    int SSL = 0;    // 1: HTTPS
    QString Metodo; // "POST" or "GET"
    tfProxy Proxy;
    QStringList Parametros;              // "name=value", in order
    std::optional<QByteArray> Respuesta; // the reply body after a successful request
    QString CodigoError;                 // empty after success
    QString TextoError;
    int TimeoutRecepcion = 0; // seconds; 0 or less keeps the client's default
};

// Receives the progress of a request, on the main thread.
class IhttpGrafico
{
public:
    virtual ~IhttpGrafico() = default;
    virtual void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) = 0;
    virtual void enviarDatos(qint64 enviados) = 0;
};

// The HTTP client of the submission: one form-encoded request at a time, waited for while the
// user interface keeps processing its events. Redirections are not followed; certificates are
// verified; the proxy is only ever the one given (never the system's). It speaks HTTP/1.1 over
// its own socket, one connection per request, and reads the reply strictly (LectorHttp): a
// reply that cannot be read ends the request at once, the same way every time.
class ThttpRTC : public QObject
{
    Q_OBJECT
public:
    // Time limits, for connecting, sending and waiting for the reply. Sending, and the reply
    // from its first byte, fail once they move less than `ritmoMinimo` bytes a second over a
    // span as long as their limit, nothing at all included: a peer that trickles bytes ends
    // like one that sends nothing, and a slow line that works goes on for as long as it takes.
    struct Tiempos
    {
        int conexionMs = 20000;
        int envioMs = 20000;
        int recepcionMs = 20000;
        // What one second of SetTimeoutRecepcion lasts; tests shorten it.
        int msPorSegundo = 1000;
        // Bytes per real second (msPorSegundo scales only the receive limit): far below any
        // working line, the low-speed floor common download tools use.
        qint64 ritmoMinimo = 1024;
    };
    // The limits every new client starts with (tests set short ones).
    static void setTiemposPorDefecto(const Tiempos &tiempos);
    static Tiempos tiemposPorDefecto();
    // Certificate authorities trusted besides the system's (a private agency CA, tests).
    static void setAutoridadesAdicionales(const QList<QSslCertificate> &autoridades);

    explicit ThttpRTC(QObject *parent = nullptr);
    ~ThttpRTC() override;

    void SetGrafico(IhttpGrafico *grafico) { m_grafico = grafico; }
    // Address "http://host:port" (an IPv6 host in brackets); credentials only when the user
    // name is not empty. An empty address is a direct connection; one that cannot be read
    // makes every request fail with the code "PROXY", nothing being sent anywhere.
    void SetProxy(const QString &direccion, const QString &usuario, const QString &clave);
    void SetSSL(bool activo) { m_ssl = activo; }
    bool SSL() const { return m_ssl; }
    // Seconds; ignored unless greater than 0.
    void SetTimeoutRecepcion(int segundos);
    void SetTiempos(const Tiempos &tiempos) { m_tiempos = tiempos; }
    const Tiempos &tiempos() const { return m_tiempos; }

    // Sends one request and waits for its end; true when nothing failed. The reply body
    // (also of a failed status) is in Respuesta().
    bool Post(const QString &servidor, const QString &puerto, const QStringList &parametros,
              const QString &ruta);
    bool Get(const QString &servidor, const QString &puerto, const QStringList &parametros,
             const QString &ruta);
    // Stops the running request; never throws. The waiting call then returns.
    void Desconectar();

    // "name=value" lines to a form body: values percent-encoded from their Windows-1252 bytes.
    static QByteArray CodificarParametros(const QStringList &parametros);
    static QString TextoEstado(int estado);

    bool HayError() const { return m_hayError; }
    QString CodigoError() const { return m_codigoError; }
    QString TextoError() const { return m_textoError; }
    // What the network layer said, for the log and the detailed message.
    QString Detalle() const { return m_detalle; }
    const std::optional<QByteArray> &Respuesta() const { return m_respuesta; }
    bool Ocupado() const { return m_socket != nullptr; }

Q_SIGNALS:
    void terminado();

private:
    enum class Fase { Conectando, Tunel, Enviando, Esperando };
    bool ejecutar(bool post, const QString &servidor, const QString &puerto,
                  const QStringList &parametros, const QString &ruta);
    void lanzar();
    void alConectar();
    void alCifrar();
    void enviarPeticion();
    void alEscribir(qint64 bytes);
    void alLeer();
    void alErrorSocket(QAbstractSocket::SocketError error);
    void alVencer();
    void fase(Fase f);
    void avance(qint64 bytes);
    void rearmar();
    void fallo(const QString &codigo, const QString &texto);
    void falloLento();
    void fallarSinRespuesta(QAbstractSocket::SocketError error);
    void falloTunel();
    void soltarSocket();
    void terminar();

    QTimer *m_reloj;
    QPointer<QSslSocket> m_socket;
    IhttpGrafico *m_grafico = nullptr;
    bool m_ssl = false;
    Tiempos m_tiempos;
    QString m_proxyHost;
    quint16 m_proxyPuerto = 0;
    QString m_proxyNoValido; // the address given when it cannot be read
    QString m_proxyUsuario;
    QString m_proxyClave;

    // The request being run.
    bool m_post = true;
    QByteArray m_cuerpo;
    QString m_host;
    quint16 m_puerto = 0;
    QByteArray m_destino;   // request target: path and query, or the whole URL through a proxy
    QByteArray m_autoridad; // host[:port] as the Host header and the tunnel name it
    Fase m_fase = Fase::Conectando;
    QElapsedTimer m_cronometro;
    PlazoConRitmo m_plazo; // of the phase, on m_cronometro
    bool m_reenviado = false;
    QString m_erroresTls;
    LectorHttp m_tunel{true};
    LectorHttp m_lector;
    qint64 m_porEscribir = 0;
    qint64 m_escritos = 0;
    qint64 m_cabeceraPeticion = 0;

    bool m_hayError = false;
    QString m_codigoError;
    QString m_textoError;
    QString m_detalle;
    std::optional<QByteArray> m_respuesta;
};

} // namespace qlm
