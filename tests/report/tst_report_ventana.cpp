// The report window: a report opens, is edited through real widgets, is validated for its
// required fields into the error list, is saved encrypted, reopens unchanged and asks its
// question on closing.

#include "checks/UConversiones.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "gui/TextoPlano.h"
#include "report/Componentes.h"
#include "report/Informe.h"
#include "report/SeccionesInforme.h"
#include "report/UControlesEx.h"
#include "report/VentanaInforme.h"
#include "tests/support/Ficheros.h"
#include "tests/support/SoporteInforme.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>

using namespace qlm;
using prueba::VentanaPrueba;

using prueba::leerBytes;

// Each test works on a new report R1 in a temporary folder, with PrincipalPrueba in the role of
// the main window: it supplies language, texts, version and error list. Dialogs are recorded
// instead of waiting for a user, and their answers are queued before the action that asks. Focus
// decides several results, so the windows are really shown and activated.
class TstReportVentana : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void abrirEditarGuardarReabrir();
    void sinCambios();
    void abrirFallido();
    void paginaQueNoCargaNoSeSobrescribe();
    void guardadoQueNoSeReleeria();
    void salirCambiandoDePagina_data();
    void salirCambiandoDePagina();
    void cierre_data();
    void cierre();
    void guardadoFallido();
    void obligatoriosEnOrden_data();
    void obligatoriosEnOrden();
    void irACampo();
    void enfocarControl();
    void borrarDependientes();
    void textosDeLaVentana();
    void modoAnexo();
    void bloquearEdicion();
    void formatoAntiguo();
    void enElAreaDeDocumentos();

private:
    // Opens the report in a window that cleanup will delete, shows it and tries to make it active.
    VentanaPrueba *abrir(const QString &nombre);
    void rellenarObligatorios(VentanaPrueba *v);

    // Declared before m_principal, which works inside this folder. Members are destroyed in
    // reverse order, so the folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<prueba::PrincipalPrueba> m_principal;
    // Closed windows free themselves, which turns their entry here into null. A list of raw
    // pointers would make cleanup delete them a second time.
    QList<QPointer<VentanaPrueba>> m_ventanas;
};

void TstReportVentana::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_principal = std::make_unique<prueba::PrincipalPrueba>(m_dir.path());
    dialogos::setModoPrueba(true);
}

// Brings back the shared state that a test may leave changed, such as CancelarCierre after a
// refused close or another language. The folder is removed before it is created again, so that
// reports or damaged files from the previous test cannot be opened by this one. Test texts are not
// reset here; textosDeLaVentana restores its own.
void TstReportVentana::init()
{
    dialogos::limpiar();
    m_principal->idioma = 0;
    m_principal->errores.Limpiar();
    m_principal->CancelarCierre = false;
    QDir(m_principal->carpetaSolicitudes()).removeRecursively();
    QDir().mkpath(m_principal->carpetaSolicitudes());
    QVERIFY(m_principal->crearInforme(QStringLiteral("R1")));
}

// Deletes windows that a test left open or that a failed check abandoned. For a window already
// gone, data() is null and delete does nothing.
void TstReportVentana::cleanup()
{
    for (const auto &v : std::as_const(m_ventanas))
        delete v.data();
    m_ventanas.clear();
}

// The window enters the list before Abrir, which can throw, so that cleanup finds it in that case
// too. A window that does not become active gives a warning and not a failure, because many tests
// do not depend on the focus.
VentanaPrueba *TstReportVentana::abrir(const QString &nombre)
{
    auto *v = new VentanaPrueba;
    m_ventanas.append(v);
    v->Abrir(nombre);
    v->show();
    v->activateWindow();
    if (!QTest::qWaitForWindowActive(v))
        qWarning("window not active");
    return v;
}

// Fills exactly what an empty report lacks: the seven faults listed first in obligatoriosEnOrden.
// Ticking mujer answers the group whose fault is reported on hombre. The company and leave fields
// stay empty, so their dependents are not required either. A new required field has to be added
// here, or tests that expect the state Validada will fail.
void TstReportVentana::rellenarObligatorios(VentanaPrueba *v)
{
    v->pag1->nombre->setText(QStringLiteral("Ana"));
    v->pag1->fechaac->setText(QStringLiteral("01/02/2007"));
    v->pag1->municipio->setText(QStringLiteral("Valencia"));
    v->pag1->mem1->setPlainText(QStringLiteral("Caída"));
    v->pag1->mujer->setChecked(true);
    v->pag5->campo->setText(QStringLiteral("x"));
    v->pag3->campo->setText(QStringLiteral("y"));
}

