#pragma once

#include <QString>

class QFont;

// The arithmetic of the error list's rows, apart from the grid that shows them.
namespace qlm::filaserrores {

inline constexpr int kAltoLinea = 15;
inline constexpr char kSeparadorInforme[] = "-Informe: ";

// "[Error] " + message + "-Informe: " + report.
QString LineaError(const QString &informe, const QString &mensaje);

// The report a line names: everything after the first "-Informe: " (empty when absent).
QString InformeDeLinea(const QString &linea);

// Characters that fit on one line of a grid this wide: whole part of (width - 25) / 7.2.
int CaracteresPorLinea(int anchoRejilla);

// Lines a row needs in a grid this wide (quotes count like any other character).
int LineasDeFila(const QString &texto, int anchoRejilla);

// The height of a row in the grid's font: the lines counted above, or more when the font
// wraps the text into more within the column, each as tall as the font's line spacing (15 px at
// least), and the cell's margins.
int AltoDeFila(const QString &texto, int anchoRejilla, int anchoColumna, const QFont &letra);

} // namespace qlm::filaserrores
