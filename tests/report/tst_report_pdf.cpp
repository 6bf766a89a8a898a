// Draft and final PDF of a report through the real document converter: the values that reach
// the PDF, the number and its barcode on the final report, the reuse of a final report, and
// the failures, each with its message and without a file left behind.

#include "tests/barcode/LecturaCodigos.h"
#include "tests/support/AbridorFalso.h"
#include "tests/support/SoporteInforme.h"

#include "barcode/UCodbarras.h"
#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "report/GeneracionPDF.h"
#include "report/PlantillaHTML.h"
#include "report/UControlesEx.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace qlm;
using namespace Qt::StringLiterals;
using prueba::PrincipalPrueba;
using prueba::VentanaPrueba;

namespace {

// Placeholders for every field of the test window, in the markup the pages fill.
QByteArray plantillaPrueba(bool borrador)
{
    // Each plain field becomes a label and a marker of the same name, since arg replaces both %1
    // marks: "baja" gives "<p>baja: #baja#</p>", which the draft test later expects to read as
    // "baja: X".
    QString campos;
    for (const char *c :
         {"nombre", "nif", "fechaac", "telefono", "empresa", "cifempresa", "diasbaja", "municipio",
          "tipovia", "baja", "num_codi_1", "p5campo", "p3campo"})
        campos += QStringLiteral("<p>%1: #%1#</p>\r\n").arg(QString::fromLatin1(c));
    // The multi-line fields have their marker inside a styled span instead, after an empty span,
    // so that filling them is tried on this second kind of markup too.
    for (const char *m : {"mem1", "obsbaja", "p5memo", "p3memo"})
        campos += QStringLiteral("<p class=\"parrafo0\"><span class=\"texto0\" "
                                 "xml:space=\"preserve\"></span><span class=\"textomio1\" "
                                 "xml:space=\"preserve\">#%1#</span></p>\r\n")
                      .arg(QString::fromLatin1(m));
    // The barcode picture first: the final report's first page shows it.
    const QString texto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<html><head><style "
                       "type=\"text/css\">.texto0{white-space:pre;}</style></head><body>\r\n"
                       "<p><img src=\"") +
        QString::fromUtf16(plantilla::kRutaBlancoPlantilla) +
        QStringLiteral("\" width=\"%1\" /></p>\r\n").arg(borrador ? 1 : 600) + campos +
        QStringLiteral("<table border=\"1\">\r\n") +
        plantilla::filaModelo(plantilla::Rejilla::Causas, borrador) +
        QStringLiteral("</table>\r\n<table border=\"1\">\r\n") +
        plantilla::filaModelo(plantilla::Rejilla::Adjuntos, borrador) +
        QStringLiteral("</table>\r\n</body></html>\r\n");
    // The bytes must be UTF-8, as the XML declaration at the top of the text says; the accented
    // values of the tests depend on it.
    return texto.toUtf8();
}

// Runs pdftotext with "-" as its output file, so the text comes back on standard output. A missing
// tool or a timeout is not reported here: the caller gets an empty or partial text, and its checks
// for expected values fail.
QString textoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Renders the first page to a PNG and loads it. With -singlefile the tool adds no page number to
// the name, so the file is exactly prefijo plus ".png"; 300 dpi keeps the bars of the code wide
// enough to decode. If the tool fails, the image is null, which the caller has to check.
QImage paginaPdf(const QString &pdf, const QString &prefijo)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefijo});
    p.waitForFinished(30000);
    return QImage(prefijo + QStringLiteral(".png"));
}

} // namespace

// Every test function, and every data row, starts from a fresh program folder, configuration, pair
// of templates and open, filled window made by init. A test then changes the one thing it is
// about, starts a generation with TGeneracionPDF::Generar, waits for its Terminada signal through
// esperar, and looks at the PDF, the messages shown, what the reader received and the files left
// over.
class TstReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void borradorConTodosLosValores();
    void informeFinalConNumeroYCodigo();
    void fallos_data();
    void fallos();
    void carpetaEnLugarDeErrores_data();
    void carpetaEnLugarDeErrores();
    void lectorInstalado();
    void lectorSinPrograma_data();
    void lectorSinPrograma();
    void unaGeneracionALaVez();
    void cerrarLaVentanaDetieneElConversor();
    void lectorDelEscritorio_data();
    void lectorDelEscritorio();