// Follows one report through its whole life: typed in, saved, read from disk without the window,
// and opened again. The values are checked in both forms, as stored and as shown, since the two
// differ for line breaks and attachments.
void TstReportVentana::abrirEditarGuardarReabrir()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    QCOMPARE(v->windowTitle(), QStringLiteral("Informe: R1"));
    QCOMPARE(v->NombreInforme, QStringLiteral("R1"));
    // A new report has no hash yet, so there is nothing to compare its contents with, and it
    // counts as changed even before the first edit.
    QVERIFY(v->informe().hash().isEmpty());
    QVERIFY(!v->SinCambios()); // never saved

    rellenarObligatorios(v);
    // The value set directly is cleared and typed again through key events, so that filters and
    // exit checks take part as they do for a user.
    v->pag1->nombre->clear();
    v->pag1->nombre->setFocus();
    prueba::teclear(v->pag1->nombre, QStringLiteral("José Pérez"));
    v->pag1->nif->setFocus();
    prueba::teclear(v->pag1->nif, QStringLiteral("12345678z"));
    // The caret is still in nif, so its exit check has not run. ConfirmarEdicion makes it run now,
    // which turns the final z into a capital; the save then stores the corrected value.
    QVERIFY(v->ConfirmarEdicion());
    QCOMPARE(v->pag1->nif->text(), QStringLiteral("12345678Z"));
    v->pag1->mem1->setFocus();
    v->pag1->mem1->moveCursor(QTextCursor::End);
    QTest::keyClicks(v->pag1->mem1, QStringLiteral(" Dos"));
    QTest::keyClick(v->pag1->mem1, Qt::Key_Return);
    QTest::keyClicks(v->pag1->mem1, QStringLiteral("lineas"));
    v->pag1->tipovia->setCurrentIndex(2);
    // Row 0 is the title row, so two rows leave one for data, and the attachment is written in row
    // 1.
    v->pag1->c2_ctf->setRowCount(2);
    ponerCelda(v->pag1->c2_ctf, 1, 0, QStringLiteral("Parte"));
    ponerCelda(v->pag1->c2_ctf, 1, 1, QStringLiteral("C:\\docs\\parte.pdf"));

    // Changed after the window opened, which shows that the version is taken when saving and not
    // when opening.
    m_principal->version = QStringLiteral("2.3.4");
    QVERIFY(v->Guardar());
    // The state is the result of the validation made by the save: with no required field missing
    // it becomes Validada. obligatoriosEnOrden covers the opposite case, where it stays empty.
    QCOMPARE(v->informe().estado(), QStringLiteral("Validada"));
    QCOMPARE(v->informe().version(), QStringLiteral("2.3.4"));
    QVERIFY(dialogos::mostrados().isEmpty());
    QVERIFY(v->SinCambios());

    // The file is enciphered (salt, vector, padded cipher text) and holds no plain copy.
    const QString ruta = m_principal->rutaInforme(QStringLiteral("R1"));
    const QByteArray bytes = leerBytes(ruta);
    QVERIFY(!bytes.contains("solicitud"));
    QCOMPARE((bytes.size() - TCrypto::kHeaderSize) % 16, 0);
    // One file in the folder also means that the save left no temporary file beside the report.
    QCOMPARE(QDir(m_principal->carpetaSolicitudes()).entryList(QDir::Files),
             QStringList{QStringLiteral("R1.qlm")});

    // The file is read with a fresh TCrypto and without the window, so these checks see what was
    // written and not what the widgets hold.
    TCrypto crypto;
    xml::XmlDocument doc = informe::cargarInforme(ruta, crypto);
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    const auto cabecera = raiz.Get_cabecera();
    QCOMPARE(cabecera.Get_versionform(), QStringLiteral("QUELM07"));
    QCOMPARE(cabecera.Get_versionproy(), QStringLiteral("06/09/2007"));
    QCOMPARE(cabecera.Get_version(), QStringLiteral("2.3.4"));
    QCOMPARE(cabecera.Get_estado(), QStringLiteral("Validada"));
    const QString hash = cabecera.Get_hash();
    // The window must keep the same hash that it wrote, because SinCambios relies on it after
    // saving. The pattern asks for 64 capital hexadecimal digits, that is, 32 bytes.
    QCOMPARE(hash, v->informe().hash());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(hash).hasMatch());
    QStringList hijos;
    for (QDomElement e = cabecera.element().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        hijos << e.tagName();
    // The order of the header elements is part of the format, so the names are compared as a list
    // and an element added in the middle fails.
    QCOMPARE(hijos, (QStringList{QStringLiteral("versionform"), QStringLiteral("versionproy"),
                                 QStringLiteral("version"), QStringLiteral("estado"),
                                 QStringLiteral("codigoKORVENAT"), QStringLiteral("hash")}));
    const auto datos = raiz.Get_datos();
    // In a normal window the main body stays empty: the fields of each page go into an annex named
    // after its frame. The annexes follow the order of the tabs, 11, 51, 31, and not the order of
    // their numbers.
    QCOMPARE(datos.Get_campos().Count(), 0);
    QCOMPARE(datos.Get_tablas().Count(), 0);
    const auto anexos = datos.Get_anexos();
    QCOMPARE(anexos.Count(), 3);
    QCOMPARE(anexos.Get_anexo(0).Get_id(), QStringLiteral("Frame_pag11"));
    QCOMPARE(anexos.Get_anexo(1).Get_id(), QStringLiteral("Frame_pag51"));
    QCOMPARE(anexos.Get_anexo(2).Get_id(), QStringLiteral("Frame_pag31"));
    // Stored forms differ from the widgets: the memo uses CR LF where the editor has LF, a ticked
    // box is "S", and the combo box is its index as text.
    const auto campos = seccion::leerCampos(anexos.Get_anexo(0).Get_datos_anexo().Get_campos());
    QVERIFY(campos.contains(
        seccion::ValorCampo{QStringLiteral("mem1"), QStringLiteral("Caída Dos\r\nlineas")}));
    QVERIFY(campos.contains(
        seccion::ValorCampo{QStringLiteral("nombre"), QStringLiteral("José Pérez")}));
    QVERIFY(campos.contains(seccion::ValorCampo{QStringLiteral("mujer"), QStringLiteral("S")}));
    QVERIFY(campos.contains(seccion::ValorCampo{QStringLiteral("tipovia"), QStringLiteral("2")}));

    // Reopened in a new window: the same values, unchanged, closes without a question.
    v->close();
    VentanaPrueba *otra = abrir(QStringLiteral("R1"));
    QCOMPARE(otra->pag1->nombre->text(), QStringLiteral("José Pérez"));
    QCOMPARE(otra->pag1->mem1->toPlainText(), QStringLiteral("Caída Dos\nlineas"));
    QVERIFY(otra->pag1->mujer->isChecked());
    QCOMPARE(otra->pag1->tipovia->currentIndex(), 2);
    // The path typed was "C:\docs\parte.pdf". On reopening, its file name alone is kept and placed
    // in the folder of the report, so the grid shows a path that is valid on this machine.
    QCOMPARE(textoCelda(otra->pag1->c2_ctf, 1, 1),
             m_principal->carpetaSolicitudes() + QStringLiteral("R1/parte.pdf"));
    QCOMPARE(otra->informe().estado(), QStringLiteral("Validada"));
    QCOMPARE(otra->informe().hash(), hash);
    QVERIFY(otra->SinCambios());
    // Compared after closing: a window without changes must not rewrite its file, not even with
    // equal contents.
    const QByteArray antes = leerBytes(ruta);
    // The window may be gone once it has closed, so it is watched through a guarded pointer.
    // QTRY_VERIFY keeps the event loop running until the deletion happens.
    QPointer<VentanaPrueba> vigilada = otra;
    QVERIFY(otra->close());
    QVERIFY(dialogos::mostrados().isEmpty());
    QCOMPARE(leerBytes(ruta), antes);
    QTRY_VERIFY(vigilada.isNull()); // closed windows are freed
}

