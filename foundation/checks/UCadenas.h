#pragma once

#include <QString>
#include <QStringView>

#include <tuple>
#include <utility>

namespace qlm {

// Text helpers of the form pages. Positions and "characters" are those of the single-byte
// texts the report stores; every routine is total: no text makes one fail.

// a = before the first TAB, b = after it; without a TAB, a is empty and b the whole text.
std::pair<QString, QString> PartirTab2(QStringView texto);
// a = before the first TAB; the rest is cut at its first TAB into b and c. Without any TAB
// a and b are empty and c is the whole text.
std::tuple<QString, QString, QString> PartirTab3(QStringView texto);

QString QuitarPuntos(QStringView texto);
// Drops blank , - . / : ; \ and _ : what users type between the digits of codes and numbers.
QString QuitarSignos(QStringView texto);
// Replaces each character equal to `buscar`; a search text of more than one character (or
// none) never matches, as the comparison is made one character at a time.
QString ReemplazarCaracter(QStringView texto, QStringView buscar, QStringView reemplazo);
// "12,00" becomes "12"; any other decimal part is kept as typed.
QString QuitarDecimalesCero(QStringView texto);
// Undoes the display form of an amount so it can be edited and checked again.
QString NormalizarImporte(QStringView texto);

// Only a-z change: the stored form of tax codes must not depend on the user's locale.
QString MayusculasAscii(QStringView texto);

// The word wrap that the grids' row heights are measured with: lines of at most
// `maxColumnas` characters, broken after a blank, a comma, a hyphen or a full stop; blanks
// after a break do not start the next line; a stretch with no place to break stays whole
// even when it is longer; existing line breaks are kept.
QString EnvolverTexto(const QString &texto, int maxColumnas, const QString &salto);
// Lines of the text so wrapped.
int LineasTextoEnvuelto(const QString &texto, int columnas);

} // namespace qlm
