// The report manager where the user waits, in one process (offscreen unless told otherwise):
// - listing 1,000 reports against the bare reading and decryption of the same files (goal
//   <= 1.3), and the time per report at 100 and at 10,000 (the listing grows linearly);
// - the manager's window over 10,000 reports: how long until it is shown, and the longest
//   stretch without handling events while its list fills (goal <= 50 ms);
// - duplicating k of 1,000 reports through the command, list refreshed (goal: 40 copies at
//   most 10 times one copy).
// Times are medians over several rounds; nothing fails on time.

#include "tests/support/SoporteInforme.h"

#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "shell/GestorInformes.h"
#include "shell/Tabla.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRondas = 5;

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

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// The files of a folder read with the system's plain calls and deciphered: what a listing
// cannot avoid.
qint64 descifrarTodo(const QString &carpeta, const qlm::TCrypto &crypto)
{
    const QStringList ficheros = QDir(carpeta).entryList({QStringLiteral("*.qlm")}, QDir::Files);
    qint64 bytes = 0;
    for (const QString &f : ficheros) {
        const int fd = ::open(QFile::encodeName(QDir(carpeta).filePath(f)).constData(), O_RDONLY);
        struct stat st = {};
        if (fd < 0 || ::fstat(fd, &st) != 0)
            continue;
        QByteArray cifrado(st.st_size, Qt::Uninitialized);
        const ssize_t n = ::read(fd, cifrado.data(), size_t(cifrado.size()));
        ::close(fd);
        cifrado.truncate(std::max<ssize_t>(n, 0));
        const auto plano = crypto.descifrar(cifrado, true);
        bytes += plano ? plano->size() : 0;
    }
    return bytes;
}

void listado(const qlm::TCrypto &crypto, const QString &raiz)
{
    const QString mil = raiz + QStringLiteral("/mil");
    if (!llenar(mil, 1000, crypto))
        return;
    const qint64 descifrado =
        mediana([&] { return cronometrar([&] { descifrarTodo(mil, crypto); }); });
    qsizetype listados = 0;
    const qint64 listar = mediana(
        [&] { return cronometrar([&] { listados = qlm::gestor::listar(mil, crypto).size(); }); });
    std::printf("listing 1,000 reports: %.1f ms, bare decryption %.1f ms (%lld rows)\n", ms(listar),
                ms(descifrado), static_cast<long long>(listados));
    std::printf("ratio listing/decryption: %.2f (goal <= 1.3)\n",
                double(listar) / double(descifrado));

    // From 100 to 10,000: the time per report should stay the same, as the decryption's does.
    double porInforme[2] = {};
    const int tamanos[2] = {100, 10000};
    for (int i = 0; i < 2; ++i) {
        const QString carpeta = raiz + QStringLiteral("/n%1").arg(tamanos[i]);
        if (!llenar(carpeta, tamanos[i], crypto))
            return;
        const int rondas = tamanos[i] > 1000 ? 3 : kRondas;
        const qint64 t = mediana(
            [&] { return cronometrar([&] { qlm::gestor::listar(carpeta, crypto); }); }, rondas);
        const qint64 d =
            mediana([&] { return cronometrar([&] { descifrarTodo(carpeta, crypto); }); }, rondas);
        porInforme[i] = double(t) / 1e3 / tamanos[i];
        std::printf("listing %5d reports: %8.1f ms, %6.1f us per report (bare decryption %6.1f "
                    "us, ratio %.2f)\n",
                    tamanos[i], ms(t), porInforme[i], double(d) / 1e3 / tamanos[i],
                    double(t) / double(d));
    }
    std::printf("ratio per report 10,000/100: %.2f (goal: about 1, linear)\n",
                porInforme[1] / porInforme[0]);
}

// The manager shown over a large folder: the window first, then the rows in slices. A
// zero-interval timer turns once per pass of the event loop; the longest gap between two
// turns is the longest the user's input would wait.
void ventanaGestor(const QString &carpetaPrograma)
{
    prueba::PrincipalPrueba principal(carpetaPrograma);
    QList<qint64> mostrado;
    QList<qint64> lleno;
    QList<qint64> huecos;
    int filas = 0;
    for (int r = 0; r < 3; ++r) {
        qlm::TUPanel panel(nullptr);
        QElapsedTimer reloj;
        reloj.start();
        qint64 ultimo = 0;
        qint64 hueco = 0;
        QTimer latido;
        latido.setInterval(0);
        QObject::connect(&latido, &QTimer::timeout, [&] {
            const qint64 ahora = reloj.nsecsElapsed();
            hueco = std::max(hueco, ahora - ultimo);
            ultimo = ahora;
        });
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            std::fprintf(stderr, "the manager was not shown\n");
        QCoreApplication::processEvents();
        mostrado.append(reloj.nsecsElapsed());
        ultimo = reloj.nsecsElapsed();
        latido.start();
        while (panel.Rellenando())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        lleno.append(reloj.nsecsElapsed());
        huecos.append(hueco);
        filas = panel.cuadro->topLevelItemCount();
    }
    std::sort(mostrado.begin(), mostrado.end());
    std::sort(lleno.begin(), lleno.end());
    std::sort(huecos.begin(), huecos.end());
    std::printf("manager over %d reports: shown after %.1f ms, filled after %.1f ms\n", filas,
                ms(mostrado[1]), ms(lleno[1]));
    std::printf("longest wait for input while filling: %.1f ms (goal <= 50)\n", ms(huecos[1]));
}

// k copies of 1,000 reports through the command, until the list is whole again.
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
                for (int i = 0; i < k; ++i)
                    panel.cuadro->topLevelItem(i * 7)->setSelected(true);
                return cronometrar([&] {
                    panel.DuplicarExecute();
                    panel.TerminarRelleno();
                });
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
        f.write("BenchPassphrase-0123456789-abcdefghijklmnopqrstuvw");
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
    ventanaGestor(grande);
    duplicar(raiz.filePath(QStringLiteral("copias/")), crypto);
    return 0;
}
