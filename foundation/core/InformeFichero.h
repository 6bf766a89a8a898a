#pragma once

#include "core/FicheroDatos.h"
#include "core/XmlBinding.h"

#include <QString>

#include <optional>

namespace qlm {
class TCrypto;
}

// Report files on disk: the checked path of a report name, a new report, the digest, the
// header as opening reads it, and the upgrade of files enciphered in the older form.
namespace qlm::informe {

// Program identity written into every report header.
struct Identidad
{
    QString versionform; // program identifier, "QUELM07"
    QString versionproy; // program date, "06/09/2007"
    QString version;     // installed version
};

// A report name becomes a path only through here: the name must not be empty, "." or "..",
// nor hold a path separator or a control character, so that no name can reach outside the
// reports folder. Returns the path or nothing (with the reason in `error`).
std::optional<QString> rutaInforme(const QString &carpeta, const QString &nombre,
                                   const QString &extension, QString *error = nullptr);
bool nombreValido(const QString &nombre);

// The report's digest: `hash` emptied, then the SHA-256 text of the root element's XML in
// the Windows-1252 code page. Every save, the unchanged-since-load check and the submission
// use this one routine, so they hash the same serialisation.
QString calcularResumen(const FicheroDatos::TXMLSolicitudType &raiz);
// Empties `hash`, computes the digest and stores it; on failure `hash` stays empty and the
// result is empty.
QString actualizarResumen(const FicheroDatos::TXMLSolicitudType &raiz);

// Creates the first file of a new report: the declaration and a `solicitud` whose header
// holds the three identity elements. Refuses an existing file.
bool crearInformeNuevo(const QString &ruta, const Identidad &identidad, QString *error = nullptr);

// The header as opening a report reads it: the program's identity, the state, the number
// and the digest. A missing element reads as empty and is not created. Throws xml::XmlError
// when one of them holds more than a text: such a report does not open.
struct CabeceraLeida
{
    QString versionform;
    QString versionproy;
    QString version;
    QString estado;
    QString codigo;
    QString hash;
};
CabeceraLeida leerCabecera(const FicheroDatos::TXMLSolicitudType &raiz);

enum class Formato {
    NoExiste,   // nothing to check
    Actual,     // padded form, untouched
    Convertido, // was in the older unpadded form and now is padded
    Ilegible    // parses in neither form: left exactly as it was
};
// Checks a stored report and upgrades a file of the older form in place. The upgrade is
// done in memory and written atomically: a file that parses in neither form is never
// re-enciphered (that would destroy whatever it holds).
Formato ComprobarFormatoFichero(const QString &ruta, const TCrypto &crypto);

// Deciphers (padded form) and parses a report file in memory. Throws xml::XmlError with a
// readable message when the file is missing, cannot be deciphered or is not XML.
xml::XmlDocument cargarInforme(const QString &ruta, const TCrypto &crypto);
// Serialises and enciphers (padded form) a report atomically. False when the file could not
// be written; the old file then stays as it was.
bool guardarInforme(const QString &ruta, const xml::XmlDocument &doc, const TCrypto &crypto,
                    QString *error = nullptr);

} // namespace qlm::informe
