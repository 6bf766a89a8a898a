// The object model and the text encodings of the PDF form library.

#include "core/Win1252.h"
#include "pdfform/InfoImagenPDF.h"
#include "pdfform/PDFRect.h"
#include "pdfform/TablaNombres.h"
#include "pdfform/UtilPDF.h"
#include "tests/pdfform/ConstruirPDF.h"

#include <QBuffer>
#include <QTest>

#include <functional>

using namespace qlm::pdf;
using namespace qlm::pdf::prueba;
using namespace Qt::StringLiterals;

// Lets the data tables hold these types in their columns. Cells must be copyable, hence shared_ptr
// for the rectangle table instead of the unique_ptr that the builders return.
Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(std::shared_ptr<qlm::pdf::TObjetoPDF>)

namespace {

// Counts live instances, so that tests see exactly when a container frees an item.
class TContado : public TObjetoPDF
{
public:
    // Shared by the tests of this program, so a test that counts sets it to 0 first.
    static inline int vivos = 0;
    explicit TContado(QByteArray marca = "C") : m_marca(std::move(marca)) { ++vivos; }
    ~TContado() override { --vivos; }
    // Writes the mark and a line end, so a test can tell which instance sits at which position.
    void Escribir(QIODevice &f) const override { EscribirBytes(f, QByteArray(m_marca + '\n')); }
    // Goes through the counting constructor, so copies raise the count just like originals.
    std::unique_ptr<TObjetoPDF> Copiar() const override
    {
        return std::make_unique<TContado>(m_marca);
    }

private:
    QByteArray m_marca;
};

// Returns the message of an ErrorPDF, or a marker text when nothing was thrown, so that a missing
// error shows up as a plain text mismatch. Other exception types pass through and fail the test.
QString errorDe(const std::function<void()> &accion)
{
    try {
        accion();
    } catch (const ErrorPDF &e) {
        return e.mensaje();
    }
    return QStringLiteral("<sin error>");
}

// Builds text from Windows-1252 bytes, for rows where the byte number is the point, such as 160
// and 255.
QString w(const char *win1252)
{
    return qlm::fromWin1252(QByteArray(win1252));
}

} // namespace

// Tests in pairs: Qt Test calls the slot ending in _data first to fill a table, then runs the slot
// of the same name once per row. Slots without such a partner run once. A new test must be
// declared under the private slots, or Qt Test will not find it.
class TstPdfForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codificarCadena_data();
    void codificarCadena();
    void decodificarCadena_data();
    void decodificarCadena();
    void decodificarCadenaHex_data();
    void decodificarCadenaHex();
    void idaYVueltaDeCadena_data();
    void idaYVueltaDeCadena();
    void todosLosCaracteresVuelven();
    void nombres_data();
    void nombres();
    void errores_data();
    void errores();
    void hexadecimalYOctal();
    void flags_data();
    void flags();
    void numeros_data();
    void numeros();
    void sintaxisDeObjetos();
    void descripcionDeCadena();
    void copiaProfundaNoComparteNada();
    void listaLiberaLoQueSuelta();
    void diccionario();
    void infoImagenNoSeEscribeNiSeCopia();
    void rectangulo_data();
    void rectangulo();
    void hashDeNombres_data();
    void hashDeNombres();
    void tablaConColisiones();
    void tablaCreceYReemplaza();
};

// Expected bytes are in PDFDocEncoding, which agrees with Latin-1 for the accented letters but
// puts the euro, the typographic quotes, the dashes and a few letters at codes of its own.
void TstPdfForm::codificarCadena_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("codificada");

    QTest::newRow("simple") << u"Hola"_s << QByteArray("(Hola)");
    QTest::newRow("vacia") << QString() << QByteArray("()");
    QTest::newRow("parentesis y barra") << u"a(b)c\\d"_s << QByteArray("(a\\(b\\)c\\\\d)");
    QTest::newRow("controles") << u"\b\t\f"_s << QByteArray("(\\b\\t\\f)");
    // A CR LF pair becomes the single escape \r. Decoding turns \r back into both characters, so
    // line ends survive a round trip.
    QTest::newRow("fin de linea") << u"uno\r\ndos"_s << QByteArray("(uno\\rdos)");
    // An LF without a CR is dropped, so the two words run together. Callers must use CR LF to keep
    // a line break.
    QTest::newRow("salto suelto cae") << u"uno\ndos"_s << QByteArray("(unodos)");
    // The literal is split because a \x escape takes in the hexadecimal digits that follow it:
    // "\xF1adir" would swallow the "ad" of the word.
    QTest::newRow("acentos latin-1") << u"Sí, añadir"_s
                                     << QByteArray("(S\xED, a\xF1"
                                                   "adir)");
    // The euro is byte 0x80 in Windows-1252 but 0xA0 in PDFDocEncoding, so copying the code page
    // byte would print a bullet.
    QTest::newRow("euro") << u"5 €"_s << QByteArray("(5 \xA0)");
    QTest::newRow("comillas y guiones") << u"‘a’ “b” – — • …"_s
                                        << QByteArray("(\x8F"
                                                      "a\x90 \x8D"
                                                      "b\x8E \x85 \x84 \x80 \x83)");
    QTest::newRow("caron y ligaduras")
        << u"ŠšŽžŒœŸ"_s << QByteArray("(\x97\x9D\x99\x9E\x96\x9C\x98)");
    // The circumflex and the small tilde land on 0x1A and 0x1F, below the blank, so codes under
    // 0x20 are not all control characters here.
    QTest::newRow("signos") << u"ƒ†‡ˆ‰‹›˜™‚„"_s
                            << QByteArray("(\x86\x81\x82\x1A\x8B\x88\x89\x1F\x92\x91\x8C)");
    // 0xA0 already means the euro in PDFDocEncoding, so the no-break space is written as an
    // ordinary blank.
    QTest::newRow("160 es blanco") << w("a\xA0"
                                        "b")
                                   << QByteArray("(a b)");
    QTest::newRow("255 es guion") << w("a\xFF"
                                       "b")
                                  << QByteArray("(a-b)");
}

