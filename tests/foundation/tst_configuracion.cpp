/*
 * Checks how the encrypted settings file conf.bd is read and changed. Each test works in a
 * temporary folder of its own, most of them starting from kConf written there encrypted. Changes
 * go through configuracion::modificar() or the language helpers, and the results are read back
 * through the bindings, as decrypted text or as raw bytes, depending on what has to be proved. The
 * recurring rule is that a failed or needless write leaves the file as it was, and that no other
 * file stays beside it. The failing inputs run from a missing file to one locked by another
 * program.
 */
#include "core/Configuracion.h"
#include "core/DocumentoCifrado.h"
#include "core/TCrypto.h"
#include "instalacion/IdiomaCompartido.h"
#include "tests/support/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>

using namespace qlm;

namespace {
// The tests rely on details of this text: three empty elements in short form, no obtener under
// servlet, the language val and the password secreto outside any CDATA section. A change here has
// to be followed in the expected values below.
const QByteArray kConf =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>no</activo><server/>"
    "<pport/><autentificacion>x1</autentificacion><user/><pwd>secreto</pwd></proxy>"
    "<Configuracion><idioma>val</idioma><Anyo>2007</Anyo></Configuracion>"
    "<servlet><servidor>127.0.0.1</servidor><registrar>r</registrar><modo>False</modo></servlet>"
    "<acrobat><valor>a</valor></acrobat><java><valor>java.exe</valor></java></ini>";
}

class TstConfiguracion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsThroughBindings();
    void writeKeepsEverythingElseAndNoPlainCopy();
    void sameValueLeavesTheFileAlone();
    void missingAndForeignFiles();
    void readsWhileAnotherProgramHoldsIt_data();
    void readsWhileAnotherProgramHoldsIt();
    void unreadableDocuments_data();
    void unreadableDocuments();
    void saveThatWouldNotReadBackKeepsTheOldFile();
    void passwordInSectionReadsBack();
};

// Covers a value that is present and one whose element is absent: the absent one reads as an empty
// string and not as a failure.
void TstConfiguracion::readsThroughBindings()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(TCrypto().escribirCifrado(conf, kConf, false));
    using Uxmlini::TXMLIniType;
    QCOMPARE(configuracion::leerValor(
                 conf, [](const TXMLIniType &i) { return i.Get_Configuracion().Get_idioma(); }),
             QStringLiteral("val"));
    QCOMPARE(configuracion::leerValor(conf,
                                      [](const TXMLIniType &i) {
                                          return i.Get_servlet().Get_obtener(); // missing: empty
                                      }),
             QString());
}

void TstConfiguracion::writeKeepsEverythingElseAndNoPlainCopy()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(TCrypto().escribirCifrado(conf, kConf, false));
    QVERIFY(configuracion::modificar(conf, [](const Uxmlini::TXMLIniType &i) {
        i.Get_java().Set_valor(QStringLiteral("/usr/bin/java"));
    }));
    // The expected text is derived from kConf and not written out, so everything except the
    // changes made here has to come back byte for byte.
    QByteArray expected = kConf;
    expected.replace("<valor>java.exe</valor>", "<valor>/usr/bin/java</valor>");
    // Writes the empty elements in their long form, so "<server/>" becomes "<server></server>".
    // Together with the longer Java path the text grows by 26 bytes: 8 for server, 7 for pport, 6
    // for user and 5 for the path.
    for (const QByteArray name : {"server", "pport", "user"})
        expected.replace(QByteArray('<' + name + "/>"),
                         QByteArray('<' + name + "></" + name + '>'));
    // Unpadded form: as long as the text plus the header.
    QCOMPARE(QFileInfo(conf).size(), 24 + expected.size());
    QByteArray plain = *TCrypto().DescifrarFicheroAStream(conf);
    // Empty elements come back as start and end tag, the form every write uses.
    QCOMPARE(plain, expected);
    // Hidden files are listed too, so a temporary or unencrypted copy left in the folder makes
    // this fail.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{QStringLiteral("conf.bd")});
}