// SinCambios compares the present values with the saved ones and is not a flag raised by the first
// edit. Undoing an edit by hand therefore makes the report unchanged again.
void TstReportVentana::sinCambios()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    rellenarObligatorios(v);
    QVERIFY(v->Guardar());
    v->close();

    // A second window starts from what is on disk, so this also checks that loading does not alter
    // a value by itself.
    VentanaPrueba *w = abrir(QStringLiteral("R1"));
    QVERIFY(w->SinCambios());
    // Typing a character and deleting it again leaves the report as it was.
    w->pag1->nombre->setFocus();
    w->pag1->nombre->end(false);
    QTest::keyClicks(w->pag1->nombre, QStringLiteral("x"));
    QVERIFY(!w->SinCambios());
    w->pag1->nombre->setFocus();
    // Giving the focus may select the text. Moving the caret to the end removes the selection, so
    // that Backspace deletes the x and not the whole name.
    w->pag1->nombre->end(false);
    QTest::keyClick(w->pag1->nombre, Qt::Key_Backspace);
    QVERIFY(w->SinCambios());
    // Any kind of field counts.
    w->pag5->memo->setPlainText(QStringLiteral("nota"));
    QVERIFY(!w->SinCambios());
    // The memo is emptied first so that the grid is the one remaining difference. The added row
    // has no text, yet it counts, because the number of rows is stored as well.
    w->pag5->memo->clear();
    w->pag1->c2_ctf->setRowCount(3);
    QVERIFY(!w->SinCambios());
}

// Three ways to fail with the same exception type: a file that does not exist, a name with folder
// parts, and a file that is not an enciphered report. The window is created here and not with
// abrir, which would let the exception end the test.
void TstReportVentana::abrirFallido()
{
    auto *v = new VentanaPrueba;
    QPointer<VentanaPrueba> vigilada = v;
    QVERIFY_THROWS_EXCEPTION(xml::XmlError, v->Abrir(QStringLiteral("NoExiste")));
    QVERIFY_THROWS_EXCEPTION(xml::XmlError, v->Abrir(QStringLiteral("../R1")));
    QFile basura(m_principal->rutaInforme(QStringLiteral("Basura")));
    QVERIFY(basura.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the failure comes from its contents and not from
    // opening it.
    basura.write(QByteArray(64, 'x'));
    basura.close();
    QVERIFY_THROWS_EXCEPTION(xml::XmlError, v->Abrir(QStringLiteral("Basura")));
    // A window whose report never opened closes without asking and writes nothing.
    const QByteArray antes = leerBytes(basura.fileName());
    v->show();
    QVERIFY(v->close());
    QVERIFY(dialogos::mostrados().isEmpty());
    QCOMPARE(leerBytes(basura.fileName()), antes);
    QTRY_VERIFY(vigilada.isNull());
}

// A page that fails to load leaves a half-filled window: closing it must neither ask nor
// write its empty fields over the stored ones.
void TstReportVentana::paginaQueNoCargaNoSeSobrescribe()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    rellenarObligatorios(v);
    QVERIFY(v->Guardar());
    {
        // The bad value is written through Informe because the combo box could not produce it.
        // tipovia is stored as an index, and "x" is not a number, so loading the page raises
        // EConversion. The file itself remains a correct, enciphered report.
        Informe r;
        r.cargar(m_principal->rutaInforme(QStringLiteral("R1")), QStringLiteral("R1"));
        const auto campos =
            seccion::anexoPorId(r.raiz().Get_datos().Get_anexos(), QStringLiteral("Frame_pag11"))
                .Get_datos_anexo()
                .Get_campos();
        auto valores = seccion::leerCampos(campos);
        for (auto &c : valores) {
            if (c.nombre == u"tipovia")
                c.valor = QStringLiteral("x");
        }
        seccion::escribirCampos(campos, valores, true);
        QVERIFY(r.guardar(
            m_principal->rutaInforme(QStringLiteral("R1")),
            {QStringLiteral("QUELM07"), QStringLiteral("06/09/2007"), QStringLiteral("1.0.0")}));
    }
    // Taken after the altered save, since this is the content that the failed window has to leave
    // alone.
    const QByteArray guardado = leerBytes(m_principal->rutaInforme(QStringLiteral("R1")));

    auto *w = new VentanaPrueba;
    QPointer<VentanaPrueba> vigilada = w;
    QVERIFY_THROWS_EXCEPTION(EConversion, w->Abrir(QStringLiteral("R1")));
    QVERIFY(!w->Abierto());
    w->show();
    QVERIFY(w->close());
    QVERIFY(dialogos::mostrados().isEmpty());
    // An explicit save is refused too, because the report does not count as open. The call comes
    // before the event loop runs again, while the window object still exists.
    QVERIFY(!w->Guardar());
    QCOMPARE(leerBytes(m_principal->rutaInforme(QStringLiteral("R1"))), guardado);
    QTRY_VERIFY(vigilada.isNull());
}

