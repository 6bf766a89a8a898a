/*
 * Drives the connection window through its widgets and compares the enciphered conf.bd before and
 * after. A test stores a configuration with guardar(), opens the window over it with
 * abrirVentana(), which also supplies a made-up system proxy list, acts on the controls and reads
 * the result back with plano(). The configuration must be stored before opening, because the
 * window reads it then. Messages are recorded by dialogos instead of being shown, except in
 * textosDeQt(). init() gives each row a new folder and empty records, and cleanup() checks the
 * folder and the log afterwards.
 */
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "netconfig/UFConfiguracion.h"
#include "tests/netconfig/ManejoVentana.h"
#include "tests/support/CajasReales.h"
#include "tests/support/ConfCompartida.h"
#include "tests/support/PortapapelesSinTexto.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <memory>

using namespace qlm;
using namespace Qt::StringLiterals;
using enlazador::TFConexionInternet;
using namespace prueba;

namespace {

// Unlike any other text of the tests, so finding it in the log can only mean that the password was
// written there.
const QString kClave = u"Cl4ve-Secreta"_s;

// Every message of the process, to show that the password never reaches a log.
QStringList g_registro;
// A message handler is a plain function pointer with no object behind it, hence the global list.
// While it is installed, Qt's messages are collected and not printed.
void registrar(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    g_registro << texto;
}

} // namespace

// The slots share m_dir and m_conf, rebuilt for each row. The private helpers store, open and read
// back, so the tests themselves deal only with documents, widgets and messages.
class TstConexionInternet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void abrir_data();
    void abrir();
    void aceptar_data();
    void aceptar();
    void servidorDelProxy_data();
    void servidorDelProxy();
    void configuracionIlegible_data();
    void configuracionIlegible();
    void idioma();
    void obtenerDelSistema_data();
    void obtenerDelSistema();
    void teclasYCancelar();
    void textosDeQt_data();
    void textosDeQt();
    void pegarSinTexto_data();
    void pegarSinTexto();

private:
    std::unique_ptr<TFConexionInternet> abrirVentana(const QString &listaSistema = {});
    // Enciphers the document the way the window expects to find it. A failure here returns from
    // the helper only, so the test continues with the failure recorded.
    void guardar(const QByteArray &plano)
    {
        QVERIFY(TCrypto().escribirCifrado(m_conf, plano, false));
    }
    // A file that is missing or cannot be deciphered reads as an empty document, which then fails
    // a comparison with the expected one.
    QByteArray plano() const { return TCrypto().DescifrarFicheroAStream(m_conf).value_or(""); }
    // Empty when nothing was shown, so a test expecting a message fails on the text instead of on
    // last() of an empty list.
    QString ultimoMensaje() const
    {
        const auto m = dialogos::mostrados();
        return m.isEmpty() ? QString() : m.last().texto;
    }

    // Held by pointer so that init() can replace it; the assignment destroys the previous object
    // and its folder with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_conf;
};

void TstConexionInternet::initTestCase()
{
    // With real modal boxes a test would wait for a click that nobody makes.
    dialogos::setModoPrueba(true);
    qInstallMessageHandler(registrar);
}

void TstConexionInternet::init()
{
    // Comes before m_conf, which is a path inside the new folder.
    m_dir = std::make_unique<QTemporaryDir>();
    m_conf = m_dir->filePath(u"conf.bd"_s);
    // The tests compare the number of messages from zero, so those of the previous row must go.
    dialogos::limpiar();
    g_registro.clear();
}

void TstConexionInternet::cleanup()
{
    // The configuration is deciphered in memory only: no plain copy is ever left beside it.
    const QStringList ficheros =
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // No file at all is also valid: the "missing" row of configuracionIlegible() never creates
    // one. Hidden and system files are listed too, so a copy under a dot name would be noticed.
    QVERIFY2(ficheros.isEmpty() || ficheros == QStringList{u"conf.bd"_s},
             qPrintable(ficheros.join(u' ')));
    // Runs after each row, before the next init() empties the list, so the messages of all tests
    // are covered.
    for (const QString &linea : std::as_const(g_registro))
        QVERIFY2(!linea.contains(kClave), "the password reached the log");
}

