// The field controls: focus colours, letter case, disabled painting and the membership of
// check-box groups and barcode groups.

#include "report/Componentes.h"
#include "report/UControlesEx.h"
#include "tests/support/PortapapelesSinTexto.h"
#include "tests/support/SoporteInforme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace qlm;
using namespace Qt::StringLiterals;

// Checks the field controls through real focus, keyboard, clipboard, drag and paint events instead
// of calling their handlers directly. Around each test row init() builds a new active window and
// cleanup() deletes it, so controls created with "new" on that window need no deleting in the
// test. Functions ending in _data fill a table whose columns the test of the same name reads back
// with QFETCH, so column names and types must match on both sides. Tests that depend on focus set
// it first and mostly wait for it, since it may not arrive at once.
class TstReportControles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void valoresIniciales();
    void colorDeFoco_data();
    void colorDeFoco();
    void entrarSeleccionaTodo();
    void letraForzada_data();
    void letraForzada();
    void pinturaDeshabilitada_data();
    void pinturaDeshabilitada();
    void grupos();
    void codPuntos();
    void memoSinRetornos();
    void caracteresQueNoCabenEnXml_data();
    void caracteresQueNoCabenEnXml();
    void memoSinTexto_data();
    void memoSinTexto();
    void codigoDeEnvio_data();
    void codigoDeEnvio();

private:
    // A memo or a one-line field, shown in the window and given the focus.
    QWidget *campoConFoco(bool memo)
    {
        // The casts give both branches one type; pointers to two sibling classes have no common
        // type for the conditional operator.
        QWidget *campo = memo ? static_cast<QWidget *>(new TMemoEx(m_ventana))
                              : static_cast<QWidget *>(new TPBEditEx(m_ventana));
        campo->setGeometry(10, 10, 300, 100);
        campo->show();
        // Focus is only requested here: callers wait with QTRY_VERIFY on hasFocus() before sending
        // input.
        campo->setFocus();
        return campo;
    }

    QWidget *m_ventana = nullptr;
    // A second field, there to take the focus away from the control under test. The window owns
    // it, so it dies in cleanup() with the rest.
    TPBEditEx *m_otro = nullptr;
};

void TstReportControles::init()
{
    m_ventana = new QWidget;
    m_ventana->resize(400, 300);
    m_otro = new TPBEditEx(m_ventana);
    m_otro->setGeometry(10, 250, 100, 20);
    m_ventana->show();
    m_ventana->activateWindow();
    // A widget gets keyboard focus only while its window is active, so without this wait the focus
    // tests would fail at random. If it fails, the test function is not run for that row.
    QVERIFY(QTest::qWaitForWindowActive(m_ventana));
}

void TstReportControles::cleanup()
{
    // Takes every child along, m_otro included. Both pointers dangle until the next init() sets
    // them again.
    delete m_ventana;
}

