/*
 * Exercises the program's shell windows with Qt Test: the error list, the progress bar, the hint
 * window, the confirmation dialog and the docking system with its saved layouts. Pure helpers such
 * as row counting and rounding are fed from data tables, while the windows are really built, sent
 * events or calls, and compared with fixed sizes, colours and texts. Painted text is collected
 * through the prueba helpers, so those checks see what a widget shows and not what it was given.
 * The docking tests about tabs and layouts share Escritorio, a host with three dockable windows.
 * Changes that arrive through the event loop are awaited with QTRY checks or processEvents before
 * they are compared.
 */
#include "gui/UBarraP.h"
#include "gui/UNivelAccion.h"
#include "shell/DockPanel.h"
#include "shell/FilasErrores.h"
#include "shell/UConUsuario.h"
#include "shell/UHint.h"
#include "shell/UInfoErrores2.h"
#include "tests/support/TextoPintado.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Words of five letters and a blank: breaks every six characters.
QString palabras(int caracteres)
{
    // The blank falls at indexes 5, 11, 17 and so on. A length that is a multiple of six therefore
    // ends in a blank: palabras(120) has one at index 119, while palabras(100) ends in a letter.
    QString t;
    while (t.size() < caracteres)
        t += (t.size() % 6 == 5) ? u' ' : u'a';
    return t;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot named like another plus
// "_data" is not a test: it runs first and builds the table of rows its partner is repeated for,
// so the two names must be kept in step.
class TstShellVentanas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineasDeFila_data();
    void lineasDeFila();
    void informeDeLinea_data();
    void informeDeLinea();
    void filasDeLaLista();
    void hintDeLaLista();
    void estrecharLaLista();
    void redondeoBarra_data();
    void redondeoBarra();
    void nivelAccion();
    void barraReiniciaAlMostrar();
    void rectanguloHint_data();
    void rectanguloHint();
    void ventanaHint();
    void hintQueNoCabe_data();
    void hintQueNoCabe();
    void confirmacion_data();
    void confirmacion();
    void acoplarYPlegar();
    void pestanas();
    void textoDeComas_data();
    void textoDeComas();
    void disposicionIdaYVuelta();
    void disposicionAntigua_data();
    void disposicionAntigua();
};

void TstShellVentanas::lineasDeFila_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("lineas");

    // The rows below are built around this figure, so it is checked before they are added; a
    // failure returns here and leaves the table empty.
    QCOMPARE(qlm::filaserrores::CaracteresPorLinea(742), 99);
    QTest::newRow("empty") << QString() << 742 << 1;
    // The limit lies one above CaracteresPorLinea: at 742 px that gives 99, yet 100 characters
    // still count as one line and the 101st starts a second.
    QTest::newRow("100 characters fit") << palabras(100) << 742 << 1;
    QTest::newRow("101 characters wrap once") << palabras(101) << 742 << 2;
    QTest::newRow("250 characters") << palabras(250) << 742 << 3;
    // Lines are counted only where the text can break, so 250 letters in a single run count as one
    // line, although 250 characters with blanks make three.
    QTest::newRow("no place to break") << QString(250, u'x') << 742 << 1;
    // 95 letters, a comma and 10 more letters make 106 characters without a blank. The count of 2
    // shows that the comma alone is enough to break at.
    QTest::newRow("break after comma") << QString(95, u'x') + u",yyyyyyyyyy"_s << 742 << 2;
    // One quote and 99 characters make exactly 100, the longest single line; were the quote
    // counted twice, the text would reach 101 and wrap.
    QTest::newRow("quotes count like letters") << u"\""_s + palabras(99) << 742 << 1;
    QTest::newRow("narrow grid") << palabras(100) << 300 << 3;
}

void TstShellVentanas::lineasDeFila()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(int, lineas);
    QCOMPARE(qlm::filaserrores::LineasDeFila(texto, ancho), lineas);
}

void TstShellVentanas::informeDeLinea_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("informe");
    QTest::newRow("plain") << u"[Error] Falta.-Informe: acc1"_s << u"acc1"_s;
    // The text splits at the first "-Informe: " and keeps the rest whole, a second marker
    // included.
    QTest::newRow("cut at the first")
        << u"[Error] Ver -Informe: x-Informe: acc1"_s << u"x-Informe: acc1"_s;
    // QCOMPARE treats a null and an empty QString as equal, so this row accepts either when the
    // marker is absent.
    QTest::newRow("none") << u"[Error] nada"_s << QString();
}

void TstShellVentanas::informeDeLinea()
{
    QFETCH(QString, linea);
    QFETCH(QString, informe);
    QCOMPARE(qlm::filaserrores::InformeDeLinea(linea), informe);
}