void TstPdfForm::codificarCadena()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, codificada);
    QCOMPARE(CodificarCadena(texto), codificada);
}

// The reverse direction accepts more than the encoder writes: missing parentheses, line
// continuations, octal escapes and UTF-16 are forms found in files from other programs.
void TstPdfForm::decodificarCadena_data()
{
    QTest::addColumn<QByteArray>("codificada");
    QTest::addColumn<QString>("texto");

    QTest::newRow("escapes") << QByteArray("(a\\(b\\)\\\\)") << u"a(b)\\"_s;
    QTest::newRow("sin parentesis") << QByteArray("abc") << u"abc"_s;
    QTest::newRow("controles") << QByteArray("(\\b\\t\\f)") << u"\b\t\f"_s;
    // One escape gives two characters, the counterpart of the encoder folding CR LF into \r.
    QTest::newRow("r es CR LF") << QByteArray("(a\\rb)") << u"a\r\nb"_s;
    // The \n escape is recognised but adds nothing, just as the encoder drops a lone LF.
    QTest::newRow("n no es nada") << QByteArray("(a\\nb)") << u"ab"_s;
    // A backslash before a real line end joins the two lines. The next rows check the same for CR
    // LF, which must count as one line end, and for CR.
    QTest::newRow("continuacion LF") << QByteArray("(ab\\\ncd)") << u"abcd"_s;
    QTest::newRow("continuacion CR LF") << QByteArray("(ab\\\r\ncd)") << u"abcd"_s;
    QTest::newRow("continuacion CR") << QByteArray("(ab\\\rcd)") << u"abcd"_s;
    QTest::newRow("octal de tres") << QByteArray("(\\101\\102)") << u"AB"_s;
    // One digit is enough when a non-octal character follows. The result is a NUL and an x, two
    // characters, so the text cannot be handled as a zero-terminated string.
    QTest::newRow("octal de uno") << QByteArray("(\\0x)") << QString(u"\0x"_s);
    // Octal 12 is 10, a real LF. It is kept, unlike the \n escape.
    QTest::newRow("octal de dos") << QByteArray("(\\12)") << u"\n"_s;
    // At most three digits are read: \101 is A and the 4 stays as text.
    QTest::newRow("octal corta en tres") << QByteArray("(\\1014)") << u"A4"_s;
    // Octal 501 is 321, over a byte. The high bit is dropped: 321 - 256 = 65, the letter A.
    QTest::newRow("octal sobre 255") << QByteArray("(\\501)") << u"A"_s;
    // Octal codes go through PDFDocEncoding as raw bytes do: \200 is 0x80, the bullet, \240 is
    // 0xA0, the euro, and \230 is 0x98.
    QTest::newRow("octal de PDFDoc") << QByteArray("(\\200\\240\\230)") << u"•€Ÿ"_s;
    QTest::newRow("latin-1 directo") << QByteArray("(\xE1\xE9)") << u"áé"_s;
    QTest::newRow("PDFDoc directo") << QByteArray("(\x8D"
                                                  "x\x8E)")
                                    << u"“x”"_s;
    QTest::newRow("acentos sueltos") << QByteArray("(\x1A\x1F)") << u"ˆ˜"_s;
    // Inner parentheses may stand without a backslash, and just the outer pair is removed.
    QTest::newRow("parentesis equilibrados") << QByteArray("(a(b)c)") << u"a(b)c"_s;

    // UTF-16 big-endian after the byte-order mark, as other writers store text outside
    // PDFDocEncoding: raw, with the mark and the bytes escaped in octal, with escapes that
    // are halves of characters.
    QTest::newRow("utf-16 crudo") << QByteArray("(\xFE\xFF\0002\0000\x20\x26)", 10) << u"20…"_s;
    QTest::newRow("utf-16 en octal")
        << QByteArray("(\\376\\377\\000d\\000i\\000r\\000e\\000c\\000c\\000i"
                      "\\000\\363\\000n)")
        << u"dirección"_s;
    // After the mark an escape stands for one byte, not for text. Thus \001\r is 01 0D, the letter
    // č, with no LF added, and \000\n is 00 0A, an LF that is kept.
    QTest::newRow("utf-16 con escapes de un byte")
        << QByteArray("(\\376\\377\\001\\r\\000\\(\\000\\)\\000a\\000\\n\\000\\\\)")
        << u"č()a\n\\"_s;
    // The continuation adds no byte. If it did, the bytes after it would pair up wrongly and the B
    // would be lost.
    QTest::newRow("utf-16 continuacion de linea")
        << QByteArray("(\\376\\377\\000A\\\n\\000B)") << u"AB"_s;
    // The bytes are D8 3D DE 00, since "=" is 3D: two surrogates that form one character outside
    // the basic plane.
    QTest::newRow("utf-16 fuera del plano basico")
        << QByteArray("(\\376\\377\\330=\\336\\000\\000!)") << u"😀!"_s;
    // Half a character at the end is dropped without an error.
    QTest::newRow("utf-16 con byte suelto al final")
        << QByteArray("(\\376\\377\\000A\\000)") << u"A"_s;
    QTest::newRow("utf-16 vacio") << QByteArray("(\\376\\377)") << QString();
    // The mark counts when both bytes are there. A lone 0xFE is read as the letter þ.
    QTest::newRow("marca sola a medias") << QByteArray("(\\376)") << u"þ"_s;
}