void TstReportControles::valoresIniciales()
{
    // These controls live on the stack although they have a parent. That works because they are
    // destroyed at the end of the function, leaving the parent's child list before cleanup()
    // deletes the window.
    TPBEditEx campo(m_ventana);
    QCOMPARE(colorDe(&campo), QColor(254, 244, 205));
    QCOMPARE(campo.ColorEdit(), QColor(216, 213, 249));
    QCOMPARE(campo.height(), 14);
    QCOMPARE(campo.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(campo.font().pointSize(), 8);
    QVERIFY(campo.ColorActivo());
    QVERIFY(!campo.Obligado());
    QCOMPARE(campo.Caracteres(), tcNormal);
    QCOMPARE(campo.TextDisabled(), QColor(Qt::black));
    TCheckBoxEx casilla(m_ventana);
    QCOMPARE(colorDe(&casilla), colorActivo());
    TMemoEx memo(m_ventana);
    QCOMPARE(colorDe(&memo), colorActivo());
}

void TstReportControles::colorDeFoco_data()
{
    QTest::addColumn<int>("clase");
    QTest::addColumn<bool>("colorActivo");
    // Three classes times two flag values give six rows. The number is the one colorDeFoco() uses
    // to choose which class to build, so the order of the names must follow its branches.
    for (int clase = 0; clase < 3; ++clase) {
        const char *nombres[] = {"edit", "memo", "check box"};
        QTest::addRow("%s with focus colour", nombres[clase]) << clase << true;
        QTest::addRow("%s without", nombres[clase]) << clase << false;
    }
}

void TstReportControles::colorDeFoco()
{
    QFETCH(int, clase);
    // Inside this function the flag hides the function colorActivo() that other tests call for the
    // default colour.
    QFETCH(bool, colorActivo);
    QWidget *control = nullptr;
    if (clase == 0) {
        auto *c = new TPBEditEx(m_ventana);
        c->SetColorActivo(colorActivo);
        c->SetColorEdit(Qt::cyan);
        control = c;
    } else if (clase == 1) {
        auto *c = new TMemoEx(m_ventana);
        c->SetColorActivo(colorActivo);
        c->SetColorEdit(Qt::cyan);
        control = c;
    } else {
        auto *c = new TCheckBoxEx(m_ventana);
        c->SetColorActivo(colorActivo);
        c->SetColorEdit(Qt::cyan);
        control = c;
    }
    control->setGeometry(10, 10, 150, 60);
    control->show();
    // Differs from both the default colour and the cyan focus colour, so restoring the control's
    // own colour cannot be confused with resetting it to the default. With the flag on, the
    // background goes (10,20,30), cyan, (10,20,30); with it off, it never changes. The signals are
    // expected once each in both cases.
    const QColor propio(10, 20, 30);
    ponerColor(control, propio);
    // The three classes are held here as a plain QWidget, which has no such signals, so they are
    // looked up by name at run time.
    QSignalSpy entradas(control, SIGNAL(entrada()));
    QSignalSpy salidas(control, SIGNAL(salida()));

    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    QCOMPARE(colorDe(control), colorActivo ? QColor(Qt::cyan) : propio);
    QCOMPARE(entradas.count(), 1);
    // Losing the window's activation is no leaving of the field.
    QFocusEvent desactivado(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // sendEvent() runs the handler before it returns, so the count can be checked at once. The
    // window stays active and the control keeps the real focus, so the true leaving further down
    // must bring the count to exactly 1.
    QCoreApplication::sendEvent(control, &desactivado);
    QCOMPARE(salidas.count(), 0);

    m_otro->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(m_otro->hasFocus());
    QCOMPARE(colorDe(control), propio);
    QCOMPARE(salidas.count(), 1);
}

void TstReportControles::entrarSeleccionaTodo()
{
    auto *campo = new TPBEditEx(m_ventana);
    campo->show();
    campo->setText(QStringLiteral("texto"));
    // QLineEdit selects its text by itself when entered with Tab, but not for a mouse reason, so
    // the selection seen here comes from the control's own handling.
    campo->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(campo->hasFocus());
    QCOMPARE(campo->selectedText(), QStringLiteral("texto"));
}

void TstReportControles::letraForzada_data()
{
    QTest::addColumn<int>("caracteres");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("upper") << int(tcMayusculas) << QStringLiteral("añú b")
                           << QStringLiteral("AÑÚ B");
    QTest::newRow("lower") << int(tcMinusculas) << QStringLiteral("ÑANDÚ")
                           << QStringLiteral("ñandú");
    QTest::newRow("normal") << int(tcNormal) << QStringLiteral("Añú") << QStringLiteral("Añú");
    // Its capital (Greek mu) has no byte in the code page the report is sent in.
    QTest::newRow("upper, micro sign kept")
        << int(tcMayusculas) << QStringLiteral("µgÿ") << QStringLiteral("µGŸ");
}

void TstReportControles::letraForzada()
{
    QFETCH(int, caracteres);
    QFETCH(QString, tecleado);
    QFETCH(QString, mostrado);
    auto *campo = new TPBEditEx(m_ventana);
    campo->setGeometry(10, 10, 200, 20);
    campo->show();
    campo->SetCaracteres(TCaracteres(caracteres));
    // Attached after the case mode is set, so only typing is counted. One signal per typed
    // character is expected: changing the case must not announce a second change.
    QSignalSpy cambios(campo, &TPBEditEx::cambio);
    campo->setFocus();
    prueba::teclear(campo, tecleado);
    QCOMPARE(campo->text(), mostrado);
    QCOMPARE(cambios.count(), tecleado.size());

    // Typing in the middle keeps the caret where it was.
    campo->setCursorPosition(1);
    prueba::teclear(campo, QStringLiteral("ñ"));
    // Rewriting the text with setText() would throw the caret to the end: position 6 of "AÑÚ B"
    // plus one letter, instead of 2.
    QCOMPARE(campo->cursorPosition(), 2);
    // Compared in lower case so that one check serves every row, whether the letter came in as Ñ
    // or ñ.
    QCOMPARE(campo->text().at(1).toLower(), QChar(u'ñ'));
}

void TstReportControles::pinturaDeshabilitada_data()
{
    QTest::addColumn<QColor>("tinta");
    QTest::addColumn<int>("alineacion");
    QTest::newRow("black, left") << QColor(Qt::black) << int(Qt::AlignLeft);
    QTest::newRow("red, right") << QColor(Qt::red) << int(Qt::AlignRight);
    QTest::newRow("black, centred") << QColor(Qt::black) << int(Qt::AlignHCenter);
}

// Paints the disabled field into an image and sorts its pixels into ink and grey, keeping the
// leftmost and rightmost ink columns to judge the alignment.
void TstReportControles::pinturaDeshabilitada()
{
    QFETCH(QColor, tinta);
    QFETCH(int, alineacion);
    auto *campo = new TPBEditEx(m_ventana);
    campo->setGeometry(10, 10, 200, 20);
    // Without a frame, no border pixels can be mistaken for ink or for grey.
    campo->setFrame(false);
    campo->setAlignment(Qt::Alignment(alineacion) | Qt::AlignVCenter);
    campo->setText(QStringLiteral("WWWW"));
    campo->SetTextDisabled(tinta);
    campo->setEnabled(false);
    campo->show();
    const QImage imagen = campo->grab().toImage();

    int deTinta = 0;
    int gris = 0;
    // Start values outside the image, so the first ink pixel replaces both. With no ink at all
    // they stay there, but the ink count fails first.
    int primera = imagen.width();
    int ultima = -1;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            // For red ink (255,0,0), a pixel (200,50,50) is 55, 50 and 50 away and counts as ink;
            // a difference of 60 in any channel does not.
            const QColor c = imagen.pixelColor(x, y);
            // Text edges are smoothed: near the ink colour counts as ink.
            if (std::abs(c.red() - tinta.red()) < 60 && std::abs(c.green() - tinta.green()) < 60 &&
                std::abs(c.blue() - tinta.blue()) < 60) {
                ++deTinta;
                primera = std::min(primera, x);
                ultima = std::max(ultima, x);
            } else if (c != colorActivo() && c.red() == c.green() && c.green() == c.blue()) {
                // Smoothed black edges do not land here: halfway between black and the default
                // (254,244,205) is about (127,122,102), whose channels differ.
                ++gris; // greyed-out text would show here
            }
        }
    }
    QVERIFY(deTinta > 10);
    QCOMPARE(gris, 0);
    // The corner lies clear of the text, so it shows the background: disabling must not turn it
    // into the style's grey.
    QCOMPARE(imagen.pixelColor(imagen.width() - 1, imagen.height() - 1), colorActivo());
    // In an image 200 pixels wide, left means ink starting before column 10, right means ink
    // beyond column 190, and centred means all ink between columns 41 and 159.
    if (alineacion == Qt::AlignLeft)
        QVERIFY(primera < 10);
    else if (alineacion == Qt::AlignRight)
        QVERIFY(ultima > imagen.width() - 10);
    else
        QVERIFY(primera > 40 && ultima < imagen.width() - 40);

    // A text wider than the field is cut at its end, never drawn over the edge.
    campo->setText(QString(100, u'W'));
    campo->setAlignment(Qt::AlignLeft);
    const QImage cortada = campo->grab().toImage();
    // A hundred W's need far more than the field's width, so the text certainly reaches the right
    // side; the last column must still be background.
    QCOMPARE(cortada.pixelColor(cortada.width() - 1, 2), colorActivo());
}