// What the list shows, in any font: every row's whole text, each line of it on a line of its
// own, and no row taller than its lines need; rows cream, white, cream.
void TstShellVentanas::filasDeLaLista()
{
    // The host is declared before its child so that it is destroyed after it. In the other order
    // the host would delete, as its child, an object that lives on the stack.
    QMainWindow host;
    qlm::TFErrores errores(&host);
    errores.setFloating(true);
    errores.resize(qlm::TFErrores::kAnchoInicial, qlm::TFErrores::kAltoInicial);
    errores.show();
    QVERIFY(QTest::qWaitForWindowExposed(&errores));
    // The row counts and the column width checked further down hold for a grid of this width, so a
    // change in the initial size fails here first.
    QCOMPARE(errores.grid()->width(), 742);

    errores.AnadirError(u"r"_s, u"a"_s, u"c1"_s);
    QCOMPARE(errores.Filas(), 1);
    errores.AnadirError(u"r"_s, palabras(120), u"c2"_s);
    errores.AnadirError(u"r"_s, u"c"_s, u"c3"_s);
    errores.AnadirError(u"r"_s, u"Comillas \"dobles\" y 'simples'"_s, u"c4"_s);
    QCOMPARE(errores.Filas(), 4);
    // Only the second row wraps: its 120 characters exceed the 100 that fit at this width. The row
    // with quotes checks that they reach the screen unchanged.
    const QList<int> lineasEsperadas{1, 2, 1, 1};

    QTableWidget *grid = errores.grid();
    // visualRect answers in viewport coordinates, but the text is collected from the whole grid.
    // This offset moves the cell rectangles into the grid's coordinates.
    const QPoint vista = grid->viewport()->mapTo(grid, QPoint(0, 0));
    const QList<prueba::TrozoTexto> pintado = prueba::textoPintado(grid);
    for (int fila = 0; fila < errores.Filas(); ++fila) {
        const QRect celda = grid->visualRect(grid->model()->index(fila, 0)).translated(vista);
        QList<prueba::TrozoTexto> trozos;
        for (const prueba::TrozoTexto &t : pintado) {
            // A piece of text belongs to the row that holds its centre, so one that sticks out of
            // its cell is still collected here and then caught by the dentro check.
            if (celda.contains(t.caja.center().toPoint()))
                trozos.append(t);
        }
        const auto lineas = prueba::lineasPintadas(trozos);
        const QString texto = errores.TextoFila(fila);
        // Blanks are left out on both sides because where a line wraps must not matter here, only
        // that no other character is lost.
        QCOMPARE(prueba::sinBlancos(prueba::textoLeido(lineas)), prueba::sinBlancos(texto));
        QVERIFY2(prueba::dentro(trozos, celda), qPrintable(texto));
        QCOMPARE(lineas.size(), lineasEsperadas.at(fila));
        // The row holds its lines and no more: one line more would not fit in it.
        qreal alto = 0;
        for (const prueba::TrozoTexto &t : trozos)
            alto = std::max(alto, t.caja.height());
        const int altoFila = grid->rowHeight(fila);
        // With two lines of 15 px the row must stay below 3 * 15 = 45 px. The 15 px floor keeps
        // the bound from getting too tight with a very small font.
        QVERIFY2(altoFila < (lineas.size() + 1) * std::max<qreal>(15, alto),
                 qPrintable(
                     u"%1 px for %2 lines of %3 px"_s.arg(altoFila).arg(lineas.size()).arg(alto)));
    }
    const QColor crema(255, 251, 240);
    QCOMPARE(grid->item(0, 0)->background().color(), crema);
    QCOMPARE(grid->item(1, 0)->background().color(), QColor(Qt::white));
    QCOMPARE(grid->item(2, 0)->background().color(), crema);
    QVERIFY(grid->isColumnHidden(1));
    // The text column leaves 25 px of the grid free: 742 - 25 = 717.
    QCOMPARE(grid->columnWidth(0), 742 - 25);
}

void TstShellVentanas::hintDeLaLista()
{
    QMainWindow host;
    qlm::TFErrores errores(&host);
    // A row number without a row gives an empty hint, both in an empty list and, further down,
    // past the last row.
    QCOMPARE(errores.HintDeFila(0), QString());
    errores.AnadirError(u"r"_s, u"m"_s, u"c"_s);
    QCOMPARE(errores.HintDeFila(0), u"Haga doble click para ir al error."_s);
    for (const QString &codigo : {u"cat"_s, u"val"_s}) {
        // The language is read when the hint is asked for, so setting the field is enough to
        // change the text of rows already added. The loop ends on "val", which the shown hint
        // below relies on.
        errores.CodIdioma = codigo;
        QCOMPARE(errores.HintDeFila(0), u"Faci doble click per anar a l'error."_s);
    }
    QCOMPARE(errores.HintDeFila(5), QString());

    // Shown 10 px right of and 20 px below the cursor, in its own font.
    errores.setFloating(true);
    errores.show();
    QVERIFY(QTest::qWaitForWindowExposed(&errores));
    QWidget *vista = errores.grid()->viewport();
    const QPoint punto = errores.grid()->visualRect(errores.grid()->model()->index(0, 0)).center();
    // The event is sent straight to the viewport, which spares the test the wait for the pointer
    // to rest. It carries the same point twice: local, to find the row, and global, to place the
    // hint.
    QHelpEvent ayuda(QEvent::ToolTip, punto, vista->mapToGlobal(punto));
    QCoreApplication::sendEvent(vista, &ayuda);
    QVERIFY(errores.Hint()->isVisible());
    QCOMPARE(errores.Hint()->text(), u"Faci doble click per anar a l'error."_s);
    QCOMPARE(errores.Hint()->pos(), vista->mapToGlobal(punto) + QPoint(10, 20));
    QVERIFY(errores.Hint()->font().italic());

    errores.Limpiar();
    // The same event at the same point now meets no row, so the hint shown before must be gone and
    // must not come back.
    QCoreApplication::sendEvent(vista, &ayuda);
    QVERIFY(!errores.Hint()->isVisible());
}