// Hexadecimal strings follow the same choice of encoding: UTF-16 after FEFF, otherwise
// PDFDocEncoding. Blanks and line ends between digits are skipped.
void TstPdfForm::decodificarCadenaHex_data()
{
    QTest::addColumn<QByteArray>("codificada");
    QTest::addColumn<QString>("texto");

    QTest::newRow("utf-16") << QByteArray("<FEFF0074006900740075006C00610072>") << u"titular"_s;
    QTest::newRow("utf-16 con blancos y minusculas")
        << QByteArray("<feff 00e1\n0020\t00f1>") << u"á ñ"_s;
    QTest::newRow("latin-1") << QByteArray("<E1E9>") << u"áé"_s;
    QTest::newRow("PDFDoc") << QByteArray("<8D788E>") << u"“x”"_s;
    // An odd last digit is completed with a 0, so 4 becomes 0x40, the character @.
    QTest::newRow("cifra final sola") << QByteArray("<41 42 4>") << u"AB@"_s;
    QTest::newRow("sin angulos") << QByteArray("4142") << u"AB"_s;
    QTest::newRow("vacia") << QByteArray("<>") << QString();
}

void TstPdfForm::decodificarCadenaHex()
{
    QFETCH(QByteArray, codificada);
    QFETCH(QString, texto);
    QCOMPARE(DecodificarCadenaHex(codificada), texto);
    // The row without angle brackets exercises the free function alone. The others also check that
    // TCadena picks hexadecimal decoding from the leading bracket.
    if (codificada.startsWith('<'))
        QCOMPARE(TCadena(codificada).Texto(), texto);
}

void TstPdfForm::decodificarCadena()
{
    QFETCH(QByteArray, codificada);
    QFETCH(QString, texto);
    QCOMPARE(DecodificarCadena(codificada), texto);
}

void TstPdfForm::idaYVueltaDeCadena_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("frase") << u"Accidente en la nave (zona B) \\ 100% ‰"_s;
    // The line ends are CR LF on purpose, because a lone LF would not come back.
    QTest::newRow("lineas") << u"línea 1\r\nlínea 2\r\n"_s;
    QTest::newRow("tabuladores") << u"a\tb\bc\fd"_s;
    // Doubling must be done character by character: two backslashes and a parenthesis become
    // \\\\\(, and decoding has to pair them from the left.
    QTest::newRow("barras seguidas") << u"\\\\("_s;
    QTest::newRow("valenciano") << u"Presentació: l’accident “greu”"_s;
    QTest::newRow("vacio") << QString();
}

void TstPdfForm::idaYVueltaDeCadena()
{
    QFETCH(QString, texto);
    QCOMPARE(DecodificarCadena(CodificarCadena(texto)), texto);
    QCOMPARE(TCadena::DesdeTexto(texto)->Texto(), texto);
}

