/*
 * Runs the field checks from UValidaciones.h through Qt Test, feeding each one typed text and
 * comparing its result, its message code and the text it leaves behind. A check receives the text
 * and the message by reference and may rewrite both, so every test works on local strings. The
 * dispatcher ejecutar turns the check name held in a table row into a call, which lets one test
 * body serve all checks. Two further tests cover empty fields and the feeding of a rewritten
 * amount back into its own check.
 */
#include "checks/UValidaciones.h"

#include <QtTest>

using namespace qlm;
using namespace Qt::StringLiterals;

// One table for every check: the check, the text typed, the message expected (empty when
// valid) and the text left in the field afterwards.
class TstValidaciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its data function by the _data suffix, so the two must be renamed
    // together.
    void checks_data();
    void checks();
    void emptyTextIsValid_data();
    void emptyTextIsValid();
    void rewrittenAmountPassesAgain();
};

namespace {

// The names compared here are the ones written in the tables and in kChecks; a new check needs a
// branch here before a row can use it.
bool ejecutar(const QString &check, QString &texto, QString &mensaje)
{
    if (check == u"Telefono")
        return ValidaTelefono(texto, mensaje);
    if (check == u"Fax")
        return ValidaFax(texto, mensaje);
    if (check == u"CIF")
        return ValidaCIF(texto, mensaje);
    if (check == u"NIF")
        return ValidaNIF(texto, mensaje);
    if (check == u"NIFoCIF")
        return ValidaNIFoCIF(texto, mensaje);
    if (check == u"Fecha")
        return ValidaFecha(texto, mensaje);
    if (check == u"Email")
        return ValidaEmail(texto, mensaje);
    if (check == u"CodigoPostal")
        return ValidaCodigoPostal(texto, mensaje);
    if (check == u"Porcentaje")
        return ValidaPorcentaje(texto, mensaje);
    if (check == u"Importe")
        return ValidaImporte(texto, mensaje);
    if (check == u"IAE")
        return ValidaIAE(texto, mensaje);
    // The year check takes an upper limit as well. It is fixed at 2007 so that the rows don't
    // depend on the current date: 2007 passes and 2008 gives 2018.
    if (check == u"Anyo")
        return ValidaAnyo(texto, 2007, mensaje);
    if (check == u"Cantidad")
        return ValidaCantidad(texto, mensaje);
    // qFatal doesn't return, so a mistyped name in a row ends the whole run instead of failing a
    // single row.
    qFatal("unknown check");
}

// Checks for which an empty field is valid. Anyo is absent because it answers empty text with
// 2019, as the "year empty" row shows.
const QStringList kChecks = {u"Telefono"_s,   u"Fax"_s,     u"CIF"_s,   u"NIF"_s,
                             u"NIFoCIF"_s,    u"Fecha"_s,   u"Email"_s, u"CodigoPostal"_s,
                             u"Porcentaje"_s, u"Importe"_s, u"IAE"_s,   u"Cantidad"_s};

} // namespace

