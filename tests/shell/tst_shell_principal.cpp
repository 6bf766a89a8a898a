/*
 * Runs the main window against a throwaway installation and checks its start, languages, texts,
 * error list, report windows, closing and help. For each case init() makes a new installation; the
 * test alters its files and then usually calls arrancar(), which builds the window, runs
 * FormCreate() and, unless told otherwise, goes through the first activation. The files must be
 * ready before that call, because the start reads them. Messages are gathered in the dialogs' test
 * mode and emptied by init(), so a test sees just those of its own case.
 */
#include "tests/support/Esperas.h"
#include "tests/support/InstalacionPrueba.h"
#include "tests/support/SoporteInforme.h"
#include "tests/support/TextoPintado.h"
#include "tests/support/VentanaFalsa.h"

#include "core/InformeFichero.h"
#include "gui/Dialogos.h"
#include "gui/TextoPlano.h"
#include "gui/UAyuda00.h"
#include "shell/AceptStatusBar.h"
#include "shell/Tabla.h"
#include "shell/UFprincipal.h"
#include "shell/UInfoErrores2.h"
#include "shell/UQuant.h"
#include "textos/TextosInterfaz.h"

#include "winmsg/WindowDirectory.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <memory>

using namespace Qt::StringLiterals;
using qlm::TFPrincipal;

namespace {

const QString kCorruptos = u"Hay ficheros corruptos reinstale la aplicación"_s;

// Keeps the order in which the messages were shown, so comparing the whole list also checks how
// many there were.
QStringList textosMostrados()
{
    QStringList t;
    for (const auto &m : qlm::dialogos::mostrados())
        t.append(m.texto);
    return t;
}

// Closes the report manager once it is open: it opens a few turns of the loop after the
// first activation, once the main window rests. Watched for before anything can open it.
std::shared_ptr<bool> cerrarAlAbrir()
{
    // The flag is shared because the watcher may run after the caller has given up waiting and
    // left; its own copy keeps the flag alive.
    auto cerrado = std::make_shared<bool>(false);
    // The panel is closed from inside the watcher: it is modal, so the code that opened it does
    // not go on until it is closed.
    prueba::alAparecer<qlm::TUPanel>(u"the report manager of the first activation"_s,
                                     [cerrado](qlm::TUPanel *panel) { *cerrado = panel->close(); });
    return cerrado;
}

} // namespace

class TstShellPrincipal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qlm::dialogos::setModoPrueba(true); }
    void init();
    void cleanup();

    void arranqueIdioma_data();
    void arranqueIdioma();
    void arranqueSinVersion();
    void instalacionIncompleta_data();
    void instalacionIncompleta();
    void cambioIdioma();
    void idiomaSinForzarNoRecarga();
    void textosDelFichero();
    void textoDelFicheroSinMarcas();
    void textosIlegibles();
    void listaErrores();
    void listaSinTaparOrdenes();
    void dobleClickAbreElCampo();
    void ventanasDelPrograma();
    void cierre();
    void cierreAnexosPrimero();
    void primeraActivacion();
    void ayuda();
    void acercaDe();
    void claseDeVentana();

private:
    std::unique_ptr<TFPrincipal> arrancar(bool esperarExito = true, bool activar = true);

    // Outlives the main windows, which are local to the tests: they are destroyed when a test
    // returns, and cleanup() runs after that.
    std::unique_ptr<InstalacionPrueba> m_inst;
};

void TstShellPrincipal::init()
{
    qlm::dialogos::limpiar();
    m_inst = std::make_unique<InstalacionPrueba>();
    QVERIFY(m_inst->valida());
}

void TstShellPrincipal::cleanup()
{
    m_inst.reset();
}

// Gives null when FormCreate() does not return what was expected, which is why the callers check
// the pointer first. With activar false the first activation is left to the test. A report manager
// that fails to open in time only leaves a warning, and the window is still returned.
std::unique_ptr<TFPrincipal> TstShellPrincipal::arrancar(bool esperarExito, bool activar)
{
    auto p = std::make_unique<TFPrincipal>(m_inst->programa());
    const bool ok = p->FormCreate();
    if (ok != esperarExito)
        qWarning("FormCreate gave %d", ok);
    if (ok && activar) {
        // The first activation's report manager (modal), closed at once.
        const auto cerrado = cerrarAlAbrir();
        p->FormActivate();
        // FormActivate() returns before the panel exists, so the event loop has to run until the
        // watcher has closed it.
        if (!QTest::qWaitFor([cerrado] { return *cerrado; }, prueba::kLimiteEsperaMs))
            qWarning("the report manager did not open");
    }
    return ok == esperarExito ? std::move(p) : nullptr;
}

