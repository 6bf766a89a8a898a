// The investigation report as PDF, through its real window, the templates the program ships
// and the real document converter: every value of a fully filled report reaches the draft's
// text, and the final report carries the number and a barcode that reads back.

#include "tests/barcode/LecturaCodigos.h"
#include "tests/paginas/InformePrueba.h"
#include "tests/support/AbridorFalso.h"

#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "gui/UBarraP.h"
#include "report/AyudasCampo.h"
#include "report/Componentes.h"
#include "report/GeneracionPDF.h"
#include "report/UFrame_base.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace qlm;
using namespace prueba;

namespace {

// Words as a reader shows them: line breaks of the layout count as blanks.
QString palabras(const QString &texto)
{
    // Collapses every run of white space to one blank and trims the ends, so "a  b\n c" becomes "a
    // b c". Text and searched value must be in the same form to match.
    return texto.simplified();
}

// The text of each page, line by line as the reader lays it out.
QStringList paginasPdf(const QString &pdf)
{
    QProcess p;
    // The "-" sends the text to standard output, so no file has to be cleaned up. If the tool
    // cannot start, the output is empty and the caller gets an empty list.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    // pdftotext ends each page with a form feed, so "A\fB\f" splits into A, B and an empty piece;
    // skipping empty parts leaves the two pages.
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
}

QString textoPdf(const QString &pdf)
{
    // Pages are joined by a blank before the simplification, so a value that runs over a page
    // break is still found as one string.
    return palabras(paginasPdf(pdf).join(u' '));
}

} // namespace

// Each test, and each data row, installs the program in a folder of its own under m_tmp. The
// record of shown dialogs, the opener and the running state of TGeneracionPDF are shared, so tests
// clear the records or wait for the generation before they check.
class TstPaginasPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void borradorYInformeDeUnInformeCompleto();
    void valoresQueNombranOtroCampo_data();
    void valoresQueNombranOtroCampo();
    void avisosSinProgresoDetras_data();
    void avisosSinProgresoDetras();

private:
    bool esperarPdf(const QString &pdf);
    // The installation a draft needs: configuration naming the converter, both templates and
    // the blank picture.
    bool instalar(PrincipalInforme &principal);

    QTemporaryDir m_tmp;
    prueba::AbridorFalso m_abridor;
};

// A failed check here makes Qt Test skip all the test functions, so none of them runs without its
// temporary folder or its opener.
void TstPaginasPdf::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    dialogos::setModoPrueba(true);
    QVERIFY(m_abridor.valido());
}

// Call it after a generation has been started: with none running the wait ends at once and only
// the file counts. The path must not hold an older PDF, because that one would satisfy the check
// too.
bool TstPaginasPdf::esperarPdf(const QString &pdf)
{
    // qWaitFor keeps the event loop turning while it polls, for 30 seconds at most. On a timeout
    // the file is not looked at; a folder with the PDF's name does not count as a file.
    return QTest::qWaitFor([&] { return !TGeneracionPDF::EnCurso(); }, 30000) &&
           QFileInfo(pdf).isFile();
}

// Run it once per folder and before any report is generated. It stops at the first step that fails
// and answers false.
bool TstPaginasPdf::instalar(PrincipalInforme &principal)
{
    const QString datos = QStringLiteral(QLM_DATOS_PROGRAMA);
    principal.cargarTextos();
    principal.lectorPdf = QStringLiteral("acrobat");
    principal.java = QStringLiteral(QLM_CONVERSOR);
    // The folder is used as a bare prefix for every path, so it has to end with a separator.
    const QString p = principal.carpeta;
    QFile ini(datos + QStringLiteral("/conf.bd.xml"));
    // The order matters: the readable configuration is first written encrypted as conf.bd, and
    // only then can modificar change the converter's path in that file. The || chain stops as soon
    // as one step fails.
    if (!ini.open(QIODevice::ReadOnly) ||
        !TCrypto().escribirCifrado(p + QStringLiteral("conf.bd"), ini.readAll(), false) ||
        !configuracion::modificar(p + QStringLiteral("conf.bd"), [](const auto &i) {
            i.Get_java().Set_valor(QStringLiteral(QLM_CONVERSOR));
        }))
        return false;
    QDir().mkpath(p + QStringLiteral("Plantillas"));
    // The source of each template has ".xml" added to its name: "Plantilla.bd" is read from
    // "Plantilla.bd.xml" and stored encrypted without that ending.
    for (const char *plantilla : {"Plantilla.bd", "PlantillaBorrador.bd"}) {
        QFile f(datos + QStringLiteral("/Plantillas/") + QString::fromLatin1(plantilla) +
                QStringLiteral(".xml"));
        if (!f.open(QIODevice::ReadOnly) ||
            !TCrypto().escribirCifrado(p + QStringLiteral("Plantillas/") +
                                           QString::fromLatin1(plantilla),
                                       f.readAll(), false))
            return false;
    }
    // QFile::copy never overwrites, so a second call on the same folder would answer false here.
    // The Listas folder must exist by now, since nothing in this method creates it.
    return QFile::copy(datos + QStringLiteral("/Listas/BLANCO.JPG"),
                       p + QStringLiteral("Listas/BLANCO.JPG"));
}

