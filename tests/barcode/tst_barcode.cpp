/*
 * Checks barcode drawing and PDF417 output from two sides. Pictures and symbols made by the real
 * code are read back with ZXing, so they must be legible to an independent reader, while other
 * tests compare symbol values and single pixels. The order of the PDF417 calls and the handling of
 * their answers are tested with kFalsas, a table of functions that log to the shared falso and
 * return the codes a test puts there. The init slot resets falso before each test row, so no
 * answer carries over.
 */
#include "tests/barcode/LecturaCodigos.h"

#include "barcode/Code128.h"
#include "barcode/PDF32.h"
#include "barcode/UCodbarras.h"
#include "core/Win1252.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace qlm;

namespace {

// A stand-in encoder that answers what the test asks and remembers what it was given.
struct Falso
{
    // The defaults let a call run through to its end; a test changes only the answer of the step
    // that it wants to fail.
    int16_t respuestaEncode = PDF_OK;
    int16_t respuestaObjeto = PDF_OK;
    // The image step has a success code of its own: a 1 is accepted from the output step but
    // counts as a failure here, as pdf417OutputFailures shows.
    int16_t respuestaImagen = PDF_IMAGE_OK;
    QStringList llamadas;
    QByteArray datos;
    // Starts at -1, so that an encode call that never came differs from one given a length of 0.
    int32_t longitud = -1;
    QByteArray fichero;
};
Falso falso;

// The entries are matched to the table's fields by position. The memory and file functions have
// the same signature, so the compiler would not notice if the two were swapped. The lambdas
// capture nothing, which is why their log is the global falso.
const FuncionesPDFEnc kFalsas = {
    [] { falso.llamadas << QStringLiteral("defaults"); },
    [](int16_t p) -> int16_t {
        falso.llamadas << QStringLiteral("ecc %1").arg(p);
        return PDF_OK;
    },
    [](const char *a) -> int16_t {
        falso.llamadas << QStringLiteral("aspect ") + QString::fromLatin1(a);
        return PDF_OK;
    },
    [](uint32_t f, uint32_t r) -> int16_t {
        falso.llamadas << QStringLiteral("dib %1 %2").arg(f).arg(r);
        return PDF_OK;
    },
    [](PDFObject *, int16_t kind, const char *buffer) -> int16_t {
        falso.llamadas << QStringLiteral("memory %1").arg(kind);
        // Copies the bytes up to the first NUL while the buffer is still valid; the length comes
        // separately, with the encode call.
        falso.datos = QByteArray(buffer);
        return PDF_OK;
    },
    [](PDFObject *, int32_t length) -> int16_t {
        falso.llamadas << QStringLiteral("encode");
        falso.longitud = length;
        return falso.respuestaEncode;
    },
    [](PDFObject *, int16_t kind, const char *name) -> int16_t {
        falso.llamadas << QStringLiteral("file %1").arg(kind);
        falso.fichero = QByteArray(name);
        // File and clipboard share one configured answer, since a single call uses one or the
        // other.
        return falso.respuestaObjeto;
    },
    [](PDFObject *, int16_t kind, int32_t reserved) -> int16_t {
        falso.llamadas << QStringLiteral("clipboard %1 %2").arg(kind).arg(reserved);
        return falso.respuestaObjeto;
    },
    [](PDFObject *, uint32_t *) -> int16_t {
        falso.llamadas << QStringLiteral("image");
        return falso.respuestaImagen;
    },
};

// Names the format, so that a file holding something other than a BMP gives a null image whatever
// its extension.
QImage imagenDelFichero(const QString &nombre)
{
    QImage imagen(nombre, "BMP");
    return imagen;
}

} // namespace

class TstBarcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before each test function and, in tests with data, before each row.
    void init() { falso = Falso(); }

    void checksum_data();
    void checksum();
    void symbolSequence();
    void patternsWellFormed();
    void code128Reads_data();
    void code128Reads();
    void code128Layout();
    void redrawShowsOnlyLast();
    void pictureKeepsItsSize();

    void pdf417ToFile_data();
    void pdf417ToFile();
    void pdf417ToClipboard();
    void pdf417CallSequence();
    void pdf417EncoderAnswers_data();
    void pdf417EncoderAnswers();
    void pdf417OutputFailures_data();
    void pdf417OutputFailures();
    void pdf417RealErrors();
};

