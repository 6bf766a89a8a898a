// The report manager where the user waits, in one process (on the platform
// bench::plataformaDeBanco() gives):
// - listing 1,000 reports against its floor: each file read, deciphered through OpenSSL and
//   told its state by the listing's own state check, on one thread, the names taken before the
//   clock. The listing on one reading thread beside the caller (goal <= 1.15 x the floor in
//   processor time, all threads together), on two, and on this process's usual number (goal:
//   time waited <= decryption alone on one thread); the floor on three threads at once shows
//   how much of the threads' extra processor time is the system's. Then the processor time per
//   report at 100 and at 10,000 (the listing grows linearly);
// - the manager's first opening over 10,000 reports in the real program, started as a process
//   (the manager opens on the main window's activation): the longest pass of the program's
//   event loop from the request to the list complete, median and maximum over 15 runs (goal:
//   none over 50 ms), and the most processor time its main thread spent in one pass, with
//   every report listed with the state it was written with, as a probe loaded into the program
//   reads the rows (bench/SondaListas.cpp);
// - duplicating k of 1,000 reports through the command, list refreshed (goal: 40 copies at
//   most 10 times one copy);
// - with --escala N (200,000 unless told), only the opening, with none of its reports, N/4 and
//   N, and the program's peak memory: the memory per report stays the same (linear).
// Times are medians over several rounds, the compared ones taken alternately. Goals that hold a
// time against a floor or another measure are printed, not judged: the machine's load decides
// a close call. The run fails on what a faulty program misses on any machine: a listing with
// the wrong rows or states (the reports are written in three states: only a listing that
// deciphered them shows them), copies that are not there, a listing whose processor time per
// report grows with the folder, or memory that grows faster than the list.

#include "tests/support/SoporteInforme.h"

#include "bench/FilasEscritas.h"
#include "bench/LineasProceso.h"
#include "bench/Plataforma.h"
#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "shell/EstadoInforme.h"
#include "shell/GestorInformes.h"
#include "shell/Tabla.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRondas = 5;
// A cost per report at the larger size above this many times the smaller's is no longer
// linear: a listing that grows with the square of its folder gives tens.
constexpr double kLineal = 2.0;
const QByteArray kClave = "BenchPassphrase-0123456789-abcdefghijklmnopqrstuvw";
bool g_fallo = false;

void fallo(const char *que)
{
    std::fprintf(stderr, "NOT DONE: %s\n", que);
    g_fallo = true;
}

