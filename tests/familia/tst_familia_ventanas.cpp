// What every program of the family shows around its work, at its real windows (offscreen):
// where a message box opens and what Ctrl+C takes from it, that no right click anywhere
// shows the windows' internal names, and that Pegar is offered only with text to paste.

#include "tests/gestor/CierrePrincipal.h"
#include "tests/gestor/InformesPrueba.h"
#include "tests/support/Esperas.h"
#include "tests/support/InstalacionPrueba.h"
#include "tests/support/PortapapelesSinTexto.h"

#include "gui/Dialogos.h"
#include "launcher/Uprincipal.h"
#include "netconfig/UFConfiguracion.h"
#include "report/UControlesEx.h"
#include "report/paginas/UFc2_ctf.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/solprogramas/UFSolProgramas.h"
#include "shell/Tabla.h"
#include "shell/UFprincipal.h"
#include "shell/UInfoErrores2.h"
#include "shell/UNavegacion.h"
#include "updater/UFUpdate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace qlm;

namespace {

// A message box as it stood open: where it was, where it should have been centred, and what
// Ctrl+C put on the clipboard.
struct CajaVista
{
    // Stays empty when the box has no textoMensaje area, and so do the three copied texts.
    QString texto;
    // Taken with the window frame, so a title bar counts when the box is checked against the
    // screen.
    QRect caja;
    QRect zona;
    QPoint centro;          // of the window it belongs to, or of the screen without one
    QString copiado;        // Ctrl+C as the box opens (the focus on its button)
    QString copiadoEnTexto; // Ctrl+C with the focus in its text, nothing selected
    QString copiadoParte;   // Ctrl+C with the first word selected
};

// Sends Ctrl+C to the given widget and returns what reached the clipboard. The clipboard is
// emptied first, so a key that copies nothing gives an empty string and not the text of the
// previous call.
QString copiar(QWidget *donde)
{
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(donde, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

// Along one axis the box is centred over `centro`, or against the screen's edge that kept it
// from being so (the top leaves room for a title bar).
bool centradaEnEje(int inicio, int fin, int centro, int zonaInicio, int zonaFin, int holgura)
{
    // Whole-pixel division can lose half a pixel, hence the tolerance of one below: a box from 100
    // to 299 has its middle at 199 and still counts as centred over 200.
    const int medio = (inicio + fin) / 2;
    if (std::abs(medio - centro) <= 1)
        return true;
    // The edge to test is the one on the side of the wanted centre. In an area from 0 to 799, a
    // box from 400 to 799 has its middle at 599; with the centre wanted at 780 it passes because
    // it touches 799, while one ending at 790 would fail. Towards the start of the axis, holgura
    // is the gap still accepted.
    return centro > medio ? fin == zonaFin : inicio <= zonaInicio + holgura;
}

} // namespace

// Each data row gets a fresh installation from init(), while the main window exists only in rows
// that call quelm(). informe() builds on that window, so quelm() has to come first. The tests
// drive the real windows and look at what a user would see: frames, clipboard, popups and enabled
// buttons.
class TstFamiliaVentanas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cajasSobreSuVentana_data();
    void cajasSobreSuVentana();
    void sinMenuDeNombres_data();
    void sinMenuDeNombres();
    void pegarConTexto_data();
    void pegarConTexto();

private:
    // QUELM07 started over a throw-away installation, its main window shown normal.
    TFPrincipal *quelm();
    // The report "Caso" open in its window.
    TFSolProgramas *informe();

    QTemporaryDir m_dir;
    // Declared before m_principal so that it is destroyed after it: the main window works on the
    // files of this installation. cleanup() keeps the same order by hand.
    std::unique_ptr<InstalacionPrueba> m_inst;
    std::unique_ptr<TFPrincipal> m_principal;
};

void TstFamiliaVentanas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    dialogos::setModoPrueba(true);
}

void TstFamiliaVentanas::init()
{
    dialogos::limpiar();
    m_inst = std::make_unique<InstalacionPrueba>();
    QVERIFY(m_inst->valida());
}

void TstFamiliaVentanas::cleanup()
{
    // The hook set by cajasSobreSuVentana refers to locals of a row that has ended by now, so
    // dialogos is cleared before closing the main window could bring up another box.
    dialogos::limpiar();
    prueba::cerrarPrincipal(m_principal);
    m_inst.reset();
}

