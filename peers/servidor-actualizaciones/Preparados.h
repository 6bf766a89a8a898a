#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the update server's operator prepares: signing keys and signed setups, offline
// packages (".ins"), and, for test runs, a certificate authority with a loopback server
// certificate. Used by the package tool, the update server and the tests.
namespace qlm::peers {

struct EntradaZip
{
    QString nombre;   // stored as given, so that tests can build hostile archives
    QByteArray datos; // content, or the target of a link
    bool carpeta = false;
    bool enlace = false;
    bool ejecutable = false;
    // When not 0, the Unix mode stored as it is, in place of the one the flags above give
    // (permission bits without a file type, as common zip writers store them).
    quint32 modo = 0;
};

// A zip archive of the entries, in their order. Throws std::runtime_error on failure.
QByteArray CrearZip(const QList<EntradaZip> &entradas);
// The files and folders under a folder, names relative to it with "/".
QList<EntradaZip> EntradasDeCarpeta(const QString &carpeta);

QString Sha256Texto(const QByteArray &datos); // 64 upper-case hexadecimal digits

struct AppPaquete
{
    QString nombre;
    QString version;
    QByteArray zip;
    // The digests written into the manifest; by default the right ones.
    std::optional<QString> descripcionCas;
    std::optional<QString> descripcionVal;
};

struct OpcionesPaquete
{
    bool manifiestoPrimero = true;
    bool conUpdates = true;
};

// The manifest "ap.xml" of the programs.
QByteArray Manifiesto(const QList<AppPaquete> &apps);
QByteArray CrearPaquete(const QList<AppPaquete> &apps, const QByteArray &updatesZip,
                        const OpcionesPaquete &opciones = {});

struct ParClaves
{
    QByteArray privadaPem;
    QByteArray publicaPem;
};
ParClaves GenerarClaves();
// The Base64 signature text served beside a setup: Ed25519 over the name, the version on
// offer and the setup's SHA-256 in upper-case hexadecimal, one line each (no final line feed).
QByteArray FirmarSetup(const QByteArray &privadaPem, const QString &nombre, const QString &version,
                       const QByteArray &setup);

struct Certificados
{
    QByteArray caPem;
    QByteArray certificadoPem; // for 127.0.0.1 and localhost, signed by the authority
    QByteArray clavePem;
};
Certificados CrearCertificados();

} // namespace qlm::peers