void TstReportControles::grupos()
{
    TGrupoEx grupo;
    TGrupoEx otroGrupo;
    auto *a = new TCheckBoxEx(m_ventana);
    auto *b = new TCheckBoxEx(m_ventana);
    auto *c = new TCheckBoxEx(m_ventana);
    b->SetGrupo(&grupo);
    a->SetGrupo(&grupo);
    c->SetGrupo(&grupo);
    // Members are listed in the order they joined, not the order they were created: b was assigned
    // before a.
    QCOMPARE(grupo.Miembros(), (QList<TCheckBoxEx *>{b, a, c}));
    QCOMPARE(b->Grupo(), &grupo);
    // A box belongs to one group at a time, so joining another removes it from the first, and the
    // others keep their order.
    b->SetGrupo(&otroGrupo);
    QCOMPARE(grupo.Miembros(), (QList<TCheckBoxEx *>{a, c}));
    QCOMPARE(otroGrupo.Miembros(), (QList<TCheckBoxEx *>{b}));
    // A deleted box must leave its group's list, or the group would hold a dangling pointer.
    delete a;
    QCOMPARE(grupo.Miembros(), (QList<TCheckBoxEx *>{c}));
}

void TstReportControles::codPuntos()
{
    TCodPuntos puntos;
    TGrupoEx grupo;
    auto *campo = new TPBEditEx(m_ventana);
    auto *memo = new TMemoEx(m_ventana);
    memo->SetCodPuntos(&puntos);
    grupo.SetCodPuntos(&puntos);
    campo->SetCodPuntos(&puntos);
    // One list holds memos, check-box groups and edits together, hence the QObject pointers, again
    // in order of joining.
    QCOMPARE(puntos.Miembros(), (QList<QObject *>{memo, &grupo, campo}));
    delete memo;
    QCOMPARE(puntos.Miembros(), (QList<QObject *>{&grupo, campo}));
}

