// The connection window run as a user runs it, with its own message box: every request that
// fails tells why, in the box and in the record, whether it failed before any connection (an
// address that cannot be used) or because the server never let its reply end.

#include "gui/Dialogos.h"
#include "gui/UFSocket.h"
#include "net/MensajesConexion.h"
#include "tests/envio/ServidorFijo.h"
#include "tests/support/EsperaEnCaja.h"
#include "tests/support/Esperas.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

using namespace qlm;

class TstEnvioDialogo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        dialogos::setModoPrueba(true);
        // The window runs its own modal loop: one that its request never ends fails the test
        // instead of holding the program.
        prueba::vigilarModales();
        // The receive limit is a second; nothing else may end a request first.
        ThttpRTC::Tiempos t;
        t.conexionMs = 60000;
        t.envioMs = 60000;
        t.recepcionMs = 1000;
        ThttpRTC::setTiemposPorDefecto(t);
    }

    void falloExplicado_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<QByteArray>("goteo"); // a reply the server trickles, a byte every 250 ms
        QTest::addColumn<QString>("codigo");
        QTest::newRow("server name with a blank") << "servidor korvenat"
                                                  << "80" << QByteArray() << "10025";
        QTest::newRow("server name with a line break") << "servidor\nkorvenat"
                                                       << "80" << QByteArray() << "10025";
        QTest::newRow("port out of range") << "127.0.0.1"
                                           << "70000" << QByteArray() << "10025";
        QTest::newRow("port not a number") << "127.0.0.1"
                                           << "8o" << QByteArray() << "10025";
        QTest::newRow("head that never ends")
            << "127.0.0.1" << QString()
            << QByteArray("HTTP/1.1 200 OK\r\nX-Relleno: ") + QByteArray(4096, 'a') << "lenta";
        QTest::newRow("body that never ends")
            << "127.0.0.1" << QString()
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n") + QByteArray(4096, 'b')
            << "lenta";
        QTest::newRow("chunks that never end")
            << "127.0.0.1" << QString()
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") +
                   QByteArray("1\r\nc\r\n").repeated(1000)
            << "lenta";
    }
    void falloExplicado()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, puerto);
        QFETCH(QByteArray, goteo);
        QFETCH(QString, codigo);
        // At most 40 bytes, ten seconds: a client that waits for them all has let the request
        // run eight times past its limit.
        ServidorGoteo lento(goteo, 250, 40);
        if (!goteo.isEmpty()) {
            QVERIFY(lento.escuchar());
            puerto = lento.puerto();
        }
        tfConexion conexion = pedidoDePrueba(puerto, servidor);
        dialogos::limpiar();
        QElapsedTimer reloj;
        reloj.start();
        {
            TFSocket ventana(conexion, QStringLiteral("es"));
            ventana.Silencioso = false;
            QCOMPARE(ventana.exec(), int(QDialog::Rejected));
        }
        QCOMPARE(conexion.CodigoError, codigo);
        const QString mensaje = MensajeError(codigo, QStringLiteral("es"));
        QVERIFY(!mensaje.isEmpty());
        QCOMPARE(conexion.TextoError, mensaje);
        QVERIFY(!conexion.Respuesta.has_value());
        const QList<dialogos::Mostrado> cajas = dialogos::mostrados();
        QCOMPARE(cajas.size(), 1);
        QCOMPARE(cajas.first().texto, QStringLiteral("Error: ") + codigo + u"\r\n" + mensaje);
        if (!goteo.isEmpty()) {
            // Ended by its limit while the server was still trickling.
            QVERIFY2(lento.enviados < 40, qPrintable(QString::number(lento.enviados)));
            QVERIFY(reloj.elapsed() < 9000);
        }
    }

    // The reply at a steady pace, with a limit of two seconds: a slow line that works goes
    // through however long it takes; one too slow to ever end, or silent, ends about its limit
    // after the reply began, says which in the user's language, and its connection is closed
    // before the box tells the user.
    void ritmoDeLaLinea_data()
    {
        QTest::addColumn<qsizetype>("ritmo"); // bytes a second; 0: not a byte
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("caja"); // empty: the reply arrives whole
        const QString lenta = QStringLiteral("Error: lenta\r\n");
        const QString agotado = QStringLiteral("Error: Read Timeout\r\n");
        // A slow line that works: 64 KiB take 8 s, four times the limit.
        QTest::newRow("8 KiB a second") << qsizetype(8192) << QStringLiteral("es") << QString();
        QTest::newRow("a byte a second")
            << qsizetype(1) << QStringLiteral("es")
            << lenta +
                   QStringLiteral(
                       "Error transfiriendo datos con el servidor. La transferencia era demasiado "
                       "lenta: los datos llegaban tan despacio que no podía terminar. Compruebe "
                       "su conexión a internet y vuelva a intentarlo más tarde.");
        QTest::newRow("a byte a second, Valencian")
            << qsizetype(1) << QStringLiteral("val")
            << lenta +
                   QStringLiteral(
                       "Error transferint dades amb el servidor. La transferència era massa "
                       "lenta: les dades arribaven tan a poc a poc que no podia acabar. Comprove "
                       "la seua connexió a internet i torne a provar-ho més tard.");
        QTest::newRow("nothing at all")
            << qsizetype(0) << QStringLiteral("es")
            << agotado +
                   QStringLiteral(
                       "Error transfiriendo datos con el servidor. Compruebe que se encuentra "
                       "conectado a Internet antes de enviar los datos. Descripción del error: "
                       "Tiempo de respuesta agotado.");
        QTest::newRow("nothing at all, Valencian")
            << qsizetype(0) << QStringLiteral("val")
            << agotado +
                   QStringLiteral(
                       "Error transfiriendo datos con el servidor. Comprove que es troba "
                       "connectat a Internet abans d'enviar les dades. Descripció de l'error: "
                       "Temps de resposta esgotat.");
    }
    void ritmoDeLaLinea()
    {
        QFETCH(qsizetype, ritmo);
        QFETCH(QString, idioma);
        QFETCH(QString, caja);
        const ThttpRTC::Tiempos antes = ThttpRTC::tiemposPorDefecto();
        auto restaurar = qScopeGuard([antes] { ThttpRTC::setTiemposPorDefecto(antes); });
        ThttpRTC::Tiempos dos = antes;
        dos.recepcionMs = 2000;
        ThttpRTC::setTiemposPorDefecto(dos);
        const QByteArray cuerpo(64 * 1024, 'r');
        const QByteArray respuesta =
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
            "\r\nConnection: close\r\n\r\n" + cuerpo;
        const int intervalo = ritmo == 0 ? 3600000 : ritmo < 20 ? int(1000 / ritmo) : 50;
        ServidorGoteo servidor(respuesta, intervalo, respuesta.size(), ritmo < 20 ? 1 : ritmo / 20);
        QVERIFY(servidor.escuchar());
        // The window is up for the whole reply on a line that works, for the limit on one
        // that does not.
        const prueba::PlazoModales plazo(
            prueba::kLimiteEsperaMs +
            (caja.isEmpty() ? int(respuesta.size() * 1000 / ritmo) : dos.recepcionMs));
        tfConexion conexion = pedidoDePrueba(servidor.puerto());
        dialogos::limpiar();
        int cortadasAlMostrar = -1;
        qsizetype enviadosAlMostrar = -1;
        dialogos::alMostrar([&](const dialogos::Mostrado &) {
            prueba::esperarEnCaja([&] { return servidor.cortadas > 0; }, 3000);
            cortadasAlMostrar = servidor.cortadas;
            enviadosAlMostrar = servidor.enviados;
            return QMessageBox::Ok;
        });
        QElapsedTimer reloj;
        reloj.start();
        {
            TFSocket ventana(conexion, idioma);
            ventana.Silencioso = false;
            ventana.exec();
        }
        const qint64 duracion = reloj.elapsed();
        const QList<dialogos::Mostrado> cajas = dialogos::mostrados();
        dialogos::limpiar();
        if (caja.isEmpty()) {
            QVERIFY2(cajas.isEmpty(), qPrintable(cajas.value(0).texto));
            QCOMPARE(conexion.CodigoError, QString());
            QVERIFY(conexion.Respuesta.has_value());
            QCOMPARE(*conexion.Respuesta, cuerpo);
            return;
        }
        QCOMPARE(cajas.size(), 1);
        QCOMPARE(cajas.first().texto, caja);
        QVERIFY(!conexion.Respuesta.has_value());
        QVERIFY2(duracion < 5000, qPrintable(QString::number(duracion)));
        // Closed at the limit: the server saw it while the box was up, and sent no more after.
        QCOMPARE(cortadasAlMostrar, 1);
        QTest::qWait(1500);
        QCOMPARE(servidor.enviados, enviadosAlMostrar);
    }
};

QTEST_MAIN(TstEnvioDialogo)
#include "tst_envio_dialogo.moc"