// A guardado without a value means that there is no shared file, which differs from a file holding
// empty text. In idioma 0 is Spanish and 1 Valencian; a null reescrito means that nothing may be
// written.
void TstShellPrincipal::arranqueIdioma_data()
{
    QTest::addColumn<std::optional<QString>>("guardado");
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("reescrito");

    QTest::newRow("es") << std::optional<QString>(u"es"_s) << 0 << u"es"_s;
    QTest::newRow("val") << std::optional<QString>(u"val"_s) << 1 << u"val"_s;
    // Read as Valencian and written back in the one form the program uses for it, so the file
    // changes from "ca" to "val".
    QTest::newRow("ca") << std::optional<QString>(u"ca"_s) << 1 << u"val"_s;
    QTest::newRow("empty") << std::optional<QString>(u""_s) << 1 << u"val"_s;
    // The comparison minds the case: "ES" is not "es", and whatever is not "es" gives Valencian.
    QTest::newRow("ES upper case") << std::optional<QString>(u"ES"_s) << 1 << u"val"_s;
    // No file at all gives Spanish, while the empty text above gives Valencian.
    QTest::newRow("no shared file") << std::optional<QString>() << 0 << QString();
}

void TstShellPrincipal::arranqueIdioma()
{
    QFETCH(std::optional<QString>, guardado);
    QFETCH(int, idioma);
    QFETCH(QString, reescrito);
    m_inst->ponerIdioma(guardado);
    // Kept to tell a rewrite from a file left alone: "es" must leave these bytes as they are,
    // while "ca", which becomes "val", must change them.
    const QByteArray antes = m_inst->bytes(m_inst->confCompartida());

    auto p = arrancar();
    QVERIFY(p);
    QCOMPARE(p->Idioma(), idioma);
    // The global access point has to give this very window, not merely one like it.
    QCOMPARE(qlm::FPrincipal(), p.get());
    const bool es = idioma == 0;
    QCOMPARE(p->Accion(u"Nueva"_s)->text(), es ? u"&Nueva"_s : u"&Nova"_s);
    QCOMPARE(p->Accion(u"Enviar"_s)->text(),
             es ? u"&Obtener Código KORVENAT"_s : u"&Obtenir Codi KORVENAT"_s);
    QCOMPARE(p->windowTitle(), es ? u"KORVENAT - Investigación de Accidentes (QUELM)"_s
                                  : u"KORVENAT - QUELM: Investigació d'Accidents"_s);
    QStringList menus;
    for (const QMenu *m : p->Menus())
        menus.append(m->title());
    const QStringList esperados =
        es ? QStringList{u"Archivo"_s, u"Edición"_s, u"Informe"_s, u"Ayuda"_s, u"Ventana"_s}
           : QStringList{u"Fitxer"_s, u"Edició"_s, u"Informe"_s, u"Ajuda"_s, u"Finestra"_s};
    QCOMPARE(menus, esperados);
    QCOMPARE(p->barra()->Panel(0), u"QUELM"_s);
    QCOMPARE(p->barra()->Panel(1), es ? u"Versión: 7.0.1"_s : u"Versió: 7.0.1"_s);
    QCOMPARE(p->barra()->Panel(2), u"KORVENAT"_s);
    QCOMPARE(p->GetVersion(), u"7.0.1"_s);
    QVERIFY(p->Label1()->text().isEmpty());

    // The language is written back as "es" or "val", enciphered; without a shared file
    // nothing is created.
    if (reescrito.isNull()) {
        QVERIFY(!QFileInfo::exists(m_inst->confCompartida()));
    } else {
        QCOMPARE(m_inst->idiomaGuardado(), reescrito);
        // The plain form of the file would show its root element, so the missing tag tells that
        // the text was enciphered.
        QVERIFY(!m_inst->bytes(m_inst->confCompartida()).contains("<ini>"));
        // A language already stored as it would be written leaves the file as it was.
        QCOMPARE(m_inst->bytes(m_inst->confCompartida()) == antes, guardado == reescrito);
    }
    // The tool-bar pictures are part of the program.
    for (const QString &accion : {u"Nueva"_s, u"Panel"_s, u"Guardar"_s, u"Salir"_s, u"EditCut1"_s,
                                  u"Validar"_s, u"Imprimir"_s, u"Enviar"_s})
        QVERIFY2(!p->Accion(accion)->icon().pixmap(24).isNull(), qPrintable(accion));
    // Settings the report windows read.
    QCOMPARE(p->CarpetaPrograma(), m_inst->programa());
    QCOMPARE(p->GetAplicacion(), u"QUELM07"_s);
    QCOMPARE(p->GetFechaVersion(), u"06/09/2007"_s);
    QCOMPARE(p->GetProyecto(), u"KORVENAT_2007"_s);
    QCOMPARE(p->GetExtension(), u".qlm"_s);
    QVERIFY(p->GetCifrado());
    QCOMPARE(qlm::dialogos::mostrados().size(), 0);
}

