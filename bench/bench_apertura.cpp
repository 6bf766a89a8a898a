// How long the user's input waits while the report manager first opens over a large folder,
// in the real program: QUELM07 started as a process on a copy of the demo installation holding
// N more reports (default 10,000), on the benchmarks' platform (QT_QPA_PLATFORM when set, else
// the display when there is one, else offscreen; printed first. On X the manager opens on the
// main window's first activation, which needs a window manager). The program's own probe logs
// every pass of its event loop that held it 2 ms or more, with the processor time its main
// thread spent in it. Each pass is counted whole, from its start to its end: a pass that began
// before the manager was asked for (the main window's own drawing) held the user's input all
// the same. Per run: the pass that builds and shows the manager, and the longest pass from it
// to the list complete, both on the clock and in processor time; over the runs their medians
// and maxima, and how many runs held input over 50 ms (goal: none; printed, not judged: a
// time against a floor, which a loaded machine stretches). A run whose manager never opens, or
// whose list lacks a report or shows one in another state than it was written in, fails the
// benchmark; so does a program that, left alone after its last run, keeps its main thread
// running or ready to run more than a fifth of the time (the probe must cost nothing while
// nothing happens: a loop that never sleeps takes it all, however loaded the machine).
//
//     bench_apertura [--runs R] [--detalle] [--demo KORVENAT] [N]
//
// --detalle prints each run; --demo takes the program of another build's demo installation.
// On a loaded machine the clock's figures stretch and the processor times do not: pin it
// (taskset) for figures to compare.

#include "bench/FilasEscritas.h"
#include "bench/LineasProceso.h"
#include "bench/Plataforma.h"
#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kUmbralUs = 50000;

// A pass of the program's loop, in microseconds of the monotonic clock.
struct Pase
{
    qint64 de = 0;
    qint64 hasta = 0;
    qint64 cpu = -1;
    qint64 largo() const { return hasta - de; }
};

struct Apertura
{
    Pase abre;        // the pass in which the manager was asked for and built
    qint64 antes = 0; // how long that pass had run when the manager was asked for
    Pase largo;       // the longest on the clock, from that one to the list complete
    qint64 cpu = -1;  // the most processor time one of those passes took
    qint64 llenaMs = -1;
    QString lista; // what the program says of the complete list
};

// A copy of the demo installation with `n` reports more, written plainly with its own
// passphrase; `esperada` is what the program must then say of its list.
bool preparar(const QString &demo, const QString &destino, int n, QString *esperada)
{
    const auto clave = bench::copiarDemo(demo, destino);
    QFile modelo(QStringLiteral(QLM_MUESTRA));
    if (!clave || !modelo.open(QIODevice::ReadOnly))
        return false;
    // Only the reports written here: the list must then say exactly these.
    const QDir carpeta(destino + QStringLiteral("/QUELM07/Solicitudes"));
    for (const QString &f :
         carpeta.entryList({QStringLiteral("*.qlm"), QStringLiteral("*.bd")}, QDir::Files)) {
        if (!QFile::remove(carpeta.filePath(f)))
            return false;
    }
    if (!bench::escribirInformes(carpeta.path(), n, qlm::TCrypto(*clave), modelo.readAll()))
        return false;
    *esperada = QStringLiteral("%1 filas: %2 presentadas, %3 validadas, 0 danadas")
                    .arg(n)
                    .arg(n / 3)
                    .arg((n + 1) / 3);
    return true;
}

// How long the program's main thread ran or stood ready to run, in microseconds: a loop that
// never sleeps counts its whole time here however loaded the machine is. -1 when the kernel
// keeps no such count.
qint64 ocupadoUs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() < 2 ? -1 : (campos[0].toLongLong() + campos[1].toLongLong()) / 1000;
}