void TstBarcode::checksum_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("esperado");
    // (103 + 1*49 + 2*44 + 3*45 + 4*16 + 5*23 + 6*13 + 7*17) mod 103
    QTest::newRow("report number") << QStringLiteral("QLM07-1") << 30;
    // With the set A values P 48, J 42, 1 17, 2 18, 3 19 and C 35: 103 + 48 + 84 + 126 + 68 + 90 +
    // 114 + 245 = 878, and 878 mod 103 = 54.
    QTest::newRow("PJJ123C") << QStringLiteral("PJJ123C") << 54;
    // In set A the control characters follow the printable ones, so \x01 has the value 65: 103 +
    // 33 + 2*65 = 266, and 266 mod 103 = 60.
    QTest::newRow("control character") << QStringLiteral("A\x01") << 60;
    // Only the start symbol counts: 103 mod 103 = 0.
    QTest::newRow("empty") << QString() << 0;
    // Lower case has no place in set A and does not count.
    QTest::newRow("outside set A") << QStringLiteral("QLM07-1x") << 30;
}

void TstBarcode::checksum()
{
    QFETCH(QString, texto);
    QFETCH(int, esperado);
    QCOMPARE(barcode::code128AChecksum(texto), esperado);
}

void TstBarcode::symbolSequence()
{
    // Start symbol 103, the seven characters, the checksum 30 and the stop 106. The first nine
    // take 11 modules each and the stop takes 13, 112 in all.
    const QList<int> esperado = {103, 49, 44, 45, 16, 23, 13, 17, 30, 106};
    QCOMPARE(barcode::code128ASymbols(u"QLM07-1"), esperado);
    QCOMPARE(barcode::code128Modules(esperado), 11 * 9 + 13);
}

void TstBarcode::patternsWellFormed()
{
    // Every symbol is 11 modules of three bars and three spaces; bars add up to an even
    // number (the code's parity rule); no two symbols share a pattern.
    QSet<QByteArray> vistos;
    // Ends before the stop symbol, which has seven elements instead of six and is checked on its
    // own below.
    for (int v = 0; v < barcode::kCode128Stop; ++v) {
        const QByteArrayView p = barcode::code128Pattern(v);
        QCOMPARE(p.size(), 6);
        int total = 0, barras = 0;
        for (int i = 0; i < 6; ++i) {
            QVERIFY(p[i] >= '1' && p[i] <= '4');
            total += p[i] - '0';
            // A pattern opens with a bar, so the even positions are bars and the odd ones spaces.
            if (i % 2 == 0)
                barras += p[i] - '0';
        }
        QCOMPARE(total, 11);
        QVERIFY2(barras % 2 == 0, qPrintable(QString::number(v)));
        QVERIFY(!vistos.contains(p.toByteArray()));
        vistos.insert(p.toByteArray());
    }
    // The elements add up to 2 + 3 + 3 + 1 + 1 + 1 + 2 = 13 modules; the seventh is the bar that
    // closes the barcode.
    QCOMPARE(barcode::code128Pattern(barcode::kCode128Stop), QByteArrayView("2331112"));
    // A value past the stop must give an empty pattern, not a read beyond the table.
    QVERIFY(barcode::code128Pattern(107).isEmpty());
}

void TstBarcode::code128Reads_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("leido");
    QTest::newRow("short number") << QStringLiteral("QLM07-1") << QStringLiteral("QLM07-1");
    QTest::newRow("long number") << QStringLiteral("QLM07-2024000123")
                                 << QStringLiteral("QLM07-2024000123");
    // The underscore is the last printable character of set A, so this row reaches the edge of the
    // range.
    QTest::newRow("punctuation") << QStringLiteral("QLM07-12/34 _%")
                                 << QStringLiteral("QLM07-12/34 _%");
    QTest::newRow("outside set A left out")
        << QStringLiteral("QLM07-\u00F1x5") << QStringLiteral("QLM07-5");
}

// The image starts out null, so the drawing has to give it its size. A valid reading also confirms
// the checksum, which the Code 128 reader verifies.
void TstBarcode::code128Reads()
{
    QFETCH(QString, texto);
    QFETCH(QString, leido);
    QImage imagen;
    DibujarCodigoBarras(imagen, texto);
    const Lectura l = leerCodigo(imagen, ZXing::BarcodeFormat::Code128);
    QVERIFY(l.valida);
    QCOMPARE(l.texto, leido);
}