private:
    // Changes the converter path in the enciphered conf.bd only. The java field of m_principal is
    // a separate value: tests that replace the converter come through here, while the "sin java"
    // case clears the field.
    void ponerJava(const QString &ruta);
    // A converter that never finishes on its own.
    bool ponerConversorLento(const QString &nombre);
    // Writes both templates, replacing those already there; a test that wants to spoil one passes
    // the normal text for the other.
    void ponerPlantillas(const QByteArray &borrador, const QByteArray &informe);
    // The report as a submission leaves it: its number in the window and the file.
    void numerar(const QString &numero, const QString &codigo);
    void rellenar();
    // The return value says only that the generation ended in time; whether it made a PDF goes
    // into generado. A test of a failure needs both: true returned and generado false.
    bool esperar(TGeneracionPDF *generacion, bool *generado = nullptr);
    // Makes the draft or the final report and waits for its end: the PDF's path when it was
    // made, else nothing.
    QString generarHastaElFin(bool final);
    // Files that must not outlive a generation.
    QStringList temporales() const;

    // Declared first and so destroyed last: the program folder of each test and the converter's
    // copy live inside it.
    QTemporaryDir m_tmp;
    std::unique_ptr<PrincipalPrueba> m_principal;
    std::unique_ptr<VentanaPrueba> m_ventana;
    // Takes the place of the desktop's opener for the whole run and records what it is asked to
    // open. It is shared by the tests, so init empties its record.
    prueba::AbridorFalso m_abridor;
    QString m_conversor; // a copy of the converter in a folder with a blank
};

void TstReportPdf::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    dialogos::setModoPrueba(true);
    QVERIFY(m_abridor.valido());
    // QFile::copy does not create folders, so this one has to exist first. The blank in "Java
    // Runtime" makes each normal generation also prove that a converter path with blanks is run
    // correctly.
    QDir().mkpath(m_tmp.filePath(QStringLiteral("Java Runtime/bin")));
    m_conversor = m_tmp.filePath(QStringLiteral("Java Runtime/bin/java.exe"));
    QVERIFY(QFile::copy(QStringLiteral(QLM_CONVERSOR), m_conversor));
}