void TstShellVentanas::estrecharLaLista()
{
    QMainWindow host;
    qlm::TFErrores errores(&host);
    errores.setFloating(true);
    errores.resize(600, 194);
    errores.show();
    QVERIFY(QTest::qWaitForWindowExposed(&errores));
    errores.AnadirError(u"r"_s, palabras(100), u"c"_s);
    const int columna = errores.grid()->columnWidth(0);
    // The column follows the grid while it is wide: 600 - 25 = 575 px. This value is kept to
    // compare with after the window narrows.
    QCOMPARE(columna, 600 - 25);
    const int alto = errores.grid()->rowHeight(0);

    // At 300 px or less the column keeps its width, but the rows are counted again.
    errores.resize(280, 194);
    // The grid gets its new width when the layout handles the resize, which may be after the call
    // returns, so the check is repeated until it holds.
    QTRY_COMPARE(errores.grid()->width(), 280);
    QCOMPARE(errores.grid()->columnWidth(0), columna);
    // The row grows although the column is still 575 px wide, so the number of lines must come
    // from the grid's width and not from the column's.
    QVERIFY(errores.grid()->rowHeight(0) > alto);
}

void TstShellVentanas::redondeoBarra_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("redondeado");
    // A half goes up; 98.5 is also the unrounded edge of the bar at 25 percent.
    QTest::newRow("98.5 up") << 98.5 << 99;
    QTest::newRow("98.49 down") << 98.49 << 98;
    QTest::newRow("whole") << 322.0 << 322;
    // NaN and infinity have no integer value, and converting them to int is undefined in C++, so
    // they must be caught first; -1 marks them.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << -1;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << -1;
}

void TstShellVentanas::redondeoBarra()
{
    QFETCH(double, valor);
    QFETCH(int, redondeado);
    QCOMPARE(qlm::RedondeoBarra(valor), redondeado);
}

void TstShellVentanas::nivelAccion()
{
    qlm::TNivelAccion nivel;
    QCOMPARE(nivel.Accion, u"Inicializando acción..."_s);
    QCOMPARE(nivel.Rango(), 100);
    QCOMPARE(nivel.Color, QColor(0xFF, 0x99, 0x33));
    nivel.SetRango(4);
    // These edges fit 24 + 2.98 * percentage with halves rounded up: 25 percent gives 98.5, so 99,
    // and 75 percent gives 247.5, so 248. A true second argument puts the edge one pixel further
    // right.
    const QList<int> completos = {99, 173, 248, 322};
    const QList<int> parciales = {100, 174, 249, 323};
    for (int i = 0; i < 4; ++i) {
        nivel.Incrementar(1);
        QCOMPARE(nivel.Posicion(), i + 1);
        QCOMPARE(nivel.Porcentaje(), 25.0 * (i + 1));
        QCOMPARE(qlm::BordeBarra(nivel.Porcentaje(), false), completos[i]);
        QCOMPARE(qlm::BordeBarra(nivel.Porcentaje(), true), parciales[i]);
    }

    // A full paint draws the bar in its colour up to its edge, the white field after it.
    QImage imagen(nivel.size(), QImage::Format_RGB32);
    // Grey is a marker for pixels the control leaves alone. Rendering with DrawChildren only
    // leaves out the window background, which would otherwise cover the grey.
    imagen.fill(Qt::gray);
    nivel.SetRango(2);
    // Position 1 of 2 is 50 percent and puts the edge at 173. The two pixels sampled below, at x
    // 100 and 250, lie clearly on either side of it.
    nivel.SetPosicion(1);
    nivel.render(&imagen, {}, {}, QWidget::DrawChildren);
    QCOMPARE(nivel.BordePintado(), qlm::BordeBarra(50, false));
    QCOMPARE(imagen.pixelColor(100, 40), nivel.Color);
    QCOMPARE(imagen.pixelColor(250, 40), QColor(Qt::white));

    // Without label and numbers nothing is written outside the bar's frame.
    nivel.Ver_Etiqueta = false;
    nivel.Ver_numeros = false;
    imagen.fill(Qt::gray);
    nivel.render(&imagen, {}, {}, QWidget::DrawChildren);
    // The areas left of and above the frame must still be the grey of the fill. The image was
    // filled again before this render, so nothing from the first paint can remain.
    for (int x = 0; x < 23; ++x)
        QCOMPARE(imagen.pixelColor(x, 40), QColor(Qt::gray));
    for (int y = 0; y < 30; ++y)
        QCOMPARE(imagen.pixelColor(100, y), QColor(Qt::gray));
}

