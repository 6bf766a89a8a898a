#pragma once

#include <QString>

#include <functional>

// File work on the program's own folders that never goes through a link: a link is removed,
// moved or replaced as the link it is, and what it points to, wherever that is, is never
// entered, copied, written or deleted. The report manager and the report window both work on
// a report's documents folder through these routines, so both treat a link in its place, or
// in place of one of its files, the same way: as no folder or file of the report's.
namespace qlm::entradas {

// What an entry is by itself, a link not followed.
enum class Clase { Ninguna, Fichero, Carpeta, Enlace, Otra };
Clase claseDe(const QString &ruta);

// True when `ruta` is a folder of its own: not a link to one, and not a link to nothing.
bool carpetaPropia(const QString &ruta);

// True when `nombre` is a plain file of the folder `carpeta`, which is a folder of its own.
bool ficheroPropio(const QString &carpeta, const QString &nombre);

// Removes a file, a link or a folder with everything in it; a link, at the top or inside,
// goes as a link. True when nothing of that name is left.
bool borrarArbol(const QString &ruta);

// Copies a folder's files, sub-folders included, into a new folder; false at the first file
// that could not be copied. Only folders and plain files are copied: a link is neither
// followed nor copied, and neither is a pipe or a device. A source that is no folder of its
// own (a link to one) copies nothing. `trasFichero` runs after every file copied.
bool copiarCarpeta(const QString &origen, const QString &destino,
                   const std::function<void()> &trasFichero = {});

// Writes the bytes of `origen` to `destino` through a temporary file, so that an existing
// destination (a link too, never written through) is replaced only by a complete copy.
bool copiarCompleto(const QString &origen, const QString &destino);

// The same for a source of the program's own: copied only when `origen` by itself is a plain
// file; a link in its place, to a file, a folder or nothing, copies nothing.
bool copiarFicheroPropio(const QString &origen, const QString &destino);

} // namespace qlm::entradas