void TstValidaciones::checks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("salida");
    // Values are streamed in the order the columns were added; both orders must change together.
    const auto fila = [](const char *nombre, const char *check, const QString &entrada,
                         const char *mensaje, const QString &salida) {
        QTest::newRow(nombre) << QString::fromLatin1(check) << entrada
                              << QString::fromLatin1(mensaje) << salida;
    };
    // For rows where the field must stay exactly as typed, whether the text is accepted or
    // refused.
    const auto igual = [&](const char *nombre, const char *check, const QString &entrada,
                           const char *mensaje) { fila(nombre, check, entrada, mensaje, entrada); };

    igual("tel ok", "Telefono", u"963123456"_s, "");
    igual("tel short", "Telefono", u"96312345"_s, "2003");
    igual("tel blank", "Telefono", u"963 12345"_s, "2003");
    igual("tel long", "Telefono", u"9631234567"_s, "2003");
    igual("fax ok", "Fax", u"963123456"_s, "");
    igual("fax letter", "Fax", u"96312345a"_s, "2016");

    // Digits 1 to 7 give control digit 4 and control letter D.
    fila("cif rewritten", "CIF", u"b-1234567.4"_s, "", u"B12345674"_s);
    igual("cif letter", "CIF", u"B1234567D"_s, "");
    // After P only the control letter counts: D passes, while 4, the matching digit, is refused in
    // the next row. After B either form passes.
    igual("cif P letter", "CIF", u"P1234567D"_s, "");
    igual("cif P digit", "CIF", u"P12345674"_s, "2004");
    igual("cif wrong digit", "CIF", u"B12345675"_s, "2004");
    igual("cif wrong letter", "CIF", u"B1234567E"_s, "2004");
    igual("cif unknown first", "CIF", u"T1234567X"_s, "2004");
    igual("cif short", "CIF", u"B123456D"_s, "2004");
    igual("cif letter inside", "CIF", u"B12A4567D"_s, "2004");
    // All-zero digits sum to 0, so the control must come out as 0, not 10; its letter form is J.
    igual("cif r=0", "CIF", u"A00000000"_s, "");
    igual("cif r=0 letter J", "CIF", u"Q0000000J"_s, "");

    // The letter follows from the number modulo 23: 12345678 leaves 14, which is Z.
    igual("nif ok", "NIF", u"12345678Z"_s, "");
    fila("nie lower", "NIF", u"x1234567l"_s, "", u"X1234567L"_s);
    fila("nif signs", "NIF", u"12.345.678-z"_s, "", u"12345678Z"_s);
    igual("nif wrong letter", "NIF", u"12345678A"_s, "2005");
    igual("nif bad first", "NIF", u"A1234567"_s, "2005");
    // Fewer than eight digits are accepted when the letter fits: 1 modulo 23 is 1, which is R.
    igual("nif short form", "NIF", u"1R"_s, "");
    igual("nif digit alone", "NIF", u"1"_s, "2005");
    // Y stands for a leading 1, so 11234567 modulo 23 leaves 10, which is X. K in the next row
    // adds nothing: 1234567 leaves 19, which is L.
    igual("nie Y", "NIF", u"Y1234567X"_s, "");
    igual("nif K", "NIF", u"K1234567L"_s, "");
    igual("nif K too short", "NIF", u"K"_s, "2005");
    igual("nif letters inside", "NIF", u"1234A678Z"_s, "2005");

    igual("either nif", "NIFoCIF", u"12345678Z"_s, "");
    igual("either cif", "NIFoCIF", u"B1234567D"_s, "");
    // The combined check accepts this text although the CIF check alone refuses it with 2004.
    igual("either no control", "NIFoCIF", u"T1234567X"_s, "");
    igual("either wrong digit", "NIFoCIF", u"B12345675"_s, "2006");
    igual("either wrong letter", "NIFoCIF", u"B1234567E"_s, "2006");
    igual("either K as nif", "NIFoCIF", u"K1234567L"_s, "");
    // K follows the NIF rule here, so D, the CIF control letter for these digits, is refused.
    igual("either K not cif", "NIFoCIF", u"K1234567D"_s, "2006");
    igual("either short", "NIFoCIF", u"B123"_s, "2006");
    igual("either symbol", "NIFoCIF", u"#12345678"_s, "2006");
    // Removing the signs leaves nothing, and that counts as an empty, valid field.
    fila("either signs only", "NIFoCIF", u"-."_s, "", QString());

    fila("date dashes", "Fecha", u"05-03-2007"_s, "", u"05/03/2007"_s);
    fila("date short", "Fecha", u"5/3/2007"_s, "", u"05/03/2007"_s);
    igual("date first", "Fecha", u"01/01/1900"_s, "");
    // A readable date is rewritten even when refused as too early; an unreadable one stays as
    // typed.
    fila("date before 1900", "Fecha", u"31-12-1899"_s, "2007", u"31/12/1899"_s);
    igual("date day 32", "Fecha", u"32/01/2005"_s, "2008");
    igual("date letters", "Fecha", u"ayer"_s, "2008");

    igual("mail ok", "Email", u"ana@example.com"_s, "");
    // A dot is needed somewhere after the at sign, even as the last character; one before it
    // doesn't count.
    igual("mail dot last", "Email", u"ana@example."_s, "");
    igual("mail dot before", "Email", u"ana.gil@example"_s, "2009");
    igual("mail no at", "Email", u"ana.example.com"_s, "2009");

    // The first two digits must lie between 01 and 52, both included.
    igual("cp 46001", "CodigoPostal", u"46001"_s, "");
    igual("cp 01001", "CodigoPostal", u"01001"_s, "");
    igual("cp 52001", "CodigoPostal", u"52001"_s, "");
    igual("cp 53001", "CodigoPostal", u"53001"_s, "2010");
    igual("cp 00001", "CodigoPostal", u"00001"_s, "2010");
    igual("cp 4600", "CodigoPostal", u"4600"_s, "2010");
    igual("cp letter", "CodigoPostal", u"4600A"_s, "2010");

    igual("pct decimals", "Porcentaje", u"54,61"_s, "");
    igual("pct 100", "Porcentaje", u"100"_s, "");
    igual("pct 0", "Porcentaje", u"0"_s, "");
    igual("pct above", "Porcentaje", u"100,01"_s, "2011");
    igual("pct two commas", "Porcentaje", u"1,2,3"_s, "2011");
    igual("pct comma alone", "Porcentaje", u","_s, "2011");
    igual("pct sign", "Porcentaje", u"50%"_s, "2011");
    igual("pct point", "Porcentaje", u"5.5"_s, "2011");

    fila("amount grouped", "Importe", u"1234567,891"_s, "", u"1.234.567,89"_s);
    fila("amount short", "Importe", u"1234,5"_s, "", u"1.234,50"_s);
    // A point is always grouping and is dropped, so 1.5 becomes 15, not one and a half.
    fila("amount points kept as grouping", "Importe", u"1.5"_s, "", u"15,00"_s);
    fila("amount zero", "Importe", u"0"_s, "", u"0,00"_s);
    // Both 0,125 and 0,375 are exact in binary, so these are true ties: 12 is already even and
    // stays, 37 is odd and goes up to 38.
    fila("amount half to even down", "Importe", u"0,125"_s, "", u"0,12"_s);
    fila("amount half to even up", "Importe", u"0,375"_s, "", u"0,38"_s);
    igual("amount negative", "Importe", u"-5"_s, "2013");
    igual("amount letters", "Importe", u"cinco"_s, "2013");

    igual("iae ok", "IAE", u"012"_s, "");
    igual("iae long", "IAE", u"6541"_s, "");
    igual("iae short", "IAE", u"12"_s, "2014");
    igual("iae zero", "IAE", u"000"_s, "2014");
    igual("iae letters", "IAE", u"12a"_s, "2014");

    igual("year ok", "Anyo", u"2005"_s, "");
    igual("year highest", "Anyo", u"2007"_s, "");
    igual("year short", "Anyo", u"123"_s, "2017");
    // Too late wins over wrong length: five digits give 2018, not the 2017 of a short year.
    igual("year long and late", "Anyo", u"12345"_s, "2018");
    igual("year letter", "Anyo", u"20a5"_s, "2019");
    igual("year late", "Anyo", u"2008"_s, "2018");
    igual("year empty", "Anyo", QString(), "2019");
    // Four characters that would convert to a number still fail, because a sign is not a digit.
    igual("year signed", "Anyo", u"-123"_s, "2019");
    igual("year plus", "Anyo", u"+200"_s, "2019");

    fila("qty grouped", "Cantidad", u"1500"_s, "", u"1.500"_s);
    fila("qty minus dropped", "Cantidad", u"-5"_s, "", u"5"_s);
    fila("qty millions", "Cantidad", u"1234567"_s, "", u"1.234.567"_s);
    // Separators typed by hand are refused, yet they are still removed from the field.
    fila("qty point typed", "Cantidad", u"1.500"_s, "2021", u"1500"_s);
    fila("qty comma typed", "Cantidad", u"2,5"_s, "2021", u"25"_s);
    igual("qty letters", "Cantidad", u"tres"_s, "2021");
    fila("qty signs only", "Cantidad", u"-"_s, "2021", QString());
    igual("qty overflow", "Cantidad", u"99999999999"_s, "2021");
}