// A filled report as the program writes it: the demo's sample.
const QByteArray &muestraBase()
{
    static const QByteArray base = [] {
        QFile f(QStringLiteral(QLM_MUESTRA));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return base;
}

bool llenar(const QString &carpeta, int n, const qlm::TCrypto &crypto)
{
    return bench::escribirInformes(carpeta, n, crypto, muestraBase());
}

qint64 mediana(const std::function<qint64()> &medida, int rondas = kRondas)
{
    QList<qint64> v;
    for (int r = 0; r < rondas; ++r)
        v.append(medida());
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 cronometrar(const std::function<void()> &trabajo)
{
    QElapsedTimer t;
    t.start();
    trabajo();
    return t.nsecsElapsed();
}

// The processor time of the whole process, every thread.
qint64 cpuNs()
{
    timespec t = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// A file read with the system's plain calls.
QByteArray leer(const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    QByteArray cifrado(st.st_size, Qt::Uninitialized);
    const ssize_t n = ::read(fd, cifrado.data(), size_t(cifrado.size()));
    ::close(fd);
    cifrado.truncate(std::max<ssize_t>(n, 0));
    return cifrado;
}

// The files of a folder read and deciphered through the project's cipher. The names are taken
// before the clock starts.
qint64 descifrarTodo(const QStringList &rutas, const qlm::TCrypto &crypto)
{
    qint64 bytes = 0;
    for (const QString &ruta : rutas) {
        const auto plano = crypto.descifrar(leer(ruta), true);
        bytes += plano ? plano->size() : 0;
    }
    return bytes;
}

// A report file deciphered through OpenSSL alone: the key as the format makes it (SHA-256 of
// the salt and the passphrase), then AES-256-CBC with its standard pad.
std::optional<QByteArray> descifrarOpenSsl(EVP_CIPHER_CTX *ctx, const QByteArray &cifrado)
{
    if (cifrado.size() < 24)
        return std::nullopt;
    const QByteArray material = cifrado.left(8) + kClave;
    std::array<unsigned char, SHA256_DIGEST_LENGTH> clave{};
    SHA256(reinterpret_cast<const unsigned char *>(material.constData()), size_t(material.size()),
           clave.data());
    QByteArray plano(cifrado.size() - 24 + 16, Qt::Uninitialized);
    auto *salida = reinterpret_cast<unsigned char *>(plano.data());
    int n = 0;
    int fin = 0;
    if (EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, clave.data(),
                           reinterpret_cast<const unsigned char *>(cifrado.constData() + 8)) != 1 ||
        EVP_DecryptUpdate(ctx, salida, &n,
                          reinterpret_cast<const unsigned char *>(cifrado.constData() + 24),
                          int(cifrado.size() - 24)) != 1 ||
        EVP_DecryptFinal_ex(ctx, salida + n, &fin) != 1)
        return std::nullopt;
    plano.truncate(n + fin);
    return plano;
}

// Decryption alone: each file read and deciphered through OpenSSL, nothing more.
qint64 descifrarOpenSsl(const QStringList &rutas)
{
    qint64 bytes = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (const QString &ruta : rutas) {
        const auto plano = descifrarOpenSsl(ctx, leer(ruta));
        bytes += plano ? plano->size() : 0;
    }
    EVP_CIPHER_CTX_free(ctx);
    return bytes;
}

// The listing's floor: what no listing of these files can leave out, each file read,
// deciphered through OpenSSL and its state told by the state check the listing uses, on one
// thread. The count of each state, in the order of qlm::gestor::Estado.
// `hilos` threads at once each take every hilos-th file.
std::array<int, 4> suelo(const QStringList &rutas, int hilos = 1)
{
    std::vector<std::array<int, 4>> estados(size_t(hilos), std::array<int, 4>{});
    const auto trabajo = [&](int k) {
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        for (qsizetype i = k; i < rutas.size(); i += hilos) {
            const auto plano = descifrarOpenSsl(ctx, leer(rutas[i]));
            const auto estado = plano ? qlm::gestor::estadoSinDocumento(*plano) : std::nullopt;
            ++estados[size_t(k)][size_t(estado.value_or(qlm::gestor::Estado::Danado))];
        }
        EVP_CIPHER_CTX_free(ctx);
    };
    std::vector<std::thread> otros;
    for (int k = 1; k < hilos; ++k)
        otros.emplace_back(trabajo, k);
    trabajo(0);
    std::array<int, 4> total{};
    for (int k = 0; k < hilos; ++k) {
        if (k > 0)
            otros[size_t(k - 1)].join();
        for (size_t e = 0; e < total.size(); ++e)
            total[e] += estados[size_t(k)][e];
    }
    return total;
}

QStringList rutasDe(const QString &carpeta)
{
    QStringList rutas;
    for (const QString &f : QDir(carpeta).entryList({QStringLiteral("*.qlm")}, QDir::Files))
        rutas.append(QDir(carpeta).filePath(f));
    return rutas;
}

// What the listing of `n` reports written by `llenar` must show: every report once, each with
// the state it was written with.
bool listadoCompleto(const QList<qlm::gestor::Entrada> &lista, int n)
{
    QList<QStringList> filas;
    for (const auto &e : lista)
        filas.append({e.nombre, qlm::gestor::textoEstado(e.estado)});
    const QString mal = bench::comprobarFilas(filas, n, [](const QStringList &f) {
        return std::pair(f[0], f[1].mid(1)); // "t" and the state, or nothing
    });
    if (!mal.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(mal));
    return lista.size() == n && mal.isEmpty();
}

// The medians of a measure: the time waited, the processor time of the whole process, and
// what the system counted meanwhile (minor page faults, and the times a thread gave up or lost
// the processor).
struct Tiempos
{
    qint64 pared = 0;
    qint64 cpu = 0;
    qint64 fallos = 0;
    qint64 cambios = 0;
};

Tiempos contadores()
{
    rusage r = {};
    ::getrusage(RUSAGE_SELF, &r);
    return {0, cpuNs(), r.ru_minflt, r.ru_nvcsw + r.ru_nivcsw};
}

// Medians of several measures taken in turn, round after round, each round starting with the
// next one, so that a change of the machine's load falls on all of them alike.
QList<Tiempos> alternas(const QList<std::function<void()>> &trabajos, int rondas)
{
    QList<std::array<QList<qint64>, 4>> valores(trabajos.size());
    for (int r = 0; r < rondas; ++r) {
        for (int k = 0; k < trabajos.size(); ++k) {
            const int i = (k + r) % int(trabajos.size());
            const Tiempos antes = contadores();
            const qint64 pared = cronometrar(trabajos[i]);
            const Tiempos despues = contadores();
            valores[i][0].append(pared);
            valores[i][1].append(despues.cpu - antes.cpu);
            valores[i][2].append(despues.fallos - antes.fallos);
            valores[i][3].append(despues.cambios - antes.cambios);
        }
    }
    QList<Tiempos> medianas;
    for (auto &v : valores) {
        for (QList<qint64> &l : v)
            std::sort(l.begin(), l.end());
        medianas.append({v[0][rondas / 2], v[1][rondas / 2], v[2][rondas / 2], v[3][rondas / 2]});
    }
    return medianas;
}

// Rounds of the listing's measures at 1,000 reports: each measure takes about 10 ms, so that
// many rounds, the measures side by side, give medians that two runs agree on.
constexpr int kRondasListado = 31;

// The listing against its floor and against decryption alone, at 1,000 reports. The floor is
// judged in processor time, all threads together, on one reading thread beside the caller;
// the time waited, with the reading threads this process would use, against decryption alone
// on one thread. Both are printed, not judged: a close call against a floor is the machine's.
void listado(const qlm::TCrypto &crypto, const QString &raiz)
{
    constexpr int kInformes = 1000;
    const QString mil = raiz + QStringLiteral("/mil");
    if (!llenar(mil, kInformes, crypto))
        return fallo("laying out 1,000 reports");
    const QStringList rutas = rutasDe(mil);
    const int usuales = qlm::gestor::hilosLectura();
    QList<int> hilos = {1, 2};
    if (!hilos.contains(usuales))
        hilos.append(usuales);
    bool completo = true;
    std::array<int, 4> estados{};
    std::array<int, 4> estados3{};
    qint64 descifrados = 0;
    qint64 planos = 0;
    QList<std::function<void()>> trabajos{
        [&] { estados = suelo(rutas); },
        [&] { planos = descifrarOpenSsl(rutas); },
        [&] { descifrados = descifrarTodo(rutas, crypto); },
        [&] { estados3 = suelo(rutas, 3); },
    };
    for (const int h : std::as_const(hilos)) {
        trabajos.append([&, h] {
            completo =
                listadoCompleto(qlm::gestor::listar(mil, crypto, std::nullopt, h), kInformes) &&
                completo;
        });
    }
    const QList<Tiempos> t = alternas(trabajos, kRondasListado);
    if (!completo)
        fallo("listing 1,000 reports: rows or states wrong");
    // A third of the reports in each state, every one deciphered and checked.
    const std::array<int, 4> escritos{kInformes / 3 + 1, kInformes / 3, kInformes / 3, 0};
    if (estados != escritos || estados3 != escritos)
        fallo("the floor did not tell every report's state");
    if (descifrados != planos || descifrados == 0)
        fallo("the two decryptions disagree");
    const auto linea = [&t](const char *que, qsizetype i) {
        std::printf("  %-62s %5.1f us of processor, %5.1f us waited (%.2f x the floor)\n", que,
                    double(t[i].cpu) / 1e3 / kInformes, double(t[i].pared) / 1e3 / kInformes,
                    double(t[i].cpu) / double(t[0].cpu));
    };
    std::printf("listing 1,000 reports against its floor, per report, medians of %d rounds side "
                "by side:\n",
                kRondasListado);
    linea("the floor (read, OpenSSL, state check; one thread)", 0);
    linea("decryption alone (read, OpenSSL; one thread)", 1);
    linea("the project's cipher (read, deciphered; one thread)", 2);
    linea("the floor on three threads at once", 3);
    for (qsizetype k = 0; k < hilos.size(); ++k) {
        const QByteArray que =
            QStringLiteral("the listing, %1 reading thread%2 beside the caller%3")
                .arg(hilos[k])
                .arg(hilos[k] == 1 ? QString() : QStringLiteral("s"))
                .arg(hilos[k] == usuales ? QStringLiteral(" (usual here)") : QString())
                .toUtf8();
        linea(que.constData(), 4 + k);
    }
    const double aSuelo = double(t[4].cpu) / double(t[0].cpu);
    const double espera = double(t[4 + hilos.indexOf(usuales)].pared) / double(t[1].pared);
    std::printf("listing on one reading thread / floor, processor time: %.2f (goal <= 1.15: %s); "
                "time waited on the %d reading thread%s usual here / decryption alone: %.2f "
                "(goal <= 1.0: %s); printed, not judged\n",
                aSuelo, aSuelo <= 1.15 ? "met" : "NOT MET", usuales, usuales == 1 ? "" : "s",
                espera, espera <= 1.0 ? "met" : "NOT MET");
    // Two reading threads and the caller read three files at once, as the floor on three
    // threads does: what the floor gains so is the system's, not the listing's.
    const double extra = double(t[5].cpu - t[4].cpu) / 1e3 / kInformes;
    const double sistema = double(t[3].cpu - t[0].cpu) / 1e3 / kInformes;
    std::printf("two reading threads cost %+.1f us of processor per report over one; the floor "
                "read on three threads at once costs %+.1f us over one thread, the system's share "
                "(threads of one process opening and reading files share its table of open files "
                "and its memory); the listing's own: %+.1f us\n",
                extra, sistema, extra - sistema);

    // From 100 to 10,000: the processor time per report stays the same, as the decryption's
    // does. A listing that grows faster than its folder fails.
    double porInforme[2] = {};
    const int tamanos[2] = {100, 10000};
    for (int i = 0; i < 2; ++i) {
        const QString carpeta = raiz + QStringLiteral("/n%1").arg(tamanos[i]);
        if (!llenar(carpeta, tamanos[i], crypto))
            return fallo("laying out the reports");
        const QStringList estas = rutasDe(carpeta);
        // Every round must list the folder whole, not only the last one.
        completo = true;
        const QList<Tiempos> m = alternas(
            {[&] {
                 completo =
                     listadoCompleto(qlm::gestor::listar(carpeta, crypto), tamanos[i]) && completo;
             },
             [&] { descifrarOpenSsl(estas); }},
            tamanos[i] > 1000 ? 5 : kRondasListado);
        if (!completo)
            fallo("listing: rows or states wrong");
        porInforme[i] = double(m[0].cpu) / 1e3 / tamanos[i];
        std::printf("listing %5d reports: %8.1f ms waited, %6.1f us of processor per report "
                    "(OpenSSL alone %6.1f us, ratio %.2f)\n",
                    tamanos[i], ms(m[0].pared), porInforme[i], double(m[1].cpu) / 1e3 / tamanos[i],
                    double(m[0].cpu) / double(m[1].cpu));
    }
    const double lineal = porInforme[1] / porInforme[0];
    std::printf("ratio of processor time per report 10,000/100: %.2f (goal <= %.1f, linear: %s)\n",
                lineal, kLineal, lineal <= kLineal ? "met" : "NOT MET");
    if (lineal > kLineal)
        fallo("the listing's processor time per report grows with the folder");
}

// The report manager's first opening in the real program over `n` more reports in a copy of
// the demo installation, as the user meets it: QUELM07 started as a process, its main window
// built with its texts, and the manager opened on the first activation. The program's own
// probe logs every pass of its event loop that held it 2 ms or more; the longest one from the
// manager's request ("abriendo") to its list complete is what the user's input waited at
// most. A run whose list lacks a report, or whose manager never opens, fails the benchmark.
struct Apertura
{
    qint64 esperaUs = -1; // the longest pass of the loop, in microseconds
    // The most processor time the main thread spent in one pass that began after the request,
    // which a loaded machine does not stretch (the pass that opens the manager aside).
    qint64 cpuUs = -1;
    qint64 llenaMs = -1; // from the request to the list complete
    qint64 filas = -1;
    qint64 memoriaKb = -1; // the process's peak resident memory once the list was complete
    QString detalle;       // the longest passes, each "length@start" in ms from the request
    QString filasMal;      // what is wrong with the rows the list showed
};

// The peak resident memory of a running process, in KiB; -1 when it cannot be read.
qint64 memoriaPico(qint64 pid)
{
    QFile estado(QStringLiteral("/proc/%1/status").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

Apertura abrirPrograma(const QString &programa, const QProcessEnvironment &entorno, int escritos)
{
    // A minute, and more for a folder that takes longer to read.
    const int limiteMs = std::max(60000, escritos);
    QProcess proceso;
    bench::arrancarConRegistro(proceso, programa, entorno);
    Apertura a;
    qint64 desdeUs = -1;
    qint64 hastaUs = -1;
    QList<std::pair<qint64, qint64>> esperas;
    const auto espera = [&](const QString &mensaje) {
        const QStringList p = mensaje.split(u' ');
        if (p.size() == 3)
            esperas.append({p[1].toLongLong(), p[2].toLongLong()});
    };
    QList<std::array<qint64, 3>> cpus; // from, to, processor time
    const auto cpu = [&](const QString &mensaje) {
        const QStringList p = mensaje.split(u' ');
        if (p.size() == 4)
            cpus.append({p[1].toLongLong(), p[2].toLongLong(), p[3].toLongLong()});
    };
    QByteArray resto = bench::leerLineas(
        proceso, limiteMs, [&] { return hastaUs >= 0; },
        [&](const QString &texto) {
            const auto l = bench::lineaRegistro(texto);
            if (!l)
                return;
            if (l->categoria == u"qlm.espera") {
                espera(l->mensaje);
            } else if (l->categoria == u"qlm.espera.cpu") {
                cpu(l->mensaje);
            } else if (l->categoria == u"qlm.gestor" && l->mensaje == u"abriendo" && desdeUs < 0) {
                desdeUs = l->us;
            } else if (l->categoria == u"qlm.gestor" &&
                       l->mensaje.startsWith(u"lista completa: ") && desdeUs >= 0) {
                hastaUs = l->us;
                a.filas = l->mensaje.section(u' ', 2, 2).toLongLong();
            }
        });
    // The pass that logged the list complete ends later: its own line comes once it is over.
    proceso.waitForReadyRead(200);
    resto += proceso.readAllStandardError();
    const qsizetype finLineas = resto.lastIndexOf('\n') + 1;
    for (const QByteArray &texto : resto.left(finLineas).split('\n')) {
        const auto l = bench::lineaRegistro(QString::fromUtf8(texto));
        if (l && l->categoria == u"qlm.espera")
            espera(l->mensaje);
        else if (l && l->categoria == u"qlm.espera.cpu")
            cpu(l->mensaje);
    }
    // Then the rows the list shows, read by the probe in the program once asked: the passes
    // that reading takes are no longer looked at.
    if (hastaUs >= 0) {
        static const QRegularExpression fila(QStringLiteral("^UPanel: fila\t(.*)$"));
        QList<QStringList> filas;
        bool leidas = false;
        a.memoriaKb = memoriaPico(proceso.processId());
        proceso.write("leer\n");
        bench::leerLineas(
            proceso, limiteMs, [&] { return leidas; },
            [&](const QString &texto) {
                const auto l = bench::lineaRegistro(texto);
                if (!l || l->categoria != u"qlm.sonda")
                    return;
                if (const auto f = fila.match(l->mensaje); f.hasMatch())
                    filas.append(f.captured(1).split(u'\t'));
                else if (l->mensaje.startsWith(u"UPanel: ") && l->mensaje.endsWith(u" leidas"))
                    leidas = true;
            },
            resto.mid(finLineas));
        // The name, then the date and the state's word, hidden: "t" and the state, or nothing.
        a.filasMal = !leidas ? QStringLiteral("the probe never gave the rows")
                             : bench::comprobarFilas(filas, escritos, [](const QStringList &f) {
                                   return std::pair(f.value(0), f.value(2).mid(1));
                               });
    }
    proceso.kill();
    proceso.waitForFinished(5000);
    if (desdeUs < 0 || hastaUs < 0)
        return a;
    a.llenaMs = (hastaUs - desdeUs) / 1000;
    // A pass counts from the request on, and up to the one that completed the list; the stamps
    // of the two log lines are whole milliseconds.
    a.cpuUs = 0;
    for (const auto &[de, hasta, us] : cpus) {
        if (de >= desdeUs && de <= hastaUs + 1000)
            a.cpuUs = std::max(a.cpuUs, us);
    }
    a.esperaUs = 0;
    QList<std::pair<qint64, qint64>> dentro; // length, start
    for (const auto &[de, hasta] : esperas) {
        if (hasta <= desdeUs || de > hastaUs + 1000)
            continue;
        dentro.append({hasta - std::max(de, desdeUs), std::max(de, desdeUs) - desdeUs});
        a.esperaUs = std::max(a.esperaUs, dentro.last().first);
    }
    std::sort(dentro.begin(), dentro.end(), std::greater<>());
    for (qsizetype i = 0; i < std::min<qsizetype>(dentro.size(), 4); ++i)
        a.detalle += QStringLiteral(" %1@%2")
                         .arg(double(dentro[i].first) / 1e3, 0, 'f', 1)
                         .arg(dentro[i].second / 1000);
    return a;
}

// The environment QUELM07 runs in: its log of the manager and of its long passes, stamped,
// and the probe that reads the list's rows from outside the program's code.
QProcessEnvironment entornoPrograma()
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QLM_PASSPHRASE_FILE"));
    entorno.insert(
        QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral(
            "qlm.gestor.info=true;qlm.espera.debug=true;qlm.espera.cpu.debug=true;qlm.sonda.info="
            "true;qt.qpa.*=false"));
    const QString rutas = entorno.value(QStringLiteral("QT_PLUGIN_PATH"));
    entorno.insert(QStringLiteral("QT_PLUGIN_PATH"),
                   QStringLiteral(QLM_SONDAS) +
                       (rutas.isEmpty() ? QString() : QStringLiteral(":") + rutas));
    entorno.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("sondalistas"));
    entorno.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                   QStringLiteral("%{time boot}|%{category}|%{message}"));
    return entorno;
}

// A copy of the demo installation in `destino`, and the reports folder's count of the demo's
// own reports; nothing when it could not be laid out.
struct Instalacion
{
    QString programa;
    QString carpeta; // its reports folder
    int propios = 0;
    std::unique_ptr<qlm::TCrypto> crypto; // with the installation's passphrase
};

std::optional<Instalacion> copiarInstalacion(const QString &demo, const QString &destino)
{
    const auto clave = QDir().mkpath(destino) ? bench::copiarDemo(demo, destino) : std::nullopt;
    if (!clave)
        return std::nullopt;
    Instalacion i;
    i.programa = destino + QStringLiteral("/QUELM07/QUELM07");
    i.carpeta = destino + QStringLiteral("/QUELM07/Solicitudes/");
    i.propios = int(QDir(i.carpeta)
                        .entryList({QStringLiteral("*.qlm"), QStringLiteral("*.bd")}, QDir::Files)
                        .size());
    i.crypto = std::make_unique<qlm::TCrypto>(*clave);
    return i;
}

// The medians and maxima of `rondas` openings of the manager over the `n` reports written in
// the installation (after one more, first, so that the libraries, fonts and files are in the
// page cache); nothing, and the run failed, when one of them did not show every report.
struct Aperturas
{
    qint64 esperaMedianaUs = 0;
    qint64 esperaMaximaUs = 0;
    qint64 encima = 0; // runs with a pass over 50 ms
    qint64 llenaMs = 0;
    qint64 memoriaKb = 0;
    qint64 cpuMedianaUs = 0;
    qint64 cpuMaximaUs = 0;
};

std::optional<Aperturas> abrirVarias(const Instalacion &inst, int n, int rondas, bool detalle)
{
    const QProcessEnvironment entorno = entornoPrograma();
    abrirPrograma(inst.programa, entorno, n);
    QList<qint64> esperas;
    QList<qint64> llenas;
    QList<qint64> memorias;
    QList<qint64> cpus;
    for (int r = 0; r < rondas; ++r) {
        const Apertura a = abrirPrograma(inst.programa, entorno, n);
        if (a.esperaUs < 0) {
            fallo("the manager's opening was not seen in the program (no window manager to "
                  "activate its window?)");
            return std::nullopt;
        }
        if (a.filas != n + inst.propios) {
            fallo("the manager's list in the program lacks reports");
            return std::nullopt;
        }
        if (!a.filasMal.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(a.filasMal));
            fallo("the manager's list in the program shows wrong rows");
            return std::nullopt;
        }
        esperas.append(a.esperaUs);
        llenas.append(a.llenaMs);
        memorias.append(a.memoriaKb);
        cpus.append(a.cpuUs);
        if (detalle)
            std::printf("  run %2d: list complete after %lld ms, peak memory %lld MiB, most "
                        "processor in a pass %.1f ms; longest passes (ms@ms):%s\n",
                        r, static_cast<long long>(a.llenaMs),
                        static_cast<long long>(a.memoriaKb / 1024), double(a.cpuUs) / 1e3,
                        qPrintable(a.detalle));
    }
    Aperturas s;
    s.encima = std::count_if(esperas.begin(), esperas.end(), [](qint64 us) { return us > 50000; });
    for (QList<qint64> *v : {&esperas, &llenas, &memorias, &cpus})
        std::sort(v->begin(), v->end());
    s.esperaMedianaUs = esperas[rondas / 2];
    s.esperaMaximaUs = esperas.last();
    s.llenaMs = llenas[rondas / 2];
    s.memoriaKb = memorias[rondas / 2];
    s.cpuMedianaUs = cpus[rondas / 2];
    s.cpuMaximaUs = cpus.last();
    std::printf("QUELM07 (%s), manager's first opening over %d reports, %d runs: list complete "
                "after %lld ms, peak memory %lld MiB (medians)\n",
                qPrintable(QGuiApplication::platformName()), n + inst.propios, rondas,
                static_cast<long long>(s.llenaMs), static_cast<long long>(s.memoriaKb / 1024));
    std::printf("longest wait for input from the request to the list complete: median %.1f ms, "
                "max %.1f ms, %lld of %d runs over 50 ms (goal: none over 50; printed, not "
                "judged)\n",
                double(s.esperaMedianaUs) / 1e3, double(s.esperaMaximaUs) / 1e3,
                static_cast<long long>(s.encima), rondas);
    std::printf("most processor time of the main thread in one pass after the manager's opening "
                "(which a loaded machine does not stretch): median %.1f ms, max %.1f ms\n",
                double(s.cpuMedianaUs) / 1e3, double(s.cpuMaximaUs) / 1e3);
    return s;
}

