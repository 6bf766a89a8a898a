// The HTTP client against the agency's server process: form encoding, HTTP and HTTPS,
// directly and through a proxy with Basic credentials, failed statuses, time-outs, the
// automatic re-post, cancel and certificate checks; and the worded connection errors.

#include "tests/envio/AgenciaPrueba.h"

#include "net/MensajesConexion.h"
#include "net/UThttpRTC.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace qlm;

namespace {

// One "name=value" line per form field, in the order they must go out. post() compares the fields
// the server recorded with its own list of pairs, so a change here has to be made there too.
const QStringList camposObtener{
    QStringLiteral("proyecto=KORVENAT_2007"), QStringLiteral("aplicacion=QUELM07"),
    QStringLiteral("version=7.0.1"), QStringLiteral("origen=00001234A")};

// Collects what the client reports while Post() runs, for post() to check afterwards.
// ultimoRecibido starts at -1 so that no report at all differs from a report of zero bytes.
struct Progreso : IhttpGrafico
{
    void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) override
    {
        ultimoRecibido = recibidos;
        anunciado = longitud;
        // Counted rather than kept as a flag: a reply reported complete twice gives 2 and fails
        // the check for exactly 1.
        completos += completo ? 1 : 0;
    }
    // Keeps the highest figure, so a later, lower report cannot undo it: 120 followed by 0 leaves
    // 120.
    void enviarDatos(qint64 enviados) override { enviado = qMax(enviado, enviados); }
    qint64 ultimoRecibido = -1, anunciado = -1, enviado = 0;
    int completos = 0;
};

} // namespace