// Runs before each test function and each data row. The order matters: the program folder comes
// first, then the configuration and templates inside it, then the report, and only then the window
// that opens that report.
void TstReportPdf::init()
{
    // Messages and opened files are kept in shared lists; without emptying them, the counts in a
    // test would include those of the test before.
    dialogos::limpiar();
    m_abridor.limpiar();
    // The function and row names give each case its own folder, for example "Mis informes fallos
    // pdf en uso/". For a test without data the tag is null and adds nothing. The blanks are
    // useful, as all paths handed to other programs then contain some.
    const QString carpeta =
        m_tmp.filePath(QStringLiteral("Mis informes %1 %2/")
                           .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                QString::fromLatin1(QTest::currentDataTag())));
    QDir(carpeta).removeRecursively();
    m_principal = std::make_unique<PrincipalPrueba>(carpeta);
    m_principal->lectorPdf = QStringLiteral("acrobat");
    m_principal->java = m_conversor;
    // The configuration is kept as plain XML with the test data and enciphered here, as the
    // program's own conf.bd is.
    QFile ini(QStringLiteral(QLM_DATA_DIR "/QUELM07/conf.bd.xml"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(TCrypto().escribirCifrado(m_principal->carpeta + QStringLiteral("conf.bd"),
                                      ini.readAll(), false));
    // Must come after conf.bd is written, because it modifies that file; the path in the test data
    // is replaced by the copy of the converter.
    ponerJava(m_conversor);
    ponerPlantillas(plantillaPrueba(true), plantillaPrueba(false));
    QVERIFY(m_principal->crearInforme(QStringLiteral("Caso de Ana")));
    m_ventana = std::make_unique<VentanaPrueba>();
    m_ventana->Abrir(QStringLiteral("Caso de Ana"));
    rellenar();
}

// The window goes first, which stops a generation still running, as in the tests with the slow
// converter. m_principal and its folder stay until no generation is in progress. Tests that have
// already closed the window lose nothing by the second reset.
void TstReportPdf::cleanup()
{
    m_ventana.reset();
    QTRY_VERIFY(!TGeneracionPDF::EnCurso());
    m_principal.reset();
}

bool TstReportPdf::ponerConversorLento(const QString &nombre)
{
    const QString lento = m_tmp.filePath(nombre);
    QFile f(lento);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // With exec the shell turns into sleep instead of starting it as a child, so stopping the one
    // process leaves no sleep running behind it.
    f.write("#!/bin/sh\nexec sleep 30\n");
    // Closing writes out the buffer and is needed before the script is run: Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    // A newly created file has no execute permission, so without this the converter would fail to
    // start instead of being slow.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ponerJava(lento);
    return true;
}

void TstReportPdf::ponerJava(const QString &ruta)
{
    QVERIFY(configuracion::modificar(
        m_principal->carpeta + QStringLiteral("conf.bd"),
        [&](const Uxmlini::TXMLIniType &i) { i.Get_java().Set_valor(ruta); }));
}

void TstReportPdf::ponerPlantillas(const QByteArray &borrador, const QByteArray &informe)
{
    const QString carpeta = m_principal->carpeta + QStringLiteral("Plantillas/");
    QDir().mkpath(carpeta);
    QVERIFY(TCrypto().escribirCifrado(carpeta + QStringLiteral("PlantillaBorrador.bd"), borrador,
                                      false));
    QVERIFY(TCrypto().escribirCifrado(carpeta + QStringLiteral("Plantilla.bd"), informe, false));
}

// Needs rellenar to have run, as it looks up the number's edit by the object name given there.
// Callers pass different texts for number and barcode, such as "QUELM 000123" and "QLM07-000123",
// so a check can tell the printed number from the decoded bars.
void TstReportPdf::numerar(const QString &numero, const QString &codigo)
{
    prueba::FramePrueba *p = m_ventana->pag1;
    p->findChild<QLineEdit *>(QStringLiteral("num_codi_1"))->setText(numero);
    QImage imagen(tamanoCodigoBarras(codigo), QImage::Format_RGB32);
    DibujarCodigoBarras(imagen, codigo);
    p->codiQLM_1->setPixmap(QPixmap::fromImage(imagen));
    m_ventana->informe().setCodigo(numero);
    QVERIFY(m_ventana->Guardar());
}

// Puts a distinct value in each field, so that a value found in the PDF points to one field only.
// The checks in borradorConTodosLosValores repeat these texts: change both together.
void TstReportPdf::rellenar()
{
    prueba::FramePrueba *p = m_ventana->pag1;
    // Besides accents, the name has "<", ">" and "&", which must be escaped when placed in the
    // page. Unescaped, "<Peña>" would be read as a tag and the converter would stop on it.
    p->nombre->setText(QStringLiteral("José Ñúñez <Peña> & Cía"));
    p->nif->setText(QStringLiteral("12345678Z"));
    p->fechaac->setText(QStringLiteral("03/04/2007"));
    p->telefono->setText(QStringLiteral("961234567"));
    p->empresa->setText(QStringLiteral("Construcciones Àvila"));
    p->cifempresa->setText(QStringLiteral("B12345678"));
    p->baja->setChecked(true);
    p->diasbaja->setText(QStringLiteral("15"));
    p->municipio->setText(QStringLiteral("València"));
    // Entry 1 of the list is the one the draft test expects to find as "Avenida".
    p->tipovia->setCurrentIndex(1);
    // The line break matters: the draft test looks for the two halves separately, as they fall on
    // different lines of the PDF.
    p->mem1->setPlainText(QStringLiteral("Caída desde la escalera\nal descargar el camión"));
    p->obsbaja->setPlainText(QStringLiteral("Reposo de quince días"));
    // The entries go into rows 1 and 2 of the three; row 0 is not filled here. The other grid is
    // treated the same way, with its one entry in row 1.
    p->c2_ctf->setRowCount(3);
    ponerCelda(p->c2_ctf, 1, 0, QStringLiteral("Parte médico"));
    ponerCelda(p->c2_ctf, 1, 1, QStringLiteral("parte médico.pdf"));
    ponerCelda(p->c2_ctf, 2, 0, QStringLiteral("Fotografías"));
    ponerCelda(p->c2_ctf, 2, 1, QStringLiteral("fotos.zip"));
    p->mem2_2->setRowCount(2);
    ponerCelda(p->mem2_2, 1, 0, QStringLiteral("INDIVIDUALES"));
    ponerCelda(p->mem2_2, 1, 1, QStringLiteral("Formación"));
    ponerCelda(p->mem2_2, 1, 2, QStringLiteral("Falta de formación específica"));
    m_ventana->pag5->campo->setText(QStringLiteral("Página cinco"));
    m_ventana->pag3->memo->setPlainText(QStringLiteral("Barandilla en el muelle"));
    // The number's edit does not come with the test window, so it is added here under the name
    // that the template's marker and numerar use. It belongs to the widget passed as its parent,
    // which deletes it.
    auto *numero = new TPBEditEx(p->caja->widget());
    numero->setObjectName(QStringLiteral("num_codi_1"));
}

QString TstReportPdf::generarHastaElFin(bool final)
{
    auto *g = TGeneracionPDF::Generar(m_ventana.get(), final ? conversion::Documento::Informe
                                                             : conversion::Documento::Borrador);
    if (!g)
        return {};
    // The path is taken before waiting, while the generation object is known to exist; nothing
    // uses the object once it has ended.
    const QString pdf = g->Rutas().salida;
    bool generado = false;
    // The order around && matters: esperar has to run first, as it is what fills generado.
    return esperar(g, &generado) && generado ? pdf : QString();
}

// Accepts a null generation, so the result of Generar can be passed straight in: a refused one
// simply counts as not ended. The spy is connected after Generar has returned, so it relies on
// Terminada being emitted later, from the event loop, even when a PDF is reused.
bool TstReportPdf::esperar(TGeneracionPDF *generacion, bool *generado)
{
    if (!generacion)
        return false;
    QSignalSpy terminada(generacion, &TGeneracionPDF::Terminada);
    // On a timeout generado keeps the value the caller gave it, so the return value has to be
    // checked before it.
    if (!terminada.wait(30000))
        return false;
    if (generado)
        *generado = terminada.first().first().toBool();
    return true;
}

QStringList TstReportPdf::temporales() const
{
    QStringList quedan;
    // Lists files only. An empty folder left behind does not show up, which is why fallos looks
    // for the "Java" folder by itself.
    QDirIterator it(m_principal->carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Picks out error files such as "Borrador_Caso de Ana.pdf.txt", everything under a Java
        // folder, the barcode picture, and whatever in Plantillas is not enciphered:
        // "Plantilla.bd" is passed over, a plain copy beside it is reported. PDFs are results and
        // are not listed.
        if (f.endsWith(QStringLiteral(".txt")) || f.contains(QStringLiteral("/Java/")) ||
            f.endsWith(QStringLiteral("barras.jpg")) ||
            (f.contains(QStringLiteral("Plantillas/")) && !f.endsWith(QStringLiteral(".bd"))))
            quedan.append(f);
    }
    return quedan;
}

void TstReportPdf::borradorConTodosLosValores()
{
    auto *g = TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Borrador);
    QVERIFY(g);
    // While the converter runs, its input is the one plain file, readable by its owner only.
    const QFileInfo entrada(g->Rutas().entrada);
    // No event loop has run since Generar returned, so the input must already be written by then.
    QVERIFY(entrada.exists());
    // Only the bits of group and others are kept by the mask, so the owner's own permissions do
    // not count and a single extra bit fails the comparison.
    QCOMPARE(entrada.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    const QString pdf = g->Rutas().salida;
    bool generado = false;
    QVERIFY(esperar(g, &generado));
    QVERIFY2(generado, qPrintable(dialogos::mostrados().value(0).texto));
    QCOMPARE(pdf, m_principal->carpeta + QStringLiteral("Borradores/Borrador_Caso de Ana.pdf"));
    // The opener is a separate program and may record the file a little after the generation ends,
    // so the list is polled instead of read once.
    QTRY_COMPARE(m_abridor.abiertos(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
    // The opener's answer can still bring up an error message, so the check for no messages has to
    // wait until it has finished.
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QVERIFY(dialogos::mostrados().isEmpty());
    QCOMPARE(temporales(), QStringList());

    const QString texto = textoPdf(pdf);
    // Most of these are the texts typed in by rellenar. Two are derived: "Avenida" from the chosen
    // list entry, and "baja: X" from the template's label followed by the mark for a ticked box.
    for (const char *valor : {"José Ñúñez <Peña> & Cía",
                              "12345678Z",
                              "03/04/2007",
                              "961234567",
                              "Construcciones Àvila",
                              "B12345678",
                              "15",
                              "València",
                              "Avenida",
                              "baja: X",
                              "Caída desde la escalera",
                              "al descargar el camión",
                              "Reposo de quince días",
                              "Parte médico",
                              "parte médico.pdf",
                              "Fotografías",
                              "fotos.zip",
                              "INDIVIDUALES",
                              "Formación",
                              "Falta de formación específica",
                              "Página cinco",
                              "Barandilla en el muelle"})
        QVERIFY2(texto.contains(QString::fromUtf8(valor)), valor);
    // A marker nobody filled would remain as "#name#". An empty text would pass this check too, so
    // it stands after the loop that finds the values.
    QVERIFY(!texto.contains(u'#'));
}

void TstReportPdf::informeFinalConNumeroYCodigo()
{
    numerar(QStringLiteral("QUELM 000123"), QStringLiteral("QLM07-000123"));

    auto *g = TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Informe);
    QVERIFY(g);
    const QString pdf = g->Rutas().salida;
    bool generado = false;
    QVERIFY(esperar(g, &generado));
    QVERIFY2(generado, qPrintable(dialogos::mostrados().value(0).texto));
    QCOMPARE(pdf, m_principal->carpeta + QStringLiteral("Solicitudes_generadas/Caso de Ana.pdf"));
    QCOMPARE(temporales(), QStringList());
    QVERIFY(textoPdf(pdf).contains(QStringLiteral("QUELM 000123")));
    // The barcode is read back from the rendered page, as a scanner would see it, so its size and
    // sharpness in the PDF are tested along with its text.
    const QImage pagina = paginaPdf(pdf, m_tmp.filePath(QStringLiteral("final")));
    QVERIFY(!pagina.isNull());
    const Lectura lectura = leerCodigo(pagina, ZXing::BarcodeFormat::Code128);
    QVERIFY(lectura.valida);
    QCOMPARE(lectura.texto, QStringLiteral("QLM07-000123"));

    // Made once: a second print opens the same file without running the converter again.
    const QDateTime hecho = QFileInfo(pdf).lastModified();
    // With a converter path that does not exist, a new conversion could only fail. Success here,
    // with the same modification time, therefore proves the reuse. The path stays in place for the
    // last part of the test.
    ponerJava(m_tmp.filePath(QStringLiteral("no existe")));
    // Forgets the first opening, so the lists below hold only the second print.
    m_abridor.limpiar();
    QVERIFY(esperar(TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Informe),
                    &generado));
    QVERIFY(generado);
    QCOMPARE(QFileInfo(pdf).lastModified(), hecho);
    QTRY_COMPARE(m_abridor.abiertos(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QVERIFY(dialogos::mostrados().isEmpty());
    // The report's data in plain: for its owner only, as the report itself is enciphered.
    const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(pdf) & otros, QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(QFileInfo(pdf).path()) & otros, QFileDevice::Permissions());

    // Another report under the same name (another number) is never shown that PDF: the
    // converter must run again, and with none configured the print fails.
    m_ventana->informe().setCodigo(QStringLiteral("QUELM 000124"));
    QVERIFY(m_ventana->Guardar());
    QVERIFY(esperar(TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Informe),
                    &generado));
    QVERIFY(!generado);
    // The old PDF is gone even though no new one could be made; left there, it would show the
    // other number under this report's name.
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(prueba::AbridorFalso::esperarFin());
    // The one file received is from the second print: the failed third one opened nothing.
    QCOMPARE(m_abridor.recibidos().size(), 1);
}

// For each case: a key that fallos turns into a fault, the beginnings of the messages expected, in
// order, and whether Generar gets as far as returning a generation. Cases with false are refused
// before anything starts; those with true end through Terminada with a failure.
void TstReportPdf::fallos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<bool>("arranca");
    const QString noGenerado =
        QStringLiteral("Formulario No Generado\rSe ha producido el siguiente error: ");
    QTest::newRow("sin lector") << "lector"
                                << QStringList{QStringLiteral("No dispone del Adobe Acrobat")}
                                << false;
    QTest::newRow("nombre que no es de fichero")
        << "nombre"
        << QStringList{noGenerado + QStringLiteral("El nombre del informe no es válido")} << false;
    QTest::newRow("sin java") << "java"
                              << QStringList{QStringLiteral("No dispone de la aplicación Java")}
                              << false;
    // Two messages are expected here and in the next case: the cause first, then the general
    // notice that the document was not made.
    QTest::newRow("pdf en uso")
        << "enUso"
        << QStringList{QStringLiteral("No se ha podido crear el Formulario.\rCompruebe que el "
                                      "archivo\r'Caso de Ana.pdf'\rno esté siendo utilizado."),
                       noGenerado + QStringLiteral("No_convertido")}
        << true;
    QTest::newRow("java no ejecutable") << "noEjecutable"
                                        << QStringList{QStringLiteral("Error ejecutando java.exe"),
                                                       noGenerado + QStringLiteral("No_convertido")}
                                        << true;
    QTest::newRow("error del conversor")
        << "conversor" << QStringList{noGenerado + QStringLiteral("Archivo de errores: ")} << true;
    QTest::newRow("conversor sin pdf")
        << "sinPdf" << QStringList{noGenerado + QStringLiteral("El conversor de documentos")}
        << true;
    QTest::newRow("unreadable error file")
        << "erroresIlegibles" << QStringList{noGenerado + QStringLiteral("Error leyendo archivo: ")}
        << true;
}