// Shows the window with show() rather than exec(), so control returns to the test, which then owns
// the window.
std::unique_ptr<TFConexionInternet> TstConexionInternet::abrirVentana(const QString &lista)
{
    // The function stands in for the system's proxy lookup and keeps the result independent of the
    // machine's settings. The list is captured by value because the window may call it after this
    // function has returned.
    auto v = std::make_unique<TFConexionInternet>(m_conf, [lista] { return lista; });
    v->show();
    // Keyboard focus depends on an active window. Where the platform does not activate it, that is
    // noted as a warning and the test goes on.
    if (!QTest::qWaitForWindowActive(v.get()))
        qWarning("window not active");
    return v;
}

// The stored server, port, user and password are the same in all rows; what varies is the proxy
// flag, the language and the system's list.
void TstConexionInternet::abrir_data()
{
    QTest::addColumn<QString>("activo");
    QTest::addColumn<QString>("lista"); // the system's proxy list
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("textoPuerto");

    const QString es = u"Panel de configuración"_s;
    const QString val = u"Tauler de Configuració"_s;
    // The system list names another server, otro, so the row also shows that stored settings win
    // over it.
    QTest::newRow("proxy stored") << u"si"_s << u"otro:1"_s << u"es"_s << true << u"px"_s
                                  << u"3128"_s << es << u"Puerto:"_s;
    // Choosing the direct connection does not hide the stored server and port: they are still
    // shown, in a disabled group.
    QTest::newRow("direct stored")
        << u"no"_s << u"otro:1"_s << u"es"_s << false << u"px"_s << u"3128"_s << es << u"Puerto:"_s;
    QTest::newRow("upper-case SI is direct")
        << u"SI"_s << QString() << u"val"_s << false << u"px"_s << u"3128"_s << val << u"Port:"_s;
    // An empty flag means the proxy was never configured, and the stored px and 3128 are passed
    // over. The list is then used, and its http entry is taken, not the https one.
    QTest::newRow("never set, system proxy")
        << QString() << u"http=h1:8080;https=h2:443"_s << u"val"_s << true << u"h1"_s << u"8080"_s
        << val << u"Port:"_s;
    // A port that is not a number becomes 0 on opening, while the button tried in
    // obtenerDelSistema() leaves the field empty for the same list.
    QTest::newRow("never set, system proxy without port")
        << QString() << u"h1:abc"_s << u"es"_s << true << u"h1"_s << u"0"_s << es << u"Puerto:"_s;
    QTest::newRow("never set, no system proxy") << QString() << QString() << u"es"_s << false
                                                << QString() << QString() << es << u"Puerto:"_s;
    // Only the exact text es selects Spanish; other values, an empty one included, fall to
    // Valencian.
    QTest::newRow("language ES is Valencian")
        << u"no"_s << QString() << u"ES"_s << false << u"px"_s << u"3128"_s << val << u"Port:"_s;
    QTest::newRow("language empty is Valencian")
        << u"no"_s << QString() << QString() << false << u"px"_s << u"3128"_s << val << u"Port:"_s;
}

