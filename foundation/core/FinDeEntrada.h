#pragma once

class QCoreApplication;

namespace qlm {

// A helper process started by a test or a script ends when its standard input closes, so one
// whose parent died never lingers on its ports or window names.
void TerminarAlCerrarseEntrada(QCoreApplication &app);

} // namespace qlm