// Starts the main window and returns it, or null when a step fails, which the callers check.
// m_principal keeps the ownership, so the pointer is good until cleanup().
TFPrincipal *TstFamiliaVentanas::quelm()
{
    QFile navegacion(QStringLiteral(QLM_NAVEGACION_XML));
    if (!navegacion.open(QIODevice::ReadOnly))
        return nullptr;
    // The section tree is stored as plain XML in the sources and encrypted here, before
    // FormCreate() starts the program over this installation.
    m_inst->cifrar(m_inst->programa() + u"Listas/Navegacion.bd"_s, navegacion.readAll());
    QDir().mkpath(m_inst->programa() + u"Solicitudes"_s);
    m_principal = std::make_unique<TFPrincipal>(m_inst->programa());
    if (!m_principal->FormCreate())
        return nullptr;
    // The main window gets its report windows from this factory; CrearVentanaInforme() in
    // informe() depends on it having been set.
    m_principal->UsarVentanasInforme([] { return CrearFSolProgramas(); });
    m_principal->show();
    // The first activation's report manager, out of the way.
    auto cerrado = std::make_shared<bool>(false);
    // The watcher has to be registered before FormActivate(), which brings the manager up. The
    // flag is shared and not a plain local, so the callback can still set it if it runs after this
    // method has given up and returned.
    prueba::alAparecer<TUPanel>(u"the report manager of the first activation"_s,
                                [cerrado](TUPanel *panel) {
                                    panel->reject();
                                    *cerrado = true;
                                });
    m_principal->FormActivate();
    // A moment past the manager's own wait, which names it.
    if (!QTest::qWaitFor([cerrado] { return *cerrado; }, prueba::kLimiteEsperaMs + 1000))
        return nullptr;
    return m_principal.get();
}

// Writes the report first and then has the main window open it by name, without folder or
// extension. Null comes back when there is no main window, when writing or opening fails, or when
// the active window is of another type.
TFSolProgramas *TstFamiliaVentanas::informe()
{
    const QString ruta = m_inst->programa() + u"Solicitudes/Caso.qlm"_s;
    if (!m_principal || !prueba::escribirInforme(ruta) ||
        !m_principal->CrearVentanaInforme(u"Caso"_s))
        return nullptr;
    return qobject_cast<TFSolProgramas *>(m_principal->VentanaActiva());
}

// The caso column selects the branch of the test, and texto holds just the beginning of the
// expected message, because some go on with details such as a file or a language.
void TstFamiliaVentanas::cajasSobreSuVentana_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("texto"); // how the last box's text starts
    QTest::newRow("QUELM07, quit over the maximised main window")
        << u"salir maximizada"_s << u"¿Quiere salir de la aplicación?"_s;
    QTest::newRow("QUELM07, quit over the main window off the middle")
        << u"salir a un lado"_s << u"¿Quiere salir de la aplicación?"_s;
    QTest::newRow("QUELM07, damaged installation, no window yet")
        << u"corruptos"_s << u"Hay ficheros corruptos reinstale la aplicación"_s;
    QTest::newRow("report manager, import error")
        << u"importar"_s << u"Ha ocurrido un error importando los documentos."_s;
    QTest::newRow("report manager, delete question") << u"eliminar"_s << u"¿Está seguro"_s;
    QTest::newRow("attachment dialog near the screen's corner")
        << u"adjunto"_s << u"Ya hay un documento adjunto"_s;
    QTest::newRow("Rivido, at the lower left of the screen")
        << u"rivido"_s << u"Cambiando el idioma a "_s;
    QTest::newRow("Montador, local mode") << u"montador"_s << u"Modo local"_s;
    QTest::newRow("Enlazador, unreadable settings, window moved")
        << u"enlazador"_s << u"ERROR al leer el fichero de configuración:"_s;
}

