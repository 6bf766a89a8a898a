// The page frame base and the behaviours every page shares, on the test page: fields and
// grids in a report section and back, dependent fields, the HTML template, read-only mode,
// the caption dump, page tables, line limits, row heights, exit checks, key filters and
// page navigation.

#include "checks/UAvisos.h"
#include "checks/UConversiones.h"
#include "gui/Dialogos.h"
#include "report/Componentes.h"
#include "report/CustomTabla.h"
#include "report/PlantillaHTML.h"
#include "report/SeccionesInforme.h"
#include "report/UComportamientos.h"
#include "report/UControlesEx.h"
#include "tests/support/SoporteInforme.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>

using namespace qlm;
using prueba::FramePrueba;
using prueba::VentanaPrueba;

// One main object serves the whole run, while init builds a new window, and with it a new page,
// for each test and each data row, so control contents do not carry over. Tests that need a report
// section take it from nuevaRaiz, fill it through the seccion helpers or the page, and compare
// what the Guardar and Cargar methods leave on either side.
class TstReportMarco : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void camposIdaYVuelta_data();
    void camposIdaYVuelta();
    void camposDesconocidosYErrores();
    void rejillas_data();
    void rejillas();
    void adjuntos_data();
    void adjuntos();
    void dependientesDeCampo();
    void dependientesDeCasilla();
    void plantillaHTML_data();
    void plantillaHTML();
    void soloLectura();
    void volcarTextos();
    void tablaDePagina();
    void limiteDeLineas();
    void alturaDeFilas_data();
    void alturaDeFilas();
    void dibujoDeTabla();
    void comprobacionAlSalir_data();
    void comprobacionAlSalir();
    void filtroDeTeclas();
    void navegacion();
    void rueda();

private:
    FicheroDatos::TXMLSolicitudType nuevaRaiz();

    // Declared before m_principal, which works in this folder: members are destroyed in reverse
    // order, so the folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<prueba::PrincipalPrueba> m_principal;
    VentanaPrueba *m_ventana = nullptr;
    // Borrowed from m_ventana, so it is valid only between init and cleanup.
    FramePrueba *m_pagina = nullptr;
    // Kept as a member so that the document outlives the call that returns its root; the next
    // nuevaRaiz replaces it.
    xml::XmlDocument m_doc;
};

void TstReportMarco::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_principal = std::make_unique<prueba::PrincipalPrueba>(m_dir.path());
    // Messages are recorded and read back through mostrados(), since nobody is there to close a
    // dialog.
    dialogos::setModoPrueba(true);
    // Must be the language in which comprobacionAlSalir asks for the expected message texts.
    SetIdiomaValidacion(QStringLiteral("es"));
}

void TstReportMarco::init()
{
    // Drops messages recorded earlier, so that comprobacionAlSalir counts only those of its own
    // row.
    dialogos::limpiar();
    m_ventana = new VentanaPrueba;
    // cleanup deletes the window itself; deletion on close as well would free it twice.
    m_ventana->setAttribute(Qt::WA_DeleteOnClose, false);
    // The report name is also the folder name expected in attachment paths, as in R1/a.pdf.
    m_ventana->NombreInforme = QStringLiteral("R1");
    m_pagina = m_ventana->pag1;
    m_ventana->show();
    m_ventana->activateWindow();
    // Keyboard focus and hasFocus() depend on the window being active, so tests must not start
    // before the window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(m_ventana));
}

void TstReportMarco::cleanup()
{
    delete m_ventana;
}

// Gives a root with no stored fields or tables; the callers' Get_datos().Get_campos() and
// Get_tablas() lead to sections they fill themselves.
FicheroDatos::TXMLSolicitudType TstReportMarco::nuevaRaiz()
{
    m_doc = xml::XmlDocument::withDeclaration();
    return FicheroDatos::Getsolicitud(m_doc);
}

