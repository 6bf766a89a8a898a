#include "core/TCrypto.h"

#include "core/AtomicFile.h"
#include "core/SystemPassphrase.h"
#include "core/Win1252.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <functional>
#include <memory>

namespace qlm {
namespace {

using Block = std::array<unsigned char, 16>;

struct CtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

struct CipherDeleter
{
    void operator()(EVP_CIPHER *c) const { EVP_CIPHER_free(c); }
};
struct MdDeleter
{
    void operator()(EVP_MD *m) const { EVP_MD_free(m); }
};

// The algorithms are looked up once: a look-up by each operation costs more than
// deciphering a report, and threads that list reports side by side would queue on the
// library's lock for it. Where a look-up fails the library's own default stands in.
const EVP_CIPHER *aesCbc()
{
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> c(
        EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    return c ? c.get() : EVP_aes_256_cbc();
}

const EVP_CIPHER *aesEcb()
{
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> c(
        EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr));
    return c ? c.get() : EVP_aes_256_ecb();
}

const EVP_MD *sha256()
{
    static const std::unique_ptr<EVP_MD, MdDeleter> m(EVP_MD_fetch(nullptr, "SHA256", nullptr));
    return m ? m.get() : EVP_sha256();
}

// Key material lives only in this object and is wiped when it goes.
class Key
{
public:
    Key(const QByteArray &salt, const QByteArray &passphrase)
    {
        QByteArray material = salt + passphrase;
        unsigned int len = 0;
        m_ok = EVP_Digest(material.constData(), static_cast<size_t>(material.size()), m_key.data(),
                          &len, sha256(), nullptr) == 1;
        OPENSSL_cleanse(material.data(), static_cast<size_t>(material.size()));
    }
    ~Key() { OPENSSL_cleanse(m_key.data(), m_key.size()); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    bool ok() const { return m_ok; }
    const unsigned char *data() const { return m_key.data(); }

private:
    std::array<unsigned char, 32> m_key{};
    bool m_ok = false;
};

// AES-encrypt one block: the tail rule uses the forward cipher in both directions.
bool encryptBlock(const Key &key, const unsigned char *in, unsigned char *out)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    return ctx && EVP_EncryptInit_ex(ctx.get(), aesEcb(), nullptr, key.data(), nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_EncryptUpdate(ctx.get(), out, &len, in, 16) == 1 && len == 16;
}

// AES-CBC that can be fed in several pieces of whole blocks and finished by the tail rule.
// Feeding the whole buffer at once gives the same bytes as the 8192-byte chunks the file
// format was defined with, since every chunk but the last is a whole number of blocks.
class Cbc
{
public:
    Cbc(const Key &key, const unsigned char *iv, bool encrypt) : m_key(key), m_encrypt(encrypt)
    {
        std::copy(iv, iv + 16, m_cv.begin());
        const EVP_CIPHER *cipher = aesCbc();
        m_ok = m_ctx &&
               (encrypt ? EVP_EncryptInit_ex(m_ctx.get(), cipher, nullptr, key.data(), iv)
                        : EVP_DecryptInit_ex(m_ctx.get(), cipher, nullptr, key.data(), iv)) == 1 &&
               EVP_CIPHER_CTX_set_padding(m_ctx.get(), 0) == 1;
    }
    ~Cbc() { OPENSSL_cleanse(m_cv.data(), m_cv.size()); }

    // `size` must be a multiple of 16.
    bool blocks(const unsigned char *in, qsizetype size, unsigned char *out)
    {
        if (!m_ok || size == 0)
            return m_ok;
        // The chaining value for a later tail is the last cipher block: the output when
        // encrypting, the input (which may alias the output) when decrypting.
        if (!m_encrypt)
            std::copy(in + size - 16, in + size, m_cv.begin());
        qsizetype done = 0;
        while (done < size) {
            const int step = static_cast<int>(std::min<qsizetype>(size - done, 1 << 30));
            int len = 0;
            const int r = m_encrypt
                              ? EVP_EncryptUpdate(m_ctx.get(), out + done, &len, in + done, step)
                              : EVP_DecryptUpdate(m_ctx.get(), out + done, &len, in + done, step);
            if (r != 1 || len != step)
                return m_ok = false;
            done += step;
        }
        if (m_encrypt)
            std::copy(out + size - 16, out + size, m_cv.begin());
        return true;
    }