void TstPdfForm::todosLosCaracteresVuelven()
{
    // Every printable character of the code page comes back, PDFDocEncoding moves included;
    // only 160 (blank) and 255 ("-") are written as other characters on purpose.
    QByteArray bytes;
    for (int b = 0x20; b <= 0xFE; ++b) {
        // Skips DEL, the altered blank, and the five codes that Windows-1252 leaves without a
        // character.
        if (b != 0x7F && b != 0xA0 && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            bytes.append(char(b));
    }
    const QString texto = qlm::fromWin1252(bytes);
    QCOMPARE(DecodificarCadena(CodificarCadena(texto)), texto);
}

// In a name, characters other than letters and digits become # and two hexadecimal digits.
void TstPdfForm::nombres_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("nombre");

    QTest::newRow("letras y cifras") << u"Off"_s << QByteArray("Off");
    QTest::newRow("cifra") << u"0"_s << QByteArray("0");
    QTest::newRow("acento") << u"Sí"_s << QByteArray("S#ED");
    QTest::newRow("blanco y punto") << u"a b.c"_s << QByteArray("a#20b#2Ec");
    QTest::newRow("almohadilla") << u"#1"_s << QByteArray("#231");
    QTest::newRow("barra y guion") << u"a/b-c_d"_s << QByteArray("a#2Fb#2Dc#5Fd");
    // Names use the Windows-1252 byte, 0x80 for the euro, while strings write 0xA0. The two
    // encoders are not interchangeable.
    QTest::newRow("euro") << u"€"_s << QByteArray("#80");
    QTest::newRow("vacio") << QString() << QByteArray();
}

// Checks both directions and the object wrapper. The lower-case line works on whole names: S#ED
// becomes s#ed, which decodes to sí, the lower-case form of Sí.
void TstPdfForm::nombres()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, nombre);
    QCOMPARE(CodificarNombre(texto), nombre);
    QCOMPARE(DecodificarNombre(nombre), texto);
    QCOMPARE(TNombre::DesdeTexto(texto)->Texto(), texto);
    // Readers also write lower-case digits and escape letters that need none.
    QCOMPARE(DecodificarNombre(nombre.toLower()), DecodificarNombre(nombre).toLower());
    QCOMPARE(DecodificarNombre("A#42#43"), u"ABC"_s);
}

void TstPdfForm::errores_data()
{
    QTest::addColumn<std::function<void()>>("accion");
    QTest::addColumn<QString>("mensaje");

    using F = std::function<void()>;
    // The F(...) wrapper gives the cell the exact type of the column. A bare lambda has a type of
    // its own, which Qt Test would refuse.
    QTest::newRow("escape desconocido")
        << F([] { DecodificarCadena("(a\\qb)"); })
        << u"Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: (a\\qb)"_s;
    // The last parenthesis closes the string and is not taken as escaped, so the backslash has
    // nothing after it.
    QTest::newRow("barra al final")
        << F([] { DecodificarCadena("(ab\\)"); })
        << u"Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: (ab\\)"_s;
    // 8 is not an octal digit, so \8 is no octal escape either.
    QTest::newRow("escape desconocido al leer la cadena")
        << F([] { TCadena("(\\8)").Texto(); })
        << u"Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: (\\8)"_s;
    QTest::newRow("escape desconocido en utf-16")
        << F([] { DecodificarCadena("(\\376\\377\\000\\q)"); })
        << u"Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: "
           u"(\\376\\377\\000\\q)"_s;
    QTest::newRow("cadena hexadecimal con cifra mala")
        << F([] { TCadena("<FEFF00G1>").Texto(); })
        << u"Error decodificando cadena PDF. Cadena hexadecimal no valida."_s;
    QTest::newRow("nombre con hex malo")
        << F([] { DecodificarNombre("a#G1"); })
        << u"Error decodificando nombre PDF. Cadena hexadecimal no valida."_s;
    // A # needs exactly two hexadecimal digits after it. One digit, or none as in the next row, is
    // an error and is not completed with a 0 as in strings.
    QTest::newRow("nombre con una cifra")
        << F([] { DecodificarNombre("a#4"); })
        << u"Error decodificando nombre PDF. Cadena hexadecimal no valida."_s;
    QTest::newRow("nombre con almohadilla final")
        << F([] { TNombre("a#").Texto(); })
        << u"Error decodificando nombre PDF. Cadena hexadecimal no valida."_s;
    QTest::newRow("hex negativo") << F([] { EnteroAHex(-1, 2); })
                                  << u"Error convirtiendo entero negativo a hexadecimal."_s;
    QTest::newRow("hex no valido")
        << F([] { HexAEntero("1g"); }) << u"Cadena hexadecimal no valida."_s;
    QTest::newRow("hex vacio") << F([] { HexAEntero(""); }) << u"Cadena hexadecimal no valida."_s;
    QTest::newRow("octal no valido")
        << F([] { OctalAEntero("78"); }) << u"Cadena octal no valida."_s;
    QTest::newRow("octal vacio") << F([] { OctalAEntero(""); }) << u"Cadena octal no valida."_s;
}

