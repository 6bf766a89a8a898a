// The demo's own scripts as a newcomer starts them, without a terminal (no controlling
// terminal, standard input at its end, no runtime folder): the real server stand-ins on a
// demo installation whose programs are stand-ins of their own (programa_demo.cpp).
#include "tests/support/Plazos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

constexpr int kEspera = 60000;

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool enlazar(const QString &destino, const QString &enlace)
{
    return QFile::link(destino, enlace);
}

bool copiarEjecutable(const QString &origen, const QString &destino)
{
    return QFile::copy(origen, destino) &&
           QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// True when something listens on the loopback port.
bool escucha(const QString &puerto)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), puerto.toUShort());
    return s.waitForConnected(3000);
}

// Processes whose executable lies under the folder.
QStringList procesosBajo(const QString &carpeta)
{
    QStringList encontrados;
    const QString raiz = QFileInfo(carpeta).canonicalFilePath() + u'/';
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.startsWith(raiz))
            encontrados << pid + u' ' + exe;
    }
    return encontrados;
}

// A build folder holding only what the demo's scripts run: the real server stand-ins and the
// demo's signed update, and an installation of stand-in programs.
class BuildDemo
{
public:
    BuildDemo()
    {
        const QString b = build();
        m_valida =
            QDir().mkpath(b + QStringLiteral("/bin")) &&
            QDir().mkpath(raiz() + QStringLiteral("/QUELM07")) &&
            enlazar(QStringLiteral(SERVIDOR_KORVENAT),
                    b + QStringLiteral("/bin/servidor-korvenat")) &&
            enlazar(QStringLiteral(SERVIDOR_ACTUALIZACIONES),
                    b + QStringLiteral("/bin/servidor-actualizaciones")) &&
            enlazar(QStringLiteral(DEMO_CATALOGO), b + QStringLiteral("/demo/actualizaciones")) &&
            QFile::copy(qEnvironmentVariable("QLM_PASSPHRASE_FILE"),
                        raiz() + QStringLiteral("/sistema.key"));
        for (const char *p : {"Rivido", "Montador", "QUELM07/QUELM07"})
            m_valida = m_valida && copiarEjecutable(QStringLiteral(PROGRAMA_DEMO),
                                                    raiz() + u'/' + QLatin1String(p));
        // A `cmake` that fails at once: a script that would build says so instead.
        m_valida = m_valida && QDir().mkpath(m_dir.filePath(QStringLiteral("sin-compilar")));
        QFile cmake(m_dir.filePath(QStringLiteral("sin-compilar/cmake")));
        m_valida = m_valida && cmake.open(QIODevice::WriteOnly) &&
                   cmake.write("#!/bin/sh\necho 'cmake run' >&2\nexit 1\n") > 0;
        cmake.close();
        m_valida = m_valida &&
                   QFile::setPermissions(cmake.fileName(),
                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool valida() const { return m_valida && m_dir.isValid(); }
    QString build() const { return m_dir.filePath(QStringLiteral("build")); }
    QString raiz() const { return build() + QStringLiteral("/demo/KORVENAT"); }
    QString log() const { return build() + QStringLiteral("/demo/servidores.log"); }
    QStringList programas() const
    {
        return QString::fromUtf8(leer(raiz() + QStringLiteral("/programas.log")))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QString puerto(const QString &prefijo) const
    {
        return QRegularExpression(u'^' + prefijo + QStringLiteral(" (\\d+)$"),
                                  QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(leer(log())))
            .captured(1);
    }

    // A script of the demo started as from a desktop shortcut: in a session of its own,
    // without a terminal, its input at its end and no runtime folder; the servers on free
    // ports; `cmake` one that fails, so that a demo that would build says so at once.
    std::unique_ptr<QProcess> iniciar(const QString &script, const QStringList &args) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        entorno.insert(QStringLiteral("QLM_DEMO_PUERTO_AGENCIA"), QStringLiteral("0"));
        entorno.insert(QStringLiteral("QLM_DEMO_PUERTO_ACTUALIZACIONES"), QStringLiteral("0"));
        entorno.insert(QStringLiteral("BUILD_DIR"), build());
        entorno.insert(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("sin-compilar")) +
                                                   u':' + entorno.value(QStringLiteral("PATH")));
        p->setProcessEnvironment(entorno);
        p->setStandardInputFile(QProcess::nullDevice());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setChildProcessModifier([] { ::setsid(); });
        p->start(QStringLiteral(SCRIPTS) + u'/' + script, args);
        return p;
    }

private:
    QTemporaryDir m_dir;
    bool m_valida = false;
};

} // namespace

class TstDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actualizacionSinTerminal();
    void segundaDemoRechazada_data();
    void segundaDemoRechazada();
};

