// The submission's HTTP client reading whatever a server sends back. A loopback server reads
// the whole request and answers, then closes. Whatever it sends, the request ends (no hang,
// no crash), its result agrees with its error fields, and a request that succeeds holds the
// reply body and reports its completion once with its real size.
//
// An input that starts with byte 1 is not sent as it is: it chooses a status, how the body
// is delimited (its length, chunks, or the end of the connection) and the body, and the
// server sends that reply well formed. The request then succeeds exactly for status 200;
// any other status is the failure with that code and its text; and the body received is
// the body sent, byte for byte, whatever the status.
#include "net/UThttpRTC.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <iterator>
#include <optional>

using namespace qlm;

namespace {

// The server's side is left out of the coverage: how the request's bytes happen to arrive
// (in one read or several) must not count as a new road of the code under test.
#if defined(__clang__)
#define SIN_COBERTURA __attribute__((no_sanitize("coverage")))
#else
#define SIN_COBERTURA
#endif

class Servidor : public QTcpServer
{
public:
    QByteArray respuesta;
    int conexiones = 0;
    int abiertas = 0;

    SIN_COBERTURA Servidor()
    {
        connect(this, &QTcpServer::newConnection, this, &Servidor::aceptar);
    }

private:
    SIN_COBERTURA void aceptar()
    {
        while (QTcpSocket *s = nextPendingConnection()) {
            ++conexiones;
            ++abiertas;
            connect(s, &QTcpSocket::readyRead, this, &Servidor::alLeer);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, &Servidor::alCerrar);
            leer(s);
        }
    }

    SIN_COBERTURA void alLeer() { leer(qobject_cast<QTcpSocket *>(sender())); }

    SIN_COBERTURA void alCerrar() { --abiertas; }

    // Answers once the request's header and its announced body are all in.
    SIN_COBERTURA void leer(QTcpSocket *s)
    {
        if (!s)
            return;
        // Kept on the socket itself: a table keyed by the socket's address would iterate in
        // an order that depends on where the allocator put it.
        const QByteArray recibido = s->property("recibido").toByteArray() + s->readAll();
        s->setProperty("recibido", recibido);
        const qsizetype fin = recibido.indexOf("\r\n\r\n");
        if (fin < 0 || s->property("respondido").toBool())
            return;
        qsizetype longitud = 0;
        for (const QByteArray &linea : recibido.left(fin).split('\n')) {
            if (linea.toLower().startsWith("content-length:"))
                longitud = linea.mid(15).trimmed().toLongLong();
        }
        if (recibido.size() < fin + 4 + longitud)
            return;
        s->setProperty("respondido", true);
        s->write(respuesta);
        s->disconnectFromHost();
    }
};

struct Progreso : IhttpGrafico
{
    int completos = 0;
    qint64 recibidosAlFinal = -1;
    void recibirDatos(qint64 recibidos, qint64, bool completo) override
    {
        if (completo) {
            ++completos;
            recibidosAlFinal = recibidos;
        }
    }
    void enviarDatos(qint64) override {}
};

struct Respuesta
{
    int estado = 0;
    QByteArray bytes;
    QByteArray cuerpo;
};

// Statuses a server may answer with a body of its own; a challenge (401, 407), a reply
// without a body (204, 304) and informational ones have rules of their own.
constexpr int kEstados[] = {200, 200, 200, 201, 202, 203, 206, 299, 301, 302, 400,
                            403, 404, 405, 410, 418, 500, 502, 503, 504, 599};

