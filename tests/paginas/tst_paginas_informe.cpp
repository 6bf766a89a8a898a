// The investigation report through its real window: a new report filled on its five pages,
// checked as a whole (every finding in its order and language), saved and reopened
// unchanged; the activity-code rule; a presented report locked with its number and barcode;
// the page keys and buttons; the page checks; the reader-field map.

#include "tests/paginas/InformePrueba.h"
#include "tests/support/Esperas.h"

#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "docs/UCamposLectora.h"
#include "gui/Dialogos.h"
#include "gui/UBarraP.h"
#include "gui/UNivelAccion.h"
#include "gui/UPresentar.h"
#include "report/Componentes.h"
#include "report/SeccionesInforme.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"
#include "report/paginas/Uframe_entidadespag1.h"
#include "report/paginas/Uframe_entidadespag2.h"
#include "report/paginas/Uframe_entidadespag3.h"
#include "report/paginas/Uframe_entidadespag4.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "tests/barcode/LecturaCodigos.h"
#include "tests/support/PistaMostrada.h"
#include "tests/support/TextoPintado.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>

using namespace qlm;
using namespace Qt::StringLiterals;
using prueba::control;
using prueba::escribir;

namespace {

// One finding of the check as the tests compare it: the text shown and the object name of the
// control it points to. errores() builds these from the program's list, and the tests write the
// expected ones by hand.
struct Esperado
{
    QString mensaje;
    QString campo;
};

// Reads a page's fields into a map by object name, leaving out the components that claseCampo does
// not class as fields. Because QMap compares by key and value, two pages are equal whatever order
// Componentes() gives. Two fields with the same name would share one entry, and the later one
// would win.
QMap<QString, QString> valores(const TFrame_base *pagina)
{
    QMap<QString, QString> mapa;
    for (QObject *o : pagina->Componentes()) {
        if (claseCampo(o) != ClaseCampo::Ninguna)
            mapa.insert(o->objectName(), valorCampo(o));
    }
    return mapa;
}

// Copies the cell texts of a causes table so that they outlive its window. Counting starts at row
// 1, the same row the tests write their first cause to, so row 0 takes no part in the comparison
// and a table with just that row gives an empty list.
QList<QStringList> filas(const QTableWidget *tabla)
{
    QList<QStringList> todas;
    for (int f = 1; f < tabla->rowCount(); ++f) {
        QStringList celdas;
        for (int c = 0; c < tabla->columnCount(); ++c)
            celdas.append(textoCelda(tabla, f, c));
        todas.append(celdas);
    }
    return todas;
}

} // namespace

class TstPaginasInforme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around every
    // row of every test, and a slot ending in _data supplies the rows for the slot of the same
    // name without the ending.
    void initTestCase();
    void init();
    void cleanup();
    void rellenarValidarGuardarReabrir();
    void erroresEnOrden_data();
    void erroresEnOrden();
    void adjuntoYNoProceden();
    void fueraDelCodigo_data();
    void fueraDelCodigo();
    void guardadoDescompuesto_data();
    void guardadoDescompuesto();
    void cnae_data();
    void cnae();
    void presentadaBloqueada();
    void teclasYBotonesDePagina();
    void comprobacionesDeCampo_data();
    void comprobacionesDeCampo();
    void rechazadoAlCambiarDePagina_data();
    void rechazadoAlCambiarDePagina();
    void textosDeLasPaginas();
    void pistasDeCalendario_data();
    void pistasDeCalendario();
    void estrellaSigueCondicion_data();
    void estrellaSigueCondicion();
    void limitesDeMemos_data();
    void limitesDeMemos();
    void letraDeLosCampos();
    void mapaLectora();
    void muestrasDeLaDemo();
    void progreso();
    void errorDePresentacion();

private:
    TFSolProgramas *abrir(const QString &nombre);
    void rellenar(TFSolProgramas *v);
    QList<Esperado> errores() const;

    // Holds the reports and the reader map written by the tests. It is declared before
    // m_principal, so it is destroyed after it, and the folder outlasts the object that works in
    // it.
    QTemporaryDir m_dir;
    std::unique_ptr<prueba::PrincipalInforme> m_principal;
    // Each window opened through abrir(). The pointers are guarded: one that a test has already
    // deleted reads as null here, and deleting null in cleanup() does nothing.
    QList<QPointer<TFSolProgramas>> m_ventanas;
};

// Prepares what all tests share. With the test mode on, the tests read the messages of the program
// from dialogos::mostrados() afterwards, which is how they tell a silent save or close from one
// that spoke to the user.
void TstPaginasInforme::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_principal = std::make_unique<prueba::PrincipalInforme>(m_dir.path());
    dialogos::setModoPrueba(true);
}

// Puts the shared main object back to a known state before each row: first language, no recorded
// messages, no findings, submission off, and a folder that holds just a new report R1. A test may
// therefore change any of these without restoring them.
void TstPaginasInforme::init()
{
    dialogos::limpiar();
    m_principal->idioma = 0;
    // Comes after the language is set, because the texts loaded are those of the current language.
    m_principal->cargarTextos();
    m_principal->errores.Limpiar();
    m_principal->envio = false;
    // Drops the reports left by the previous row, such as the demo samples. The call removes the
    // folder itself too, so it has to be made again before crearInforme can write in it.
    QDir(m_principal->carpetaSolicitudes()).removeRecursively();
    QDir().mkpath(m_principal->carpetaSolicitudes());
    QVERIFY(m_principal->crearInforme(QStringLiteral("R1")));
}

// Runs even when a failed check made the test return early, so a window does not stay open over
// the folder that the next init() deletes.
void TstPaginasInforme::cleanup()
{
    for (const auto &v : std::as_const(m_ventanas))
        delete v.data();
    m_ventanas.clear();
}

// Opens the window of a report and notes it for cleanup(). Tests should open windows through here;
// the pointer returned may be deleted by the test itself.
TFSolProgramas *TstPaginasInforme::abrir(const QString &nombre)
{
    TFSolProgramas *v = prueba::abrirVentana(nombre);
    m_ventanas.append(v);
    return v;
}

// Takes a copy of the current findings, so a later Limpiar() or Validar() does not alter what a
// test is comparing. The report name of each line is left out; erroresEnOrden checks it
// separately.
QList<Esperado> TstPaginasInforme::errores() const
{
    QList<Esperado> lista;
    for (const auto &l : m_principal->errores.lineas)
        lista.append({l.mensaje, l.campo});
    return lista;
}

// Fills the five pages with valid data through the shared helper. Tests that need a finding start
// from here and spoil one thing, so that every finding they see comes from their own change.
void TstPaginasInforme::rellenar(TFSolProgramas *v)
{
    QVERIFY(prueba::rellenarInforme(v));
}