// A null version leaves the installation without one. The start goes on, and the panel keeps its
// label with nothing after the colon.
void TstShellPrincipal::arranqueSinVersion()
{
    m_inst->ponerRegistro(QString());
    auto p = arrancar();
    QVERIFY(p);
    QCOMPARE(p->GetVersion(), QString());
    QCOMPARE(p->barra()->Panel(1), u"Versión: "_s);
}

void TstShellPrincipal::instalacionIncompleta_data()
{
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<bool>("completa");
    QTest::addColumn<QString>("idioma");

    const QString es = u"nombre_es.bd"_s;
    // With no names listed there is nothing that could be missing, so the installation counts as
    // complete.
    QTest::newRow("header only") << QStringList() << true << u"es"_s;
    // Names are matched without regard to case, and a backslash separates folders as a slash does:
    // AYUDA\Salir.HTML stands for ayuda/salir.html.
    QTest::newRow("all present, any case")
        << QStringList{es, u"AYUDA\\Salir.HTML"_s, u"listas/comprueba.bd"_s} << true << u"es"_s;
    QTest::newRow("one missing among many")
        << QStringList{es, u"Listas\\falta.bd"_s, u"nombre_val.bd"_s} << false << u"es"_s;
    QTest::newRow("missing, Valencian program")
        << QStringList{es, u"no_hay.bd"_s} << false << u"val"_s;
    // An empty line is not skipped: it counts as a file that is not there.
    QTest::newRow("empty line") << QStringList{es, QString(), u"nombre_val.bd"_s} << false
                                << u"es"_s;
    // The name exists, but as a folder, and only a file will do.
    QTest::newRow("a folder") << QStringList{u"ayuda"_s} << false << u"es"_s;
    // The closing space is taken as part of the name, so the file is not found.
    QTest::newRow("not trimmed") << QStringList{es + u' '} << false << u"es"_s;
}

void TstShellPrincipal::instalacionIncompleta()
{
    QFETCH(QStringList, lineas);
    QFETCH(bool, completa);
    QFETCH(QString, idioma);
    m_inst->ponerIdioma(idioma);
    m_inst->ponerLista(lineas);
    const QByteArray antes = m_inst->bytes(m_inst->confCompartida());

    // Built without arrancar(), since a failed start is an expected result here and the window is
    // examined after it; no activation is needed either.
    TFPrincipal p(m_inst->programa());
    QCOMPARE(p.FormCreate(), completa);
    if (completa) {
        // A complete installation is judged only by the absence of this message and by the result
        // of FormCreate().
        QVERIFY(!textosMostrados().contains(kCorruptos));
        return;
    }
    // The same Spanish text in either language; nothing else is built or written.
    QCOMPARE(textosMostrados(), QStringList{kCorruptos});
    // The error list does not exist yet at this point, so code that runs after a failed start must
    // expect a null pointer.
    QVERIFY(!p.FErrores());
    QCOMPARE(m_inst->bytes(m_inst->confCompartida()), antes);
    QVERIFY(!p.isVisible());
}

