// The start as the user feels it, whole processes side by side: QUELM07 on a copy of the demo
// installation holding N reports, a bare Qt program with one empty main window, and a minimal
// lister that reads, deciphers and shows the same reports (lista_minima), started in turn
// round after round. Prints the medians of the times from starting the process to the first
// paint of the main window, to the first paint of the report manager and to the manager's list
// complete, and their ratios to the bare program's first paint (goals: the list complete
// <= 2.5 x bare with 1,000 reports and <= 3 x bare with 10,000) and to the minimal lister's
// list complete (goal: <= 1.5 x at both sizes). A run whose list never holds every report, or
// whose rows do not name every report, counts as failed.
//
// The paints are taken from Qt's own log of the widgets' flushes to the screen. The lists are
// read from outside the programs' code: a probe (the generic plugin "sondalistas") that Qt
// loads into each program logs the rows a list view holds whenever it paints with a new count,
// and once every report is there, how many distinct names its rows show. All lines are
// stamped with the monotonic clock the processes share. Runs on the X display when there is
// one and QT_QPA_PLATFORM does not say otherwise (the manager opens on the main window's first
// activation, which needs a window manager), offscreen elsewhere. Its ratios mean something
// only in a plain build, pinned to two cores with the other load of the machine kept off
// them:
//
//     taskset -c 2,3 bench_arranque [--otra DEMO] [N ...]        default: 1000 10000
//
// With --otra, the demo installation of another build (its KORVENAT folder) is laid out the
// same way and its QUELM07 runs in the same rounds, so that two builds compare side by side.

#include "bench/LineasProceso.h"
#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRondas = 7;

// One program of the rounds and what it must show.
struct Programa
{
    QString nombre; // as the figures name it
    QString ruta;
    QStringList argumentos;
    QString ventana;  // object name of the main window whose first paint is timed
    QString gestor;   // of the report manager's window, when there is one
    QString lista;    // of the window whose list view is watched, when there is one
    qint64 filas = 0; // the rows that list must hold
};

struct Pintados
{
    qint64 principal = -1; // ms from the start to the main window's first paint
    qint64 gestor = -1;    // to the report manager's
    qint64 lista = -1;     // to the first paint of the list holding every report
    qint64 filas = -1;     // the most rows the list was seen holding
    qint64 nombres = -1;   // the distinct names its rows then showed
};

quint32 ahoraMs()
{
    // The clock of Qt's "%{time boot}" stamps.
    return quint32(QDeadlineTimer::current().deadline());
}

// Starts the program and waits for the paints it needs, or for 30 s; the process is then
// ended.
Pintados lanzar(const Programa &programa, QProcessEnvironment entorno)
{
    static const QRegularExpression pintado(QStringLiteral(
        R"re(^\s*(\d+)\.(\d{3})\|qt\.widgets\.painting\|Flushing .* of .*name="(\w+)"\)$)re"));
    static const QRegularExpression sonda(
        QStringLiteral(R"re(^\s*(\d+)\.(\d{3})\|qlm\.sonda\|(\w*): (\d+) (filas|nombres)$)re"));
    entorno.insert(QStringLiteral("QLM_SONDA_FILAS"), QString::number(programa.filas));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setReadChannel(QProcess::StandardError);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    Pintados p;
    const quint32 inicio = ahoraMs();
    proceso.start(programa.ruta, programa.argumentos);
    auto listo = [&] {
        return p.principal >= 0 && (programa.gestor.isEmpty() || p.gestor >= 0) &&
               (programa.lista.isEmpty() || p.nombres >= 0);
    };
    auto ms = [&](const QRegularExpressionMatch &m) {
        return qint64(m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong()) -
               qint64(inicio);
    };
    bench::leerLineas(proceso, 30000, listo, [&](const QString &texto) {
        if (const auto m = sonda.match(texto); m.hasMatch()) {
            if (m.captured(3) != programa.lista)
                return;
            const qint64 cuenta = m.captured(4).toLongLong();
            if (m.captured(5) == u"nombres") {
                p.nombres = cuenta;
                return;
            }
            p.filas = std::max(p.filas, cuenta);
            if (cuenta == programa.filas && p.lista < 0)
                p.lista = ms(m);
            return;
        }
        const auto m = pintado.match(texto);
        if (!m.hasMatch())
            return;
        const QString nombre = m.captured(3);
        if (nombre == programa.ventana && p.principal < 0)
            p.principal = ms(m);
        else if (nombre == programa.gestor && p.gestor < 0)
            p.gestor = ms(m);
    });
    proceso.kill();
    proceso.waitForFinished(5000);
    return p;
}

