/*
 * Checks the text routines and the conversions between text and numbers, dates and versions that
 * the report uses. Numbers follow the Spanish convention, with a point for grouping and a comma
 * for decimals, whatever the regional settings are; only the extra date separator depends on
 * those. Invalid numbers and dates raise EConversion, whose message is a warning number, while
 * LeerReal and LeerEntero return an empty result instead. Most tests are tables of input and
 * expected output that a short function runs row by row.
 */
#include "checks/UCadenas.h"
#include "checks/UConversiones.h"

#include <QtTest>

#include <limits>

using namespace qlm;
using namespace Qt::StringLiterals;

class TstConversiones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partirTab();
    void limpiezas_data();
    void limpiezas();
    void reemplazarCaracter();
    void escaparYCodificar();
    void letraNIF();

    void textoAReal_data();
    void textoAReal();
    void textoARealFalla_data();
    void textoARealFalla();
    void realATexto_data();
    void realATexto();
    void realATexto2Dec_data();
    void realATexto2Dec();
    void realATextoEntero();

    void textoAFecha_data();
    void textoAFecha();
    void textoAFechaFalla_data();
    void textoAFechaFalla();
    void separadorRegional();
    void fechaATexto();

    void leerEntero_data();
    void leerEntero();
    void rellenarCeros();
    void partesVersion();
    void versiones_data();
    void versiones();
};

void TstConversiones::partirTab()
{
    using P2 = std::pair<QString, QString>;
    // Only the first tab splits, so later tabs stay in the second part.
    QCOMPARE(PartirTab2(u"a\tb\tc"), P2(u"a"_s, u"b\tc"_s));
    // Without a tab the whole text lands in the last part and the first stays empty, not the other
    // way round.
    QCOMPARE(PartirTab2(u"sin tab"), P2(QString(), u"sin tab"_s));
    QCOMPARE(PartirTab2(u"\t"), P2(QString(), QString()));

    using P3 = std::tuple<QString, QString, QString>;
    // With a single tab it is the middle part that stays empty: the last part always receives the
    // remainder. With three tabs, as in the next check, the third one is kept inside it.
    QCOMPARE(PartirTab3(u"a\tb"), P3(u"a"_s, QString(), u"b"_s));
    QCOMPARE(PartirTab3(u"a\tb\tc\td"), P3(u"a"_s, u"b"_s, u"c\td"_s));
    QCOMPARE(PartirTab3(u"todo"), P3(QString(), QString(), u"todo"_s));
}

void TstConversiones::limpiezas_data()
{
    // The first column names the routine to call, which lets one table serve all of them. Plain
    // literals are converted to QString by Qt Test, so the columns match their declared type.
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::newRow("puntos") << "QuitarPuntos"
                            << "1.234.567,5."
                            << "1234567,5";
    // The double backslash is one character in the input. Blanks and all the punctuation here
    // disappear, while letters and digits keep their order.
    QTest::newRow("signos") << "QuitarSignos"
                            << "b-1 2,3.4/5:6;7\\8_9"
                            << "b123456789";
    QTest::newRow("signos keep +") << "QuitarSignos"
                                   << "+(5)"
                                   << "+(5)";
    QTest::newRow("cero 12,00") << "QuitarDecimalesCero"
                                << "12,00"
                                << "12";
    QTest::newRow("cero 12,50") << "QuitarDecimalesCero"
                                << "12,50"
                                << "12,50";
    // Exactly two zeros are required after the comma, so "12,0" is left alone.
    QTest::newRow("cero 12,0") << "QuitarDecimalesCero"
                               << "12,0"
                               << "12,0";
    QTest::newRow("cero 12") << "QuitarDecimalesCero"
                             << "12"
                             << "12";
    QTest::newRow("cero ,00") << "QuitarDecimalesCero"
                              << ",00"
                              << "";
    // A bare "00" is emptied even without a comma, so this routine is not meant for whole numbers
    // that may end up as two zeros.
    QTest::newRow("cero 00") << "QuitarDecimalesCero"
                             << "00"
                             << "";
    // With two commas the text is not a plain amount and comes back unchanged, although it ends in
    // ",00".
    QTest::newRow("cero 1,00,00") << "QuitarDecimalesCero"
                                  << "1,00,00"
                                  << "1,00,00";
    // Both cleanings are combined: the points go, giving "1234,00", and then the zero decimals,
    // giving "1234". In the next row the decimals are not zero and stay.
    QTest::newRow("normalizar ,00") << "NormalizarImporte"
                                    << "1.234,00"
                                    << "1234";
    QTest::newRow("normalizar ,50") << "NormalizarImporte"
                                    << "1.234,50"
                                    << "1234,50";
    QTest::newRow("normalizar entero") << "NormalizarImporte"
                                       << "1.500"
                                       << "1500";
    // Only a to z are raised. The letters ñ and é stay in lower case, so the result does not
    // depend on the language settings.
    QTest::newRow("mayusculas") << "MayusculasAscii"
                                << "x1234567l-ñé"
                                << "X1234567L-ñé";
}