// A value the program itself put into a field (not typed, so not filtered) that the document
// cannot carry: the save either refuses, tells the user and keeps the old file, or writes a
// file that opens again. Never a report that can no longer be opened.
void TstReportVentana::guardadoQueNoSeReleeria()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    rellenarObligatorios(v);
    QVERIFY(v->Guardar());
    const QString ruta = m_principal->rutaInforme(QStringLiteral("R1"));
    const QByteArray antes = leerBytes(ruta);
    const QString hash = v->informe().hash();

    // XML 1.0 allows neither U+0001 nor U+FFFE in a document. setText inserts them without going
    // through the keyboard filter.
    v->pag1->nombre->setText(QStringLiteral("Ana") + QChar(0x1) + QChar(0xFFFE));
    dialogos::limpiar();
    // Both outcomes are accepted. On refusal the hash must stay as it was, or the window would
    // take its unsaved values for saved ones. The reopening below is checked in either case.
    if (!v->Guardar()) {
        QCOMPARE(dialogos::mostrados().size(), 1);
        QCOMPARE(dialogos::mostrados().first().icono, dialogos::Icono::Error);
        QCOMPARE(leerBytes(ruta), antes);
        QCOMPARE(v->informe().hash(), hash);
    }
    auto *otra = new VentanaPrueba;
    m_ventanas.append(otra);
    otra->Abrir(QStringLiteral("R1"));
    QVERIFY(otra->Abierto());
}

void TstReportVentana::salirCambiandoDePagina_data()
{
    QTest::addColumn<QString>("via");
    // Four routes to the same exit check: a click on a tab, the two page buttons, and a change
    // made by code. The last one involves no mouse and so no change of focus before the page
    // changes.
    for (const char *via : {"pestana", "siguiente", "anterior", "programa"})
        QTest::newRow(via) << QString::fromLatin1(via);
}

// Leaving a field by changing page runs its exit check; a refused value is removed and the
// user stays on the field, on its page.
void TstReportVentana::salirCambiandoDePagina()
{
    QFETCH(QString, via);
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    QTabWidget *pc = v->PCPrincipal;
    TPBEditEx *nif = v->pag1->nif;
    QCOMPARE(pc->currentIndex(), 0);
    nif->setFocus();
    QTRY_VERIFY(nif->hasFocus());
    // Three digits are no complete NIF, so the value is refused as soon as the field is left.
    QTest::keyClicks(nif, QStringLiteral("123"));

    if (via == u"pestana") {
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(1).center());
    } else if (via == u"programa") {
        pc->setCurrentIndex(2);
    } else {
        QPushButton *boton = via == u"siguiente" ? v->pag1->Btsiguiente : v->pag1->btanterior;
        // The button lies far down the page, so it is scrolled into view before the click, as a
        // user would do.
        v->pag1->caja->ensureWidgetVisible(boton);
        QTest::mouseClick(boton, Qt::LeftButton);
    }
    // Exactly one dialog: changing the page and sending the focus back must not run the check a
    // second time. The page and the focus are awaited, since the return may need the event loop.
    QCOMPARE(dialogos::mostrados().size(), 1);
    QVERIFY(nif->text().isEmpty());
    QTRY_COMPARE(pc->currentIndex(), 0);
    QTRY_VERIFY(nif->hasFocus());

    // A valid value lets the page change.
    QTest::keyClicks(nif, QStringLiteral("12345678z"));
    pc->setCurrentIndex(1);
    // The count is still 1, the dialog of the first attempt, so the accepted value added none.
    QCOMPARE(dialogos::mostrados().size(), 1);
    QCOMPARE(nif->text(), QStringLiteral("12345678Z"));
    QCOMPARE(pc->currentIndex(), 1);
}

// respuesta is the answer queued for the question, and NoButton means that no question may appear.
// The "no" rows differ just in where the focus is: an edit holding text keeps the window open,
// while an empty edit, a memo or the page control lets it close.
void TstReportVentana::cierre_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("respuesta"); // queued answer, NoButton for none expected
    QTest::addColumn<bool>("cierra");
    QTest::addColumn<bool>("guarda");
    QTest::newRow("unchanged") << QStringLiteral("sin cambios") << int(QMessageBox::NoButton)
                               << true << false;
    QTest::newRow("presented, even changed")
        << QStringLiteral("presentada") << int(QMessageBox::NoButton) << true << false;
    QTest::newRow("yes saves") << QStringLiteral("cambiado") << int(QMessageBox::Yes) << true
                               << true;
    QTest::newRow("no, page control focused")
        << QStringLiteral("cambiado") << int(QMessageBox::No) << true << false;
    QTest::newRow("no, edit with text focused")
        << QStringLiteral("foco en campo") << int(QMessageBox::No) << false << false;
    QTest::newRow("no, empty edit focused")
        << QStringLiteral("foco en campo vacío") << int(QMessageBox::No) << true << false;
    QTest::newRow("no, memo focused")
        << QStringLiteral("foco en memo") << int(QMessageBox::No) << true << false;
}