void TstShellVentanas::barraReiniciaAlMostrar()
{
    qlm::TFbarra barra;
    QVERIFY(barra.NivelAccion1()->Accion.contains(u"Generando Formulario"_s));
    // Range and position are moved off their defaults so that the checks can tell what showing the
    // window resets and what it leaves.
    barra.NivelAccion1()->SetRango(10);
    barra.NivelAccion1()->SetPosicion(5);
    barra.show();
    // Percentage and position disagree after showing: position 5 in a range of 100 would be 5
    // percent, but the percentage stays 0 until the position is set again.
    QCOMPARE(barra.NivelAccion1()->Porcentaje(), 0.0);
    QCOMPARE(barra.NivelAccion1()->Rango(), 100);
    // The position is kept: the report window sets it again before each use.
    QCOMPARE(barra.NivelAccion1()->Posicion(), 5);
    QCOMPARE(barra.size(), QSize(350, 73));
}

void TstShellVentanas::rectanguloHint_data()
{
    QTest::addColumn<QRect>("pedido");
    QTest::addColumn<QRect>("resultado");
    const QRect escritorio(0, 0, 1024, 768);
    Q_UNUSED(escritorio);
    QTest::newRow("inside") << QRect(100, 100, 80, 10) << QRect(100, 100, 100, 24);
    // The request for 80x10 becomes 100x24 first and is then pushed back inside: 1024 - 100 = 924
    // and 768 - 24 = 744. Fitting before enlarging would leave it partly outside.
    QTest::newRow("bottom-right corner") << QRect(1000, 760, 80, 10) << QRect(924, 744, 100, 24);
    QTest::newRow("above the top") << QRect(100, -30, 80, 10) << QRect(100, 0, 100, 24);
    QTest::newRow("left of the desktop") << QRect(-50, 100, 80, 10) << QRect(0, 100, 100, 24);
}

void TstShellVentanas::rectanguloHint()
{
    QFETCH(QRect, pedido);
    QFETCH(QRect, resultado);
    QCOMPARE(qlm::AjustarRectanguloHint(pedido, QRect(0, 0, 1024, 768)), resultado);
}

namespace {

// Shows `w` with `texto` as its tip and asks for the tip, as the pointer resting on it does.
void pedirPista(QWidget &w, const QString &texto)
{
    // A failed QVERIFY in this helper returns from the helper only and the calling test goes on,
    // so callers check for themselves that the hint is visible.
    w.setToolTip(texto);
    w.resize(100, 50);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QHelpEvent ayuda(QEvent::ToolTip, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&w, &ayuda);
}

} // namespace

void TstShellVentanas::ventanaHint()
{
    // A second call hands back the same window, so one hint serves the whole program and its state
    // carries over from one test to the next.
    qlm::TGraphicHintWindow *hint = qlm::TGraphicHintWindow::Instalar();
    QCOMPARE(qlm::TGraphicHintWindow::Instalar(), hint);
    QWidget w;
    pedirPista(w, u"Guardar el informe"_s);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->Caption(), u"Guardar el informe"_s);
    QVERIFY(hint->font().bold());
    // The white field and the button-face strip on the left.
    const QImage imagen = hint->grab().toImage();
    // One pixel is sampled in the strip at half height, and one in the top right corner, where the
    // text does not reach.
    QCOMPARE(imagen.pixelColor(5, imagen.height() / 2), hint->palette().color(QPalette::Button));
    QCOMPARE(imagen.pixelColor(imagen.width() - 2, 1), QColor(Qt::white));
    // A click on the widget takes the hint away.
    QTest::mouseClick(&w, Qt::LeftButton);
    QVERIFY(!hint->isVisible());
}

void TstShellVentanas::hintQueNoCabe_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("entero"); // whether the whole text fits on the desktop
    // Each piece ends with the length reached so far, so no two pieces are alike, and text lost or
    // painted twice shows up in the comparison.
    QString ruta;
    while (ruta.size() < 3000)
        ruta += u"/Carpeta_de_informes_"_s + QString::number(ruta.size());
    QTest::newRow("a long path without blanks") << ruta + u"/parte.pdf"_s << true;
    QString frase;
    while (frase.size() < 2000)
        frase += u"Consultar la ayuda del informe "_s + QString::number(frase.size()) + u' ';
    QTest::newRow("long text with blanks") << frase << true;
    QTest::newRow("20,000 characters") << QString(20000, u'x') << false;
}