void TstConexionInternet::abrir()
{
    QFETCH(QString, activo);
    QFETCH(QString, lista);
    QFETCH(QString, idioma);
    QFETCH(bool, proxy);
    QFETCH(QString, servidor);
    QFETCH(QString, puerto);
    QFETCH(QString, titulo);
    QFETCH(QString, textoPuerto);

    guardar(confCompartida(activo, u"px"_s, u"3128"_s, u"ana"_s, kClave, idioma));
    const QByteArray antes = QFile(m_conf).open(QIODevice::ReadOnly) ? plano() : QByteArray();
    auto v = abrirVentana(lista);
    // A readable configuration opens without any message.
    QCOMPARE(dialogos::mostrados().size(), 0);
    QCOMPARE(hijo<QRadioButton>(v.get(), "RadioButton2")->isChecked(), proxy);
    QCOMPARE(hijo<QRadioButton>(v.get(), "RadioButton1")->isChecked(), !proxy);
    // The proxy fields can be edited only while the proxy is selected, which decides the order of
    // steps in the tests that type into them.
    QCOMPARE(hijo<QGroupBox>(v.get(), "GroupBox2")->isEnabled(), proxy);
    QCOMPARE(hijo<QLineEdit>(v.get(), "Edit1")->text(), servidor);
    QCOMPARE(hijo<QLineEdit>(v.get(), "Edit2")->text(), puerto);
    auto *clave = hijo<QLineEdit>(v.get(), "clave");
    QCOMPARE(clave->echoMode(), QLineEdit::Password);
    // When the proxy was never configured the password is left out too, although the stored
    // document holds one.
    QCOMPARE(clave->text(), activo.isEmpty() ? QString() : kClave);
    QCOMPARE(v->windowTitle(), titulo);
    QCOMPARE(hijo<QLabel>(v.get(), "Label7")->text(), textoPuerto);
    const bool espanol = idioma == u"es";
    QCOMPARE(hijo<QRadioButton>(v.get(), "es")->isChecked(), espanol);
    QCOMPARE(hijo<QRadioButton>(v.get(), "val")->isChecked(), !espanol);
    QCOMPARE(v->findChild<QAction *>(u"Action1"_s)->text(), espanol ? u"Aceptar"_s : u"Accepta"_s);
    QCOMPARE(v->size(), QSize(506, 377));
    // Opening writes nothing.
    QCOMPARE(plano(), antes);
}

// A row with a message describes a refusal: foco is then the object name of the field that must
// receive the focus. Rows without one describe what must be stored.
void TstConexionInternet::aceptar_data()
{
    QTest::addColumn<bool>("directo");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("mensaje"); // empty: stored and closed
    QTest::addColumn<QString>("foco");

    const QString vacios =
        u"Los campos servidor y puerto en la configuración del PROXY no pueden estar vacíos."_s;
    const QString rango = u"El puerto del PROXY debe ser un número entre 1 y 65535."_s;
    // The empty-field and port checks apply to the proxy alone; a direct connection is accepted
    // with nothing filled in.
    QTest::newRow("direct, empty fields") << true << QString() << QString() << QString()
                                          << QString() << u"es"_s << QString() << QString();
    QTest::newRow("direct keeps the fields")
        << true << u"px"_s << u"8080"_s << u"ana"_s << kClave << u"es"_s << QString() << QString();
    // 65535 is the highest port accepted, and a user name with a domain and backslash must pass
    // unchanged. The next row covers the lowest port, 1, and an empty user.
    QTest::newRow("proxy") << false << u"proxy.empresa.local"_s << u"65535"_s << u"dominio\\ana"_s
                           << kClave << u"es"_s << QString() << QString();
    QTest::newRow("proxy without user") << false << u"10.0.0.1"_s << u"1"_s << QString()
                                        << QString() << u"es"_s << QString() << QString();
    QTest::newRow("empty port") << false << u"px"_s << QString() << QString() << QString()
                                << u"es"_s << vacios << u"Edit2"_s;
    QTest::newRow("empty server") << false << QString() << u"80"_s << QString() << QString()
                                  << u"es"_s << vacios << u"Edit1"_s;
    // With both fields empty, the focus goes to the server, the first of the two.
    QTest::newRow("empty, Valencian")
        << false << QString() << QString() << QString() << QString() << u"val"_s
        << u"Els camps servidor y port en la configuració del PROXY no poden estar buits."_s
        << u"Edit1"_s;
    // 0 and 65536, in this row and the next, are the nearest values outside the range.
    QTest::newRow("port 0") << false << u"px"_s << u"0"_s << QString() << QString() << u"es"_s
                            << rango << u"Edit2"_s;
    QTest::newRow("port 65536") << false << u"px"_s << u"65536"_s << QString() << QString()
                                << u"es"_s << rango << u"Edit2"_s;
    QTest::newRow("port out of range, Valencian")
        << false << u"px"_s << u"99999"_s << QString() << QString() << u"val"_s
        << u"El port del PROXY ha de ser un número entre 1 i 65535."_s << u"Edit2"_s;
    // The same semicolon is tried in server, user and password, since the message names the field
    // and the focus must follow it.
    QTest::newRow("semicolon in server")
        << false << u"px;1"_s << u"80"_s << QString() << QString() << u"es"_s
        << u"El campo servidor de la configuración del PROXY no puede contener el carácter "
           "\";\"."_s
        << u"Edit1"_s;
    QTest::newRow("semicolon in user")
        << false << u"px"_s << u"80"_s << u"a;b"_s << QString() << u"val"_s
        << u"El camp usuari de la configuració del PROXY no pot contindre el caràcter \";\"."_s
        << u"usuario"_s;
    QTest::newRow("semicolon in password")
        << false << u"px"_s << u"80"_s << u"ana"_s << u"se;creta"_s << u"es"_s
        << u"El campo contraseña de la configuración del PROXY no puede contener el carácter "
           "\";\"."_s
        << u"clave"_s;
    // Typed, not pasted into the file: the launcher could only send "cl?ve".
    QTest::newRow("password outside the code page")
        << false << u"px"_s << u"80"_s << u"ana"_s << u"clΩve"_s << u"es"_s
        << u"El campo contraseña de la configuración del PROXY no puede contener el carácter "
           "\"Ω\"."_s
        << u"clave"_s;
    // The letter ł does not exist in Windows-1252, like the Ω of the row above. The message quotes
    // the character alone, not the whole value.
    QTest::newRow("user outside the code page, Valencian")
        << false << u"px"_s << u"80"_s << u"ałex"_s << QString() << u"val"_s
        << u"El camp usuari de la configuració del PROXY no pot contindre el caràcter \"ł\"."_s
        << u"usuario"_s;
}