void TstPdfForm::errores()
{
    QFETCH(std::function<void()>, accion);
    QFETCH(QString, mensaje);
    QCOMPARE(errorDe(accion), mensaje);
}

void TstPdfForm::hexadecimalYOctal()
{
    QCOMPARE(EnteroAHex(255, 2), QByteArray("FF"));
    QCOMPARE(EnteroAHex(10, 2), QByteArray("0A"));
    QCOMPARE(EnteroAHex(0, 2), QByteArray("00"));
    // The second argument is a minimum width: shorter numbers get leading zeros, longer ones are
    // not cut.
    QCOMPARE(EnteroAHex(4096, 2), QByteArray("1000"));
    QCOMPARE(HexAEntero("fF"), 255);
    QCOMPARE(HexAEntero("0a"), 10);
    QCOMPARE(OctalAEntero("777"), 511);
    QCOMPARE(OctalAEntero("0"), 0);
    // Eighteen digits are 72 bits, more than an integer type here can hold. The result is an
    // error, not a wrapped number.
    QCOMPARE(errorDe([] { HexAEntero("FFFFFFFFFFFFFFFFFF"); }), u"Cadena hexadecimal no valida."_s);
}

// Bits are numbered from 1, as in the PDF field flags, so bit n has the value 1 << (n - 1).
void TstPdfForm::flags_data()
{
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("activar");
    QTest::addColumn<qint64>("resultado");

    QTest::newRow("activa bit 1") << qint64(0) << 1 << true << qint64(1);
    // Bit 3 is 4, so 1 becomes 5.
    QTest::newRow("activa bit 3") << qint64(1) << 3 << true << qint64(5);
    QTest::newRow("ya activo") << qint64(4) << 3 << true << qint64(4);
    // 0x220000 holds bits 22 (0x200000) and 18 (0x20000). Clearing the first leaves the second.
    QTest::newRow("limpia bit 22") << qint64(0x220000) << 22 << false << qint64(0x20000);
    QTest::newRow("limpia uno apagado") << qint64(4) << 2 << false << qint64(4);
    // Bit 0 must leave the flags as they are, not shift by -1.
    QTest::newRow("bit 0 no existe") << qint64(4) << 0 << true << qint64(4);
}

void TstPdfForm::flags()
{
    QFETCH(qint64, flags);
    QFETCH(int, bit);
    QFETCH(bool, activar);
    QFETCH(qint64, resultado);
    QCOMPARE(CambiarFlag(flags, bit, activar), resultado);
    // Row 0 is left out, because the expected value would need a shift by -1, which C++ leaves
    // undefined.
    if (bit > 0) {
        QCOMPARE(BitFlag(bit), qint64(1) << (bit - 1));
        QCOMPARE(TieneFlag(resultado, bit), activar);
    }
}

// PDF numbers have no exponent notation, so large and tiny values are written out in digits. At
// most 15 significant digits are kept and trailing zeros are dropped.
void TstPdfForm::numeros_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QByteArray>("texto");

    QTest::newRow("entero") << 12.0 << QByteArray("12");
    QTest::newRow("cero") << 0.0 << QByteArray("0");
    // Negative zero loses its sign.
    QTest::newRow("menos cero") << -0.0 << QByteArray("0");
    QTest::newRow("medio") << 0.5 << QByteArray("0.5");
    QTest::newRow("negativo") << -2.25 << QByteArray("-2.25");
    QTest::newRow("coordenada") << 595.276 << QByteArray("595.276");
    QTest::newRow("15 cifras") << 1.0 / 3.0 << QByteArray("0.333333333333333");
    // Nine digits before the point leave six after it: .123456789 rounds to .123457.
    QTest::newRow("redondeo a 15") << 123456789.123456789 << QByteArray("123456789.123457");
    QTest::newRow("flag 22") << 2097152.0 << QByteArray("2097152");
    QTest::newRow("grande sin exponente") << 1e20 << QByteArray("100000000000000000000");
    QTest::newRow("grande con cifras") << -1.5e16 << QByteArray("-15000000000000000");
    QTest::newRow("pequeno sin exponente") << 1.25e-7 << QByteArray("0.000000125");
}

void TstPdfForm::numeros()
{
    QFETCH(double, valor);
    QFETCH(QByteArray, texto);
    QCOMPARE(TNumero::Formatear(valor), texto);
    QCOMPARE(TextoPDF(TNumero(valor)), texto + '\n');
}