    // The final partial block: plain or cipher bytes XOR the encrypted chaining value, in
    // both directions.
    bool tail(const unsigned char *in, qsizetype size, unsigned char *out)
    {
        if (!m_ok || size == 0)
            return m_ok;
        Block stream;
        if (!encryptBlock(m_key, m_cv.data(), stream.data()))
            return false;
        for (qsizetype i = 0; i < size; ++i)
            out[i] = in[i] ^ stream[static_cast<size_t>(i)];
        OPENSSL_cleanse(stream.data(), stream.size());
        return true;
    }

private:
    const Key &m_key;
    CipherCtx m_ctx{EVP_CIPHER_CTX_new()};
    Block m_cv;
    bool m_encrypt;
    bool m_ok = false;
};

QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1)
        return {};
    return out;
}

QString upperHex(const unsigned char *digest, unsigned int len)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(len))
            .toHex()
            .toUpper());
}

// Sources are read without a lock: the files of an installation are only ever replaced by an
// atomic rename, so a reader sees a whole file, and another program that merely holds the file
// open must not make this one fail.
std::optional<QByteArray> readSource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace

TCrypto::TCrypto() : m_passphrase(toWin1252(SystemPassphrase::load().value_or(QString()))) {}

TCrypto::TCrypto(const QString &passphrase) : m_passphrase(toWin1252(passphrase)) {}

TCrypto::~TCrypto()
{
    if (!m_passphrase.isEmpty())
        OPENSSL_cleanse(m_passphrase.data(), static_cast<size_t>(m_passphrase.size()));
}

QByteArray TCrypto::Rellenar(const QByteArray &data)
{
    const int count = 16 - static_cast<int>(data.size() % 16);
    return data + QByteArray(count, static_cast<char>(count));
}

qsizetype TCrypto::QuitarRelleno(QByteArrayView data)
{
    if (data.isEmpty())
        return 0;
    // Only the last byte is examined: the format accepts any other pad bytes.
    const int v = static_cast<unsigned char>(data.back());
    if (v >= 1 && v <= 16 && v <= data.size())
        return data.size() - v;
    return data.size();
}

QByteArray TCrypto::QuitarRelleno(const QByteArray &data)
{
    return data.left(QuitarRelleno(QByteArrayView(data)));
}

QByteArray TCrypto::cifrarCon(const QByteArray &plain, bool relleno, const QByteArray &salt,
                              const QByteArray &iv) const
{
    if (m_passphrase.isEmpty() || salt.size() != kSaltSize || iv.size() != kIvSize)
        return {};
    const Key key(salt, m_passphrase);
    if (!key.ok())
        return {};
    const qsizetype full = plain.size() - plain.size() % 16;
    const qsizetype rest = plain.size() - full;
    const qsizetype size = relleno ? full + 16 : plain.size();
    QByteArray out(kHeaderSize + size, Qt::Uninitialized);
    std::copy(salt.cbegin(), salt.cend(), out.begin());
    std::copy(iv.cbegin(), iv.cend(), out.begin() + kSaltSize);
    auto *dst = reinterpret_cast<unsigned char *>(out.data()) + kHeaderSize;
    const auto *src = reinterpret_cast<const unsigned char *>(plain.constData());
    Cbc cbc(key, reinterpret_cast<const unsigned char *>(iv.constData()), true);
    if (!cbc.blocks(src, full, dst))
        return {};
    if (relleno) {
        // The last block carries the remaining bytes and the pad; the input is not copied.
        Block last;
        last.fill(static_cast<unsigned char>(16 - rest));
        std::copy(src + full, src + full + rest, last.begin());
        const bool ok = cbc.blocks(last.data(), 16, dst + full);
        OPENSSL_cleanse(last.data(), last.size());
        if (!ok)
            return {};
    } else if (!cbc.tail(src + full, rest, dst + full)) {
        return {};
    }
    return out;
}

QByteArray TCrypto::cifrar(const QByteArray &plain, bool relleno) const
{
    const QByteArray salt = randomBytes(kSaltSize);
    const QByteArray iv = randomBytes(kIvSize);
    if (salt.isEmpty() || iv.isEmpty())
        return {};
    return cifrarCon(plain, relleno, salt, iv);
}