void TstReportMarco::camposIdaYVuelta_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");   // stored value
    QTest::addColumn<QString>("cargado"); // value stored again after loading
    QTest::newRow("edit") << QStringLiteral("nombre") << QStringLiteral("Pérez, Ana")
                          << QStringLiteral("Pérez, Ana");
    QTest::newRow("memo CRLF") << QStringLiteral("mem1") << QStringLiteral("uno\r\ndos")
                               << QStringLiteral("uno\r\ndos");
    // XML parsers turn CRLF into a bare LF, so this is how a memo arrives from a file. Storing it
    // again must restore CRLF at each break, including the one at the end.
    QTest::newRow("memo LF as the parser gives it")
        << QStringLiteral("mem1") << QStringLiteral("uno\ndos\n")
        << QStringLiteral("uno\r\ndos\r\n");
    QTest::newRow("ticked") << QStringLiteral("hombre") << QStringLiteral("S")
                            << QStringLiteral("S");
    // Only a capital S ticks the box; this value loads as unticked and is therefore stored as N.
    QTest::newRow("lower-case s is not ticked")
        << QStringLiteral("hombre") << QStringLiteral("s") << QStringLiteral("N");
    QTest::newRow("combo index") << QStringLiteral("tipovia") << QStringLiteral("2")
                                 << QStringLiteral("2");
    QTest::newRow("combo without selection")
        << QStringLiteral("tipovia") << QStringLiteral("-1") << QStringLiteral("-1");
    // A number beyond the list is no error: it loads as no selection, stored as -1. Text that is
    // no number throws instead, as camposDesconocidosYErrores shows.
    QTest::newRow("combo index out of range")
        << QStringLiteral("tipovia") << QStringLiteral("7") << QStringLiteral("-1");
}

void TstReportMarco::camposIdaYVuelta()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, cargado);
    const auto campos = nuevaRaiz().Get_datos().Get_campos();
    // Only one campo is written by hand. GuardarCampos with true then empties the section, so the
    // names and values read afterwards all come from the page's controls.
    seccion::escribirCampos(campos, {{campo, valor}}, true);
    m_pagina->CargarCampos(campos);
    m_pagina->GuardarCampos(campos, true);
    const auto valores = seccion::leerCampos(campos);
    const auto it = std::find_if(valores.cbegin(), valores.cend(),
                                 [&](const seccion::ValorCampo &v) { return v.nombre == campo; });
    QVERIFY(it != valores.cend());
    QCOMPARE(it->valor, cargado);

    // One campo per field control, in the page's component order.
    QStringList nombres;
    for (const auto &v : valores)
        nombres << v.nombre;
    QCOMPARE(nombres.mid(0, 4),
             (QStringList{QStringLiteral("nombre"), QStringLiteral("nif"),
                          QStringLiteral("fechaac"), QStringLiteral("telefono")}));
    // The cells of the page table are stored as ordinary fields too, while the grid c2_ctf is kept
    // out of this section and goes through GuardarTablas.
    QVERIFY(nombres.contains(QStringLiteral("tabla10")));
    QVERIFY(nombres.contains(QStringLiteral("tabla11")));
    QVERIFY(!nombres.contains(QStringLiteral("c2_ctf")));

    // Storing without emptying first appends.
    const int antes = campos.Count();
    m_pagina->GuardarCampos(campos, false);
    QCOMPARE(campos.Count(), 2 * antes);
}

void TstReportMarco::camposDesconocidosYErrores()
{
    const auto campos = nuevaRaiz().Get_datos().Get_campos();
    m_pagina->nombre->setText(QStringLiteral("sin tocar"));
    // No control has this name, so loading skips it. The untouched text also shows that loading
    // does not first clear controls the section fails to mention.
    seccion::escribirCampos(campos, {{QStringLiteral("noexiste"), QStringLiteral("x")}}, true);
    m_pagina->CargarCampos(campos);
    QCOMPARE(m_pagina->nombre->text(), QStringLiteral("sin tocar"));

    seccion::escribirCampos(campos, {{QStringLiteral("tipovia"), QStringLiteral("uno")}}, true);
    QVERIFY_THROWS_EXCEPTION(EConversion, m_pagina->CargarCampos(campos));

    // Clearing a combo means no selection, -1, and not its first entry.
    m_pagina->LimpiarCampos();
    QVERIFY(m_pagina->nombre->text().isEmpty());
    QCOMPARE(m_pagina->tipovia->currentIndex(), -1);
    QVERIFY(!m_pagina->hombre->isChecked());
}

void TstReportMarco::rejillas_data()
{
    // The count includes grid row 0, which holds the titles.
    QTest::addColumn<int>("filas");
    QTest::newRow("title only") << 1;
    QTest::newRow("title and one row") << 2;
    QTest::newRow("title and two rows") << 3;
}