// Every box opens over the middle of the window it belongs to (of the screen without one) and
// stays whole on the screen; Ctrl+C copies its text, or what of it is selected.
void TstFamiliaVentanas::cajasSobreSuVentana()
{
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    // The hook reads this at the moment a box appears, so each branch must set it before the
    // action that raises the box. Being a QPointer, it falls back to the screen's centre if the
    // window is gone.
    QPointer<QWidget> dueno; // the window the next box belongs to; none: the screen
    QList<CajaVista> vistas;
    // Called for every message box while the row runs. It measures the box, tries the three ways
    // of copying, stores the result and answers No. The checks wait until the end of the test,
    // when the windows and their modal loops are finished with.
    dialogos::alMostrarCaja([&](QDialog &caja) {
        CajaVista v;
        v.caja = caja.frameGeometry();
        v.zona = caja.screen()->availableGeometry();
        // The owner's position is read now and not when the branch starts, since windows are moved
        // or maximised after they are created.
        v.centro = dueno ? dueno->frameGeometry().center() : v.zona.center();
        auto *area = caja.findChild<QTextEdit *>(u"textoMensaje"_s);
        if (area) {
            v.texto = area->toPlainText();
            // This copy has to come before setFocus() below, as it covers the box with the focus
            // it opened with. If nothing in the box has the focus, the key goes to the box itself.
            v.copiado = copiar(caja.focusWidget() ? caja.focusWidget() : &caja);
            area->setFocus(Qt::MouseFocusReason);
            v.copiadoEnTexto = copiar(area);
            QTextCursor cursor = area->textCursor();
            // Selects the first word by anchoring at 0 and extending to the end of the word: for
            // "Modo local" the selection is "Modo", which is also what the final check cuts out of
            // the text.
            cursor.setPosition(0);
            cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            area->setTextCursor(cursor);
            v.copiadoParte = copiar(area);
        }
        vistas.append(v);
        return QMessageBox::No;
    });

    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    // Kept alive until the boxes are checked.
    std::unique_ptr<QWidget> ventana;
    if (caso.startsWith(u"salir")) {
        TFPrincipal *p = quelm();
        QVERIFY(p);
        if (caso == u"salir maximizada") {
            p->showMaximized();
        } else {
            p->showNormal();
            // Puts the middle of the window well away from that of the screen, so a box centred on
            // the wrong one is noticed. On a screen of 800 by 600 the window takes 400 by 300 at
            // (20, 40), with its middle near (220, 190) instead of (400, 300).
            p->setGeometry(pantalla.left() + 20, pantalla.top() + 40, pantalla.width() / 2,
                           pantalla.height() / 2);
        }
        QVERIFY(QTest::qWaitForWindowExposed(p));
        dueno = p;
        // Closing asks the quit question, and the hook runs inside this call, so dueno is already
        // set.
        p->close();
    } else if (caso == u"corruptos") {
        // The list names a file that the installation does not hold, so FormCreate() has to fail
        // after showing its box. No window belongs to it, dueno stays null and the screen's centre
        // is expected.
        m_inst->ponerLista({u"falta.bd"_s});
        TFPrincipal p(m_inst->programa());
        QVERIFY(!p.FormCreate());
    } else if (caso == u"importar" || caso == u"eliminar") {
        TFPrincipal *p = quelm();
        QVERIFY(p);
        QVERIFY(prueba::escribirInforme(m_inst->programa() + u"Solicitudes/Caso.qlm"_s));
        // A file with the report extension but no report inside, which makes the import fail with
        // its message.
        const QString roto = carpeta.filePath(u"Roto.qlm"_s);
        QVERIFY(prueba::escribirBytes(roto, "no es un informe"));
        // Triggering the action opens the manager modally, so the steps that follow are handed
        // over as a function to be run inside it. The result is false when the manager never came
        // up.
        const bool hecho = prueba::enVentanaModal<TUPanel>(
            u"the report manager"_s, [p] { p->Accion(u"Panel"_s)->trigger(); },
            [&](TUPanel *panel) {
                // The list is filled after the window opens. Until that is done there may be no
                // first item to select for the delete question.
                QTRY_VERIFY(!panel->Rellenando());
                dueno = panel;
                if (caso == u"importar") {
                    // The file dialog's answer is left ready before the action that asks for it.
                    dialogos::responderFichero(roto);
                    panel->Accion(u"Importar"_s)->trigger();
                } else {
                    panel->cuadro->topLevelItem(0)->setSelected(true);
                    panel->Accion(u"Eliminar"_s)->trigger();
                }
                // Ends the manager's modal loop, so that the trigger that opened it can return.
                panel->reject();
            });
        QVERIFY2(hecho, "the report manager did not open");
    } else if (caso == u"adjunto") {
        QVERIFY(quelm());
        TFSolProgramas *v = informe();
        QVERIFY(v);
        QDir().mkpath(carpeta.filePath(u"otra"_s));
        // Two files with the same name in different folders: attaching the second is what makes
        // the dialog say that such a document is already there.
        const QString a = carpeta.filePath(u"informe.pdf"_s);
        const QString b = carpeta.filePath(u"otra/informe.pdf"_s);
        QVERIFY(prueba::escribirBytes(a, "uno") && prueba::escribirBytes(b, "dos"));
        auto *adjuntar = v->Frame_pag51->findChild<QCheckBox *>(u"adjuntars"_s);
        QVERIFY(adjuntar);
        // The box for attaching documents is ticked before the action opens the dialog.
        adjuntar->setChecked(true);
        const bool hecho = prueba::enVentanaModal<TFc2_ctf>(
            u"the attachment dialog"_s, [v] { v->Frame_pag51->Action1()->trigger(); },
            [&](TFc2_ctf *dialogo) {
                // Where the user left it: its right part beyond the screen's edge.
                dialogo->move(pantalla.right() - dialogo->width() / 2,
                              pantalla.bottom() - 2 * dialogo->height());
                dueno = dialogo;
                // Both files take the same path through the dialog: description, file answer,
                // browse button, accept. The first pass attaches informe.pdf, and the second one
                // brings up the message being tested.
                for (const QString &fichero : {a, b}) {
                    dialogo->descripcion->setText(u"Parte"_s);
                    dialogos::responderFichero(fichero);
                    dialogo->bt_ruta->click();
                    dialogo->Aceptar->trigger();
                }
                dialogo->Cancelar->trigger();
            });
        QVERIFY2(hecho, "the attachment dialog did not open");
    } else if (caso == u"rivido") {
        auto rivido =
            std::make_unique<lanzador::TFPrincipal>(carpeta.path(), carpeta.filePath(u"Rivido"_s));
        rivido->show();
        QVERIFY(QTest::qWaitForWindowExposed(rivido.get()));
        // Where the launcher places itself.
        rivido->move(0, pantalla.height() - lanzador::TFPrincipal::kAlto - 30);
        dueno = rivido.get();
        // The message about changing the language is raised inside this call, after the launcher
        // has been moved to its corner and named as the owner.
        rivido->cambiaridioma(u"valenciano"_s);
        ventana = std::move(rivido);
    } else if (caso == u"montador") {
        montador::Entorno e;
        e.argumentos = QStringList{u"0"_s, u"local"_s};
        e.carpetaPrograma = carpeta.path();
        auto w = std::make_unique<montador::TFUpdate>(e);
        // Set before Iniciar(), which shows the local mode message during the call.
        dueno = w.get();
        w->Iniciar();
        ventana = std::move(w);
    } else if (caso == u"enlazador") {
        auto w = std::make_unique<enlazador::TFConexionInternet>(carpeta.filePath(u"conf.bd"_s));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Moved once it is already on the screen, so the box must follow where the window is now
        // and not where it first opened.
        w->move(pantalla.topLeft() + QPoint(10, 30));
        dueno = w.get();
        // The temporary folder holds no conf.bd, so reading the settings fails and the error box
        // appears.
        w->BitBtn1Click();
        ventana = std::move(w);
    }

    QVERIFY(!vistas.isEmpty());
    // A row may meet more than one box on its way. Only the last is known by its text, but the
    // loop below checks the place and the copied text of each.
    QVERIFY2(vistas.last().texto.startsWith(texto), qPrintable(vistas.last().texto));
    for (const CajaVista &v : std::as_const(vistas)) {
        const QString donde = QStringLiteral("box at (%1,%2) %3x%4, centre expected at (%5,%6)")
                                  .arg(v.caja.x())
                                  .arg(v.caja.y())
                                  .arg(v.caja.width())
                                  .arg(v.caja.height())
                                  .arg(v.centro.x())
                                  .arg(v.centro.y());
        QVERIFY2(v.zona.contains(v.caja), qPrintable(donde));
        QVERIFY2(centradaEnEje(v.caja.left(), v.caja.right(), v.centro.x(), v.zona.left(),
                               v.zona.right(), 0),
                 qPrintable(donde));
        // Horizontally the box must touch the edge exactly, while vertically its top may rest up
        // to 48 pixels below the start of the area, the room left for a title bar.
        QVERIFY2(centradaEnEje(v.caja.top(), v.caja.bottom(), v.centro.y(), v.zona.top(),
                               v.zona.bottom(), 48),
                 qPrintable(donde));
        QCOMPARE(v.copiado, v.texto);
        QCOMPARE(v.copiadoEnTexto, v.texto);
        // The first word ends at a blank or at a line break, whichever comes first, so the text is
        // cut at both: "Uno\ndos tres" gives "Uno\ndos" after the first cut and "Uno" after the
        // second.
        QCOMPARE(v.copiadoParte, v.texto.section(u' ', 0, 0).section(u'\n', 0, 0));
    }
}