void gestorEnPrograma(const QString &demo, const QString &raiz, int n, int rondas, bool detalle)
{
    const auto inst = copiarInstalacion(demo, raiz + QStringLiteral("/programa/KORVENAT"));
    if (!inst || !llenar(inst->carpeta, n, *inst->crypto))
        return fallo("laying out the installation");
    abrirVarias(*inst, n, rondas, detalle);
}

// The manager's opening at scale: the same installation with none of the benchmark's reports,
// a quarter of `n` and `n`. The memory the program holds for each report stays the same from
// the quarter to the whole (linear), or the run fails; the waits are printed.
void gestorAEscala(const QString &demo, const QString &raiz, int n, int rondas, bool detalle)
{
    const auto inst = copiarInstalacion(demo, raiz + QStringLiteral("/escala/KORVENAT"));
    if (!inst)
        return fallo("laying out the installation");
    QList<qint64> memorias;
    const int tamanos[3] = {0, n / 4, n};
    for (const int m : tamanos) {
        if (!llenar(inst->carpeta, m, *inst->crypto))
            return fallo("laying out the reports");
        const auto a = abrirVarias(*inst, m, rondas, detalle);
        if (!a)
            return;
        memorias.append(a->memoriaKb);
    }
    const double cuarto = double(memorias[1] - memorias[0]) / tamanos[1];
    const double resto = double(memorias[2] - memorias[1]) / (tamanos[2] - tamanos[1]);
    const double lineal = resto / cuarto;
    std::printf("peak memory per report: %.2f KiB up to %d reports, %.2f KiB from there to %d; "
                "ratio %.2f (goal <= 1.5, linear: %s)\n",
                cuarto, tamanos[1], resto, n, lineal, lineal <= 1.5 ? "met" : "NOT MET");
    if (!(lineal <= 1.5))
        fallo("the program's memory grows faster than its list");
}