// The title row is not stored, but an empty row is added at the end, so the stored count equals
// the grid's row count. With 3 grid rows, the section gets rows 1 and 2 followed by one of four
// empty cells; with the title alone, it gets just the empty one.
void TstReportMarco::rejillas()
{
    QFETCH(int, filas);
    QTableWidget *rejilla = m_pagina->mem2_2;
    rejilla->setRowCount(filas);
    for (int f = 1; f < filas; ++f) {
        for (int c = 0; c < 4; ++c)
            ponerCelda(rejilla, f, c, QStringLiteral("%1-%2").arg(f).arg(c));
    }
    const auto tablas = nuevaRaiz().Get_datos().Get_tablas();
    m_pagina->GuardarTablas(tablas);
    const auto tabla = seccion::tablaPorId(tablas, QStringLiteral("mem2_2"));
    const QList<QStringList> guardadas = seccion::leerFilas(tabla);
    QCOMPARE(guardadas.size(), filas);
    QCOMPARE(guardadas.last(), QStringList(4, QString()));
    // Stored row k comes from grid row k + 1, so position 0 holds "1-3" in its last column.
    for (int k = 0; k + 1 < filas; ++k)
        QCOMPARE(guardadas.at(k).at(3), QStringLiteral("%1-3").arg(k + 1));

    // A wrong size and empty cells make sure that the row count and texts checked below were set
    // by loading.
    rejilla->setRowCount(7);
    rejilla->clearContents();
    m_pagina->CargarTablas(tablas);
    QCOMPARE(rejilla->rowCount(), filas);
    for (int f = 1; f < filas; ++f)
        QCOMPARE(textoCelda(rejilla, f, 2), QStringLiteral("%1-2").arg(f));
}

// Saving keeps only the file name, cutting at backslashes and slashes alike whatever the system.
// Loading puts the reports folder and the report name back in front, except for an empty cell,
// which must not turn into a bare folder path.
void TstReportMarco::adjuntos_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("recargado"); // relative to the reports folder
    QTest::newRow("windows path") << QStringLiteral("C:\\docs\\a.pdf") << QStringLiteral("a.pdf")
                                  << QStringLiteral("R1/a.pdf");
    QTest::newRow("path of this system")
        << QStringLiteral("/home/u/informe final.odt") << QStringLiteral("informe final.odt")
        << QStringLiteral("R1/informe final.odt");
    QTest::newRow("empty stays empty") << QString() << QString() << QString();
}

void TstReportMarco::adjuntos()
{
    QFETCH(QString, ruta);
    QFETCH(QString, guardado);
    QFETCH(QString, recargado);
    QTableWidget *rejilla = m_pagina->c2_ctf;
    rejilla->setRowCount(2);
    ponerCelda(rejilla, 1, 0, QStringLiteral("Parte"));
    ponerCelda(rejilla, 1, 1, ruta);
    const auto tablas = nuevaRaiz().Get_datos().Get_tablas();
    m_pagina->GuardarTablas(tablas);
    const auto filas = seccion::leerFilas(seccion::tablaPorId(tablas, QStringLiteral("c2_ctf")));
    // One attachment and the empty closing row, as in rejillas.
    QCOMPARE(filas.size(), 2);
    QCOMPARE(filas.at(0), (QStringList{QStringLiteral("Parte"), guardado}));

    m_pagina->CargarTablas(tablas);
    QCOMPARE(textoCelda(rejilla, 1, 1),
             recargado.isEmpty() ? QString() : m_principal->carpetaSolicitudes() + recargado);

    // A name that reaches outside the report's folder is cut to its base name on reading.
    const auto tabla = seccion::tablaPorId(tablas, QStringLiteral("c2_ctf"));
    // Written straight into the section, because GuardarTablas would already have cut the path on
    // saving. On loading, "../../../etc/passwd" must become R1/passwd under the reports folder.
    seccion::escribirFilas(tabla, {{QStringLiteral("x"), QStringLiteral("../../../etc/passwd")},
                                   {QStringLiteral("y"), QStringLiteral("..")}});
    rejilla->setRowCount(3);
    m_pagina->CargarTablas(tablas);
    QCOMPARE(textoCelda(rejilla, 1, 1),
             m_principal->carpetaSolicitudes() + QStringLiteral("R1/passwd"));
}

// A field with a master is switched on when the master gets text, and switched off and emptied
// when the master loses it. The colour decides how far this goes: a coloured dependant changes
// state and colour, a white one keeps both.
void TstReportMarco::dependientesDeCampo()
{
    FramePrueba *p = m_pagina;
    // Built with an empty master: switched off.
    QVERIFY(!p->cifempresa->isEnabled());
    QVERIFY(!p->Bcif->isEnabled());
    QCOMPARE(colorDe(p->cifempresa), colorInactivo());

    // A white field depending on the same master is only ever emptied.
    p->municipio->SetObligadoSi(p->empresa);
    p->municipio->setText(QStringLiteral("Valencia"));

    p->empresa->setFocus();
    QTest::keyClicks(p->empresa, QStringLiteral("ACME"));
    QVERIFY(p->cifempresa->isEnabled());
    QVERIFY(p->Bcif->isEnabled());
    QCOMPARE(colorDe(p->cifempresa), colorActivo());
    // The same typing that switched cifempresa on leaves the white field off.
    QVERIFY(!p->municipio->isEnabled());
    QCOMPARE(colorDe(p->municipio), colorBlanco());

    p->cifempresa->setText(QStringLiteral("B12345678"));
    // The master is emptied from code here, not by keys, and the dependants must still follow.
    // Their old text goes too, so that a value without its master is not stored.
    p->empresa->clear();
    QVERIFY(!p->cifempresa->isEnabled());
    QVERIFY(p->cifempresa->text().isEmpty());
    QCOMPARE(colorDe(p->cifempresa), colorInactivo());
    QVERIFY(!p->Bcif->isEnabled());
    QVERIFY(p->municipio->text().isEmpty());
    QCOMPARE(colorDe(p->municipio), colorBlanco());
}