// With `reposo`, the program is left alone a while once its list is complete, and the share of
// that time its main thread ran or waited to run is given there.
Apertura abrir(const QString &programa, const QProcessEnvironment &entorno,
               double *reposo = nullptr)
{
    QProcess proceso;
    bench::arrancarConRegistro(proceso, programa, entorno);
    Apertura a;
    qint64 desde = -1;
    qint64 hasta = -1;
    QList<Pase> pases;
    const auto tomar = [&](const QString &texto) {
        const auto l = bench::lineaRegistro(texto);
        if (!l)
            return;
        const QStringList p = l->mensaje.split(u' ');
        if (l->categoria == u"qlm.espera" && p.size() == 3 && p[0] == u"espera") {
            pases.append({p[1].toLongLong(), p[2].toLongLong()});
        } else if (l->categoria == u"qlm.espera.cpu" && p.size() == 4 && p[0] == u"cpu") {
            for (Pase &pase : pases) {
                if (pase.de == p[1].toLongLong() && pase.hasta == p[2].toLongLong())
                    pase.cpu = p[3].toLongLong();
            }
        } else if (l->categoria == u"qlm.gestor" && l->mensaje == u"abriendo" && desde < 0) {
            desde = l->us;
        } else if (l->categoria == u"qlm.gestor" && l->mensaje.startsWith(u"lista completa: ") &&
                   desde >= 0 && hasta < 0) {
            hasta = l->us;
            a.lista = l->mensaje.mid(16);
        }
    };
    QByteArray resto = bench::leerLineas(
        proceso, 60000, [&] { return hasta >= 0; }, tomar);
    // The pass that logged the list complete ends later: its own lines come once it is over.
    proceso.waitForReadyRead(300);
    resto += proceso.readAllStandardError();
    for (const QByteArray &l : resto.split('\n'))
        tomar(QString::fromUtf8(l));
    if (reposo && hasta >= 0) {
        constexpr int kReposoMs = 2000;
        bench::leerLineas(
            proceso, 500, [] { return false; }, [](const QString &) {});
        QElapsedTimer reloj;
        reloj.start();
        const qint64 antes = ocupadoUs(proceso.processId());
        bench::leerLineas(
            proceso, kReposoMs, [] { return false; }, [](const QString &) {});
        const qint64 despues = ocupadoUs(proceso.processId());
        *reposo = antes < 0 || despues < 0
                      ? -1
                      : double(despues - antes) / double(reloj.nsecsElapsed() / 1000);
    }
    proceso.kill();
    proceso.waitForFinished(5000);
    if (desde < 0 || hasta < 0)
        return a;
    a.llenaMs = (hasta - desde) / 1000;
    // The stamps of the two log lines are whole milliseconds, the passes' ends are exact: a
    // pass that ends within the request's millisecond is taken as the one before it (building
    // the manager takes longer than that).
    for (const Pase &p : std::as_const(pases)) {
        if (p.hasta <= desde + 1000 || p.de > hasta + 1000)
            continue;
        if (p.de <= desde + 1000 && a.abre.hasta == 0) {
            a.abre = p;
            a.antes = std::max<qint64>(desde - p.de, 0);
        }
        if (p.largo() > a.largo.largo())
            a.largo = p;
        a.cpu = std::max(a.cpu, p.cpu);
    }
    // No pass of 2 ms or more: the longest is shorter than that.
    if (a.largo.hasta == 0)
        a.cpu = std::max<qint64>(a.cpu, 0);
    return a;
}

double ms(qint64 us)
{
    return double(us) / 1e3;
}

qint64 mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