std::optional<QByteArray> TCrypto::descifrar(const QByteArray &encrypted, bool relleno) const
{
    if (m_passphrase.isEmpty() || encrypted.size() < kHeaderSize)
        return std::nullopt;
    const Key key(encrypted.left(kSaltSize), m_passphrase);
    if (!key.ok())
        return std::nullopt;
    const qsizetype size = encrypted.size() - kHeaderSize;
    const qsizetype full = size - size % 16;
    QByteArray out(size, Qt::Uninitialized);
    const auto *src = reinterpret_cast<const unsigned char *>(encrypted.constData());
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    Cbc cbc(key, src + kSaltSize, false);
    if (!cbc.blocks(src + kHeaderSize, full, dst) ||
        !cbc.tail(src + kHeaderSize + full, size - full, dst + full))
        return std::nullopt;
    if (relleno)
        out.chop(out.size() - QuitarRelleno(QByteArrayView(out)));
    return out;
}

std::optional<QByteArray> TCrypto::CifrarStream(QIODevice &input) const
{
    const QByteArray plain = input.readAll();
    QByteArray out = cifrar(plain, false);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<QByteArray> TCrypto::CifrarStreamRelleno(QIODevice &input) const
{
    const QByteArray plain = input.readAll();
    QByteArray out = cifrar(plain, true);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<QByteArray> TCrypto::DescifrarStream(QIODevice &input) const
{
    return descifrar(input.readAll(), false);
}

std::optional<QByteArray> TCrypto::DescifrarStreamRelleno(QIODevice &input) const
{
    return descifrar(input.readAll(), true);
}

namespace {

// The pieces the streamed forms work in: a whole number of blocks, large enough that the
// calls cost nothing beside the cipher, small enough to keep memory flat.
constexpr qint64 kPieza = 256 * 1024;

// Reads until `n` bytes or the end; -1 on a read error.
qint64 leerLleno(QIODevice &input, char *destino, qint64 n)
{
    qint64 total = 0;
    while (total < n) {
        const qint64 r = input.read(destino + total, n - total);
        if (r < 0)
            return -1;
        if (r == 0 && !input.waitForReadyRead(-1))
            break;
        total += r;
    }
    return total;
}

bool escribirTodo(QIODevice &output, const char *datos, qint64 n)
{
    return n == 0 || output.write(datos, n) == n;
}

// Reads the input to its end in pieces of kPieza bytes and hands each to `pieza` with whether
// it is the last: a piece is the last when nothing follows it, so every other piece is whole
// blocks and only the last may end in a part block. The pieces are wiped afterwards.
bool porPiezas(QIODevice &input,
               const std::function<bool(const unsigned char *, qint64, bool)> &pieza)
{
    QByteArray actual(kPieza, Qt::Uninitialized);
    QByteArray siguiente(kPieza, Qt::Uninitialized);
    qint64 n = leerLleno(input, actual.data(), kPieza);
    bool ok = n >= 0;
    while (ok) {
        const qint64 m = n == kPieza ? leerLleno(input, siguiente.data(), kPieza) : 0;
        ok =
            m >= 0 && pieza(reinterpret_cast<const unsigned char *>(actual.constData()), n, m == 0);
        if (m <= 0)
            break;
        actual.swap(siguiente);
        n = m;
    }
    OPENSSL_cleanse(actual.data(), actual.size());
    OPENSSL_cleanse(siguiente.data(), siguiente.size());
    return ok;
}

} // namespace

bool TCrypto::cifrarFlujo(QIODevice &input, QIODevice &output, bool relleno) const
{
    const QByteArray salt = randomBytes(kSaltSize);
    const QByteArray iv = randomBytes(kIvSize);
    if (m_passphrase.isEmpty() || salt.isEmpty() || iv.isEmpty())
        return false;
    const Key key(salt, m_passphrase);
    if (!key.ok() || !escribirTodo(output, salt.constData(), kSaltSize) ||
        !escribirTodo(output, iv.constData(), kIvSize))
        return false;
    Cbc cbc(key, reinterpret_cast<const unsigned char *>(iv.constData()), true);
    QByteArray cifrado(kPieza + 16, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(cifrado.data());
    return porPiezas(input, [&](const unsigned char *src, qint64 n, bool ultima) {
        if (!ultima)
            return cbc.blocks(src, n, dst) && escribirTodo(output, cifrado.constData(), n);
        const qint64 full = n - n % 16;
        const qint64 rest = n - full;
        if (!cbc.blocks(src, full, dst))
            return false;
        if (!relleno)
            return cbc.tail(src + full, rest, dst + full) &&
                   escribirTodo(output, cifrado.constData(), n);
        Block last;
        last.fill(static_cast<unsigned char>(16 - rest));
        std::copy(src + full, src + n, last.begin());
        const bool ok = cbc.blocks(last.data(), 16, dst + full);
        OPENSSL_cleanse(last.data(), last.size());
        return ok && escribirTodo(output, cifrado.constData(), full + 16);
    });
}

bool TCrypto::descifrarFlujo(QIODevice &input, QIODevice &output, bool relleno) const
{
    char cabecera[kHeaderSize];
    if (m_passphrase.isEmpty() || leerLleno(input, cabecera, kHeaderSize) != kHeaderSize)
        return false;
    const Key key(QByteArray(cabecera, kSaltSize), m_passphrase);
    if (!key.ok())
        return false;
    Cbc cbc(key, reinterpret_cast<const unsigned char *>(cabecera + kSaltSize), false);
    // The plain text of a piece follows the 16 bytes held back from the piece before, which
    // may still turn out to be pad when the pad count is large and the last piece short.
    QByteArray plano(16 + kPieza, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(plano.data()) + 16;
    qint64 retenidos = 0;
    const bool ok = porPiezas(input, [&](const unsigned char *src, qint64 n, bool ultima) {
        const char *inicio = plano.constData() + 16 - retenidos;
        if (!ultima) {
            const qint64 guardar = relleno ? 16 : 0;
            if (!cbc.blocks(src, n, dst) || !escribirTodo(output, inicio, retenidos + n - guardar))
                return false;
            std::copy(plano.constData() + 16 + n - guardar, plano.constData() + 16 + n,
                      plano.data() + 16 - guardar);
            retenidos = guardar;
            return true;
        }
        const qint64 full = n - n % 16;
        if (!cbc.blocks(src, full, dst) || !cbc.tail(src + full, n - full, dst + full))
            return false;
        qint64 largo = retenidos + n;
        if (relleno)
            largo = QuitarRelleno(QByteArrayView(inicio, largo));
        return escribirTodo(output, inicio, largo);
    });
    OPENSSL_cleanse(plano.data(), plano.size());
    return ok;
}

bool TCrypto::escribirCifrado(const QString &fileName, const QByteArray &plain, bool relleno,
                              QString *error) const
{
    const QByteArray encrypted = cifrar(plain, relleno);
    if (encrypted.isEmpty())
        return false;
    return writeFileAtomically(fileName, encrypted, error);
}

bool TCrypto::CifrarFichero(const QString &source, const QString &destination) const
{
    const auto plain = readSource(source);
    return plain && escribirCifrado(destination, *plain, false);
}

bool TCrypto::CifrarFicheroRelleno(const QString &source, const QString &destination) const
{
    const auto plain = readSource(source);
    return plain && escribirCifrado(destination, *plain, true);
}

bool TCrypto::DescifrarFichero(const QString &source, const QString &destination) const
{
    const auto encrypted = readSource(source);
    if (!encrypted)
        return false;
    const auto plain = descifrar(*encrypted, false);
    return plain && writeFileAtomically(destination, *plain);
}

bool TCrypto::DescifrarFicheroRelleno(const QString &source, const QString &destination) const
{
    const auto encrypted = readSource(source);
    if (!encrypted)
        return false;
    const auto plain = descifrar(*encrypted, true);
    return plain && writeFileAtomically(destination, *plain);
}

std::optional<QByteArray> TCrypto::DescifrarFicheroAStream(const QString &fileName) const
{
    const auto encrypted = readSource(fileName);
    return encrypted ? descifrar(*encrypted, false) : std::nullopt;
}

std::optional<QByteArray> TCrypto::DescifrarFicheroRellenoAStream(const QString &fileName) const
{
    const auto encrypted = readSource(fileName);
    return encrypted ? descifrar(*encrypted, true) : std::nullopt;
}

QString TCrypto::ResumenMD5(QIODevice &input)
{
    return ResumenMD5(input.readAll());
}

QString TCrypto::ResumenMD5(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &len, EVP_md5(),
                   nullptr) != 1)
        return {};
    QString text = upperHex(digest, len);
    // The check value drops its leading zeros: the agency's server compares it that way.
    qsizetype zeros = 0;
    while (zeros < text.size() && text[zeros] == u'0')
        ++zeros;
    return text.mid(zeros);
}

QString TCrypto::ResumenSHA256Texto(const QString &text)
{
    const QByteArray bytes = toWin1252(text);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &len, sha256(),
                   nullptr) != 1)
        return {};
    return upperHex(digest, len);
}

} // namespace qlm