// Each case starts from a saved report, so a later difference in the file can come from the
// closing alone. The return value of close(), the file, the dialogs and CancelarCierre are then
// compared with the row.
void TstReportVentana::cierre()
{
    QFETCH(QString, caso);
    QFETCH(int, respuesta);
    QFETCH(bool, cierra);
    QFETCH(bool, guarda);

    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    if (caso == u"presentada") {
        v->informe().setEstado(QStringLiteral("Presentada"));
        QVERIFY(v->Guardar());
    } else {
        QVERIFY(v->Guardar());
    }
    const QString ruta = m_principal->rutaInforme(QStringLiteral("R1"));
    const QByteArray antes = leerBytes(ruta);
    // The presented report is changed as well, so it closes without a question because of its
    // state and not because it is equal to its file.
    if (caso != u"sin cambios")
        v->pag1->nombre->setText(QStringLiteral("cambio"));
    if (caso.startsWith(u"foco en")) {
        // With this switch off, the check made while closing leaves the focus where the test puts
        // it. These rows need that, because the answer No is judged by the focused control.
        v->moverFocoAlComprobar = false;
        QWidget *foco = v->pag1->nombre;
        if (caso == u"foco en memo")
            foco = v->pag1->mem1;
        else if (caso == u"foco en campo vacío")
            foco = v->pag1->telefono;
        foco->setFocus();
        QTRY_VERIFY(foco->hasFocus());
    }
    // Set beforehand so that hiding the list can be observed; otherwise the check at the end would
    // pass without any effect from the close.
    m_principal->errores.mostrada = true;
    // The question is asked inside close(), so its answer has to be waiting before the call.
    if (respuesta != QMessageBox::NoButton)
        dialogos::responderSiguiente(QMessageBox::StandardButton(respuesta));

    QPointer<VentanaPrueba> vigilada = v;
    QCOMPARE(v->close(), cierra);
    const auto mostrados = dialogos::mostrados();
    if (respuesta == QMessageBox::NoButton) {
        QVERIFY(mostrados.isEmpty());
    } else {
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto, QStringLiteral("¿Desea guardar los datos de R1?"));
        QCOMPARE(mostrados.first().icono, dialogos::Icono::Informacion);
    }
    // A refusal is passed on to the main window through this flag, so that closing the program can
    // stop too. init sets it back to false, which is what the closing cases expect to find.
    QCOMPARE(m_principal->CancelarCierre, !cierra);
    QVERIFY(!m_principal->errores.mostrada); // the error list is hidden in every case
    QCOMPARE(leerBytes(ruta) != antes, guarda);
    if (cierra)
        QTRY_VERIFY(vigilada.isNull());
    else
        QVERIFY(v->isVisible());
}

void TstReportVentana::guardadoFallido()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    QVERIFY(v->Guardar());
    const QString ruta = m_principal->rutaInforme(QStringLiteral("R1"));
    const QByteArray antes = leerBytes(ruta);
    const QString hash = v->informe().hash();
    // An immutable file cannot be replaced, not even by the superuser.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ruta}) != 0)
        QSKIP("chattr is not available here");
    // A failed QVERIFY returns from the test at once. The guard removes the attribute on that way
    // out as well; otherwise the file could not be deleted and init would fail to empty the folder
    // for the next test.
    auto quitar = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ruta});
    });

    v->pag1->nombre->setText(QStringLiteral("nuevo"));
    // Changed after the window opened: the message has to follow the language in force when the
    // save fails.
    m_principal->idioma = 1;
    QVERIFY(!v->Guardar());
    QCOMPARE(dialogos::mostrados().size(), 1);
    QCOMPARE(dialogos::mostrados().first().icono, dialogos::Icono::Error);
    QVERIFY(dialogos::mostrados().first().texto.startsWith(u"No s'ha pogut guardar l'informe R1"));
    // The reason follows, with the file it concerns.
    const QStringList lineas = dialogos::mostrados().first().texto.split(u'\n');
    // The first line says what could not be done and the second why. The path is looked for in the
    // second, so the two must stay separated by a single line break.
    QCOMPARE(lineas.size(), 2);
    QVERIFY2(lineas.last().contains(ruta), qPrintable(lineas.last()));
    QCOMPARE(leerBytes(ruta), antes);
    QCOMPARE(v->informe().hash(), hash); // the window still knows it differs from its file
    QVERIFY(!v->SinCambios());

    // Answering Yes on closing when the save fails keeps the window and its changes.
    dialogos::limpiar();
    dialogos::responderSiguiente(QMessageBox::Yes);
    QVERIFY(!v->close());
    QVERIFY(m_principal->CancelarCierre);
    // Two dialogs, in this order: the question answered with Yes, then the error of the failed
    // save.
    QCOMPARE(dialogos::mostrados().size(), 2);
    QCOMPARE(dialogos::mostrados().first().texto,
             QStringLiteral("Desitja guardar les dades de R1?"));
    QCOMPARE(v->pag1->nombre->text(), QStringLiteral("nuevo"));
    // The failed attempts must not leave a partly written file beside the report.
    QDir carpeta(m_principal->carpetaSolicitudes());
    QCOMPARE(carpeta.entryList(QDir::Files), QStringList{QStringLiteral("R1.qlm")});
}

void TstReportVentana::obligatoriosEnOrden_data()
{
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("prefijo");
    QTest::newRow("Spanish") << 0 << QStringLiteral("El campo \"");
    QTest::newRow("Valencian") << 1 << QStringLiteral("El camp \"");
}

