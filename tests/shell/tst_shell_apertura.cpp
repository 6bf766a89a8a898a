// The report manager's first opening in the real program, on the desktops a clerk may have:
// the offscreen platform (which activates a window as it shows it), a real X display without
// a window manager (nothing ever activates the main window) and one with openbox (which
// activates it as it maps it). Whatever the desktop, the manager opens once; an activation
// of the main window after that never opens it again. QUELM07 runs as a process on a copy of
// the demo installation; its log says when the manager opens.

#include "tests/support/Esperas.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs a short X tool to its end; its output, or nothing when it fails.
std::optional<QString> herramienta(const QString &pantalla, const QString &programa,
                                   const QStringList &args)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(u"DISPLAY"_s, pantalla);
    p.setProcessEnvironment(entorno);
    p.start(programa, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A display of its own (Xvfb picks a free one), with openbox when asked.
class Pantalla
{
public:
    ~Pantalla()
    {
        for (QProcess *p : {&m_gestor, &m_xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
    }

    // Empty when all is ready, else what went wrong.
    QString arrancar(bool conGestor)
    {
        m_xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                                 u"-nolisten"_s, u"tcp"_s});
        QByteArray numero;
        QElapsedTimer reloj;
        reloj.start();
        while (!numero.contains('\n') && reloj.elapsed() < prueba::kLimiteEsperaMs &&
               m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.waitForReadyRead(100);
            numero += m_xvfb.readAllStandardOutput();
        }
        if (!numero.contains('\n'))
            return u"waited %1 s for Xvfb to give its display"_s.arg(prueba::kLimiteEsperaMs /
                                                                     1000);
        m_nombre = u":"_s + QString::fromLatin1(numero.trimmed());
        if (!conGestor)
            return {};
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"DISPLAY"_s, m_nombre);
        m_gestor.setProcessEnvironment(entorno);
        m_gestor.setStandardOutputFile(QProcess::nullDevice());
        m_gestor.setStandardErrorFile(QProcess::nullDevice());
        m_gestor.start(u"openbox"_s, {u"--sm-disable"_s});
        // Ready once it has claimed the display as its window manager.
        const bool listo = QTest::qWaitFor(
            [this] {
                const auto p =
                    herramienta(m_nombre, u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
                return p && p->contains(u"window id"_s);
            },
            prueba::kLimiteEsperaMs);
        return listo ? QString()
                     : u"waited %1 s for openbox to manage the display"_s.arg(
                           prueba::kLimiteEsperaMs / 1000);
    }

    QString nombre() const { return m_nombre; }

private:
    QProcess m_xvfb;
    QProcess m_gestor;
    QString m_nombre;
};

// QUELM07 running, with its log of the manager's openings read as it comes.
class Programa
{
public:
    explicit Programa(const QString &ejecutable, const QProcessEnvironment &entorno)
    {
        m_proceso.setProcessEnvironment(entorno);
        m_proceso.setReadChannel(QProcess::StandardError);
        m_proceso.setStandardOutputFile(QProcess::nullDevice());
        m_proceso.start(ejecutable, {});
        m_proceso.waitForStarted(prueba::kLimiteEsperaMs);
    }
    ~Programa()
    {
        m_proceso.kill();
        m_proceso.waitForFinished(10000);
    }

    // Reads the log for `ms`, or until the manager has opened `veces` times; how many times
    // it has.
    int esperarAperturas(int veces, int ms)
    {
        QElapsedTimer reloj;
        reloj.start();
        while (m_aperturas < veces && reloj.elapsed() < ms &&
               m_proceso.state() != QProcess::NotRunning) {
            m_proceso.waitForReadyRead(100);
            const QByteArray nuevo = m_proceso.readAllStandardError();
            m_registro += nuevo;
            m_resto += nuevo;
            qsizetype fin;
            while ((fin = m_resto.indexOf('\n')) >= 0) {
                if (m_resto.left(fin).trimmed() == "qlm.gestor|abriendo")
                    ++m_aperturas;
                m_resto.remove(0, fin + 1);
            }
        }
        return m_aperturas;
    }

    bool enMarcha() const { return m_proceso.state() == QProcess::Running; }
    // What the program has written to its log so far, for a failure's message.
    QByteArray registro()
    {
        m_registro += m_proceso.readAllStandardError();
        return m_registro.right(2000);
    }

private:
    QProcess m_proceso;
    QByteArray m_resto;
    QByteArray m_registro;
    int m_aperturas = 0;
};

} // namespace

class TstShellApertura : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void primeraApertura_data();
    void primeraApertura();

private:
    QTemporaryDir m_raiz;
    QString m_programa;
};