// A value typed as another field's placeholder prints as typed: the other field's value
// never takes its place, whichever of the two is filled first.
void TstPaginasPdf::valoresQueNombranOtroCampo_data()
{
    QTest::addColumn<QString>("campo"); // where the user types
    QTest::addColumn<QString>("valor"); // what the user types
    QTest::addColumn<QString>("ajeno"); // the value that must not take its place
    QTest::newRow("presenter's name as the presenter's surname")
        << QStringLiteral("nombrepres") << QStringLiteral("#apellido1pres#")
        << QStringLiteral("Soler");
    QTest::newRow("worker's name as the company's tax code")
        << QStringLiteral("nombreac") << QStringLiteral("#cifempresa#")
        << QStringLiteral("B12345674");
    // Two placeholders stand inside ordinary text. Both must survive as typed, while only the tax
    // code, B98765432, is counted as the other field's value.
    QTest::newRow("a description line as the presenter's tax code")
        << QStringLiteral("mem1") << QStringLiteral("Véase #cifpres# y #raopres#")
        << QStringLiteral("B98765432");
    QTest::newRow("an attachment's description as the presenter's surname")
        << QStringLiteral("c2_ctf") << QStringLiteral("#apellido1pres#") << QStringLiteral("Soler");
    // The typed text is a character reference for "#" on each side of Soler, and must not turn
    // into "#Soler#". The value counted is the tax code, because Soler is part of the typed text
    // itself.
    QTest::newRow("a reference as typed")
        << QStringLiteral("nombrepres") << QStringLiteral("&#35;Soler&#35;")
        << QStringLiteral("B98765432");
}