void TstDemo::actualizacionSinTerminal()
{
    // The launcher closed for the installation while the updater downloads, then started
    // again by it: the servers answer the updater, and the demo ends with its last program.
    BuildDemo demo;
    QVERIFY(demo.valida());
    auto sesion = demo.iniciar(QStringLiteral("sesion-demo.sh"),
                               {demo.build(), QStringLiteral("--lanzador")});
    const QString espera = prueba::esperarFin(*sesion, QStringLiteral("the demo session"), kEspera);
    QVERIFY2(espera.isEmpty(), qPrintable(espera));
    const QString salida = QString::fromUtf8(sesion->readAll());
    QCOMPARE(sesion->exitStatus(), QProcess::NormalExit);
    QVERIFY2(sesion->exitCode() == 0, qPrintable(salida));
    const QStringList abiertos = procesosBajo(demo.raiz());
    // A demo that ended too soon leaves its programs to finish without servers.
    QTRY_VERIFY_WITH_TIMEOUT(procesosBajo(demo.raiz()).isEmpty(), kEspera);

    const QStringList programas = demo.programas();
    QCOMPARE(programas.size(), 5);
    const qsizetype setup =
        QFileInfo(QStringLiteral(DEMO_CATALOGO) + QStringLiteral("/QUELM07.exe")).size();
    QVERIFY(setup > 0);
    QCOMPARE(programas.at(2), QStringLiteral("Montador descarga %1").arg(setup));
    QCOMPARE(programas.at(4), QStringLiteral("Rivido fin"));
    QVERIFY2(abiertos.isEmpty(), qPrintable(abiertos.join(u'\n')));
    // Then the servers went.
    const QString puerto = demo.puerto(QStringLiteral("PUERTO"));
    QVERIFY(!puerto.isEmpty());
    QVERIFY(!escucha(puerto));
    QVERIFY(!escucha(demo.puerto(QStringLiteral("HTTP"))));

    // Every program met the others in one private runtime folder, and found it without a
    // word on the terminal; it is gone with the demo.
    QVERIFY2(!salida.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(salida));
    QVERIFY2(!salida.contains(QStringLiteral("QStandardPaths")), qPrintable(salida));
    QString runtime;
    for (const QString &linea : programas) {
        const qsizetype i = linea.indexOf(QStringLiteral("runtime="));
        if (i < 0)
            continue;
        const QString este = linea.mid(i + 8);
        QVERIFY(!este.isEmpty());
        QVERIFY2(runtime.isEmpty() || runtime == este, qPrintable(linea));
        runtime = este;
    }
    QVERIFY(!runtime.isEmpty());
    QVERIFY(!QFileInfo::exists(runtime));
    QVERIFY2(salida.endsWith(QStringLiteral("Every program of the demo has ended; its servers "
                                            "are stopped.\n")),
             qPrintable(salida));
}

void TstDemo::segundaDemoRechazada_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("run-demo") << QStringLiteral("run-demo.sh") << QStringList();
    QTest::newRow("sesion") << QStringLiteral("sesion-demo.sh") << QStringList{QString()};
}

void TstDemo::segundaDemoRechazada()
{
    // A demo of the report editor, open; a second demo of the same build is refused and
    // leaves the first one's servers and log alone.
    QFETCH(QString, script);
    QFETCH(QStringList, argumentos);
    BuildDemo demo;
    QVERIFY(demo.valida());
    auto primera = demo.iniciar(QStringLiteral("sesion-demo.sh"), {demo.build()});
    // The report editor's stand-in ends once told, whatever this test found.
    const auto terminar = qScopeGuard([&demo] {
        QFile fin(demo.raiz() + QStringLiteral("/fin"));
        (void)fin.open(QIODevice::WriteOnly);
    });
    QTRY_VERIFY_WITH_TIMEOUT(demo.programas().size() == 1, kEspera);
    QVERIFY(demo.programas().first().startsWith(QStringLiteral("QUELM07")));
    const QByteArray log = leer(demo.log());
    const QString puerto = demo.puerto(QStringLiteral("PUERTO"));
    QVERIFY(!puerto.isEmpty());

    if (!argumentos.isEmpty())
        argumentos.first() = demo.build();
    auto segunda = demo.iniciar(script, argumentos);
    QString espera = prueba::esperarFin(*segunda, QStringLiteral("the second demo"), kEspera);
    QVERIFY2(espera.isEmpty(), qPrintable(espera));
    const QString salida = QString::fromUtf8(segunda->readAll());
    QCOMPARE(segunda->exitCode(), 1);
    QVERIFY2(salida.startsWith(QStringLiteral("A demo of %1 is already running").arg(demo.build())),
             qPrintable(salida));
    QCOMPARE(leer(demo.log()), log);
    QVERIFY(escucha(puerto));
    QCOMPARE(primera->state(), QProcess::Running);
    QCOMPARE(demo.programas().size(), 1);

    QFile fin(demo.raiz() + QStringLiteral("/fin"));
    QVERIFY(fin.open(QIODevice::WriteOnly));
    fin.close();
    espera = prueba::esperarFin(*primera, QStringLiteral("the first demo, told to end"), kEspera);
    QVERIFY2(espera.isEmpty(), qPrintable(espera));
    QCOMPARE(primera->exitCode(), 0);
    QCOMPARE(demo.programas().last(), QStringLiteral("QUELM07 fin"));
    QVERIFY(!escucha(puerto));
}

QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