// Each start stores the language and the Java path again: an unchanged value must not
// rewrite the file (a rewrite draws a new salt, so the bytes would differ).
void TstConfiguracion::sameValueLeavesTheFileAlone()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(TCrypto().escribirCifrado(conf, kConf, false));
    const QByteArray before = prueba::leerBytes(conf);
    // Stores the language that is already there, through the helper; the Java path follows through
    // modificar(). Both ways of writing must notice that nothing changes.
    QVERIFY(idioma::EscribirCodigo(conf, QStringLiteral("val")));
    QVERIFY(configuracion::modificar(conf, [](const Uxmlini::TXMLIniType &i) {
        i.Get_java().Set_valor(QStringLiteral("java.exe"));
    }));
    QCOMPARE(prueba::leerBytes(conf), before);
    QVERIFY(idioma::EscribirCodigo(conf, QStringLiteral("es")));
    // The counterpart of the comparison above: a real change does alter the bytes, so equal bytes
    // really mean that no write took place.
    QVERIFY(prueba::leerBytes(conf) != before);
    QCOMPARE(idioma::LeerCodigo(conf), QStringLiteral("es"));
}

void TstConfiguracion::missingAndForeignFiles()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(!configuracion::leer(missing, &error));
    QVERIFY(!error.isEmpty());
    // Changing a file that does not exist must fail and must not create it, which the next check
    // confirms.
    QVERIFY(!configuracion::modificar(missing, [](const Uxmlini::TXMLIniType &) {}));
    QVERIFY(!QFile::exists(missing));

    // The same path now holds a file that decrypts and parses well but has another root element,
    // so the refusal comes from the kind of document and not from reading it.
    QVERIFY(TCrypto().escribirCifrado(missing, "<solicitud/>", false));
    QVERIFY(!configuracion::leer(missing, &error));
    QCOMPARE(error, QStringLiteral("Interface not supported"));
}

void TstConfiguracion::readsWhileAnotherProgramHoldsIt_data()
{
    QTest::addColumn<int>("cerrojo");
    QTest::newRow("shared") << LOCK_SH;
    QTest::newRow("exclusive") << LOCK_EX;
}

// Another program of the installation (or `flock -s conf.bd sleep 3`) holds the shared file:
// the language must still read as Valencian, and a change must still be written.
void TstConfiguracion::readsWhileAnotherProgramHoldsIt()
{
    QFETCH(int, cerrojo);
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(TCrypto().escribirCifrado(conf, kConf, false));
    // A second open of the same file has a lock of its own under flock(), so it stands for another
    // program even though it lives in this process.
    QFile otro(conf);
    QVERIFY(otro.open(QIODevice::ReadOnly));
    // LOCK_NB makes a lock that cannot be taken fail at once instead of hanging the test.
    QCOMPARE(::flock(otro.handle(), cerrojo | LOCK_NB), 0);

    QString error;
    QVERIFY2(configuracion::leer(conf, &error), qPrintable(error));
    QCOMPARE(idioma::LeerCodigo(conf), QStringLiteral("val"));
    QVERIFY(TCrypto().DescifrarFicheroAStream(conf));
    // The lock is still held here, so this covers writing as well as reading, and the read that
    // follows must find the new language.
    QVERIFY(idioma::EscribirCodigo(conf, QStringLiteral("es")));
    QCOMPARE(idioma::LeerCodigo(conf), QStringLiteral("es"));
    ::flock(otro.handle(), LOCK_UN);
}

void TstConfiguracion::unreadableDocuments_data()
{
    QTest::addColumn<QByteArray>("contenido"); // written as is; empty: no file
    QTest::addColumn<bool>("cifrar");
    QTest::addColumn<QString>("comienzo");
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("No existe el fichero ");
    // Ten bytes are fewer than the 24 of the header, so decryption cannot even begin.
    QTest::newRow("too short") << QByteArray(10, 'x') << false
                               << QStringLiteral("No se puede descifrar el fichero ");
    // Properly encrypted, so it gets past decryption and fails only when the text is parsed.
    QTest::newRow("not xml") << QByteArray("ini sin etiquetas") << true
                             << QStringLiteral("El fichero ");
}

