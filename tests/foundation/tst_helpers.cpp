/*
 * Tests a set of small helpers: Windows-1252 conversion, Base64 from a device, registry reading
 * and listing, key filtering for euro amounts, progress captions, icons looked up on first
 * drawing, and whole-file copies. initTestCase runs before the others and points the registry
 * store at a JSON file in m_dir, which the two registry tests then read. The remaining tests do
 * not depend on one another. One of them expects an environment variable that must be set by
 * whatever starts the program.
 */
#include "core/EntradasPropias.h"
#include "core/UUtilB64.h"
#include "core/UutilsRegistre.h"
#include "core/Win1252.h"
#include "gui/Dialogos.h"
#include "gui/IconoBoton.h"
#include "gui/Progreso.h"
#include "gui/UEventos.h"
#include "registry/RegistryStore.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace qlm;

class TstHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void win1252_data();
    void win1252();
    void win1252Unmappable();
    void base64_data();
    void base64();
    void registryValues();
    void registrySubkeys();
    void euroKeys_data();
    void euroKeys();
    void progressCaption();
    void iconoEstandarAlUsarlo();
    void noTestModeFromTheEnvironment();
    void copiaCompleta();

private:
    // Lives as long as the test object, so the registry file stays in place for all the tests and
    // is removed with the directory.
    QTemporaryDir m_dir;
};

void TstHelpers::initTestCase()
{
    const QString file = m_dir.filePath(QStringLiteral("registro.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"HKEY_LOCAL_MACHINE": {
        "SOFTWARE\\KORVENAT\\QUELM07": {
            "Version": {"type": "REG_SZ", "data": "1.2.3"},
            "Ruta": {"type": "REG_EXPAND_SZ", "data": "%ProgramFiles%\\x"},
            "Numero": {"type": "REG_DWORD", "data": 4294967295},
            "Bytes": {"type": "REG_BINARY", "data": "41e942"},
            "Mal": {"type": "REG_DWORD", "data": "x"},
            "Fraccion": {"type": "REG_DWORD", "data": 1.5},
            "Grande": {"type": "REG_DWORD", "data": 4294967296},
            "Negativo": {"type": "REG_DWORD", "data": -1},
            "NoHex": {"type": "REG_BINARY", "data": "0z"},
            "Lista": {"type": "REG_MULTI_SZ", "data": "a"}},
        "SOFTWARE\\KORVENAT\\\u0130l\u00E7e\\Paths": {},
        "SOFTWARE\\KORVENAT\\QUELM07\\Paths": {
            "Aplicacion": {"type": "REG_SZ", "data": "/opt/k/QUELM07"}},
        "SOFTWARE\\KORVENAT\\Rivido\\Paths": {}
    }})");
    f.close();
    // The file is closed and the variable set before reset(), so the complete file and its path
    // are in place when the store is next used.
    qputenv("QLM_REGISTRY_FILE", file.toLocal8Bit());
    platform::RegistryStore::reset();
}

// Each row must hold in both directions. Bytes 0x80 to 0x9F are where this code page parts from
// Latin-1: 0x80 is the euro sign, U+20AC, not U+0080.
void TstHelpers::win1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Informe 7") << QStringLiteral("Informe 7");
    QTest::newRow("latin") << QByteArray("Presentaci\xF3 \xE0\xE7\xD1")
                           << QStringLiteral("Presentació àçÑ");
    QTest::newRow("euro and quotes")
        << QByteArray("\x80 \x93x\x94 \x85") << QStringLiteral("€ “x” …");
    // Bytes without a character in the code page stay the C1 control of the same value,
    // so every byte survives a round trip.
    QTest::newRow("undefined bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
}

void TstHelpers::win1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromWin1252(bytes), text);
    QCOMPARE(toWin1252(text), bytes);
}

// Three bytes make four digits, and '=' fills up a shorter last group. One zero byte is only 8
// bits, hence two digits and two signs, "AA==".
void TstHelpers::base64_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("YWJj");
    QTest::newRow("zero byte") << QByteArray(1, '\0') << QStringLiteral("AA==");
    QTest::newRow("two bytes") << QByteArray("ab") << QStringLiteral("YWI=");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TstHelpers::base64()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    // The buffer is left at its end, where a helper reading from the current position would find
    // nothing. Both helpers must therefore go back to the start, and the device must finish at 0.
    buffer.seek(input.size());
    QCOMPARE(UUtilB64::StreamABase64(buffer), expected);
    // One character per byte, so a zero byte counts and does not end the text.
    QCOMPARE(UUtilB64::StreamATexto(buffer).size(), input.size());
    QCOMPARE(buffer.pos(), 0);
}

