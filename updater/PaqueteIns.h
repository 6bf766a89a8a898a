#pragma once

#include "ajustes/DatosActualizacion.h"

#include <QString>
#include <QStringList>

#include <functional>

// Installation from an offline package (".ins"): a zip archive whose first entry is the
// manifest "ap.xml" (the `apps` document of the update reply, where `descripcion_cas` holds
// the SHA-256 of the program's inner archive and `descripcion_val` that of empty input), one
// archive "<nombre>_<version>.zip" per program and "updates.zip" for Montador's own folder.
//
// Nothing is written until the whole package has passed every check: the manifest (each
// program once, digests of the right form), the digest of every program's archive (installed
// or not), every entry name once per archive, the free space of the targets, and every entry
// of the archives that would be unpacked (no absolute, drive or backslash paths, no "..", no
// symbolic links, sizes within the limits, no existing link or file in the way under the
// target folder). Every file is then replaced through a temporary file and a rename.
//
// Memory stays bounded whatever the package holds: entries are read block by block, only the
// manifest is read whole (within its limit), an archive announcing more entries than the limit
// is refused before it is opened, and only compression methods of bounded memory are read.
namespace qlm::montador::paquete {

struct Limites
{
    qint64 maxManifiesto = 1024 * 1024;
    qint64 maxArchivo = qint64(512) * 1024 * 1024;    // one inner archive, or one unpacked file
    qint64 maxTotal = qint64(2) * 1024 * 1024 * 1024; // everything unpacked from a package
    int maxEntradas = 50000;
    int maxProgramas = 200;
    // The free bytes of the file system holding a folder; unset, the system's own figure.
    std::function<qint64(const QString &)> espacioLibre;
};

enum class Resultado {
    Instalado,   // the newer programs and "updates.zip" were unpacked
    NadaNuevo,   // every packaged program is installed already in that version or newer
    NoEsPaquete, // not a zip, or its first entry is not "ap.xml"
    Corrupto,    // a digest does not match, or an entry would land outside its folder
    Error,       // anything else; `error` says what, in the user's language
};

struct Informe
{
    Resultado resultado = Resultado::Error;
    QString error;
    QStringList instalados; // names of the programs unpacked, in manifest order
};

struct Carpetas
{
    QString updates;  // "updates/" beside Montador: the inner archives are kept there
    QString montador; // Montador's folder: "updates.zip" is unpacked there
};

// `error` of an `Error` is in `idioma` ("es" Spanish, anything else Valencian).
Informe Instalar(const QString &fichero, const ajustes::Tmensaje &instalados,
                 const Carpetas &carpetas, const Limites &limites = {},
                 const QString &idioma = QStringLiteral("es"));

// The SHA-256 digest as 64 upper-case hexadecimal digits, as the manifest holds it.
QString ResumenSHA256(const QByteArray &datos);

// The check of one entry name of an archive to unpack; empty when it may be unpacked,
// otherwise why not.
QString ComprobarNombreEntrada(const QString &nombre);

} // namespace qlm::montador::paquete