// Follows one report the whole way: filled in the window, saved, read back from the file without a
// window, then opened in a second window and compared with values copied from the first.
void TstPaginasInforme::rellenarValidarGuardarReabrir()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    QCOMPARE(v->windowTitle(), QStringLiteral("Informe: R1"));
    QVERIFY(!m_principal->envio);
    rellenar(v);
    QVERIFY(dialogos::mostrados().isEmpty());
    // What the checks wrote back: dates in their stored form, codes in upper case, the
    // accident date copied into the empty leave date, the letter refused by the filter.
    QCOMPARE(control<QLineEdit>(v->Frame_pag11, QStringLiteral("fechaac"))->text(),
             QStringLiteral("10/05/2007"));
    QCOMPARE(control<QLineEdit>(v->Frame_pag11, QStringLiteral("fechabaja"))->text(),
             QStringLiteral("10/05/2007"));
    QCOMPARE(control<QLineEdit>(v->Frame_pag11, QStringLiteral("fechaan"))->text(),
             QStringLiteral("01/03/1999"));
    QCOMPARE(control<QLineEdit>(v->Frame_pag11, QStringLiteral("ipf"))->text(),
             QStringLiteral("12345678Z"));
    QCOMPARE(control<QLineEdit>(v->Frame_pag11, QStringLiteral("cifempresa"))->text(),
             QStringLiteral("B12345674"));
    QCOMPARE(control<QLineEdit>(v->Frame_pag41, QStringLiteral("telefonopres"))->text(),
             QStringLiteral("961234567"));

    // A true result does not mean the report is valid: erroresEnOrden gets true for an empty one.
    // The empty list of findings, the state "Validada" and the submission flag are what show that
    // the check passed.
    QVERIFY(v->Guardar());
    // value(0) gives a default entry when the list is empty, so the failure text can be built
    // without an element being there.
    QVERIFY2(m_principal->errores.lineas.isEmpty(),
             qPrintable(m_principal->errores.lineas.value(0).mensaje));
    QCOMPARE(v->informe().estado(), QStringLiteral("Validada"));
    QVERIFY(m_principal->envio);
    QVERIFY(v->SinCambios());

    // Each page in its own section, in the order of the window's tabs.
    TCrypto crypto;
    // Loads the saved file directly, so the next checks look at what is on disk and not at what a
    // window makes of it.
    xml::XmlDocument doc =
        informe::cargarInforme(m_principal->rutaInforme(QStringLiteral("R1")), crypto);
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    QCOMPARE(raiz.Get_cabecera().Get_estado(), QStringLiteral("Validada"));
    const auto anexos = raiz.Get_datos().Get_anexos();
    QStringList ids;
    for (int i = 0; i < anexos.Count(); ++i)
        ids << anexos.Get_anexo(i).Get_id();
    // The section ids are the object names of the frames, compared with their exact case:
    // frame_pag21 starts with a small letter. The attachments page, Frame_pag51, comes second
    // because it is the second tab.
    QCOMPARE(ids, (QStringList{QStringLiteral("Frame_pag11"), QStringLiteral("Frame_pag51"),
                               QStringLiteral("frame_pag21"), QStringLiteral("Frame_pag31"),
                               QStringLiteral("Frame_pag41")}));
    // The fields are stored inside the sections of their pages; none lies directly under the data
    // node.
    QCOMPARE(raiz.Get_datos().Get_campos().Count(), 0);

    // This order is not that of the tabs. It matters just that the list for the second window
    // below names the pages in the same order, since the two are compared by index.
    const QList<TFrame_base *> paginas = {v->Frame_pag11, v->frame_pag21, v->Frame_pag31,
                                          v->Frame_pag41, v->Frame_pag51};
    // Values are copied after the save, so they include what the checks rewrote, and before the
    // close, after which the fields of this window should no longer be read.
    QList<QMap<QString, QString>> antes;
    for (TFrame_base *p : paginas)
        antes.append(valores(p));
    const auto causasAntes = filas(v->frame_pag21->Tabla());
    v->close();

    TFSolProgramas *w = abrir(QStringLiteral("R1"));
    const QList<TFrame_base *> otras = {w->Frame_pag11, w->frame_pag21, w->Frame_pag31,
                                        w->Frame_pag41, w->Frame_pag51};
    // Covers all five pages. The causes table is compared apart, row by row, in the next check.
    for (int i = 0; i < otras.size(); ++i)
        QCOMPARE(valores(otras.at(i)), antes.at(i));
    QCOMPARE(filas(w->frame_pag21->Tabla()), causasAntes);
    // The four sections of causes are numbered from 1. Their green mark has to come back from the
    // loaded causes alone, as nobody has edited anything in this window.
    for (int i = 1; i <= 4; ++i)
        QVERIFY(w->frame_pag21->Estado(i)->property("verde").toBool());
    QVERIFY(m_principal->envio);
    QVERIFY(w->SinCambios());
    // Closing an unchanged report must ask nothing, which the empty list of messages confirms.
    QVERIFY(w->close());
    QVERIFY(dialogos::mostrados().isEmpty());
}

// Both languages of the program.
void TstPaginasInforme::erroresEnOrden_data()
{
    // The number goes straight into the main object's idioma: 0 for Spanish, 1 for Valencian.
    // pistasDeCalendario_data calls this function as well, so a row or column added here also
    // reaches that test.
    QTest::addColumn<int>("idioma");
    QTest::newRow("castellano") << 0;
    QTest::newRow("valenciano") << 1;
}

