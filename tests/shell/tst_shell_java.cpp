/*
 * Checks, through tables of cases, how the greatest subkey name is picked and what the searches
 * for Java and for the PDF reader return. Each search row hands a piece of JSON to usarRegistro(),
 * which writes the store file, names it in the environment and resets the store before the search
 * is called. The rows share one temporary folder and one file name, so each replaces the keys of
 * the row before.
 */
#include "registry/RegistryStore.h"
#include "shell/BuscarJava.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The key-store searches for the Java runtime and the PDF reader, each case with its own
// store file.
class TstShellJava : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mayorSubclave_data();
    void mayorSubclave();
    void buscarJava_data();
    void buscarJava();
    void versionAcrobat_data();
    void versionAcrobat();

private:
    bool usarRegistro(const QByteArray &claves);
    QTemporaryDir m_dir;
};

// claves is put between the braces as it is, so it must be escaped JSON with commas between
// entries; empty text gives a store without keys. False means the file could not be opened and the
// old store is still in use.
bool TstShellJava::usarRegistro(const QByteArray &claves)
{
    const QString fichero = m_dir.filePath(QStringLiteral("registro.json"));
    QFile f(fichero);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("{\"HKEY_LOCAL_MACHINE\": {" + claves + "}}");
    f.close();
    qputenv("QLM_REGISTRY_FILE", fichero.toLocal8Bit());
    qlm::platform::RegistryStore::reset();
    return true;
}

void TstShellJava::mayorSubclave_data()
{
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QString>("mayor");
    QTest::newRow("empty") << QStringList() << QString();
    // At the third character '9' is greater than '1', so 1.9 beats 1.10.
    QTest::newRow("text, not version") << QStringList{u"1.9"_s, u"1.10"_s} << u"1.9"_s;
    // 1.6.0_03 starts with the whole of 1.6, and the longer text then counts as greater.
    QTest::newRow("longer wins") << QStringList{u"1.6"_s, u"1.6.0_03"_s, u"1.5.0"_s}
                                 << u"1.6.0_03"_s;
    QTest::newRow("case: first wins") << QStringList{u"Abc"_s, u"aBC"_s} << u"Abc"_s;
}

void TstShellJava::mayorSubclave()
{
    QFETCH(QStringList, nombres);
    QFETCH(QString, mayor);
    QCOMPARE(qlm::java::MayorSubclave(nombres), mayor);
}

void TstShellJava::buscarJava_data()
{
    QTest::addColumn<QByteArray>("claves");
    QTest::addColumn<QString>("java");
    // The raw text keeps the doubled backslashes that JSON needs. It stops inside the quoted key,
    // and each row adds the version and the closing quote.
    const QByteArray jre = R"("SOFTWARE\\JavaSoft\\Java Runtime Environment\\)";
    const QByteArray jdk = R"("SOFTWARE\\JavaSoft\\Java Development Kit\\)";
    QTest::newRow("none") << QByteArray() << QString();
    QTest::newRow("runtime, greatest by text")
        << jre + R"(1.5.0": {"JavaHome": {"type": "REG_SZ", "data": "C:\\j5"}},)" + jre +
               R"(1.6.0_03": {"JavaHome": {"type": "REG_SZ", "data": "C:\\j6"}})"
        << u"C:/j6/bin/java.exe"_s;
    QTest::newRow("development kit only")
        << jdk + R"(1.4": {"JavaHome": {"type": "REG_SZ", "data": "C:\\k"}})"
        << u"C:/k/bin/java.exe"_s;
    // The runtime's key ends the search merely by existing, so the development kit beside it is
    // not looked at.
    QTest::newRow("runtime key first, even empty")
        << R"("SOFTWARE\\JavaSoft\\Java Runtime Environment": {},)" + jdk +
               R"(1.4": {"JavaHome": {"type": "REG_SZ", "data": "C:\\k"}})"
        << QString();
    // The missing value counts as empty text, so only the fixed tail of the path is left.
    QTest::newRow("no JavaHome") << jre + R"(1.6": {})" << u"/bin/java.exe"_s;
}

void TstShellJava::buscarJava()
{
    QFETCH(QByteArray, claves);
    QFETCH(QString, java);
    QVERIFY(usarRegistro(claves));
    QCOMPARE(qlm::java::BuscarJava(), java);
}

void TstShellJava::versionAcrobat_data()
{
    QTest::addColumn<QByteArray>("claves");
    QTest::addColumn<QString>("lector");
    const QByteArray reader = R"("SOFTWARE\\Adobe\\Acrobat Reader\\)";
    QTest::newRow("none") << QByteArray() << u"0"_s;
    // Unlike the Java names, 10.1 beats 9.0 here, although as text '9' is greater than '1'.
    QTest::newRow("reader, greatest version")
        << reader + R"(9.0\\Installer": {"Path": {"type": "REG_SZ", "data": "C:\\r9"}},)" + reader +
               R"(10.1\\Installer": {"Path": {"type": "REG_SZ", "data": "C:\\r10"}})"
        << uR"(C:\r10)"_s;
    QTest::newRow("reader without versions")
        << QByteArray(R"("SOFTWARE\\Adobe\\Acrobat Reader": {})") << u"0"_s;
    // A version key is enough for the full product: the answer is a fixed word and needs no Path.
    // Without a version it is "0", the same as for nothing found.
    QTest::newRow("full product") << QByteArray(R"("SOFTWARE\\Adobe\\Acrobat\\7.0": {})")
                                  << u"acrobat"_s;
    QTest::newRow("full product without versions")
        << QByteArray(R"("SOFTWARE\\Adobe\\Adobe Acrobat": {})") << u"0"_s;
}

void TstShellJava::versionAcrobat()
{
    QFETCH(QByteArray, claves);
    QFETCH(QString, lector);
    QVERIFY(usarRegistro(claves));
    QCOMPARE(qlm::java::VersionAcrobat(), lector);
}

// These searches use no widgets, so an application without a display is enough.
QTEST_GUILESS_MAIN(TstShellJava)
#include "tst_shell_java.moc"
