#include "tests/lanzador/InstalacionPrueba.h"
#include "tests/support/Plazos.h"

#include "launcher/Lanzador.h"

#include "core/Win1252.h"
#include "registry/RegistryStore.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qlm;
using namespace qlm::winmsg;

namespace {

// A window of the test that plays an updater: records every block it is sent.
struct VentanaPrueba
{
    MessageWindow ventana;
    QList<QByteArray> recibidos;
    QList<quint32> mensajes; // posted to it

    bool crear(const QString &clase)
    {
        // Both callbacks are in place before create(), so nothing that arrives once the window
        // exists goes unrecorded. They hold this, so the object has to outlive its window's
        // traffic.
        ventana.setCopyDataHandler([this](const CopyDataMessage &m) -> qint64 {
            recibidos.append(m.data);
            return kRespuestaCopyData;
        });
        QObject::connect(&ventana, &MessageWindow::messagePosted, &ventana,
                         [this](quint32 mensaje) { mensajes.append(mensaje); });
        return ventana.create(clase, QStringLiteral("prueba"));
    }
    Handle handle() const { return ventana.handle(); }
};

} // namespace

class TstLanzadorProcesos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fixture is built once, while init() and cleanup() run around every test and every data
    // row, so each row starts a launcher of its own.
    void initTestCase();
    void init();
    void cleanup();

    void ajustesARenovador();
    void ajustesAlInstaladorYClasesAjenas();
    void unaSolaInstancia();
    void arranquesSimultaneos();
    void cierrePorElInstalador();
    void bibliotecaDeArranque_data();
    void bibliotecaDeArranque();
    void configuracionIlegible();
    void ajustesRechazadosCierranAlActualizador_data();
    void ajustesRechazadosCierranAlActualizador();
    void actualizadoresRechazadosTerminan();

private:
    // Starts the launcher and waits until its window is registered.
    Handle arrancar(const prueba::Ajustes &a);
    QProcessEnvironment entorno() const;
    QByteArray esperado(const QByteArray &servidor, const QByteArray &proxy) const;

    QTemporaryDir m_dir;
    QString m_carpeta;
    // Its size is the signal the tests wait for: above zero means that Renovador has had its
    // answer from the launcher.
    QString m_salidaRenovador;
    // Holds what the start-up library wrote when its procedure was called; no file means that it
    // was not called.
    QString m_marca;
    QString m_eco;
    // The launcher that cleanup() stops. It stays null in a test that starts none, so cleanup()
    // checks it first.
    std::unique_ptr<QProcess> m_lanzador;
};

void TstLanzadorProcesos::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set in the test's own environment, because entorno() copies that to the children: launcher,
    // updaters and test windows must use the same directory to find one another.
    qputenv("QLM_WINMSG_DIR", m_dir.filePath(QStringLiteral("w")).toLocal8Bit());
    // The canonical path matters because esperado() compares this folder with the one the launcher
    // reports; a symbolic link in the temporary path would make them differ. It is taken from the
    // existing directory, as the result is empty for a path that does not exist yet.
    m_carpeta = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/KORVENAT");
    QVERIFY(QDir().mkpath(m_carpeta));
    // A sibling of the installed folder, so that "../fuera/" seen from there leads to it.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fuera"))));
    // The launcher finds its configuration, key store and libraries beside its program.
    QVERIFY(QFile::copy(QStringLiteral(RIVIDO_EXE), m_carpeta + QStringLiteral("/Rivido")));
    QVERIFY(QFile::copy(QStringLiteral(RENOVADOR_EXE), m_carpeta + QStringLiteral("/Renovador")));
    // The installer stand-in only records how it was started.
    QVERIFY(QFile::copy(QStringLiteral(ECO_PRUEBA), m_carpeta + QStringLiteral("/Montador")));
    QVERIFY(QFile::copy(QStringLiteral(BIBLIOTECA_PRUEBA),
                        m_carpeta + QStringLiteral("/libConfigurador.so")));
    // The same library as inside the folder: when this copy is not run, its place is the reason
    // and not its content.
    QVERIFY(QFile::copy(QStringLiteral(BIBLIOTECA_PRUEBA),
                        m_dir.filePath(QStringLiteral("fuera/libConfigurador.so"))));
    QVERIFY(prueba::escribirRegistro(m_carpeta + QStringLiteral("/registro.json"), m_carpeta,
                                     m_carpeta + u'/'));
    QVERIFY(
        prueba::escribirMenu(m_carpeta + QStringLiteral("/menu.bd"),
                             "<Menu><Entradas><Entrada><Titulo><val>P</val><cas>P</cas></Titulo>"
                             "<Subentradas/></Entrada></Entradas></Menu>"));
    m_salidaRenovador = m_dir.filePath(QStringLiteral("renovador.bin"));
    m_marca = m_dir.filePath(QStringLiteral("marca.txt"));
    m_eco = m_dir.filePath(QStringLiteral("montador.txt"));
}

