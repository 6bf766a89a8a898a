/*
 * Checks the numbered warning texts in Valencian and Spanish, which live in two shared libraries,
 * one for each language. ObtenerAviso settles the language first, then looks for the library file,
 * and only then returns the text for the number. Most tests go through it, while others call
 * devuelvevalor_cat and devuelvevalor_es directly to check the raw Windows-1252 bytes behind the
 * QString. The last test inspects the built libraries themselves with nm.
 */
#include "checks/UAvisos.h"

#include "messages/Avisos.h"

#include <QtTest>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

using namespace qlm;
using namespace Qt::StringLiterals;

// The expected texts are complete copies of what the libraries return, trailing blanks included,
// so changing a message means changing its row here as well.
class TstAvisos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valenciano_data();
    void valenciano();
    void espanolCubreLaTabla();
    void numeroDesconocido_data();
    void numeroDesconocido();
    void bytesWindows1252();
    void llamadasSeguidas();
    void idiomaNoDefinido_data();
    void idiomaNoDefinido();
    void falta_libreria();
    void numeroNoEntero();
    void exportaSoloSuFuncion_data();
    void exportaSoloSuFuncion();
};

namespace {

// These are the 28 numbers that have a text, the same ones as the rows of valenciano_data. A new
// message must be added in both places, and numeroDesconocido_data uses 2027 as the first free
// number.
const QList<int> kNumeros = {1001, 1002, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008,
                             2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018,
                             2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026};

} // namespace

void TstAvisos::valenciano_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("texto");
    // The message number serves both as the row name and as the argument, so a failure report
    // shows directly which text differs.
    const auto fila = [](const char *n, const QString &t) {
        QTest::newRow(n) << QString::fromLatin1(n) << t;
    };
    // Messages 2005 and 2018 end in eleven blanks that belong to the stored text. ObtenerAviso
    // passes them on untrimmed, so the comparison needs them too.
    const QString onceBlancos(11, u' ');
    fila("1001", u"La cadena no és un nombre real vàlid"_s);
    fila("1002", u"La data no és vàlida"_s);
    fila("2001", u"El camp és obligatori"_s);
    fila("2002", u"Ha d'introduir un nombre enter. Per exemple: 123"_s);
    fila("2003", u"El telèfon s'ha d'introduir amb 9 dígits i sense espais intermedis"_s);
    fila("2004", u"Ha d'introduir un CIF vàlid"_s);
    fila("2005", u"Ha d'introduir un NIF o NIE vàlid"_s + onceBlancos);
    fila("2006", u"Ha d'introduir un NIF o NIE o CIF vàlid"_s);
    fila("2007", u"La data ha de ser posterior a 01/01/1900"_s);
    fila("2008",
         u"Ha de posar una data vàlida (dd/mm/aaaa) o (dd-mm-aaaa). Per exemple: 10/01/2005"_s);
    fila("2009", u"Ha de posar una adreça de correu vàlida. Per exemple: usuari@example.com"_s);
    fila("2010", u"El codi postal s'ha d'introduir amb 5 dígits. Per exemple: 08080"_s);
    fila("2011", u"El percentatge ha d'estar entre 0 i 100. Per exemple: 54,61"_s);
    fila("2012", u"Ha d'introduir Un número real vàlid. Per exemple: 123,25"_s);
    fila("2013", u"Ha d'introduir una quantitat positiva en euros, sense separació de milers i "
                 u"usant la coma ',' del teclat alfabètic com a separador de decimals. Per "
                 u"exemple: 1234567,89"_s);
    fila("2014", u"L'IAE ha de tenir almenys 3 dígits i ser major que zero"_s);
    fila("2015", u"La data no pot ser posterior a #fecha"_s);
    fila("2016", u"El fax s'ha d'introduir amb 9 dígits i sense espais intermedis"_s);
    fila("2017", u"L'any ha de tenir 4 dígits. Per exemple 2005"_s);
    fila("2018", u"L'any no pot ser posterior a #año"_s + onceBlancos);
    fila("2019", u"L'any ha de tenir 4 dígits. Per exemple 2005"_s);
    fila("2020", u"Ha d'introduir un dia correcte"_s);
    fila("2021", u"Ha d'introduir una quantitat positiva. Per exemple: 23"_s);
    fila("2022", u"L'any ha d'estar comprés entre #añoa i #añob"_s);
    fila("2023", u"La data introduïda no és vàlida"_s);
    fila("2024", u"Ha d'introduir una quantitat positiva i com a màxim amb dos decimals. Per "
                 u"exemple: 12345,67"_s);
    fila("2025", u"El número de compte corrent no és vàlid"_s);
    fila("2026", u"Ha d''introduir Un número de la seguretat social vàlid"_s);
}