void TstReportPdf::fallos()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, arranca);
    const QString pdf =
        m_principal->carpeta + QStringLiteral("Borradores/Borrador_Caso de Ana.pdf");
    if (caso == u"lector") {
        // The value "0" stands for no reader, in place of the "acrobat" set by init.
        m_principal->lectorPdf = QStringLiteral("0");
    } else if (caso == u"nombre") {
        // Used as part of a path, this name would lead out of the report folders, so it has to be
        // refused before any file is written.
        m_ventana->NombreInforme = QStringLiteral("../../fuera");
    } else if (caso == u"java") {
        m_principal->java.clear();
    } else if (caso == u"enUso") {
        // A PDF that cannot be removed, as one held open by a reader.
        QVERIFY(QDir().mkpath(pdf + QStringLiteral("/abierto")));
    } else if (caso == u"noEjecutable") {
        // The file exists but is never given execute permission, so the process cannot be started
        // at all; that differs from a converter that runs and fails.
        const QString texto = m_principal->carpeta + QStringLiteral("java-sin-permiso");
        QFile f(texto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        ponerJava(texto);
    } else if (caso == u"conversor") {
        // The paragraph is not closed, which is an error in XML, so the real converter rejects the
        // page. Only the draft's template is spoilt, as this test makes drafts.
        ponerPlantillas("<html><body><p>sin cerrar</body></html>", plantillaPrueba(false));
    } else if (caso == u"sinPdf") {
        // This program ends at once with success and writes nothing, so the missing PDF is the
        // only sign of failure.
        ponerJava(QStringLiteral("/bin/true"));
    } else if (caso == u"erroresIlegibles") {
        // Its error file is there but cannot be read: a folder in its place.
        const QString conversor = m_tmp.filePath(QStringLiteral("errores-ilegibles.sh"));
        QFile f(conversor);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The converter's fifth argument is the PDF's path, so the folder takes the name of the
        // error file, the PDF's path plus ".txt". If the order of the arguments changes, this
        // script must follow.
        f.write("#!/bin/sh\nmkdir \"$5.txt\"\nexit 1\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ponerJava(conversor);
    }

    auto *g = TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Borrador);
    QCOMPARE(g != nullptr, arranca);
    if (g) {
        // Starts as true, so the check below passes only if the signal really brought false.
        bool generado = true;
        QVERIFY(esperar(g, &generado));
        QVERIFY(!generado);
    }
    const auto mostrados = dialogos::mostrados();
    QCOMPARE(mostrados.size(), mensajes.size());
    // Only the beginnings are compared, as some messages go on with a path or the converter's own
    // words. The sizes were compared first, so the index is valid in both lists.
    for (int i = 0; i < mensajes.size(); ++i)
        QVERIFY2(mostrados[i].texto.startsWith(mensajes[i]), qPrintable(mostrados[i].texto));
    QVERIFY(m_abridor.recibidos().isEmpty());
    if (caso == u"erroresIlegibles") {
        // Named whole, as the file that could not be read.
        QCOMPARE(mostrados.first().texto, mensajes.first() + pdf + u".txt"_s);
        QVERIFY(QDir(pdf + u".txt"_s).removeRecursively());
    }
    QCOMPARE(temporales(), QStringList());
    // In the "enUso" case the folder put at that path is still there, as it could not be removed.
    if (caso != u"enUso")
        QVERIFY(!QFileInfo::exists(pdf));
    // A request refused at the start must not even create the converter's working folder.
    if (!arranca)
        QVERIFY(!QFileInfo::exists(m_principal->carpeta + QStringLiteral("Java")));
}

