// The connection window run as a user runs it, with its own message box: every request that
// fails tells why, in the box and in the record, whether it failed before any connection (an
// address that cannot be used) or because the server never let its reply end.

#include "gui/Dialogos.h"
#include "gui/UFSocket.h"
#include "net/MensajesConexion.h"
#include "tests/envio/ServidorFijo.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qlm;

class TstEnvioDialogo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        dialogos::setModoPrueba(true);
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
            << QByteArray("HTTP/1.1 200 OK\r\nX-Relleno: ") + QByteArray(4096, 'a')
            << "Read Timeout";
        QTest::newRow("body that never ends")
            << "127.0.0.1" << QString()
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n") + QByteArray(4096, 'b')
            << "Read Timeout";
        QTest::newRow("chunks that never end")
            << "127.0.0.1" << QString()
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") +
                   QByteArray("1\r\nc\r\n").repeated(1000)
            << "Read Timeout";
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
        tfConexion conexion;
        conexion.Servidor = servidor;
        conexion.Puerto = puerto;
        conexion.Ruta = QStringLiteral("/korvenat/obtener");
        conexion.Metodo = QStringLiteral("POST");
        conexion.Parametros = {QStringLiteral("a=1")};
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
};

QTEST_MAIN(TstEnvioDialogo)
#include "tst_envio_dialogo.moc"