void TstPaginasPdf::valoresQueNombranOtroCampo()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, ajeno);
    dialogos::limpiar();
    m_abridor.limpiar();
    // The row's name becomes the folder's name, so no row can find the PDF of an earlier one and
    // the copy in instalar meets no existing picture.
    PrincipalInforme principal(m_tmp.filePath(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(instalar(principal));
    QVERIFY(principal.crearInforme(QStringLiteral("Marcas")));
    std::unique_ptr<TFSolProgramas> v(abrirVentana(QStringLiteral("Marcas")));
    QVERIFY(rellenarInforme(v.get()));
    control<QLineEdit>(v->Frame_pag41, QStringLiteral("cifpres"))
        ->setText(QStringLiteral("B98765432"));
    control<QLineEdit>(v->Frame_pag41, QStringLiteral("raopres"))
        ->setText(QStringLiteral("Construcciones Peñíscola S.L."));
    // c2_ctf is no widget of its own but a cell of the attachments table, so it is written there.
    // Entries start at row 1; row 0 is left untouched.
    if (campo == u"c2_ctf") {
        QTableWidget *adjuntos = v->Frame_pag51->Tabla();
        adjuntos->setRowCount(2);
        ponerCelda(adjuntos, 1, 0, valor);
        ponerCelda(adjuntos, 1, 1, QStringLiteral("parte.pdf"));
    } else if (auto *memo = v->findChild<QPlainTextEdit *>(campo)) {
        memo->setPlainText(valor);
    } else {
        auto *edit = v->findChild<QLineEdit *>(campo);
        // Stops the row with a failure when no edit has that name, before the pointer is used.
        QVERIFY(edit);
        edit->setText(valor);
    }
    v->GenerarBorrador();
    const QString borrador = principal.carpeta + QStringLiteral("Borradores/Borrador_Marcas.pdf");
    QVERIFY(esperarPdf(borrador));
    // value(0) gives a default entry when the list is empty, so building the message is harmless
    // when nothing was shown.
    QVERIFY2(dialogos::mostrados().isEmpty(), qPrintable(dialogos::mostrados().value(0).texto));
    const QString texto = textoPdf(borrador);
    QVERIFY2(texto.contains(valor), qPrintable(texto));
    QVERIFY(texto.contains(ajeno)); // printed once, in its own place
    // In the first row Soler is printed as the surname. Had "#apellido1pres#" in the name been
    // replaced as well, the count would be 2.
    QCOMPARE(texto.count(ajeno), 1);
}

// Three stages share one window: the draft, the final report, and a draft cut short by closing the
// window. The last one destroys the window, so it has to stay at the end.
void TstPaginasPdf::borradorYInformeDeUnInformeCompleto()
{
    PrincipalInforme principal(m_tmp.filePath(QStringLiteral("Programa con blancos")));
    QVERIFY(instalar(principal));
    const QString p = principal.carpeta;
    QVERIFY(principal.crearInforme(QStringLiteral("Obra Sagunto")));
    std::unique_ptr<TFSolProgramas> v(abrirVentana(QStringLiteral("Obra Sagunto")));
    QVERIFY(rellenarInforme(v.get()));
    // What the clean report leaves empty, so that every field has a value.
    control<QLineEdit>(v->Frame_pag11, QStringLiteral("fechabaja"))
        ->setText(QStringLiteral("11/05/2007"));
    control<QLineEdit>(v->Frame_pag41, QStringLiteral("apellido2pres"))
        ->setText(QStringLiteral("Ibáñez"));
    control<QLineEdit>(v->Frame_pag41, QStringLiteral("cifpres"))
        ->setText(QStringLiteral("B98765432"));
    control<QLineEdit>(v->Frame_pag41, QStringLiteral("raopres"))
        ->setText(QStringLiteral("Construcciones Peñíscola S.L."));
    control<QPlainTextEdit>(v->Frame_pag41, QStringLiteral("mem5"))
        ->setPlainText(QStringLiteral("Marta Soler\nJordi Ferrer"));
    // A description that wraps in its box, and long enough to push the causes down the page.
    auto *descripcion = control<QPlainTextEdit>(v->Frame_pag11, QStringLiteral("mem1"));
    descripcion->setPlainText(
        QStringLiteral("El trabajador subía a una escalera de mano para colocar cajas en la "
                       "estantería superior del almacén. La escalera resbaló sobre el suelo "
                       "húmedo y el trabajador cayó desde unos dos metros de altura, "
                       "golpeándose el hombro izquierdo contra el borde de una caja."));
    QTableWidget *adjuntos = v->Frame_pag51->Tabla();
    adjuntos->setRowCount(2);
    ponerCelda(adjuntos, 1, 0, QStringLiteral("Informe médico"));
    ponerCelda(adjuntos, 1, 1, QStringLiteral("informe médico.pdf"));

    // Draft: every value typed on the five pages is in the PDF's text.
    v->GenerarBorrador();
    const QString borrador = p + QStringLiteral("Borradores/Borrador_Obra Sagunto.pdf");
    QVERIFY(esperarPdf(borrador));
    // Retries for a while, since the opener may record the address only after the PDF is ready.
    // Comparing the whole list also catches a draft opened twice.
    QTRY_COMPARE(m_abridor.abiertos(), QList<QUrl>{QUrl::fromLocalFile(borrador)});
    QVERIFY(prueba::AbridorFalso::esperarFin());
    // The opener's and the reader's chatter stays off the terminal the program runs in.
    QVERIFY(m_abridor.callado());
    QVERIFY2(dialogos::mostrados().isEmpty(), qPrintable(dialogos::mostrados().value(0).texto));
    QVERIFY(!v->findChild<QWidget *>(QStringLiteral("Fbarra")));
    const QString texto = textoPdf(borrador);
    QStringList valores;
    // The expected values are read back from the widgets, not listed by hand, so a new text field
    // on a page is checked without touching this test. The casts give the list a single element
    // type.
    for (TFrame_base *pagina :
         {static_cast<TFrame_base *>(v->Frame_pag11), static_cast<TFrame_base *>(v->frame_pag21),
          static_cast<TFrame_base *>(v->Frame_pag31), static_cast<TFrame_base *>(v->Frame_pag41),
          static_cast<TFrame_base *>(v->Frame_pag51)}) {
        for (QObject *o : componentesDe(pagina)) {
            if (o->objectName() == u"num_codi_1" || o->objectName() == u"agrupacion")
                continue;
            if (auto *e = qobject_cast<QLineEdit *>(o))
                valores.append(e->text());
            else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
                valores.append(m->toPlainText().split(u'\n'));
            else if (auto *t = qobject_cast<QTableWidget *>(o))
                for (int f = 1; f < t->rowCount(); ++f)
                    for (int c = 0; c < qMin(3, t->columnCount()); ++c)
                        valores.append(textoCelda(t, f, c));
        }
    }
    // Any text contains the empty string, so empty values would pass unchecked and also inflate
    // the count tested next.
    valores.removeAll(QString());
    // Guards the loop below, which would succeed without checking anything if no widgets had been
    // gathered.
    QVERIFY(valores.size() > 30);
    for (const QString &valor : std::as_const(valores))
        QVERIFY2(texto.contains(palabras(valor)), qPrintable(valor));
    QVERIFY(texto.contains(QStringLiteral("No [X]")));
    // A leftover such as "#cifpres#" means that a placeholder of the template was never filled.
    QVERIFY(!texto.contains(QRegularExpression(QStringLiteral("#\\w+#"))));

    // Codes are printed as codes, names as names.
    QVERIFY(texto.contains(QStringLiteral("Códigos de provincia y municipio")));
    QVERIFY(!texto.contains(QStringLiteral("Provincia (nombre)")));
    const QStringList paginas = paginasPdf(borrador);
    // With a single page the heading loop below would not run at all.
    QVERIFY(paginas.size() > 1);
    // No section heading is left alone at the foot of a page.
    const QRegularExpression titulo(QStringLiteral("^[1-5]\\. [A-ZÁÉÍÓÚÑ ]+$"));
    // The last page is left out, as no page follows it. The raw lines are needed here, because
    // textoPdf folds them into one.
    for (qsizetype i = 0; i + 1 < paginas.size(); ++i) {
        QStringList lineas = paginas.at(i).split(u'\n');
        lineas.removeAll(QString());
        QVERIFY(!lineas.isEmpty());
        QVERIFY2(!titulo.match(lineas.last().trimmed()).hasMatch(), qPrintable(lineas.last()));
    }
    // Each line of the description box is one printed line: wrapped once, by the box.
    QStringList impresas;
    for (const QString &pagina : paginas)
        for (const QString &l : pagina.split(u'\n'))
            impresas.append(l.trimmed());
    const QStringList enCaja = lineasVisibles(descripcion);
    // The description must wrap at least once, or the comparison of lines would prove nothing
    // about wrapping.
    QVERIFY(enCaja.size() > 1);
    for (const QString &l : enCaja)
        QVERIFY2(impresas.contains(l.trimmed()), qPrintable(l));

    // Final report: the number and its barcode on the first page.
    MostrarCodigoInforme(v.get(), QStringLiteral("000777"));
    m_abridor.limpiar();
    v->GenerarInforme();
    const QString final = p + QStringLiteral("Solicitudes_generadas/Obra Sagunto.pdf");
    QVERIFY(esperarPdf(final));
    QVERIFY2(dialogos::mostrados().isEmpty(), qPrintable(dialogos::mostrados().value(0).texto));
    QVERIFY(textoPdf(final).contains(QStringLiteral("QUELM 000777")));
    const QString imagen = m_tmp.filePath(QStringLiteral("pagina1"));
    // With -singlefile only the first page is drawn and no page number is added, so the picture is
    // exactly "pagina1.png", the name read next.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                       QStringLiteral("-png"), QStringLiteral("-singlefile"), final, imagen});
    const Lectura lectura =
        leerCodigo(QImage(imagen + QStringLiteral(".png")), ZXing::BarcodeFormat::Code128);
    QVERIFY(lectura.valida);
    // The same number takes two forms: 000777 is printed as "QUELM 000777" and coded in the bars
    // as "QLM07-000777".
    QCOMPARE(lectura.texto, QStringLiteral("QLM07-000777"));
    QVERIFY(!QFileInfo::exists(p + QStringLiteral("Listas/barras.jpg")));
    QVERIFY(QDir(p + QStringLiteral("Java")).isEmpty());

    // Closing the window while the converter runs, its progress window up, stops the
    // converter and leaves no file of the generation behind.
    const QString lento = m_tmp.filePath(QStringLiteral("lento.sh"));
    QFile guion(lento);
    QVERIFY(guion.open(QIODevice::WriteOnly));
    // exec replaces the shell with sleep, so stopping the started process stops the sleep itself
    // and leaves no child running.
    guion.write("#!/bin/sh\nexec sleep 30\n");
    // Closing writes out the buffered script, and a file still open for writing could not be
    // executed.
    guion.close();
    guion.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(configuracion::modificar(p + QStringLiteral("conf.bd"),
                                     [&](const auto &i) { i.Get_java().Set_valor(lento); }));
    // The first stage left a draft at this path; unless it goes, the last check could not tell
    // whether the stopped run made one.
    QFile::remove(borrador);
    v->GenerarBorrador();
    QVERIFY(TGeneracionPDF::EnCurso());
    QVERIFY(v->findChild<QWidget *>(QStringLiteral("Fbarra")));
    v.reset();
    // No event loop turns between the reset and this check, so destroying the window must itself
    // end the generation.
    QVERIFY(!TGeneracionPDF::EnCurso());
    QVERIFY(QDir(p + QStringLiteral("Java")).isEmpty());
    QVERIFY(!QFileInfo::exists(borrador));
}

// Each row lists the beginnings of the boxes expected, in the order they appear; the variable end
// of a message is not compared.
void TstPaginasPdf::avisosSinProgresoDetras_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("avisos");
    const QString noGenerado =
        QStringLiteral("Formulario No Generado\rSe ha producido el siguiente error: ");
    QTest::newRow("reader that cannot start")
        << "lector" << QStringList{QStringLiteral("Error ejecutando comando.\r")};
    QTest::newRow("PDF in use") << "enUso"
                                << QStringList{
                                       QStringLiteral("No se ha podido crear el Formulario."),
                                       noGenerado + QStringLiteral("No_convertido")};
    QTest::newRow("Java not executable")
        << "noEjecutable"
        << QStringList{QStringLiteral("Error ejecutando java.exe"),
                       noGenerado + QStringLiteral("No_convertido")};
    // The converter named for this case ends successfully without writing anything, so the failure
    // has to be noticed by the lack of a PDF.
    QTest::newRow("converter without PDF")
        << "sinPdf" << QStringList{noGenerado + QStringLiteral("El conversor de documentos")};
}

