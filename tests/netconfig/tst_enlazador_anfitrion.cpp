// A host program as the launcher is one: it loads libEnlazador.so from its own folder with
// dlopen, calls the export by name and finds the user's choices in the "conf.bd" beside it.
// The window and its message boxes are the library's real ones, driven through their
// widgets while the call runs.

#include "core/TCrypto.h"
#include "tests/netconfig/ManejoVentana.h"
#include "tests/support/CajasReales.h"
#include "tests/support/ConfCompartida.h"
#include "tests/support/Esperas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <dlfcn.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace prueba;

namespace {

using Procedimiento = void (*)();

// Holds no ";", the character the window refuses in a password, so it can be stored and compared
// after reopening.
const QString kClave = u"Cl4ve-Secreta"_s;

// For lambdas that return QString: the failure text becomes the result and the remaining steps are
// skipped. QVERIFY would not compile there, as it leaves with a plain return. The text must be a
// literal, because QStringLiteral takes nothing else.
#define EXIGIR(condicion, texto)                                                                   \
    do {                                                                                           \
        if (!(condicion))                                                                          \
            return QStringLiteral(texto);                                                          \
    } while (false)

// Answers the library's next message box with OK, keeping its text.
void responderCaja(QStringList *textos)
{
    // Called before the click that raises the box, since that click does not return while a modal
    // box is open. The list must outlive the wait, as the text is added later. The prueba:: prefix
    // is needed because the function of the same name here hides the helper.
    alAparecer<QWidget>(
        u"the library's message box"_s,
        [textos](QWidget *w) { prueba::responderCaja(w, textos, nullptr); },
        [](QWidget *w) {
            // The settings window is modal as well, so the name tells the box apart, and the
            // second condition waits until it is the one taking input.
            return w->objectName() == u"cajaMensaje"_s && w == QApplication::activeModalWidget();
        });
}

bool esVentana(QWidget *w)
{
    return w->objectName() == u"TFConexionInternet"_s;
}

} // namespace

// The library is loaded once for the whole run, while conf.bd is deleted after each test. A test
// therefore writes its own starting file before it calls abrir().
class TstEnlazadorAnfitrion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cambiaTodoYVuelve();
    void cancelarNoEscribe();

private:
    QString abrir(const std::function<QString(QWidget *)> &conducir);
    // A failed decipher gives empty bytes, so the comparison fails with a readable difference
    // instead of reading an empty optional.
    QByteArray plano() const { return qlm::TCrypto().DescifrarFicheroAStream(m_conf).value_or(""); }

    // Stays valid for the whole run because the module is not closed.
    Procedimiento m_abrirConfigurador = nullptr;
    QString m_conf;
    QStringList m_ficheros; // of the host's folder, before the window writes
};

void TstEnlazadorAnfitrion::initTestCase()
{
    const QString carpeta = QCoreApplication::applicationDirPath();
    const QString biblioteca = carpeta + u'/' + QStringLiteral(QLM_ENLAZADOR_FICHERO);
    // Loaded once and kept, as the launcher does.
    void *modulo = dlopen(QFile::encodeName(biblioteca).constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the library's undefined functions while loading, so a missing one shows up
    // here and not in the middle of a test.
    QVERIFY2(modulo, dlerror());
    // dlsym knows nothing of types: the cast is right only while the export takes no arguments and
    // returns nothing.
    m_abrirConfigurador = reinterpret_cast<Procedimiento>(dlsym(modulo, "abrirConfigurador"));
    QVERIFY2(m_abrirConfigurador, dlerror());
    // Nothing of the foundation leaks out of the library.
    QVERIFY(!dlsym(modulo, "_ZN3qlm7TCryptoC1Ev"));

    m_conf = carpeta + u"/conf.bd"_s;
    // A file left by an interrupted run would be listed below and then appended again, giving two
    // conf.bd entries that cleanup() could not match.
    QFile::remove(m_conf);
    m_ficheros = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    m_ficheros << u"conf.bd"_s;
    m_ficheros.sort();
}

// Runs after each test, failed ones included. The folder is listed before conf.bd is removed
// because the expected list contains it, and the comparison comes last because a failing QCOMPARE
// returns at once and would leave the file for the next test.
void TstEnlazadorAnfitrion::cleanup()
{
    QStringList ahora =
        QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files | QDir::Hidden);
    ahora.sort();
    QFile::remove(m_conf);
    // Deciphered in memory only: no plain copy beside the configuration.
    QCOMPARE(ahora, m_ficheros);
}

// Returns an empty string on success, otherwise the first failed condition or the notice that no
// window came up. The exported call blocks while its window is open, so conducir does its work
// inside that call.
QString TstEnlazadorAnfitrion::abrir(const std::function<QString(QWidget *)> &conducir)
{
    QString fallo;
    const bool abierta = enVentanaModal<QWidget>(
        u"the connection settings window"_s, [this] { m_abrirConfigurador(); },
        [&](QWidget *ventana) {
            fallo = conducir(ventana);
            // After a failed step the window, and perhaps a box over it, is still open; unless
            // they are closed the library call would not return and the test would hang.
            if (!fallo.isEmpty())
                cerrarModales();
        },
        esVentana);
    return abierta ? fallo : u"the window did not open"_s;
}