// What a run lacks, or nothing when it showed all it had to.
QString falta(const Programa &programa, const Pintados &p)
{
    if (p.principal < 0)
        return QStringLiteral("%1 did not paint its window").arg(programa.nombre);
    if (!programa.gestor.isEmpty() && p.gestor < 0)
        return QStringLiteral("%1's report manager was not seen (no window manager to "
                              "activate the window?)")
            .arg(programa.nombre);
    if (programa.lista.isEmpty())
        return QString();
    if (p.lista < 0)
        return QStringLiteral("%1's list held at most %2 of %3 reports")
            .arg(programa.nombre)
            .arg(p.filas)
            .arg(programa.filas);
    if (p.nombres != programa.filas)
        return QStringLiteral("%1's %2 rows named %3 distinct reports")
            .arg(programa.nombre)
            .arg(programa.filas)
            .arg(p.nombres);
    return QString();
}

qint64 mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

// A copy of the demo installation with `n` reports more in its reports folder, enciphered
// with the installation's own passphrase; `total` is then the number of reports it holds,
// `qlm` the number of them in ".qlm" files.
bool preparar(const QString &demo, const QString &destino, int n, int *total, int *qlm)
{
    if (QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-a"), demo + QStringLiteral("/."), destino}) != 0)
        return false;
    QString error;
    const auto clave =
        qlm::SystemPassphrase::readFile(destino + QStringLiteral("/sistema.key"), &error);
    QFile muestra(QStringLiteral(QLM_MUESTRA));
    if (!clave || !muestra.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the demo: %s\n", qPrintable(error));
        return false;
    }
    const QByteArray texto = muestra.readAll();
    const qlm::TCrypto crypto(*clave);
    const QDir carpeta(destino + QStringLiteral("/QUELM07/Solicitudes"));
    *qlm = n + int(carpeta.entryList({QStringLiteral("*.qlm")}, QDir::Files).size());
    *total = *qlm + int(carpeta.entryList({QStringLiteral("*.bd")}, QDir::Files).size());
    for (int i = 0; i < n; ++i) {
        // Written plainly: the program's synced writes would make 10,000 files take minutes.
        QFile f(carpeta.filePath(QStringLiteral("Informe%1.qlm").arg(i, 5, 10, QChar(u'0'))));
        const QByteArray cifrado = crypto.cifrar(texto, true);
        if (!f.open(QIODevice::WriteOnly) || f.write(cifrado) != cifrado.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QList<int> tamanos;
    QString otra;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--otra" && i + 1 < args.size())
            otra = args[++i];
        else
            tamanos.append(args[i].toInt());
    }
    if (tamanos.isEmpty())
        tamanos = {1000, 10000};

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QLM_PASSPHRASE_FILE"));
    // The log costs every program a little, QUELM07 with its many widgets somewhat more.
    entorno.insert(
        QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("qt.widgets.painting.info=true;qlm.sonda.info=true;qt.qpa.*=false"));
    entorno.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                   QStringLiteral("%{time boot}|%{category}|%{message}"));
    // The probe goes into every program alike.
    const QString rutas = entorno.value(QStringLiteral("QT_PLUGIN_PATH"));
    entorno.insert(QStringLiteral("QT_PLUGIN_PATH"),
                   QStringLiteral(QLM_SONDAS) +
                       (rutas.isEmpty() ? QString() : QStringLiteral(":") + rutas));
    entorno.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("sondalistas"));
    std::printf(
        "platform: %s; medians of %d alternate runs\n",
        qPrintable(entorno.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default"))),
        kRondas);

    // This build's program first, then the other one's when there is one.
    QStringList demos{QStringLiteral(QLM_DEMO_ROOT)};
    if (!otra.isEmpty())
        demos.append(otra);
    for (int n : tamanos) {
        QTemporaryDir raiz;
        // The bare window, the minimal lister, then each QUELM07.
        QList<Programa> programas;
        programas.append({QStringLiteral("the bare window"),
                          QStringLiteral(QLM_DESNUDA),
                          {},
                          QStringLiteral("Desnuda"),
                          {},
                          {},
                          0});
        for (qsizetype d = 0; d < demos.size(); ++d) {
            const QString instalacion = raiz.filePath(QStringLiteral("%1/KORVENAT").arg(d));
            int total = 0, qlm = 0;
            if (!QDir().mkpath(instalacion) || !preparar(demos[d], instalacion, n, &total, &qlm)) {
                std::fprintf(stderr, "cannot lay out the installation\n");
                return 1;
            }
            // The lister reads this build's copy; the other one holds the same reports.
            if (d == 0)
                programas.append({QStringLiteral("the minimal lister"),
                                  QStringLiteral(QLM_LISTA_MINIMA),
                                  {instalacion + QStringLiteral("/QUELM07/Solicitudes"),
                                   instalacion + QStringLiteral("/sistema.key")},
                                  QStringLiteral("ListaMinima"),
                                  {},
                                  QStringLiteral("ListaMinima"),
                                  qlm});
            programas.append({d == 0 ? QStringLiteral("QUELM07") : QStringLiteral("other QUELM07"),
                              instalacion + QStringLiteral("/QUELM07/QUELM07"),
                              {},
                              QStringLiteral("FPrincipal"),
                              QStringLiteral("UPanel"),
                              QStringLiteral("UPanel"),
                              total});
        }
        // One of each first, so that all find the libraries and fonts in the page cache; a
        // program that does not show what it must stops the benchmark here.
        for (const Programa &programa : programas) {
            if (const QString error = falta(programa, lanzar(programa, entorno));
                !error.isEmpty()) {
                std::fprintf(stderr, "%5d reports: %s\n", n, qPrintable(error));
                return 1;
            }
        }
        // Each round starts with the next program, so that none is always the first of a round.
        QList<QList<Pintados>> medidas(programas.size());
        for (int r = 0; r < kRondas; ++r) {
            for (qsizetype k = 0; k < programas.size(); ++k) {
                const qsizetype q = (r + k) % programas.size();
                const Pintados p = lanzar(programas[q], entorno);
                if (const QString error = falta(programas[q], p); !error.isEmpty()) {
                    std::fprintf(stderr, "%5d reports: %s\n", n, qPrintable(error));
                    return 1;
                }
                medidas[q].append(p);
            }
        }
        auto medianaDe = [&](qsizetype q, qint64 Pintados::*campo) {
            QList<qint64> v;
            for (const Pintados &p : medidas[q])
                v.append(p.*campo);
            return mediana(v);
        };
        const double base = double(medianaDe(0, &Pintados::principal));
        const double minima = double(medianaDe(1, &Pintados::lista));
        std::printf("%5d reports: bare window %.0f ms; minimal lister, list complete %.0f ms\n", n,
                    base, minima);
        for (qsizetype q = 2; q < programas.size(); ++q) {
            const QByteArray nombre = programas[q].nombre.toUtf8();
            const char *cual = nombre.constData();
            const qint64 principal = medianaDe(q, &Pintados::principal);
            const qint64 gestor = medianaDe(q, &Pintados::gestor);
            const qint64 lista = medianaDe(q, &Pintados::lista);
            std::printf("%5d reports: %s main window %lld ms (%.2f x bare), report manager %lld "
                        "ms (%.2f x bare)\n",
                        n, cual, static_cast<long long>(principal), double(principal) / base,
                        static_cast<long long>(gestor), double(gestor) / base);
            std::printf("%5d reports: %s list complete %lld ms (%.2f x bare, goal <= %s; %.2f x "
                        "the minimal lister, goal <= 1.5)\n",
                        n, cual, static_cast<long long>(lista), double(lista) / base,
                        n <= 1000 ? "2.5" : "3", double(lista) / minima);
        }
    }
    return 0;
}