void TstReportVentana::obligatoriosEnOrden()
{
    QFETCH(int, idioma);
    QFETCH(QString, prefijo);
    m_principal->idioma = idioma;
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    // Clears the list before validating, so each call returns its own faults and not those of the
    // previous one. A line with another report name replaces the result with a text that no
    // expected list contains.
    auto faltas = [this, v] {
        m_principal->errores.Limpiar();
        v->Validar();
        QStringList campos;
        for (const auto &l : std::as_const(m_principal->errores.lineas)) {
            if (l.informe != u"R1")
                return QStringList{QStringLiteral("bad report name")};
            campos << l.campo;
        }
        return campos;
    };
    // Empty report: every required field that applies, page by page, in tab order. The
    // dependent fields do not apply while their masters are empty; the white town does.
    QCOMPARE(faltas(), (QStringList{QStringLiteral("nombre"), QStringLiteral("fechaac"),
                                    QStringLiteral("municipio"), QStringLiteral("mem1"),
                                    QStringLiteral("hombre"), QStringLiteral("p5campo"),
                                    QStringLiteral("p3campo")}));
    // A reference to the live list, not a copy: it is read here before the next call to faltas
    // fills it again.
    const auto &lineas = m_principal->errores.lineas;
    QCOMPARE(lineas.first().mensaje, prefijo + QStringLiteral("Nombre del trabajador") +
                                         (idioma ? QStringLiteral("\" no pot estar buit.")
                                                 : QStringLiteral("\" no puede estar vacío.")));
    // Index 4 is the group, whose field is hombre but whose message must name the group. Skipping
    // the prefix leaves the four letters of "Sexo" in both languages.
    QCOMPARE(lineas.at(4).mensaje.mid(prefijo.size(), 4), QStringLiteral("Sexo"));

    // Tab order, not creation order, decides.
    QWidget::setTabOrder(v->pag1->municipio, v->pag1->nombre);
    QCOMPARE(faltas().mid(0, 3),
             (QStringList{QStringLiteral("fechaac"), QStringLiteral("municipio"),
                          QStringLiteral("nombre")}));

    rellenarObligatorios(v);
    QVERIFY(faltas().isEmpty());
    // Masters with a value make their dependents required; the picker button takes the focus.
    v->pag1->empresa->setText(QStringLiteral("ACME"));
    v->pag1->baja->setChecked(true);
    // The company name makes cifempresa required, and its fault points to the button Bcif. The
    // ticked baja adds diasbaja and obsbaja; a check-box master leaves the fault on the field
    // itself.
    QCOMPARE(faltas(), (QStringList{QStringLiteral("Bcif"), QStringLiteral("diasbaja"),
                                    QStringLiteral("obsbaja")}));
    // The group is unanswered again and reports on its first box, not on mujer, which was just
    // cleared. It comes last because the fields of the other two pages are filled.
    v->pag1->mujer->setChecked(false);
    QCOMPARE(faltas().last(), QStringLiteral("hombre"));

    // A validation with errors leaves the state empty on saving.
    QVERIFY(v->Guardar());
    QCOMPARE(v->informe().estado(), QString());
}

void TstReportVentana::irACampo()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    // The third page is at index 2, so finding the field includes bringing its page to the front
    // before giving it the focus.
    v->IrACampo(QStringLiteral("p3campo"));
    QCOMPARE(v->PCPrincipal->currentIndex(), 2);
    QTRY_VERIFY(v->pag3->campo->hasFocus());

    // An unknown name changes nothing: the page stays where the previous call left it.
    v->IrACampo(QStringLiteral("noexiste"));
    QCOMPARE(v->PCPrincipal->currentIndex(), 2);

    // A field far down its page is scrolled into view.
    v->IrACampo(QStringLiteral("Btsiguiente"));
    QCOMPARE(v->PCPrincipal->currentIndex(), 0);
    // The page was at its top, so a value above zero means that it was scrolled to reach the
    // button.
    QVERIFY(v->pag1->caja->verticalScrollBar()->value() > 0);
    QTRY_VERIFY(v->pag1->Btsiguiente->hasFocus());
    // Names are matched exactly.
    v->IrACampo(QStringLiteral("P3CAMPO"));
    // The field exists on page 2 under its lower-case name. Staying on page 0 shows that a
    // different case is not accepted as a match.
    QCOMPARE(v->PCPrincipal->currentIndex(), 0);
    // What the error list keeps is the name: it finds the field again.
    QCOMPARE(v->BuscarControl(QStringLiteral("mem1")), v->pag1->mem1);
}

void TstReportVentana::enfocarControl()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    // Starts from another page, so that the jump back to page 0 can be seen.
    v->PCPrincipal->setCurrentIndex(2);
    // Switched off with its button: the master takes the focus.
    v->EnfocarControl(v->pag1->cifempresa);
    QCOMPARE(v->PCPrincipal->currentIndex(), 0);
    QTRY_VERIFY(v->pag1->empresa->hasFocus());
    // Switched on: its picker button does.
    v->pag1->empresa->setText(QStringLiteral("ACME"));
    // The same call as before gives another result: text in empresa has switched on cifempresa and
    // its button, and the button now comes before the field.
    v->EnfocarControl(v->pag1->cifempresa);
    QTRY_VERIFY(v->pag1->Bcif->hasFocus());
    // A plain enabled field takes it itself; a disabled memo gives it to its master.
    v->EnfocarControl(v->pag1->nombre);
    QTRY_VERIFY(v->pag1->nombre->hasFocus());
    // baja is not ticked, so the memo that depends on it is disabled and cannot take the focus.
    v->EnfocarControl(v->pag1->obsbaja);
    QTRY_VERIFY(v->pag1->baja->hasFocus());
}

// Clearing goes beyond the dependents: the edit passed in is emptied too. An edit without that
// master, such as nombre, keeps its value.
void TstReportVentana::borrarDependientes()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    v->pag1->empresa->setText(QStringLiteral("ACME"));
    v->pag1->cifempresa->setText(QStringLiteral("B12345678"));
    v->pag1->nombre->setText(QStringLiteral("Ana"));
    v->BorrarDependientes(v->pag1->mem1); // not a field edit: nothing
    v->BorrarDependientes(v->pag1->empresa);
    QVERIFY(v->pag1->empresa->text().isEmpty());
    QVERIFY(v->pag1->cifempresa->text().isEmpty());
    QCOMPARE(v->pag1->nombre->text(), QStringLiteral("Ana"));
}