// A change of language has to reach the actions, menus, status bar, shared file, open report
// windows and error list. The same language has three names on the way: Idioma() gives 1, the file
// keeps "val" and the report windows are told "cat".
void TstShellPrincipal::cambioIdioma()
{
    m_inst->ponerIdioma(u"es"_s);
    auto p = arrancar();
    QVERIFY(p);
    QStringList cierres;
    auto *v1 = new VentanaFalsa(u"uno"_s, false, &cierres);
    auto *v2 = new VentanaFalsa(u"dos"_s, false, &cierres);
    p->AnadirVentana(v1);
    p->AnadirVentana(v2);
    // Shown first, so that finding it hidden further down is an effect of the language change.
    p->FErrores()->Mostrar(true);

    p->Accion(u"Valenciano"_s)->trigger();
    QCOMPARE(p->Idioma(), 1);
    QCOMPARE(p->Accion(u"Salir"_s)->text(), u"&Eixir"_s);
    QCOMPARE(qlm::textoDePista(p->Accion(u"Salir"_s)->toolTip()), u"Eixir de l'aplicació"_s);
    QCOMPARE(p->Menus().first()->title(), u"Fitxer"_s);
    QCOMPARE(p->barra()->Panel(1), u"Versió: 7.0.1"_s);
    QCOMPARE(m_inst->idiomaGuardado(), u"val"_s);
    QCOMPARE(v1->codigos, QStringList{u"cat"_s});
    QCOMPARE(v2->codigos, QStringList{u"cat"_s});
    QVERIFY(p->FErrores()->isHidden());
    p->FErrores()->AnadirError(u"uno"_s, u"m"_s, u"c"_s);
    QCOMPARE(p->FErrores()->HintDeFila(0), u"Faci doble click per anar a l'error."_s);

    p->Accion(u"Castellano"_s)->trigger();
    QCOMPARE(p->Idioma(), 0);
    QCOMPARE(p->Accion(u"Salir"_s)->text(), u"&Salir"_s);
    QCOMPARE(m_inst->idiomaGuardado(), u"es"_s);
    QCOMPARE(v1->codigos, (QStringList{u"cat"_s, u"es"_s}));
    // The row was added while the program was in Valencian, so its hint follows the present
    // language and is not fixed when the error is added.
    QCOMPARE(p->FErrores()->HintDeFila(0), u"Haga doble click para ir al error."_s);
}

void TstShellPrincipal::idiomaSinForzarNoRecarga()
{
    m_inst->ponerIdioma(u"es"_s);
    auto p = arrancar();
    QVERIFY(p);
    // Another program changes the shared file meanwhile; a language action for the
    // language already in use neither reloads nor writes.
    m_inst->ponerIdioma(u"otro"_s);
    // A mark that no text file holds: it survives only if the texts are not loaded again.
    p->Accion(u"Nueva"_s)->setText(u"marca"_s);
    p->Accion(u"Castellano"_s)->trigger();
    QCOMPARE(p->Accion(u"Nueva"_s)->text(), u"marca"_s);
    QCOMPARE(m_inst->idiomaGuardado(), u"otro"_s);

    // The flag serves for one action: it makes the language in use load and be written again,
    // replacing both the mark and "otro", and is then cleared.
    p->ForzarIdioma = true;
    p->Accion(u"Castellano"_s)->trigger();
    QVERIFY(!p->ForzarIdioma);
    QCOMPARE(p->Accion(u"Nueva"_s)->text(), u"&Nueva"_s);
    QCOMPARE(m_inst->idiomaGuardado(), u"es"_s);
}

// Fixes how the interface file is read. Of two equal elements the last counts, so "dos" wins over
// "uno"; an absent element gives empty text, and so does one whose text lies in a nested element.
// The first two status panels ignore the file's X and Y, and only the third takes its Z.
void TstShellPrincipal::textosDelFichero()
{
    // Replaces the installation's Spanish texts, so it has to come before the start that reads
    // them.
    m_inst->cifrar(m_inst->programa() + u"nombre_es.bd"_s,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><Principal>"
                   "<Nueva_Caption>uno</Nueva_Caption><Nueva_Caption>dos</Nueva_Caption>"
                   "<Salir_Caption><b>anidado</b></Salir_Caption>"
                   "<barra_Panels0>X</barra_Panels0><barra_Panels1>Y</barra_Panels1>"
                   "<barra_Panels2>Z</barra_Panels2></Principal></xml>");
    m_inst->ponerIdioma(u"es"_s);
    auto p = arrancar();
    QVERIFY(p);
    QCOMPARE(p->Accion(u"Nueva"_s)->text(), u"dos"_s);
    QCOMPARE(p->Accion(u"Enviar"_s)->text(), QString());
    QCOMPARE(p->Accion(u"Salir"_s)->text(), QString());
    QCOMPARE(p->barra()->Panel(0), u"QUELM"_s);
    QCOMPARE(p->barra()->Panel(1), u"Versión: 7.0.1"_s);
    QCOMPARE(p->barra()->Panel(2), u"Z"_s);
    QCOMPARE(qlm::textos::Texto(p->TextosInterfaz(), u"Principal"_s, u"Nueva_Caption"_s), u"dos"_s);
}