void TstReportMarco::dependientesDeCasilla()
{
    FramePrueba *p = m_pagina;
    QVERIFY(!p->diasbaja->isEnabled());
    QVERIFY(!p->obsbaja->isEnabled());
    // A point 5 pixels from the left edge lands on the box itself; the middle of a wide check box
    // can lie outside its clickable part.
    QTest::mouseClick(p->baja, Qt::LeftButton, {}, QPoint(5, p->baja->height() / 2));
    QVERIFY(p->baja->isChecked());
    QVERIFY(p->diasbaja->isEnabled());
    QVERIFY(p->obsbaja->isEnabled());
    QCOMPARE(colorDe(p->obsbaja), colorActivo());
    p->diasbaja->setText(QStringLiteral("12"));
    p->obsbaja->setPlainText(QStringLiteral("hospital"));
    // Unticking empties the line edit and the memo alike, and the memo goes back to the inactive
    // colour.
    p->baja->setChecked(false);
    QVERIFY(p->diasbaja->text().isEmpty());
    QVERIFY(p->obsbaja->toPlainText().isEmpty());
    QVERIFY(!p->obsbaja->isEnabled());
    QCOMPARE(colorDe(p->obsbaja), colorInactivo());

    // A check box depending on a check box is unticked and greyed; a white one only unticked.
    p->mujer->SetObligadoSi(p->baja);
    p->otro->SetObligadoSi(p->baja);
    ponerColor(p->otro, colorBlanco());
    p->mujer->setChecked(true);
    p->otro->setChecked(true);
    // The master is already unticked, so setting it again would send no signal; the update has to
    // be asked for by name.
    p->ActualizarDependientes(QStringLiteral("baja"));
    QVERIFY(!p->mujer->isChecked());
    QVERIFY(!p->mujer->isEnabled());
    QVERIFY(!p->otro->isChecked());
    QVERIFY(p->otro->isEnabled());
    // A name that is no master does nothing.
    p->ActualizarDependientes(QStringLiteral("noexiste"));
}

void TstReportMarco::plantillaHTML_data()
{
    QTest::addColumn<bool>("borrador");
    QTest::newRow("final") << false;
    QTest::newRow("draft") << true;
}