void TstShellApertura::initTestCase()
{
    QVERIFY(m_raiz.isValid());
    QCOMPARE(
        QProcess::execute(u"cp"_s, {u"-a"_s, QStringLiteral(QLM_DEMO_ROOT "/."), m_raiz.path()}),
        0);
    m_programa = m_raiz.filePath(u"QUELM07/QUELM07"_s);
    QVERIFY(QFileInfo(m_programa).isExecutable());
}

void TstShellApertura::primeraApertura_data()
{
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("openbox");
    // Focus given to the main window as soon as it is on the screen, as a click would.
    QTest::addColumn<bool>("enfocarAlVerse");

    QTest::newRow("offscreen, activated as it shows") << false << false << false;
    QTest::newRow("X without window manager, never activated") << true << false << false;
    QTest::newRow("X without window manager, focused as it shows") << true << false << true;
    QTest::newRow("X with openbox, activated as it maps") << true << true << false;
}

void TstShellApertura::primeraApertura()
{
    QFETCH(bool, x11);
    QFETCH(bool, openbox);
    QFETCH(bool, enfocarAlVerse);
    for (const char *falta : {"Xvfb", "openbox", "xdotool", "xprop"}) {
        if (x11 && (openbox || qstrcmp(falta, "openbox") != 0) &&
            QStandardPaths::findExecutable(QString::fromLatin1(falta)).isEmpty())
            QFAIL(qPrintable(
                u"%1 is not installed: the set-up installs it"_s.arg(QString::fromLatin1(falta))));
    }

    Pantalla pantalla;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The demo installation's own passphrase.
    entorno.remove(u"QLM_PASSPHRASE_FILE"_s);
    entorno.insert(u"QT_LOGGING_RULES"_s, u"qlm.gestor.info=true;qt.qpa.*=false"_s);
    entorno.insert(u"QT_MESSAGE_PATTERN"_s, u"%{category}|%{message}"_s);
    if (x11) {
        const QString error = pantalla.arrancar(openbox);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        entorno.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        entorno.insert(u"DISPLAY"_s, pantalla.nombre());
        // libxkbcommon-x11 hands strndup a string bounded by its length, not ended.
        entorno.insert(u"ASAN_OPTIONS"_s,
                       entorno.value(u"ASAN_OPTIONS"_s)
                           .replace(u"strict_string_checks=1"_s, u"strict_string_checks=0"_s));
    } else {
        entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }

    Programa programa(m_programa, entorno);
    const auto xdotool = [&](const QStringList &args) {
        return herramienta(pantalla.nombre(), u"xdotool"_s, args);
    };
    const QStringList principal = {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^KORVENAT"_s};
    if (enfocarAlVerse) {
        QString ventana;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         ventana = xdotool(principal).value_or(QString()).section(u'\n', 0, 0);
                         return !ventana.isEmpty() || !programa.enMarcha();
                     },
                     prueba::kLimiteEsperaMs),
                 "waited for the main window to be on the screen");
        QVERIFY2(!ventana.isEmpty(),
                 qPrintable(u"the program ended before its main window showed: "_s +
                            QString::fromUtf8(programa.registro())));
        QVERIFY(xdotool({u"windowfocus"_s, ventana}));
    }
    QVERIFY2(programa.esperarAperturas(1, prueba::kLimiteEsperaMs) == 1,
             qPrintable(u"waited %1 s for the report manager to open"_s.arg(
                 prueba::kLimiteEsperaMs / 1000)));

    if (x11) {
        // The user closes the manager and comes back to the main window: nothing opens again.
        const QStringList buscarGestor = {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                          u"^Panel de control"_s};
        QString gestor;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         gestor = xdotool(buscarGestor).value_or(QString()).section(u'\n', 0, 0);
                         return !gestor.isEmpty();
                     },
                     prueba::kLimiteEsperaMs),
                 "waited for the report manager's window to be on the screen");
        // Pressed again while the window stays: a key sent as the window is still being
        // mapped may be lost.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         xdotool({u"key"_s, u"--window"_s, gestor, u"Escape"_s});
                         QTest::qWait(200);
                         return xdotool(buscarGestor).value_or(QString()).isEmpty();
                     },
                     prueba::kLimiteEsperaMs),
                 "waited for the report manager to close on Escape");
        const QString ventana = xdotool(principal).value_or(QString()).section(u'\n', 0, 0);
        QVERIFY(!ventana.isEmpty());
        QVERIFY(xdotool({openbox ? u"windowactivate"_s : u"windowfocus"_s, u"--sync"_s, ventana}));
        QCOMPARE(xdotool({u"getwindowfocus"_s}), std::optional<QString>(ventana));
    }
    // Long enough for a second opening after its rest, had the activation asked for one.
    QCOMPARE(programa.esperarAperturas(2, 2000), 1);
    QVERIFY2(programa.enMarcha(), "the program ended");
}

QTEST_GUILESS_MAIN(TstShellApertura)
#include "tst_shell_apertura.moc"