// A text of the interface file that looks like markup is shown as its characters: the
// status bar's panel does not turn it into a heading.
void TstShellPrincipal::textoDelFicheroSinMarcas()
{
    // The XML reader turns the entities back into signs, so the text that reaches the panel is
    // <h1>Z</h1>.
    m_inst->cifrar(m_inst->programa() + u"nombre_es.bd"_s,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><Principal>"
                   "<barra_Panels2>&lt;h1&gt;Z&lt;/h1&gt;</barra_Panels2></Principal></xml>");
    m_inst->ponerIdioma(u"es"_s);
    auto p = arrancar();
    QVERIFY(p);
    QCOMPARE(p->barra()->Panel(2), u"<h1>Z</h1>"_s);
    auto *panel = p->barra()->findChild<QLabel *>(u"Panel2"_s);
    QVERIFY(panel);
    // The stored text would be the same in either case, so the test reads what the label paints:
    // had it taken the text for markup, the tags would not appear.
    const auto pintado = prueba::textoLeido(prueba::lineasPintadas(prueba::textoPintado(panel)));
    QCOMPARE(pintado, u"<h1>Z</h1>"_s);
}

void TstShellPrincipal::textosIlegibles()
{
    // A text file that is not a document: the program runs on with the texts it has.
    m_inst->cifrar(m_inst->programa() + u"nombre_val.bd"_s, "no es XML <");
    m_inst->ponerIdioma(u"val"_s);
    auto p = arrancar();
    QVERIFY(p);
    QCOMPARE(p->Idioma(), 1);
    // The action keeps the text it was made with, which has no ampersand, whereas the title is
    // Valencian even though the file could not be read.
    QCOMPARE(p->Accion(u"Nueva"_s)->text(), u"Nueva"_s);
    QCOMPARE(p->windowTitle(), u"KORVENAT - QUELM: Investigació d'Accidents"_s);
}

void TstShellPrincipal::listaErrores()
{
    auto p = arrancar();
    QVERIFY(p);
    qlm::TFErrores *e = p->FErrores();
    QVERIFY(e);
    // The interface the report windows are given and the dock widget are one object, so errors
    // added through either land in the same list.
    QCOMPARE(p->Errores(), static_cast<qlm::IErrores *>(e));
    // Made floating and hidden at start; it docks at the bottom only.
    QVERIFY(e->isFloating());
    QVERIFY(e->isHidden());
    QCOMPARE(e->allowedAreas(), Qt::DockWidgetAreas(Qt::BottomDockWidgetArea));
    QCOMPARE(e->windowTitle(), u"Errores"_s);
    QVERIFY(!e->TieneErrores());

    e->AnadirError(u"inf"_s, u"Falta el dato."_s, u"campo1"_s);
    // The list keeps one blank row when it has no errors, and the first error takes that row. The
    // row count is therefore 1 both with none and with one, and TieneErrores() is what tells them
    // apart.
    QCOMPARE(e->Filas(), 1);
    QCOMPARE(e->TextoFila(0), u"[Error] Falta el dato.-Informe: inf"_s);
    QCOMPARE(e->CampoFila(0), u"campo1"_s);
    // The space at position 70 splits the text into words of 70 and 79 letters, so it can wrap,
    // and the second row must grow taller than the first.
    e->AnadirError(u"inf"_s, QString(150, u'x').replace(70, 1, u' '), u"campo2"_s);
    QCOMPARE(e->Filas(), 2);
    QVERIFY(e->TieneErrores());
    QVERIFY(e->grid()->rowHeight(0) >= 15);
    QVERIFY(e->grid()->rowHeight(1) > e->grid()->rowHeight(0));

    e->Mostrar(true);
    // The main window is not shown in this test, so the list cannot really be visible; isHidden()
    // tells whether it was asked to show.
    QVERIFY(e->EstaVisible() || !p->isVisible());
    QVERIFY(!e->isHidden());

    e->Limpiar();
    QCOMPARE(e->Filas(), 1);
    QVERIFY(!e->TieneErrores());
    QCOMPARE(e->CampoFila(0), QString());
    e->AnadirError(u"otro"_s, u"m"_s, u"c"_s);
    QCOMPARE(e->Filas(), 1);
}

