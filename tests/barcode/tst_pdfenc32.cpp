/*
 * Encodes byte strings as PDF417 barcodes through the pdfenc C interface, writes them as bitmaps
 * to a file or the clipboard, and decodes the pictures to prove that the data survived. The
 * library keeps its settings and the last barcode between calls, so the working order is settings,
 * then PDFEncode on an input object, then PDFMakeImage on an output object. The editor's settings
 * are put in place before each test, and codificar does the encoding step. Rendering and the
 * choice of correction level are also tested directly, and the last tests check the error codes
 * for misuse.
 */
#include "tests/barcode/LecturaCodigos.h"

#include "pdfenc/Dib.h"
#include "pdfenc/Pdf417Symbol.h"
#include "pdfenc/pdfenc32.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// The settings the report editor uses.
void ajustesDelEditor()
{
    // The defaults must come first: they drop the stored barcode and the chosen output format, so
    // calling them after the three settings below would undo the work.
    PDFSetDefaults();
    QCOMPARE(PDFSetECCPercent(15), int16_t(PDF_OK));
    QCOMPARE(PDFSetAspect("1:2.5"), int16_t(PDF_OK));
    // 39321606 is 600 * 65536 + 6: the high half carries 600 dots per inch and the low half a
    // module of 6 pixels. aspectFollowsSetting depends on that 6 when it subtracts the quiet zone.
    QCOMPARE(PDFOutputAsDIB(39321606, 0), int16_t(PDF_OK));
}

// The input object receives only a pointer, so the length travels separately to PDFEncode and NUL
// bytes inside the data count like any others. A refusal from MakeMemoryObject is returned as it
// is, which lets a test compare the code of whichever step failed.
int16_t codificar(const QByteArray &datos)
{
    PDFObject entrada{};
    const int16_t r = MakeMemoryObject(&entrada, PDF_KIND_INPUT, datos.constData());
    if (r != PDF_OK)
        return r;
    return PDFEncode(&entrada, int32_t(datos.size()));
}

// Gives repeatable data without a random generator. Since 37 is odd, the values 11, 48, 85 and so
// on run through all 256 bytes before repeating, so 600 bytes hold every value at least twice.
QByteArray binarios(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((i * 37 + 11) % 256));
    return b;
}

} // namespace

class TstPdfenc32 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so a setting
    // changed by one row, such as the aspect, does not reach the next.
    void init() { ajustesDelEditor(); }
    void cleanupTestCase() { PDFSetDefaults(); }

    void fileHoldsTheData_data();
    void fileHoldsTheData();
    void bitmapGeometry();
    void aspectFollowsSetting_data();
    void aspectFollowsSetting();
    void correctionLevel_data();
    void correctionLevel();
    void clipboardOutput();
    void objectErrors();
    void orderErrors();
    void dataErrors();
    void settingsRefused();
    void fileObjectRefused();
};

void TstPdfenc32::fileHoldsTheData_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::newRow("report number") << QByteArray("QLM07-2024000123");
    // The length 6 is needed because a QByteArray built from the literal alone would stop at the
    // NUL and keep just "a".
    QTest::newRow("binary with NUL") << QByteArray("a\0b\xFF\x80z", 6);
    QTest::newRow("600 bytes") << binarios(600);
}

