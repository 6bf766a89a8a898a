/*
 * Tests two parts of the connection window that have no control on screen: a hidden pair of mode
 * boxes and the search for an installed PDF reader. The search is driven by a fake registry: each
 * data row supplies JSON keys, ponerRegistro() writes them to a file in the temporary folder and
 * points QLM_REGISTRY_FILE at it, and a fresh window is then asked for its answer. The environment
 * variable and the registry store belong to the whole process, so the last step puts both back.
 */
#include "gui/Dialogos.h"
#include "netconfig/UFConfiguracion.h"
#include "registry/RegistryStore.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qlm::enlazador::TFConexionInternet;

// What the connection window holds for no control: the hidden group of the submission's
// address and the PDF reader's look-up.
class TstHerramientasEnlazador : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void grupoEnvio();
    void lectorPdf_data();
    void lectorPdf();

private:
    void ponerRegistro(const QByteArray &claves);

    QTemporaryDir m_dir;
};

void TstHerramientasEnlazador::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qlm::dialogos::setModoPrueba(true);
}

void TstHerramientasEnlazador::cleanupTestCase()
{
    qunsetenv("QLM_REGISTRY_FILE");
    qlm::platform::RegistryStore::reset();
}

// Takes the inside of the HKEY_LOCAL_MACHINE object, not a whole document. The variable is set
// before reset(), so that the window built next looks in the file just written and not in the
// previous row's keys.
void TstHerramientasEnlazador::ponerRegistro(const QByteArray &claves)
{
    const QString fichero = m_dir.filePath(u"registro.json"_s);
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ \"HKEY_LOCAL_MACHINE\": { " + claves + " } }");
    f.close();
    qputenv("QLM_REGISTRY_FILE", fichero.toLocal8Bit());
    qlm::platform::RegistryStore::reset();
}

// Hidden, and its two modes exclude each other when ticked.
void TstHerramientasEnlazador::grupoEnvio()
{
    TFConexionInternet ventana(m_dir.filePath(u"conf.bd"_s), [] { return QString(); });
    QVERIFY(ventana.grupoEnvio()->isHidden());
    QCOMPARE(ventana.grupoEnvio()->title(), u"Dirección del envio de datos "_s);
    QCOMPARE(ventana.estandard()->text(), u"Estándar (http)"_s);
    QCOMPARE(ventana.segur()->text(), u"Seguro (https)"_s);

    ventana.estandard()->click();
    QVERIFY(ventana.estandard()->isChecked());
    ventana.segur()->click();
    QVERIFY(ventana.segur()->isChecked());
    QVERIFY(!ventana.estandard()->isChecked());
    // By here the pair (http, https) has gone through (on, off), (off, on) and (on, off); one more
    // click on http leads to (off, off), which is a permitted state.
    ventana.estandard()->click();
    QVERIFY(!ventana.segur()->isChecked());
    // Unticking one leaves the other as it is.
    ventana.estandard()->click();
    QVERIFY(!ventana.estandard()->isChecked());
    QVERIFY(!ventana.segur()->isChecked());
}

void TstHerramientasEnlazador::lectorPdf_data()
{
    QTest::addColumn<QByteArray>("claves");
    QTest::addColumn<QString>("lector");

    // Four backslashes here are two in the JSON and one in the key name.
    const QByteArray reader = "\"SOFTWARE\\\\Adobe\\\\Acrobat Reader\\\\";
    const QByteArray ruta = "\\\\Installer\": { \"Path\": { \"type\": \"REG_SZ\", \"data\": ";
    // Versions compare as numbers: 10.0 is above 9.0.
    QTest::newRow("reader") << reader + "9.0" + ruta + "\"C:\\\\R9\\\\\" } }, " + reader + "10.0" +
                                   ruta + "\"C:\\\\R10\\\\\" } }"
                            << u"C:\\R10\\"_s;
    QTest::newRow("acrobat") << QByteArray("\"SOFTWARE\\\\Adobe\\\\Acrobat\\\\8.0\": {}")
                             << u"acrobat"_s;
    // With neither product's key present the answer is the text "0", not an empty string.
    QTest::newRow("ninguno") << QByteArray("\"SOFTWARE\\\\Otro\": {}") << u"0"_s;
}

void TstHerramientasEnlazador::lectorPdf()
{
    QFETCH(QByteArray, claves);
    QFETCH(QString, lector);
    ponerRegistro(claves);
    TFConexionInternet ventana(m_dir.filePath(u"conf.bd"_s), [] { return QString(); });
    QCOMPARE(ventana.ComprovaAcrobat(), lector);
}

QTEST_MAIN(TstHerramientasEnlazador)
#include "tst_herramientas_enlazador.moc"
