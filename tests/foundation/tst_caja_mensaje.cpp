// The programs' message box as the user meets it: a real modal box, answered by keys and by
// the window's close, showing text that is not ours as the characters it holds and always
// whole on the screen.
#include "gui/Dialogos.h"
#include "tests/support/Esperas.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <functional>

using namespace qlm;

namespace {

// Runs `paso` on the message box that `abrir` opens, once it is open and modal; false when
// none came.
bool enCaja(const std::function<void()> &abrir, std::function<void(QWidget *)> paso)
{
    // The box is recognised by its object name, so it can be handled as a plain QWidget and other
    // modal windows do not count.
    return prueba::enVentanaModal<QWidget>(
        QStringLiteral("the message box"), abrir, std::move(paso),
        [](QWidget *w) { return w->objectName() == u"cajaMensaje"; });
}

} // namespace

// Both tests open the box through dialogos::mensaje(), which blocks until it is answered, so what
// is done to it runs from inside enCaja(). One test covers the answer for each gesture, the other
// the display of difficult texts.
class TstCajaMensaje : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void respuestas_data();
    void respuestas();
    void textoDeFuera_data();
    void textoDeFuera();
};

void TstCajaMensaje::respuestas_data()
{
    QTest::addColumn<int>("botones");
    // 0 is QMessageBox::NoButton, meaning that the caller names no default; the yes/no row then
    // expects Enter to give Yes.
    QTest::addColumn<int>("porDefecto");
    QTest::addColumn<QString>("gesto"); // what the user does
    QTest::addColumn<int>("esperado");
    const int ok = QMessageBox::Ok;
    const int sino = QMessageBox::Yes | QMessageBox::No;
    // With a Cancel button closing the window gives Cancel, with just yes and no Escape gives No,
    // and a lone OK is the answer to every gesture.
    const int sinoCancelar = sino | QMessageBox::Cancel;
    QTest::newRow("OK, Enter") << ok << 0 << "Return" << ok;
    QTest::newRow("OK, Escape") << ok << 0 << "Escape" << ok;
    QTest::newRow("OK, window closed") << ok << 0 << "close" << ok;
    QTest::newRow("yes/no, Enter") << sino << 0 << "Return" << int(QMessageBox::Yes);
    QTest::newRow("yes/no, No by default, Enter")
        << sino << int(QMessageBox::No) << "Return" << int(QMessageBox::No);
    QTest::newRow("yes/no, Escape") << sino << 0 << "Escape" << int(QMessageBox::No);
    QTest::newRow("yes/no/cancel, window closed")
        << sinoCancelar << 0 << "close" << int(QMessageBox::Cancel);
}

void TstCajaMensaje::respuestas()
{
    QFETCH(int, botones);
    QFETCH(int, porDefecto);
    QFETCH(QString, gesto);
    QFETCH(int, esperado);
    // No row expects NoButton, so a box that returned without an answer cannot pass.
    QMessageBox::StandardButton r = QMessageBox::NoButton;
    const bool vista = enCaja(
        [&] {
            r = dialogos::mensaje(nullptr, QStringLiteral("Título"), QStringLiteral("¿Seguro?"),
                                  dialogos::Icono::Pregunta, QMessageBox::StandardButtons(botones),
                                  QMessageBox::StandardButton(porDefecto));
        },
        [gesto](QWidget *caja) {
            if (gesto == u"close")
                caja->close();
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : caja,
                                gesto == u"Return" ? Qt::Key_Return : Qt::Key_Escape);
        });
    // Checked before the answer, so a box that never opened is reported as such and not as a wrong
    // button.
    QVERIFY2(vista, "the message box did not open");
    QCOMPARE(int(r), esperado);
}

void TstCajaMensaje::textoDeFuera_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("leido"); // what the box's text holds
    // Taken as rich text, these tags would vanish from the plain text and the image would ask for
    // 2400 by 1800 pixels. Shown as characters, they come back unchanged.
    const QString marcas = QStringLiteral("<img width=2400 height=1800><h1>Programa</h1>");
    QTest::newRow("markup") << marcas << marcas;
    QString largo;
    // Adds whole numbered words until the text reaches 20,000 characters. The last word is not
    // cut, so the length may run slightly over.
    for (int i = 0; largo.size() < 20000; ++i)
        largo += QStringLiteral("palabra%1 ").arg(i);
    QTest::newRow("20,000 characters") << largo << largo;
    // With no blank to break at, the text must be broken inside the run to stay within the box's
    // width.
    QTest::newRow("a run without blanks") << QString(5000, u'W') << QString(5000, u'W');
    QTest::newRow("Windows line breaks")
        << QStringLiteral("Primera\r\nSegunda") << QStringLiteral("Primera\nSegunda");
}

void TstCajaMensaje::textoDeFuera()
{
    QFETCH(QString, texto);
    QFETCH(QString, leido);
    QMessageBox::StandardButton r = QMessageBox::NoButton;
    const bool vista = enCaja(
        [&] { r = dialogos::mensaje(nullptr, QStringLiteral("Montador"), texto); },
        [&](QWidget *caja) {
            // A failed check leaves the box answered all the same.
            const auto cerrar = qScopeGuard([caja] {
                // After the click at the end the box is already hidden and this does nothing. When
                // a check returns early the box is still open, and without done() the modal call
                // would never return.
                if (caja->isVisible())
                    static_cast<QDialog *>(caja)->done(0);
            });
            const QRect zona = caja->screen()->availableGeometry();
            QVERIFY2(zona.contains(caja->frameGeometry()),
                     qPrintable(QStringLiteral("%1x%2").arg(caja->width()).arg(caja->height())));
            auto *area = caja->findChild<QTextEdit *>(QStringLiteral("textoMensaje"));
            QVERIFY(area);
            QCOMPARE(area->toPlainText(), leido);
            // The text area's corner is mapped to the box's coordinates, so the test is that the
            // whole area lies within the box, not just that it exists.
            QVERIFY(QRect(QPoint(), caja->size())
                        .contains(QRect(area->mapTo(caja, QPoint()), area->size())));
            // No line runs past the text's right edge: what does not fit goes down, and scrolls.
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            // The document's width is a fractional number and the viewport's a whole one; the
            // extra pixel absorbs the rounding.
            QVERIFY(area->document()->size().width() <= area->viewport()->width() + 1);
            // Where the text is longer than the area, the scroll bar must be in view to show that
            // there is more.
            if (area->verticalScrollBar()->maximum() > 0)
                QVERIFY(area->verticalScrollBar()->isVisible());
            auto *botones = caja->findChild<QDialogButtonBox *>();
            QVERIFY(botones);
            // value(0) gives null for an empty list instead of failing, and the next line checks
            // for it.
            QAbstractButton *aceptar = botones->buttons().value(0);
            QVERIFY(aceptar && aceptar->isVisible());
            QVERIFY(QRect(QPoint(), caja->size())
                        .contains(QRect(aceptar->mapTo(caja, QPoint()), aceptar->size())));
            aceptar->click();
        });
    QVERIFY2(vista, "the message box did not open");
    // The call names no buttons, so this also shows that a plain message offers OK and returns it.
    QCOMPARE(r, QMessageBox::Ok);
}

QTEST_MAIN(TstCajaMensaje)
#include "tst_caja_mensaje.moc"