// Fixes the exact layout: one token per line, a reference such as 7 0 R on a single line, and keys
// in the order they were put in. Other tests compare whole dictionaries against this layout.
void TstPdfForm::sintaxisDeObjetos()
{
    auto d =
        dic(kv("Type", nom("Annot")), kv("T", cad(u"a(b)"_s)), kv("Rect", rect(0, 0.5, 100, 20)),
            kv("P", ref(7)), kv("MK", dic(kv("I", ref(12)))), kv("Kids", arr()));
    QCOMPARE(TextoPDF(*d),
             QByteArray("<<\n/Type\n/Annot\n/T\n(a\\(b\\))\n/Rect\n[\n0\n0.5\n100\n20\n"
                        "]\n/P\n7 0 R\n/MK\n<<\n/I\n12 0 R\n>>\n/Kids\n[\n]\n>>\n"));

    auto f = flujo("xyz", kv("Length", num(3)));
    // The data goes out untouched between the two keywords, and the line end before endstream is
    // not part of it, so Length stays 3.
    QCOMPARE(TextoPDF(*f), QByteArray("<<\n/Length\n3\n>>\nstream\nxyz\nendstream\n"));
    QCOMPARE(TextoPDF(TNombre("S#ED")), QByteArray("/S#ED\n"));
    // The base description is empty.
    QCOMPARE(Descripcion(*d), QByteArray());
}

// The description shows the stored form with its escapes, then the decoded text in single bytes,
// and ends with CR LF.
void TstPdfForm::descripcionDeCadena()
{
    QCOMPARE(Descripcion(*TCadena::DesdeTexto(u"(Sí)"_s)),
             QByteArray("TCadena.cadena = (\\(S\xED\\)) Descodificada = (S\xED)\r\n"));
}

void TstPdfForm::copiaProfundaNoComparteNada()
{
    TContado::vivos = 0;
    // The tree nests dictionaries, an array, a stream and a counted item, so that each container's
    // own Copiar is used.
    auto original = dic(kv("Kids", arr(dic(kv("T", cad(u"hijo"_s))), num(1))),
                        kv("AP", dic(kv("N", flujo("datos", kv("Length", num(5)))))),
                        kv("C", std::make_unique<TContado>()));
    const QByteArray antes = TextoPDF(*original);
    QCOMPARE(TContado::vivos, 1);

    auto copia = CopiaDe(*original);
    QCOMPARE(TContado::vivos, 2);
    QCOMPARE(TextoPDF(*copia), antes);

    // Every level of the copy is its own.
    auto *kids = static_cast<TVector *>(original->Valor("Kids"));
    // The casts are unchecked and rely on the tree built above: item 0 of Kids is a dictionary,
    // and N under AP is a stream.
    static_cast<TDiccionario *>(kids->Elemento(0))->Poner("T", cad(u"otro"_s));
    kids->Lista().Borrar(1);
    auto *n = static_cast<TFlujo *>(static_cast<TDiccionario *>(original->Valor("AP"))->Valor("N"));
    n->PonerDatos("cambiado");
    n->Diccionario().Limpiar();
    original->Borrar("C");
    // The original's instance is gone and the copy's is left.
    QCOMPARE(TContado::vivos, 1);
    QVERIFY(TextoPDF(*original) != antes);

    // Frees the original before comparing again, so that a copy still pointing into it would be
    // noticed.
    original.reset();
    QCOMPARE(TextoPDF(*copia), antes);
    copia.reset();
    QCOMPARE(TContado::vivos, 0);
}

void TstPdfForm::listaLiberaLoQueSuelta()
{
    TContado::vivos = 0;
    {
        // The inner block ends the life of both lists, so the final count of 0 covers their
        // destructors.
        TListaObj lista;
        lista.Reservar(4);
        lista.Anadir(std::make_unique<TContado>("a"));
        lista.Anadir(std::make_unique<TContado>("b"));
        lista.Anadir(std::make_unique<TContado>("c"));
        QCOMPARE(lista.Cuenta(), 3);
        // Reading outside the range gives null, while replacing or removing outside it throws.
        QCOMPARE(lista.Elemento(3), nullptr);
        QCOMPARE(lista.Elemento(-1), nullptr);

        lista.Reemplazar(1, std::make_unique<TContado>("B"));
        // Three, not four: the replaced item is freed at once.
        QCOMPARE(TContado::vivos, 3);
        QCOMPARE(TextoPDF(*lista.Elemento(1)), QByteArray("B\n"));

        lista.Borrar(0);
        QCOMPARE(TContado::vivos, 2);
        QCOMPARE(TextoPDF(*lista.Elemento(0)), QByteArray("B\n"));

        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 lista.Reemplazar(2, std::make_unique<TContado>()));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, lista.Borrar(2));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lista.Anadir(nullptr));
        // The item offered to the failed Reemplazar has been freed too, otherwise this would be 3.
        QCOMPARE(TContado::vivos, 2);

        // Two items in each list, and emptying the first must leave the copy's two alive.
        TListaObj copia = lista.Copiar();
        QCOMPARE(TContado::vivos, 4);
        lista.Limpiar();
        QCOMPARE(lista.Cuenta(), 0);
        QCOMPARE(TContado::vivos, 2);
        QCOMPARE(copia.Cuenta(), 2);
    }
    QCOMPARE(TContado::vivos, 0);
}

