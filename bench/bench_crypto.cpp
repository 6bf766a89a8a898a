// Throughput of the file cipher against OpenSSL's own AES-256-CBC on the same buffer.

#include "core/TCrypto.h"

#include <QElapsedTimer>

#include <openssl/evp.h>

#include <cstdio>

namespace {

constexpr qsizetype kSize = 64 * 1024 * 1024;
constexpr int kRounds = 5;

double mibPerSecond(qint64 nanoseconds)
{
    return (double(kSize) * kRounds / (1024.0 * 1024.0)) / (double(nanoseconds) / 1e9);
}

// Like the cipher's own operations, each round writes into a new buffer.
qint64 opensslRun(const QByteArray &in, QByteArray &out, bool encrypt)
{
    const unsigned char key[32] = {1, 2, 3};
    const unsigned char iv[16] = {4, 5, 6};
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < kRounds; ++r) {
        out = QByteArray(in.size(), Qt::Uninitialized);
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        int len = 0;
        if (encrypt)
            EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
        else
            EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        auto *dst = reinterpret_cast<unsigned char *>(out.data());
        const auto *src = reinterpret_cast<const unsigned char *>(in.constData());
        if (encrypt)
            EVP_EncryptUpdate(ctx, dst, &len, src, int(in.size()));
        else
            EVP_DecryptUpdate(ctx, dst, &len, src, int(in.size()));
        EVP_CIPHER_CTX_free(ctx);
    }
    return timer.nsecsElapsed();
}

} // namespace

int main()
{
    QByteArray plain(kSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < kSize; ++i)
        plain[i] = char(i * 31);
    const qlm::TCrypto crypto(QString(50, u'k'));
    QByteArray scratch(kSize, Qt::Uninitialized);

    const double sslEnc = mibPerSecond(opensslRun(plain, scratch, true));
    const double sslDec = mibPerSecond(opensslRun(scratch, plain, false));
    std::printf("OpenSSL AES-256-CBC     encrypt %8.1f MiB/s  decrypt %8.1f MiB/s\n", sslEnc,
                sslDec);

    for (bool padded : {false, true}) {
        QByteArray enc;
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < kRounds; ++r)
            enc = crypto.cifrar(plain, padded);
        const double e = mibPerSecond(t.nsecsElapsed());
        t.restart();
        for (int r = 0; r < kRounds; ++r)
            (void)crypto.descifrar(enc, padded);
        const double d = mibPerSecond(t.nsecsElapsed());
        std::printf("TCrypto %-8s        encrypt %8.1f MiB/s  decrypt %8.1f MiB/s  "
                    "ratio %.2f / %.2f\n",
                    padded ? "padded" : "unpadded", e, d, e / sslEnc, d / sslDec);
    }
    return 0;
}