void TstPdfenc32::fileHoldsTheData()
{
    QFETCH(QByteArray, datos);
    QCOMPARE(codificar(datos), int16_t(PDF_OK));

    QTemporaryDir dir;
    const QByteArray nombre = QFile::encodeName(dir.filePath(QStringLiteral("pdf417.bmp")));
    PDFObject salida{};
    QCOMPARE(MakeFilenameObject(&salida, PDF_KIND_OUTPUT, nombre.constData()), int16_t(PDF_OK));
    uint32_t tamano = 0;
    // A written picture is reported as PDF_IMAGE_OK, not as the PDF_OK that the other calls
    // return.
    QCOMPARE(PDFMakeImage(&salida, &tamano), int16_t(PDF_IMAGE_OK));
    QCOMPARE(qint64(tamano), QFileInfo(QString::fromLocal8Bit(nombre)).size());

    const QImage imagen(QString::fromLocal8Bit(nombre), "BMP");
    QVERIFY(!imagen.isNull());
    const Lectura l = leerCodigo(imagen, ZXing::BarcodeFormat::PDF417);
    QVERIFY(l.valida);
    // The raw bytes are compared, not the decoded text, because two of the rows hold bytes that
    // are not text.
    QCOMPARE(l.bytes, datos);

    // The barcode stays until the next encode: a second picture is the same.
    PDFObject otra{};
    const QByteArray segundo = nombre + ".2";
    QCOMPARE(MakeFilenameObject(&otra, PDF_KIND_OUTPUT, segundo.constData()), int16_t(PDF_OK));
    // The size argument is optional: a null pointer is accepted and the picture is still written.
    QCOMPARE(PDFMakeImage(&otra, nullptr), int16_t(PDF_IMAGE_OK));
    QFile a(QString::fromLocal8Bit(nombre)), b(QString::fromLocal8Bit(segundo));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

void TstPdfenc32::bitmapGeometry()
{
    pdfenc::ModuleMatrix m;
    m.rows = 2;
    m.columns = 3;
    // The modules are stored row by row: dark, light, dark in the first row and light, dark, light
    // in the second.
    m.dark = {true, false, true, false, true, false};
    pdfenc::DibSettings s;
    s.modulePixels = 2;
    s.dotsPerInch = 600;
    s.rowHeight = 3;
    const std::vector<unsigned char> bmp = pdfenc::renderBmp(m, s);
    const QImage imagen = QImage::fromData(
        QByteArray(reinterpret_cast<const char *>(bmp.data()), qsizetype(bmp.size())), "BMP");
    QVERIFY(!imagen.isNull());
    // Two-module quiet zone on every side; rows three modules high.
    QCOMPARE(imagen.size(), QSize((3 + 4) * 2, (2 * 3 + 4) * 2));
    // 600 dots per inch divided by 0.0254 metres gives 23622.05, which the bitmap header holds as
    // a whole number.
    QCOMPARE(imagen.dotsPerMeterX(), 23622);
    const auto negro = [&](int x, int y) { return qGray(imagen.pixel(x, y)) < 128; };
    // With two pixels per module the quiet zone covers pixels 0 to 3, so (3, 3) is its last pixel
    // before the symbol starts at (4, 4).
    QVERIFY(!negro(0, 0) && !negro(3, 3));
    // The first row covers y from 4 to 9. Its columns start at x = 4, 6 and 8, and x = 10 is
    // already the right quiet zone. Point (5, 9) is the far corner of the first module, which
    // proves that the whole 2 by 6 pixel block is filled.
    QVERIFY(negro(4, 4) && negro(5, 9) && !negro(6, 4) && negro(8, 4) && !negro(10, 4));
    // The second row covers y from 10 to 15 with the pattern reversed, so a row drawn one pixel
    // too high or too low would fail here.
    QVERIFY(!negro(4, 10) && negro(6, 10) && negro(7, 15) && !negro(8, 10));
    QVERIFY(!negro(6, 16)); // bottom quiet zone
}

void TstPdfenc32::aspectFollowsSetting_data()
{
    QTest::addColumn<QByteArray>("aspecto");
    QTest::addColumn<double>("ancho"); // width / height wanted
    // The setting is written height first, so the expected ratio is the second number divided by
    // the first: "2:10" gives 10 / 2 = 5.
    QTest::newRow("1:2.5") << QByteArray("1:2.5") << 2.5;
    QTest::newRow("1:1") << QByteArray("1:1") << 1.0;
    QTest::newRow("2:10") << QByteArray("2:10") << 5.0;
}

void TstPdfenc32::aspectFollowsSetting()
{
    QFETCH(QByteArray, aspecto);
    QFETCH(double, ancho);
    QCOMPARE(PDFSetAspect(aspecto.constData()), int16_t(PDF_OK));
    // Enough data for the column counts to lie close together.
    QCOMPARE(codificar(binarios(500)), int16_t(PDF_OK));
    QTemporaryDir dir;
    const QByteArray nombre = QFile::encodeName(dir.filePath(QStringLiteral("a.bmp")));
    PDFObject salida{};
    QCOMPARE(MakeFilenameObject(&salida, PDF_KIND_OUTPUT, nombre.constData()), int16_t(PDF_OK));
    QCOMPARE(PDFMakeImage(&salida, nullptr), int16_t(PDF_IMAGE_OK));
    const QImage imagen(QString::fromLocal8Bit(nombre), "BMP");
    // Two modules on each of two opposite sides at 6 pixels each make 24 pixels. They are taken
    // off both dimensions because the aspect is checked on the symbol without its border.
    const double quiet = 4 * 6; // both quiet zones
    const double ratio = (imagen.width() - quiet) / (imagen.height() - quiet);
    // Rows and columns are whole numbers, so the wanted ratio can only be approached. The limits
    // allow the same factor both ways, as 1.25 is 1 / 0.8: for 2.5 the result must lie between 2.0
    // and 3.125.
    QVERIFY2(ratio > ancho * 0.8 && ratio < ancho * 1.25, qPrintable(QString::number(ratio)));
}

void TstPdfenc32::correctionLevel_data()
{
    QTest::addColumn<int>("porcentaje");
    QTest::addColumn<int>("palabras");
    QTest::addColumn<int>("nivel");
    // A PDF417 level n adds 2^(n+1) correction codewords. 15% of 10 is 1.5, which level 0 would
    // cover with its 2 words, yet the result stays at level 2 with 8.
    QTest::newRow("small data keeps level 2") << 15 << 10 << 2;
    QTest::newRow("15% of 100 needs 16") << 15 << 100 << 3;
    // 15% of 107 is 16.05, just over the 16 words of level 3, so the fraction must push the choice
    // up to level 4 with 32. The row above, with 15, still fits level 3.
    QTest::newRow("15% of 107 needs 17") << 15 << 107 << 4;
    QTest::newRow("15% of 800 needs 120") << 15 << 800 << 6;
    // Zero percent switches the minimum of level 2 off, even for large data.
    QTest::newRow("none asked") << 0 << 500 << 0;
    // 400% of 900 asks for 3600 words, while level 8, the highest in PDF417, gives 512.
    QTest::newRow("capped at 8") << 400 << 900 << 8;
}

void TstPdfenc32::correctionLevel()
{
    QFETCH(int, porcentaje);
    QFETCH(int, palabras);
    QFETCH(int, nivel);
    QCOMPARE(pdfenc::correctionLevel(porcentaje, palabras), nivel);
}

void TstPdfenc32::clipboardOutput()
{
    // Text is placed on the clipboard first, so the image found later must have come from
    // PDFMakeImage and must have replaced the old content.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    QCOMPARE(codificar("QLM07-99"), int16_t(PDF_OK));
    PDFObject salida{};
    QCOMPARE(MakeClipboardObject(&salida, PDF_KIND_OUTPUT, 0), int16_t(PDF_OK));
    uint32_t tamano = 0;
    QCOMPARE(PDFMakeImage(&salida, &tamano), int16_t(PDF_IMAGE_OK));

    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime->hasImage());
    const QByteArray bmp = mime->data(QStringLiteral("image/bmp"));
    // The reported size is that of the complete bitmap file, including the header that begins with
    // "BM", as it is when writing to disk.
    QCOMPARE(qsizetype(tamano), bmp.size());
    QVERIFY(bmp.startsWith("BM"));
    const Lectura l =
        leerCodigo(QGuiApplication::clipboard()->image(), ZXing::BarcodeFormat::PDF417);
    QCOMPARE(l.texto, QStringLiteral("QLM07-99"));
}