void TstReportVentana::textosDeLaVentana()
{
    // AdvTabS1_caption appears under both Principal and Solicitud. The first tab must read
    // "Accidente" and not "No", which shows that the window takes its texts from its own section.
    m_principal->textos = xml::XmlDocument::fromBytes(
        "<xml><Principal><AdvTabS1_caption>No</AdvTabS1_caption></Principal><Solicitud>"
        "<Guardar_Caption>Guardar</Guardar_Caption><Guardar_Hint>Guarda el informe</Guardar_Hint>"
        "<AdvTabS1_caption>Accidente</AdvTabS1_caption><AdvTabS5_caption>Anexos</AdvTabS5_caption>"
        "</Solicitud></xml>");
    // Built by hand because the action and the hidden tab must exist before Abrir, which applies
    // the texts.
    auto *v = new VentanaPrueba;
    m_ventanas.append(v);
    auto *accion = new QAction(v);
    accion->setObjectName(QStringLiteral("Guardar"));
    accion->setProperty(textos::kPropiedadCategoria, QStringLiteral("Archivo"));
    // The hidden tab is given a text of its own, and after loading it must still have it.
    v->PCPrincipal->setTabVisible(2, false);
    v->PCPrincipal->setTabText(2, QStringLiteral("oculta"));
    v->Abrir(QStringLiteral("R1"));
    QCOMPARE(v->CodigoIdioma, QStringLiteral("es"));
    QCOMPARE(IdiomaValidacion(), QStringLiteral("es"));
    QCOMPARE(accion->text(), QStringLiteral("Guardar"));
    // The tooltip is read through textoDePista, which gives back the plain text to compare.
    QCOMPARE(textoDePista(accion->toolTip()), QStringLiteral("Guarda el informe"));
    QCOMPARE(v->PCPrincipal->tabText(0), QStringLiteral("Accidente"));
    QCOMPARE(v->PCPrincipal->tabText(1), QStringLiteral("Anexos"));
    QCOMPARE(v->PCPrincipal->tabText(2), QStringLiteral("oculta"));
    v->CargarIdioma(QStringLiteral("cat"));
    QCOMPARE(IdiomaValidacion(), QStringLiteral("cat"));

    QString texto;
    QTextStream salida(&texto);
    // VolcarTextos writes the texts in the same key form that is loaded above, and adds for each
    // frame the labels of its fields. The category property of the action comes out as
    // Guardar_Seccion.
    v->VolcarTextos(salida);
    salida.flush();
    QVERIFY(texto.contains(QStringLiteral("<Guardar_Caption>Guardar</Guardar_Caption>\n"
                                          "<Guardar_Hint>Guarda el informe</Guardar_Hint>\n"
                                          "<Guardar_Seccion>Archivo</Guardar_Seccion>\n")));
    QVERIFY(texto.contains(QStringLiteral("<AdvTabS1_caption>Accidente</AdvTabS1_caption>\n")));
    QVERIFY(texto.contains(QStringLiteral("<Frame_pag11>\n")));
    QVERIFY(texto.contains(
        QStringLiteral("<fechaac_nombrecampo>Fecha del accidente</fechaac_nombrecampo>\n")));
    // The positions show that the label is nested inside its frame element and not just present
    // somewhere in the output.
    QVERIFY(texto.indexOf(u"<Frame_pag11>") < texto.indexOf(u"<nombre_nombrecampo>"));
    QVERIFY(texto.indexOf(u"<nombre_nombrecampo>") < texto.indexOf(u"</Frame_pag11>"));
    QVERIFY(texto.contains(
        QStringLiteral("<Frame_pag51>\n<p5campo_nombrecampo>Campo p5</p5campo_nombrecampo>\n")));
    // Put back because init does not touch the texts, and later tests would open their windows
    // with these.
    m_principal->textos = xml::XmlDocument::withDeclaration();
}

void TstReportVentana::modoAnexo()
{
    // A section window loads and stores one section; values taken from the main body ("v_")
    // are read-only there.
    auto *v = new VentanaPrueba;
    m_ventanas.append(v);
    // The edits are children of the window itself and not of a page. They are created before Abrir
    // so that loading finds them by object name.
    auto *propio = new TPBEditEx(v);
    propio->setObjectName(QStringLiteral("v_empresa"));
    auto *otro = new TPBEditEx(v);
    otro->setObjectName(QStringLiteral("presupuesto"));
    // Mode and annex name must be set before Abrir: they decide which part of the report is loaded
    // and what the title shows.
    v->SetModoAnexo(true);
    v->NombreAnexo = QStringLiteral("Anexo1");
    v->Abrir(QStringLiteral("R1"));
    QCOMPARE(v->windowTitle(), QStringLiteral("Informe: Anexo1"));
    v->show();
    QVERIFY(!propio->isEnabled());
    QCOMPARE(colorDe(propio), colorBlanco());
    QVERIFY(otro->isEnabled());
    otro->setText(QStringLiteral("1.000,00"));
    QVERIFY(v->Guardar());
    QVERIFY(v->SinCambios());

    TCrypto crypto;
    xml::XmlDocument doc =
        informe::cargarInforme(m_principal->rutaInforme(QStringLiteral("R1")), crypto);
    const auto datos = FicheroDatos::Getsolicitud(doc).Get_datos();
    // The main body receives no field. The value is found in the annex that carries the name of
    // the section, which the save created, as R1 was new.
    QCOMPARE(datos.Get_campos().Count(), 0);
    const auto anexo = seccion::buscarAnexo(datos.Get_anexos(), QStringLiteral("Anexo1"));
    QVERIFY(!anexo.isNull());
    QVERIFY(seccion::leerCampos(anexo.Get_datos_anexo().Get_campos())
                .contains(seccion::ValorCampo{QStringLiteral("presupuesto"),
                                              QStringLiteral("1.000,00")}));

    // A second window with an edit of the same object name is enough to read the value back, since
    // the name is what links a stored field to its widget.
    auto *w = new VentanaPrueba;
    m_ventanas.append(w);
    auto *leido = new TPBEditEx(w);
    leido->setObjectName(QStringLiteral("presupuesto"));
    w->SetModoAnexo(true);
    w->NombreAnexo = QStringLiteral("Anexo1");
    w->Abrir(QStringLiteral("R1"));
    QCOMPARE(leido->text(), QStringLiteral("1.000,00"));
}

void TstReportVentana::bloquearEdicion()
{
    VentanaPrueba *v = abrir(QStringLiteral("R1"));
    // A button with an icon and no text, placed on a page, has to be switched off together with
    // the fields.
    auto *conIcono = new QPushButton(QIcon(QPixmap(8, 8)), QString(), v->pag5);
    v->BloquearEdicion();
    for (QWidget *w :
         QList<QWidget *>{v->pag1->nombre, v->pag1->mem1, v->pag1->hombre, v->pag5->campo}) {
        QVERIFY(!w->isEnabled());
        QCOMPARE(colorDe(w), colorBlanco());
    }
    QVERIFY(!conIcono->isEnabled());
    // The page buttons stay on, so a locked report can still be read from page to page.
    QVERIFY(v->pag5->Btsiguiente->isEnabled());
}

