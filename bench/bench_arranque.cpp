// The start as the user feels it, whole processes side by side: QUELM07 on a copy of the demo
// installation holding N reports, a bare Qt program with one empty main window, and a minimal
// lister that reads, deciphers and shows the same reports (lista_minima), started in turn
// round after round. Every program is timed to the same moment: its last picture on the
// screen, once it shows what it must (for the listers, every report) and has drawn nothing
// more for a while. Prints the medians of those times, with QUELM07's first paints of its main
// window and of the report manager beside them, and the ratios of QUELM07's last picture, its
// list complete, to the bare program's and to the minimal lister's (goal: <= 1.5 x at both
// sizes), each the median of the ratios within a round. The ratios are printed, not judged: a time
// against another program's is a close call that the machine's load decides, and no lister, the
// minimal one included, comes near the bare window with thousands of reports to read. A run whose
// list does not hold every report the benchmark wrote, each once and with the state it was written
// with, fails the benchmark: only a lister that deciphered the reports shows their states.
//
// The pictures are taken from Qt's own log of the widgets' flushes to the screen. The lists
// are read from outside the programs' code: a probe (the generic plugin "sondalistas") that
// Qt loads into each program logs the rows a list view holds whenever it paints with a new
// count, and, once the benchmark has its time and asks through the program's standard input,
// the texts of every row. All lines are stamped with the monotonic clock the processes share.
// Runs on the platform bench::plataformaDeBanco() gives: QT_QPA_PLATFORM when set, else the
// display when there is one, else offscreen. Its ratios mean something only in a plain build,
// pinned to two cores with the other load of the machine kept off them:
//
//     taskset -c 2,3 bench_arranque [--otra DEMO] [N ...]        default: 1000 10000
//
// With --otra, the demo installation of another build (its KORVENAT folder) is laid out the
// same way and its QUELM07 runs in the same rounds, so that two builds compare side by side.

#include "bench/FilasEscritas.h"
#include "bench/LineasProceso.h"
#include "bench/Plataforma.h"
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
#include <functional>
#include <utility>