// An empty report: every required field in the order of the window's tabs, then the causes
// and the presenter, each in the language of the program.
void TstPaginasInforme::erroresEnOrden()
{
    QFETCH(int, idioma);
    // Has to be set before the window opens and the check runs, since the findings are worded in
    // the language current at that moment.
    m_principal->idioma = idioma;
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    // An unfinished report can still be saved as a draft. It gets no state, and submission stays
    // off.
    QVERIFY(v->Guardar());
    QCOMPARE(v->informe().estado(), QString());
    QVERIFY(!m_principal->envio);

    // Only the sentence around the label changes with the language; the labels themselves carry
    // both languages and are the same in both rows. The stated return type makes both branches of
    // the choice a plain QString.
    auto vacio = [idioma](const QString &etiqueta) -> QString {
        return idioma == 0 ? QStringLiteral("El campo \"") + etiqueta +
                                 QStringLiteral("\" no puede estar vacío.")
                           : QStringLiteral("El camp \"") + etiqueta +
                                 QStringLiteral("\" no pot estar buit.");
    };
    const QString cnae = QStringLiteral(
        "CNAE de l'Empresa o Empresari autònom / de la Empresa o Empresario autónomo");
    // The second value is the control that the finding points to, which is not always the field
    // that holds the data: a missing accident date names the button bt_fechaac, while the date
    // itself lives in fechaac. The nine entries of page 1 come first, then one for the attachments
    // and one for the measures, eleven in all.
    QList<Esperado> esperados = {
        {vacio(QStringLiteral("Nom accidentat/ Nombre accidentado")), QStringLiteral("nombreac")},
        {vacio(QStringLiteral("Cognom 1 accidentat / Apellido 1 accidentado")),
         QStringLiteral("apellido1ac")},
        {vacio(QStringLiteral("Nif accidentat / Nif accidentado")), QStringLiteral("ipf")},
        {vacio(QStringLiteral("Data de l'accident / Fecha del accidente")),
         QStringLiteral("bt_fechaac")},
        {vacio(QStringLiteral("Classificació tipus d'accident / Clasificación tipos de accidente")),
         QStringLiteral("Btipoac")},
        {vacio(QStringLiteral("CIF/NIF de l'Empresa o Empresari autònom / de la Empresa o "
                              "Empresario autónomo")),
         QStringLiteral("cifempresa")},
        {vacio(QStringLiteral("Municipi de l'Empresa o Empresari autònom / Muncipio de la "
                              "Empresa o Empresario autónomo")),
         QStringLiteral("Bsoli")},
        {vacio(QStringLiteral("Descripció de l'accident / Descripción del accidente")),
         QStringLiteral("mem1")},
        {vacio(cnae), QStringLiteral("Bcnae09empresa")},
        // The attachments page is the second tab, and is checked second.
        {vacio(QStringLiteral(
             "Comprovar si adjunta documentació / Comprobar si adjunta documentación")),
         QStringLiteral("adjuntars")},
        {vacio(QStringLiteral("Descripció de la mesura / Descripción de la medida")),
         QStringLiteral("mem3")},
    };
    // Both lists follow the numbering of the causes sections: the name at index 0 goes with the
    // button Bcausa1, the one at index 3 with Bcausa4.
    const QStringList seccionesEs = {
        QStringLiteral("CONDICIONES MATERIALES DE TRABAJO"), QStringLiteral("INDIVIDUALES"),
        QStringLiteral("FACTORES RELATIVOS AL AMBIENTE EN EL LUGAR DE TRABAJO"),
        QStringLiteral("ORGANIZACIÓN DEL TRABAJO Y GESTIÓN DE LA PREVENCIÓN")};
    const QStringList seccionesVal = {
        QStringLiteral("CONDICIONS MATERIALS DE TREBALL"), QStringLiteral("INDIVIDUALS"),
        QStringLiteral("FACTORS RELATIUS AL AMBIENT EN EL LLOC DE TREBALL"),
        QStringLiteral("ORGANITZACIÓ DEL TREBALL I GESTIÓ DE LA PREVENCIÓ")};
    // Adds the findings at places 11 to 14, one for each section of causes without a line.
    for (int i = 0; i < 4; ++i)
        esperados.append(
            {idioma == 0 ? QString(QStringLiteral("Tiene que introducir al menos una línea en la "
                                                  "tabla Causas del accidente de la causa ") +
                                   seccionesEs.at(i) + u'.')
                         : QString(QStringLiteral("Ha d'introduïr almenys una línea en la taula "
                                                  "Causes de l'accident de la causa ") +
                                   seccionesVal.at(i) + u'.'),
             QStringLiteral("Bcausa") + QString::number(i + 1)});
    // Place 15, the last of sixteen. It is a single finding for two empty fields, since either tax
    // code would do, and it points to the NIF.
    esperados.append(
        {idioma == 0 ? QStringLiteral("Tiene que introducir el Nif del presentador, el Cif del "
                                      "presentador o ambos del apartado de Información del "
                                      "presentador.")
                     : QStringLiteral("Ha d'introduir el Nif del presentador, el Cif del "
                                      "presentador o ambdós de l'apartat d'Informació del "
                                      "presentador."),
         QStringLiteral("nifpres")});

    // Saving hid the list; the check itself fills it again.
    m_principal->errores.Limpiar();
    v->Validar();
    const QList<Esperado> hallados = errores();
    // Compared before the loop, because at() needs the index to exist in both lists.
    QCOMPARE(hallados.size(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i) {
        QCOMPARE(hallados.at(i).mensaje, esperados.at(i).mensaje);
        QCOMPARE(hallados.at(i).campo, esperados.at(i).campo);
    }
    for (const auto &l : std::as_const(m_principal->errores.lineas))
        QCOMPARE(l.informe, QStringLiteral("R1"));

    // A presenter's tax code makes the name fields that depend on it required.
    escribir(control(v->Frame_pag41, QStringLiteral("cifpres")), QStringLiteral("b12345674"));
    // Runs the exit check of the field being edited, as leaving it would, so that the next
    // Validar() works on a finished value.
    QVERIFY(v->ConfirmarEdicion());
    m_principal->errores.Limpiar();
    v->Validar();
    const QList<Esperado> despues = errores();
    // The total stays at sixteen although the list has changed: the finding for nifpres goes and
    // one for raopres appears. With eleven findings before it, raopres sits at index 11, the
    // causes move to 12 to 15, and Bcausa4 becomes the last.
    QCOMPARE(despues.size(), esperados.size());
    QCOMPARE(despues.at(11).campo, QStringLiteral("raopres"));
    QCOMPARE(despues.last().campo, QStringLiteral("Bcausa4"));
}

// Two rules that look at more than an empty field: answering yes to attachments requires at least
// one file, and the causes table must hold something other than "No proceden causas". The rest of
// the report is valid, so exactly these two findings are expected.
void TstPaginasInforme::adjuntoYNoProceden()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    rellenar(v);
    // Brings the attachments page to the front, because the click that follows needs a button that
    // is on show.
    v->PCPrincipal->setCurrentIndex(1);
    QTest::mouseClick(v->Frame_pag51->Si(), Qt::LeftButton);
    QVERIFY(v->Frame_pag51->Tabla()->isEnabled());
    // Gives each section a single cause whose code is its number followed by 9: "19", "29", "39"
    // and "49". These take the place of the causes entered by rellenar(); if one of those
    // remained, the second finding would not appear.
    for (int i = 1; i <= 4; ++i)
        v->frame_pag21->AplicarApartado(i, prueba::causas(i, {QString::number(i) + u'9'}));
    m_principal->errores.Limpiar();
    v->Validar();
    const QList<Esperado> hallados = errores();
    QCOMPARE(hallados.size(), 2);
    // The attachments are on the second tab and the causes on the third, so their findings come in
    // that order.
    QCOMPARE(hallados.at(0).campo, QStringLiteral("c2_ctf"));
    QCOMPARE(hallados.at(0).mensaje,
             QStringLiteral("Ha de introducir almenos un archivo adjunto dentro del cuadro "
                            "\"Adjuntar archivo\" de la página 2."));
    QCOMPARE(hallados.at(1).campo, QStringLiteral("mem2_2"));
    QCOMPARE(hallados.at(1).mensaje,
             QStringLiteral("Tiene que introducir al menos una causa en la tabla Causas del "
                            "accidente diferente a No proceden causas."));

    // Saving with findings takes the state away and keeps submission off.
    QVERIFY(v->Guardar());
    // The save itself succeeds and the list of findings stays hidden; the empty state is what
    // marks the report as not ready.
    QCOMPARE(v->informe().estado(), QString());
    QVERIFY(!m_principal->envio);
    QVERIFY(!m_principal->errores.mostrada);
}

void TstPaginasInforme::fueraDelCodigo_data()
{
    QTest::addColumn<int>("idioma");
    QTest::newRow("Spanish") << 0;
    QTest::newRow("Valencian") << 1;
}