void TstConversiones::limpiezas()
{
    QFETCH(QString, rutina);
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QString obtenido;
    // The name from the table selects the routine. Any name not listed here runs MayusculasAscii,
    // so a new routine needs its own branch as well as its rows.
    if (rutina == u"QuitarPuntos")
        obtenido = QuitarPuntos(entrada);
    else if (rutina == u"QuitarSignos")
        obtenido = QuitarSignos(entrada);
    else if (rutina == u"QuitarDecimalesCero")
        obtenido = QuitarDecimalesCero(entrada);
    else if (rutina == u"NormalizarImporte")
        obtenido = NormalizarImporte(entrada);
    else
        obtenido = MayusculasAscii(entrada);
    QCOMPARE(obtenido, salida);
}

void TstConversiones::reemplazarCaracter()
{
    // The replacement may have any length, from three characters here to none in the next check,
    // which deletes the separator.
    QCOMPARE(ReemplazarCaracter(u"a;b;c", u";", u"$C$"), u"a$C$b$C$c"_s);
    QCOMPARE(ReemplazarCaracter(u"a;b", u";", u""), u"ab"_s);
    // The comparison is one character at a time: a longer search text never matches.
    QCOMPARE(ReemplazarCaracter(u"abab", u"ab", u"x"), u"abab"_s);
    QCOMPARE(ReemplazarCaracter(u"abab", u"", u"x"), u"abab"_s);
}

void TstConversiones::escaparYCodificar()
{
    // The & of an entity just produced must not be escaped again: "<" becomes "&lt;" and not
    // "&amp;lt;".
    QCOMPARE(EscaparXML(u"a<b&c'd>e\"f"), u"a&lt;b&amp;c&apos;d&gt;e&quot;f"_s);
    QCOMPARE(EscaparXML(u"sin cambios àé"), u"sin cambios àé"_s);
    // Semicolon, carriage return and line feed become $C$, $R$ and $T$. The double $ in the result
    // is the end of one mark followed by the start of the next.
    QCOMPARE(CodificarSeparadores(u"a;b\r\n"), u"a$C$b$R$$T$"_s);
}

void TstConversiones::letraNIF()
{
    // The letter depends on the remainder of the number divided by 23, so 0 and 23 share T and 22
    // has the last letter. For 12345678 the remainder is 14, which gives Z, and for 1234567 it is
    // 19, which gives L.
    QCOMPARE(LetraNIF(0), QChar(u'T'));
    QCOMPARE(LetraNIF(1), QChar(u'R'));
    QCOMPARE(LetraNIF(22), QChar(u'E'));
    QCOMPARE(LetraNIF(23), QChar(u'T'));
    QCOMPARE(LetraNIF(12345678), QChar(u'Z'));
    QCOMPARE(LetraNIF(1234567), QChar(u'L'));
    // A negative number has no letter, and the null QChar says so without an exception.
    QCOMPARE(LetraNIF(-1), QChar());
}