void TstPdfForm::diccionario()
{
    TContado::vivos = 0;
    auto d = dic(kv("A", num(1)), kv("B", std::make_unique<TContado>()), kv("C", nom("Form")));
    QVERIFY(d->TieneClave("B"));
    QVERIFY(!d->TieneClave("X"));
    QCOMPARE(d->Valor("X"), nullptr);

    // Putting an existing key keeps its place and frees the old value.
    d->Poner("B", num(2));
    QCOMPARE(TContado::vivos, 0);
    QCOMPARE(TextoPDF(*d), QByteArray("<<\n/A\n1\n/B\n2\n/C\n/Form\n>>\n"));

    QVERIFY(d->EsNombre("C", "Form"));
    QVERIFY(!d->EsNombre("C", "Image"));
    // The value under A is the number 1. Its text matches, but it is not a name object.
    QVERIFY(!d->EsNombre("A", "1"));
    QVERIFY(!d->EsNombre("X", "Form"));

    d->Borrar("A");
    // Removing a key that is not there does nothing and throws nothing.
    d->Borrar("X");
    QCOMPARE(TextoPDF(*d), QByteArray("<<\n/B\n2\n/C\n/Form\n>>\n"));
    d->Limpiar();
    QCOMPARE(d->Cuenta(), 0);
    QCOMPARE(TextoPDF(*d), QByteArray("<<\n>>\n"));
}

void TstPdfForm::infoImagenNoSeEscribeNiSeCopia()
{
    TInfoImagenPDF info;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(errorDe([&] { info.Escribir(buffer); }), u"Error: imprimiendo un infoImagenPDF."_s);
    QCOMPARE(errorDe([&] { info.Copiar(); }), u"Error: copiar de TInfoImagenPDF prohibido."_s);
    // A dictionary that holds one cannot be written or copied either.
    auto d = dic(kv("Info", std::make_unique<TInfoImagenPDF>()));
    QCOMPARE(errorDe([&] { d->Copiar(); }), u"Error: copiar de TInfoImagenPDF prohibido."_s);
}

// Anything but an array of exactly four numbers reads as a rectangle of zeros, a null pointer
// included.
void TstPdfForm::rectangulo_data()
{
    QTest::addColumn<std::shared_ptr<TObjetoPDF>>("objeto");
    QTest::addColumn<QList<double>>("esperado");

    // The corners are kept as given: a y2 of -4 below a y1 of 2 is neither swapped nor cut.
    QTest::newRow("cuatro numeros")
        << std::shared_ptr<TObjetoPDF>(rect(1, 2, 3.5, -4)) << QList<double>{1, 2, 3.5, -4};
    QTest::newRow("tres numeros") << std::shared_ptr<TObjetoPDF>(arr(num(1), num(2), num(3)))
                                  << QList<double>{0, 0, 0, 0};
    QTest::newRow("cinco numeros")
        << std::shared_ptr<TObjetoPDF>(arr(num(1), num(2), num(3), num(4), num(5)))
        << QList<double>{0, 0, 0, 0};
    QTest::newRow("un nombre dentro")
        << std::shared_ptr<TObjetoPDF>(arr(num(1), nom("x"), num(3), num(4)))
        << QList<double>{0, 0, 0, 0};
    QTest::newRow("no es vector") << std::shared_ptr<TObjetoPDF>(num(1))
                                  << QList<double>{0, 0, 0, 0};
    QTest::newRow("nada") << std::shared_ptr<TObjetoPDF>() << QList<double>{0, 0, 0, 0};
}

void TstPdfForm::rectangulo()
{
    QFETCH(std::shared_ptr<TObjetoPDF>, objeto);
    QFETCH(QList<double>, esperado);
    const TPDFRect r = TPDFRect::Leer(objeto.get());
    QCOMPARE((QList<double>{r.x1, r.y1, r.x2, r.y2}), esperado);
    // Writing the rectangle back gives four numbers even when the object read was something else.
    QCOMPARE(TextoPDF(*r.AVector()),
             TextoPDF(*rect(esperado[0], esperado[1], esperado[2], esperado[3])));
}

