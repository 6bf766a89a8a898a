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

// Answers a request with a beginning and then the same piece again and again, while the
// client is there and the socket has room, up to a cap; then it falls silent, the connection
// open. It counts what it sent before the client went.
class ServidorSinFin : public QObject
{
public:
    ServidorSinFin(QByteArray inicio, QByteArray pieza, qint64 tope)
        : m_inicio(std::move(inicio)), m_pieza(std::move(pieza)), m_tope(tope)
    {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                ++conexiones;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_pedido += s->readAll();
                    if (!m_pedido.contains("\r\n\r\n") || s->property("respondido").toBool())
                        return;
                    s->setProperty("respondido", true);
                    enviados += s->write(m_inicio);
                    seguir(s);
                });
                connect(s, &QTcpSocket::bytesWritten, s, [this, s] { seguir(s); });
                connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    clienteSeFue = true;
                    s->deleteLater();
                });
            }
        });
    }
    bool escuchar() { return m_servidor.listen(QHostAddress::LocalHost, 0); }
    QString puerto() const { return QString::number(m_servidor.serverPort()); }
    int conexiones = 0;
    qint64 enviados = 0;
    bool clienteSeFue = false;

private:
    void seguir(QTcpSocket *s)
    {
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1 << 20 &&
               enviados < m_tope)
            enviados += s->write(m_pieza);
    }

    QTcpServer m_servidor;
    QByteArray m_inicio;
    QByteArray m_pieza;
    qint64 m_tope;
    QByteArray m_pedido;
};