// Fills a small template made of field placeholders, the two model rows for grids and the blank
// image path. A draft and a final report differ in the number, which a draft leaves empty, and in
// the image, which is the barcode only in the final one.
void TstReportMarco::plantillaHTML()
{
    QFETCH(bool, borrador);
    FramePrueba *p = m_pagina;
    // Added by the test under the object name that matches the placeholder #num_codi_1#; its
    // parent widget owns it.
    auto *numero = new TPBEditEx(p->caja->widget());
    numero->setObjectName(QStringLiteral("num_codi_1"));
    numero->setText(QStringLiteral("2007000123"));
    p->nombre->setText(QStringLiteral("Ana & <Luis>"));
    p->tipovia->setCurrentIndex(1);
    p->mem1->setPlainText(QStringLiteral("primera\nsegunda"));
    // The title row and two attachments, which must give the two <tr> rows counted below.
    p->c2_ctf->setRowCount(3);
    ponerCelda(p->c2_ctf, 1, 0, QStringLiteral("Parte"));
    ponerCelda(p->c2_ctf, 1, 1, QStringLiteral("/p/a.pdf"));
    ponerCelda(p->c2_ctf, 2, 0, QStringLiteral("Foto"));
    QPixmap barras(40, 10);
    barras.fill(Qt::black);
    p->codiQLM_1->setPixmap(barras);

    const QString modeloCausas = plantilla::filaModelo(plantilla::Rejilla::Causas, borrador);
    // toUpper also changes the cell placeholders inside the attachments row, so they are put back
    // to lower case afterwards; otherwise the cells would not be filled.
    QString texto =
        QStringLiteral("<p>#nombre#|#tipovia#|#num_codi_1#</p><p><span>#mem1#</span></p>") +
        plantilla::filaModelo(plantilla::Rejilla::Adjuntos, borrador).toUpper() + modeloCausas +
        QStringLiteral("<img src=\"") + QString::fromUtf16(plantilla::kRutaBlancoPlantilla) +
        QStringLiteral("\"/>");
    // The row replacements ignore case; the placeholders of fields do not.
    texto.replace(QStringLiteral("#C2_CTF1#"), QStringLiteral("#c2_ctf1#"));
    texto.replace(QStringLiteral("#C2_CTF2#"), QStringLiteral("#c2_ctf2#"));
    QString error;
    QVERIFY2(p->RellenarPlantillaHTML(texto, borrador, &error), qPrintable(error));

    // Field text is escaped for HTML, and a combo gives the text of its entry, here index 1,
    // rather than the index it stores.
    QVERIFY(texto.startsWith(QStringLiteral("<p>Ana &amp; &lt;Luis&gt;|Avenida|") +
                             (borrador ? QString() : QStringLiteral("2007000123")) +
                             QStringLiteral("</p>")));
    // A line break in the memo closes the span and its paragraph and opens a new paragraph, so the
    // second line does not run on in the first.
    QVERIFY(texto.contains(QStringLiteral("<span>primera </span></p><p class=\"parrafo0\">")));
    // The memo holds at most 30 lines; two are used, and the remaining 28 are filled with empty
    // spans.
    QCOMPARE(
        texto.count(QStringLiteral("<span class=\"textomio1\" xml:space=\"preserve\"></span>")),
        28);
    QCOMPARE(texto.count(u"<tr>"), 2); // two attachment rows, no cause row
    QVERIFY(texto.contains(u">/p/a.pdf</span>"));
    QVERIFY(!texto.contains(modeloCausas));
    const QString listas = m_principal->carpeta + QStringLiteral("Listas/");
    QVERIFY(
        texto.contains(QStringLiteral("src=\"") + listas +
                       (borrador ? QStringLiteral("BLANCO.JPG") : QStringLiteral("barras.jpg"))));
    QCOMPARE(QFile::exists(listas + QStringLiteral("barras.jpg")), !borrador);
    // Both data rows share this folder. Without the removal, the draft row, which runs second,
    // would find the image left by the final one.
    QFile::remove(listas + QStringLiteral("barras.jpg"));

    if (!borrador) {
        // A final report without its barcode cannot be made.
        p->codiQLM_1->setPixmap(QPixmap());
        // The blank image path alone is enough of a template here: a final report must replace it,
        // and there is no pixmap to do so.
        QString otra = QString::fromUtf16(plantilla::kRutaBlancoPlantilla);
        QVERIFY(!p->RellenarPlantillaHTML(otra, false, &error));
        QVERIFY(!error.isEmpty());
    }
}

// Read-only mode switches off the entry controls and turns them white. That colour matters later:
// the rule for dependants leaves white fields off, so a change in a master cannot open one again.
void TstReportMarco::soloLectura()
{
    FramePrueba *p = m_pagina;
    SoloLectura(p);
    for (QWidget *w : QList<QWidget *>{
             p->nombre, p->mem1, p->hombre, p->tipovia,
             p->tabla->parentWidget()->findChild<QWidget *>(QStringLiteral("tabla10"))}) {
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(colorDe(w), colorBlanco());
    }
    QVERIFY(!p->Bcif->isEnabled());
    // The page buttons stay on so that the report can still be read through, and so does the
    // attachments grid, unlike mem2_2.
    QVERIFY(p->btanterior->isEnabled());
    QVERIFY(p->Btsiguiente->isEnabled());
    QVERIFY(p->c2_ctf->isEnabled());
    QVERIFY(!p->mem2_2->isEnabled());
    // A white field stays white and off even when its master gets text.
    p->empresa->setEnabled(true);
    p->empresa->setText(QStringLiteral("x"));
    QVERIFY(!p->cifempresa->isEnabled());
}

void TstReportMarco::volcarTextos()
{
    QString texto;
    QTextStream salida(&texto);
    m_pagina->VolcarTextos(salida);
    salida.flush();
    // Each caption is wrapped in a tag made of the control's name and a suffix: _nombrecampo for
    // field captions, _nombre for the group box and _ruta for the image.
    QVERIFY(texto.contains(
        QStringLiteral("<nombre_nombrecampo>Nombre del trabajador</nombre_nombrecampo>\n")));
    QVERIFY(texto.contains(QStringLiteral("<grupoSexo_nombre>Sexo</grupoSexo_nombre>\n")));
    QVERIFY(texto.contains(QStringLiteral("<codiQLM_1_ruta>codiQLM_1</codiQLM_1_ruta>\n")));
    QVERIFY(texto.contains(
        QStringLiteral("<mem1_nombrecampo>Descripción del accidente</mem1_nombrecampo>")));
    QVERIFY(texto.contains(QStringLiteral("<tabla_nombrecampo>Testigos</tabla_nombrecampo>")));
    // The dump keeps the order of the page, with nombre ahead of mem1.
    QVERIFY(texto.indexOf(u"<nombre_") < texto.indexOf(u"<mem1_"));
}