// The user chooses the connection on the window's own controls and accepts with the
// tool-bar action; only the proxy elements change, and they change together.
void TstConexionInternet::aceptar()
{
    QFETCH(bool, directo);
    QFETCH(QString, servidor);
    QFETCH(QString, puerto);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, idioma);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);

    // Starts from an active proxy so that its fields are enabled for typing, with old values in
    // all of them so that one left unwritten shows up in the final comparison.
    guardar(confCompartida(u"si"_s, u"viejo"_s, u"1"_s, u"viejo"_s, u"viejo"_s, idioma));
    const QByteArray antes = plano();
    auto v = abrirVentana();
    // Fields first: they can be typed only while the proxy group is enabled.
    escribirEn(hijo<QLineEdit>(v.get(), "Edit1"), servidor);
    escribirEn(hijo<QLineEdit>(v.get(), "Edit2"), puerto);
    escribirEn(hijo<QLineEdit>(v.get(), "usuario"), usuario);
    escribirEn(hijo<QLineEdit>(v.get(), "clave"), clave);
    // Has to follow the typing, because choosing the direct connection disables the group.
    if (directo)
        pulsar(hijo<QRadioButton>(v.get(), "RadioButton1"));
    QCOMPARE(hijo<QGroupBox>(v.get(), "GroupBox2")->isEnabled(), !directo);

    pulsarAccion(v.get(), "Action1");

    // A refusal must leave four things in order: the message shown, the window open, the focus on
    // the field at fault and the file untouched.
    if (!mensaje.isEmpty()) {
        QCOMPARE(ultimoMensaje(), mensaje);
        QVERIFY(v->isVisible());
        QCOMPARE(v->focusWidget()->objectName(), foco);
        QCOMPARE(plano(), antes);
        return;
    }
    QCOMPARE(dialogos::mostrados().size(), 0);
    QVERIFY(!v->isVisible());
    QCOMPARE(v->result(), int(QDialog::Accepted));
    // Built as a whole document, so the comparison also covers the language and the other elements
    // that the window must leave alone.
    QByteArray esperado =
        confCompartida(directo ? u"no"_s : u"si"_s, servidor, puerto, usuario, clave, idioma);
    QCOMPARE(QString::fromUtf8(plano()), QString::fromUtf8(esperado));
    // The unpadded form: header and a cipher text as long as the document.
    QCOMPARE(QFileInfo(m_conf).size(), TCrypto::kHeaderSize + esperado.size());
}