// k copies of 1,000 reports through the command, until the list is whole again; the copies
// must then be in the folder and in the list.
void duplicar(const QString &carpetaPrograma, const qlm::TCrypto &crypto)
{
    prueba::PrincipalPrueba principal(carpetaPrograma);
    const QString carpeta = principal.carpetaSolicitudes();
    double uno = 0;
    for (int k : {1, 10, 40}) {
        const qint64 t = mediana(
            [&] {
                QDir(carpeta).removeRecursively();
                llenar(carpeta, 1000, crypto);
                qlm::TUPanel panel(nullptr);
                panel.Refrescar();
                panel.TerminarRelleno();
                QStringList copias;
                for (int i = 0; i < k; ++i) {
                    panel.cuadro->topLevelItem(i * 7)->setSelected(true);
                    copias.append(QStringLiteral("Copia de ") +
                                  panel.cuadro->topLevelItem(i * 7)->text(0));
                }
                const qint64 tiempo = cronometrar([&] {
                    panel.DuplicarExecute();
                    panel.TerminarRelleno();
                });
                int vistas = 0;
                for (const auto &e : panel.Lista()) {
                    vistas += copias.contains(e.nombre) ? 1 : 0;
                    // A copy starts without a state.
                    if (copias.contains(e.nombre) && e.estado != qlm::gestor::Estado::Ninguno)
                        fallo("a copy kept its report's state");
                }
                // The rows the user sees: the originals still with their states.
                QList<QStringList> filas;
                for (int f = 0; f < panel.cuadro->topLevelItemCount(); ++f) {
                    const QTreeWidgetItem *item = panel.cuadro->topLevelItem(f);
                    filas.append({item->text(0), item->text(2)});
                }
                if (const QString mal = bench::comprobarFilas(
                        filas, 1000,
                        [](const QStringList &f) { return std::pair(f[0], f[1].mid(1)); });
                    !mal.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(mal));
                    fallo("the list after duplicating shows wrong rows");
                }
                for (const QString &c : std::as_const(copias)) {
                    if (!QFileInfo(QDir(carpeta).filePath(c + QStringLiteral(".qlm"))).isFile())
                        fallo("a copy is not in the folder");
                }
                if (vistas != k || panel.Lista().size() != 1000 + k)
                    fallo("the copies are not all listed");
                return tiempo;
            },
            3);
        if (k == 1)
            uno = double(t);
        std::printf("duplicating %2d of 1,000 reports: %8.1f ms\n", k, ms(t));
        // Each copy is written whole and synced: the disk's other load weighs on the ratio.
        if (k == 40)
            std::printf("ratio 40 copies/one copy: %.2f (goal <= 10: %s; printed, not judged)\n",
                        double(t) / uno, double(t) / uno <= 10 ? "met" : "NOT MET");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const QString plataforma = bench::plataformaDeBanco();
    QApplication app(argc, argv);
    std::printf("platform: %s\n", qPrintable(plataforma));
    qlm::dialogos::setModoPrueba(true);
    QTemporaryDir raiz;
    // The manager reads the installation's passphrase; the files are written with it.
    const QString clave = raiz.filePath(QStringLiteral("sistema.key"));
    {
        QFile f(clave);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kClave);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("QLM_PASSPHRASE_FILE", clave.toLocal8Bit());
    const qlm::TCrypto crypto;
    if (!crypto.valido())
        return 1;

    // --programa: only the opening in the real program (on the display the platform gives);
    // --listado: only the listing against the bare decryption;
    // --detalle: the longest passes of each of its runs; --demo DIR: the program of another
    // build's demo installation (its KORVENAT folder).
    const QStringList args = app.arguments();
    const qsizetype demo = args.indexOf(QStringLiteral("--demo"));
    const QString demoRaiz =
        demo > 0 && demo + 1 < args.size() ? args[demo + 1] : QStringLiteral(QLM_DEMO_ROOT);
    const bool detalle = args.contains(QStringLiteral("--detalle"));
    if (const qsizetype escala = args.indexOf(QStringLiteral("--escala")); escala > 0) {
        const int n = escala + 1 < args.size() ? args[escala + 1].toInt() : 0;
        const qsizetype runs = args.indexOf(QStringLiteral("--runs"));
        gestorAEscala(demoRaiz, raiz.path(), n >= 4 ? n : 200000,
                      runs > 0 && runs + 1 < args.size() ? std::max(args[runs + 1].toInt(), 1) : 5,
                      detalle);
        return g_fallo ? 1 : 0;
    }
    const bool soloPrograma = args.contains(QStringLiteral("--programa"));
    if (!soloPrograma)
        listado(crypto, raiz.path());
    if (args.contains(QStringLiteral("--listado")))
        return g_fallo ? 1 : 0;
    gestorEnPrograma(demoRaiz, raiz.path(), 10000, 15, detalle);
    if (!soloPrograma)
        duplicar(raiz.filePath(QStringLiteral("copias/")), crypto);
    return g_fallo ? 1 : 0;
}