void TstPdfenc32::objectErrors()
{
    const QByteArray datos("QLM07-1");
    // A zero-filled object counts as one that was never made, and each function answers with its
    // own code. No barcode exists yet either, so PDFMakeImage must examine the object before it
    // looks for a barcode.
    PDFObject cero{};
    QCOMPARE(PDFEncode(&cero, 7), int16_t(PDF_ERR_NO_INPUT));
    QCOMPARE(PDFMakeImage(&cero, nullptr), int16_t(PDF_ERR_NO_OUTPUT));

    PDFObject entrada{};
    QCOMPARE(MakeMemoryObject(&entrada, PDF_KIND_INPUT, datos.constData()), int16_t(PDF_OK));
    PDFObject roto = entrada;
    roto.opaque[9] ^= 0x40; // a damaged record is noticed, not followed
    QCOMPARE(PDFEncode(&roto, 7), int16_t(PDF_ERR_OBJECT_CORRUPT));
    QCOMPARE(PDFMakeImage(&roto, nullptr), int16_t(PDF_ERR_OBJECT_CORRUPT));
    // Here the whole record is overwritten, as with memory that was never initialised, and it must
    // be reported like the single flipped bit above.
    std::memset(roto.opaque, 0x5A, sizeof roto.opaque);
    QCOMPARE(PDFEncode(&roto, 7), int16_t(PDF_ERR_OBJECT_CORRUPT));

    // The encode succeeds first so that the next refusal can only come from the kind of object,
    // not from a missing barcode.
    QCOMPARE(PDFEncode(&entrada, 7), int16_t(PDF_OK));
    QCOMPARE(PDFMakeImage(&entrada, nullptr), int16_t(PDF_ERR_NOT_OUTPUT));

    PDFObject salida{};
    QCOMPARE(MakeClipboardObject(&salida, PDF_KIND_OUTPUT, 0), int16_t(PDF_OK));
    QCOMPARE(PDFEncode(&salida, 7), int16_t(PDF_ERR_NOT_INPUT));
    QCOMPARE(PDFEncode(nullptr, 7), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(PDFMakeImage(nullptr, nullptr), int16_t(PDF_ERR_BAD_ARGUMENT));
}

void TstPdfenc32::orderErrors()
{
    PDFObject salida{};
    QCOMPARE(MakeClipboardObject(&salida, PDF_KIND_OUTPUT, 0), int16_t(PDF_OK));
    // Starting from 77 shows that a failed call really writes 0 to the size.
    uint32_t tamano = 77;

    // Nothing encoded since the defaults.
    QCOMPARE(PDFMakeImage(&salida, &tamano), int16_t(PDF_ERR_NO_BARCODE));
    QCOMPARE(tamano, 0u);

    // Encoded, but no output format chosen after the defaults.
    PDFSetDefaults();
    QCOMPARE(codificar("QLM07-1"), int16_t(PDF_OK));
    QCOMPARE(PDFMakeImage(&salida, nullptr), int16_t(PDF_ERR_NO_OUTPUT));

    // A failed encode forgets the previous barcode.
    ajustesDelEditor();
    QCOMPARE(codificar("QLM07-1"), int16_t(PDF_OK));
    // An empty QByteArray still gives a non-null pointer, so the object is made and the refusal
    // comes from the length of 0 in PDFEncode.
    QCOMPARE(codificar(QByteArray()), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(PDFMakeImage(&salida, nullptr), int16_t(PDF_ERR_NO_BARCODE));
}

void TstPdfenc32::dataErrors()
{
    QCOMPARE(codificar(binarios(3000)), int16_t(PDF_ERR_TOO_LONG));
    // Fits with the least correction, but not with what was asked.
    QCOMPARE(PDFSetECCPercent(100), int16_t(PDF_OK));
    // PDF417 packs 6 bytes into 5 codewords, so 900 bytes need about 750 of the 928 a symbol can
    // hold. Another 100% for correction cannot fit, whereas with 0% the same data does.
    QCOMPARE(codificar(binarios(900)), int16_t(PDF_ERR_ECC_TOO_SMALL));
    QCOMPARE(PDFSetECCPercent(0), int16_t(PDF_OK));
    QCOMPARE(codificar(binarios(900)), int16_t(PDF_OK));
    PDFObject entrada{};
    QCOMPARE(MakeMemoryObject(&entrada, PDF_KIND_INPUT, "abc"), int16_t(PDF_OK));
    QCOMPARE(PDFEncode(&entrada, 0), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(PDFEncode(&entrada, -1), int16_t(PDF_ERR_BAD_ARGUMENT));
}

void TstPdfenc32::settingsRefused()
{
    QCOMPARE(PDFSetECCPercent(-1), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(PDFSetECCPercent(401), int16_t(PDF_ERR_BAD_ARGUMENT));
    // Each text breaks one rule: both numbers must be present and above zero, with nothing after
    // them, no sign, and no comma as decimal mark. The text is passed to QVERIFY2 so that a
    // failure names it.
    for (const char *a : {"", "2.5", "1:", ":2", "0:2", "1:2.5x", "1,0:2,5", "-1:2"})
        QVERIFY2(PDFSetAspect(a) == PDF_ERR_BAD_ARGUMENT, a);
    QCOMPARE(PDFSetAspect(nullptr), int16_t(PDF_ERR_BAD_ARGUMENT));
    // This is the editor's value without its low half of 6, so the resolution is valid and only
    // the module size is missing.
    QCOMPARE(PDFOutputAsDIB(600u << 16, 0), int16_t(PDF_ERR_BAD_ARGUMENT)); // module 0
    QCOMPARE(PDFOutputAsDIB(51, 0), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(PDFOutputAsDIB(6, 21), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(MakeMemoryObject(nullptr, PDF_KIND_INPUT, "x"), int16_t(PDF_ERR_BAD_ARGUMENT));
    PDFObject o{};
    // Memory can serve only as input and the clipboard only as output, so asking for the opposite
    // kind is refused when the object is made, before any encoding.
    QCOMPARE(MakeMemoryObject(&o, PDF_KIND_OUTPUT, "x"), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(MakeMemoryObject(&o, PDF_KIND_INPUT, nullptr), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(MakeClipboardObject(&o, PDF_KIND_INPUT, 0), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(MakeClipboardObject(&o, PDF_KIND_OUTPUT, 1), int16_t(PDF_ERR_BAD_ARGUMENT));
}

void TstPdfenc32::fileObjectRefused()
{
    QTemporaryDir dir;
    PDFObject o{};
    const QByteArray falta = QFile::encodeName(dir.filePath(QStringLiteral("no/a.bmp")));
    // A well-formed name that cannot be used as a picture file gives PDF_FAILED, while an empty or
    // overlong name or the wrong kind gives PDF_ERR_BAD_ARGUMENT. The folder "no" was never
    // created.
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_OUTPUT, falta.constData()), int16_t(PDF_FAILED));
    QByteArray carpeta = QFile::encodeName(dir.path()) + '/';
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_OUTPUT, carpeta.constData()), int16_t(PDF_FAILED));
    carpeta.chop(1); // a folder is no picture file, with or without its slash
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_OUTPUT, carpeta.constData()), int16_t(PDF_FAILED));
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_OUTPUT, ""), int16_t(PDF_ERR_BAD_ARGUMENT));
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_INPUT, "a.bmp"), int16_t(PDF_ERR_BAD_ARGUMENT));
    const QByteArray largo = QFile::encodeName(dir.path()) + '/' + QByteArray(4096, 'x');
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_OUTPUT, largo.constData()),
             int16_t(PDF_ERR_BAD_ARGUMENT));
    // Longer than the old 100-character buffer, well within the file system's limits.
    const QByteArray medio = QFile::encodeName(dir.path()) + '/' + QByteArray(150, 'y') + ".bmp";
    QCOMPARE(MakeFilenameObject(&o, PDF_KIND_OUTPUT, medio.constData()), int16_t(PDF_OK));
}

// The clipboard needs a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TstPdfenc32)
#include "tst_pdfenc32.moc"