void TstReportVentana::formatoAntiguo()
{
    // A current report is left byte for byte as it is.
    const QString actual = m_principal->rutaInforme(QStringLiteral("R1"));
    const QByteArray antes = leerBytes(actual);
    QCOMPARE(ComprobarFormatoFichero(nullptr, QStringLiteral("R1")), informe::Formato::Actual);
    QCOMPARE(leerBytes(actual), antes);

    // A report of the older, unpadded form is turned into the padded form and then opens.
    TCrypto crypto;
    const QByteArray plano = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><cabecera>"
                             "<versionform>QUELM07</versionform><estado>Validada</estado>"
                             "</cabecera><datos><anexos><anexo><id>Frame_pag51</id><datos_anexo>"
                             "<campos><campo><nombre>p5campo</nombre><valor>viejo</valor></campo>"
                             "</campos></datos_anexo></anexo></anexos></datos></solicitud>";
    const QString viejo = m_principal->rutaInforme(QStringLiteral("Viejo"));
    // The last argument asks for the form without padding, which makes this the older kind of
    // file.
    QVERIFY(crypto.escribirCifrado(viejo, plano, false));
    QCOMPARE(ComprobarFormatoFichero(nullptr, QStringLiteral("Viejo")),
             informe::Formato::Convertido);
    // The padded cipher text is a multiple of 16, so the whole file and its header leave the same
    // remainder when divided by 16.
    QCOMPARE(leerBytes(viejo).size() % 16, (TCrypto::kHeaderSize) % 16);
    VentanaPrueba *v = abrir(QStringLiteral("Viejo"));
    QCOMPARE(v->informe().estado(), QStringLiteral("Validada"));
    QCOMPARE(v->pag5->campo->text(), QStringLiteral("viejo"));
    // A name with folder parts is answered like a missing file. Here a value is returned, whereas
    // Abrir throws for the same names.
    QCOMPARE(ComprobarFormatoFichero(nullptr, QStringLiteral("NoExiste")),
             informe::Formato::NoExiste);
    QCOMPARE(ComprobarFormatoFichero(nullptr, QStringLiteral("../R1")), informe::Formato::NoExiste);
}

void TstReportVentana::enElAreaDeDocumentos()
{
    // As the main window holds it: a child of its document area, found as a report window.
    QMdiArea area;
    area.resize(900, 700);
    // Not added to m_ventanas: the sub-window owns this window, and the area, which lives on the
    // stack, owns the sub-window.
    auto *v = new VentanaPrueba;
    v->Abrir(QStringLiteral("R1"));
    QVERIFY(v->Guardar());
    QMdiSubWindow *sub = area.addSubWindow(v);
    QPointer<QMdiSubWindow> vigilada = sub;
    area.show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));

    // The main window knows its documents through this interface, so the cast from the widget held
    // by the sub-window has to work.
    auto *informe = dynamic_cast<IVentanaInforme *>(sub->widget());
    QVERIFY(informe);
    QCOMPARE(informe->InformeAbierto(), QStringLiteral("R1"));
    QVERIFY(!informe->EnModoAnexo());
    informe->MostrarCampo(QStringLiteral("p5campo"));
    QCOMPARE(v->PCPrincipal->currentIndex(), 1);
    QTRY_VERIFY(v->pag5->campo->hasFocus());

    // Closing the sub-window asks the window; a refusal keeps both.
    v->pag5->campo->setText(QStringLiteral("cambio"));
    // Keeps the focus in campo, which holds text, so the answer No is a refusal to close, as in
    // the rows of cierre_data.
    v->moverFocoAlComprobar = false;
    dialogos::responderSiguiente(QMessageBox::No);
    QVERIFY(!sub->close());
    QVERIFY(m_principal->CancelarCierre);
    QVERIFY(vigilada);
    dialogos::responderSiguiente(QMessageBox::Yes);
    QVERIFY(sub->close());
    QTRY_VERIFY(vigilada.isNull());
    // One question for each attempt to close, and no further dialog from the save.
    QCOMPARE(dialogos::mostrados().size(), 2);

    // A refused value keeps the focus, so the edit cannot be confirmed; a window closing
    // with such a value in a field does not check it again on its way out.
    dialogos::limpiar();
    auto *w = new VentanaPrueba;
    w->Abrir(QStringLiteral("R1"));
    QMdiSubWindow *otra = area.addSubWindow(w);
    QPointer<QMdiSubWindow> vigilada2 = otra;
    otra->show();
    area.setActiveSubWindow(otra);
    w->pag1->nif->setFocus();
    QTRY_VERIFY(w->pag1->nif->hasFocus());
    prueba::teclear(w->pag1->nif, QStringLiteral("123"));
    QVERIFY(!w->ConfirmarEdicion());
    QCOMPARE(dialogos::mostrados().size(), 1);
    QVERIFY(w->pag1->nif->hasFocus());
    QVERIFY(w->pag1->nif->text().isEmpty());
    // The refused text was removed, so it is typed again to have an invalid value in the focused
    // field when the window closes.
    prueba::teclear(w->pag1->nif, QStringLiteral("123"));
    // A presented report closes without a question, so a further dialog could come from the field
    // check alone. The count below stays at 1, the dialog raised by ConfirmarEdicion.
    w->informe().setEstado(QStringLiteral("Presentada"));
    w->informe().raiz().Get_cabecera().Set_estado(QStringLiteral("Presentada"));
    QVERIFY(otra->close());
    QTRY_VERIFY(vigilada2.isNull());
    QCOMPARE(dialogos::mostrados().size(), 1);
}

QTEST_MAIN(TstReportVentana)
#include "tst_report_ventana.moc"