// The reply the structured input describes.
Respuesta bienFormada(const std::uint8_t *data, std::size_t size)
{
    Respuesta r;
    r.estado = kEstados[data[1] % std::size(kEstados)];
    r.cuerpo = fuzz::bytes(data + 4, size - 4);
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + " Motivo\r\n";
    salida += "Content-Type: text/plain; charset=windows-1252\r\nConnection: close\r\n";
    switch (data[2] % 3) {
    case 0:
        salida += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n\r\n";
        salida += r.cuerpo;
        break;
    case 1: {
        salida += "Transfer-Encoding: chunked\r\n\r\n";
        const qsizetype trozo = data[3] % 16 + 1;
        for (qsizetype i = 0; i < r.cuerpo.size(); i += trozo) {
            const QByteArray parte = r.cuerpo.mid(i, trozo);
            salida += QByteArray::number(parte.size(), 16) + "\r\n" + parte + "\r\n";
        }
        salida += "0\r\n\r\n";
        break;
    }
    default:
        salida += "\r\n" + r.cuerpo;
        break;
    }
    r.bytes = salida;
    return r;
}

// The text of a failed status, as the submission shows it.
QString textoDe(int estado)
{
    switch (estado) {
    case 400:
        return QStringLiteral("Petición erronea");
    case 403:
        return QStringLiteral("Acceso no permitido");
    case 404:
        return QStringLiteral("No se ha encontrado la dirección indicada");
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char nombre[] = "fuzz_http";
    static char *argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
    static Servidor servidor;
    static const bool escucha = [] {
        // Generous limits: the server always closes, so none of them decides the outcome.
        ThttpRTC::setTiemposPorDefecto({10000, 10000, 10000, 1000});
        return servidor.listen(QHostAddress::LocalHost);
    }();
    FUZZ_CHECK(escucha);

    std::optional<Respuesta> esperada;
    if (size >= 4 && data[0] == 1)
        esperada = bienFormada(data, size);
    servidor.respuesta = esperada ? esperada->bytes : fuzz::bytes(data, size);
    servidor.conexiones = 0;
    // One client for the whole run, as the connection dialog uses one per request: each
    // request starts from a clean state.
    static ThttpRTC cliente;
    Progreso progreso;
    cliente.SetGrafico(&progreso);
    const bool ok =
        cliente.Post(QStringLiteral("127.0.0.1"), QString::number(servidor.serverPort()),
                     {QStringLiteral("proyecto=KORVENAT_2007"), QStringLiteral("origen=00001234A")},
                     QStringLiteral("/korvenat/obtener"));
    FUZZ_CHECK(!cliente.Ocupado());
    FUZZ_CHECK(ok == !cliente.HayError());
    // The request is posted again at most once.
    FUZZ_CHECK(servidor.conexiones <= 2);
    if (ok) {
        FUZZ_CHECK(cliente.CodigoError().isEmpty());
        FUZZ_CHECK(cliente.Respuesta().has_value());
    } else {
        FUZZ_CHECK(!cliente.CodigoError().isEmpty());
    }
    if (cliente.Respuesta()) {
        FUZZ_CHECK(progreso.completos == 1);
        FUZZ_CHECK(progreso.recibidosAlFinal == cliente.Respuesta()->size());
    } else {
        FUZZ_CHECK(progreso.completos <= 1);
    }
    if (esperada) {
        // What the client made of it, for whoever reads a finding.
        if (ok != (esperada->estado == 200) || cliente.Respuesta() != esperada->cuerpo)
            std::fprintf(stderr, "status %d: code \"%s\", %s (%s), %d connections\n",
                         esperada->estado, qPrintable(cliente.CodigoError()),
                         qPrintable(cliente.TextoError()), qPrintable(cliente.Detalle()),
                         servidor.conexiones);
        FUZZ_CHECK(ok == (esperada->estado == 200));
        FUZZ_CHECK(cliente.Respuesta() && *cliente.Respuesta() == esperada->cuerpo);
        if (!ok) {
            FUZZ_CHECK(cliente.CodigoError() == QString::number(esperada->estado));
            FUZZ_CHECK(cliente.TextoError() == textoDe(esperada->estado));
        }
    }
    cliente.SetGrafico(nullptr);
    // Every connection is closed and let go of before the next input, so that no input's
    // leftovers reach the next one at a moment that depends on the machine.
    for (int i = 0; i < 2000 && servidor.abiertas > 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
