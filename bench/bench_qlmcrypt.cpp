// qlmcrypt as a whole process on a large file (64 MiB unless told otherwise), against
// `openssl enc -aes-256-cbc` on the same file followed by a sync of its output (qlmcrypt
// syncs what it writes): the time, and the peak memory of each process. Goals: at most the
// time of openssl plus the sync, and at most 32 MiB of memory whatever the size of the file.
// The work is checked: the enciphered file is the file format (salt, vector, cipher text of
// the padded length), `openssl enc -d` with the key the format derives turns its cipher text
// back into the plain file, and qlmcrypt deciphers it back as well. The memory goal fails the
// run when missed, as a wrong file does: qlmcrypt on a file of one mebibyte, beside the large
// one, must not take more memory for the larger (a program that holds the file takes its size
// and more), and, outside the sanitizers (whose runtime alone takes about 32 MiB), at most
// 32 MiB. The time is printed, not judged: it is held against another program's, and a loaded
// machine decides a close call.
//
//     bench_qlmcrypt [MiB]

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kRondas = 5;
const QByteArray kFrase("BenchPassphrase-0123456789-abcdefghijklmnopqrstuvw");

QByteArray leer(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribir(const QString &fichero, const QByteArray &datos)
{
    QFile f(fichero);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

struct Medida
{
    qint64 ns = -1;
    long maxKiB = 0;
};

// Runs each command in turn as a child process; the time of all of them and the largest
// peak memory among them.
Medida ejecutar(const QList<QStringList> &ordenes)
{
    Medida m;
    QElapsedTimer reloj;
    reloj.start();
    for (const QStringList &orden : ordenes) {
        QList<QByteArray> partes;
        for (const QString &a : orden)
            partes.append(QFile::encodeName(a));
        std::vector<char *> argv;
        for (QByteArray &p : partes)
            argv.push_back(p.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return {};
        int estado = 0;
        struct rusage uso = {};
        if (wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(orden.join(u' ')));
            return {};
        }
        m.maxKiB = std::max(m.maxKiB, uso.ru_maxrss);
    }
    m.ns = reloj.nsecsElapsed();
    return m;
}

Medida mediana(QList<Medida> v)
{
    std::sort(v.begin(), v.end(), [](const Medida &a, const Medida &b) { return a.ns < b.ns; });
    Medida m = v[v.size() / 2];
    for (const Medida &x : v)
        m.maxKiB = std::max(m.maxKiB, x.maxKiB);
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    const qsizetype mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 64;
    QTemporaryDir dir;
    const QString plano = dir.filePath(QStringLiteral("plano.bin"));
    const QString clave = dir.filePath(QStringLiteral("sistema.key"));
    const QString pequeno = dir.filePath(QStringLiteral("pequeno.bin"));
    {
        QFile f(plano);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray trozo(1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < mib; ++i) {
            for (qsizetype j = 0; j < trozo.size(); ++j)
                trozo[j] = char((i * 7919 + j * 31) >> 3);
            f.write(trozo);
            if (i == 0 && !escribir(pequeno, trozo))
                return 1;
        }
        QFile k(clave);
        if (!k.open(QIODevice::WriteOnly))
            return 1;
        k.write(kFrase + "\n");
        k.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString qlmcrypt = QStringLiteral(QLM_QLMCRYPT);
    const QString cifrado = dir.filePath(QStringLiteral("cifrado.bd"));
    const QString vuelta = dir.filePath(QStringLiteral("vuelta.bin"));
    const QString ssl = dir.filePath(QStringLiteral("ssl.bin"));
    const QString sslVuelta = dir.filePath(QStringLiteral("ssl-vuelta.bin"));
    const QString key =
        QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    const QString iv = QStringLiteral("0102030405060708090a0b0c0d0e0f10");
    auto openssl = [&](bool cifrar, const QString &de, const QString &a) {
        return QList<QStringList>{{QStringLiteral("openssl"), QStringLiteral("enc"),
                                   cifrar ? QStringLiteral("-e") : QStringLiteral("-d"),
                                   QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"), key,
                                   QStringLiteral("-iv"), iv, QStringLiteral("-in"), de,
                                   QStringLiteral("-out"), a},
                                  {QStringLiteral("sync"), a}};
    };

    // qlmcrypt on a file of one mebibyte first: what its memory takes beyond that grows with the
    // file. Before any file is read here: a child's peak counts this process's own until the
    // child starts its program.
    const QString pequenoCifrado = dir.filePath(QStringLiteral("pequeno.bd"));
    const QString pequenoVuelta = dir.filePath(QStringLiteral("pequeno-vuelta.bin"));
    const Medida pe =
        ejecutar({{qlmcrypt, QStringLiteral("enc"), QStringLiteral("--padded"),
                   QStringLiteral("--passphrase-file"), clave, pequeno, pequenoCifrado}});
    const Medida pd =
        ejecutar({{qlmcrypt, QStringLiteral("dec"), QStringLiteral("--padded"),
                   QStringLiteral("--passphrase-file"), clave, pequenoCifrado, pequenoVuelta}});
    if (pe.ns < 0 || pd.ns < 0 || leer(pequenoVuelta) != leer(pequeno)) {
        std::fprintf(stderr, "the round trip of the small file failed\n");
        return 1;
    }
    QList<Medida> enc, dec, sslEnc, sslDec;
    for (int r = 0; r < kRondas; ++r) {
        sslEnc.append(ejecutar(openssl(true, plano, ssl)));
        enc.append(ejecutar({{qlmcrypt, QStringLiteral("enc"), QStringLiteral("--padded"),
                              QStringLiteral("--passphrase-file"), clave, plano, cifrado}}));
        sslDec.append(ejecutar(openssl(false, ssl, sslVuelta)));
        dec.append(ejecutar({{qlmcrypt, QStringLiteral("dec"), QStringLiteral("--padded"),
                              QStringLiteral("--passphrase-file"), clave, cifrado, vuelta}}));
    }
    for (const auto *l : {&enc, &dec, &sslEnc, &sslDec}) {
        if (std::any_of(l->begin(), l->end(), [](const Medida &m) { return m.ns < 0; }))
            return 1;
    }
    // A copy, or any cipher but this AES, fails here.
    {
        const QByteArray claro = leer(plano);
        const QByteArray cifrados = leer(cifrado);
        const qsizetype esperado = 24 + claro.size() - claro.size() % 16 + 16;
        if (claro.isEmpty() || cifrados.size() != esperado ||
            cifrados.mid(24, 4096) == claro.left(4096)) {
            std::fprintf(stderr, "the enciphered file is not the file format\n");
            return 1;
        }
        const QByteArray clave =
            QCryptographicHash::hash(cifrados.left(8) + kFrase, QCryptographicHash::Sha256);
        const QString cuerpo = dir.filePath(QStringLiteral("cuerpo.bin"));
        const QString comprobado = dir.filePath(QStringLiteral("comprobado.bin"));
        if (!escribir(cuerpo, cifrados.mid(24)) ||
            ejecutar({{QStringLiteral("openssl"), QStringLiteral("enc"), QStringLiteral("-d"),
                       QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                       QString::fromLatin1(clave.toHex()), QStringLiteral("-iv"),
                       QString::fromLatin1(cifrados.mid(8, 16).toHex()), QStringLiteral("-in"),
                       cuerpo, QStringLiteral("-out"), comprobado}})
                    .ns < 0 ||
            leer(comprobado) != claro) {
            std::fprintf(stderr, "openssl does not decipher the enciphered file\n");
            return 1;
        }
        if (leer(vuelta) != claro) {
            std::fprintf(stderr, "the round trip changed the file\n");
            return 1;
        }
    }
    const Medida e = mediana(enc), d = mediana(dec), se = mediana(sslEnc), sd = mediana(sslDec);
    std::printf("%lld MiB, medians of %d alternate runs\n", static_cast<long long>(mib), kRondas);
    std::printf("encipher: qlmcrypt %.0f ms, %ld KiB peak; openssl + sync %.0f ms, %ld KiB\n",
                double(e.ns) / 1e6, e.maxKiB, double(se.ns) / 1e6, se.maxKiB);
    std::printf("decipher: qlmcrypt %.0f ms, %ld KiB peak; openssl + sync %.0f ms, %ld KiB\n",
                double(d.ns) / 1e6, d.maxKiB, double(sd.ns) / 1e6, sd.maxKiB);
    std::printf("ratio time encipher %.2f, decipher %.2f (goal <= 1.0; printed, not judged)\n",
                double(e.ns) / double(se.ns), double(d.ns) / double(sd.ns));
    const double pico = double(std::max(e.maxKiB, d.maxKiB)) / 1024.0;
    const double crece = pico - double(std::max(pe.maxKiB, pd.maxKiB)) / 1024.0;
    // A program that holds the file grows by its size at least; one that streams it, not at all.
    const bool creceBien = crece <= 8;
    std::printf("peak memory beyond that of a 1 MiB file: %+.1f MiB (goal <= 8) %s\n", crece,
                creceBien ? "ok" : "MISSED");
#if defined(QLM_QLMCRYPT_SANEADO)
    const bool picoBien = true;
    std::printf("peak memory %.1f MiB (goal <= 32) not judged: qlmcrypt runs under the "
                "sanitizers\n",
                pico);
#else
    const bool picoBien = pico <= 32;
    std::printf("peak memory %.1f MiB (goal <= 32) %s\n", pico, picoBien ? "ok" : "MISSED");
#endif
    return creceBien && picoBien ? 0 : 1;
}