void TstPdfForm::hashDeNombres_data()
{
    QTest::addColumn<QByteArray>("nombre");
    QTest::addColumn<qint64>("hash");

    // Worked out by hand: h = byte + 131 * h, 32-bit, then the absolute value.
    QTest::newRow("vacio") << QByteArray() << qint64(0);
    QTest::newRow("a") << QByteArray("a") << qint64(97);
    // 97 * 131 + 98 = 12805, so the order of the letters matters.
    QTest::newRow("ab") << QByteArray("ab") << qint64(97 * 131 + 98);
    // Bytes count as unsigned: 0xED is 237. Taken as a signed char it would be -19 and give 19.
    QTest::newRow("byte alto") << QByteArray("\xED") << qint64(237);
    // "aaaaa": 131^4*97 + ... overflows 32 bits and wraps to a negative number.
    qint64 h = 0;
    // Computes in 64 bits and cuts to 32 at each step: 97, 12804, 1677421, 219742248 and then
    // 3016430809.
    for (int i = 0; i < 5; ++i)
        h = (97 + 131 * h) & 0xFFFFFFFF;
    // Reads the 32-bit value as signed: 3016430809 - 4294967296 = -1278536487, so the expected
    // hash is 1278536487.
    const qint64 firmado = h >= 0x80000000 ? h - 0x100000000 : h;
    QTest::newRow("desborda") << QByteArray("aaaaa") << (firmado < 0 ? -firmado : firmado);
}

void TstPdfForm::hashDeNombres()
{
    QFETCH(QByteArray, nombre);
    QFETCH(qint64, hash);
    QCOMPARE(TTablaNombres::Hash(nombre), hash);
    QVERIFY(hash >= 0);
}

namespace {
// A record with just a name and a type, enough for the table, which looks fields up by name.
std::unique_ptr<TCampoPDF> campo(const QString &nombre, const char *tipo = "Tx")
{
    auto c = std::make_unique<TCampoPDF>();
    c->Nombre = nombre;
    c->Tipo = tipo;
    return c;
}
} // namespace

void TstPdfForm::tablaConColisiones()
{
    TTablaNombres tabla(8);
    // 97 % 8 == 105 % 8 == 1; 103 % 8 == 111 % 8 == 7, so "o" has to wrap to slot 0.
    tabla.Poner(campo(u"a"_s));
    tabla.Poner(campo(u"i"_s));
    tabla.Poner(campo(u"g"_s));
    tabla.Poner(campo(u"o"_s));
    // Four entries in eight slots must not make the table grow, or the slot numbers checked next
    // would change.
    QCOMPARE(tabla.Capacidad(), 8);
    QCOMPARE(tabla.Ranura(u"a"), 1);
    // "i" starts at slot 1, finds "a" there and takes the next one.
    QCOMPARE(tabla.Ranura(u"i"), 2);
    QCOMPARE(tabla.Ranura(u"g"), 7);
    QCOMPARE(tabla.Ranura(u"o"), 0);
    for (const auto *n : {u"a", u"i", u"g", u"o"})
        QCOMPARE(tabla.Buscar(n)->Nombre, QString::fromUtf16(n));
    // Same slot and a different name: not a hit.
    QCOMPARE(tabla.Buscar(u"q"), nullptr);
    // "q" is 113, and 113 % 8 is 1, so the search passes "a" and "i" before the empty slot 3 ends
    // it. An absent name gives -1.
    QCOMPARE(tabla.Ranura(u"q"), -1);
}

void TstPdfForm::tablaCreceYReemplaza()
{
    // Starts far too small for 200 names, so entries have to be placed anew as the table grows.
    TTablaNombres tabla(4);
    for (int i = 0; i < 200; ++i)
        tabla.Poner(campo(QString(u"datos.campo"_s + QString::number(i))));
    QCOMPARE(tabla.Cuenta(), 200);
    // At most half the slots are in use, which keeps empty slots to stop a search.
    QVERIFY(tabla.Capacidad() >= 400);
    for (int i = 0; i < 200; ++i)
        QVERIFY(tabla.Buscar(QString(u"datos.campo"_s + QString::number(i))));
    QCOMPARE(tabla.Buscar(u"datos.campo200"), nullptr);

    // A record with a known name replaces the old one, so the count stays at 200 and the type
    // changes.
    tabla.Poner(campo(u"datos.campo7"_s, "Ch"));
    QCOMPARE(tabla.Cuenta(), 200);
    QCOMPARE(tabla.Buscar(u"datos.campo7")->Tipo, QByteArray("Ch"));
    QCOMPARE(tabla.Buscar(u"Sí"), nullptr);
    tabla.Poner(campo(u"Sí"_s));
    QVERIFY(tabla.Buscar(u"Sí"));

    tabla.Limpiar();
    QCOMPARE(tabla.Cuenta(), 0);
    // After emptying, the old names must be gone from the slots, not just from the count.
    QCOMPARE(tabla.Buscar(u"datos.campo1"), nullptr);
}

// Nothing here draws, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstPdfForm)
#include "tst_pdfform.moc"