void TstFamiliaVentanas::sinMenuDeNombres_data()
{
    QTest::addColumn<QString>("donde");
    for (const char *barra :
         {"MArchivo", "ActionToolBar1", "MValidar", "MImprimir", "Merrores", "MVentana"})
        QTest::addRow("QUELM07, tool bar %s", barra) << u"barra "_s + QLatin1StringView(barra);
    QTest::newRow("QUELM07, menu bar") << u"menu"_s;
    QTest::newRow("QUELM07, section tree docked, its title") << u"apartados"_s;
    QTest::newRow("QUELM07, error list docked, its title") << u"errores"_s;
    QTest::newRow("QUELM07, report window") << u"informe"_s;
    QTest::newRow("report manager, its tool bar") << u"gestor"_s;
    QTest::newRow("attachment dialog, its tool bar") << u"adjuntos"_s;
    QTest::newRow("Rivido, its window") << u"rivido"_s;
    QTest::newRow("Montador, its window") << u"montador"_s;
    QTest::newRow("Enlazador, its tool bar") << u"enlazador"_s;
}

// A right click on any bar, dock or window of the family opens no menu of the toolkit's own
// making, which would list the bars and docks by their internal names.
void TstFamiliaVentanas::sinMenuDeNombres()
{
    QFETCH(QString, donde);
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    // Owns any window made in this test. It is destroyed when the test returns, before cleanup()
    // closes the main window that some of them refer to.
    std::unique_ptr<QWidget> ventana;
    QWidget *objetivo = nullptr;
    QPoint punto;
    if (donde == u"rivido") {
        ventana =
            std::make_unique<lanzador::TFPrincipal>(carpeta.path(), carpeta.filePath(u"Rivido"_s));
    } else if (donde == u"montador") {
        montador::Entorno e;
        e.carpetaPrograma = carpeta.path();
        ventana = std::make_unique<montador::TFUpdate>(e);
    } else if (donde == u"enlazador") {
        auto w = std::make_unique<enlazador::TFConexionInternet>(carpeta.filePath(u"conf.bd"_s));
        objetivo = w->barraAcciones();
        ventana = std::move(w);
    }
    if (ventana) {
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
        if (!objetivo)
            objetivo = ventana.get();
    } else {
        TFPrincipal *p = quelm();
        QVERIFY(p);
        p->resize(900, 700);
        QVERIFY(QTest::qWaitForWindowExposed(p));
        TFSolProgramas *v = informe();
        QVERIFY(v);
        if (donde.startsWith(u"barra ")) {
            // The row holds "barra " and the bar's name; dropping the six leading characters turns
            // "barra MValidar" into "MValidar".
            objetivo = p->BarraHerramientas(donde.mid(6));
        } else if (donde == u"menu") {
            objetivo = p->menuBar();
            // Four pixels from the right end, away from the menu titles that start at the left, so
            // the click lands on the bar itself.
            punto = QPoint(objetivo->width() - 4, objetivo->height() / 2);
        } else if (donde == u"apartados" || donde == u"errores") {
            QDockWidget *dock = nullptr;
            if (donde == u"apartados") {
                p->MostrarNavegacion(true);
                dock = p->Navegacion();
            } else {
                p->FErrores()->Mostrar(true);
                dock = p->FErrores();
                // The row is about the docked list, so a floating one is docked first. Docking and
                // showing may take some turns of the event loop, which is why the state is waited
                // for below.
                dock->setFloating(false);
            }
            QVERIFY(dock);
            QTRY_VERIFY(dock->isVisible() && !dock->isFloating());
            objetivo = dock;
            // Three pixels below the top is within the dock's title; the centre would lie over its
            // content.
            punto = QPoint(dock->width() / 2, 3);
        } else if (donde == u"informe") {
            objetivo = v;
        } else if (donde == u"gestor") {
            // The manager has the main window as parent and ventana as owner. Deleting it first is
            // fine with Qt, because a child that is destroyed takes itself off its parent's list.
            auto panel = std::make_unique<TUPanel>(p);
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
            objetivo = panel->findChild<QToolBar *>();
            ventana = std::move(panel);
        } else if (donde == u"adjuntos") {
            auto dialogo = std::make_unique<TFc2_ctf>(v->Frame_pag51);
            dialogo->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialogo.get()));
            objetivo = dialogo->findChild<QToolBar *>();
            ventana = std::move(dialogo);
        }
    }
    QVERIFY(objetivo && objetivo->isVisible());
    // A null point means that the branch chose none, and the middle of the widget is used. The
    // menu bar and the docks set theirs.
    if (punto.isNull())
        punto = objetivo->rect().center();
    QContextMenuEvent clic(QContextMenuEvent::Mouse, punto, objetivo->mapToGlobal(punto));
    // Qt passes a context menu event that a widget ignores on to its parent, so a click on a bar
    // or dock can also reach the main window, where the toolkit's list of bars and docks would
    // come from.
    QCoreApplication::sendEvent(objetivo, &clic);
    QCoreApplication::processEvents();
    QStringList ofrecido;
    // The entries are read before the menu closes, so a failure can name them, and closing it
    // keeps the popup from staying open into the next row.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (const QAction *a : menu->actions())
            ofrecido << a->text();
        menu->close();
    }
    QVERIFY2(ofrecido.isEmpty(), qPrintable(ofrecido.join(u", "_s)));
}