// One set of texts for every document: configuration, interface texts, navigation, report.
void TstConfiguracion::unreadableDocuments()
{
    QFETCH(QByteArray, contenido);
    QFETCH(bool, cifrar);
    QFETCH(QString, comienzo);
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("doc.bd"));
    // Three ways of preparing the file: encrypted content, raw bytes, or no file at all when the
    // content is empty.
    if (cifrar) {
        QVERIFY(TCrypto().escribirCifrado(fichero, contenido, false));
    } else if (!contenido.isEmpty()) {
        QVERIFY(prueba::escribirBytes(fichero, contenido));
    }
    QString error;
    QVERIFY(!cifrado::cargar(fichero, cifrado::Forma::SinRelleno, &error));
    QVERIFY2(error.startsWith(comienzo), qPrintable(error));
    QVERIFY(error.contains(fichero));
    QString errorConf;
    QVERIFY(!configuracion::leer(fichero, &errorConf));
    // Reading the same path as configuration must give the identical message, path included, so a
    // user sees one wording whichever reader fails.
    QCOMPARE(errorConf, error);
}

void TstConfiguracion::saveThatWouldNotReadBackKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(TCrypto().escribirCifrado(conf, kConf, false));
    QString error;
    // The control character 1 is not allowed in XML 1.0, so the text could be written but never
    // parsed again. The literal is split after it because "\x01b" would be taken as one longer
    // hexadecimal escape.
    QVERIFY(!cifrado::guardarTexto(conf,
                                   "<ini><pwd>a\x01"
                                   "b</pwd></ini>",
                                   cifrado::Forma::SinRelleno, &error));
    QVERIFY2(error.contains(QStringLiteral("no se podría volver a leer")), qPrintable(error));
    // After the refusal the former content is still complete, and the listing below shows that no
    // half-written file remains.
    QCOMPARE(*TCrypto().DescifrarFicheroAStream(conf), kConf);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("conf.bd")});
}

// The password is kept in a CDATA section; one holding "]]>" must not end it early, or no
// program of the installation could read the configuration again.
void TstConfiguracion::passwordInSectionReadsBack()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("conf.bd"));
    QByteArray text = kConf;
    // Puts the password into a CDATA section, the form under test, which kConf itself does not
    // use.
    text.replace("<pwd>secreto</pwd>", "<pwd><![CDATA[secreto]]></pwd>");
    QVERIFY(TCrypto().escribirCifrado(conf, text, false));
    const QString password = QStringLiteral("a]]>b");
    QVERIFY(configuracion::modificar(
        conf, [&](const Uxmlini::TXMLIniType &i) { i.Get_proxy().Set_pwd(password); }));
    QString error;
    QCOMPARE(
        configuracion::leerValor(
            conf, [](const Uxmlini::TXMLIniType &i) { return i.Get_proxy().Get_pwd(); }, &error),
        password);
    // Also checked because a failed read could yield a value too; an empty error tells a real
    // result from a failure.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Still a section, and the next change leaves the password as it is.
    QVERIFY(configuracion::modificar(
        conf, [](const Uxmlini::TXMLIniType &i) { i.Get_proxy().Set_user(QStringLiteral("u")); }));
    const auto doc = configuracion::leer(conf);
    QVERIFY(doc);
    // The parsed document is inspected directly, since the binding returns the same string for a
    // section and for plain text.
    QVERIFY(doc->dom()
                .documentElement()
                .firstChildElement(QStringLiteral("proxy"))
                .firstChildElement(QStringLiteral("pwd"))
                .firstChild()
                .isCDATASection());
    // Changing the user rewrote the whole file, so the password has now been through two saves and
    // must still be "a]]>b".
    QCOMPARE(configuracion::leerValor(
                 conf, [](const Uxmlini::TXMLIniType &i) { return i.Get_proxy().Get_pwd(); }),
             password);
}

QTEST_GUILESS_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