void TstValidaciones::checks()
{
    QFETCH(QString, check);
    QFETCH(QString, entrada);
    QFETCH(QString, mensaje);
    QFETCH(QString, salida);
    QString texto = entrada;
    // Starts non-empty so that a check which forgets to clear the message on success fails its
    // valid rows.
    QString obtenido = u"previous"_s;
    const bool valido = ejecutar(check, texto, obtenido);
    QCOMPARE(obtenido, mensaje);
    // The result must be true exactly when the message is empty.
    QCOMPARE(valido, mensaje.isEmpty());
    QCOMPARE(texto, salida);
}

void TstValidaciones::emptyTextIsValid_data()
{
    QTest::addColumn<QString>("check");
    for (const QString &check : kChecks)
        QTest::newRow(qPrintable(check)) << check;
}

void TstValidaciones::emptyTextIsValid()
{
    QFETCH(QString, check);
    QString texto;
    QString mensaje = u"2000"_s;
    QVERIFY(ejecutar(check, texto, mensaje));
    QVERIFY(mensaje.isEmpty());
    QVERIFY(texto.isEmpty());
}

void TstValidaciones::rewrittenAmountPassesAgain()
{
    QString texto = u"1234567,891"_s;
    QString mensaje;
    QVERIFY(ValidaImporte(texto, mensaje));
    // Kept before the second call, which overwrites texto; 1.234.567,89 must come back unchanged.
    const QString primera = texto;
    QVERIFY(ValidaImporte(texto, mensaje));
    QCOMPARE(texto, primera);
}

QTEST_APPLESS_MAIN(TstValidaciones)
#include "tst_validations.moc"