void TstLanzadorProcesos::init()
{
    // A file left by the test before would satisfy the waits for a size above zero at once.
    QFile::remove(m_salidaRenovador);
    QFile::remove(m_marca);
    QFile::remove(m_eco);
}

// Stops the launcher first and only then waits for the updater windows, since a live launcher
// could still be starting one. A window left over would be found by the next test's findWindows().
void TstLanzadorProcesos::cleanup()
{
    // The wait below is bounded and its result dropped: in the tests where the settings are
    // refused, Renovador may never write its file.
    if (m_lanzador && m_lanzador->state() != QProcess::NotRunning) {
        // Let the Renovador it started get its answer, so that it ends at once.
        (void)QTest::qWaitFor([this] { return QFileInfo(m_salidaRenovador).size() > 0; }, 10000);
        m_lanzador->kill();
        m_lanzador->waitForFinished(5000);
    }
    m_lanzador.reset();
    // A Renovador stand-in that got its settings has ended; wait for any other to go.
    QTRY_VERIFY_WITH_TIMEOUT(findWindows(kClaseActualizador).isEmpty(), 20000);
}

QProcessEnvironment TstLanzadorProcesos::entorno() const
{
    // Starts from the current environment, which carries the QLM_WINMSG_DIR set in initTestCase().
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // A value inherited from outside would take the launcher away from the registro.json beside
    // its program.
    e.remove(QStringLiteral("QLM_REGISTRY_FILE"));
    e.insert(QStringLiteral("QLM_RENOVADOR_SALIDA"), m_salidaRenovador);
    // Five seconds, well under the 20 that cleanup() allows for the updater windows to disappear.
    e.insert(QStringLiteral("QLM_RENOVADOR_ESPERA_MS"), QStringLiteral("5000"));
    e.insert(QStringLiteral("QLM_PRUEBA_MARCA"), m_marca);
    e.insert(QStringLiteral("QLM_PRUEBA_ECO"), m_eco);
    return e;
}

// Returns 0 when the settings cannot be written, the program does not start, or no window of its
// own appears within ten seconds. The settings go to disk before the start because the launcher
// reads them while starting.
Handle TstLanzadorProcesos::arrancar(const prueba::Ajustes &a)
{
    if (!prueba::escribirConfiguracion(m_carpeta, a))
        return 0;
    m_lanzador = std::make_unique<QProcess>();
    m_lanzador->setProcessEnvironment(entorno());
    m_lanzador->setProcessChannelMode(QProcess::ForwardedChannels);
    m_lanzador->start(m_carpeta + QStringLiteral("/Rivido"), {});
    if (!m_lanzador->waitForStarted(5000))
        return 0;
    Handle h = 0;
    (void)QTest::qWaitFor(
        [&] {
            // The class alone is not enough, since another launcher may have a window of it; the
            // process id picks the one started here.
            for (Handle w : findWindows(kClaseLanzador)) {
                const auto info = windowInfo(w);
                if (info && info->pid == m_lanzador->processId())
                    h = w;
            }
            // Also stops when the launcher has ended, so that a start that fails does not cost the
            // whole ten seconds.
            return h != 0 || m_lanzador->state() == QProcess::NotRunning;
        },
        10000);
    return h;
}