void TstBarcode::code128Layout()
{
    QImage imagen;
    DibujarCodigoBarras(imagen, QStringLiteral("QLM07-1"));
    const int ancho = 11 * 9 + 13;
    // One module is one pixel: 1 + 112 + 1 = 114 wide and 1 + 30 + 1 = 32 high.
    QCOMPARE(imagen.size(), QSize(1 + ancho + 1, 1 + 30 + 1));
    QCOMPARE(imagen.size(), tamanoCodigoBarras(QStringLiteral("QLM07-1")));
    // One white pixel round the bars; the start symbol opens with a 2-module bar and the
    // stop closes with one.
    const auto negro = [&](int x, int y) { return qGray(imagen.pixel(x, y)) < 128; };
    for (int y = 0; y < imagen.height(); ++y) {
        QVERIFY(!negro(0, y));
        QVERIFY(!negro(imagen.width() - 1, y));
    }
    for (int x = 0; x < imagen.width(); ++x) {
        QVERIFY(!negro(x, 0));
        QVERIFY(!negro(x, 31));
    }
    // The bars fill rows 1 to 30. The start symbol is black at x = 1 and 2 and white at 3; the
    // stop is white at 110 and black at 111 and 112.
    for (int y = 1; y <= 30; ++y) {
        QVERIFY(negro(1, y) && negro(2, y) && !negro(3, y));
        QVERIFY(negro(ancho - 1, y) && negro(ancho, y) && !negro(ancho - 2, y));
    }
}

// The first, longer number sets the size of the picture, and the shorter one is then drawn into
// it. Bars left over on the right would make the two images differ.
void TstBarcode::redrawShowsOnlyLast()
{
    QImage imagen;
    DibujarCodigoBarras(imagen, QStringLiteral("QLM07-2024000123456"));
    DibujarCodigoBarras(imagen, QStringLiteral("QLM07-7"));

    // Made with the same size and format, and with its pixels left uninitialised, so the two are
    // equal only if the drawing writes the whole picture.
    QImage sola(imagen.size(), imagen.format());
    DibujarCodigoBarras(sola, QStringLiteral("QLM07-7"));
    QCOMPARE(imagen, sola);
    QCOMPARE(leerCodigo(imagen, ZXing::BarcodeFormat::Code128).texto, QStringLiteral("QLM07-7"));
}

void TstBarcode::pictureKeepsItsSize()
{
    // The control's picture: larger than the barcode, filled with something else first.
    QImage imagen(300, 60, QImage::Format_RGB32);
    // The barcode takes 125 by 32 pixels here, as 11 * 10 + 13 + 2 = 125. Red left anywhere
    // outside it would show that only that area had been cleared.
    imagen.fill(Qt::red);
    DibujarCodigoBarras(imagen, QStringLiteral("QLM07-15"));
    QCOMPARE(imagen.size(), QSize(300, 60));
    // The far corner must be white, and the first bar must start at (1, 1): the barcode stands at
    // the top left, not in the centre.
    QCOMPARE(imagen.pixel(299, 59), qRgb(255, 255, 255));
    QCOMPARE(imagen.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(leerCodigo(imagen, ZXing::BarcodeFormat::Code128).texto, QStringLiteral("QLM07-15"));
}

void TstBarcode::pdf417ToFile_data()
{
    QTest::addColumn<QString>("datos");
    QTest::newRow("short") << QStringLiteral("QLM07-1");
    QTest::newRow("separators") << QStringLiteral(
        "B12345678$C$Calle Mayor, 3$T$2\u00BA$R$$C$46001");
    QTest::newRow("accents") << QStringLiteral("Se\u00F1alizaci\u00F3n;\u00C0rea d'obra \u20AC");
    QString largo;
    // Both %1 marks take the same number. The forty pieces come to 10 * 25 + 30 * 27 = 1060
    // characters.
    for (int i = 0; i < 40; ++i)
        largo += QStringLiteral("Campo%1=Valor de prueba %1;").arg(i);
    QTest::newRow("long") << largo;
}

void TstBarcode::pdf417ToFile()
{
    QFETCH(QString, datos);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A known text on the clipboard, so that any write to it can be noticed at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("marca"));

    // The accent in the name checks that it reaches the encoder, which takes a narrow string, in a
    // form that opens the right file.
    const QString nombre = dir.filePath(QStringLiteral("c\u00F3digo.bmp"));
    QVERIFY(GenerarPDF417(datos, nombre));

    const QImage imagen = imagenDelFichero(nombre);
    QVERIFY(!imagen.isNull());
    const Lectura l = leerCodigo(imagen, ZXing::BarcodeFormat::PDF417);
    QVERIFY(l.valida);
    // Compares bytes, because the text would depend on the character set that the reader assumes
    // for them.
    QCOMPARE(l.bytes, toWin1252(datos));
    // A file was asked for: the clipboard is left alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("marca"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
}

