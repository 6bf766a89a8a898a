#pragma once

#include "core/EntradasPropias.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qlm {
class TCrypto;
}

// The report manager's operations that create or move a report together with its attachment
// folder. Each is ordered so that an interruption at any point (a crash, a kill, a power cut)
// leaves either the old state or the new one once `recuperar` has run: the documents come
// first, into a folder renamed into place, and the report file last. A small journal in the
// reports folder names the operation under way until it has finished.
namespace qlm::gestor {

enum class Motivo {
    Ninguno,
    NombreNoValido, // the new name cannot be a report's name
    NombreOcupado,  // a report of that name exists, without regard to case
    CarpetaOcupada, // an attachment folder of that name exists, without regard to case
    NoExiste,       // the report to rename or duplicate is gone
    Fallo           // a file or folder could not be written, moved or read
};

// The longest report name the name dialogs accept; imported names are held to it too.
inline constexpr int kLongitudNombre = 50;

// A name the manager can list, open and make documents for: a plain file name of at most
// `kLongitudNombre` characters, without a dot, as the name dialogs make names. (The listing
// itself names a file by all the text before its extension: "Obra.2007.qlm" is "Obra.2007".)
bool nombreAbrible(const QString &nombre);

// True when the folder holds a report file or an attachment folder of that name, compared
// without regard to case: both make the name taken for a new report.
bool nombreOcupado(const QString &carpeta, const QString &nombre, const QString &extension);
// Why a new report cannot take the name, as a rename to it would say: `NombreOcupado` when
// anything stands under the report file's name (a link too, even a broken one),
// `CarpetaOcupada` when only the attachment folder's name is taken, `Ninguno` when it is free.
Motivo motivoOcupado(const QString &carpeta, const QString &nombre, const QString &extension);

// The path of the report file whose name equals `nombre` without regard to case, or empty.
QString ficheroExistente(const QString &carpeta, const QString &nombre, const QString &extension);

// Renames a report and its attachment folder together, or changes nothing. The new name must
// be free (neither report nor folder, without regard to case).
Motivo renombrarInforme(const QString &carpeta, const QString &viejo, const QString &nuevo,
                        const QString &extension);

// Writes the duplicate `copia` of report `origen` (number and state emptied, a new digest)
// with a copy of its attachment folder, or changes nothing. `copia` must be free.
Motivo duplicarInforme(const QString &carpeta, const QString &origen, const QString &copia,
                       const QString &extension, const TCrypto &crypto, QString *error = nullptr);

// The manager's file work never goes through a link (core/EntradasPropias.h): a link is
// removed, moved or replaced as the link it is, and what it points to is never entered,
// copied or written.
using entradas::borrarArbol;
using entradas::Clase;
using entradas::claseDe;

// Copies a folder as entradas::copiarCarpeta does, with a step of the operations below after
// every file.
bool copiarCarpeta(const QString &origen, const QString &destino);

// Finishes or undoes the operation that an interruption left in the folder. Run before the
// manager lists the reports. Whatever the journal holds, it only moves or removes an
// attachment folder that no report's name bears, inside the folder, and never follows a link.
// Only a journal that is a plain file of a journal's few lines is read: anything else of its
// name (a pipe, a folder, a link, a longer file) is left as it is, and nothing waits on it;
// an operation then fails rather than write its journal over it.
void recuperar(const QString &carpeta, const QString &extension);

// Called between the file steps of the operations above: a helper process of the tests stops
// there, at each step in turn.
void setPasoOperacion(std::function<void()> paso);

} // namespace qlm::gestor