// A report that holds characters the submission and the PDF form cannot carry (written before
// the fields kept them out, or by another program) opens as it is, and Validar names each
// field, memo and table that holds one, with the character: nothing reaches the agency as "?"
// unseen.
void TstPaginasInforme::fueraDelCodigo()
{
    QFETCH(int, idioma);
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    rellenar(v);
    auto *nombre = control<TPBEditEx>(v->Frame_pag11, QStringLiteral("nombreac"));
    auto *memo = control<TMemoEx>(v->Frame_pag31, QStringLiteral("mem3"));
    QVERIFY(nombre && memo && !nombre->NombreCampo().isEmpty());
    // Labels are kept as text before the window closes. They serve for both languages, although
    // this window is opened in Spanish. A memo without a label is named in the message by its
    // object name.
    const QString etiquetaNombre = nombre->NombreCampo();
    const QString etiquetaMemo =
        memo->NombreCampo().isEmpty() ? memo->objectName() : memo->NombreCampo();
    // setText and setPlainText put the characters in without typing. One goes into each kind of
    // place the check has to search: a line field, a memo and a table cell. The memo and the cell
    // keep their old text, so the character is the only thing wrong with them.
    nombre->setText(QStringLiteral("Ștefan"));
    memo->setPlainText(memo->toPlainText() + QStringLiteral(" Łukasz"));
    QTableWidget *causas = v->frame_pag21->Tabla();
    ponerCelda(causas, 1, 1, textoCelda(causas, 1, 1) + QStringLiteral(" \u2192"));
    // The characters do not stop the save; they cost the report its state. The file therefore
    // holds them for the second window to find.
    QVERIFY(v->Guardar());
    QCOMPARE(v->informe().estado(), QString());
    v->close();

    // The language changes between the two windows, so the findings compared below are worded in
    // the one under test.
    m_principal->idioma = idioma;
    TFSolProgramas *w = abrir(QStringLiteral("R1"));
    // Opening must neither drop nor replace the character: the user has to see what needs
    // changing.
    QCOMPARE(control<QLineEdit>(w->Frame_pag11, QStringLiteral("nombreac"))->text(),
             QStringLiteral("Ștefan"));
    m_principal->errores.Limpiar();
    w->Validar();
    const auto mensaje = [idioma](const QString &campo, const QString &caracter) -> QString {
        return idioma == 0
                   ? u"El campo \""_s + campo + u"\" contiene \""_s + caracter +
                         u"\", un carácter que no se puede enviar al KORVENAT ni imprimir en el "
                         "formulario: cámbielo por otro."_s
                   : u"El camp \""_s + campo + u"\" conté \""_s + caracter +
                         u"\", un caràcter que no es pot enviar a KORVENAT ni imprimir en el "
                         "formulari: canvie'l per un altre."_s;
    };
    const QList<Esperado> hallados = errores();
    // One finding for each spoiled place, in tab order: page 1, the causes, then the measures. Any
    // extra one would mean that rellenar() no longer gives a valid report.
    QCOMPARE(hallados.size(), 3);
    QCOMPARE(hallados.at(0).campo, QStringLiteral("nombreac"));
    QCOMPARE(hallados.at(0).mensaje, mensaje(etiquetaNombre, u"Ș"_s));
    QCOMPARE(hallados.at(1).campo, QStringLiteral("mem2_2"));
    // The name of the table is translated, unlike the field labels, so the expected text depends
    // on the language here.
    QCOMPARE(
        hallados.at(1).mensaje,
        mensaje(idioma == 0 ? u"Causas del accidente"_s : u"Causes de l'accident"_s, u"\u2192"_s));
    QCOMPARE(hallados.at(2).campo, QStringLiteral("mem3"));
    QCOMPARE(hallados.at(2).mensaje, mensaje(etiquetaMemo, u"Ł"_s));
    QVERIFY(w->Guardar());
    QCOMPARE(w->informe().estado(), QString());
    QVERIFY(!m_principal->envio);
}

void TstPaginasInforme::guardadoDescompuesto_data()
{
    // The columns are the place written to, the text with the accent as a separate code point, and
    // the same text composed. In the first row "e" followed by U+0301 must become the single
    // letter "é".
    QTest::addColumn<QString>("donde");
    QTest::addColumn<QString>("descompuesto");
    QTest::addColumn<QString>("compuesto");
    QTest::newRow("line") << u"nombreac"_s << u"Jose\u0301"_s << u"José"_s;
    QTest::newRow("memo") << u"mem3"_s << u"Mari\u0301a"_s << u"María"_s;
    QTest::newRow("causes table") << u"mem2_2"_s << u"Mun\u0303oz"_s << u"Muñoz"_s;
}

// A report saved by an older build may hold a letter and its accent apart, as they were
// pasted. Opened now, it shows, checks, saves (what the submission sends) and prints the
// composed letter, which the code page of the outputs has: nothing goes out as "e?".
void TstPaginasInforme::guardadoDescompuesto()
{
    QFETCH(QString, donde);
    QFETCH(QString, descompuesto);
    QFETCH(QString, compuesto);
    // Loads the report from disk anew at each call and returns its bytes, so the same question can
    // be asked after the first save and after the second.
    const auto guardado = [this] {
        TCrypto crypto;
        return informe::cargarInforme(m_principal->rutaInforme(u"R1"_s), crypto).toBytes();
    };
    // Reads back the place under test: the first cell of causes for mem2_2, otherwise the named
    // field on page 1 or page 3. If the name is found on neither, the empty text makes the check
    // that uses it fail.
    const auto valor = [&donde](TFSolProgramas *v) -> QString {
        if (donde == u"mem2_2")
            return textoCelda(v->frame_pag21->Tabla(), 1, 1);
        // The frames are of different classes, and a braced list in a loop needs one common type,
        // hence the casts to the base class.
        for (TFrame_base *pagina : {static_cast<TFrame_base *>(v->Frame_pag11),
                                    static_cast<TFrame_base *>(v->Frame_pag31)}) {
            if (QObject *o = pagina->Componente(donde))
                return valorCampo(o);
        }
        return {};
    };

    TFSolProgramas *v = abrir(u"R1"_s);
    rellenar(v);
    // Written past the fields, as the older build's pasting did.
    if (donde == u"nombreac") {
        control<QLineEdit>(v->Frame_pag11, donde)->setText(descompuesto);
    } else if (donde == u"mem3") {
        auto *memo = control<TMemoEx>(v->Frame_pag31, donde);
        memo->setPlainText(memo->toPlainText() + u' ' + descompuesto);
    } else {
        QTableWidget *causas = v->frame_pag21->Tabla();
        ponerCelda(causas, 1, 1, textoCelda(causas, 1, 1) + u' ' + descompuesto);
    }
    QVERIFY(v->Guardar());
    // Shows that the separate accent really reached the file. Without this the test could pass
    // because the first window had already composed it, and the opening would not be tested at
    // all.
    QVERIFY(guardado().contains(descompuesto.toUtf8()));
    v->close();

    TFSolProgramas *w = abrir(u"R1"_s);
    // Nothing has been edited yet in this window, so the composed letter can only come from the
    // loading.
    QVERIFY2(valor(w).contains(compuesto), qPrintable(valor(w)));
    m_principal->errores.Limpiar();
    w->Validar();
    QVERIFY2(errores().isEmpty(), qPrintable(errores().value(0).mensaje));
    QVERIFY(w->Guardar());
    QCOMPARE(w->informe().estado(), u"Validada"_s);
    const QByteArray enviado = guardado();
    // The comparison is on UTF-8 bytes, where the two forms differ: "é" is C3 A9, while "e" with
    // its separate accent is 65 CC 81. The new file must hold the first and no trace of the
    // second.
    QVERIFY(enviado.contains(compuesto.toUtf8()));
    QVERIFY(!enviado.contains(descompuesto.toUtf8()));
}