void TstReportPdf::carpetaEnLugarDeErrores_data()
{
    QTest::addColumn<QString>("dentro"); // a file in the folder, or none
    QTest::newRow("empty folder") << QString();
    QTest::newRow("folder with a file") << QStringLiteral("notas.txt");
}

// A folder at the converter's error file's path, left by something else, is no account of a
// failure: the drafts are made, one after another, and what the folder holds stays.
void TstReportPdf::carpetaEnLugarDeErrores()
{
    QFETCH(QString, dentro);
    const QString errores =
        m_principal->carpeta + QStringLiteral("Borradores/Borrador_Caso de Ana.pdf.txt");
    // The path is that of the draft plus ".txt". The list from temporales is not used in this
    // test, since "notas.txt" would itself be reported.
    QVERIFY(QDir().mkpath(errores));
    if (!dentro.isEmpty()) {
        QFile ajeno(errores + u'/' + dentro);
        QVERIFY(ajeno.open(QIODevice::WriteOnly));
        ajeno.write("de otro programa");
    }
    // The second round meets the PDF of the first as well as the folder, if it is still there.
    for (int vez = 0; vez < 2; ++vez) {
        m_abridor.limpiar();
        const QString pdf = generarHastaElFin(false);
        QVERIFY2(!pdf.isEmpty(), qPrintable(dialogos::mostrados().value(0).texto));
        QTRY_COMPARE(m_abridor.abiertos(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
        QVERIFY(prueba::AbridorFalso::esperarFin());
        QVERIFY(dialogos::mostrados().isEmpty());
    }
    if (!dentro.isEmpty()) {
        QFile guardado(errores + u'/' + dentro);
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(guardado.readAll(), QByteArray("de otro programa"));
    } else {
        // An empty folder has nothing to keep, so it is gone after the drafts.
        QVERIFY(!QFileInfo::exists(errores));
    }
}

void TstReportPdf::lectorInstalado()
{
    // A reader named by its folder: its program gets the PDF as its one argument.
    const QString carpeta = m_tmp.filePath(QStringLiteral("Adobe Reader 8/"));
    QDir().mkpath(carpeta + QStringLiteral("Reader"));
    const QString recibido = m_tmp.filePath(QStringLiteral("argumentos"));
    QFile lector(carpeta + QStringLiteral("Reader/AcroRd32.exe"));
    QVERIFY(lector.open(QIODevice::WriteOnly));
    // It also says where its own output leads: the reader's words are not the user's business.
    const QString salidas = m_tmp.filePath(QStringLiteral("salidas"));
    // The script reads its outputs through /proc/$$, the shell's own number, because inside $(...)
    // the output of readlink is a pipe and would hide the real target. It writes "salidas" first
    // and "argumentos" last, so once the second has content the first is complete.
    lector.write("#!/bin/sh\nuno=$(readlink /proc/$$/fd/1)\ndos=$(readlink /proc/$$/fd/2)\n"
                 "printf '%s\\n' \"$uno\" \"$dos\" > '" +
                 salidas.toUtf8() + "'\nprintf '%s\\n' \"$#\" \"$@\" > '" + recibido.toUtf8() +
                 "'\n");
    lector.close();
    lector.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The reader is given as a folder, and the program is found below it at Reader/AcroRd32.exe.
    m_principal->lectorPdf = carpeta;

    auto *g = TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Borrador);
    QVERIFY(g);
    const QString pdf = g->Rutas().salida;
    bool generado = false;
    QVERIFY(esperar(g, &generado));
    QVERIFY(generado);
    // The reader runs on its own and the generation does not wait for it, so its file is polled
    // until it has content.
    QTRY_VERIFY(QFileInfo(recibido).size() > 0);
    QFile f(recibido);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The script prints the number of arguments and then each one. "1" followed by the whole path
    // shows that "Borrador_Caso de Ana.pdf" was not split at its blanks.
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("1\n") + pdf + u'\n');
    QFile s(salidas);
    QVERIFY(s.open(QIODevice::ReadOnly));
    QCOMPARE(s.readAll(), QByteArray("/dev/null\n/dev/null\n"));
    // With a reader of its own configured, the desktop's opener must not be called as well.
    QVERIFY(m_abridor.recibidos().isEmpty());
}