void TstConversiones::textoAReal_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    // An empty text counts as zero, while a text of blanks alone is an error, as
    // textoARealFalla_data shows.
    QTest::newRow("empty") << "" << 0.0;
    // Points are dropped as grouping marks wherever they stand, so "1.5" reads as 15 and not as
    // one and a half.
    QTest::newRow("point groups") << "1.5" << 15.0;
    QTest::newRow("grouped decimal") << "1.234,5" << 1234.5;
    QTest::newRow("negative") << "-2,25" << -2.25;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("leading comma") << ",5" << 0.5;
    QTest::newRow("trailing comma") << "5," << 5.0;
    QTest::newRow("blanks") << " 12,5 " << 12.5;
    QTest::newRow("exponent") << "1,5E3" << 1500.0;
    QTest::newRow("many digits") << "1234567,891" << 1234567.891;
}

void TstConversiones::textoAReal()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    // For doubles QCOMPARE allows a tiny relative difference, so the last binary digit is not
    // tested here.
    QCOMPARE(TextoAReal(texto), valor);
}

void TstConversiones::textoARealFalla_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("letters") << "abc";
    QTest::newRow("two commas") << "1,2,3";
    QTest::newRow("comma alone") << ",";
    QTest::newRow("point alone") << ".";
    // Once the grouping point is removed, "15e" is left, an exponent without digits.
    QTest::newRow("decimal point is a grouping point, comma needed") << "1.5e";
    QTest::newRow("percent") << "50%";
    QTest::newRow("blank only") << " ";
    // The value must be finite: a number too large for a double is an error and does not become
    // infinity. The words "inf" and "nan" are refused too.
    QTest::newRow("overflow") << "1e400";
    QTest::newRow("inf") << "inf";
    QTest::newRow("nan") << "nan";
    QTest::newRow("hex") << "0x10";
    QTest::newRow("sign only") << "-";
}

void TstConversiones::textoARealFalla()
{
    QFETCH(QString, texto);
    try {
        TextoAReal(texto);
        // Reaching this line means that the text was wrongly accepted. Exceptions of other types
        // are not caught below, so they fail the test as well.
        QFAIL("no error raised");
    } catch (const EConversion &e) {
        // The exception carries the number of the warning, not its text. 1001 is the message about
        // an invalid real number that ObtenerAviso looks up.
        QCOMPARE(e.mensaje(), u"1001"_s);
    }
    QVERIFY(!LeerReal(texto));
}

void TstConversiones::realATexto_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("decimal") << 1234.5 << "1234,5";
    QTest::newRow("tenth") << 0.1 << "0,1";
    QTest::newRow("negative") << -0.5 << "-0,5";
    QTest::newRow("zero") << 0.0 << "0";
    // The sign of a negative zero is dropped, so "-0" never reaches the report from this case.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 100.0 << "100";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    // At most 15 significant digits are written, which is what a double can hold reliably in
    // decimal.
    QTest::newRow("third") << 1.0 / 3.0 << "0,333333333333333";
    // The sum is stored as 0.30000000000000004. Rounding to 15 digits removes the tail and leaves
    // 0,3.
    QTest::newRow("binary noise dropped") << 0.1 + 0.2 << "0,3";
    QTest::newRow("smallest fixed") << 0.00001 << "0,00001";
    QTest::newRow("small scientific") << 0.00000015 << "1,5E-7";
    QTest::newRow("large scientific") << 1e20 << "1E20";
    // With 16 digits before the comma the value no longer fits in 15, so it turns to scientific
    // form and its last digits 56 round to 6. The exponent has neither a plus sign nor leading
    // zeros.
    QTest::newRow("16 digits scientific") << 1234567890123456.0 << "1,23456789012346E15";
}

void TstConversiones::realATexto()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(RealATexto(valor), texto);
}

void TstConversiones::realATexto2Dec_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("grouping") << 1234.5 << "1.234,50";
    QTest::newRow("negative half") << -0.5 << "-0,50";
    QTest::newRow("rounded") << 1234567.891 << "1.234.567,89";
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("small") << 0.05 << "0,05";
    QTest::newRow("half cent up") << 0.005 << "0,01";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67. Rounding starts from the decimal digits as a person would type them, and gives 2,68.
    QTest::newRow("as typed, not binary") << 2.675 << "2,68";
    // The carry passes through all the digits and adds a fourth one before the comma, so the
    // grouping has to be applied after rounding.
    QTest::newRow("carry") << 999.995 << "1.000,00";
    // The sign is decided after rounding: a value that becomes 0,00 loses its minus.
    QTest::newRow("tiny negative is zero") << -0.001 << "0,00";
    QTest::newRow("very small") << 1e-10 << "0,00";
    QTest::newRow("three digits") << 123.0 << "123,00";
    QTest::newRow("negative grouping") << -1234567.0 << "-1.234.567,00";
    QTest::newRow("beyond 15 digits") << 1e17 << "100.000.000.000.000.000,00";
}