// The settings text with the installed programs of the test's key store and its NUL.
QByteArray TstLanzadorProcesos::esperado(const QByteArray &servidor, const QByteArray &proxy) const
{
    // Each argument brings its own closing semicolons: the proxy is four fields,
    // "proxy.local;3128;ana;...;" when in use and ";;;;" when not. The literal is cut after \xF1
    // because the "a" that follows would be read as another hexadecimal digit. The final NUL is
    // added as a one-byte array, since a "\0" literal would append nothing.
    return "2;" + toWin1252(m_carpeta) + "/Rivido;" + servidor + proxy +
           "QUELM07;;/opt/Pe\xF1"
           "a/QUELM07;Rivido;2.1;" +
           toWin1252(m_carpeta) + ";" + QByteArray(1, '\0');
}

void TstLanzadorProcesos::ajustesARenovador()
{
    prueba::Ajustes a;
    // With the proxy active its four fields are filled in the text expected below; the default
    // settings leave them empty.
    a.activo = QStringLiteral("si");
    a.idioma = QStringLiteral("val");
    const Handle lanzador = arrancar(a);
    QVERIFY(lanzador);
    // The installer first, with the launcher's window, the mode, the language as stored, the
    // notice and the theme.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_eco).size() > 0, 10000);
    QFile eco(m_eco);
    QVERIFY(eco.open(QIODevice::ReadOnly));
    QCOMPARE(eco.readAll().trimmed(),
             "[\"" + QByteArray::number(lanzador) +
                 "\",\"oculto\",\"val\",\"Hay nuevos "
                 "programas disponibles. Pulse aquí para instalarlos o ejecute el instalador.\","
                 "\"4\"]");
    // Then Renovador, which asks for the update settings.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_salidaRenovador).size() > 0, 10000);
    QFile f(m_salidaRenovador);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The password is expected in Windows-1252, one byte per character: \xF1 is "ñ" and \x80 is
    // "€".
    QCOMPARE(f.readAll(),
             esperado("https://upd.example;8443;/renovador/;comprobar.jsp;descarga.jsp;",
                      "proxy.local;3128;ana;contrase\xF1"
                      "a\x80;"));
}

void TstLanzadorProcesos::ajustesAlInstaladorYClasesAjenas()
{
    QVERIFY(arrancar(prueba::Ajustes{}));
    const Handle lanzador = findWindow(kClaseLanzador);
    VentanaPrueba ajena, instalador;
    QVERIFY(ajena.crear(QStringLiteral("Ajena_KORVENAT")));
    QVERIFY(instalador.crear(kClaseInstalador));

    // Requests naming a window of another class are ignored, whoever posts them.
    QVERIFY(postMessage(lanzador, WM_CONFIG_INSTALADOR, ajena.handle()));
    // The installer's window is refused here and served on the next line: the class accepted
    // depends on the message.
    QVERIFY(postMessage(lanzador, WM_CONFIG_ACTUALIZADOR, instalador.handle()));
    QVERIFY(postMessage(lanzador, WM_CONFIG_INSTALADOR, instalador.handle()));
    QTRY_COMPARE_WITH_TIMEOUT(instalador.recibidos.size(), 1, 10000);
    // Messages are handled in order: by now the two refused requests are behind us.
    QVERIFY(ajena.recibidos.isEmpty());
    // The first block must be the installer's settings, so an answer to either refused request
    // would show up here.
    QCOMPARE(instalador.recibidos.at(0),
             esperado("http://127.0.0.1;18080;/instalador/;versiones.jsp;bajar.jsp;", ";;;;"));
}