void TstBarcode::pdf417ToClipboard()
{
    // Emptied first, so that an image found afterwards can only come from this call.
    QGuiApplication::clipboard()->clear();
    QVERIFY(GenerarPDF417(QStringLiteral("QLM07-42$C$Alicante")));
    const QImage imagen = QGuiApplication::clipboard()->image();
    QVERIFY(!imagen.isNull());
    const Lectura l = leerCodigo(imagen, ZXing::BarcodeFormat::PDF417);
    QVERIFY(l.valida);
    QCOMPARE(l.texto, QStringLiteral("QLM07-42$C$Alicante"));
}

void TstBarcode::pdf417CallSequence()
{
    QVERIFY(GenerarPDF417(QStringLiteral("A\u00F1o"), QStringLiteral("/tmp/x.bmp"), kFalsas));
    const QStringList esperado = {
        QStringLiteral("defaults"),     QStringLiteral("ecc 15"),
        QStringLiteral("aspect 1:2.5"), QStringLiteral("dib 39321606 0"),
        QStringLiteral("memory 1"),     QStringLiteral("encode"),
        QStringLiteral("file 2"),       QStringLiteral("image"),
    };
    // The options must be set before the data is handed over, and the output is chosen only after
    // the encode.
    QCOMPARE(falso.llamadas, esperado);
    QCOMPARE(falso.datos, QByteArray("A\xF1o"));
    // Three bytes in Windows-1252; in UTF-8 the ñ would make it four.
    QCOMPARE(falso.longitud, 3);
    QCOMPARE(falso.fichero, QByteArray("/tmp/x.bmp"));

    // Cleared by hand, because init does not run between two calls within one test.
    falso = Falso();
    QVERIFY(GenerarPDF417(QStringLiteral("x"), QString(), kFalsas));
    // The first six calls, from defaults to encode, do not depend on the output, so only what
    // follows them is compared.
    QCOMPARE(falso.llamadas.mid(6),
             QStringList({QStringLiteral("clipboard 2 0"), QStringLiteral("image")}));
}

void TstBarcode::pdf417EncoderAnswers_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto"); // empty: answered false without an error
    QTest::newRow("-4") << -4 << QStringLiteral("no input routine specified");
    QTest::newRow("-5") << -5 << QStringLiteral("PDFObject corrupt");
    QTest::newRow("-7") << -7 << QStringLiteral("re-size of barcode cannot contain data");
    QTest::newRow("-8") << -8 << QStringLiteral("PDFObject was not input type");
    QTest::newRow("-9") << -9 << QStringLiteral("PDFObject was not output type");
    QTest::newRow("-10") << -10 << QStringLiteral("PDFSetOutput never called");
    QTest::newRow("-11") << -11 << QStringLiteral("input data length exceed barcode");
    QTest::newRow("-12") << -12 << QStringLiteral("attempt to print/query without barcode");
    QTest::newRow("-14") << -14 << QStringLiteral("barcode too small for MPDF info");
    QTest::newRow("-16") << -16 << QStringLiteral("too many barcodes for MPDF");
    QTest::newRow("-17") << -17 << QStringLiteral("barcode too small for ECC specified");
    QTest::newRow("-18") << -18 << QStringLiteral("failure in MPDF buffering function");
    QTest::newRow("-99") << -99 << QStringLiteral("internal API error");
    // From here on the codes have no text of their own: they are neither success nor a known
    // error, and GenerarPDF417 answers false.
    QTest::newRow("-6") << -6 << QString();
    QTest::newRow("-13") << -13 << QString();
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("2") << 2 << QString();
}