void TstHelpers::win1252Unmappable()
{
    // Characters outside the code page become '?'.
    QCOMPARE(toWin1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

void TstHelpers::registryValues()
{
    using namespace UutilsRegistre;
    const auto hk = HKEY::LOCAL_MACHINE;
    // A leading backslash is accepted; the lookup of "paths" below does without it.
    const QString key = QStringLiteral("\\SOFTWARE\\KORVENAT\\QUELM07");
    QCOMPARE(texto(LeerValorRegistro(hk, key, QStringLiteral("Version"))), QStringLiteral("1.2.3"));
    // Keys and value names compare without regard to case.
    QCOMPARE(texto(LeerValorRegistro(hk, QStringLiteral("software\\korvenat\\quelm07\\paths"),
                                     QStringLiteral("APLICACION"))),
             QStringLiteral("/opt/k/QUELM07"));
    // The reference to an environment variable comes back as stored, not expanded.
    QCOMPARE(texto(LeerValorRegistro(hk, key, QStringLiteral("Ruta"))),
             QStringLiteral("%ProgramFiles%\\x"));
    // The double word is returned as a signed 32-bit number, so 4294967295, all bits set, reads as
    // -1. std::get would throw if the variant held another type.
    QCOMPARE(std::get<qint32>(LeerValorRegistro(hk, key, QStringLiteral("Numero"))), -1);
    // Binary data reads as text, one character per byte: 41 E9 42 is "AéB". The literal is split
    // because \xE9B would be taken as a single escape.
    QCOMPARE(texto(LeerValorRegistro(hk, key, QStringLiteral("Bytes"))), QString::fromLatin1("A\xE9"
                                                                                             "B"));
    // A REG_MULTI_SZ value, a missing value and a missing key all read as empty instead of raising
    // an error.
    QVERIFY(vacio(LeerValorRegistro(hk, key, QStringLiteral("Lista"))));
    QVERIFY(vacio(LeerValorRegistro(hk, key, QStringLiteral("NoExiste"))));
    QVERIFY(vacio(LeerValorRegistro(hk, QStringLiteral("SOFTWARE\\Nada"), QStringLiteral("x"))));
    // A double word is a whole number from 0 to 4294967295 and binary data pairs of
    // hexadecimal digits: anything else is a damaged value, never some other number.
    for (const char *mal : {"Mal", "Fraccion", "Grande", "Negativo", "NoHex"})
        QVERIFY_THROWS_EXCEPTION(platform::RegistryStore::Error,
                                 LeerValorRegistro(hk, key, QString::fromLatin1(mal)));
}

void TstHelpers::registrySubkeys()
{
    using namespace UutilsRegistre;
    const auto hk = HKEY::LOCAL_MACHINE;
    // Direct children only, once each. Rivido has no entry of its own and is known from the longer
    // path "Rivido\Paths", while QUELM07 begins two stored paths and is listed once.
    QCOMPARE(ListarSubclaves(hk, QStringLiteral("SOFTWARE\\KORVENAT")),
             QStringList({QStringLiteral("QUELM07"), QStringLiteral("Rivido"),
                          QStringLiteral("\u0130l\u00E7e")}));
    // Under a key whose lower-case form is longer ("İ" becomes two characters).
    QCOMPARE(ListarSubclaves(hk, QStringLiteral("SOFTWARE\\KORVENAT\\\u0130l\u00E7e")),
             QStringList{QStringLiteral("Paths")});
    // This key exists and holds a value, but values are not subkeys. A missing key gives the same
    // empty list.
    QCOMPARE(ListarSubclaves(hk, QStringLiteral("SOFTWARE\\KORVENAT\\QUELM07\\Paths")),
             QStringList());
    QCOMPARE(ListarSubclaves(hk, QStringLiteral("SOFTWARE\\Nada")), QStringList());
}

// The text column is what the field holds before the key arrives. The comma is the decimal
// separator and may appear once; a dot is refused. Backspace comes as character 8 and has to pass,
// or nothing could be deleted.
void TstHelpers::euroKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("passes");
    QTest::newRow("digit") << QString() << QChar(u'7') << true;
    QTest::newRow("first comma") << QStringLiteral("12") << QChar(u',') << true;
    QTest::newRow("second comma") << QStringLiteral("12,5") << QChar(u',') << false;
    QTest::newRow("dot") << QStringLiteral("12") << QChar(u'.') << false;
    QTest::newRow("letter") << QString() << QChar(u'a') << false;
    QTest::newRow("backspace") << QStringLiteral("1") << QChar(8) << true;
    QTest::newRow("backspace after comma") << QStringLiteral("1,2") << QChar(8) << true;
    QTest::newRow("digit after comma") << QStringLiteral("1,2") << QChar(u'3') << true;
}

void TstHelpers::euroKeys()
{
    QFETCH(QString, text);
    QFETCH(QChar, key);
    QFETCH(bool, passes);
    QLineEdit edit;
    edit.setText(text);
    QCOMPARE(TFEventos::ValidaTeclasEuros(&edit, key), passes);

    // Through real key events as well.
    TFEventos filtro;
    filtro.instalar(&edit);
    // At the end, so that Backspace has a character to remove: "1,2" becomes "1,".
    edit.setCursorPosition(text.size());
    if (key == QChar(8))
        QTest::keyClick(&edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(&edit, QString(key));
    // A key that passes must change the text and a refused one must not, so one comparison covers
    // both outcomes.
    QCOMPARE(edit.text() != text, passes);
}

void TstHelpers::progressCaption()
{
    QWidget window;
    // The window owns the label. MostrarProgreso receives only the window, so the label has to be
    // reached through it.
    auto *label = new QLabel(QStringLiteral("Inicializando ..."), &window);
    label->setObjectName(QStringLiteral("etiqueta"));
    MostrarProgreso(&window, QStringLiteral("Cargando listas"));
    QCOMPARE(label->text(), QStringLiteral("Cargando listas ..."));
    // An empty caption keeps the previous text instead of leaving the dots alone.
    MostrarProgreso(&window, QString());
    QCOMPARE(label->text(), QStringLiteral("Cargando listas ..."));
    MostrarProgreso(nullptr, QStringLiteral("x")); // no window: nothing happens
}

// The test registers this program with the old switch QLM_TEST_DIALOGS=1 in its
// environment: a user's environment must never make a program answer its own questions.
void TstHelpers::noTestModeFromTheEnvironment()
{
    // Without the variable the next check would pass and prove nothing, so starting the program
    // without it counts as a failure.
    QCOMPARE(qgetenv("QLM_TEST_DIALOGS"), QByteArray("1"));
    QVERIFY(!dialogos::modoPrueba());
}

void TstHelpers::iconoEstandarAlUsarlo()
{
    // The style's lookup waits for the first drawing, and is done once.
    class Estilo : public QProxyStyle
    {
    public:
        QIcon standardIcon(StandardPixmap cual, const QStyleOption *opcion,
                           const QWidget *widget) const override
        {
            ++llamadas;
            return QProxyStyle::standardIcon(cual, opcion, widget);
        }
        // Counts the lookups; mutable because standardIcon is const.
        mutable int llamadas = 0;
    };
    Estilo estilo;
    const QIcon icono = qlm::IconoBoton(QStyle::SP_DialogOkButton, &estilo);
    QCOMPARE(estilo.llamadas, 0);
    // Called through QStyle because its declaration has default arguments, which the override
    // lacks. This call brings the count to 1.
    const QPixmap directo =
        static_cast<const QStyle &>(estilo).standardIcon(QStyle::SP_DialogOkButton).pixmap(16);
    QVERIFY(!directo.isNull());
    QCOMPARE(icono.pixmap(16).toImage(), directo.toImage());
    QCOMPARE(icono.pixmap(16, QIcon::Disabled).toImage(),
             qlm::PixmapDesactivado(directo).toImage());
    // One lookup is the direct call and the other the icon's first drawing; the disabled pixmap
    // added none.
    QCOMPARE(estilo.llamadas, 2);

    // A style gone before the first drawing: the application's answers.
    QIcon huerfano;
    {
        Estilo efimero;
        // efimero is destroyed at the end of this block, so the later drawing cannot go through
        // the style pointer given here.
        huerfano = qlm::IconoBoton(QStyle::SP_DialogOkButton, &efimero);
    }
    QCOMPARE(huerfano.pixmap(16).toImage(),
             QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
}

// A copy replaces its destination only when every byte of the source was read: a source
// that fails halfway (here one whose reading ends in an I/O error) leaves the old file.
void TstHelpers::copiaCompleta()
{
    const QString destino = m_dir.filePath(QStringLiteral("copia.bin"));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("anterior");
    f.close();

    // On Linux this file opens, but reading it from offset 0 fails because no memory is mapped at
    // that address.
    QVERIFY(!entradas::copiarCompleto(QStringLiteral("/proc/self/mem"), destino));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("anterior"));
    f.close();

    // Larger than one piece: every byte arrives, in order.
    QByteArray grande(3 * (1 << 20) + 7, Qt::Uninitialized);
    // The values repeat every 251 bytes, which does not divide 1 MiB, so a 1 MiB piece lost,
    // repeated or swapped would show. The size is 3 * 1048576 + 7 = 3145735 bytes.
    for (qsizetype i = 0; i < grande.size(); ++i)
        grande[i] = char(i * 7 % 251);
    const QString origen = m_dir.filePath(QStringLiteral("origen.bin"));
    QFile o(origen);
    QVERIFY(o.open(QIODevice::WriteOnly));
    o.write(grande);
    o.close();
    // The destination still holds "anterior", so a successful copy must also replace existing
    // content.
    QVERIFY(entradas::copiarCompleto(origen, destino));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), grande);
}

// Widgets, styles and pixmaps need a QApplication, which this macro creates when Qt Widgets is in
// use.
QTEST_MAIN(TstHelpers)
#include "tst_helpers.moc"