// One request to a server of the test on this machine, with this receive limit: true when
// it succeeded.
bool pedirCon(ThttpRTC &http, const QString &puerto, int recepcionMs)
{
    ThttpRTC::Tiempos t;
    t.recepcionMs = recepcionMs;
    http.SetTiempos(t);
    return http.Post(QStringLiteral("127.0.0.1"), puerto, {QStringLiteral("a=1")},
                     QStringLiteral("/korvenat/obtener"));
}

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
        // A trailer is header fields sent late: head and trailer share the head's room,
        // however short each of their lines is.
        const QByteArray campos = QByteArray("T: 1\r\n").repeated(6000); // 36,000 bytes
        fila("trailer within the head's room", kTroceada + "1\r\na\r\n0\r\n" + campos + "\r\n",
             false, E::Completa, 200, "a");
        fila("trailer of short lines beyond the head's room",
             kTroceada + "1\r\na\r\n0\r\n" + campos + campos + "\r\n", false, E::Ilegible, 200);
        fila("head and trailer together beyond the head's room",
             "HTTP/1.1 200 OK\r\n" + campos + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n" +
                 campos + "\r\n",
             false, E::Ilegible, 200);
    }

    // However a reply is cut into pieces and however small its chunks and lines, the reader
    // works on each byte a bounded number of times: a reply at its limits costs time and
    // memory in proportion to its size, not to its size times its pieces.
    void lectorTrabajaEnProporcion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("largoCuerpo");
        QTest::newRow("one-byte chunks")
            << kTroceada + QByteArray("1\r\nx\r\n").repeated(20000) + "0\r\n\r\n"
            << qsizetype(20000);
        QTest::newRow("one long header line")
            << "HTTP/1.1 200 OK\r\nX: " + QByteArray(60000, 'a') + "\r\nContent-Length: 2\r\n\r\nOK"
            << qsizetype(2);
        QTest::newRow("a trailer of many lines")
            << kTroceada + "1\r\nx\r\n0\r\n" + QByteArray("T: 1\r\n").repeated(10000) + "\r\n"
            << qsizetype(1);
        QTest::newRow("body by its length")
            << "HTTP/1.1 200 OK\r\nContent-Length: 120000\r\n\r\n" + QByteArray(120000, 'b')
            << qsizetype(120000);
        QTest::newRow("body to the close")
            << "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(120000, 'c') << qsizetype(120000);
    }
    void lectorTrabajaEnProporcion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, largoCuerpo);
        for (const qsizetype trozo : {bytes.size(), qsizetype(1), qsizetype(7), qsizetype(4096)}) {
            LectorHttp lector;
            for (qsizetype i = 0; i < bytes.size(); i += trozo)
                lector.leer(bytes.mid(i, trozo));
            lector.finDeConexion();
            QCOMPARE(lector.estado(), LectorHttp::Estado::Completa);
            QCOMPARE(lector.cuerpo().size(), largoCuerpo);
            QVERIFY2(lector.trabajo() <= 4 * bytes.size(),
                     qPrintable(QStringLiteral("%1 bytes in pieces of %2: %3 bytes of work")
                                    .arg(bytes.size())
                                    .arg(trozo)
                                    .arg(lector.trabajo())));
        }
    }

    // Chunk extensions count against no field or body limit, but a reply that goes on with
    // them has taken, before long, more bytes than any reply may: it is refused.
    void lectorRechazaLaRespuestaSinFin()
    {
        // 64 chunks of one byte, each after a size line of 1 KiB: 64 KiB per piece.
        const QByteArray linea = "1;" + QByteArray(1017, 'e') + "\r\na\r\n";
        QCOMPARE(linea.size(), 1024);
        const QByteArray pieza = linea.repeated(64);
        LectorHttp lector;
        lector.leer(kTroceada);
        qint64 enviados = kTroceada.size();
        while (lector.estado() == LectorHttp::Estado::Cuerpo &&
               enviados <= 2 * LectorHttp::kMaxRecibido) {
            lector.leer(pieza);
            enviados += pieza.size();
        }
        QCOMPARE(lector.estado(), LectorHttp::Estado::Ilegible);
        QCOMPARE(lector.motivo(), QByteArray("the reply takes too many bytes"));
        QVERIFY(enviados <= LectorHttp::kMaxRecibido + pieza.size());
        QVERIFY(enviados > LectorHttp::kMaxRecibido);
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
        QVERIFY(!pedirCon(http, servidor.puerto(), 10 * 60 * 1000));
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
        QVERIFY(!pedirCon(http, servidor.puerto(), 300));
        QCOMPARE(http.CodigoError(), QStringLiteral("Read Timeout"));
        QVERIFY(!http.Respuesta().has_value());
    }
    // A trailer that never ends: the client stops reading at the head's room and ends the
    // request at once as a reply that cannot be read; it does not go on for as long as the
    // server sends, nor wait for the receive limit, which each byte would restart.
    void colaSinFin()
    {
        ServidorSinFin servidor(kTroceada + "2\r\nOK\r\n0\r\n",
                                QByteArray("X-Relleno: abcdefghij\r\n").repeated(2048),
                                qint64(256) << 20);
        QVERIFY(servidor.escuchar());
        ThttpRTC http;
        QVERIFY(!pedirCon(http, servidor.puerto(), 2000));
        QCOMPARE(http.CodigoError(), QStringLiteral("0"));
        QCOMPARE(http.TextoError(), QStringLiteral("No se ha podido conectar con el servidor."));
        QCOMPARE(http.Detalle(), QStringLiteral("the reply's trailer is too long"));
        QVERIFY(!http.Respuesta().has_value());
        QTRY_VERIFY(servidor.clienteSeFue);
        // What was on its way when the client went, far below what the server would send.
        QVERIFY2(servidor.enviados < qint64(32) << 20,
                 qPrintable(QString::number(servidor.enviados)));
        QCOMPARE(servidor.conexiones, 1);
    }

    // A server name the address parser refuses is refused before any connection, directly
    // and through a proxy (with and without a tunnel), with the code and the message of an
    // invalid address: no request goes out with an empty host.
    void servidorNoValido_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<bool>("ssl");
        for (const QString &nombre :
             {QStringLiteral("127.0.0.1\r\nX-Otro: 1"), QStringLiteral("agen\r\ncia"),
              QStringLiteral("agencia korvenat")}) {
            const QByteArray visible = nombre.toLatin1().replace("\r\n", "<CRLF>");
            QTest::addRow("%s, direct", visible.constData()) << nombre << false << false;
            QTest::addRow("%s, proxy", visible.constData()) << nombre << true << false;
            QTest::addRow("%s, proxy tunnel", visible.constData()) << nombre << true << true;
        }
    }
    void servidorNoValido()
    {
        QFETCH(QString, servidor);
        QFETCH(bool, proxy);
        QFETCH(bool, ssl);
        // Stands for the server or the proxy: it would answer anything that reached it.
        ServidorFijo otro("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", true);
        QVERIFY(otro.escuchar());
        ThttpRTC http;
        http.SetSSL(ssl);
        if (proxy)
            http.SetProxy(QStringLiteral("http://127.0.0.1:") + otro.puerto(), QString(),
                          QString());
        QVERIFY(!http.Post(servidor, proxy ? QStringLiteral("19001") : otro.puerto(),
                           {QStringLiteral("a=1")}, QStringLiteral("/korvenat/obtener")));
        QVERIFY(http.HayError());
        QCOMPARE(http.CodigoError(), QStringLiteral("10025"));
        QVERIFY2(http.TextoError().startsWith(
                     QStringLiteral("Error en Post:dirección del servidor no válida (")),
                 qPrintable(http.TextoError()));
        QVERIFY(!http.Respuesta().has_value());
        QTest::qWait(50);
        QCOMPARE(otro.conexiones, 0);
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