namespace {

// Each program's time varies by a tenth or more from one start to the next on a shared
// machine: the medians of this many rounds, the programs in turn, agree between runs. Under the
// sanitizers, where a run only checks that the benchmark still works, a few do.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRondas = 3;
#else
constexpr int kRondas = 15;
#endif
// How long a program must draw nothing more for its last picture to count as the last one.
// The time is not added to any figure: the picture's own stamp is.
constexpr qint64 kQuietudMs = 400;

// One program of the rounds and what it must show.
struct Programa
{
    QString nombre; // as the figures name it
    QString ruta;
    QStringList argumentos;
    QString ventana;  // object name of the main window whose first paint is noted
    QString gestor;   // of the report manager's window, when there is one
    QString lista;    // of the window whose list view is watched, when there is one
    qint64 filas = 0; // the rows that list must hold
    int escritos = 0; // of them, the reports the benchmark wrote
    // A row's report name and state, from the texts of its columns.
    std::function<std::pair<QString, QString>(const QStringList &)> nombreYEstado;
};

struct Pintados
{
    qint64 principal = -1; // ms from the start to the main window's first paint
    qint64 gestor = -1;    // to the report manager's
    qint64 lista = -1;     // to the first paint of the list holding every report
    qint64 pantalla = -1;  // to the last picture on the screen once all was shown
    qint64 filas = -1;     // the most rows the list was seen holding
    QString filasMal;      // what is wrong with the rows the list showed
};

quint32 ahoraMs()
{
    // The clock of Qt's "%{time boot}" stamps.
    return quint32(QDeadlineTimer::current().deadline());
}

// Starts the program and waits for the paints it needs and then for the screen to stay
// unchanged, or for 30 s; asks the probe for the rows of its list, and ends the process.
Pintados lanzar(const Programa &programa, const QProcessEnvironment &entorno)
{
    static const QRegularExpression pintado(QStringLiteral(
        R"re(^\s*(\d+)\.(\d{3})\|qt\.widgets\.painting\|Flushing .* of .*name="(\w+)"\)$)re"));
    static const QRegularExpression sonda(QStringLiteral(
        R"re(^\s*(\d+)\.(\d{3})\|qlm\.sonda\|(\w*): (?:(\d+) (filas|leidas)|fila\t(.*))$)re"));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setReadChannel(QProcess::StandardError);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    Pintados p;
    qint64 ultimo = -1; // the boot clock's ms of the last flush seen
    QList<QStringList> filas;
    bool leidas = false;
    const quint32 inicio = ahoraMs();
    proceso.start(programa.ruta, programa.argumentos);
    auto visto = [&] {
        return p.principal >= 0 && (programa.gestor.isEmpty() || p.gestor >= 0) &&
               (programa.lista.isEmpty() || p.lista >= 0);
    };
    auto quieto = [&] { return visto() && qint64(ahoraMs()) - ultimo >= kQuietudMs; };
    auto stamp = [](const QRegularExpressionMatch &m) {
        return m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong();
    };
    auto linea = [&](const QString &texto) {
        if (const auto m = sonda.match(texto); m.hasMatch()) {
            if (m.captured(3) != programa.lista)
                return;
            if (m.captured(5) == u"leidas") {
                leidas = true;
            } else if (m.captured(5) == u"filas") {
                const qint64 cuenta = m.captured(4).toLongLong();
                p.filas = std::max(p.filas, cuenta);
                if (cuenta == programa.filas && p.lista < 0)
                    p.lista = stamp(m) - qint64(inicio);
            } else {
                filas.append(m.captured(6).split(u'\t'));
            }
            return;
        }
        const auto m = pintado.match(texto);
        if (!m.hasMatch())
            return;
        // Once the probe is asked, the program has shown what it must: what it draws after
        // that is no longer part of the time.
        if (!leidas && filas.isEmpty())
            ultimo = stamp(m);
        const QString nombre = m.captured(3);
        if (nombre == programa.ventana && p.principal < 0)
            p.principal = ultimo - qint64(inicio);
        else if (nombre == programa.gestor && p.gestor < 0)
            p.gestor = ultimo - qint64(inicio);
    };
    QByteArray resto = bench::leerLineas(proceso, 30000, quieto, linea);
    if (quieto()) {
        p.pantalla = ultimo - qint64(inicio);
        if (!programa.lista.isEmpty()) {
            proceso.write("leer\n");
            bench::leerLineas(
                proceso, 30000, [&] { return leidas; }, linea, resto);
            p.filasMal =
                leidas ? bench::comprobarFilas(filas, programa.escritos, programa.nombreYEstado)
                       : QStringLiteral("the probe never gave the rows");
        }
    }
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
    if (!programa.lista.isEmpty() && p.lista < 0)
        return QStringLiteral("%1's list held at most %2 of %3 reports")
            .arg(programa.nombre)
            .arg(p.filas)
            .arg(programa.filas);
    if (p.pantalla < 0)
        return QStringLiteral("%1 never stopped drawing").arg(programa.nombre);
    if (!p.filasMal.isEmpty())
        return QStringLiteral("%1's list: %2").arg(programa.nombre, p.filasMal);
    return QString();
}

template <typename T> T mediana(QList<T> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? T(-1) : v[v.size() / 2];
}

// The median of the ratios of two programs' times taken in the same round: a change of the
// machine's load between rounds moves both sides of a pair alike, where it would move one
// median and not the other.
double medianaDeCocientes(const QList<qint64> &a, const QList<qint64> &b)
{
    QList<double> v;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (b[i] > 0)
            v.append(double(a[i]) / double(b[i]));
    }
    return mediana(v);
}