void TstReportMarco::tablaDePagina()
{
    CustomTabla *tabla = m_pagina->tabla;
    QWidget *padre = tabla->parentWidget();
    // Cells are found by object name: the table's name, the visible row from 1 and the column from
    // 0. So tabla21 is the second row's second column, and et2 is that row's number label.
    auto celda = [padre](const char *nombre) {
        return padre->findChild<QWidget *>(QString::fromLatin1(nombre));
    };
    tabla->Preparar();
    QCOMPARE(tabla->Columnas(), 2);
    QCOMPARE(tabla->FilasVisibles(), 2);

    const auto tablas = nuevaRaiz().Get_datos().Get_tablas();
    const auto datos = seccion::tablaPorId(tablas, QStringLiteral("tabla"));
    // Three stored rows meet two visible ones, and the second lacks its last cell, which must show
    // as a combo without selection.
    seccion::escribirFilas(datos, {{QStringLiteral("Ana"), QStringLiteral("Víctima")},
                                   {QStringLiteral("Luis")},
                                   {QStringLiteral("Eva"), QStringLiteral("Testigo")}});
    m_pagina->CargarTablas(tablas);
    QCOMPARE(static_cast<QLineEdit *>(celda("tabla10"))->text(), QStringLiteral("Ana"));
    QCOMPARE(static_cast<QComboBox *>(celda("tabla11"))->currentText(), QStringLiteral("Víctima"));
    QCOMPARE(static_cast<QComboBox *>(celda("tabla21"))->currentIndex(), -1);
    // Row numbers are padded with blanks to three characters.
    QCOMPARE(static_cast<QLabel *>(celda("et2"))->text(), QStringLiteral("  2"));

    static_cast<QLineEdit *>(celda("tabla20"))->setText(QStringLiteral("Luisa"));
    // Saving writes back the whole table and not just the visible part: Eva's row survives
    // although it is off screen, and Luisa's short row is filled up to two cells.
    m_pagina->GuardarTablas(tablas);
    QCOMPARE(seccion::leerFilas(datos),
             (QList<QStringList>{{QStringLiteral("Ana"), QStringLiteral("Víctima")},
                                 {QStringLiteral("Luisa"), QString()},
                                 {QStringLiteral("Eva"), QStringLiteral("Testigo")}}));

    // One stored row: the second visible row is switched off and emptied.
    seccion::escribirFilas(datos, {{QStringLiteral("Ana"), QStringLiteral("Testigo")}});
    m_pagina->CargarTablas(tablas);
    QVERIFY(!celda("tabla20")->isEnabled());
    QVERIFY(static_cast<QLineEdit *>(celda("tabla20"))->text().isEmpty());
    QCOMPARE(colorDe(celda("tabla20")), colorFilaVacia());
    QVERIFY(celda("et2")->isHidden());
    // Cell texts are joined with nothing between them, and the switched-off row adds nothing.
    QCOMPARE(tabla->Texto(), QStringLiteral("AnaTestigo"));
}

void TstReportMarco::limiteDeLineas()
{
    TMemoEx *memo = m_pagina->mem1;
    QStringList cuarenta;
    for (int i = 1; i <= 40; ++i)
        cuarenta << QStringLiteral("linea %1").arg(i);
    memo->setFocus();
    // Inserting 40 lines at once must keep the first 30 and drop the rest.
    memo->insertPlainText(cuarenta.join(u'\n'));
    QCOMPARE(lineasVisibles(memo).size(), 30);
    QCOMPARE(lineasVisibles(memo).last(), QStringLiteral("linea 30"));

    memo->moveCursor(QTextCursor::End);
    // At 30 lines the Return key is refused, so the block count stays.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->blockCount(), 30);

    // Selects and removes the text of the last line; the Backspace after it joins the empty block
    // to the one before, giving 29 lines and room for one Return.
    memo->moveCursor(QTextCursor::End);
    memo->moveCursor(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    memo->textCursor().removeSelectedText();
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->blockCount(), 29);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->blockCount(), 30);

    // Lines are counted as shown: a long paragraph takes several.
    memo->clear();
    // Twenty words of 40 letters form one block but wrap into several shown lines, so counting
    // blocks would miss them.
    memo->setPlainText(QString(40, u'a').append(u' ').repeated(20));
    QVERIFY(memo->blockCount() == 1);
    const int mostradas = int(lineasVisibles(memo).size());
    QVERIFY(mostradas > 1 && mostradas <= 30);
}

