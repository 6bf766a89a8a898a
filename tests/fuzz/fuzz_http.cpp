// The submission's HTTP client reading whatever a server sends back. A loopback server reads
// the whole request and answers with the input's bytes, then closes. Whatever they are, the
// request ends (no hang, no crash), its result agrees with its error fields, and a request
// that succeeds holds the reply body and reports its completion once with its real size.
#include "net/UThttpRTC.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

using namespace qlm;

namespace {

class Servidor : public QTcpServer
{
public:
    QByteArray respuesta;
    int conexiones = 0;

    Servidor()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                ++conexiones;
                connect(s, &QTcpSocket::readyRead, s, [this, s] { leer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                leer(s);
            }
        });
    }

private:
    // Answers once the request's header and its announced body are all in.
    void leer(QTcpSocket *s)
    {
        QByteArray &recibido = m_recibido[s];
        recibido += s->readAll();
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
        m_recibido.remove(s);
        s->write(respuesta);
        s->disconnectFromHost();
    }

    QHash<QTcpSocket *, QByteArray> m_recibido;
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

    servidor.respuesta = fuzz::bytes(data, size);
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
    cliente.SetGrafico(nullptr);
    // Replies and sockets are let go of once control is back in an event loop, which a
    // fuzzing run never returns to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
