#pragma once

#include <QString>

namespace qlm {

// The worded message of a connection error code: reply words, HTTP statuses, socket error
// numbers and the client's own codes. `codigoIdioma` "es" gives Spanish, any other value
// Valencian. Unknown codes give an empty text.
QString MensajeError(const QString &codigo, const QString &codigoIdioma);

} // namespace qlm