// Ports are not part of these rows: servidorDelProxy() types a valid one, so a refusal can come
// only from the server.
void TstConexionInternet::servidorDelProxy_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("guardado"); // empty: refused

    const QString es = u"es"_s;
    QTest::newRow("scheme alone") << u"http://"_s << es << QString();
    QTest::newRow("blank inside") << u"agen cia"_s << es << QString();
    QTest::newRow("half an IPv6 address") << u"[::1"_s << es << QString();
    // The port has a field of its own, so a server that carries one is refused, not split.
    QTest::newRow("port in the server") << u"proxy:3128"_s << es << QString();
    QTest::newRow("blank") << u" "_s << es << QString();
    QTest::newRow("path and query") << u"proxy/x?y"_s << es << QString();
    // The resolver would read these as other addresses than the ones written.
    QTest::newRow("IPv4 with a leading zero") << u"010.0.0.1"_s << es << QString();
    QTest::newRow("IPv4 cut short") << u"10.1"_s << es << QString();
    QTest::newRow("IPv6 with a zone") << u"fe80::1%eth0"_s << es << QString();
    QTest::newRow("label starting with a hyphen") << u"-proxy.example"_s << es << QString();
    QTest::newRow("refused, Valencian") << u"agen cia"_s << u"val"_s << QString();
    // The colons of a bare IPv6 address are not taken for a port separator, unlike the one in
    // proxy:3128.
    QTest::newRow("IPv6") << u"::1"_s << es << u"::1"_s;
    // The brackets are accepted when typed but dropped when stored, so both spellings of the
    // address give the same configuration.
    QTest::newRow("IPv6 in brackets") << u"[::1]"_s << es << u"::1"_s;
    QTest::newRow("host name") << u"proxy.example"_s << es << u"proxy.example"_s;
    // The underscore is not valid in strict host names, yet internal networks use it, so it must
    // be accepted.
    QTest::newRow("intranet name") << u"proxy_interno"_s << es << u"proxy_interno"_s;
    QTest::newRow("IPv4") << u"10.0.0.1"_s << u"val"_s << u"10.0.0.1"_s;
    // As older settings hold it: the programs read it, so the window takes it, stored bare.
    QTest::newRow("host with the scheme older settings wrote")
        << u"HTTP://proxy.example"_s << es << u"proxy.example"_s;
}

// A proxy server that is neither a host name nor an address is refused like a bad port, in
// the configuration's language; one that is gets stored as the programs read it.
void TstConexionInternet::servidorDelProxy()
{
    QFETCH(QString, servidor);
    QFETCH(QString, idioma);
    QFETCH(QString, guardado);

    // Starts direct with empty fields, so the proxy flag, the server and the port in the result
    // all come from this test.
    guardar(confCompartida(u"no"_s, {}, {}, {}, {}, idioma));
    const QByteArray antes = plano();
    auto v = abrirVentana();
    // Comes before the typing, the reverse of aceptar(): with the direct connection stored, the
    // fields start disabled.
    pulsar(hijo<QRadioButton>(v.get(), "RadioButton2"));
    escribirEn(hijo<QLineEdit>(v.get(), "Edit1"), servidor);
    escribirEn(hijo<QLineEdit>(v.get(), "Edit2"), u"3128"_s);
    pulsarAccion(v.get(), "Action1");

    // An empty guardado marks a refusal, so the row has to end with the file as it was.
    if (guardado.isEmpty()) {
        QCOMPARE(ultimoMensaje(),
                 idioma == u"val"
                     ? u"El servidor del PROXY ha de ser un nom d'equip o una adreça IP."_s
                     : u"El servidor del PROXY debe ser un nombre de equipo o una dirección IP."_s);
        QVERIFY(v->isVisible());
        QCOMPARE(v->focusWidget()->objectName(), u"Edit1"_s);
        QCOMPARE(plano(), antes);
        return;
    }
    QCOMPARE(dialogos::mostrados().size(), 0);
    QVERIFY(!v->isVisible());
    QCOMPARE(QString::fromUtf8(plano()),
             QString::fromUtf8(confCompartida(u"si"_s, guardado, u"3128"_s, {}, {}, idioma)));
}