// "val" and "cat" are two codes for the same library and must give identical texts.
void TstAvisos::valenciano()
{
    QFETCH(QString, numero);
    QFETCH(QString, texto);
    // Through the program's own folder: the test is built beside the libraries.
    QCOMPARE(ObtenerAviso(numero, u"val"_s), texto);
    QCOMPARE(ObtenerAviso(numero, u"cat"_s), texto);
}

void TstAvisos::espanolCubreLaTabla()
{
    for (int n : kNumeros) {
        const QString texto = ObtenerAviso(QString::number(n), u"es"_s);
        QVERIFY2(!texto.isEmpty(), qPrintable(QString::number(n)));
        // Comparing against the Valencian text catches a number that exists in both libraries but
        // was left untranslated, or a language code that opens the wrong library.
        QVERIFY2(texto != ObtenerAviso(QString::number(n), u"val"_s),
                 qPrintable(QString::number(n)));
    }
    QCOMPARE(ObtenerAviso(u"2003"_s, u"es"_s),
             u"El teléfono se debe introducir con 9 dígitos y sin espacios intermedios"_s);
    // Placeholders are replaced by the callers, the same in both languages.
    QVERIFY(ObtenerAviso(u"2015"_s, u"es"_s).contains(u"#fecha"));
    QVERIFY(ObtenerAviso(u"2018"_s, u"es"_s).contains(u"#año"));
    const QString entre = ObtenerAviso(u"2022"_s, u"es"_s);
    // Both names begin with the #año of message 2018, so the complete names are searched for, with
    // their final a and b.
    QVERIFY(entre.contains(u"#añoa") && entre.contains(u"#añob"));
}

void TstAvisos::numeroDesconocido_data()
{
    QTest::addColumn<int>("numero");
    // 1000 and 2027 lie directly outside the known numbers, while 0 and -1 check that values far
    // below them are handled as well.
    QTest::newRow("0") << 0;
    QTest::newRow("1000") << 1000;
    QTest::newRow("2027") << 2027;
    QTest::newRow("-1") << -1;
}

void TstAvisos::numeroDesconocido()
{
    QFETCH(int, numero);
    const char *cat = devuelvevalor_cat(numero);
    const char *es = devuelvevalor_es(numero);
    // An unknown number gives a pointer to an empty string, not a null pointer, so the result can
    // be read without a check. ObtenerAviso turns it into an empty QString and raises no error.
    QVERIFY(cat && *cat == '\0');
    QVERIFY(es && *es == '\0');
    QCOMPARE(ObtenerAviso(QString::number(numero), u"val"_s), QString());
    QCOMPARE(ObtenerAviso(QString::number(numero), u"es"_s), QString());
}

void TstAvisos::bytesWindows1252()
{
    // The literal is split after \xE8 because a hex escape takes in every hex digit that follows,
    // and the f of "fon" is one. The same holds for \xEF before "da" further down.
    QCOMPARE(QByteArray(devuelvevalor_cat(2003)), QByteArray("El tel\xE8"
                                                             "fon s'ha d'introduir amb 9 d\xED"
                                                             "gits i sense espais intermedis"));
    // In Windows-1252 each character is one byte, so the first 21 bytes end exactly with the ç. In
    // UTF-8 that letter would take two bytes and the cut would fall in its middle.
    QCOMPARE(QByteArray(devuelvevalor_cat(2009)).left(21), QByteArray("Ha de posar una adre\xE7"));
    QCOMPARE(QByteArray(devuelvevalor_cat(2018)),
             QByteArray("L'any no pot ser posterior a #a\xF1o           "));
    QCOMPARE(QByteArray(devuelvevalor_cat(2023)), QByteArray("La data introdu\xEF"
                                                             "da no \xE9s v\xE0lida"));
    QCOMPARE(QByteArray(devuelvevalor_es(1001)), QByteArray("La cadena no es un n\xFAmero real "
                                                            "v\xE1lido"));
}

void TstAvisos::llamadasSeguidas()
{
    // Each result is copied into a QByteArray before the next call, so the test does not rely on
    // the first pointer staying valid. The second text is shorter than the first, so leftovers of
    // a longer message would show up at its end.
    const QByteArray primera(devuelvevalor_cat(2003));
    const QByteArray segunda(devuelvevalor_cat(2004));
    QCOMPARE(segunda, QByteArray("Ha d'introduir un CIF v\xE0lid"));
    QVERIFY(primera.startsWith("El tel"));
}