qint64 maximo(const QList<qint64> &v)
{
    return v.isEmpty() ? -1 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char *argv[])
{
    const QString plataforma = bench::plataformaDeBanco();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rondas = 20;
    bool detalle = false;
    QString demo = QStringLiteral(QLM_DEMO_ROOT);
    int n = 10000;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--runs" && i + 1 < args.size())
            rondas = args[++i].toInt();
        else if (args[i] == u"--detalle")
            detalle = true;
        else if (args[i] == u"--demo" && i + 1 < args.size())
            demo = args[++i];
        else
            n = args[i].toInt();
    }
    if (rondas < 1 || n < 1) {
        std::fprintf(stderr, "usage: bench_apertura [--runs R] [--detalle] [--demo DIR] [N]\n");
        return 2;
    }
    QTemporaryDir raiz;
    const QString instalacion = raiz.filePath(QStringLiteral("KORVENAT"));
    QString esperada;
    if (!QDir().mkpath(instalacion) || !preparar(demo, instalacion, n, &esperada)) {
        std::fprintf(stderr, "NOT DONE: laying out the installation\n");
        return 1;
    }
    std::printf("platform: %s\n", qPrintable(plataforma));
    std::fflush(stdout);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QLM_PASSPHRASE_FILE"));
    entorno.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("qlm.gestor.info=true;qlm.espera.debug=true;"
                                  "qlm.espera.cpu.debug=true;qt.qpa.*=false"));
    entorno.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                   QStringLiteral("%{time boot}|%{category}|%{message}"));
    const QString programa = instalacion + QStringLiteral("/QUELM07/QUELM07");

    // Once first, so that the libraries, fonts and files are in the page cache.
    abrir(programa, entorno);
    QList<qint64> abreReloj, abreCpu, largos, cpus, llenas;
    int encima = 0;
    double reposo = -1;
    for (int r = 0; r < rondas; ++r) {
        const Apertura a = abrir(programa, entorno, r == rondas - 1 ? &reposo : nullptr);
        if (a.llenaMs < 0) {
            std::fprintf(stderr, "NOT DONE: the manager's opening was not seen in the program "
                                 "(no window manager to activate its window?)\n");
            return 1;
        }
        if (a.lista != esperada) {
            std::fprintf(stderr, "NOT DONE: the manager's list is \"%s\", not \"%s\"\n",
                         qPrintable(a.lista), qPrintable(esperada));
            return 1;
        }
        abreReloj.append(a.abre.largo());
        abreCpu.append(std::max<qint64>(a.abre.cpu, 0));
        largos.append(a.largo.largo());
        cpus.append(a.cpu);
        llenas.append(a.llenaMs);
        encima += a.largo.largo() > kUmbralUs ? 1 : 0;
        if (detalle)
            std::printf("  run %2d: list complete after %4lld ms; opening pass %5.1f ms (%5.1f ms "
                        "of processor, began %5.1f ms before the request); longest pass "
                        "%5.1f ms at %+6.1f ms; most processor in a pass %5.1f ms\n",
                        r, static_cast<long long>(a.llenaMs), ms(a.abre.largo()), ms(a.abre.cpu),
                        ms(a.antes), ms(a.largo.largo()), ms(a.largo.de - a.abre.de), ms(a.cpu));
    }
    std::printf("QUELM07 (%s), manager's first opening over %d reports, %d runs: list complete "
                "after %lld ms (median)\n",
                qPrintable(plataforma), n, rondas, static_cast<long long>(mediana(llenas)));
    std::printf("pass that builds and shows the manager: median %.1f ms, max %.1f ms; processor "
                "median %.1f ms, max %.1f ms\n",
                ms(mediana(abreReloj)), ms(maximo(abreReloj)), ms(mediana(abreCpu)),
                ms(maximo(abreCpu)));
    std::printf("longest wait for input from that pass to the list complete: median %.1f ms, max "
                "%.1f ms, %d of %d runs over 50 ms (goal: none over 50); most processor in one "
                "pass: median %.1f ms, max %.1f ms\n",
                ms(mediana(largos)), ms(maximo(largos)), encima, rondas, ms(mediana(cpus)),
                ms(maximo(cpus)));
    // The probe that measures must not itself keep the program awake: a program left alone
    // sleeps, one whose loop never sleeps spends the whole time running or waiting to.
    const bool despierto = reposo > 0.2;
    if (reposo < 0)
        std::printf("idle program with its probe on: main thread's time not kept by this kernel\n");
    else
        std::printf("idle program with its probe on: main thread running or ready to run %.1f %% "
                    "of 2 s (goal <= 20 %%) %s\n",
                    100 * reposo, despierto ? "MISSED" : "ok");
    return despierto ? 1 : 0;
}