// Shown the first time, the floating list covers no command: it lies over the lower half of
// the document area, clear of the menu bar, the tool bars, the status bar and the page tabs
// at the top of a report window; moved by the user, it comes back where it was left.
void TstShellPrincipal::listaSinTaparOrdenes()
{
    auto p = arrancar();
    QVERIFY(p);
    // A small window of known size, so that a list placed carelessly would overlap the bars.
    p->setGeometry(20, 20, 760, 540);
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    qlm::TFErrores *e = p->FErrores();
    e->AnadirError(u"inf"_s, u"Falta el dato."_s, u"campo1"_s);
    e->Mostrar(true);
    QVERIFY(QTest::qWaitForWindowExposed(e));

    // The floating list is a window of its own, so the widgets inside the main window are
    // converted to screen coordinates before the rectangles are compared.
    const auto enPantalla = [](const QWidget *w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    // Taken with its frame, since a title bar over a command would hide it just as well.
    const QRect lista = e->frameGeometry();
    QVERIFY(!lista.isEmpty());
    QList<QWidget *> ordenes{p->menuBar(), p->statusBar()};
    for (QToolBar *barra : p->findChildren<QToolBar *>())
        ordenes.append(barra);
    for (QWidget *w : std::as_const(ordenes)) {
        // A hidden bar covers no part of the screen, and its geometry may be out of date.
        if (w->isVisible())
            QVERIFY2(!lista.intersects(enPantalla(w)), qPrintable(w->objectName()));
    }
    const QRect documentos = enPantalla(p->centralWidget());
    QVERIFY(documentos.contains(lista));
    QVERIFY(lista.top() >= documentos.center().y());

    e->Mostrar(false);
    // Moved while hidden: showing it again must keep this place and not repeat the placement of
    // the first time.
    e->move(40, 50);
    e->Mostrar(true);
    QVERIFY(QTest::qWaitForWindowExposed(e));
    QCOMPARE(e->pos(), QPoint(40, 50));
    e->hide();
}

// The program's main hands the shell its concrete report window; the shell opens reports in it
// and drops a window whose report does not open, telling the user why.
void TstShellPrincipal::ventanasDelPrograma()
{
    auto p = arrancar();
    QVERIFY(p);
    QVERIFY(QDir().mkpath(m_inst->programa() + u"Solicitudes"_s));
    QVERIFY(qlm::informe::crearInformeNuevo(m_inst->programa() + u"Solicitudes/R1.qlm"_s,
                                            {u"QUELM07"_s, u"06/09/2007"_s, u"7.0.1"_s}));
    int hechas = 0;
    // The factory only makes the window; opening the report in it is left to the shell. The
    // counter shows how often a window was asked for.
    p->UsarVentanasInforme([&hechas] {
        ++hechas;
        return new prueba::VentanaPrueba;
    });

    qlm::IVentanaInforme *abierta = p->CrearVentanaInforme(u"R1"_s);
    QVERIFY(abierta);
    auto *ventana = dynamic_cast<prueba::VentanaPrueba *>(abierta);
    QVERIFY(ventana && ventana->Abierto());
    QCOMPARE(abierta->InformeAbierto(), u"R1"_s);
    QCOMPARE(p->VentanasHijas().size(), 1);
    QVERIFY(qlm::dialogos::mostrados().isEmpty());

    // There is no R9 file. A window is made for it all the same, which brings the count to 2, and
    // is dropped when the report does not open, so the caller gets null.
    QVERIFY(!p->CrearVentanaInforme(u"R9"_s));
    QCOMPARE(hechas, 2);
    // The dropped window goes away once the event loop runs, so the count is tried repeatedly and
    // not read once.
    QTRY_COMPARE(p->VentanasHijas().size(), 1);
    QCOMPARE(qlm::dialogos::mostrados().size(), 1);
    QVERIFY(qlm::dialogos::mostrados().first().texto.startsWith(u"No existe el fichero"_s));
}

// Follows a double click from a row of the error list to the field it names: a window already
// showing the report is asked for the field, and otherwise CrearVentanaInforme supplies one first.
// The windows here record the fields they are asked for.
void TstShellPrincipal::dobleClickAbreElCampo()
{
    auto p = arrancar();
    QVERIFY(p);
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    auto *abierto = new VentanaFalsa(u"abierto"_s, false, nullptr);
    p->AnadirVentana(abierto);
    QStringList pedidos;
    VentanaFalsa *creada = nullptr;
    // Replaces the shell's own way of opening a report. It must add the window itself as well as
    // return it, and pedidos keeps the names asked for.
    p->CrearVentanaInforme = [&](const QString &informe) -> qlm::IVentanaInforme * {
        pedidos.append(informe);
        creada = new VentanaFalsa(informe, false, nullptr);
        p->AnadirVentana(creada);
        return creada;
    };

    qlm::TFErrores *e = p->FErrores();
    // An empty list ignores the double click.
    e->gridDblClick();
    QVERIFY(abierto->controles.isEmpty());

    e->AnadirError(u"otro"_s, u"primero"_s, u"c0"_s);
    e->AnadirError(u"abierto"_s, u"segundo"_s, u"nif"_s);
    e->Mostrar(true);
    QVERIFY(QTest::qWaitForWindowExposed(e));
    QTableWidget *grid = e->grid();
    // Row 1 holds the second error, whose report "abierto" has a window already.
    const QRect fila1 = grid->visualRect(grid->model()->index(1, 0));
    // A single click comes first, as with a real mouse, where the press that selects the row
    // precedes the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, fila1.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, fila1.center());
    QCOMPARE(abierto->controles, QStringList{u"nif"_s});
    QVERIFY(pedidos.isEmpty());

    // A report no window shows is opened first.
    grid->setCurrentCell(0, 0);
    // Works on the current row, which is why the cell is set just before. Row 0 names "otro", a
    // report without a window, so one must be requested.
    e->gridDblClick();
    QCOMPARE(pedidos, QStringList{u"otro"_s});
    QVERIFY(creada);
    QCOMPARE(creada->controles, QStringList{u"c0"_s});
    p->FErrores()->hide();
}

void TstShellPrincipal::cierre()
{
    auto p = arrancar();
    QVERIFY(p);
    p->show();
    QStringList cierres;
    // Guarded pointers turn null when their window is deleted, which lets the test tell a closed
    // window from one that refused.
    QPointer<VentanaFalsa> a = new VentanaFalsa(u"a"_s, false, &cierres);
    QPointer<VentanaFalsa> b = new VentanaFalsa(u"b"_s, false, &cierres);
    // The refusing window is asked first: the agreeing one after it clears the main window's
    // flag, and the refusal must still keep the program open.
    a->rechazar = true;
    p->AnadirVentana(a);
    p->AnadirVentana(b);

    // "No" keeps everything as it was and asks no window.
    qlm::dialogos::responderSiguiente(QMessageBox::No);
    QVERIFY(!p->close());
    QCOMPARE(textosMostrados(), QStringList{u"¿Quiere salir de la aplicación?"_s});
    QVERIFY(cierres.isEmpty());

    // One refusal keeps the program: the other window is gone, the refusing one stays.
    qlm::dialogos::responderSiguiente(QMessageBox::Yes);
    QVERIFY(!p->close());
    // The refusal of "a" does not cut the round short: "b" is asked too, and closes.
    QCOMPARE(cierres, (QStringList{u"a"_s, u"b"_s}));
    QTRY_VERIFY(b.isNull());
    QVERIFY(!a.isNull());
    QVERIFY(p->isVisible());
    // The flag must be cleared after a failed attempt, or the next one would start as already
    // refused.
    QVERIFY(!p->CancelarCierre);

    // Asked again on the next attempt; now it agrees and the program closes.
    a->rechazar = false;
    qlm::dialogos::responderSiguiente(QMessageBox::Yes);
    QVERIFY(p->close());
    QCOMPARE(qlm::dialogos::mostrados().size(), 3);
    // Three questions were asked in all, but "b" was asked only once, being gone by the last
    // attempt.
    QCOMPARE(cierres, (QStringList{u"a"_s, u"b"_s, u"a"_s}));
}

// The second argument of VentanaFalsa marks an annex window. Although "a1" is added between the
// other two, it is asked first; "n1" and "n2" follow in the order they were added.
void TstShellPrincipal::cierreAnexosPrimero()
{
    m_inst->ponerIdioma(u"val"_s);
    auto p = arrancar();
    QVERIFY(p);
    p->show();
    QStringList cierres;
    p->AnadirVentana(new VentanaFalsa(u"n1"_s, false, &cierres));
    p->AnadirVentana(new VentanaFalsa(u"a1"_s, true, &cierres));
    p->AnadirVentana(new VentanaFalsa(u"n2"_s, false, &cierres));
    // A plain widget, which is no report window, must neither disturb that order nor stop the
    // program from closing.
    auto *generica = new QWidget;
    p->AnadirVentana(generica);
    QVERIFY(p->Accion(u"WindowCascade1"_s)->isEnabled());

    qlm::dialogos::responderSiguiente(QMessageBox::Yes);
    QVERIFY(p->close());
    QCOMPARE(textosMostrados(), QStringList{u"Desitja eixir de l'aplicació?"_s});
    QCOMPARE(cierres, (QStringList{u"a1"_s, u"n1"_s, u"n2"_s}));
    QTRY_VERIFY(p->AreaDocumentos()->subWindowList().isEmpty());
    QTRY_VERIFY(!p->Accion(u"WindowCascade1"_s)->isEnabled());
}

void TstShellPrincipal::primeraActivacion()
{
    auto p = arrancar(true, false);
    QVERIFY(p);
    QVERIFY(!p->PanelAbierto());
    QVERIFY(p->Accion(u"Panel"_s)->isEnabled());
    // The report manager opens once the activation is over (modal); closed at once here.
    const auto cerrado = cerrarAlAbrir();
    // Sent by hand, so the test does not depend on the desktop activating the window.
    QEvent activar(QEvent::WindowActivate);
    QCoreApplication::sendEvent(p.get(), &activar);
    // Set as soon as the activation arrives, before the panel appears, so the second event cannot
    // start another one.
    QVERIFY(p->PanelAbierto());
    QCoreApplication::sendEvent(p.get(), &activar);
    QVERIFY(p->PanelAbierto());
    QTRY_VERIFY(*cerrado);
    QVERIFY(qlm::dialogos::mostrados().isEmpty());
}

void TstShellPrincipal::ayuda()
{
    auto p = arrancar();
    QVERIFY(p);
    qlm::TFAyuda00 ayuda(p.get(), p->CarpetaPrograma());
    // The height comes before the width, so 250 and 450 give a size of 450 by 250. The name ends
    // in .rvf, but the page loaded is the .html of the same name in the help folder.
    ayuda.MostrarAyuda(250, 450, u"salir.rvf"_s);
    QCOMPARE(ayuda.size(), QSize(450, 250));
    QVERIFY(ayuda.FicheroCargado().endsWith(u"/ayuda/salir.html"_s));
    QVERIFY(ayuda.Memo()->toPlainText().contains(u"privacidad"_s));

    ayuda.MostrarAyuda(250, 450, u"salirval.rvf"_s);
    QVERIFY(ayuda.Memo()->toPlainText().contains(u"privacitat"_s));

    // A missing page leaves the window empty and says nothing; no name leaves the folder.
    for (const QString &nombre : {u"no_existe.rvf"_s, u"../QUELM07/nombre_es.bd"_s}) {
        // The second name leads back to a file the installation does have, so it is refused for
        // leaving the help folder and not for being absent.
        ayuda.MostrarAyuda(250, 450, nombre);
        // A page was loaded just before, so these checks also show that the old one is cleared.
        QVERIFY(ayuda.FicheroCargado().isEmpty());
        QVERIFY(ayuda.Memo()->toPlainText().isEmpty());
    }
    QVERIFY(qlm::dialogos::mostrados().isEmpty());

    ayuda.MostrarAyuda(250, 450, u"salir.rvf"_s);
    ayuda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ayuda));
    // The key goes to the text view, which has the focus in use, and must still close the window
    // as accepted.
    QTest::keyClick(ayuda.Memo(), Qt::Key_Return);
    QVERIFY(!ayuda.isVisible());
    QCOMPARE(ayuda.result(), int(QDialog::Accepted));
}