// A hint wider than the desktop wraps to its width, breaking a run without blanks where the
// width ends; one taller than the desktop is cut at its bottom edge. The window stays on the
// desktop either way.
void TstShellVentanas::hintQueNoCabe()
{
    QFETCH(QString, texto);
    QFETCH(bool, entero);
    qlm::TGraphicHintWindow *hint = qlm::TGraphicHintWindow::Instalar();
    QWidget w;
    pedirPista(w, texto);
    QVERIFY(hint->isVisible());
    // The virtual geometry spans the screens that form one desktop with the widget's own, so the
    // hint may lie on another of them.
    const QRect escritorio = w.screen()->virtualGeometry();
    QVERIFY2(
        escritorio.contains(hint->geometry()),
        qPrintable(
            u"%1,%2 %3x%4"_s.arg(hint->x()).arg(hint->y()).arg(hint->width()).arg(hint->height())));
    const auto trozos = prueba::textoPintado(hint);
    if (entero) {
        QCOMPARE(prueba::sinBlancos(prueba::textoLeido(prueba::lineasPintadas(trozos))),
                 prueba::sinBlancos(texto));
        QVERIFY(prueba::dentro(trozos, hint->rect()));
    } else {
        // Its beginning is what shows.
        const auto lineas = prueba::lineasPintadas(trozos);
        // Text cut at the bottom must still start at the top: the first piece may not begin above
        // the window nor run past its right edge, with one pixel of slack.
        QVERIFY(!lineas.isEmpty());
        QVERIFY(lineas.first().first().caja.top() >= 0);
        QVERIFY(lineas.first().first().caja.right() <= hint->width() + 1);
    }
    // The hint window is shared by the rows of the table, so it is hidden again before the next
    // row checks that its own tip appears.
    QTest::mouseClick(&w, Qt::LeftButton);
    QVERIFY(!hint->isVisible());
}

void TstShellVentanas::confirmacion_data()
{
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("aceptar");
    QTest::addColumn<QString>("texto");
    QTest::newRow("es") << 0 << u"Confirmación de presentación del informe a KORVENAT."_s
                        << u"Aceptar"_s << u"PULSE CANCELAR."_s;
    QTest::newRow("val") << 1 << u"Confirmació de presentació de l'informe a KORVENAT."_s
                         << u"Acceptar"_s << u"POLSANT CANCEL·LAR."_s;
}

