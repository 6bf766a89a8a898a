#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

namespace qlm {

// The one file and stream cipher of the family. Every encrypted file is laid out as
// salt (8 bytes), IV (16 bytes), cipher text; key = SHA-256(salt + passphrase in
// Windows-1252); AES-256-CBC. A final partial block is enciphered by XOR with the
// encrypted last chaining block, so the unpadded form keeps the plain length; the padded
// form (report files only) appends 1 to 16 bytes holding the pad count.
//
// The forms are part of the file format that every program of an installation reads:
// neither the tail rule nor the lenient pad removal may be replaced by OpenSSL's padding.
class TCrypto
{
public:
    static constexpr int kSaltSize = 8;
    static constexpr int kIvSize = 16;
    static constexpr int kHeaderSize = kSaltSize + kIvSize;
    static constexpr int kChunkSize = 8192;

    // Takes the installation's passphrase (see SystemPassphrase). When none can be read
    // every operation fails, as with an unreadable file.
    TCrypto();
    // The passphrase as text; it enters the key as its Windows-1252 bytes.
    explicit TCrypto(const QString &passphrase);
    ~TCrypto();
    TCrypto(const TCrypto &) = delete;
    TCrypto &operator=(const TCrypto &) = delete;

    bool valido() const { return !m_passphrase.isEmpty(); }

    // Streams: read from the device's current position to its end.
    std::optional<QByteArray> CifrarStream(QIODevice &input) const;
    std::optional<QByteArray> CifrarStreamRelleno(QIODevice &input) const;
    std::optional<QByteArray> DescifrarStream(QIODevice &input) const;
    std::optional<QByteArray> DescifrarStreamRelleno(QIODevice &input) const;

    static QByteArray Rellenar(const QByteArray &data);
    static QByteArray QuitarRelleno(const QByteArray &data);
    // Length of the data once its pad is removed.
    static qsizetype QuitarRelleno(QByteArrayView data);

    // Files: true when the destination was written whole. Source and destination may be
    // the same file: it is replaced in place. The destination is always written through a
    // temporary file in its folder and renamed, so it is never left half-written.
    bool CifrarFichero(const QString &source, const QString &destination) const;
    bool CifrarFicheroRelleno(const QString &source, const QString &destination) const;
    bool DescifrarFichero(const QString &source, const QString &destination) const;
    bool DescifrarFicheroRelleno(const QString &source, const QString &destination) const;
    std::optional<QByteArray> DescifrarFicheroAStream(const QString &fileName) const;
    std::optional<QByteArray> DescifrarFicheroRellenoAStream(const QString &fileName) const;

    // In-memory forms used by the documents: encrypt a whole buffer, decrypt a whole file
    // image. Decryption fails only on input shorter than the header.
    QByteArray cifrar(const QByteArray &plain, bool relleno) const;
    std::optional<QByteArray> descifrar(const QByteArray &encrypted, bool relleno) const;

    // The same forms from a device to a device a piece at a time, for files of any size in
    // little memory: the input is read from its current position to its end, the output
    // holds exactly what cifrar or descifrar would return. False on a read or write error
    // or an input shorter than the header; the output may then hold a part.
    bool cifrarFlujo(QIODevice &input, QIODevice &output, bool relleno) const;
    bool descifrarFlujo(QIODevice &input, QIODevice &output, bool relleno) const;

    // Encrypt and write atomically: temporary file in the target's folder, then rename.
    // Never leaves a plain copy; on failure the old file stays as it was.
    bool escribirCifrado(const QString &fileName, const QByteArray &plain, bool relleno,
                         QString *error = nullptr) const;

    // Deterministic encryption with given salt and IV, for known-answer checks.
    QByteArray cifrarCon(const QByteArray &plain, bool relleno, const QByteArray &salt,
                         const QByteArray &iv) const;

    static QString ResumenMD5(QIODevice &input);
    static QString ResumenMD5(const QByteArray &data);
    static QString ResumenSHA256Texto(const QString &text);

private:
    QByteArray m_passphrase; // Windows-1252 bytes
};

} // namespace qlm
