// Listing a reports folder of 1,000 reports in the report manager against the bare
// decryption of the same files; prints both times and their ratio (goal: at most 1.5).

#include "core/TCrypto.h"
#include "shell/GestorInformes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

constexpr int kInformes = 1000;
constexpr int kRondas = 5;

// A filled report as the program writes it: the demo's sample, in three states.
QByteArray muestra(int i)
{
    QFile f(QStringLiteral(QLM_MUESTRA));
    QByteArray texto = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const char *estados[] = {"", "Validada", "Presentada"};
    texto.replace("<estado>Validada</estado>",
                  QByteArray(QByteArray("<estado>") + estados[i % 3] + "</estado>"));
    return texto;
}

qint64 mejor(const std::function<void()> &trabajo)
{
    qint64 mejorNs = std::numeric_limits<qint64>::max();
    for (int r = 0; r < kRondas; ++r) {
        QElapsedTimer t;
        t.start();
        trabajo();
        mejorNs = std::min(mejorNs, t.nsecsElapsed());
    }
    return mejorNs;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const qlm::TCrypto crypto(QStringLiteral("BenchPassphrase-0123456789-abcdefghijklmnopqrstuvw"));
    qint64 bytes = 0;
    for (int i = 0; i < kInformes; ++i) {
        const QByteArray plano = muestra(i);
        bytes += plano.size();
        crypto.escribirCifrado(
            dir.filePath(QStringLiteral("Informe%1.qlm").arg(i, 4, 10, QChar(u'0'))), plano, true);
    }
    const QStringList ficheros = QDir(dir.path()).entryList({QStringLiteral("*.qlm")}, QDir::Files);

    qint64 control = 0;
    const qint64 descifrado = mejor([&] {
        for (const QString &f : ficheros) {
            QFile fichero(dir.filePath(f));
            if (!fichero.open(QIODevice::ReadOnly))
                continue;
            const auto plano = crypto.descifrar(fichero.readAll(), true);
            control += plano ? plano->size() : 0;
        }
    });
    int listados = 0;
    const qint64 listado =
        mejor([&] { listados = int(qlm::gestor::listar(dir.path(), crypto).size()); });

    std::printf("reports: %d (%lld KiB plain, %lld bytes checksum)\n", listados,
                static_cast<long long>(bytes / 1024), static_cast<long long>(control));
    std::printf("bare decryption: %8.2f ms\n", double(descifrado) / 1e6);
    std::printf("manager listing: %8.2f ms\n", double(listado) / 1e6);
    std::printf("ratio listing/decryption: %.2f (goal <= 1.5)\n",
                double(listado) / double(descifrado));
    return listados == kInformes ? 0 : 1;
}
