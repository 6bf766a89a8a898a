#pragma once

#include <QString>

namespace qlm::montador {

// Deletes every file of the folder whose name ends exactly in ".exe", except
// "Renovador.exe" (case-sensitive, as the setups name them), and every leftover of an earlier
// run: links of any kind (a write must never go through one), our own temporary files and
// the named temporaries of an interrupted download ("<name>.exe.XXXXXX"). True when every
// deletion succeeded, also when there was nothing to delete or no folder.
bool LimpiarUpdates(const QString &carpeta);

} // namespace qlm::montador