void TstPaginasInforme::cnae_data()
{
    // The columns are whether the report was presented, its old activity code, whether the old
    // field shows after reopening, and the text it then holds. A draft loses its old code and is
    // asked for the new one; a presented report keeps the code it was sent with.
    QTest::addColumn<bool>("presentada");
    QTest::addColumn<QString>("antiguo");
    QTest::addColumn<bool>("antiguoVisible");
    QTest::addColumn<QString>("antiguoTras");
    QTest::newRow("borrador con CNAE-93") << false << QStringLiteral("4521") << false << QString();
    QTest::newRow("borrador sin CNAE-93") << false << QString() << false << QString();
    QTest::newRow("presentada con CNAE-93")
        << true << QStringLiteral("4521") << true << QStringLiteral("4521");
    QTest::newRow("presentada sin CNAE-93") << true << QString() << false << QString();
}

// Saves a report with or without an old activity code and reopens it. Exactly one of the two code
// fields, with its button, must be in use: the old one for a presented report that has a value in
// it, the new one in the other three cases.
void TstPaginasInforme::cnae()
{
    QFETCH(bool, presentada);
    QFETCH(QString, antiguo);
    QFETCH(bool, antiguoVisible);
    QFETCH(QString, antiguoTras);
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    control<QLineEdit>(v->Frame_pag11, QStringLiteral("cnaeempresa"))->setText(antiguo);
    // State and number are set by hand, in place of a real submission, and must be there before
    // the save to reach the file.
    if (presentada) {
        v->informe().setEstado(QStringLiteral("Presentada"));
        v->informe().setCodigo(QStringLiteral("000123"));
    }
    QVERIFY(v->Guardar());
    // The window is deleted at once so that the report is loaded afresh; its guarded pointer in
    // m_ventanas turns null.
    delete v;

    TFSolProgramas *w = abrir(QStringLiteral("R1"));
    auto *viejo = control<TPBEditEx>(w->Frame_pag11, QStringLiteral("cnaeempresa"));
    auto *nuevo = control<TPBEditEx>(w->Frame_pag11, QStringLiteral("cnae09empresa"));
    QCOMPARE(viejo->text(), antiguoTras);
    // isVisible() is true only if the page around the field is on show too, so this relies on the
    // window opening on page 1.
    QCOMPARE(viejo->isVisible(), antiguoVisible);
    // Being required goes together with being visible. A hidden field that stayed required would
    // give a finding that the user has no way to settle.
    QCOMPARE(viejo->Obligado(), antiguoVisible);
    QCOMPARE(control(w->Frame_pag11, QStringLiteral("Bcnaeempresa"))->isVisible(), antiguoVisible);
    QCOMPARE(nuevo->isVisible(), !antiguoVisible);
    QCOMPARE(nuevo->Obligado(), !antiguoVisible);
    QCOMPARE(control(w->Frame_pag11, QStringLiteral("Bcnae09empresa"))->isVisible(),
             !antiguoVisible);
}

// Makes a complete report with the answer yes to attachments, marks it as presented, saves it, and
// checks in a second window what is locked and what still works.
void TstPaginasInforme::presentadaBloqueada()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    rellenar(v);
    v->PCPrincipal->setCurrentIndex(1);
    QTest::mouseClick(v->Frame_pag51->Si(), Qt::LeftButton);
    v->informe().setEstado(QStringLiteral("Presentada"));
    v->informe().setCodigo(QStringLiteral("2007004711"));
    QVERIFY(v->Guardar());
    delete v;
    // Saving may have turned the flag on, so it is cleared here; the check after reopening then
    // proves that opening a presented report sets it.
    m_principal->envio = false;

    TFSolProgramas *w = abrir(QStringLiteral("R1"));
    auto *p1 = w->Frame_pag11;
    QVERIFY(m_principal->envio);
    QVERIFY(!control(p1, QStringLiteral("Imageaviso"))->isVisible());
    auto *numero = control<QLineEdit>(p1, QStringLiteral("num_codi_1"));
    QVERIFY(numero->isVisible());
    // The same number appears in two forms: after "QUELM " in the field, and after "QLM07-" in the
    // barcode.
    QCOMPARE(numero->text(), QStringLiteral("QUELM 2007004711"));
    auto *imagen = control<TImagen>(p1, QStringLiteral("codiQLM_1"));
    QVERIFY(imagen->isVisible());
    // Decodes the picture actually shown on the page, so the test fails if the barcode is drawn
    // but cannot be read.
    const Lectura lectura =
        leerCodigo(imagen->pixmap().toImage(), ZXing::BarcodeFormat::Code128, 20, 2);
    QVERIFY(lectura.valida);
    QCOMPARE(lectura.texto, QStringLiteral("QLM07-2007004711"));

    // Nothing can be typed or chosen; the page buttons and the attachments table still work.
    for (QWidget *w2 : w->findChildren<QWidget *>()) {
        if (claseCampo(w2) != ClaseCampo::Ninguna)
            QVERIFY2(!w2->isEnabled(), qPrintable(w2->objectName()));
    }
    for (TFrame_base *p : w->findChildren<TFrame_base *>()) {
        QVERIFY(control(p, QStringLiteral("Btsiguiente"))->isEnabled());
        QVERIFY(control(p, QStringLiteral("btanterior"))->isEnabled());
    }
    // The table stays enabled although the report is locked, but the action to add a file does
    // not.
    QVERIFY(w->Frame_pag51->Tabla()->isEnabled());
    QVERIFY(!w->Frame_pag51->Action1()->isEnabled());
    QVERIFY(!w->frame_pag21->findChild<QPushButton *>(QStringLiteral("Bcausa1"))->isEnabled());
    QTest::mouseClick(control<QPushButton>(p1, QStringLiteral("Btsiguiente")), Qt::LeftButton);
    QCOMPARE(w->PCPrincipal->currentIndex(), 1);

    // A presented report keeps its state on saving and closes without a question.
    control<QLineEdit>(w->Frame_pag41, QStringLiteral("cargopres"))->setText(QStringLiteral("x"));
    QVERIFY(w->close());
    QVERIFY(dialogos::mostrados().isEmpty());
}

// A second window on the same report stays open during the test. Its page must not move, which
// shows that the keys and buttons act on their own window alone.
void TstPaginasInforme::teclasYBotonesDePagina()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    TFSolProgramas *otra = abrir(QStringLiteral("R1"));
    QTabWidget *pestanas = v->PCPrincipal;
    QCOMPARE(pestanas->count(), 5);
    // The name of the tab's page does not follow its position: the second tab is AdvTabS5, the one
    // with the attachments.
    QCOMPARE(pestanas->widget(1)->objectName(), QStringLiteral("AdvTabS5"));
    // The other window was opened last, and a control takes the keyboard focus only in the active
    // window.
    v->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v));

    // The keys work from inside a memo, which would otherwise scroll with them.
    pestanas->setCurrentIndex(0);
    QWidget *memo = control(v->Frame_pag11, QStringLiteral("mem1"));
    memo->setFocus();
    // Paging goes round in both directions: up from the first tab, 0, leads to the last, 4, and
    // down from 4 leads back to 0.
    QTest::keyClick(memo, Qt::Key_PageUp);
    QCOMPARE(pestanas->currentIndex(), 4);
    QWidget *fecha = control(v->Frame_pag41, QStringLiteral("fechainv"));
    fecha->setFocus();
    QTest::keyClick(fecha, Qt::Key_PageDown);
    QCOMPARE(pestanas->currentIndex(), 0);
    // The key must also work when it goes to the tabs themselves and not to a field inside a page.
    QTest::keyClick(pestanas, Qt::Key_PageDown);
    QCOMPARE(pestanas->currentIndex(), 1);

    // Next on page 1 shows the attachments; next on the last tab comes back to page 1.
    pestanas->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>(v->Frame_pag11, QStringLiteral("Btsiguiente")),
                      Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 1);
    pestanas->setCurrentIndex(4);
    QTest::mouseClick(control<QPushButton>(v->Frame_pag41, QStringLiteral("Btsiguiente")),
                      Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 0);
    // Going back from page 1 leads to the last tab, the same circle as with the keys.
    QTest::mouseClick(control<QPushButton>(v->Frame_pag11, QStringLiteral("btanterior")),
                      Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 4);
    QCOMPARE(otra->PCPrincipal->currentIndex(), 0);
}

