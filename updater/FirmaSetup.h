#pragma once

#include <QByteArray>
#include <QString>

// Setups are run only when the update server's Ed25519 signature over their name, the version
// the reply offers and their SHA-256 digest checks against the public key shipped beside
// Montador. With the version signed, an older signed setup of the same name cannot be passed
// off as the version on offer.
namespace qlm::montador {

// The public key file beside Montador's executable.
inline constexpr char kFicheroClavePublica[] = "actualizaciones.pub";

// What is signed: the program's name and the offered version in UTF-8, and the SHA-256
// digest of the setup as 64 upper-case hexadecimal digits, each ended by a line feed but the
// last.
QByteArray MensajeFirmado(const QString &nombre, const QString &version, const QByteArray &sha256);

// The signature as the server serves it: Base64 of the 64 signature bytes, surrounding
// blanks allowed. Empty when the text is anything else.
QByteArray LeerFirma(const QByteArray &texto);

// True only when `clavePem` is an Ed25519 public key in PEM form and `firma` is its valid
// signature of `mensaje`; otherwise false and why in `error`, in `idioma` ("es" Spanish,
// anything else Valencian).
bool VerificarFirma(const QByteArray &clavePem, const QByteArray &mensaje, const QByteArray &firma,
                    QString *error = nullptr, const QString &idioma = QStringLiteral("es"));

} // namespace qlm::montador