void TstReportPdf::lectorSinPrograma_data()
{
    QTest::addColumn<QString>("documento");
    QTest::newRow("draft") << u"borrador"_s;
    QTest::newRow("final report, made") << u"informe"_s;
    QTest::newRow("final report, reused") << u"reutilizado"_s;
}

// A reader folder without its program: the PDF is made and stays, and the user is told, as
// by the desktop's opener, which PDF could not be shown; nothing else is left behind.
void TstReportPdf::lectorSinPrograma()
{
    QFETCH(QString, documento);
    const bool final = documento != u"borrador";
    if (final)
        numerar(QStringLiteral("QUELM 000321"), QStringLiteral("QLM07-000321"));
    // Makes the final PDF beforehand with the normal reader, so that the generation under test
    // finds it ready. Its opener has to finish before the messages are cleared, or a late one
    // could be counted below.
    if (documento == u"reutilizado") {
        bool hecho = false;
        QVERIFY(esperar(TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Informe),
                        &hecho));
        QVERIFY(hecho);
        QVERIFY(prueba::AbridorFalso::esperarFin());
    }
    dialogos::limpiar();
    m_principal->lectorPdf = m_tmp.filePath(QStringLiteral("sin lector"));
    const QString pdf = generarHastaElFin(final);
    // A PDF that could not be shown still counts as made: the failed reader does not turn the
    // generation into a failure.
    QVERIFY(!pdf.isEmpty());
    QVERIFY(QFileInfo(pdf).isFile());
    const auto mostrados = dialogos::mostrados();
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(mostrados.first().texto, u"Error ejecutando comando.\r"_s + pdf);
    QCOMPARE(mostrados.first().icono, dialogos::Icono::Error);
    QCOMPARE(temporales(), QStringList());
}

