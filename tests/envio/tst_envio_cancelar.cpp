// Cancel in the connection window before the request has gone out: the request is never sent,
// the window closes and the record says the user cancelled, whenever the button is pressed.

#include "gui/UFSocket.h"
#include "net/MensajesConexion.h"
#include "tests/envio/ServidorFijo.h"
#include "tests/support/Esperas.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace qlm;

namespace {

// Presses the window's cancel button as soon as the window is shown, before its request starts.
class AlMostrar : public QObject
{
public:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show) {
            if (auto *ventana = qobject_cast<TFSocket *>(objeto)) {
                QTimer::singleShot(0, ventana, [ventana] {
                    QTest::mouseClick(ventana->BCancelar, Qt::LeftButton);
                });
            }
        }
        return false;
    }
};

} // namespace

class TstEnvioCancelar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void antesDeEnviar_data()
    {
        QTest::addColumn<bool>("alMostrar");
        QTest::newRow("before the request starts") << true;
        QTest::newRow("while the request is prepared") << false;
    }
    void antesDeEnviar()
    {
        QFETCH(bool, alMostrar);
        // Answers at once: a request that goes out despite the cancel succeeds.
        ServidorFijo servidor("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", true);
        QVERIFY(servidor.escuchar());
        tfConexion conexion = pedidoDePrueba(servidor.puerto());

        // A window the cancel leaves open fails the row instead of holding the program.
        prueba::vigilarModales();
        AlMostrar filtro;
        if (alMostrar) {
            qApp->installEventFilter(&filtro);
        } else {
            // The first pass of events after the window says it is connecting falls while the
            // request is still being prepared.
            prueba::alAparecer<TFSocket>(
                QStringLiteral("the connection window saying it is connecting"),
                [](TFSocket *ventana) { QTest::mouseClick(ventana->BCancelar, Qt::LeftButton); },
                [](TFSocket *ventana) {
                    return ventana == QApplication::activeModalWidget() &&
                           !ventana->Lmensaje->text().isEmpty();
                },
                prueba::kLimiteEsperaMs, 0);
        }
        const int resultado = TFSocket::EjecutarConexion(conexion, QStringLiteral("es"));
        qApp->removeEventFilter(&filtro);
        QCOMPARE(resultado, int(QDialog::Rejected));
        QCOMPARE(conexion.CodigoError, QStringLiteral("cancelado"));
        QCOMPARE(conexion.TextoError,
                 MensajeError(QStringLiteral("cancelado"), QStringLiteral("es")));
        QVERIFY(!conexion.Respuesta.has_value());
        QCOMPARE(servidor.conexiones, 0);
    }
};

QTEST_MAIN(TstEnvioCancelar)
#include "tst_envio_cancelar.moc"