void TstShellVentanas::confirmacion()
{
    QFETCH(int, idioma);
    QFETCH(QString, titulo);
    QFETCH(QString, aceptar);
    QFETCH(QString, texto);
    {
        // The cancelled dialog lives in its own block and is gone before the second is built, so
        // acceptance is tested on a dialog that starts afresh.
        qlm::TFConfirmacion c(idioma);
        QCOMPARE(c.windowTitle(), titulo);
        QCOMPARE(c.AccionAceptar()->text(), aceptar);
        QVERIFY(c.ayuda()->toPlainText().endsWith(texto));
        QVERIFY(c.ayuda()->toPlainText().startsWith(u'\n'));
        // Aceptado starts false and only the accept action is seen to set it, so cancelling must
        // close the dialog and leave it untouched.
        QVERIFY(!c.Aceptado);
        c.show();
        c.AccionCancelar()->trigger();
        QVERIFY(!c.Aceptado);
        QVERIFY(!c.isVisible());
    }
    qlm::TFConfirmacion c(idioma);
    c.show();
    c.AccionAceptar()->trigger();
    QVERIFY(c.Aceptado);
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

void TstShellVentanas::acoplarYPlegar()
{
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    host.resize(900, 700);
    qlm::TDockPanel panel(&host, Qt::BottomDockWidgetArea, u"DockPanel1"_s);
    int cambios = 0;
    connect(qlm::DockHandler(&host), &qlm::TDockHandler::OnChange, this, [&] { ++cambios; });
    qlm::TFErrores errores(&host);
    errores.setFloating(true);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Building the window with the host as its parent is enough for the host's handler to know it;
    // nothing here registers it by hand.
    QCOMPARE(qlm::DockHandler(&host)->DockableForms(), QList<qlm::TDockableForm *>{&errores});
    QCOMPARE(errores.UltimoHost(), qlm::TDockableForm::Sitio::Ninguno);

    // Docking into the empty site opens it at the remembered extent.
    panel.Acoplar(&errores);
    QTRY_COMPARE(panel.Extension(), 200);
    QVERIFY(cambios > 0);
    QCOMPARE(errores.UltimoHost(), qlm::TDockableForm::Sitio::Panel);
    QVERIFY(errores.CabeceraVisible());
    QVERIFY(errores.EstaVisible());

    // The extent is changed from 200 to 150 by hand, so that the steps below can tell a remembered
    // size from the initial one.
    host.resizeDocks({&errores}, {150}, Qt::Vertical);
    QTRY_COMPARE(errores.height(), 150);

    // Hiding its only window collapses the site; showing it again restores the extent.
    errores.Mostrar(false);
    QVERIFY(panel.Colapsado());
    QCOMPARE(panel.Extension(), 0);
    // While collapsed, the site reports an extent of 0 but keeps the 150 px to reopen with in
    // iWidth.
    QCOMPARE(panel.iWidth, 150);
    QVERIFY(!errores.EstaVisible());
    errores.Mostrar(true);
    QTRY_COMPARE(panel.Extension(), 150);

    // Floating out and docking back in gives the site its previous extent.
    errores.setFloating(true);
    // The header belongs to the docked state: it shows while the window sits in the panel and goes
    // when it floats. Leaving also empties the site, so the panel collapses as it does on hiding.
    QVERIFY(!errores.CabeceraVisible());
    QVERIFY(panel.Colapsado());
    QCOMPARE(errores.UltimoHost(), qlm::TDockableForm::Sitio::Ninguno);
    errores.setFloating(false);
    QTRY_COMPARE(panel.Extension(), 150);

    // The site never shrinks below its minimum while it holds a window (the splitter
    // stops there); a floating window has no such limit.
    QCOMPARE(errores.minimumHeight(), panel.MinSize);
    errores.setFloating(true);
    QCOMPARE(errores.minimumHeight(), 0);
}

namespace {

// A host window with the error list and two more dockable windows, "Arbol" and "Tercera".
struct Escritorio
{
    // The host must stay the first member: members are built in declaration order, so it exists
    // when the three windows take it as parent, and it is destroyed last, after they have left it.
    Escritorio() : a(&host), b(u"Arbol"_s, &host), c(u"Tercera"_s, &host)
    {
        host.setCentralWidget(new QWidget);
        host.resize(900, 700);
        for (qlm::TDockableForm *f : {&b, &c}) {
            // Saved layouts refer to windows by object name, so the keys "Arbol" and "Tercera" in
            // the layout texts below depend on this line.
            f->setObjectName(f->windowTitle());
            f->setWidget(new QWidget);
        }
    }
    // Showing is kept apart from construction so that a test can add its dock panels to the host
    // first.
    bool mostrar()
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }

    QMainWindow host;
    qlm::TFErrores a;
    qlm::TDockableForm b;
    qlm::TDockableForm c;
};

} // namespace

void TstShellVentanas::pestanas()
{
    Escritorio e;
    auto &[host, a, b, c] = e;
    qlm::TDockPanel panel(&host, Qt::BottomDockWidgetArea, u"DockPanel1"_s);
    // The position is set on the panel before any tab host exists; the host made by Apilar must
    // take it over.
    panel.SetTabPosition(QTabWidget::South);
    QVERIFY(e.mostrar());
    panel.Acoplar(&a);
    qlm::TPageControlHost *pestanas = panel.Apilar(&a, &b);
    QVERIFY(pestanas);
    // The tab host took the docked window's place and holds both.
    QCOMPARE(pestanas->Paginas(), (QList<qlm::TDockableForm *>{&a, &b}));
    QCOMPARE(panel.Clientes(), QList<QDockWidget *>{pestanas});
    QCOMPARE(pestanas->PageControl()->tabPosition(), QTabWidget::South);
    // The host takes the title of the window stacked last, which is also the tab in front until
    // Mostrar(true) on the other brings index 0 forward.
    QCOMPARE(pestanas->windowTitle(), u"Arbol"_s);
    QCOMPARE(b.UltimoHost(), qlm::TDockableForm::Sitio::Pestana);
    QVERIFY(!panel.Colapsado() || panel.Extension() > 0);
    // A tab that is not the current one still counts as showing; Mostrar brings it forward.
    QVERIFY(a.EstaVisible());
    QVERIFY(b.EstaVisible());
    a.Mostrar(true);
    QCOMPARE(pestanas->PageControl()->currentIndex(), 0);

    // Taking one out dissolves the host: the other stays docked in its place.
    QPointer<qlm::TPageControlHost> vigilado(pestanas);
    // Two windows share the host, so removing one leaves a single page, and that is what makes the
    // host dissolve. The QPointer turns null once the host is deleted, which may come later
    // through the event loop.
    pestanas->Quitar(&b);
    QVERIFY(b.isFloating());
    QCOMPARE(b.UltimoHost(), qlm::TDockableForm::Sitio::Ninguno);
    QTRY_VERIFY(!vigilado);
    QCOMPARE(panel.ClientesVisibles(), QList<qlm::TDockableForm *>{&a});
    QCOMPARE(a.UltimoHost(), qlm::TDockableForm::Sitio::Panel);
    QVERIFY(!panel.Colapsado());
}

