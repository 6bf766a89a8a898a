#pragma once

#include <QString>

namespace qlm::rutas {

// Joins a path written with "\" or "/" to a folder, matching every name without regard to
// case, as the file system the installation lists were written for does. Each part that
// exists under another case is taken as it is on disk; the first part that exists under no
// case is kept as written, so the result then names a missing entry.
QString Resolver(const QString &carpeta, const QString &relativa);

// The program folder with exactly one trailing "/".
QString ConBarra(const QString &carpeta);

} // namespace qlm::rutas
