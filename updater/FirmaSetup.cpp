/*
 * Builds the message a setup's signature covers, decodes the signature text and checks one against
 * the other with OpenSSL. LeerFirma returns either exactly 64 bytes or nothing, and VerificarFirma
 * refuses the empty result by its size before it touches the key.
 */
#include "updater/FirmaSetup.h"

#include "updater/Textos.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace qlm::montador {

namespace {

constexpr int kLongitudFirma = 64;

struct LiberarBio
{
    void operator()(BIO *b) const { BIO_free(b); }
};
struct LiberarClave
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct LiberarContexto
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

void decir(QString *error, const QString &idioma, const textos::Par &texto)
{
    // Callers may pass no error pointer, which is the default of VerificarFirma.
    if (error)
        *error = textos::en(idioma, texto);
}

} // namespace

QByteArray MensajeFirmado(const QString &nombre, const QString &version, const QByteArray &sha256)
{
    // sha256 is the raw digest of 32 bytes, not its hexadecimal text.
    return nombre.toUtf8() + '\n' + version.toUtf8() + '\n' + sha256.toHex().toUpper();
}

QByteArray LeerFirma(const QByteArray &texto)
{
    const QByteArray limpio = texto.trimmed();
    // 64 bytes take 88 Base64 characters, so 200 leaves room and still rejects long texts before
    // decoding.
    if (limpio.isEmpty() || limpio.size() > 200)
        return {};
    const auto decodificado =
        QByteArray::fromBase64Encoding(limpio, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.size() != kLongitudFirma)
        return {};
    return decodificado.decoded;
}

bool VerificarFirma(const QByteArray &clavePem, const QByteArray &mensaje, const QByteArray &firma,
                    QString *error, const QString &idioma)
{
    if (firma.size() != kLongitudFirma) {
        decir(error, idioma, textos::kFirmaForma);
        return false;
    }
    // The BIO reads clavePem's own memory without copying it, so the array must outlive it.
    std::unique_ptr<BIO, LiberarBio> bio(
        BIO_new_mem_buf(clavePem.constData(), int(clavePem.size())));
    if (!bio) {
        decir(error, idioma, textos::kSinMemoria);
        return false;
    }
    std::unique_ptr<EVP_PKEY, LiberarClave> clave(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!clave || EVP_PKEY_get_id(clave.get()) != EVP_PKEY_ED25519) {
        decir(error, idioma, textos::kClaveNoValida);
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, LiberarContexto> ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, clave.get()) != 1) {
        decir(error, idioma, textos::kFirmaNoComprobable);
        return false;
    }
    const int r = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char *>(firma.constData()), size_t(firma.size()),
        reinterpret_cast<const unsigned char *>(mensaje.constData()), size_t(mensaje.size()));
    // Only 1 means a valid signature; 0 is a mismatch and a negative value an error, which a plain
    // truth test would accept.
    if (r != 1) {
        decir(error, idioma, textos::kFirmaNoCorresponde);
        return false;
    }
    return true;
}

} // namespace qlm::montador