// Throwing, esErrorPDF417 and textoErrorPDF417 must agree on each code: a known one throws with
// its text, an unknown one returns false and reads as Unknown error code.
void TstBarcode::pdf417EncoderAnswers()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    falso.respuestaEncode = int16_t(codigo);
    if (texto.isEmpty()) {
        QVERIFY(!GenerarPDF417(QStringLiteral("x"), QString(), kFalsas));
        QVERIFY(!esErrorPDF417(codigo));
        QCOMPARE(textoErrorPDF417(codigo), QStringLiteral("Unknown error code"));
    } else {
        try {
            GenerarPDF417(QStringLiteral("x"), QString(), kFalsas);
            // Reached only when nothing was thrown; without it a missing exception would pass
            // unnoticed.
            QFAIL("no error raised");
        } catch (const ErrorPDF417 &e) {
            QCOMPARE(e.message(), texto);
            QCOMPARE(QString::fromStdString(e.what()), texto);
            QCOMPARE(e.codigo(), codigo);
        }
        QCOMPARE(textoErrorPDF417(codigo), texto);
    }
    // No output object is made after a failed encode.
    QCOMPARE(falso.llamadas.last(), QStringLiteral("encode"));
}

void TstBarcode::pdf417OutputFailures_data()
{
    QTest::addColumn<int>("objeto");
    QTest::addColumn<int>("imagen");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("texto");
    const QString fichero = QStringLiteral("Could not open/create barcode image file");
    const QString render = QStringLiteral("Error during image rendering");
    // An empty salida selects the clipboard, and its refusal carries the same message as that of a
    // file.
    QTest::newRow("clipboard refused") << 0 << 0 << QString() << fichero;
    QTest::newRow("file refused") << 0 << 0 << QStringLiteral("a.bmp") << fichero;
    QTest::newRow("file error code") << -6 << 0 << QStringLiteral("a.bmp") << fichero;
    // The code -99 has a text of its own when the encode returns it; from the image step it must
    // give the rendering message instead.
    QTest::newRow("rendering failed") << 1 << -99 << QString() << render;
    QTest::newRow("rendering answered 1") << 1 << 1 << QStringLiteral("a.bmp") << render;
}

// The encode answer keeps its default of success, so the error can only come from the output or
// the image step.
void TstBarcode::pdf417OutputFailures()
{
    QFETCH(int, objeto);
    QFETCH(int, imagen);
    QFETCH(QString, salida);
    QFETCH(QString, texto);
    falso.respuestaObjeto = int16_t(objeto);
    falso.respuestaImagen = int16_t(imagen);
    try {
        GenerarPDF417(QStringLiteral("x"), salida, kFalsas);
        QFAIL("no error raised");
    } catch (const ErrorPDF417 &e) {
        QCOMPARE(e.message(), texto);
    }
}

void TstBarcode::pdf417RealErrors()
{
    // Through the real library: more data than a symbol holds, and a file that cannot be
    // created.
    QString demasiado;
    // Steps of 37 modulo 200 pass through 200 different characters before repeating, from 0x21 to
    // 0xE8, so the text has no runs that compact well.
    for (int i = 0; i < 3000; ++i)
        demasiado += QChar(0x21 + (i * 37) % 200);
    try {
        GenerarPDF417(demasiado, QString());
        QFAIL("no error raised");
    } catch (const ErrorPDF417 &e) {
        QCOMPARE(e.message(), QStringLiteral("input data length exceed barcode"));
    }

    QTemporaryDir dir;
    try {
        // The folder no does not exist inside the new temporary folder, so the file cannot be
        // created there.
        GenerarPDF417(QStringLiteral("QLM07-1"), dir.filePath(QStringLiteral("no/existe.bmp")));
        QFAIL("no error raised");
    } catch (const ErrorPDF417 &e) {
        QCOMPARE(e.message(), QStringLiteral("Could not open/create barcode image file"));
    }
    QVERIFY(!GenerarPDF417(QString(), QString())); // the encoder refuses empty data quietly
}

// The clipboard tests need a GUI application, which this macro creates.
QTEST_MAIN(TstBarcode)
#include "tst_barcode.moc"