// A copy of the demo installation with `n` reports more in its reports folder, enciphered
// with the installation's own passphrase, each with the state `bench::estadoEscrito` gives
// its number; `total` is then the number of reports it holds, `qlm` the number of them in
// ".qlm" files.
bool preparar(const QString &demo, const QString &destino, int n, int *total, int *qlm)
{
    QString error;
    const auto clave = bench::copiarDemo(demo, destino, &error);
    QFile muestra(QStringLiteral(QLM_MUESTRA));
    if (!clave || !muestra.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the demo: %s\n", qPrintable(error));
        return false;
    }
    const QDir carpeta(destino + QStringLiteral("/QUELM07/Solicitudes"));
    *qlm = n + int(carpeta.entryList({QStringLiteral("*.qlm")}, QDir::Files).size());
    *total = *qlm + int(carpeta.entryList({QStringLiteral("*.bd")}, QDir::Files).size());
    return bench::escribirInformes(carpeta.path(), n, qlm::TCrypto(*clave), muestra.readAll());
}

} // namespace

int main(int argc, char *argv[])
{
    const QString plataforma = bench::plataformaDeBanco();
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
    std::printf("platform: %s; medians of %d alternate runs\n", qPrintable(plataforma), kRondas);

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
                          0,
                          0,
                          {}});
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
                                  qlm,
                                  n,
                                  // "name  state"
                                  [](const QStringList &fila) {
                                      const QString texto = fila.value(0);
                                      const qsizetype corte = texto.indexOf(u"  ");
                                      return std::pair(texto.left(corte),
                                                       corte < 0 ? QString()
                                                                 : texto.mid(corte + 2));
                                  }});
            programas.append({d == 0 ? QStringLiteral("QUELM07") : QStringLiteral("other QUELM07"),
                              instalacion + QStringLiteral("/QUELM07/QUELM07"),
                              {},
                              QStringLiteral("FPrincipal"),
                              QStringLiteral("UPanel"),
                              QStringLiteral("UPanel"),
                              total,
                              n,
                              // The name, then the date and the state's word, hidden: "t"
                              // and the state, or nothing.
                              [](const QStringList &fila) {
                                  return std::pair(fila.value(0), fila.value(2).mid(1));
                              }});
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
        auto valores = [&](qsizetype q, qint64 Pintados::*campo) {
            QList<qint64> v;
            for (const Pintados &p : medidas[q])
                v.append(p.*campo);
            return v;
        };
        auto medianaDe = [&](qsizetype q, qint64 Pintados::*campo) {
            return mediana(valores(q, campo));
        };
        auto cociente = [&](qsizetype q, qsizetype frente) {
            return medianaDeCocientes(valores(q, &Pintados::pantalla),
                                      valores(frente, &Pintados::pantalla));
        };
        // Every program is timed to its last picture on the screen.
        const double base = double(medianaDe(0, &Pintados::pantalla));
        const double minima = double(medianaDe(1, &Pintados::pantalla));
        std::printf("%5d reports: bare window %.0f ms (first paint %lld ms); minimal lister, "
                    "list complete %.0f ms (%.2f x bare; first paint of every row %lld ms)\n",
                    n, base, static_cast<long long>(medianaDe(0, &Pintados::principal)), minima,
                    cociente(1, 0), static_cast<long long>(medianaDe(1, &Pintados::lista)));
        for (qsizetype q = 2; q < programas.size(); ++q) {
            const QByteArray nombre = programas[q].nombre.toUtf8();
            const char *cual = nombre.constData();
            const qint64 principal = medianaDe(q, &Pintados::principal);
            const qint64 gestor = medianaDe(q, &Pintados::gestor);
            const qint64 lista = medianaDe(q, &Pintados::pantalla);
            std::printf("%5d reports: %s first paints: main window %lld ms, report manager %lld "
                        "ms, every row %lld ms\n",
                        n, cual, static_cast<long long>(principal), static_cast<long long>(gestor),
                        static_cast<long long>(medianaDe(q, &Pintados::lista)));
            const double aMinima = cociente(q, 1);
            std::printf("%5d reports: %s list complete %lld ms (%.2f x bare; %.2f x the minimal "
                        "lister, goal <= 1.5: %s; printed, not judged)\n",
                        n, cual, static_cast<long long>(lista), cociente(q, 0), aMinima,
                        aMinima <= 1.5 ? "met" : "NOT MET");
        }
    }
    return 0;
}