void TstReportMarco::alturaDeFilas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("alto");
    // Column 0 is 300 px wide: 41 characters a line, wrapped at 42.
    QTest::newRow("one line") << QStringLiteral("Parte de lesiones") << 18;
    // The 100 characters break into lines of 41, 41 and 16, the first ending at "ajeno,". Three
    // lines of 18 pixels give 54.
    QTest::newRow("three lines")
        << QStringLiteral(
               "Informe del servicio de prevencion ajeno, con las mediciones de ruido del "
               "puesto de trabajo afectado")
        << 54;
}

void TstReportMarco::alturaDeFilas()
{
    QFETCH(QString, texto);
    QFETCH(int, alto);
    QTableWidget *rejilla = m_pagina->c2_ctf;
    rejilla->setRowCount(2);
    ponerCelda(rejilla, 0, 0, QStringLiteral("Descripción"));
    ponerCelda(rejilla, 1, 0, texto);
    AjustarFilas(rejilla);
    QCOMPARE(rejilla->rowHeight(0), 18);
    QCOMPARE(rejilla->rowHeight(1), alto);
    // Without word wrap a higher row would still show a single line of text.
    QVERIFY(rejilla->wordWrap());
    QCOMPARE(LineasFila(rejilla, 1) * 18, alto);
}

void TstReportMarco::dibujoDeTabla()
{
    QTableWidget *rejilla = m_pagina->c2_ctf;
    rejilla->setItemDelegate(new DelegadoTablaPagina(false, true, rejilla));
    // With the view's own grid off, the black pixel checked below has to be drawn by the delegate.
    rejilla->setShowGrid(false);
    rejilla->horizontalHeader()->hide();
    rejilla->verticalHeader()->hide();
    rejilla->setRowCount(3);
    for (int f = 0; f < 3; ++f)
        rejilla->setRowHeight(f, 18);
    rejilla->selectRow(2);
    const QImage imagen = rejilla->viewport()->grab().toImage();
    const QRect titulo = rejilla->visualRect(rejilla->model()->index(0, 1));
    const QRect dato = rejilla->visualRect(rejilla->model()->index(1, 1));
    const QRect elegida = rejilla->visualRect(rejilla->model()->index(2, 1));
    const qreal escala = imagen.devicePixelRatio();
    // Cell rectangles are in logical units while the image may hold more pixels. At a ratio of 2,
    // the point (2, 2) is read at pixel (4, 4).
    auto pixel = [&](QPoint p) { return imagen.pixelColor((QPointF(p) * escala).toPoint()); };
    // Two pixels inside the corner avoid the cell's border.
    QCOMPARE(pixel(titulo.topLeft() + QPoint(2, 2)),
             rejilla->palette().color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(pixel(dato.topLeft() + QPoint(2, 2)), QColor(Qt::white));
    QCOMPARE(pixel(dato.bottomRight()), QColor(Qt::black)); // grid line
    QCOMPARE(pixel(elegida.topLeft() + QPoint(2, 2)), colorFoco());
}

// The last column holds message numbers, so the 2007 in the row for dates before 1900 is not a
// year. A refused value is also emptied, while an accepted one may be rewritten.
void TstReportMarco::comprobacionAlSalir_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("aviso"); // message number shown, empty for none
    QTest::newRow("empty: nothing") << QStringLiteral("nif") << QString() << QString() << QString();
    QTest::newRow("nif to upper case") << QStringLiteral("nif") << QStringLiteral("12345678z")
                                       << QStringLiteral("12345678Z") << QString();
    // The digits are those of the row above, where z is accepted; with a the letter does not fit
    // them.
    QTest::newRow("bad nif") << QStringLiteral("nif") << QStringLiteral("12345678a") << QString()
                             << QStringLiteral("2005");
    // Day and month are filled to two digits and the hyphens become slashes.
    QTest::newRow("date rewritten") << QStringLiteral("fechaac") << QStringLiteral("1-2-2007")
                                    << QStringLiteral("01/02/2007") << QString();
    QTest::newRow("date before 1900") << QStringLiteral("fechaac") << QStringLiteral("1/1/1899")
                                      << QString() << QStringLiteral("2007");
    QTest::newRow("short telephone") << QStringLiteral("telefono") << QStringLiteral("961")
                                     << QString() << QStringLiteral("2003");
}

