#include "core/Configuracion.h"
#include "core/TCrypto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;

namespace {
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
    void missingAndForeignFiles();
};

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
    QByteArray expected = kConf;
    expected.replace("<valor>java.exe</valor>", "<valor>/usr/bin/java</valor>");
    for (const QByteArray name : {"server", "pport", "user"})
        expected.replace(QByteArray('<' + name + "/>"),
                         QByteArray('<' + name + "></" + name + '>'));
    // Unpadded form: as long as the text plus the header.
    QCOMPARE(QFileInfo(conf).size(), 24 + expected.size());
    QByteArray plain = *TCrypto().DescifrarFicheroAStream(conf);
    // Empty elements come back as start and end tag, the form every write uses.
    QCOMPARE(plain, expected);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{QStringLiteral("conf.bd")});
}

void TstConfiguracion::missingAndForeignFiles()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("conf.bd"));
    QVERIFY(!configuracion::leer(missing, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!configuracion::modificar(missing, [](const Uxmlini::TXMLIniType &) {}));
    QVERIFY(!QFile::exists(missing));

    QVERIFY(TCrypto().escribirCifrado(missing, "<solicitud/>", false));
    QVERIFY(!configuracion::leer(missing, &error));
    QCOMPARE(error, QStringLiteral("Interface not supported"));
}

QTEST_GUILESS_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