// QSKIP only ends the function it stands in: a helper function would let the test go on
// and send its orders to a server that does not take them.
#define NECESITA_CONTROL()                                                                         \
    do {                                                                                           \
        if (!control)                                                                              \
            QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");              \
    } while (false)

// Drives ThttpRTC through real requests to one agency server that the whole class shares. A
// typical test queues orders telling the server how to answer, calls Post(), which returns once
// the request has ended, and then reads the code, text and reply from the client and the recorded
// requests from the server. Orders therefore have to be queued before the post. The certificate
// authorities and default time limits are static in ThttpRTC and outlive each test, so a test that
// changes them must put them back. CodificarParametros() and MensajeError() are checked directly,
// without a request.
class TstEnvioCliente : public QObject
{
    Q_OBJECT

private:
    prueba::AgenciaPrueba agencia;
    // Whether the server takes orders, known only once initTestCase() has started it. Tests that
    // depend on an order skip when it is false; post() still runs, without looking at the recorded
    // requests.
    bool control = false;

    // A client for the scheme the test asks for (skipped when the server lacks it).
    bool preparar(ThttpRTC &http, bool ssl, int *puerto)
    {
        *puerto = ssl ? agencia.puertoHttps() : agencia.puertoHttp();
        // Set even when the port turns out to be 0. The false result then tells the caller to stop
        // before posting, since there is no port to post to.
        http.SetSSL(ssl);
        return *puerto > 0;
    }

private Q_SLOTS:
    // Runs once before all the tests; Qt Test runs none of them if a check fails here. The server
    // has to be started first, because its authorities and whether it can be controlled are asked
    // of it afterwards.
    void initTestCase()
    {
        QVERIFY2(agencia.iniciar(), qPrintable(agencia.error()));
        ThttpRTC::setAutoridadesAdicionales(agencia.autoridades());
        control = agencia.controlable();
        // Limits no request reaches however loaded the machine is; the tests of a time-out
        // set a short one of their own against a server that holds its answer far longer.
        ThttpRTC::Tiempos t;
        t.conexionMs = 60000;
        t.envioMs = 60000;
        t.recepcionMs = 60000;
        ThttpRTC::setTiemposPorDefecto(t);
    }

    // Qt Test calls this before every test function and every data row. The exact counts depend on
    // it: post() expects 1 recorded request and repost() expects 2, whatever earlier rows have
    // sent.
    void init()
    {
        if (control)
            QVERIFY(agencia.reiniciar());
    }

    // Each row gives the input lines and the exact body expected. Only the first equals sign
    // separates name from value: "b=1+1=2" is the name b with the value "1+1=2", sent as
    // "b=1%2B1%3D2". A blank in a value becomes a plus sign, which is why a real plus has to be
    // escaped.
    void codificar_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("blank, plus and equals")
            << QStringList{QStringLiteral("a=x y"), QStringLiteral("b=1+1=2")}
            << QByteArray("a=x+y&b=1%2B1%3D2");
        QTest::newRow("empty list") << QStringList{} << QByteArray();
        QTest::newRow("unreserved kept")
            << QStringList{QStringLiteral("v=Az09$()*,-./:@_")} << QByteArray("v=Az09$()*,-./:@_");
        QTest::newRow("reserved escaped") << QStringList{QStringLiteral("v=&;?%#~!'\"")}
                                          << QByteArray("v=%26%3B%3F%25%23%7E%21%27%22");
        // One byte per character: ú is FA, ñ is F1, the middle dot B7 and the euro sign 80. UTF-8
        // would give two bytes for ú (%C3%BA) and three for the euro sign, and fail the row.
        QTest::newRow("Windows-1252 bytes, upper-case hex")
            << QStringList{QStringLiteral("nombre=Núñez·€")}
            << QByteArray("nombre=N%FA%F1ez%B7%80");
        QTest::newRow("control characters")
            << QStringList{QStringLiteral("t=a\r\nb\t")} << QByteArray("t=a%0D%0Ab%09");
        // Only values are escaped: the blank in the name "x y" stays a blank, where in a value it
        // would become a plus. An empty value keeps its equals sign.
        QTest::newRow("names stay as they are")
            << QStringList{QStringLiteral("x y=1"), QStringLiteral("z=")} << QByteArray("x y=1&z=");
    }
    void codificar()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QByteArray, cuerpo);
        QCOMPARE(ThttpRTC::CodificarParametros(lineas), cuerpo);
    }

    // Code and language go in, the wording for the user comes out. A code without wording gives an
    // empty string, not a general message, as the first and last rows show.
    void mensajes_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("empty") << QString() << QStringLiteral("es") << QString();
        QTest::newRow("404 es") << QStringLiteral("404") << QStringLiteral("es")
                                << QStringLiteral("No se ha encontrado la dirección indicada");
        QTest::newRow("404 val") << QStringLiteral("404") << QStringLiteral("val")
                                 << QStringLiteral("No s'ha tobat la direcció indicada");
        QTest::newRow("10060 before 200 and 500")
            << QStringLiteral("10060") << QStringLiteral("es")
            << QStringLiteral("La conexión actual excedió el tiempo de espera.");
        QTest::newRow("403 proxy words")
            << QStringLiteral("403") << QStringLiteral("cat")
            << QStringLiteral("No es pot accedir al servidor, comprove que el seu usuari i "
                              "contrasenya del Proxy son correctes.");
        // The words are found inside a longer code and whatever their case, so this row matches as
        // well as the "Read Timeout" that the client itself reports in tiempoRecepcion().
        QTest::newRow("read timeout any case")
            << QStringLiteral("error: READ TIMEOUT") << QStringLiteral("es")
            << QStringLiteral("Error transfiriendo datos con el servidor. Compruebe que se "
                              "encuentra conectado a Internet antes de enviar los datos. "
                              "Descripción del error: Tiempo de respuesta agotado.");
        // What follows the word is trimmed and put after "vact": the rest "  12 " becomes "12" and
        // gives "vact12". With nothing after the word, the next row, the result is "ok".
        QTest::newRow("DECATEGORIA with rest") << QStringLiteral("DECATEGORIA  12 ")
                                               << QStringLiteral("es") << QStringLiteral("vact12");
        QTest::newRow("DECATEGORIA alone")
            << QStringLiteral("DECATEGORIA") << QStringLiteral("es") << QStringLiteral("ok");
        QTest::newRow("abort val")
            << QStringLiteral("0") << QStringLiteral("val")
            << QStringLiteral("Error transferint dades amb el servidor. Comprove que la seua "
                              "connexió a internet està habilitada. ");
        QTest::newRow("abort es") << QStringLiteral("0") << QStringLiteral("es")
                                  << QStringLiteral(
                                         "Error transfiriendo datos con el servidor. Compruebe que "
                                         "su conexión a internet esté habilitada. ");
        QTest::newRow("certificate")
            << QStringLiteral("SSL") << QStringLiteral("es")
            << QStringLiteral("No se ha podido comprobar la identidad del servidor (certificado no "
                              "válido o no fiable).");
        QTest::newRow("unknown") << QStringLiteral("418") << QStringLiteral("es") << QString();
    }
    void mensajes()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, idioma);
        QFETCH(QString, mensaje);
        QCOMPARE(MensajeError(codigo, idioma), mensaje);
    }

    // The four combinations of scheme and proxy. The HTTPS rows skip when the server has no HTTPS
    // port, the proxy rows when tinyproxy is missing.
    void post_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("proxy");
        QTest::newRow("http") << false << false;
        QTest::newRow("https") << true << false;
        QTest::newRow("http via proxy") << false << true;
        QTest::newRow("https via proxy") << true << true;
    }
    // The number request arrives whole, fields in order, and its reply comes back.
    void post()
    {
        QFETCH(bool, ssl);
        QFETCH(bool, proxy);
        ThttpRTC http;
        int puerto = 0;
        if (!preparar(http, ssl, &puerto))
            QSKIP("the server does not speak this scheme");
        prueba::ProxyPrueba tiny;
        if (proxy) {
            if (!prueba::ProxyPrueba::disponible())
                QSKIP("tinyproxy is not installed: the proxy cases need it");
            QVERIFY2(tiny.iniciar(QStringLiteral("agente"), QStringLiteral("s3cr3t-Pw")),
                     qPrintable(tiny.error()));
            // The proxy is addressed over plain HTTP in both schemes; in the HTTPS row only the
            // request to the server behind it is encrypted.
            http.SetProxy(QStringLiteral("http://127.0.0.1:%1").arg(tiny.puerto()),
                          QStringLiteral("agente"), QStringLiteral("s3cr3t-Pw"));
        }
        Progreso progreso;
        http.SetGrafico(&progreso);
        QStringList campos = camposObtener;
        const bool ok = http.Post(QStringLiteral("HTTP://") + agencia.host(),
                                  QString::number(puerto), campos, agencia.rutaObtener());
        QVERIFY2(ok,
                 qPrintable(http.CodigoError() + u' ' + http.TextoError() + u' ' + http.Detalle()));
        QVERIFY(http.CodigoError().isEmpty());
        QVERIFY(http.Respuesta().has_value());
        QVERIFY2(http.Respuesta()->startsWith("OK\r\n"), http.Respuesta()->constData());
        QCOMPARE(progreso.completos, 1);
        // The last progress figure counts the bytes of the reply's body, without status line or
        // headers, so it has to equal the size of Respuesta().
        QCOMPARE(progreso.ultimoRecibido, http.Respuesta()->size());
        QVERIFY(progreso.enviado > 0);
        // A client that ignored its proxy would reach the server directly and pass every check
        // above. The proxy's own log is what shows that the request went through it.
        if (proxy)
            QVERIFY2(tiny.registro().contains(QStringLiteral("127.0.0.1")),
                     qPrintable(tiny.registro()));
        if (control) {
            const QJsonArray r = agencia.recibidos();
            QCOMPARE(r.size(), 1);
            const QJsonArray esperados{
                QJsonArray{QStringLiteral("proyecto"), QStringLiteral("KORVENAT_2007")},
                QJsonArray{QStringLiteral("aplicacion"), QStringLiteral("QUELM07")},
                QJsonArray{QStringLiteral("version"), QStringLiteral("7.0.1")},
                QJsonArray{QStringLiteral("origen"), QStringLiteral("00001234A")}};
            // Arrays compare element by element, so a field that is missing, repeated or out of
            // order fails.
            QCOMPARE(r[0].toObject().value(QStringLiteral("campos")).toArray(), esperados);
        }
    }

    void proxyRechaza_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    // The proxy expects the password "buena" and the client offers "mala" for the same user, so
    // the refusal comes from the proxy and not from the agency.
    void proxyRechaza()
    {
        QFETCH(bool, ssl);
        if (!prueba::ProxyPrueba::disponible())
            QSKIP("tinyproxy is not installed: the proxy cases need it");
        prueba::ProxyPrueba tiny;
        QVERIFY2(tiny.iniciar(QStringLiteral("agente"), QStringLiteral("buena")),
                 qPrintable(tiny.error()));
        ThttpRTC http;
        int puerto = 0;
        if (!preparar(http, ssl, &puerto))
            QSKIP("the server does not speak this scheme");
        http.SetProxy(QStringLiteral("http://127.0.0.1:%1").arg(tiny.puerto()),
                      QStringLiteral("agente"), QStringLiteral("mala"));
        QVERIFY(!http.Post(agencia.host(), QString::number(puerto), camposObtener,
                           agencia.rutaObtener()));
        // Refused credentials: a 407 (or the proxy's 401) on a plain request, a refused tunnel
        // for HTTPS; either way the message names the proxy, never the password.
        QVERIFY2(http.CodigoError() == (ssl ? QStringLiteral("PROXY") : QStringLiteral("407")),
                 qPrintable(http.CodigoError() + u' ' + http.Detalle()));
        QVERIFY(!MensajeError(http.CodigoError(), QStringLiteral("es")).isEmpty());
        QVERIFY(!http.TextoError().contains(QStringLiteral("mala")));
    }

    // The last two rows have no wording, yet they must still count as failures. The 302 has to
    // come back as its own code, which shows that the client did not go on to another address.
    void estados_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("404") << 404 << QStringLiteral("No se ha encontrado la dirección indicada");
        QTest::newRow("500") << 500 << QStringLiteral("Error interno en el servidor");
        QTest::newRow("503") << 503 << QStringLiteral("Servicio no disponible");
        QTest::newRow("418 outside the table") << 418 << QString();
        QTest::newRow("redirect not followed") << 302 << QString();
    }
    void estados()
    {
        QFETCH(int, estado);
        QFETCH(QString, texto);
        NECESITA_CONTROL();
        QVERIFY(agencia.ordenes({QJsonObject{{QStringLiteral("estado"), estado}}}));
        ThttpRTC http;
        int puerto = 0;
        QVERIFY(preparar(http, false, &puerto));
        QVERIFY(!http.Post(agencia.host(), QString::number(puerto), camposObtener,
                           agencia.rutaObtener()));
        QCOMPARE(http.CodigoError(), QString::number(estado));
        QCOMPARE(http.TextoError(), texto);
        QVERIFY(http.HayError());
        // The error page stays readable.
        QVERIFY(http.Respuesta().has_value());
        // A failed status keeps its body in Respuesta(), unlike a lost connection or a cancel,
        // which leave it without a value.
        QVERIFY(http.Respuesta()->contains(QByteArray::number(estado)));
    }

    // A connection lost before the reply is posted once more on a new connection; lost again,
    // the request fails as aborted.
    void repost_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<int>("cortes");
        QTest::addColumn<bool>("exito");
        QTest::newRow("http lost once") << false << 1 << true;
        QTest::newRow("http lost twice") << false << 2 << false;
        QTest::newRow("https lost once") << true << 1 << true;
        QTest::newRow("https lost twice") << true << 2 << false;
    }
    void repost()
    {
        QFETCH(bool, ssl);
        QFETCH(int, cortes);
        QFETCH(bool, exito);
        NECESITA_CONTROL();
        QJsonArray ordenes;
        // Each order serves one request, and once they are used up the server answers normally.
        // With one cut, the first post is lost and the second succeeds; with two, both are lost
        // and the request fails.
        for (int i = 0; i < cortes; ++i)
            ordenes.append(QJsonObject{{QStringLiteral("cortar"), true}});
        QVERIFY(agencia.ordenes(ordenes));
        ThttpRTC http;
        int puerto = 0;
        if (!preparar(http, ssl, &puerto))
            QSKIP("the server does not speak this scheme");
        QCOMPARE(http.Post(agencia.host(), QString::number(puerto), camposObtener,
                           agencia.rutaObtener()),
                 exito);
        // Two in every row: fewer would mean no second post, more would mean that the client went
        // on trying after the second loss.
        QCOMPARE(agencia.recibidos().size(), 2);
        if (exito) {
            QVERIFY(http.Respuesta()->startsWith("OK\r\n"));
        } else {
            QCOMPARE(http.CodigoError(), QStringLiteral("0"));
            // This is the client's own text. MensajeError() words the same code "0" differently,
            // as the "abort" rows of mensajes_data() show, so the two cannot be compared with each
            // other.
            QCOMPARE(http.TextoError(),
                     QStringLiteral("No se ha podido conectar con el servidor."));
            QVERIFY(!http.Respuesta().has_value());
        }
    }

    void tiempoRecepcion()
    {
        NECESITA_CONTROL();
        QVERIFY(agencia.ordenes({QJsonObject{{QStringLiteral("retraso"), 600000}}}));
        ThttpRTC http;
        // Starts from the client's current limits and shortens only the receive one. With 300 ms
        // against an answer held for 600000 ms, no other limit can end the request first.
        ThttpRTC::Tiempos t = http.tiempos();
        t.recepcionMs = 300;
        http.SetTiempos(t);
        int puerto = 0;
        QVERIFY(preparar(http, false, &puerto));
        QVERIFY(!http.Post(agencia.host(), QString::number(puerto), camposObtener,
                           agencia.rutaObtener()));
        QCOMPARE(http.CodigoError(), QStringLiteral("Read Timeout"));
    }

    // Sends nothing; it checks only how seconds become milliseconds. msPorSegundo shrinks the
    // second to 10 ms, so 1800 gives 18000. Zero does not mean "no wait": it selects 20000 ms.
    // That figure is no lower bound either, since 18000 is accepted as it is.
    void timeoutRecepcionEnSegundos()
    {
        ThttpRTC http;
        ThttpRTC::Tiempos t;
        t.msPorSegundo = 10;
        http.SetTiempos(t);
        http.SetTimeoutRecepcion(0);
        QCOMPARE(http.tiempos().recepcionMs, 20000);
        http.SetTimeoutRecepcion(1800);
        QCOMPARE(http.tiempos().recepcionMs, 18000);
    }

    void cancelar()
    {
        NECESITA_CONTROL();
        // Only the cancel can end this request: the server holds its answer for ten minutes.
        QVERIFY(agencia.ordenes({QJsonObject{{QStringLiteral("retraso"), 600000}}}));
        ThttpRTC http;
        int puerto = 0;
        QVERIFY(preparar(http, false, &puerto));
        // Fires while Post() is still waiting, so it works only because Post() lets events run in
        // the meantime. Passing the client as context drops the call if the client is destroyed
        // first.
        QTimer::singleShot(200, &http, [&http] { http.Desconectar(); });
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!http.Post(agencia.host(), QString::number(puerto), camposObtener,
                           agencia.rutaObtener()));
        QCOMPARE(http.CodigoError(), QStringLiteral("cancelado"));
        QVERIFY(!http.Respuesta().has_value());
    }

    // The server's certificate is checked against an authority that did not sign it, so the
    // request must fail even though the server is up and would answer.
    void certificadoAjeno()
    {
        if (agencia.puertoHttps() == 0 || agencia.externo())
            QSKIP("needs our server's test certificate");
        ThttpRTC::setAutoridadesAdicionales(agencia.autoridadAjena());
        ThttpRTC http;
        http.SetSSL(true);
        const bool ok = http.Post(agencia.host(), QString::number(agencia.puertoHttps()),
                                  camposObtener, agencia.rutaObtener());
        // Put back before the first check on purpose: a failed QVERIFY returns from the function
        // at once, and the wrong authority would then stay in force for the tests that follow.
        ThttpRTC::setAutoridadesAdicionales(agencia.autoridades());
        QVERIFY(!ok);
        QCOMPARE(http.CodigoError(), QStringLiteral("SSL"));
        QVERIFY2(http.TextoError().startsWith(
                     QStringLiteral("No se ha podido comprobar la identidad del servidor: ")),
                 qPrintable(http.TextoError()));
        // The fixed opening checked above is 53 characters long, so more than 60 means that the
        // actual reason follows it.
        QVERIFY(http.TextoError().size() > 60);
    }

    void conexionRechazada()
    {
        // Port 0 lets the system pick a free port. The inner block then destroys the listener,
        // which leaves a number where nothing listens and a connection is refused.
        quint16 cerrado = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            cerrado = s.serverPort();
        }
        ThttpRTC http;
        QVERIFY(!http.Post(QStringLiteral("127.0.0.1"), QString::number(cerrado), camposObtener,
                           QStringLiteral("/x")));
        QCOMPARE(http.CodigoError(), QStringLiteral("10061"));
        QVERIFY(!http.TextoError().isEmpty());
    }

    // Same closed port, now used as the proxy. The code must be "PROXY" and not the "10061" of
    // conexionRechazada(), so that the user is pointed to the proxy rather than the server.
    void proxyInalcanzable()
    {
        quint16 cerrado = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            cerrado = s.serverPort();
        }
        ThttpRTC http;
        http.SetProxy(QStringLiteral("http://127.0.0.1:%1").arg(cerrado), QString(), QString());
        // The larger of the two ports gives a usable number even when the server offers only one
        // scheme and the other port is 0. Which one it is does not matter, as the request never
        // gets past the proxy.
        QVERIFY(!http.Post(agencia.host(),
                           QString::number(qMax(agencia.puertoHttp(), agencia.puertoHttps())),
                           camposObtener, agencia.rutaObtener()));
        QCOMPARE(http.CodigoError(), QStringLiteral("PROXY"));
    }
};

// Creates the application object before running the tests; timers such as the one in cancelar()
// need it for their events.
QTEST_MAIN(TstEnvioCliente)
#include "tst_envio_cliente.moc"