void TstReportMarco::comprobacionAlSalir()
{
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    QFETCH(QString, aviso);
    auto *control = qobject_cast<TPBEditEx *>(m_pagina->Componente(campo));
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    prueba::teclear(control, tecleado);
    // Moving the focus away is what starts the check of the field just typed in.
    m_pagina->empresa->setFocus(Qt::TabFocusReason);

    QCOMPARE(control->text(), queda);
    const auto mostrados = dialogos::mostrados();
    if (aviso.isEmpty()) {
        QVERIFY(mostrados.isEmpty());
        QVERIFY(m_pagina->empresa->hasFocus());
    } else {
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto, ObtenerAviso(aviso, QStringLiteral("es")));
        QCOMPARE(mostrados.first().icono, dialogos::Icono::Informacion);
        // The refused field takes the focus back, and leaving it empty is allowed.
        QVERIFY(control->hasFocus());
        // The refused field was emptied, and an empty field passes, so the focus can now leave and
        // the message count stays at 1.
        m_pagina->empresa->setFocus(Qt::TabFocusReason);
        QVERIFY(m_pagina->empresa->hasFocus());
        QCOMPARE(dialogos::mostrados().size(), 1);
    }
}

void TstReportMarco::filtroDeTeclas()
{
    m_pagina->fechaac->setFocus();
    // The date field takes digits, slashes and hyphens; the letters and the blank are dropped.
    prueba::teclear(m_pagina->fechaac, QStringLiteral("1a2/0-3 x"));
    QCOMPARE(m_pagina->fechaac->text(), QStringLiteral("12/0-3"));
    // Editing keys must pass the filter: Backspace takes the final 3 and Delete the leading 1,
    // turning "12/0-3" into "2/0-".
    QTest::keyClick(m_pagina->fechaac, Qt::Key_Backspace);
    QTest::keyClick(m_pagina->fechaac, Qt::Key_Home);
    QTest::keyClick(m_pagina->fechaac, Qt::Key_Delete);
    QCOMPARE(m_pagina->fechaac->text(), QStringLiteral("2/0-"));
    // Emptied before the focus moves on, because "2/0-" would be checked on leaving and the field
    // could take the focus back.
    m_pagina->fechaac->clear();
    m_pagina->telefono->setFocus();
    // The telephone field drops slashes and hyphens as well and keeps only digits.
    prueba::teclear(m_pagina->telefono, QStringLiteral("96/1 2-3"));
    QCOMPARE(m_pagina->telefono->text(), QStringLiteral("96123"));
}

// The sheets hold pag1, pag5 and pag3 in that order. Next on the last sheet goes round to the
// first, and previous on the first goes to the last.
void TstReportMarco::navegacion()
{
    QTabWidget *pestanas = m_ventana->PCPrincipal;
    QCOMPARE(pestanas->currentIndex(), 0);
    QTest::mouseClick(m_ventana->pag1->Btsiguiente, Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 1);
    QTest::mouseClick(m_ventana->pag5->Btsiguiente, Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 2);
    QTest::mouseClick(m_ventana->pag3->Btsiguiente, Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 0);
    QTest::mouseClick(m_ventana->pag1->btanterior, Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 2);

    // Another report window's buttons move only their own pages.
    VentanaPrueba otra;
    // This window lives on the stack, so it must not delete itself when closed.
    otra.setAttribute(Qt::WA_DeleteOnClose, false);
    otra.show();
    IrAPaginaSiguiente(otra.pag1);
    QCOMPARE(otra.PCPrincipal->currentIndex(), 1);
    QCOMPARE(pestanas->currentIndex(), 2);

    // A page that lies on no tab sheet does nothing.
    FramePrueba suelta;
    // With no tab sheet around the page there is nothing to move, and the call returns false.
    QVERIFY(!IrAPaginaSiguiente(&suelta));
}

void TstReportMarco::rueda()
{
    QScrollArea *caja = m_pagina->caja;
    QScrollBar *barra = caja->verticalScrollBar();
    // The bar needs room beyond the 10 reached below, or its end would cut the steps short.
    QVERIFY(barra->maximum() > 20);
    auto girar = [caja](int delta) {
        // 120 is the angle Qt reports for one notch of a common wheel; a negative value turns
        // towards the user and scrolls down.
        QWheelEvent evento(QPointF(10, 10), caja->viewport()->mapToGlobal(QPointF(10, 10)),
                           QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(caja->viewport(), &evento);
    };
    girar(-120);
    girar(-120);
    // Each notch moves the bar by 5: two down give 10, and one back up gives 5.
    QCOMPARE(barra->value(), 10);
    girar(120);
    QCOMPARE(barra->value(), 5);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TstReportMarco)
#include "tst_report_marco.moc"