void TstShellVentanas::textoDeComas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("pares"); // name=value
    QTest::newRow("plain") << u"Left=10,Top=20"_s << QStringList{u"Left=10"_s, u"Top=20"_s};
    // The outer quotes keep the comma and the blank inside one item, and each doubled quote inside
    // stands for one. The text reads back as A=x, "y" followed by B=1.
    QTest::newRow("quoted, quotes doubled")
        << u"\"A=x, \"\"y\"\"\",B=1"_s << QStringList{u"A=x, \"y\""_s, u"B=1"_s};
    QTest::newRow("blanks split an unquoted item") << u"A=b c"_s << QStringList{u"A=b"_s, u"c"_s};
    // A comma at the end opens one more item, which is empty, whereas an empty text gives no items
    // at all.
    QTest::newRow("trailing comma") << u"A=1,"_s << QStringList{u"A=1"_s, QString()};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TstShellVentanas::textoDeComas()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, pares);
    QStringList leidos;
    // An item without an equals sign has an empty value and is listed by its name alone, as "c" is
    // in the row about blanks.
    for (const auto &[nombre, valor] : qlm::disposicion::Leer(texto))
        leidos.append(valor.isEmpty() ? nombre : nombre + u'=' + valor);
    QCOMPARE(leidos, pares);
    // What is written reads back as it was.
    qlm::disposicion::Pares escritos;
    for (const QString &p : pares) {
        // Empty items are not written back. The name is what stands before the first equals sign
        // and the value is all that follows, further equals signs included.
        if (!p.isEmpty())
            escritos.append({p.section(u'=', 0, 0), p.section(u'=', 1)});
    }
    QCOMPARE(qlm::disposicion::Leer(qlm::disposicion::Escribir(escritos)), escritos);
}

// The whole arrangement, written and read back: a floating window, and two windows stacked
// as tabs of a host docked at the bottom.
void TstShellVentanas::disposicionIdaYVuelta()
{
    Escritorio e;
    auto &[host, a, b, c] = e;
    qlm::TDockPanel panel(&host, Qt::BottomDockWidgetArea, u"DockPanel1"_s);
    QVERIFY(e.mostrar());
    qlm::TDockHandler *handler = qlm::DockHandler(&host);
    // Saving asks this callback for text about hosts the handler does not manage and stores it
    // under OtherHosts; loading hands the same text back through the OnRestoreOtherHosts signal.
    handler->OnSaveOtherHosts = [] { return u"Otro=Ventana"_s; };
    QStringList otros;
    connect(handler, &qlm::TDockHandler::OnRestoreOtherHosts, this,
            [&otros](const QString &t) { otros.append(t); });
    panel.Acoplar(&a);
    qlm::TPageControlHost *pestanas = panel.Apilar(&a, &b);
    QVERIFY(pestanas);
    handler->Flotar(&c, QRect(100, 120, 300, 200));
    c.show();
    QCoreApplication::processEvents();

    const QString texto = handler->SaveLayout();
    // The name is copied now because the tab host itself is deleted before the layout is loaded;
    // the host created by loading must carry the same name.
    const QString nombreHost = pestanas->objectName();
    const auto pares = qlm::disposicion::Leer(texto);
    QCOMPARE(qlm::disposicion::Valor(pares, u"Version"_s), u"1"_s);
    QCOMPARE(qlm::disposicion::Valor(pares, u"OtherHosts"_s), u"Otro=Ventana"_s);

    // Everything moved away, then the text puts it back.
    pestanas->Quitar(&a);
    handler->Flotar(&c, QRect(5, 5, 50, 50));
    // The old tab host may go only after a turn of the event loop. Waiting for it ensures that the
    // host found after loading was made by LoadLayout.
    QTRY_VERIFY(handler->PageControlHosts().isEmpty());
    handler->LoadLayout(texto);
    QCoreApplication::processEvents();

    QCOMPARE(otros, QStringList{u"Otro=Ventana"_s});
    const QList<qlm::TPageControlHost *> hosts = handler->PageControlHosts();
    QCOMPARE(hosts.size(), 1);
    QCOMPARE(hosts.first()->objectName(), nombreHost);
    QCOMPARE(hosts.first()->Paginas(), (QList<qlm::TDockableForm *>{&a, &b}));
    // The second tab was in front when the layout was saved, because b was stacked last, and the
    // selection must survive as well as the order of the pages.
    QCOMPARE(hosts.first()->PageControl()->currentIndex(), 1);
    QCOMPARE(panel.Clientes(), QList<QDockWidget *>{hosts.first()});
    QVERIFY(c.isFloating());
    QVERIFY(c.isVisible());
    QCOMPARE(c.geometry(), QRect(100, 120, 300, 200));
    // And the restored arrangement writes the same text.
    QCOMPARE(handler->SaveLayout(), texto);
}

