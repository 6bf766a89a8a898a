#pragma once

#include <QString>

class QAction;

namespace qlm {

// A tooltip takes text that looks like markup as markup. Text from a file, a server, a report
// or the user goes into a tip through `pistaPlana`: the tip shows the characters it holds,
// blanks and line breaks kept, long lines wrapped. Empty stays empty (no tip at all).
QString pistaPlana(const QString &texto);

// What a tip given `pista` shows, as plain text: markup read as a tip reads it, anything else
// as it is. For windows that draw tips themselves.
QString textoDePista(const QString &pista);

// Sets the action's tip from `pista` as text, or from its caption when `pista` is empty (an
// action's usual tip). The hint as given stays in the property "Hint".
void ponerPista(QAction *accion, const QString &pista);

} // namespace qlm