// cifrar tells whether the content goes through guardar() or lies on disk as given. Where motivo
// is empty the reason is not fixed, because contains() accepts an empty text; the test still
// requires something after the prefix.
void TstConexionInternet::configuracionIlegible_data()
{
    QTest::addColumn<QByteArray>("contenido"); // as it lies on disk; empty: no file
    QTest::addColumn<bool>("cifrar");
    QTest::addColumn<QString>("motivo");

    QTest::newRow("missing") << QByteArray() << false << u"No existe el fichero"_s;
    QTest::newRow("not enciphered with this installation's passphrase")
        << QByteArray(200, 'x') << false << QString();
    // Deciphers and parses correctly, so the refusal must come from the document not being a
    // configuration.
    QTest::newRow("another document")
        << QByteArray("<solicitud/>") << true << u"Interface not supported"_s;
    // The first 60 characters of a valid configuration, correctly enciphered: deciphering works
    // and the XML breaks off.
    QTest::newRow("cut short") << confCompartida(u"si"_s, {}, {}, {}, {}, u"es"_s).left(60) << true
                               << QString();
}

// What cannot be read is reported and never replaced, neither by Aceptar nor by a
// language button.
void TstConexionInternet::configuracionIlegible()
{
    QFETCH(QByteArray, contenido);
    QFETCH(bool, cifrar);
    QFETCH(QString, motivo);

    if (cifrar) {
        guardar(contenido);
    } else if (!contenido.isEmpty()) {
        QFile f(m_conf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // Reads the raw bytes instead of using plano(), which would give an empty document for content
    // that cannot be deciphered and so hide a change to it.
    auto leerDisco = [this] {
        QFile f(m_conf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antes = leerDisco();
    const QString prefijo = u"ERROR al leer el fichero de configuración:\r\n"_s;

    // A system proxy is on offer, but the failed read must not be treated as a configuration never
    // set: the proxy stays unselected below.
    auto v = abrirVentana(u"h1:8080"_s);
    QCOMPARE(dialogos::mostrados().size(), 1);
    QVERIFY(ultimoMensaje().startsWith(prefijo));
    QVERIFY(ultimoMensaje().size() > prefijo.size());
    QVERIFY(ultimoMensaje().contains(motivo));
    QVERIFY(!hijo<QRadioButton>(v.get(), "RadioButton2")->isChecked());

    // The direct connection avoids the checks on server and port, so accepting gets as far as the
    // file.
    pulsar(hijo<QRadioButton>(v.get(), "RadioButton1"));
    pulsarAccion(v.get(), "Action1");
    // One more message, again the read error, and the window stays open because nothing was
    // stored.
    QCOMPARE(dialogos::mostrados().size(), 2);
    QVERIFY(ultimoMensaje().startsWith(prefijo));
    QVERIFY(v->isVisible());

    // No restart notice for a change that could not be stored.
    pulsar(hijo<QRadioButton>(v.get(), "val"));
    // Exactly one message is added by the language click, and it is the read error.
    QCOMPARE(dialogos::mostrados().size(), 3);
    QVERIFY(ultimoMensaje().startsWith(prefijo));

    QCOMPARE(leerDisco(), antes);
    // For the row without a file this also shows that none was created.
    QCOMPARE(QFile::exists(m_conf), !antes.isEmpty());
}

// Covers the language buttons, which store their choice at the click, without waiting for the
// accept action.
void TstConexionInternet::idioma()
{
    const QByteArray inicial =
        confCompartida(u"no"_s, QString(), QString(), QString(), QString(), u"val"_s);
    guardar(inicial);
    auto v = abrirVentana();
    auto *es = hijo<QRadioButton>(v.get(), "es");
    auto *val = hijo<QRadioButton>(v.get(), "val");

    pulsar(es);
    // The count must be one, and the title and text already follow the chosen language although
    // the window is still in Valencian.
    QCOMPARE(dialogos::mostrados().size(), 1);
    QCOMPARE(dialogos::mostrados().last().titulo, u"Panel de configuración"_s);
    QCOMPARE(ultimoMensaje(),
             u"Debe parar e iniciar la aplicación para que sus cambios tengan efecto."_s);
    QByteArray esperado = inicial;
    // Replacing the one element in the original bytes gives the expected document, so any other
    // change made by the window would be noticed.
    esperado.replace("<idioma>val</idioma>", "<idioma>es</idioma>");
    QCOMPARE(plano(), esperado);
    // The window keeps the texts it opened with until it is opened again.
    QCOMPARE(v->windowTitle(), u"Tauler de Configuració"_s);

    // Clicking the language already selected changes nothing, so the restart notice must not come
    // again.
    pulsar(es);
    QCOMPARE(dialogos::mostrados().size(), 1);

    pulsar(val);
    QCOMPARE(dialogos::mostrados().size(), 2);
    QCOMPARE(ultimoMensaje(),
             u"Perquè tinguen efecte els canvis cal parar i iniciar l'aplicació."_s);
    // Changing the language and back returns the document byte for byte.
    QCOMPARE(plano(), inicial);

    // Cancelling afterwards keeps the language: it was stored on the click.
    pulsarAccion(v.get(), "Action2");
    QVERIFY(!v->isVisible());
    QCOMPARE(plano(), inicial);
}

void TstConexionInternet::obtenerDelSistema_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("puerto");

    // The http entry supplies both server and port; the https one is left aside, as on opening.
    QTest::newRow("per scheme") << u"http=h1:8080;https=h2:443"_s << true << u"h1"_s << u"8080"_s;
    QTest::newRow("no port") << u"h1:abc"_s << true << u"h1"_s << QString();
    // The port is taken after the closing bracket, and the address is entered without brackets:
    // ::1 and 3128.
    QTest::newRow("IPv6") << u"http=[::1]:3128"_s << true << u"::1"_s << u"3128"_s;
    // With no system proxy the direct connection is selected, and the fields keep the stored px
    // and 3128.
    QTest::newRow("none") << QString() << false << u"px"_s << u"3128"_s;
}

void TstConexionInternet::obtenerDelSistema()
{
    QFETCH(QString, lista);
    QFETCH(bool, proxy);
    QFETCH(QString, servidor);
    QFETCH(QString, puerto);

    // Stores the opposite mode to the expected one, so the test cannot pass unless the button
    // changes the selection.
    guardar(confCompartida(proxy ? u"no"_s : u"si"_s, u"px"_s, u"3128"_s, {}, {}, u"es"_s));
    const QByteArray antes = plano();
    auto v = abrirVentana(lista);
    QTest::mouseClick(hijo<QPushButton>(v.get(), "Btobtenir"), Qt::LeftButton);
    QCOMPARE(hijo<QRadioButton>(v.get(), "RadioButton2")->isChecked(), proxy);
    QCOMPARE(hijo<QGroupBox>(v.get(), "GroupBox2")->isEnabled(), proxy);
    QCOMPARE(hijo<QLineEdit>(v.get(), "Edit1")->text(), servidor);
    QCOMPARE(hijo<QLineEdit>(v.get(), "Edit2")->text(), puerto);
    // The button fills in the window only; the file changes when the user accepts.
    QCOMPARE(plano(), antes);
}

void TstConexionInternet::teclasYCancelar()
{
    guardar(confCompartida(u"si"_s, u"px"_s, u"1"_s, {}, {}, u"es"_s));
    const QByteArray antes = plano();
    auto v = abrirVentana();
    auto *puerto = hijo<QLineEdit>(v.get(), "Edit2");
    escribirEn(puerto, u"8a0;80 12"_s);
    // The typed digits are 8, 0, 8, 0, 1 and 2: the letter, the semicolon and the blank are
    // refused, and the sixth digit finds the field full.
    QCOMPARE(puerto->text(), u"80801"_s); // digits only, five at most

    // Escape leaves without writing.
    QTest::keyClick(puerto, Qt::Key_Escape);
    QVERIFY(!v->isVisible());
    QCOMPARE(plano(), antes);

    // Enter in the port field accepts.
    v = abrirVentana();
    // Looked up again because assigning the new window to v destroyed the first one along with its
    // field.
    puerto = hijo<QLineEdit>(v.get(), "Edit2");
    escribirEn(puerto, u"3128"_s);
    QTest::keyClick(puerto, Qt::Key_Return);
    QVERIFY(!v->isVisible());
    QCOMPARE(v->result(), int(QDialog::Accepted));
    QVERIFY(plano().contains("<pport>3128</pport>"));
}

// The column elegido doubles as the object name of the language button to click. Where it is
// empty, the box comes from accepting without a port and aviso is not used.
void TstConexionInternet::textosDeQt_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("elegido"); // the language the user picks, or none
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("boton");
    QTest::newRow("Spanish") << u"es"_s << QString() << QString() << u"Aceptar"_s;
    QTest::newRow("Valencian") << u"val"_s << QString() << QString() << u"D'acord"_s;
    // The notice after a change of language is in the new language, and so is its button.
    QTest::newRow("Spanish window, Valencian chosen")
        << u"es"_s << u"val"_s << u"Perquè tinguen efecte"_s << u"D'acord"_s;
    QTest::newRow("Valencian window, Spanish chosen")
        << u"val"_s << u"es"_s << u"Debe parar e iniciar"_s << u"Aceptar"_s;
}

// A real message box of the window has Qt's button in the language of its text (the window's,
// or the one just chosen), whatever the host's; once the window is gone the host's texts are
// back.
void TstConexionInternet::textosDeQt()
{
    QFETCH(QString, idioma);
    QFETCH(QString, elegido);
    QFETCH(QString, aviso);
    QFETCH(QString, boton);
    guardar(confCompartida(u"si"_s, u"proxy.local"_s, QString(), QString(), QString(), idioma));
    dialogos::setModoPrueba(false);
    // A failing check returns early, so the test mode is restored by a guard. Without it the
    // following tests would open real modal boxes.
    const auto volver = qScopeGuard([] { dialogos::setModoPrueba(true); });
    // Gathers the texts and button captions of the real boxes, so it must exist before the window
    // opens one.
    prueba::CajasReales cajas;
    {
        // Lives in a block of its own because the last check needs the window destroyed.
        auto v = abrirVentana();
        if (elegido.isEmpty()) {
            // Proxy without a port: the window says so in a message box.
            pulsarAccion(v.get(), "Action1");
        } else {
            v->findChild<QRadioButton *>(elegido)->click();
            QCOMPARE(cajas.textos.size(), 1);
            QVERIFY2(cajas.textos[0].startsWith(aviso), qPrintable(cajas.textos[0]));
        }
        // Comparing the whole list also proves that a single button was shown.
        QCOMPARE(cajas.botones, QStringList{boton});
    }
    // With no translation in force the source text comes back unchanged, so OK means that the
    // window took its own texts away with it.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), u"OK"_s);
}

void TstConexionInternet::pegarSinTexto_data()
{
    // The rows and their contenido column come from the shared support code.
    filasSinTexto();
}

// Whatever the host guards, a paste, a drop or a middle click of data with no text of its own
// (a list of files with its text twin included) leaves the window's fields as they were.
void TstConexionInternet::pegarSinTexto()
{
    QFETCH(QString, contenido);
    guardar(confCompartida(u"si"_s, u"proxy.local"_s, u"8080"_s, QString(), QString(), u"es"_s));
    auto v = abrirVentana();
    auto *servidor = hijo<QLineEdit>(v.get(), "Edit1");
    servidor->setFocus();
    // With the whole text selected, even a paste of an empty string would erase it, so such a
    // paste cannot pass unnoticed.
    servidor->selectAll();
    // The clipboard takes ownership of the data, so a new object is made for each use.
    QGuiApplication::clipboard()->setMimeData(datosSinTexto(contenido));
    QTest::keyClick(servidor, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V and Shift+Insert are separate shortcuts for pasting, so both are tried on the same
    // content.
    QTest::keyClick(servidor, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(servidor->text(), u"proxy.local"_s);
    // Unlike the clipboard's copy, the dropped data stays owned by the test, which frees it at the
    // end.
    const std::unique_ptr<QMimeData> arrastrados(datosSinTexto(contenido));
    soltar(servidor, arrastrados.get());
    QCOMPARE(servidor->text(), u"proxy.local"_s);
    // Pasting with the middle button uses the selection clipboard, which X11 has and Windows
    // lacks; elsewhere this step is skipped.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setMimeData(datosSinTexto(contenido), QClipboard::Selection);
        QTest::mouseClick(servidor, Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(servidor->text(), u"proxy.local"_s);
    }
    pulsarAccion(v.get(), "Action2");
}

// Real widgets, focus and the clipboard need a full QApplication. The moc file follows because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstConexionInternet)
#include "tst_conexion_internet.moc"