void TstShellVentanas::disposicionAntigua_data()
{
    using qlm::disposicion::Escribir;
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("resultado");
    // A finished text is used as a value inside another one, so Escribir quotes it again at every
    // level, and Leer takes off one level at a time.
    const QString posicion = Escribir({{u"Left"_s, u"10"_s},
                                       {u"Top"_s, u"20"_s},
                                       {u"Width"_s, u"300"_s},
                                       {u"Height"_s, u"150"_s},
                                       {u"Visible"_s, u"TRUE"_s},
                                       {u"Floating"_s, u"TRUE"_s}});
    // Width, Height and TabIndex describe the tab host and the other keys name its pages in order.
    // The windows end up as tabs although their own entries say Floating=TRUE.
    const QString abajo = Escribir({{u"Width"_s, u"300"_s},
                                    {u"Height"_s, u"120"_s},
                                    {u"TabIndex"_s, u"1"_s},
                                    {u"FErrores"_s, posicion},
                                    {u"Arbol"_s, posicion}});
    QTest::newRow("Floating") << Escribir({{u"Floating"_s, Escribir({{u"Tercera"_s, posicion}})}})
                              << u"Tercera floats at 10,20 300x150"_s;
    // A main form entry is not applied by the handler but passed on through OnRestoreOtherHosts as
    // name=value.
    QTest::newRow("MainForm") << Escribir({{u"MainForm"_s, u"Maximizada"_s}})
                              << u"MainForm=Maximizada"_s;
    QTest::newRow("pcBottom") << Escribir({{u"pcBottom"_s, abajo}})
                              << u"pcBottom in dpBottom: FErrores, Arbol; tab 1"_s;
    // With only sizes and a tab index there is no window to hold, so no tab host may be created.
    QTest::newRow("pcLeft with no window")
        << Escribir(
               {{u"pcLeft"_s,
                 Escribir({{u"Width"_s, u"1"_s}, {u"Height"_s, u"1"_s}, {u"TabIndex"_s, u"0"_s}})}})
        << u"nothing"_s;
    // Each format reads only its own keys.
    QTest::newRow("version 1 passes over Floating")
        << Escribir({{u"Floating"_s, Escribir({{u"Tercera"_s, posicion}})}, {u"Version"_s, u"1"_s}})
        << u"nothing"_s;
    QTest::newRow("older format passes over FloatingDockForms")
        << Escribir({{u"FloatingDockForms"_s, Escribir({{u"Tercera"_s, posicion}})}})
        << u"nothing"_s;
}

void TstShellVentanas::disposicionAntigua()
{
    QFETCH(QString, texto);
    QFETCH(QString, resultado);
    Escritorio e;
    auto &[host, a, b, c] = e;
    // The panels' names matter: an entry called pcBottom is restored into the panel called
    // dpBottom.
    qlm::TDockPanel abajo(&host, Qt::BottomDockWidgetArea, u"dpBottom"_s);
    qlm::TDockPanel izquierda(&host, Qt::LeftDockWidgetArea, u"dpLeft"_s);
    QVERIFY(e.mostrar());
    qlm::TDockHandler *handler = qlm::DockHandler(&host);
    QStringList otros;
    connect(handler, &qlm::TDockHandler::OnRestoreOtherHosts, this,
            [&otros](const QString &t) { otros.append(t); });
    handler->LoadLayout(texto);
    QCoreApplication::processEvents();

    // The outcome is boiled down to one line so that a single comparison covers every row. The
    // first thing found wins: text passed on, then a visible "Tercera", then a tab host, and
    // otherwise "nothing".
    QString visto;
    if (!otros.isEmpty()) {
        visto = otros.join(u'|');
    } else if (!c.isHidden()) {
        const QRect r = c.geometry();
        visto = u"Tercera floats at %1,%2 %3x%4"_s.arg(r.left()).arg(r.top()).arg(r.width()).arg(
            r.height());
        QVERIFY(c.isFloating());
    } else if (!handler->PageControlHosts().isEmpty()) {
        qlm::TPageControlHost *h = handler->PageControlHosts().first();
        QStringList nombres;
        for (qlm::TDockableForm *f : h->Paginas())
            nombres.append(f->objectName());
        // A tab host outside the bottom panel is reported as "?", which makes the row fail. The
        // first arg call fills %1 to %3 in one pass, and the second fills %4 with the current tab.
        visto = u"%1 in %2: %3; tab %4"_s
                    .arg(h->objectName(), abajo.Clientes().contains(h) ? u"dpBottom"_s : u"?"_s,
                         nombres.join(u", "))
                    .arg(h->PageControl()->currentIndex());
    } else {
        visto = u"nothing"_s;
    }
    QCOMPARE(visto, resultado);
}

// QTEST_MAIN supplies a main function that creates the application object before the tests run,
// which widgets need. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TstShellVentanas)
#include "tst_shell_ventanas.moc"
