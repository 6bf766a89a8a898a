// Throughput of the file cipher against OpenSSL's own AES-256-CBC on the same buffer, after
// checking that the cipher is that AES: its output for a known salt and vector is OpenSSL's
// for the key the format derives, and what it enciphers deciphers back.
//
// Both sides reuse their memory from round to round: OpenSSL writes into one buffer, and the
// allocator is told to keep large blocks, so that each result of the cipher lands in the pages
// of the round before. Otherwise every round maps 64 MiB anew and half the time measured is
// the kernel handing out pages. The page faults of the timed rounds are printed beside them.
// The throughput against OpenSSL's is printed, not judged: it is held against another
// program's, and a loaded machine decides a close call; a wrong output fails the run.

#include "core/TCrypto.h"

#include <QElapsedTimer>
#include <QList>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <sys/resource.h>

namespace {

constexpr qsizetype kSize = 64 * 1024 * 1024;
constexpr int kRounds = 9;

long minorFaults()
{
    struct rusage use = {};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// AES-256-CBC of `in` into `out` (already of the right size); PKCS#7 padding when asked.
bool openssl(const unsigned char *key, const unsigned char *iv, const QByteArray &in,
             QByteArray &out, bool encrypt, bool pad)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0, tail = 0;
    bool ok = (encrypt ? EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv)
                       : EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv)) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0) == 1;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    const auto *src = reinterpret_cast<const unsigned char *>(in.constData());
    ok = ok &&
         (encrypt ? EVP_EncryptUpdate(ctx, dst, &len, src, int(in.size()))
                  : EVP_DecryptUpdate(ctx, dst, &len, src, int(in.size()))) == 1 &&
         (encrypt ? EVP_EncryptFinal_ex(ctx, dst + len, &tail)
                  : EVP_DecryptFinal_ex(ctx, dst + len, &tail)) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok && len + tail == out.size();
}

// The cipher is AES-256-CBC under SHA-256(salt + passphrase), the padded form PKCS#7.
bool sameAsOpenssl(const qlm::TCrypto &crypto, const QByteArray &passphrase,
                   const QByteArray &plain)
{
    const QByteArray salt("01234567"), iv("fedcba9876543210");
    unsigned char key[32];
    unsigned int keyLen = 0;
    const QByteArray material = salt + passphrase;
    EVP_Digest(material.constData(), size_t(material.size()), key, &keyLen, EVP_sha256(), nullptr);
    const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
    for (const bool padded : {false, true}) {
        const QByteArray ours = crypto.cifrarCon(plain, padded, salt, iv);
        QByteArray theirs(plain.size() + (padded ? 16 : 0), Qt::Uninitialized);
        if (!openssl(key, ivBytes, plain, theirs, true, padded) || ours.size() < 24 ||
            ours.left(8) != salt || ours.mid(8, 16) != iv || ours.mid(24) != theirs)
            return false;
    }
    return true;
}

} // namespace

int main()
{
    // Large blocks stay with the process once freed (see above).
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    QByteArray plain(kSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < kSize; ++i)
        plain[i] = char(i * 31 + (i >> 13));
    const QByteArray passphrase(50, 'k');
    const qlm::TCrypto crypto(QString::fromLatin1(passphrase));
    if (!sameAsOpenssl(crypto, passphrase, plain)) {
        std::fprintf(stderr, "the cipher's output is not AES-256-CBC's\n");
        return 1;
    }

    const unsigned char key[32] = {1, 2, 3};
    const unsigned char iv[16] = {4, 5, 6};
    QByteArray sslOut(kSize, Qt::Uninitialized);
    QByteArray sslBack(kSize, Qt::Uninitialized);
    QByteArray enc[2];
    std::optional<QByteArray> back[2];
    // Two rounds first, so that the timed ones find the memory of both their results (the new
    // one is made while the old one is still held) in place.
    for (int r = 0; r < 2; ++r) {
        for (const int padded : {0, 1}) {
            enc[padded] = crypto.cifrar(plain, padded);
            back[padded] = crypto.descifrar(enc[padded], padded);
        }
    }

    // The six operations in turn, round after round, so that a change in the machine's load
    // falls on all of them alike; medians of the rounds.
    enum { SslEnc, SslDec, Enc0, Dec0, Enc1, Dec1, Count };
    QList<qint64> times[Count];
    const long faults = minorFaults();
    bool ok = true;
    QElapsedTimer t;
    const auto time = [&](int which, auto &&work) {
        t.start();
        work();
        times[which].append(t.nsecsElapsed());
    };
    for (int r = 0; r < kRounds; ++r) {
        time(SslEnc, [&] { ok = openssl(key, iv, plain, sslOut, true, false) && ok; });
        time(Enc0, [&] { enc[0] = crypto.cifrar(plain, false); });
        time(Enc1, [&] { enc[1] = crypto.cifrar(plain, true); });
        time(SslDec, [&] { ok = openssl(key, iv, sslOut, sslBack, false, false) && ok; });
        time(Dec0, [&] { back[0] = crypto.descifrar(enc[0], false); });
        time(Dec1, [&] { back[1] = crypto.descifrar(enc[1], true); });
    }
    const long faulted = minorFaults() - faults;
    for (const int padded : {0, 1}) {
        const QByteArray &e = enc[padded];
        if (e.size() != 24 + kSize + (padded ? 16 : 0) || e.mid(24, 4096) == plain.left(4096) ||
            !back[padded] || *back[padded] != plain)
            ok = false;
    }
    if (!ok || sslBack != plain) {
        std::fprintf(stderr, "a round trip failed\n");
        return 1;
    }
    double mibs[Count];
    for (int i = 0; i < Count; ++i) {
        std::sort(times[i].begin(), times[i].end());
        mibs[i] = double(kSize) / (1024.0 * 1024.0) / (double(times[i][kRounds / 2]) / 1e9);
    }
    std::printf("64 MiB, medians of %d alternate rounds; %ld page faults in them\n", kRounds,
                faulted);
    std::printf("OpenSSL AES-256-CBC     encrypt %8.1f MiB/s  decrypt %8.1f MiB/s\n", mibs[SslEnc],
                mibs[SslDec]);
    for (const int padded : {0, 1}) {
        const double e = mibs[padded ? Enc1 : Enc0], d = mibs[padded ? Dec1 : Dec0];
        std::printf("TCrypto %-8s        encrypt %8.1f MiB/s  decrypt %8.1f MiB/s  "
                    "ratio %.2f / %.2f (goal >= 0.9)\n",
                    padded ? "padded" : "unpadded", e, d, e / mibs[SslEnc], d / mibs[SslDec]);
    }
    return 0;
}