void TstReportControles::memoSinRetornos()
{
    auto *memo = new TMemoEx(m_ventana);
    memo->show();
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->blockCount(), 2);
    memo->SetAceptaRetornos(false);
    QTest::keyClick(memo, Qt::Key_Return);
    // Return and the keypad's Enter are different keys, so both are tried.
    QTest::keyClick(memo, Qt::Key_Enter);
    QCOMPARE(memo->blockCount(), 2);
    // Turning returns off leaves the existing break alone. Texto() writes a break as "\r\n", even
    // with an empty last line.
    QCOMPARE(memo->Texto(), QStringLiteral("a\r\n"));
}

void TstReportControles::caracteresQueNoCabenEnXml_data()
{
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    const QString malos = u"a\u000Bb\u000C\u0001c\u001B\uFFFE"_s + QChar(0xD800) + u"d"_s;
    const QString buenos = u"abcd"_s;
    // The last two units form one surrogate pair, a single character. The expected text therefore
    // drops both and adds one "?".
    const QString acentos = u"Caída \u00E0 l'\u00E9s"_s + QChar(0xD83D) + QChar(0xDE00);
    QTest::newRow("edit, control characters") << false << malos << buenos;
    QTest::newRow("edit, accents kept, a pair shown as one ?")
        << false << acentos << acentos.left(acentos.size() - 2) + u"?"_s;
    QTest::newRow("memo, control characters") << true << malos << buenos;
    // The pasted "\n" is read back as "\r\n", the form in which the memo gives its text.
    QTest::newRow("memo, tab and line breaks kept") << true << u"a\tb\nc"_s << u"a\tb\r\nc"_s;
    // One line reaches the PDF and the submission: a break or a tab is a blank there.
    QTest::newRow("edit, line breaks and tab as blanks")
        << false << u"García\r\nLópez\tTab\nFin\rX"_s << u"García López Tab Fin X"_s;
}

// Text pasted from a word processor or a PDF: what an XML 1.0 document cannot carry never
// reaches the field, so a saved report always opens again.
void TstReportControles::caracteresQueNoCabenEnXml()
{
    QFETCH(bool, memo);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QWidget *campo = campoConFoco(memo);
    QTRY_VERIFY(campo->hasFocus());
    QGuiApplication::clipboard()->setText(pegado);
    QTest::keySequence(campo, QKeySequence::Paste);
    QCOMPARE(valorCampo(campo), queda);
    // Typing them does not bring them in either.
    prueba::teclear(campo, u"\u0001\uFFFEx"_s);
    // Only the x gets in, after the pasted text, where the paste left the caret.
    QCOMPARE(valorCampo(campo), queda + u"x"_s);
}

void TstReportControles::memoSinTexto_data()
{
    prueba::filasSinTexto();
}