void TstFamiliaVentanas::pegarConTexto_data()
{
    // The rows without text, and the column they use, come from the shared helper; this test adds
    // the single row that has text.
    prueba::filasSinTexto();
    QTest::newRow("text") << u"texto"_s;
}

// Pegar, in the menu and on the tool bar, is ready exactly while the clipboard holds text to
// paste, and follows the clipboard as it changes; with text it pastes into the focused field.
void TstFamiliaVentanas::pegarConTexto()
{
    QFETCH(QString, contenido);
    TFPrincipal *p = quelm();
    QVERIFY(p);
    TFSolProgramas *v = informe();
    QVERIFY(v);
    // Brings the first page to the front, since a field on a hidden page cannot take the focus
    // that is waited for below.
    v->PCPrincipal->setCurrentIndex(0);
    auto *campo = v->findChild<QLineEdit *>(u"nombreac"_s);
    QVERIFY(campo);
    QAction *pegar = p->Accion(u"EditPaste1"_s);
    // The tool bar's button is looked up through the action, so that its own state can be checked
    // as well as the action's.
    QWidget *boton = p->BarraHerramientas(u"ActionToolBar1"_s)->widgetForAction(pegar);
    QVERIFY(boton);

    const bool conTexto = contenido == u"texto";
    // From the opposite state first: the action must follow a change, not only the start.
    auto *antes = new QMimeData;
    // For the row with text the starting clipboard is an empty data object; for the others it
    // holds "Ana". Either way the action has to change state when the second content arrives.
    if (!conTexto)
        antes->setText(u"Ana"_s);
    // The clipboard takes ownership of the data object, so it is neither deleted nor reused here;
    // the second content is a new object.
    QGuiApplication::clipboard()->setMimeData(antes);
    QCOMPARE(pegar->isEnabled(), !conTexto);

    auto *datos = prueba::datosSinTexto(contenido);
    if (conTexto)
        datos->setText(u"Pegado"_s);
    QGuiApplication::clipboard()->setMimeData(datos);
    QCOMPARE(pegar->isEnabled(), conTexto);
    QCOMPARE(boton->isEnabled(), conTexto);

    campo->setFocus();
    QTRY_VERIFY(campo->hasFocus());
    // Triggered in every row: without text the field must still be empty, and with it the field
    // must hold exactly what was copied.
    pegar->trigger();
    QCOMPARE(campo->text(), conTexto ? u"Pegado"_s : QString());
}

QTEST_MAIN(TstFamiliaVentanas)
#include "tst_familia_ventanas.moc"