void TstConversiones::realATexto2Dec()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(RealATexto2Dec(valor), texto);
}

void TstConversiones::realATextoEntero()
{
    QCOMPARE(RealATextoEntero(1234567), u"1.234.567"_s);
    QCOMPARE(RealATextoEntero(1500), u"1.500"_s);
    QCOMPARE(RealATextoEntero(999), u"999"_s);
    QCOMPARE(RealATextoEntero(0), u"0"_s);
    QCOMPARE(RealATextoEntero(-1234), u"-1.234"_s);
    // The smallest qint64 has no positive counterpart in the same type, so code that simply
    // negates the value before grouping its digits would overflow here.
    QCOMPARE(RealATextoEntero(std::numeric_limits<qint64>::min()), u"-9.223.372.036.854.775.808"_s);
}

void TstConversiones::textoAFecha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha");
    // The day comes first and the month second, so this is 10 January and not 1 October.
    QTest::newRow("dashes") << "10-01-2005" << QDate(2005, 1, 10);
    QTest::newRow("slashes") << "10/01/2005" << QDate(2005, 1, 10);
    QTest::newRow("one digit") << "5/3/2007" << QDate(2007, 3, 5);
    // Each separator is judged on its own, so the two kinds may be mixed in one date.
    QTest::newRow("mixed") << "05-03/2007" << QDate(2007, 3, 5);
    QTest::newRow("leap day") << "29/02/2004" << QDate(2004, 2, 29);
    QTest::newRow("blanks") << " 01/01/1900 " << QDate(1900, 1, 1);
    QTest::newRow("early year") << "31/12/1899" << QDate(1899, 12, 31);
}

void TstConversiones::textoAFecha()
{
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    // The null QChar means that no regional separator applies, which keeps these rows independent
    // of the computer's settings: only the dash and the slash are accepted.
    QCOMPARE(TextoAFecha(texto, QChar()), fecha);
}

void TstConversiones::textoAFechaFalla_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("no such day") << "31/02/2005";
    QTest::newRow("not leap") << "29/02/2005";
    QTest::newRow("day 32") << "32/01/2005";
    QTest::newRow("month 13") << "01/13/2005";
    QTest::newRow("day 0") << "00/01/2005";
    // No century is guessed, so a year of two digits is refused.
    QTest::newRow("two-digit year") << "10/01/05";
    QTest::newRow("no year") << "10/01";
    QTest::newRow("year 0") << "10/01/0000";
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("four fields") << "10/01/2005/1";
    // The point fails only because no regional separator is passed. separadorRegional reads the
    // same text successfully.
    QTest::newRow("regional absent") << "10.01.2005";
    QTest::newRow("signed") << "+1/01/2005";
}

void TstConversiones::textoAFechaFalla()
{
    QFETCH(QString, texto);
    try {
        TextoAFecha(texto, QChar());
        QFAIL("no error raised");
    } catch (const EConversion &e) {
        // 1002 is the number of the invalid date message, as 1001 is for real numbers.
        QCOMPARE(e.mensaje(), u"1002"_s);
    }
}

void TstConversiones::separadorRegional()
{
    // The test runs with German regional settings (short dates "dd.MM.yy").
    QCOMPARE(SeparadorFechaRegional(), QChar(u'.'));
    // Called with one argument, TextoAFecha also accepts the regional separator. The dash keeps
    // working beside it, as the next check shows.
    QCOMPARE(TextoAFecha(u"10.01.2005"), QDate(2005, 1, 10));
    QCOMPARE(TextoAFecha(u"10-01-2005"), QDate(2005, 1, 10));
    // German number settings leave the report's own convention alone.
    QCOMPARE(TextoAReal(u"1.234,5"), 1234.5);
    QCOMPARE(RealATexto2Dec(1234567.891), u"1.234.567,89"_s);
}