void TstShellPrincipal::acercaDe()
{
    m_inst->ponerIdioma(u"val"_s);
    auto p = arrancar();
    QVERIFY(p);
    QVERIFY(p->Accion(u"Acercade"_s)->isEnabled());
    qlm::TFQuant quant(p.get());
    quant.show();
    QCOMPARE(quant.windowTitle(), u"Quant a ..."_s);
    QCOMPARE(quant.Action1()->text(), u"&Acceptar"_s);
    QCOMPARE(qlm::textoDePista(quant.Action1()->toolTip()), u"Tancar aquesta finestra"_s);
    QVERIFY(quant.Memo()->toPlainText().startsWith(u"QUELM - Investigació"_s));
    QTest::keyClick(quant.Memo(), Qt::Key_Enter);
    QVERIFY(!quant.isVisible());

    p->Accion(u"Castellano"_s)->trigger();
    // A second dialog is made because the language is taken from the main window when the dialog
    // is created.
    qlm::TFQuant otra(p.get());
    otra.show();
    QCOMPARE(otra.windowTitle(), u"Acerca de ..."_s);
    otra.close();
}

void TstShellPrincipal::claseDeVentana()
{
    // The launcher finds a running editor by its window class.
    qputenv("QLM_WINMSG_DIR", QByteArray(m_inst->raiz().toLocal8Bit() + "winmsg"));
    {
        // The inner block destroys the main window before the second lookup below, which needs it
        // gone.
        auto p = arrancar();
        QVERIFY(p);
        const qlm::winmsg::Handle h = qlm::winmsg::findWindow(u"Ventana_KORVENAT"_s);
        QVERIFY(h != 0);
        QCOMPARE(qlm::winmsg::windowInfo(h)->title, p->windowTitle());
    }
    // The entry disappears with its window; a handle of 0 means that none was found.
    QCOMPARE(qlm::winmsg::findWindow(u"Ventana_KORVENAT"_s), qlm::winmsg::Handle(0));
    qunsetenv("QLM_WINMSG_DIR");
}

QTEST_MAIN(TstShellPrincipal)
#include "tst_shell_principal.moc"
