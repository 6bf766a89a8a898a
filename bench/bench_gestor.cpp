// The report manager where the user waits, in one process (offscreen unless told otherwise):
// - listing 1,000 reports against the bare reading and decryption of the same files, both
//   through the project's cipher and through OpenSSL alone (goal <= 1.3), and the time per
//   report at 100 and at 10,000 (the listing grows linearly). The listing reads on several
//   threads, the bare decryption on one: the processor time the listing takes, all threads
//   together, is printed beside its wait;
// - the manager's first opening over 10,000 reports in the real program, started as a process
//   on the platform given (offscreen unless told otherwise; the manager opens on the main
//   window's activation): the longest pass of the program's event loop from the request to the
//   list complete, median and maximum over 15 runs (goal: none over 50 ms), with every report
//   listed;
// - duplicating k of 1,000 reports through the command, list refreshed (goal: 40 copies at
//   most 10 times one copy).
// Times are medians over several rounds, the compared ones taken alternately; nothing fails
// on time, but a listing with the wrong rows or states, or copies that are not there, fails
// the run.

#include "tests/support/SoporteInforme.h"

#include "bench/LineasProceso.h"
#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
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
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRondas = 5;
const QByteArray kClave = "BenchPassphrase-0123456789-abcdefghijklmnopqrstuvw";
bool g_fallo = false;

void fallo(const char *que)
{
    std::fprintf(stderr, "NOT DONE: %s\n", que);
    g_fallo = true;
}