// What the clipboard holds when no program owns it, a picture or files: pasting them into a
// memo by either key inserts nothing, and its Paste is not offered.
void TstReportControles::memoSinTexto()
{
    QFETCH(QString, contenido);
    auto *memo = new TMemoEx(m_ventana);
    memo->setGeometry(10, 10, 300, 100);
    memo->show();
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    // Text is put in first so that a paste which cleared or replaced it would show as well.
    prueba::teclear(memo, u"Cayó"_s);
    for (const auto &[tecla, modificador] : {std::pair{Qt::Key_V, Qt::ControlModifier},
                                             std::pair{Qt::Key_Insert, Qt::ShiftModifier}}) {
        // The clipboard takes ownership of the data, so each pass needs a new object. The dragged
        // data below stays with the test, hence its unique_ptr.
        QGuiApplication::clipboard()->setMimeData(prueba::datosSinTexto(contenido));
        QVERIFY(!memo->canPaste());
        QTest::keyClick(memo, tecla, modificador);
        QCOMPARE(memo->Texto(), u"Cayó"_s);
    }
    const std::unique_ptr<QMimeData> arrastrados(prueba::datosSinTexto(contenido));
    // A memo scrolls, so its viewport is the widget that receives drops and mouse clicks.
    prueba::soltar(memo->viewport(), arrastrados.get());
    QCOMPARE(memo->Texto(), u"Cayó"_s);
    // The mouse selection, pasted with the middle button, exists only on some platforms, such as
    // X11.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setMimeData(prueba::datosSinTexto(contenido),
                                                  QClipboard::Selection);
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(memo->Texto(), u"Cayó"_s);
    }
}

void TstReportControles::codigoDeEnvio_data()
{
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("queda");
    // The same source text has two outcomes: typed or composed, Ș, Ł and the final pair vanish;
    // pasted or dropped, each becomes "?". The € stays in both, being part of Windows-1252.
    const QString tecleado = u"tefan ukasz, año 2€ "_s;
    const QString pegado = u"?tefan ?ukasz, año 2€ ?"_s;
    for (const bool memo : {false, true}) {
        const char *clase = memo ? "memo" : "edit";
        QTest::addRow("%s, typed", clase) << memo << u"teclear"_s << tecleado;
        QTest::addRow("%s, input method", clase) << memo << u"metodo"_s << tecleado;
        QTest::addRow("%s, pasted", clase) << memo << u"pegar"_s << pegado;
        QTest::addRow("%s, dropped", clase) << memo << u"soltar"_s << pegado;
    }
}

// The submission and the PDF form carry the fields in Windows-1252: a field holds nothing
// else. A typed character outside it is refused; pasted or dropped text comes in with "?"
// in its place, as the agency would receive it, so that what the user sees is what is sent.
void TstReportControles::codigoDeEnvio()
{
    QFETCH(bool, memo);
    QFETCH(QString, camino);
    QFETCH(QString, queda);
    const QString texto = u"Ștefan Łukasz, año 2€ "_s + QChar(0xD83D) + QChar(0xDE00);
    QWidget *campo = campoConFoco(memo);
    QTRY_VERIFY(campo->hasFocus());
    // The tip's text is compared at the end, so one left by an earlier row could pass for this
    // row's. Hiding may take a moment, hence the wait.
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());
    if (camino == u"teclear") {
        // A pair of UTF-16 units is one key.
        for (qsizetype i = 0; i < texto.size(); ++i) {
            // For the final pair n is 2: both units go in one key event, and the extra step below
            // skips the low half, which would otherwise be sent alone.
            const qsizetype n = texto.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, texto.mid(i, n),
                                Qt::NoModifier);
            i += n - 1;
        }
    } else if (camino == u"metodo") {
        // An input method can commit several characters at once. The three pieces add up to the
        // whole text, and each has one character to refuse while the rest of its piece must still
        // arrive.
        for (const QString &trozo : {u"Ștefan "_s, u"Łukasz, año 2€ "_s, texto.right(2)}) {
            QInputMethodEvent composicion;
            composicion.setCommitString(trozo);
            QCoreApplication::sendEvent(campo, &composicion);
        }
    } else if (camino == u"pegar") {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keySequence(campo, QKeySequence::Paste);
    } else {
        QMimeData datos;
        datos.setText(texto);
        // The edit takes the drop itself; the memo takes it through its viewport.
        prueba::soltar(memo ? static_cast<TMemoEx *>(campo)->viewport() : campo, &datos);
    }
    QCOMPARE(valorCampo(campo), queda);
    // A refused character is named at the field, the latest one in sight.
    if (camino == u"teclear" || camino == u"metodo")
        QCOMPARE(QToolTip::text(), u"El carácter \""_s + texto.right(2) +
                                       u"\" no se puede enviar al KORVENAT ni imprimir en el "
                                       "formulario."_s);
}

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TstReportControles)
#include "tst_report_controles.moc"