void TstEnlazadorAnfitrion::cambiaTodoYVuelve()
{
    QVERIFY(qlm::TCrypto().escribirCifrado(m_conf, confCompartida(u"no"_s, {}, {}, {}, {}, u"es"_s),
                                           false));
    // Collects the box texts in order of appearance: 0 is the restart notice, 1 the refused
    // password.
    QStringList cajas;

    QString fallo = abrir([&](QWidget *v) {
        EXIGIR(!v->parentWidget() && v->isModal(), "not an ownerless modal window");
        EXIGIR(v->windowTitle() == u"Panel de configuración"_s, "not in Spanish");
        EXIGIR(hijo<QRadioButton>(v, "RadioButton1")->isChecked(), "direct not chosen");

        responderCaja(&cajas);
        pulsar(hijo<QRadioButton>(v, "val"));
        // value(0) gives an empty string when no box was answered, so the step fails with its text
        // instead of an index out of range. The notice is already in the language just chosen,
        // though the window opened in Spanish.
        EXIGIR(cajas.value(0) ==
                   u"Perquè tinguen efecte els canvis cal parar i iniciar l'aplicació."_s,
               "no restart notice in Valencian");

        pulsar(hijo<QRadioButton>(v, "RadioButton2"));
        EXIGIR(hijo<QGroupBox>(v, "GroupBox2")->isEnabled(), "proxy fields not enabled");
        escribirEn(hijo<QLineEdit>(v, "Edit1"), u"proxy.empresa.local"_s);
        escribirEn(hijo<QLineEdit>(v, "Edit2"), u"3128"_s);
        escribirEn(hijo<QLineEdit>(v, "usuario"), u"ana"_s);
        escribirEn(hijo<QLineEdit>(v, "clave"), u"se;creta"_s);
        // One call answers one box, so the second box needs a call of its own.
        responderCaja(&cajas);
        pulsarAccion(v, "Action1");
        EXIGIR(cajas.value(1) == u"El camp contrasenya de la configuració del PROXY no pot "
                                 "contindre el caràcter \";\"."_s,
               "semicolon not refused in Valencian");
        EXIGIR(v->isVisible(), "closed after a refusal");

        // The password alone is retyped; the stored result below shows that the other fields kept
        // their text through the refusal.
        escribirEn(hijo<QLineEdit>(v, "clave"), kClave);
        pulsarAccion(v, "Action1");
        EXIGIR(!v->isVisible(), "not closed by Aceptar");
        return QString();
    });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    // Exactly two: the second Action1 must save without raising another box.
    QCOMPARE(cajas.size(), 2);
    QCOMPARE(plano(), confCompartida(u"si"_s, u"proxy.empresa.local"_s, u"3128"_s, u"ana"_s, kClave,
                                     u"val"_s));

    // Opened again, the window speaks Valencian and shows what was stored; back to Spanish
    // and a direct connection, accepted with Enter.
    cajas.clear();
    fallo = abrir([&](QWidget *v) {
        EXIGIR(v->windowTitle() == u"Tauler de Configuració"_s, "not in Valencian");
        EXIGIR(hijo<QRadioButton>(v, "RadioButton2")->isChecked(), "proxy not chosen");
        // text() returns the real password whatever the echo mode, so the stored value and the
        // masking are checked separately.
        EXIGIR(hijo<QLineEdit>(v, "clave")->text() == kClave, "password not shown masked");
        EXIGIR(hijo<QLineEdit>(v, "clave")->echoMode() == QLineEdit::Password, "not masked");

        responderCaja(&cajas);
        pulsar(hijo<QRadioButton>(v, "es"));
        EXIGIR(cajas.value(0) ==
                   u"Debe parar e iniciar la aplicación para que sus cambios tengan efecto."_s,
               "no restart notice in Spanish");
        pulsar(hijo<QRadioButton>(v, "RadioButton1"));
        EXIGIR(!hijo<QGroupBox>(v, "GroupBox2")->isEnabled(), "proxy fields still enabled");
        QTest::keyClick(v, Qt::Key_Return);
        EXIGIR(!v->isVisible(), "not closed by Enter");
        return QString();
    });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    // Going back to a direct connection changes the first value and the language; host, port, user
    // and password stay stored although their fields are disabled.
    QCOMPARE(plano(), confCompartida(u"no"_s, u"proxy.empresa.local"_s, u"3128"_s, u"ana"_s, kClave,
                                     u"es"_s));
}

void TstEnlazadorAnfitrion::cancelarNoEscribe()
{
    const QByteArray inicial = confCompartida(u"si"_s, u"p"_s, u"80"_s, {}, {}, u"val"_s);
    QVERIFY(qlm::TCrypto().escribirCifrado(m_conf, inicial, false));
    QFile f(m_conf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The raw bytes are kept, not the deciphered text, so even a rewrite with the same settings
    // would be noticed if it enciphered them differently. The file is closed afterwards because
    // QFile refuses to open twice, and it is opened again below.
    const QByteArray cifrado = f.readAll();
    f.close();

    // Two settings are changed before Action2, so a save by mistake would have something different
    // to write.
    const QString fallo = abrir([](QWidget *v) {
        pulsar(hijo<QRadioButton>(v, "RadioButton1"));
        escribirEn(hijo<QLineEdit>(v, "usuario"), u"otro"_s);
        pulsarAccion(v, "Action2");
        EXIGIR(!v->isVisible(), "not closed by Cancelar");
        return QString();
    });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), cifrado);
}

// The window and its boxes are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TstEnlazadorAnfitrion)
#include "tst_enlazador_anfitrion.moc"