void TstPaginasInforme::comprobacionesDeCampo_data()
{
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("previo"); // fechaac first, when set
    QTest::addColumn<QString>("texto");
    // What the field holds after its check, then the message expected. An empty message means the
    // value is accepted, perhaps rewritten; "*" means it is refused with some message whose
    // wording is not compared.
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");
    // The message is in Spanish although the row runs in Valencian: the text of this check does
    // not follow the language, while that of the company's tax code in a later row does.
    QTest::newRow("NIF de diez cifras")
        << 1 << QStringLiteral("ipf") << QString() << QStringLiteral("1234567890") << QString()
        << QStringLiteral("Tiene que introducir un NIF o NIE válido.");
    QTest::newRow("NIF con signos en mayúsculas")
        << 0 << QStringLiteral("ipf") << QString() << QStringLiteral("x-1234567l")
        << QStringLiteral("X-1234567L") << QString();
    QTest::newRow("CIF de empresa en valenciano")
        << 1 << QStringLiteral("cifempresa") << QString() << QStringLiteral("B1234567") << QString()
        << QStringLiteral("Ha d'introduir un CIF o NIF vàlid");
    QTest::newRow("baja antes del accidente")
        << 0 << QStringLiteral("fechabaja") << QStringLiteral("10/05/2007")
        << QStringLiteral("09/05/2007") << QString()
        << QStringLiteral("La fecha de baja debe ser mayor o igual a la fecha del accidente.");
    // The limit of the rule: the leave may start on the day of the accident, and one day earlier,
    // as in the row above, is refused.
    QTest::newRow("baja el mismo día")
        << 0 << QStringLiteral("fechabaja") << QStringLiteral("10/05/2007")
        << QStringLiteral("10/05/2007") << QStringLiteral("10/05/2007") << QString();
    QTest::newRow("fecha imposible")
        << 0 << QStringLiteral("fechaac") << QString() << QStringLiteral("31/02/2007") << QString()
        << QStringLiteral("*");
    QTest::newRow("teléfono corto")
        << 0 << QStringLiteral("telefonopres") << QString() << QStringLiteral("96123456")
        << QString() << QStringLiteral("*");
    QTest::newRow("CIF del presentador")
        << 0 << QStringLiteral("cifpres") << QString() << QStringLiteral("b12345674")
        << QStringLiteral("B12345674") << QString();
    QTest::newRow("correo") << 0 << QStringLiteral("emailpres") << QString()
                            << QStringLiteral("sin-arroba") << QString() << QStringLiteral("*");
}

// Leaving a field runs its check; a refused value is removed with its message and the
// focus goes back to the field.
void TstPaginasInforme::comprobacionesDeCampo()
{
    // Types a value into one field of a new report, confirms it and compares the text left, the
    // messages shown and the focus.
    QFETCH(int, idioma);
    QFETCH(QString, campo);
    QFETCH(QString, previo);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    m_principal->idioma = idioma;
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    auto *edit = v->findChild<QLineEdit *>(campo);
    QVERIFY(edit);
    // Decides which tab to show, since a field on a hidden page cannot hold the focus. The fields
    // of the rows are on page 1, tab 0, or on Frame_pag41, tab 4.
    const bool pagina4 = v->Frame_pag41->isAncestorOf(edit);
    v->PCPrincipal->setCurrentIndex(pagina4 ? 4 : 0);
    if (!previo.isEmpty()) {
        escribir(control(v->Frame_pag11, QStringLiteral("fechaac")), previo);
        // Confirming the accident date copies it into an empty leave date. Clearing the field lets
        // the row start from nothing, so the result comes from its own text.
        control<QLineEdit>(v->Frame_pag11, QStringLiteral("fechabaja"))->clear();
    }
    escribir(edit, texto);
    // Confirming the edit runs the field's exit check; a refused value keeps the focus.
    QCOMPARE(v->ConfirmarEdicion(), mensaje.isEmpty());
    QCOMPARE(edit->text(), queda);
    const auto mostrados = dialogos::mostrados();
    if (mensaje.isEmpty()) {
        QVERIFY(mostrados.isEmpty());
    } else {
        // One message and no more: moving the focus back to the field must not run the check a
        // second time.
        QCOMPARE(mostrados.size(), 1);
        if (mensaje != u"*")
            QCOMPARE(mostrados.first().texto, mensaje);
        QVERIFY(!mostrados.first().texto.isEmpty());
        QVERIFY(edit->hasFocus());
    }
}

void TstPaginasInforme::rechazadoAlCambiarDePagina_data()
{
    QTest::addColumn<QString>("via");
    // The same word is both the name of the row and its data, which the test uses to choose how to
    // leave the page.
    for (const char *via : {"tab", "page down", "next button", "previous button"})
        QTest::newRow(via) << QString::fromLatin1(via);
}

// However the user leaves a field with a refused value for another page, the value is removed
// and the user is back on the field, on its page.
void TstPaginasInforme::rechazadoAlCambiarDePagina()
{
    QFETCH(QString, via);
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    QTabWidget *pc = v->PCPrincipal;
    pc->setCurrentIndex(0);
    auto *nif = control<QLineEdit>(v->Frame_pag11, QStringLiteral("ipf"));
    // A value the check refuses, with the field still being edited. Nothing confirms it here;
    // leaving the page has to do so.
    escribir(nif, QStringLiteral("X1234567"));
    QTRY_VERIFY(nif->hasFocus());

    if (via == u"tab") {
        // "3. Causas": the tab bar takes the focus before it changes the page.
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(2).center());
    } else if (via == u"page down") {
        QTest::keyClick(nif, Qt::Key_PageDown);
    } else {
        auto *boton = control<QPushButton>(v->Frame_pag11, via == u"next button"
                                                               ? QStringLiteral("Btsiguiente")
                                                               : QStringLiteral("btanterior"));
        auto *caja = v->Frame_pag11->findChild<QScrollArea *>();
        QVERIFY(caja);
        // The page scrolls, so the button may lie outside the visible part, where a click would
        // not be a real user's click.
        caja->ensureWidgetVisible(boton);
        QTest::mouseClick(boton, Qt::LeftButton);
    }
    // Leaving the field and changing the page could each run the check, but the user must see the
    // message once.
    QCOMPARE(dialogos::mostrados().size(), 1);
    QVERIFY(nif->text().isEmpty());
    // Return to the page and to the field may come a little later through the event loop, so these
    // two checks wait for it.
    QTRY_COMPARE(pc->currentIndex(), 0);
    QTRY_VERIFY(nif->hasFocus());
    // Lets pending events run and looks again, in case a delayed page change moves the user away
    // after all.
    QCoreApplication::processEvents();
    QCOMPARE(pc->currentIndex(), 0);
}

