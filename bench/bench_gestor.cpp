// The report manager where the user waits, in one process (offscreen unless told otherwise):
// - listing 1,000 reports against the bare reading and decryption of the same files, both
//   through the project's cipher and through OpenSSL alone (goal <= 1.3), and the time per
//   report at 100 and at 10,000 (the listing grows linearly). The listing reads on several
//   threads, the bare decryption on one: the processor time the listing takes, all threads
//   together, is printed beside its wait;
// - the manager's window over 10,000 reports, from its first opening: how long until it is
//   shown and filled, and the longest stretch without handling events meanwhile, the folder
//   walk included (goal <= 50 ms);
// - duplicating k of 1,000 reports through the command, list refreshed (goal: 40 copies at
//   most 10 times one copy).
// Times are medians over several rounds, the compared ones taken alternately; nothing fails
// on time, but a listing with the wrong rows or states, or copies that are not there, fails
// the run.

#include "tests/support/SoporteInforme.h"

#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "shell/GestorInformes.h"
#include "shell/Tabla.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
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

// The manager opened over a large folder, as the user opens it: the window first, then the
// folder walked and the rows in slices. A zero-interval timer turns once per pass of the
// event loop from the moment the window is asked for; the longest gap between two turns is
// the longest the user's input would wait.
void ventanaGestor(const QString &carpetaPrograma, int n)
{
    prueba::PrincipalPrueba principal(carpetaPrograma);
    QList<qint64> mostrado;
    QList<qint64> lleno;
    QList<qint64> huecos;
    for (int r = 0; r < 3; ++r) {
        qlm::TUPanel panel(nullptr);
        QElapsedTimer reloj;
        qint64 ultimo = 0;
        qint64 hueco = 0;
        QTimer latido;
        latido.setInterval(0);
        QObject::connect(&latido, &QTimer::timeout, [&] {
            const qint64 ahora = reloj.nsecsElapsed();
            hueco = std::max(hueco, ahora - ultimo);
            ultimo = ahora;
        });
        reloj.start();
        latido.start();
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            fallo("the manager was not shown");
        mostrado.append(reloj.nsecsElapsed());
        while (panel.Rellenando())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        lleno.append(reloj.nsecsElapsed());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        hueco = std::max(hueco, reloj.nsecsElapsed() - ultimo);
        huecos.append(hueco);
        if (!listadoCompleto(panel.Lista(), n) || panel.cuadro->topLevelItemCount() != n)
            fallo("the manager's list: rows or states wrong");
    }
    std::sort(mostrado.begin(), mostrado.end());
    std::sort(lleno.begin(), lleno.end());
    std::sort(huecos.begin(), huecos.end());
    std::printf("manager over %d reports, first opening: shown after %.1f ms, filled after "
                "%.1f ms\n",
                n, ms(mostrado[1]), ms(lleno[1]));
    std::printf("longest wait for input from the opening to the list complete: %.1f ms "
                "(goal <= 50)\n",
                ms(huecos[1]));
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

    listado(crypto, raiz.path());
    const QString grande = raiz.filePath(QStringLiteral("grande/"));
    if (!llenar(grande + QStringLiteral("Solicitudes"), 10000, crypto))
        return 1;
    ventanaGestor(grande, 10000);
    duplicar(raiz.filePath(QStringLiteral("copias/")), crypto);
    return g_fallo ? 1 : 0;
}
