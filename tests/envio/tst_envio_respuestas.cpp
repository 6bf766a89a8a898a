// Replies the agency's server should never send. One that cannot be read ends the request at
// once and the same way every time: no part of it taken for the whole, no wait for an end
// that cannot come. The reader on its own, fed in pieces of every size, and the client
// against a loopback server that sends exactly such bytes and then closes or falls silent.

#include "net/LectorHttp.h"
#include "net/MensajesConexion.h"
#include "net/UThttpRTC.h"
#include "tests/envio/ServidorFijo.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace qlm;

namespace {

const QByteArray kTroceada("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");

} // namespace

class TstEnvioRespuestas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lector_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("cierre");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QByteArray>("cuerpo");
        using E = LectorHttp::Estado;
        const auto fila = [](const char *nombre, const QByteArray &bytes, bool cierre, E estado,
                             int codigo = 0, const QByteArray &cuerpo = {}) {
            QTest::newRow(nombre) << bytes << cierre << int(estado) << codigo << cuerpo;
        };
        fila("length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nOK\r\n1", false, E::Completa,
             200, "OK\r\n1");
        fila("length, bytes after it ignored", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nab",
             false, E::Completa, 200, "a");
        fila("chunks, extensions and trailer",
             kTroceada + "2;x=y\r\nOK\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n", false, E::Completa,
             200, "OK0123456789");
        fila("bare line feeds", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", false,
             E::Completa, 404, "no");
        fila("interim response first",
             "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", false,
             E::Completa, 200, "OK");
        fila("body to the close", "HTTP/1.1 200 OK\r\n\r\nOK", true, E::Completa, 200, "OK");
        fila("status without reason", "HTTP/1.1 204\r\n\r\n", false, E::Completa, 204);
        fila("short chunk", kTroceada + "4\r\nab", false, E::Cuerpo, 200);
        fila("short chunk closed", kTroceada + "4\r\nab", true, E::Ilegible, 200);
        fila("short chunk with its end", kTroceada + "4\r\nab\r\n0\r\n\r\n", false, E::Ilegible,
             200);
        fila("chunk longer than its size", kTroceada + "2\r\nabcd\r\n0\r\n\r\n", false, E::Ilegible,
             200);
        fila("chunk size not a number", kTroceada + "zz\r\nab\r\n", false, E::Ilegible, 200);
        fila("chunk size negative", kTroceada + "-4\r\nab\r\n", false, E::Ilegible, 200);
        fila("chunk size too large", kTroceada + "FFFFFFFFFFFF\r\nab\r\n", false, E::Ilegible, 200);
        fila("no last chunk", kTroceada + "2\r\nab\r\n", true, E::Ilegible, 200);
        // Beyond the largest body taken, announced before any of it has come.
        fila("chunk beyond the body limit", kTroceada + "5000000\r\nab", false, E::Ilegible, 200);
        fila("length beyond the body limit",
             "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\nab", false, E::Ilegible, 200);
        fila("length not a number", "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\nab", false,
             E::Ilegible, 200);
        fila("two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nab",
             false, E::Ilegible, 200);
        fila("short length closed", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab", true,
             E::Ilegible, 200);
        fila("header line without a name", "HTTP/1.1 200 OK\r\nnocolon\r\n\r\nab", false,
             E::Ilegible, 200);
        fila("unknown transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nab",
             false, E::Ilegible, 200);
        fila("coded body",
             "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nab", false,
             E::Ilegible, 200);
        fila("no status line", "hello there\r\n\r\n", false, E::Ilegible);
        fila("status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", false, E::Ilegible);
        fila("head cut short", "HTTP/1.1 200 OK\r\nContent-", true, E::Ilegible, 200);
    }
    // The same bytes give the same end whether they come at once or one at a time.
    void lector()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, cierre);
        QFETCH(int, estado);
        QFETCH(int, codigo);
        QFETCH(QByteArray, cuerpo);
        for (const qsizetype trozo : {bytes.size(), qsizetype(1), qsizetype(3)}) {
            LectorHttp lector;
            for (qsizetype i = 0; i < bytes.size(); i += trozo)
                lector.leer(bytes.mid(i, trozo));
            if (cierre)
                lector.finDeConexion();
            QCOMPARE(int(lector.estado()), estado);
            QCOMPARE(lector.codigo(), codigo);
            if (lector.estado() == LectorHttp::Estado::Completa)
                QCOMPARE(lector.cuerpo(), cuerpo);
        }
    }

    void respuestaRota_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("cerrar");
        QTest::newRow("short chunk, closed") << kTroceada + "4\r\nab" << true;
        QTest::newRow("short chunk with its end, closed") << kTroceada + "4\r\nab\r\n0\r\n\r\n"
                                                          << true;
        QTest::newRow("short chunk with its end, silent") << kTroceada + "4\r\nab\r\n0\r\n\r\n"
                                                          << false;
        QTest::newRow("chunk size not a number, silent") << kTroceada + "zz\r\nab\r\n" << false;
        QTest::newRow("short length, closed")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab") << true;
        QTest::newRow("header line without a name, silent")
            << QByteArray("HTTP/1.1 200 OK\r\nnocolon\r\nContent-Length: 9\r\n\r\nab") << false;
        QTest::newRow("no HTTP at all, silent") << QByteArray("hello there\r\n\r\n") << false;
    }
    // Ends as a reply that cannot be read, not as a time-out: the receive limit is far longer
    // than any test may take, so reaching it would show as another code. Nothing of the reply
    // is kept and the request is not sent again.
    void respuestaRota()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, cerrar);
        ServidorFijo servidor(respuesta, cerrar);
        QVERIFY(servidor.escuchar());
        ThttpRTC http;
        ThttpRTC::Tiempos t;
        t.recepcionMs = 10 * 60 * 1000;
        http.SetTiempos(t);
        QVERIFY(!http.Post(QStringLiteral("127.0.0.1"), servidor.puerto(), {QStringLiteral("a=1")},
                           QStringLiteral("/korvenat/obtener")));
        QCOMPARE(http.CodigoError(), QStringLiteral("0"));
        QCOMPARE(http.TextoError(), QStringLiteral("No se ha podido conectar con el servidor."));
        QVERIFY(!http.Respuesta().has_value());
        QCOMPARE(servidor.conexiones, 1);
        QVERIFY(MensajeError(http.CodigoError(), QStringLiteral("es"))
                    .startsWith(QStringLiteral("Error transfiriendo datos con el servidor.")));
    }

    // A chunk that is short but valid so far may still be completed by a slow server: only
    // the receive limit ends that wait.
    void troceadaIncompletaEspera()
    {
        ServidorFijo servidor(kTroceada + "4\r\nab", false);
        QVERIFY(servidor.escuchar());
        ThttpRTC http;
        ThttpRTC::Tiempos t;
        t.recepcionMs = 300;
        http.SetTiempos(t);
        QVERIFY(!http.Post(QStringLiteral("127.0.0.1"), servidor.puerto(), {QStringLiteral("a=1")},
                           QStringLiteral("/korvenat/obtener")));
        QCOMPARE(http.CodigoError(), QStringLiteral("Read Timeout"));
        QVERIFY(!http.Respuesta().has_value());
    }
    // The GET twin: its parameters form the query, and the server it is given is used as it
    // is, so a name with a scheme in front reaches no server.
    void getTakesItsServerAsGiven()
    {
        ServidorFijo servidor("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", true);
        QVERIFY(servidor.escuchar());
        ThttpRTC http;
        QVERIFY(http.Get(QStringLiteral("127.0.0.1"), servidor.puerto(),
                         {QStringLiteral("a=1"), QStringLiteral("b=x y")},
                         QStringLiteral("/korvenat/consulta")));
        QCOMPARE(http.Respuesta().value_or(QByteArray()), QByteArray("OK"));
        QCOMPARE(servidor.pedidos.size(), 1);
        const QByteArray pedido = servidor.pedidos.constFirst();
        QVERIFY2(pedido.startsWith("GET /korvenat/consulta?a=1&b=x"), pedido.constData());
        QVERIFY(!pedido.contains("Content-Type"));

        QVERIFY(!http.Get(QStringLiteral("http://127.0.0.1"), servidor.puerto(), {},
                          QStringLiteral("/korvenat/consulta")));
        QVERIFY(http.HayError());
        QCOMPARE(servidor.pedidos.size(), 1);
    }
};

QTEST_MAIN(TstEnvioRespuestas)
#include "tst_envio_respuestas.moc"