void TstPaginasInforme::textosDeLasPaginas()
{
    // Language first, then the texts, then the window, so that the pages are opened with the
    // Valencian texts.
    m_principal->idioma = 1;
    m_principal->cargarTextos();
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    QCOMPARE(v->PCPrincipal->tabText(1), QStringLiteral("2. Documentació adjunta"));
    auto *etiqueta = control<QLabel>(v->Frame_pag11, QStringLiteral("lbl_fechabaja"));
    QCOMPARE(etiqueta->text(), QStringLiteral("Data de baixa"));
    // Required fields carry their mark in any language.
    QVERIFY(control<QLabel>(v->Frame_pag11, QStringLiteral("lbl_nombreac"))
                ->text()
                .endsWith(QStringLiteral("*</span>")));
    QCOMPARE(v->Frame_pag51->Action1()->text(), QStringLiteral("Afegir"));
    // Every button of a picker or of the calendar is there, and in use.
    for (auto *pagina : v->findChildren<TPaginaInforme *>()) {
        for (QWidget *boton : pagina->Selectores())
            QVERIFY2(boton->isEnabled(), qPrintable(boton->objectName()));
    }
    // A picker or calendar button added to page 1 or taken from it changes this number.
    QCOMPARE(v->Frame_pag11->Selectores().size(), 7);
}

void TstPaginasInforme::pistasDeCalendario_data()
{
    // Same rows as the findings test: one for each language.
    erroresEnOrden_data();
}

// The calendar buttons' tips are the same in either language: page 1 in Spanish, page 4 in
// both, whatever the interface texts hold.
void TstPaginasInforme::pistasDeCalendario()
{
    QFETCH(int, idioma);
    m_principal->idioma = idioma;
    m_principal->cargarTextos();
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    // Each page with its calendar buttons: three dates on page 1 and the date of the investigation
    // page.
    const QList<std::pair<TFrame_base *, QStringList>> paginas = {
        {v->Frame_pag11, {u"bt_fechaan"_s, u"bt_fechaac"_s, u"bt_fechabaja"_s}},
        {v->Frame_pag41, {u"bt_fechainv"_s}}};
    for (const auto &[pagina, botones] : paginas) {
        // The frame sits inside the page of a tab, so its parent is what the tabs can bring
        // forward. The button must be on show for its tip to appear.
        v->PCPrincipal->setCurrentWidget(pagina->parentWidget());
        const QString esperada = pagina == v->Frame_pag11
                                     ? u"Mostrar Calendario"_s
                                     : u"Mostrar Calendari / Mostrar Calendario"_s;
        for (const QString &nombre : botones) {
            auto *boton = control<QPushButton>(pagina, nombre);
            QVERIFY(boton && boton->isVisible());
            QCOMPARE(prueba::pistaMostrada(boton), esperada);
        }
    }
}

void TstPaginasInforme::estrellaSigueCondicion_data()
{
    // Each row gives a label of the presenter's page, the field it may depend on, a value for that
    // field and whether the star must show. The names and surname 1 depend on the NIF, the company
    // name on the CIF alone, and surname 2 on neither.
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("maestro");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("estrella");
    const QString nif = QStringLiteral("nifpres");
    const QString cif = QStringLiteral("cifpres");
    QTest::newRow("name, no NIF") << "lbl_nombrepres" << nif << QString() << false;
    QTest::newRow("name, NIF given") << "lbl_nombrepres" << nif << "12345678Z" << true;
    QTest::newRow("surname 1, NIF given") << "lbl_apellido1pres" << nif << "12345678Z" << true;
    QTest::newRow("surname 2 never") << "lbl_apellido2pres" << nif << "12345678Z" << false;
    QTest::newRow("company name, no CIF") << "lbl_raopres" << cif << QString() << false;
    QTest::newRow("company name, CIF given") << "lbl_raopres" << cif << "B12345674" << true;
    QTest::newRow("company name, only a NIF") << "lbl_raopres" << nif << "12345678Z" << false;
}

// The red star shows what is required now: a field required only while another one is
// filled carries it only then, in either language.
void TstPaginasInforme::estrellaSigueCondicion()
{
    QFETCH(QString, etiqueta);
    QFETCH(QString, maestro);
    QFETCH(QString, valor);
    QFETCH(bool, estrella);
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    auto *rotulo = control<QLabel>(v->Frame_pag41, etiqueta);
    auto *campo = control<QLineEdit>(v->Frame_pag41, maestro);
    // Reads the label again at each call, so the same question can be put before and after each
    // change.
    const auto conEstrella = [rotulo] { return rotulo->text().endsWith(u"*</span>"); };
    QVERIFY(!conEstrella());
    // The text is set without confirming the edit, so the star has to follow the change itself and
    // not wait for the user to leave the field.
    campo->setText(valor);
    QCOMPARE(conEstrella(), estrella);
    m_principal->idioma = 1;
    m_principal->cargarTextos();
    // Changing the language replaces the label's text in the open window; the star has to be added
    // to the new text according to the current condition.
    v->CargarIdioma(QStringLiteral("cat"));
    QCOMPARE(conEstrella(), estrella);
    // Emptying the field must take the star away again, also after the change of language.
    campo->clear();
    QVERIFY(!conEstrella());
}

void TstPaginasInforme::limitesDeMemos_data()
{
    // Each memo with the greatest number of lines it may hold.
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("limite");
    QTest::newRow("descripción del accidente") << QStringLiteral("mem1") << 30;
    QTest::newRow("medidas") << QStringLiteral("mem3") << 45;
    QTest::newRow("entrevistados") << QStringLiteral("mem4") << 16;
    QTest::newRow("autores") << QStringLiteral("mem5") << 16;
}

// A pasted text longer than the printed box is cut back to its lines, and at the limit
// Enter adds no line.
void TstPaginasInforme::limitesDeMemos()
{
    QFETCH(QString, memo);
    QFETCH(int, limite);
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    auto *m = v->findChild<TMemoEx *>(memo);
    QVERIFY(m);
    QStringList lineas;
    // Ten lines more than fit, each too short to wrap, so that one paragraph is one line. For
    // mem4, with a limit of 16, the text has 26 lines and 16 must remain.
    for (int i = 1; i <= limite + 10; ++i)
        lineas << QStringLiteral("Línea %1").arg(i);
    m->setPlainText(lineas.join(u'\n'));
    QCOMPARE(m->document()->blockCount(), limite);
    QVERIFY(!m->AceptaRetornos());
}