void TstConversiones::fechaATexto()
{
    QCOMPARE(FechaATexto(QDate(2007, 3, 5)), u"05/03/2007"_s);
    // The year is filled up to four digits, so 987 becomes 0987 and the text keeps its fixed width
    // of ten characters.
    QCOMPARE(FechaATexto(QDate(987, 12, 31)), u"31/12/0987"_s);
    // An invalid date gives an empty text and raises no error, so an unset date simply stays
    // blank.
    QCOMPARE(FechaATexto(QDate()), QString());
}

void TstConversiones::leerEntero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<int>("valor");
    QTest::newRow("plain") << "2003" << true << 2003;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
    // This is one above the largest 32-bit int. It must be refused and not wrap round to a
    // negative number.
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    // Blanks are not trimmed, unlike in TextoAReal and TextoAFecha.
    QTest::newRow("blank") << " 1" << false << 0;
    QTest::newRow("letter") << "1a" << false << 0;
    // Unicode counts this character as a digit, but only 0 to 9 are accepted.
    QTest::newRow("arabic-indic digit") << "\u0661" << false << 0;
}

void TstConversiones::leerEntero()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(int, valor);
    const auto leido = LeerEntero(texto);
    QCOMPARE(leido.has_value(), valido);
    // For refused texts the 0 in the table is a filler. Reading the empty optional would be
    // undefined, so the value is compared only when one exists.
    if (valido)
        QCOMPARE(*leido, valor);
}

void TstConversiones::rellenarCeros()
{
    QCOMPARE(RellenarCeros(u"45", 5), u"00045"_s);
    // The length is a minimum: a longer text is returned whole and never cut.
    QCOMPARE(RellenarCeros(u"123456", 5), u"123456"_s);
    QCOMPARE(RellenarCeros(u"12345", 5), u"12345"_s);
    // An empty text is not padded, so a missing number does not turn into 00000.
    QCOMPARE(RellenarCeros(u"", 5), QString());
}

void TstConversiones::partesVersion()
{
    using P = std::array<int, 4>;
    QCOMPARE(PartesVersion(u""), P({0, 0, 0, 0}));
    QCOMPARE(PartesVersion(u"8.1"), P({8, 1, 0, 0}));
    QCOMPARE(PartesVersion(u"7.0.9"), P({7, 0, 9, 0}));
    // A part that is not a number counts as 0 but keeps its place, "07" reads as 7, and whatever
    // follows the fourth part is dropped.
    QCOMPARE(PartesVersion(u"2.x.07.4.5"), P({2, 0, 7, 4}));
}

void TstConversiones::versiones_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("resultado");
    // The parts are compared as numbers. As text, "10.0" would sort before "9.1", since the
    // character 1 comes before 9.
    QTest::newRow("numeric parts") << "10.0"
                                   << "9.1" << 1;
    QTest::newRow("third part") << "7.0.8"
                                << "7.0.9" << -1;
    QTest::newRow("letters are zero") << "abc"
                                      << "0" << 0;
    QTest::newRow("missing parts") << "8.0"
                                   << "8.0.0.0" << 0;
    QTest::newRow("leading zeros") << "07.01"
                                   << "7.1" << 0;
    QTest::newRow("fourth part") << "1.2.3.4"
                                 << "1.2.3.5" << -1;
    QTest::newRow("fifth part ignored") << "1.2.3.4.9"
                                        << "1.2.3.4" << 0;
    // The empty piece between two points counts as 0 and is not skipped, otherwise the 3 would
    // move up to second place.
    QTest::newRow("empty piece") << "1..3"
                                 << "1.0.3" << 0;
    QTest::newRow("empty") << ""
                           << "0.0.0.1" << -1;
}

void TstConversiones::versiones()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, resultado);
    QCOMPARE(CompararVersiones(a, b), resultado);
    // Swapping the arguments must reverse the sign, and equal versions must give 0 both ways. Each
    // row therefore tests both directions.
    QCOMPARE(CompararVersiones(b, a), -resultado);
}

// No application object is created, so the routines tested here have to work without
// QCoreApplication.
QTEST_APPLESS_MAIN(TstConversiones)
#include "tst_conversions.moc"