// A filled report as the program writes it: the demo's sample, in three states.
QByteArray muestra(int i)
{
    static const QByteArray base = [] {
        QFile f(QStringLiteral(QLM_MUESTRA));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QByteArray texto = base;
    const char *estados[] = {"", "Validada", "Presentada"};
    texto.replace("<estado>Validada</estado>",
                  QByteArray(QByteArray("<estado>") + estados[i % 3] + "</estado>"));
    return texto;
}

// Written plainly: the atomic, synced write of the program would make laying out 10,000
// reports take minutes.
bool llenar(const QString &carpeta, int n, const qlm::TCrypto &crypto)
{
    QDir().mkpath(carpeta);
    for (int i = 0; i < n; ++i) {
        QFile f(QDir(carpeta).filePath(QStringLiteral("Informe%1.qlm").arg(i, 5, 10, QChar(u'0'))));
        const QByteArray cifrado = crypto.cifrar(muestra(i), true);
        if (!f.open(QIODevice::WriteOnly) || f.write(cifrado) != cifrado.size())
            return false;
    }
    return true;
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

// The files of a folder read and deciphered through the project's cipher: what a listing
// cannot avoid. The names are taken before the clock starts.
qint64 descifrarTodo(const QStringList &rutas, const qlm::TCrypto &crypto)
{
    qint64 bytes = 0;
    for (const QString &ruta : rutas) {
        const auto plano = crypto.descifrar(leer(ruta), true);
        bytes += plano ? plano->size() : 0;
    }
    return bytes;
}

// The same through OpenSSL alone: the key as the format makes it (SHA-256 of the salt and the
// passphrase), then AES-256-CBC with its standard pad.
qint64 descifrarOpenSsl(const QStringList &rutas)
{
    qint64 bytes = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (const QString &ruta : rutas) {
        const QByteArray cifrado = leer(ruta);
        if (cifrado.size() < 24)
            continue;
        const QByteArray material = cifrado.left(8) + kClave;
        std::array<unsigned char, SHA256_DIGEST_LENGTH> clave{};
        SHA256(reinterpret_cast<const unsigned char *>(material.constData()),
               size_t(material.size()), clave.data());
        QByteArray plano(cifrado.size() - 24 + 16, Qt::Uninitialized);
        auto *salida = reinterpret_cast<unsigned char *>(plano.data());
        int n = 0;
        int fin = 0;
        if (EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, clave.data(),
                               reinterpret_cast<const unsigned char *>(cifrado.constData() + 8)) !=
                1 ||
            EVP_DecryptUpdate(ctx, salida, &n,
                              reinterpret_cast<const unsigned char *>(cifrado.constData() + 24),
                              int(cifrado.size() - 24)) != 1 ||
            EVP_DecryptFinal_ex(ctx, salida + n, &fin) != 1)
            continue;
        bytes += n + fin;
    }
    EVP_CIPHER_CTX_free(ctx);
    return bytes;
}

QStringList rutasDe(const QString &carpeta)
{
    QStringList rutas;
    for (const QString &f : QDir(carpeta).entryList({QStringLiteral("*.qlm")}, QDir::Files))
        rutas.append(QDir(carpeta).filePath(f));
    return rutas;
}

// What the listing of `n` reports written by `llenar` must show: every report, each with the
// state it was written with.
bool listadoCompleto(const QList<qlm::gestor::Entrada> &lista, int n)
{
    if (lista.size() != n)
        return false;
    int estados[3] = {};
    for (const auto &e : lista) {
        const int i = e.nombre.mid(7).toInt();
        const qlm::gestor::Estado esperado = i % 3 == 0   ? qlm::gestor::Estado::Ninguno
                                             : i % 3 == 1 ? qlm::gestor::Estado::Validada
                                                          : qlm::gestor::Estado::Presentada;
        if (e.estado != esperado)
            return false;
        ++estados[i % 3];
    }
    return estados[0] + estados[1] + estados[2] == n;
}

// Medians of several measures taken in turn, round after round, so that a change of the
// machine's load falls on all of them alike.
QList<qint64> alternas(const QList<std::function<void()>> &trabajos, int rondas = kRondas)
{
    QList<QList<qint64>> tiempos(trabajos.size());
    for (int r = 0; r < rondas; ++r) {
        for (int k = 0; k < trabajos.size(); ++k) {
            const int i = (k + r) % int(trabajos.size());
            tiempos[i].append(cronometrar(trabajos[i]));
        }
    }
    QList<qint64> medianas;
    for (auto &t : tiempos) {
        std::sort(t.begin(), t.end());
        medianas.append(t[t.size() / 2]);
    }
    return medianas;
}

void listado(const qlm::TCrypto &crypto, const QString &raiz)
{
    const QString mil = raiz + QStringLiteral("/mil");
    if (!llenar(mil, 1000, crypto))
        return fallo("laying out 1,000 reports");
    const QStringList rutas = rutasDe(mil);
    bool completo = true;
    qint64 descifrados = 0;
    qint64 planos = 0;
    QList<qint64> cpu;
    const QList<qint64> t = alternas({
        [&] {
            const qint64 antes = cpuNs();
            completo = listadoCompleto(qlm::gestor::listar(mil, crypto), 1000) && completo;
            cpu.append(cpuNs() - antes);
        },
        [&] { descifrados = descifrarTodo(rutas, crypto); },
        [&] { planos = descifrarOpenSsl(rutas); },
    });
    std::sort(cpu.begin(), cpu.end());
    if (!completo)
        fallo("listing 1,000 reports: rows or states wrong");
    if (descifrados != planos || descifrados == 0)
        fallo("the two decryptions disagree");
    std::printf("listing 1,000 reports: %.1f ms; bare decryption %.1f ms (project's cipher), "
                "%.1f ms (OpenSSL alone)\n",
                ms(t[0]), ms(t[1]), ms(t[2]));
    std::printf("ratio listing/decryption: %.2f (project's cipher), %.2f (OpenSSL alone) "
                "(goal <= 1.3)\n",
                double(t[0]) / double(t[1]), double(t[0]) / double(t[2]));
    std::printf("processor time of the listing, all threads: %.1f ms (%.2f x the project's "
                "cipher, %.2f x OpenSSL alone)\n",
                ms(cpu[cpu.size() / 2]), double(cpu[cpu.size() / 2]) / double(t[1]),
                double(cpu[cpu.size() / 2]) / double(t[2]));

    // From 100 to 10,000: the time per report should stay the same, as the decryption's does.
    double porInforme[2] = {};
    const int tamanos[2] = {100, 10000};
    for (int i = 0; i < 2; ++i) {
        const QString carpeta = raiz + QStringLiteral("/n%1").arg(tamanos[i]);
        if (!llenar(carpeta, tamanos[i], crypto))
            return fallo("laying out the reports");
        const QStringList estas = rutasDe(carpeta);
        const QList<qint64> m = alternas(
            {[&] { completo = listadoCompleto(qlm::gestor::listar(carpeta, crypto), tamanos[i]); },
             [&] { descifrarOpenSsl(estas); }},
            tamanos[i] > 1000 ? 3 : kRondas);
        if (!completo)
            fallo("listing: rows or states wrong");
        porInforme[i] = double(m[0]) / 1e3 / tamanos[i];
        std::printf("listing %5d reports: %8.1f ms, %6.1f us per report (OpenSSL alone %6.1f "
                    "us, ratio %.2f)\n",
                    tamanos[i], ms(m[0]), porInforme[i], double(m[1]) / 1e3 / tamanos[i],
                    double(m[0]) / double(m[1]));
    }
    std::printf("ratio per report 10,000/100: %.2f (goal: about 1, linear)\n",
                porInforme[1] / porInforme[0]);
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
    qint64 llenaMs = -1;  // from the request to the list complete
    qint64 filas = -1;
    QString detalle; // the longest passes, each "length@start" in ms from the request
};

Apertura abrirPrograma(const QString &programa, const QProcessEnvironment &entorno)
{
    static const QRegularExpression linea(
        QStringLiteral(R"re(^\s*(\d+)\.(\d{3})\|([\w.]+)\|(.*)$)re"));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setReadChannel(QProcess::StandardError);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.start(programa, {});
    Apertura a;
    qint64 desdeUs = -1;
    qint64 hastaUs = -1;
    QList<std::pair<qint64, qint64>> esperas;
    const auto espera = [&](const QString &mensaje) {
        const QStringList p = mensaje.split(u' ');
        if (p.size() == 3)
            esperas.append({p[1].toLongLong(), p[2].toLongLong()});
    };
    QByteArray resto = bench::leerLineas(
        proceso, 60000, [&] { return hastaUs >= 0; },
        [&](const QString &texto) {
            const auto m = linea.match(texto);
            if (!m.hasMatch())
                return;
            const qint64 us =
                (m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong()) * 1000;
            const QString categoria = m.captured(3);
            const QString mensaje = m.captured(4);
            if (categoria == u"qlm.espera") {
                espera(mensaje);
            } else if (categoria == u"qlm.gestor" && mensaje == u"abriendo" && desdeUs < 0) {
                desdeUs = us;
            } else if (categoria == u"qlm.gestor" && mensaje.startsWith(u"lista completa: ") &&
                       desdeUs >= 0) {
                hastaUs = us;
                a.filas = mensaje.section(u' ', 2, 2).toLongLong();
            }
        });
    // The pass that logged the list complete ends later: its own line comes once it is over.
    proceso.waitForReadyRead(200);
    resto += proceso.readAllStandardError();
    for (const QByteArray &l : resto.split('\n')) {
        const auto m = linea.match(QString::fromUtf8(l));
        if (m.hasMatch() && m.captured(3) == u"qlm.espera")
            espera(m.captured(4));
    }
    proceso.kill();
    proceso.waitForFinished(5000);
    if (desdeUs < 0 || hastaUs < 0)
        return a;
    a.llenaMs = (hastaUs - desdeUs) / 1000;
    // A pass counts from the request on, and up to the one that completed the list; the stamps
    // of the two log lines are whole milliseconds.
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

// A copy of the demo installation with `n` reports more, written with its own passphrase;
// `total` is then the number of reports it lists.
bool prepararInstalacion(const QString &demo, const QString &destino, int n, int *total)
{
    if (QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-a"), demo + QStringLiteral("/."), destino}) != 0)
        return false;
    const auto clave =
        qlm::SystemPassphrase::readFile(destino + QStringLiteral("/sistema.key"), nullptr);
    if (!clave)
        return false;
    const QString carpeta = destino + QStringLiteral("/QUELM07/Solicitudes/");
    *total = n + int(QDir(carpeta)
                         .entryList({QStringLiteral("*.qlm"), QStringLiteral("*.bd")}, QDir::Files)
                         .size());
    return llenar(carpeta, n, qlm::TCrypto(*clave));
}

void gestorEnPrograma(const QString &demo, const QString &raiz, int n, int rondas, bool detalle)
{
    const QString instalacion = raiz + QStringLiteral("/programa/KORVENAT");
    int total = 0;
    if (!QDir().mkpath(instalacion) || !prepararInstalacion(demo, instalacion, n, &total))
        return fallo("laying out the installation");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QLM_PASSPHRASE_FILE"));
    entorno.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("qlm.gestor.info=true;qlm.espera.debug=true;qt.qpa.*=false"));
    entorno.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                   QStringLiteral("%{time boot}|%{category}|%{message}"));
    const QString programa = instalacion + QStringLiteral("/QUELM07/QUELM07");
    // Once first, so that the libraries, fonts and files are in the page cache.
    abrirPrograma(programa, entorno);
    QList<qint64> esperas;
    QList<qint64> llenas;
    for (int r = 0; r < rondas; ++r) {
        const Apertura a = abrirPrograma(programa, entorno);
        if (a.esperaUs < 0)
            return fallo("the manager's opening was not seen in the program (no window manager "
                         "to activate its window?)");
        if (a.filas != total)
            return fallo("the manager's list in the program lacks reports");
        esperas.append(a.esperaUs);
        llenas.append(a.llenaMs);
        if (detalle)
            std::printf("  run %2d: list complete after %lld ms; longest passes (ms@ms):%s\n", r,
                        static_cast<long long>(a.llenaMs), qPrintable(a.detalle));
    }
    QList<qint64> ordenadas = esperas;
    std::sort(ordenadas.begin(), ordenadas.end());
    std::sort(llenas.begin(), llenas.end());
    const auto encima =
        std::count_if(esperas.begin(), esperas.end(), [](qint64 us) { return us > 50000; });
    std::printf("QUELM07 (%s), manager's first opening over %d reports, %d runs: list complete "
                "after %lld ms (median)\n",
                qPrintable(QGuiApplication::platformName()), total, rondas,
                static_cast<long long>(llenas[llenas.size() / 2]));
    std::printf("longest wait for input from the request to the list complete: median %.1f ms, "
                "max %.1f ms, %lld of %d runs over 50 ms (goal: none over 50)\n",
                double(ordenadas[ordenadas.size() / 2]) / 1e3, double(ordenadas.last()) / 1e3,
                static_cast<long long>(encima), rondas);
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
                for (const auto &e : panel.Lista())
                    vistas += copias.contains(e.nombre) ? 1 : 0;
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
        if (k == 40)
            std::printf("ratio 40 copies/one copy: %.2f (goal <= 10)\n", double(t) / uno);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    // --detalle: the longest passes of each of its runs; --demo DIR: the program of another
    // build's demo installation (its KORVENAT folder).
    const bool soloPrograma = app.arguments().contains(QStringLiteral("--programa"));
    if (!soloPrograma)
        listado(crypto, raiz.path());
    const QStringList args = app.arguments();
    const qsizetype demo = args.indexOf(QStringLiteral("--demo"));
    gestorEnPrograma(demo > 0 && demo + 1 < args.size() ? args[demo + 1]
                                                        : QStringLiteral(QLM_DEMO_ROOT),
                     raiz.path(), 10000, 15, args.contains(QStringLiteral("--detalle")));
    if (!soloPrograma)
        duplicar(raiz.filePath(QStringLiteral("copias/")), crypto);
    return g_fallo ? 1 : 0;
}