// Every field of the five pages, memos included, shows its text in the printed form's
// fixed-pitch font (the machine's font for "Courier New") of 8 points: the memos' line limits
// count lines of the font the user sees.
void TstPaginasInforme::letraDeLosCampos()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    QFont esperada(QStringLiteral("Courier New"));
    esperada.setPointSize(8);
    // Tells which font the machine really uses for the one asked for. The fields are compared with
    // this, so the test also works where "Courier New" is replaced by another fixed-pitch font.
    const QFontInfo maquina(esperada);
    QVERIFY(maquina.fixedPitch());
    const QList<QWidget *> campos = v->findChildren<QWidget *>();
    int memos = 0;
    int lineas = 0;
    for (QWidget *w : campos) {
        auto *memo = qobject_cast<TMemoEx *>(w);
        // The report number, shown after submission, has the printed number's own font.
        if ((!memo && !qobject_cast<TPBEditEx *>(w)) || w->objectName() == u"num_codi_1")
            continue;
        // Counts both kinds, so that the checks at the end can tell that the loop really met
        // fields and did not pass over an empty list.
        memo ? ++memos : ++lineas;
        const QFontInfo info(w->font());
        QVERIFY2(info.family() == maquina.family() && info.pointSize() == 8,
                 qPrintable(w->objectName() + QStringLiteral(": ") + info.family() + u' ' +
                            QString::number(info.pointSize())));
        if (!memo)
            continue;
        // What the memo draws: narrow and wide letters take the same width.
        v->PCPrincipal->setCurrentWidget(memo->parentWidget());
        // Four narrow and four wide letters. In a fixed-pitch font the text is as wide as eight
        // times "W"; in a proportional one the four "i" would make it narrower. Rounding absorbs
        // fractions of a pixel.
        memo->setPlainText(QStringLiteral("iiiiWWWW"));
        const QList<prueba::TrozoTexto> trozos = prueba::textoPintado(memo);
        QCOMPARE(trozos.size(), 1);
        const QFontMetricsF medidas(esperada);
        QCOMPARE(qRound(trozos.first().caja.width()), qRound(8 * medidas.horizontalAdvance(u'W')));
        QCOMPARE(qRound(trozos.first().caja.height()),
                 qRound(medidas.ascent() + medidas.descent()));
    }
    // The four memos are those in the rows of limitesDeMemos_data.
    QCOMPARE(memos, 4);
    QVERIFY(lineas >= 20);
}

// Writes the field map from an open window to a file, reads that file back and checks its groups.
void TstPaginasInforme::mapaLectora()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    const QString ruta = m_dir.filePath(QStringLiteral("CamposVUMREntidades2006.xml"));
    QVERIFY(GenerarMapaLectora(v, ruta));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    xml::XmlDocument doc = xml::XmlDocument::fromBytes(f.readAll());
    const auto grupos = UCamposLectora::Getdatoslectora(doc).Get_codigopuntos();
    // Four fixed groups and four variable ones. The fixed ones are numbered 1 to 4 and carry three
    // fields each; the variable ones share the number 50 and come without fields.
    QCOMPARE(grupos.Count(), 8);
    for (int i = 0; i < 4; ++i) {
        const auto g = grupos.Get_codpunto(i);
        QCOMPARE(g.Get_num(), QString::number(i + 1));
        QCOMPARE(g.Get_tipo(), QStringLiteral("fijo"));
        QCOMPARE(g.Count(), 3);
        QCOMPARE(g.Get_campo(0).Get_nombre(), QStringLiteral("numerooi"));
        QCOMPARE(g.Get_campo(2).Get_nombre(), QStringLiteral("versionform"));
    }
    for (int i = 4; i < 8; ++i) {
        QCOMPARE(grupos.Get_codpunto(i).Get_num(), QStringLiteral("50"));
        QCOMPARE(grupos.Get_codpunto(i).Get_tipo(), QStringLiteral("variable"));
        QCOMPARE(grupos.Get_codpunto(i).Count(), 0);
    }
}

// The reports the demo installation ships open as they were saved: unchanged, the filled
// one ready for submission, the presented one locked with its number.
void TstPaginasInforme::muestrasDeLaDemo()
{
    TCrypto crypto;
    // The samples are encrypted from the program's data into the test's own folder, at the path
    // where abrir() looks for a report, so the originals are not touched.
    for (const QString &nombre : {QStringLiteral("Ejemplo"), QStringLiteral("Presentado")})
        QVERIFY(crypto.CifrarFicheroRelleno(QStringLiteral(QLM_DATOS_PROGRAMA) +
                                                QStringLiteral("/Solicitudes/") + nombre +
                                                QStringLiteral(".qlm.xml"),
                                            m_principal->rutaInforme(nombre)));
    TFSolProgramas *v = abrir(QStringLiteral("Ejemplo"));
    QCOMPARE(v->informe().estado(), QStringLiteral("Validada"));
    QVERIFY(m_principal->envio);
    QVERIFY(v->SinCambios());
    // Runs the check again on the loaded data: the stored state alone would not show that the
    // sample still meets the current rules.
    v->Validar();
    QVERIFY(m_principal->errores.lineas.isEmpty());

    TFSolProgramas *w = abrir(QStringLiteral("Presentado"));
    QVERIFY(w->SinCambios());
    // Compared with the code the report itself holds, so the sample's number may change without
    // touching the test.
    QCOMPARE(control<QLineEdit>(w->Frame_pag11, QStringLiteral("num_codi_1"))->text(),
             QStringLiteral("QUELM ") + w->informe().codigo());
    QVERIFY(!control(w->Frame_pag11, QStringLiteral("nombreac"))->isEnabled());
}

void TstPaginasInforme::progreso()
{
    TFSolProgramas *v = abrir(QStringLiteral("R1"));
    v->IniciarProgreso();
    auto *barra = v->findChild<TFbarra *>(QStringLiteral("Fbarra"));
    QVERIFY(barra);
    // The range is one step for each component of the window plus four more, so it grows by itself
    // when a control is added to a page.
    QCOMPARE(barra->NivelAccion1()->Rango(), int(componentesDe(v).size()) + 4);
    v->AvanzarProgreso();
    v->AvanzarProgreso();
    // The bar starts at 0 and each advance moves it one step, so two calls give 2.
    QCOMPARE(barra->NivelAccion1()->Posicion(), 2);
    v->CerrarProgreso();
    // The bar must be gone as soon as the call returns, without waiting for the event loop.
    QVERIFY(!v->findChild<TFbarra *>());
}

void TstPaginasInforme::errorDePresentacion()
{
    m_principal->idioma = 1;
    QString mostrado;
    // The notice is modal and holds up its caller until it is closed. The helper therefore takes
    // two functions: one that opens it and one that runs while it is open.
    QVERIFY2(prueba::enVentanaModal<TFPresentar>(
                 QStringLiteral("the notice of the failed submission"),
                 [] { MostrarErrorPresentacion(nullptr, QStringLiteral("Informe duplicado")); },
                 [&mostrado](TFPresentar *aviso) {
                     // Copied before the click, since the notice may no longer exist once it has
                     // closed.
                     mostrado = aviso->ayuda->toPlainText();
                     aviso->BitBtn2->click();
                 }),
             "the notice of the failed submission did not open");
    QVERIFY(mostrado.startsWith(QStringLiteral("Ha ocorregut el següent error")));
    // The reason given to the function must appear unchanged, set apart from the program's own
    // words by a blank line on either side.
    QVERIFY(mostrado.contains(QStringLiteral("\n\nInforme duplicado\n\n")));
}

// Creates the application object and runs the slots of the class. The file included after it holds
// the code that Qt generates for a Q_OBJECT class declared in a .cpp file; without it the test
// does not link.
QTEST_MAIN(TstPaginasInforme)
#include "tst_paginas_informe.moc"