void TstReportPdf::unaGeneracionALaVez()
{
    QVERIFY(ponerConversorLento(QStringLiteral("lento.sh")));

    auto *g = TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Borrador);
    QVERIFY(g);
    // The slow converter keeps this generation in progress for the rest of the test, so the second
    // request is sure to meet it.
    QCOMPARE(TGeneracionPDF::EnCurso(), g);
    // The window stays usable meanwhile, but a second generation is refused.
    QVERIFY(!TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Informe));
    QCOMPARE(dialogos::mostrados().size(), 1);
    QVERIFY(dialogos::mostrados().first().texto.startsWith(QStringLiteral("Ya se está generando")));
    m_ventana.reset(); // stops the converter
}

void TstReportPdf::cerrarLaVentanaDetieneElConversor()
{
    QVERIFY(ponerConversorLento(QStringLiteral("lento2.sh")));

    // A QPointer turns null when its object is deleted, which is how the test sees below that
    // closing the window destroyed the generation at once, without any event loop in between.
    QPointer<TGeneracionPDF> g =
        TGeneracionPDF::Generar(m_ventana.get(), conversion::Documento::Borrador);
    QVERIFY(g);
    // Shows that the generation had really begun and written its input before the window is
    // closed.
    QVERIFY(QFileInfo::exists(g->Rutas().entrada));
    m_ventana.reset();
    QVERIFY(!g);
    QVERIFY(!TGeneracionPDF::EnCurso());
    QCOMPARE(temporales(), QStringList());
}