// Every box of a draft comes up with the progress window already gone, never over a gauge
// left half full.
void TstPaginasPdf::avisosSinProgresoDetras()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, avisos);
    PrincipalInforme principal(m_tmp.filePath(QStringLiteral("Avisos ") + caso));
    QVERIFY(instalar(principal));
    const QString p = principal.carpeta;
    QVERIFY(principal.crearInforme(QStringLiteral("Obra")));
    std::unique_ptr<TFSolProgramas> v(abrirVentana(QStringLiteral("Obra")));
    const QString borrador = p + QStringLiteral("Borradores/Borrador_Obra.pdf");
    const auto java = [&](const QString &ruta) {
        return configuracion::modificar(p + QStringLiteral("conf.bd"),
                                        [&](const auto &i) { i.Get_java().Set_valor(ruta); });
    };
    if (caso == u"lector") {
        // A reader named by a folder that holds no reader program.
        principal.lectorPdf = m_tmp.filePath(QStringLiteral("Lector vacío"));
        QVERIFY(QDir().mkpath(principal.lectorPdf));
    } else if (caso == u"enUso") {
        // Puts a folder, with another one inside, where the PDF should go, so the path can neither
        // be written nor removed as a plain file.
        QVERIFY(QDir().mkpath(borrador + QStringLiteral("/abierto")));
    } else if (caso == u"noEjecutable") {
        // A file just created by QFile has no execute permission, so the configured path exists
        // but cannot be started.
        QFile texto(p + QStringLiteral("java-sin-permiso"));
        QVERIFY(texto.open(QIODevice::WriteOnly));
        QVERIFY(java(texto.fileName()));
    } else if (caso == u"sinPdf") {
        QVERIFY(java(QStringLiteral("/bin/true")));
    }

    QStringList mostrados;
    QList<bool> conProgreso;
    dialogos::alMostrar([&](const dialogos::Mostrado &m) {
        mostrados.append(m.texto);
        // Looked up while the box is being shown; a check after the run could not tell whether the
        // progress window was still up at that moment.
        conProgreso.append(v->findChild<TFbarra *>() != nullptr);
        return QMessageBox::Ok;
    });
    v->GenerarBorrador();
    // esperarPdf would not do here, since most cases end with no PDF file by design.
    QVERIFY(QTest::qWaitFor([] { return !TGeneracionPDF::EnCurso(); }, 30000));
    dialogos::limpiar();
    // Checked before the loop, so that both lists can be read with the same index.
    QCOMPARE(mostrados.size(), avisos.size());
    for (int i = 0; i < avisos.size(); ++i)
        QVERIFY2(mostrados.at(i).startsWith(avisos.at(i)), qPrintable(mostrados.at(i)));
    // One flag per box: a case with two notices must give exactly {false, false}.
    QCOMPARE(conProgreso, QList<bool>(avisos.size(), false));
    QVERIFY(!v->findChild<TFbarra *>());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below for the test to link.
QTEST_MAIN(TstPaginasPdf)
#include "tst_paginas_pdf.moc"