void TstAvisos::idiomaNoDefinido_data()
{
    QTest::addColumn<QString>("idioma");
    // Language codes are matched exactly: upper case is refused, and so is "ca", although the
    // Valencian library carries those letters in its file name.
    QTest::newRow("ES") << u"ES"_s;
    QTest::newRow("VAL") << u"VAL"_s;
    QTest::newRow("en") << u"en"_s;
    QTest::newRow("ca") << u"ca"_s;
    QTest::newRow("empty") << QString();
}

void TstAvisos::idiomaNoDefinido()
{
    QFETCH(QString, idioma);
    QCOMPARE(ObtenerAviso(u"2003"_s, idioma), u"Idioma no definido."_s);
    // Even a text that is not a number: the language is decided first.
    QCOMPARE(ObtenerAviso(u"x"_s, idioma), u"Idioma no definido."_s);
}

void TstAvisos::falta_libreria()
{
    // Each folder receives just one of the two libraries, so a request for the other language must
    // fail there even though both exist beside the test program.
    QTemporaryDir soloEs;
    QTemporaryDir soloCa;
    QVERIFY(soloEs.isValid() && soloCa.isValid());
    QVERIFY(QFile::copy(QStringLiteral(QLM_AVISOS_SP_PATH), soloEs.filePath(u"libAvisos_sp.so"_s)));
    QVERIFY(QFile::copy(QStringLiteral(QLM_AVISOS_CA_PATH), soloCa.filePath(u"libAvisos_ca.so"_s)));

    const QString faltaCa = u"No es troba la llibrería libAvisos_ca.so"_s;
    const QString faltaEs = u"No se encuentra la libreria libAvisos_sp.so"_s;
    // 9999 has no text in either library, yet the answer is still the missing file, which shows
    // that the library is looked for before the number matters.
    for (const QString &n : {u"2003"_s, u"1001"_s, u"9999"_s}) {
        QCOMPARE(ObtenerAviso(n, u"val"_s, soloEs.path()), faltaCa);
        QCOMPARE(ObtenerAviso(n, u"cat"_s, soloEs.path()), faltaCa);
        QCOMPARE(ObtenerAviso(n, u"es"_s, soloCa.path()), faltaEs);
    }
    // The copied libraries do work from these folders, so the failures above come from the absent
    // file and not from a bad copy.
    QCOMPARE(ObtenerAviso(u"2004"_s, u"es"_s, soloEs.path()), u"Debe introducir un CIF válido"_s);
    QCOMPARE(ObtenerAviso(u"2004"_s, u"val"_s, soloCa.path()), u"Ha d'introduir un CIF vàlid"_s);
    // The file test is by exact name in that folder only.
    QCOMPARE(ObtenerAviso(u"2004"_s, u"val"_s, soloCa.filePath(u"sub"_s)), faltaCa);
}

void TstAvisos::numeroNoEntero()
{
    // With a valid language the text must be a whole number: "20a3" is not read as 20, and an
    // empty text is not taken as 0. Unlike an unknown number, this raises an exception.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ObtenerAviso(u"20a3"_s, u"val"_s));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ObtenerAviso(QString(), u"es"_s));
}

void TstAvisos::exportaSoloSuFuncion_data()
{
    QTest::addColumn<QString>("libreria");
    QTest::addColumn<QString>("simbolo");
    QTest::newRow("ca") << QStringLiteral(QLM_AVISOS_CA_PATH) << u"devuelvevalor_cat"_s;
    QTest::newRow("sp") << QStringLiteral(QLM_AVISOS_SP_PATH) << u"devuelvevalor_es"_s;
}

void TstAvisos::exportaSoloSuFuncion()
{
    QFETCH(QString, libreria);
    QFETCH(QString, simbolo);
    const QString nm = QStandardPaths::findExecutable(u"nm"_s);
    if (nm.isEmpty())
        QSKIP("nm is not installed");
    QProcess proc;
    // The option -D lists the dynamic symbols and --defined-only leaves out those the library
    // merely imports, such as functions of the C runtime.
    proc.start(nm, {u"-D"_s, u"--defined-only"_s, libreria});
    QVERIFY(proc.waitForFinished());
    QCOMPARE(proc.exitCode(), 0);
    QStringList definidos;
    for (const QByteArray &linea : proc.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> campos = linea.simplified().split(' ');
        // A defined symbol prints as address, type and name. The empty piece after the last line
        // break has a single field and is skipped here.
        if (campos.size() == 3)
            definidos << QString::fromLatin1(campos[2]);
    }
    // The whole list is compared, so one extra exported symbol fails the test. nm prints raw
    // names, so the match also proves that the function is exported without C++ name mangling.
    QCOMPARE(definidos, QStringList{simbolo});
}

// A core application without a GUI is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TstAvisos)
#include "tst_avisos.moc"
