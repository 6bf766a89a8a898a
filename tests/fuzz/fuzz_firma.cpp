// The setup signature that the update server sends and the public key beside the updater.
// A key pair made here from a fixed seed stands for the maker's. The first byte chooses:
//   0  the server's signature text: it is taken exactly when, less surrounding blanks, it is
//      Base64 of 64 bytes (read by a decoder written here), and a taken signature checks
//      for a setup exactly when it is the maker's signature of that setup's name, version
//      and digest (Ed25519 signatures are unique);
//   1  the public key file: the maker's signature checks under it only when it holds the
//      maker's key, and a refusal always says why;
//   2  a name, a version and a digest: the maker's signature of them checks, and the same
//      signature with one bit changed, or over another digest, does not.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"
#include "updater/FirmaSetup.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QCryptographicHash>

#include <optional>

using namespace qlm::montador;

namespace {

struct Clave
{
    EVP_PKEY *privada = nullptr;
    QByteArray pem;
    QByteArray publica; // the 32 raw bytes
};

const Clave &fabricante()
{
    static const Clave clave = [] {
        Clave c;
        unsigned char semilla[32];
        for (int i = 0; i < 32; ++i)
            semilla[i] = static_cast<unsigned char>(7 * i + 1);
        c.privada = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, semilla, 32);
        FUZZ_CHECK(c.privada);
        BIO *bio = BIO_new(BIO_s_mem());
        FUZZ_CHECK(PEM_write_bio_PUBKEY(bio, c.privada) == 1);
        char *datos = nullptr;
        const long n = BIO_get_mem_data(bio, &datos);
        c.pem = QByteArray(datos, n);
        BIO_free(bio);
        size_t largo = 32;
        c.publica.resize(32);
        FUZZ_CHECK(EVP_PKEY_get_raw_public_key(c.privada,
                                               reinterpret_cast<unsigned char *>(c.publica.data()),
                                               &largo) == 1);
        return c;
    }();
    return clave;
}

QByteArray firmar(const QByteArray &mensaje)
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    FUZZ_CHECK(EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, fabricante().privada) == 1);
    QByteArray firma(64, '\0');
    size_t largo = 64;
    FUZZ_CHECK(EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(firma.data()), &largo,
                              reinterpret_cast<const unsigned char *>(mensaje.constData()),
                              size_t(mensaje.size())) == 1);
    EVP_MD_CTX_free(ctx);
    return firma;
}

// Base64 as the standard alphabet writes it, with or without its padding; nothing for
// anything else.
std::optional<QByteArray> base64(const QByteArray &texto)
{
    static const QByteArray alfabeto =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray cuerpo = texto;
    if (cuerpo.size() % 4 == 0) {
        if (cuerpo.endsWith("=="))
            cuerpo.chop(2);
        else if (cuerpo.endsWith('='))
            cuerpo.chop(1);
    }
    if (cuerpo.size() % 4 == 1)
        return std::nullopt;
    QByteArray salida;
    quint32 acumulado = 0;
    int bits = 0;
    for (const char c : cuerpo) {
        const qsizetype v = alfabeto.indexOf(c);
        if (v < 0)
            return std::nullopt;
        acumulado = (acumulado << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            salida.append(char((acumulado >> bits) & 0xFF));
        }
    }
    return salida;
}

QByteArray sinBlancos(const QByteArray &texto)
{
    qsizetype i = 0;
    qsizetype f = texto.size();
    const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < f && blanco(texto.at(i)))
        ++i;
    while (f > i && blanco(texto.at(f - 1)))
        --f;
    return texto.mid(i, f - i);
}

const QByteArray kDigest = QCryptographicHash::hash("setup", QCryptographicHash::Sha256);

void textoDeFirma(const QByteArray &texto)
{
    const QByteArray firma = LeerFirma(texto);
    const QByteArray limpio = sinBlancos(texto);
    const std::optional<QByteArray> leida = base64(limpio);
    const bool debe = leida && leida->size() == 64;
    FUZZ_CHECK(firma.isEmpty() != debe);
    if (!debe)
        return;
    FUZZ_CHECK(firma == *leida);
    const QByteArray mensaje =
        MensajeFirmado(QStringLiteral("QUELM07"), QStringLiteral("1.2"), kDigest);
    QString error;
    const bool valida = VerificarFirma(fabricante().pem, mensaje, firma, &error);
    FUZZ_CHECK(valida == (firma == firmar(mensaje)));
    FUZZ_CHECK(valida || !error.isEmpty());
}

void claveDelFichero(const QByteArray &pem)
{
    const QByteArray mensaje =
        MensajeFirmado(QStringLiteral("QUELM07"), QStringLiteral("1.2"), kDigest);
    QString error;
    const bool valida = VerificarFirma(pem, mensaje, firmar(mensaje), &error);
    if (!valida) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *clave = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    FUZZ_CHECK(clave);
    QByteArray publica(32, '\0');
    size_t largo = 32;
    FUZZ_CHECK(EVP_PKEY_get_raw_public_key(clave, reinterpret_cast<unsigned char *>(publica.data()),
                                           &largo) == 1);
    EVP_PKEY_free(clave);
    FUZZ_CHECK(publica == fabricante().publica);
}

void programa(const std::uint8_t *data, std::size_t size)
{
    if (size < 34)
        return;
    const QByteArray digest = fuzz::bytes(data + 2, 32);
    const QStringList partes = QString::fromUtf8(fuzz::bytes(data + 34, size - 34)).split(u'\t');
    const QString nombre = partes.value(0);
    const QString version = partes.value(1);
    const QByteArray mensaje = MensajeFirmado(nombre, version, digest);
    const QByteArray firma = firmar(mensaje);
    QString error;
    FUZZ_CHECK(VerificarFirma(fabricante().pem, mensaje, firma, &error));
    QByteArray alterada = firma;
    alterada[data[0] % 64] = char(alterada[data[0] % 64] ^ (1 << (data[1] % 8)));
    FUZZ_CHECK(!VerificarFirma(fabricante().pem, mensaje, alterada, &error));
    FUZZ_CHECK(!error.isEmpty());
    QByteArray otro = digest;
    otro[data[1] % 32] = char(otro[data[1] % 32] ^ 1);
    FUZZ_CHECK(!VerificarFirma(fabricante().pem, MensajeFirmado(nombre, version, otro), firma));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray resto = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        textoDeFirma(resto);
        break;
    case 1:
        claveDelFichero(resto);
        break;
    default:
        programa(data + 1, size - 1);
        break;
    }
    return 0;
}