// The PDF goes to the desktop's opener, whose own answer counts: when it finds no program for
// the PDF, or there is no opener at all, the user is told, and the PDF made stays. The draft
// and the final report (the print after a submission and the print action) alike.
void TstReportPdf::lectorDelEscritorio_data()
{
    // The final report is tried with one failing opener only; the draft goes through all three
    // answers.
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("opener");
    QTest::newRow("draft, a program found") << false << u"ok"_s;
    QTest::newRow("draft, no program for PDF") << false << u"falla"_s;
    QTest::newRow("draft, no opener") << false << u"ninguno"_s;
    QTest::newRow("final, no program for PDF") << true << u"falla"_s;
}

void TstReportPdf::lectorDelEscritorio()
{
    QFETCH(bool, final);
    QFETCH(QString, opener);
    if (final)
        numerar(QStringLiteral("QUELM 000321"), QStringLiteral("QLM07-000321"));
    dialogos::limpiar();
    // First on the way while it lives; without any opener the way holds nothing else.
    std::optional<prueba::AbridorFalso> escritorio(std::in_place);
    QVERIFY(escritorio->valido());
    if (opener == u"falla")
        escritorio->fallar();
    else if (opener == u"ninguno")
        escritorio->quitar();

    const QString pdf = generarHastaElFin(final);
    QVERIFY(!pdf.isEmpty());
    QVERIFY(prueba::AbridorFalso::esperarFin());
    // An opener that finds no program has still been called with the PDF, so the path is recorded
    // in that case too; only with no opener is the list empty.
    QCOMPARE(escritorio->recibidos(), opener == u"ninguno" ? QStringList() : QStringList{pdf});
    // Has to come before textoPdf: without an opener the search path holds nothing else, and
    // pdftotext could not be found until it is restored.
    escritorio.reset();

    QVERIFY(QFileInfo(pdf).isFile());
    QVERIFY(textoPdf(pdf).contains(QStringLiteral("12345678Z")));
    const auto mostrados = dialogos::mostrados();
    if (opener == u"ok") {
        QVERIFY(mostrados.isEmpty());
    } else {
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto, u"Error ejecutando comando.\r"_s + pdf);
        QCOMPARE(mostrados.first().icono, dialogos::Icono::Error);
    }
    QCOMPARE(temporales(), QStringList());
    // The opener made in this test stood ahead of the shared one, which must have received
    // nothing, not even when the first one failed.
    QVERIFY(m_abridor.recibidos().isEmpty());
}

// Creates the QApplication that the widgets and pixmaps need and runs the slots. The class is
// declared in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(TstReportPdf)
#include "tst_report_pdf.moc"
