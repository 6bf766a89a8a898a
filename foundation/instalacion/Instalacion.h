#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qlm::instalacion {

// The list of files an installation must have: "comprueba.bd" in the lists folder.
inline constexpr char kListaFicheros[] = "comprueba.bd";

// Splits a text into lines at CR LF, CR or LF; a break at the very end adds no empty line.
QStringList LineasDeTexto(const QString &texto);

// The installation check: the encrypted list exists and every line after its header names a
// file (relative to the program folder) that exists. Lines are taken as they are: an empty
// line, or one that names a folder, counts as a missing file. `faltan` receives the lines
// that failed (the list's own name when it is missing or unreadable).
bool compruebaficheros(const QString &carpetaPrograma, const QString &rutaListas,
                       QStringList *faltan = nullptr);

} // namespace qlm::instalacion