void TstLanzadorProcesos::unaSolaInstancia()
{
    const Handle primera = arrancar(prueba::Ajustes{});
    QVERIFY(primera);
    QProcess segunda;
    segunda.setProcessEnvironment(entorno());
    segunda.start(m_carpeta + QStringLiteral("/Rivido"), {});
    QVERIFY(segunda.waitForFinished(10000));
    QCOMPARE(segunda.exitStatus(), QProcess::NormalExit);
    QCOMPARE(segunda.exitCode(), 0);
    // Comparing with the first handle, not just counting, shows that the window left is the first
    // launcher's and not a replacement.
    QCOMPARE(findWindows(kClaseLanzador), QList<Handle>{primera});
    QCOMPARE(m_lanzador->state(), QProcess::Running);
}

void TstLanzadorProcesos::arranquesSimultaneos()
{
    // Started together, all may look before any has registered: one stays all the same.
    QVERIFY(prueba::escribirConfiguracion(m_carpeta, prueba::Ajustes{}));
    // Held by pointer because a QProcess cannot be moved, and the survivor has to be handed over
    // to m_lanzador.
    std::vector<std::unique_ptr<QProcess>> lanzadores;
    for (int i = 0; i < 4; ++i) {
        lanzadores.push_back(std::make_unique<QProcess>());
        lanzadores.back()->setProcessEnvironment(entorno());
        lanzadores.back()->start(m_carpeta + QStringLiteral("/Rivido"), {});
    }
    // A process still starting counts as running, so the count cannot drop to 1 before the others
    // have really ended.
    auto enMarcha = [&] {
        return std::count_if(lanzadores.begin(), lanzadores.end(),
                             [](const auto &p) { return p->state() != QProcess::NotRunning; });
    };
    QTRY_COMPARE_WITH_TIMEOUT(enMarcha(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(findWindows(kClaseLanzador).size(), 1, 5000);
    for (auto &p : lanzadores) {
        if (p->state() == QProcess::NotRunning) {
            // Giving way to another launcher is a normal end, not an error.
            QCOMPARE(p->exitCode(), 0);
        } else {
            // The registered window must belong to the process that stayed, not to one that
            // registered and then left.
            QCOMPARE(windowInfo(findWindow(kClaseLanzador))->pid, p->processId());
            m_lanzador = std::move(p); // stopped by cleanup()
        }
    }
}

void TstLanzadorProcesos::cierrePorElInstalador()
{
    const Handle lanzador = arrancar(prueba::Ajustes{});
    QVERIFY(lanzador);
    VentanaPrueba ajena, instalador;
    QVERIFY(ajena.crear(QStringLiteral("Ajena_KORVENAT")));
    QVERIFY(instalador.crear(kClaseInstalador));

    // Only the installer closes the launcher; a request answered afterwards shows that the
    // foreign close went by without effect.
    QVERIFY(postMessage(lanzador, WM_CERRAR_RIVIDO, ajena.handle()));
    // No window at all is no installer either.
    QVERIFY(postMessage(lanzador, WM_CERRAR_RIVIDO, 0));
    QVERIFY(postMessage(lanzador, WM_CONFIG_INSTALADOR, instalador.handle()));
    QTRY_COMPARE_WITH_TIMEOUT(instalador.recibidos.size(), 1, 10000);
    QCOMPARE(m_lanzador->state(), QProcess::Running);

    QVERIFY(postMessage(lanzador, WM_CERRAR_RIVIDO, instalador.handle()));
    QVERIFY(m_lanzador->waitForFinished(10000));
    QCOMPARE(m_lanzador->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_lanzador->exitCode(), 0);
    // Retried, as the window may stay registered for a moment after its process has ended.
    QTRY_VERIFY(!isWindow(lanzador));
}

void TstLanzadorProcesos::bibliotecaDeArranque_data()
{
    QTest::addColumn<QString>("biblioteca");
    QTest::addColumn<QString>("marca");

    // The settings name "Configurador.dll" while the folder holds libConfigurador.so: the expected
    // mark shows that the launcher finds one by the name of the other.
    QTest::newRow("in the launcher's folder") << "Configurador.dll"
                                              << "sin\n";
    // The file does exist there, so the empty mark means that the library was refused, not that it
    // was missing.
    QTest::newRow("parent folder") << "../fuera/libConfigurador.so"
                                   << "";
    QTest::newRow("absolute path elsewhere")
        << m_dir.filePath(QStringLiteral("fuera/libConfigurador.so")) << "";
}

void TstLanzadorProcesos::bibliotecaDeArranque()
{
    QFETCH(QString, biblioteca);
    QFETCH(QString, marca);
    prueba::Ajustes a;
    a.dllconfN = biblioteca;
    a.dllconfF = QStringLiteral("abrirConfigurador");
    QVERIFY(arrancar(a));
    // The updaters are started after the start-up procedure.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_salidaRenovador).size() > 0, 10000);
    QFile f(m_marca);
    // A missing file gives a null string, which compares equal to the "" of the refused rows.
    QCOMPARE(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString(), marca);
}

void TstLanzadorProcesos::configuracionIlegible()
{
    prueba::Ajustes a;
    // Not a number, which makes the whole configuration unreadable.
    a.nejecutables = QStringLiteral("x");
    (void)arrancar(a); // its window may show up for a moment before the configuration is read
    QTRY_COMPARE_WITH_TIMEOUT(m_lanzador->state(), QProcess::NotRunning, 10000);
    QCOMPARE(m_lanzador->exitCode(), 1);
    // Nothing was started: Renovador never asked, and no updater window is around.
    QVERIFY(!QFile::exists(m_salidaRenovador));
    QVERIFY(findWindows(kClaseActualizador).isEmpty());
}

void TstLanzadorProcesos::ajustesRechazadosCierranAlActualizador_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("carpeta");
    // "Ω" has no place in Windows-1252 while "ñ" has, so each row spoils exactly one of the two
    // texts.
    QTest::newRow("a setting") << QStringLiteral("clΩve") << QStringLiteral("/opt/Peña/QUELM07");
    QTest::newRow("a program's folder in the key store")
        << QStringLiteral("clave") << QStringLiteral("/opt/PeΩa/QUELM07");
}

// Uses a Lanzador inside the test process, with no child, so that its aviso signal can be counted.
// Both windows must get exactly one WM_CLOSE and no settings.
void TstLanzadorProcesos::ajustesRechazadosCierranAlActualizador()
{
    // A text the settings cannot carry: both updaters are refused and asked to close, and the
    // user hears of it once, not once per updater.
    QFETCH(QString, clave);
    QFETCH(QString, carpeta);
    prueba::Ajustes a;
    a.activo = QStringLiteral("si");
    a.proxyPwd = clave;
    QVERIFY(prueba::escribirConfiguracion(m_carpeta, a));
    // A key store of its own, so that the registro.json of the other tests stays as it was.
    const QString registro = m_dir.filePath(QStringLiteral("registro-rechazo.json"));
    QVERIFY(prueba::escribirRegistro(registro, m_carpeta, m_carpeta + u'/'));
    {
        QFile f(registro);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // In the first row the replacement equals the original, and the key store keeps its usual
        // folder.
        const QByteArray texto = f.readAll().replace("/opt/Peña/QUELM07", carpeta.toUtf8());
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    qputenv("QLM_REGISTRY_FILE", QFile::encodeName(registro));
    platform::RegistryStore::reset();
    // Runs on every way out, as a failed QVERIFY returns from the function. Declared before the
    // launcher object, it restores the key store only after that object is gone.
    const auto restaurar = qScopeGuard([] {
        qunsetenv("QLM_REGISTRY_FILE");
        platform::RegistryStore::reset();
    });
    lanzador::Lanzador l(m_carpeta, m_carpeta + QStringLiteral("/Rivido"));
    QSignalSpy avisos(&l, &lanzador::Lanzador::aviso);
    VentanaPrueba instalador, renovador;
    QVERIFY(instalador.crear(kClaseInstalador));
    QVERIFY(renovador.crear(kClaseActualizador));
    l.AtenderPeticion(WM_CONFIG_INSTALADOR, instalador.handle());
    l.AtenderPeticion(WM_CONFIG_ACTUALIZADOR, renovador.handle());
    QTRY_COMPARE_WITH_TIMEOUT(instalador.mensajes, QList<quint32>{WM_CLOSE}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(renovador.mensajes, QList<quint32>{WM_CLOSE}, 10000);
    QVERIFY(instalador.recibidos.isEmpty());
    QVERIFY(renovador.recibidos.isEmpty());
    // Checked after both windows have been told to close, so both refusals are already behind when
    // the notices are counted.
    QTRY_COMPARE(avisos.size(), 1);
    QVERIFY2(avisos.at(0).at(0).toString().contains(QStringLiteral("«Ω»")),
             qPrintable(avisos.at(0).at(0).toString()));
}

void TstLanzadorProcesos::actualizadoresRechazadosTerminan()
{
    // The real updaters, started as the launcher starts them, asking a real launcher that
    // cannot send the settings: each ends instead of waiting (hidden, with no icon, Montador
    // would otherwise wait for ever and keep the launcher from closing).
    prueba::Ajustes a;
    a.activo = QStringLiteral("si");
    a.proxyPwd = QStringLiteral("clΩve");
    const Handle lanzador = arrancar(a);
    QVERIFY(lanzador);
    QProcessEnvironment e = entorno();
    // Ten minutes instead of the five seconds of entorno(), so that Renovador's own time limit
    // does not end it before the launcher's close does.
    e.insert(QStringLiteral("QLM_RENOVADOR_ESPERA_MS"), QStringLiteral("600000"));
    QProcess montador;
    montador.setProcessEnvironment(e);
    montador.setProcessChannelMode(QProcess::ForwardedChannels);
    // This is the real installer; the Montador in the installed folder only records its arguments
    // and would prove nothing here. The window goes as a decimal number, and Renovador below takes
    // the same list without the notice.
    montador.start(QStringLiteral(MONTADOR_PRUEBA),
                   {QString::number(lanzador), QStringLiteral("oculto"), QStringLiteral("es"),
                    QStringLiteral("Hay nuevos programas disponibles."), QStringLiteral("4")});
    QProcess renovador;
    renovador.setProcessEnvironment(e);
    renovador.start(m_carpeta + QStringLiteral("/Renovador"),
                    {QString::number(lanzador), QStringLiteral("oculto"), QStringLiteral("es"),
                     QStringLiteral("4")});
    // An empty string means that the process ended in time; otherwise it holds the text to report.
    QString espera = prueba::esperarFin(montador, QStringLiteral("the refused Montador"));
    QVERIFY2(espera.isEmpty(), qPrintable(espera));
    QCOMPARE(montador.exitStatus(), QProcess::NormalExit);
    QCOMPARE(montador.exitCode(), 0);
    espera = prueba::esperarFin(renovador, QStringLiteral("the refused Renovador"));
    QVERIFY2(espera.isEmpty(), qPrintable(espera));
    // The code and the printed text together tell a close by the launcher from any other end.
    QCOMPARE(renovador.exitCode(), 4);
    QVERIFY(renovador.readAllStandardOutput().contains("cerrado por el lanzador"));
    // Nothing of the family is left open: the launcher may close.
    QTRY_VERIFY_WITH_TIMEOUT(findWindows(kClaseInstalador).isEmpty(), 10000);
    QCOMPARE(m_lanzador->state(), QProcess::Running);
}

// No graphical application is needed, only the event loop that delivers the window messages and
// process signals.
QTEST_GUILESS_MAIN(TstLanzadorProcesos)
#include "tst_lanzador_procesos.moc"
