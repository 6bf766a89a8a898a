#pragma once

#include <QString>
#include <QStringList>

// The attached documents of a report as files: each is a copy kept in the report's own
// folder inside the reports folder, named by the file name of the document the user chose.
// Every name becomes a path only through the report-section routines that refuse names
// that are no plain file name of that folder. The folder is the report's only while it is a
// folder of its own, and a copy only while it is a plain file of it: a link in the place of
// either is never written, deleted or opened through (core/EntradasPropias.h).
namespace qlm::adjuntos {

class Pendientes;

enum class Error {
    Ninguno,
    // The report's or the document's name cannot be a file of the folder, or the document's
    // holds a character the code page of the report's outputs lacks.
    NombreNoValido,
    Duplicado, // another attachment of the report already has that file name
    Copia      // the folder or the copy could not be written
};

struct Resultado
{
    Error error = Error::Ninguno;
    QString destino; // the copy in the report's folder
    QString detalle; // what failed, for the message
};

// Copies `origen` into the report's folder under its own file name, creating the folder when
// needed. `otros` are the paths (or names) of the report's other attachments: a second
// attachment of the same file name would share their copy, and is refused. The copy is
// written whole or not at all; when `origen` already is that copy nothing is written. With
// `pendientes`, the file a copy replaces is kept until the report is saved. A link in the
// folder's place, or in place of the copy, refuses the copy (`Error::Copia`).
Resultado copiarAdjunto(const QString &carpetaSolicitudes, const QString &informe,
                        const QString &origen, const QStringList &otros,
                        Pendientes *pendientes = nullptr);

// True when `ruta` names a plain file of the report's own folder.
bool esAdjuntoDelInforme(const QString &carpetaSolicitudes, const QString &informe,
                         const QString &ruta);

// True when `ruta` names a file of the report's folder with a link in its way: the folder
// itself, or the file's entry in it, is a link (to a folder or file elsewhere, or to
// nothing). Such a file is no document of the report's, though it may be found through it.
bool trasEnlace(const QString &carpetaSolicitudes, const QString &informe, const QString &ruta);

// Deletes one copy; anything that is not a file of the report's folder is left alone. With
// `pendientes`, the copy is only noted as removed, and goes when the report is saved.
bool borrarAdjunto(const QString &carpetaSolicitudes, const QString &informe, const QString &ruta,
                   Pendientes *pendientes = nullptr);

} // namespace qlm::adjuntos
