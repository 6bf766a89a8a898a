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

// The lines the text takes laid out in that font within `anchoTexto` pixels, wrapped at word
// ends as the grid wraps it (a word longer than the line keeps a line of its own), and the
// height of the tallest of them. Lines are counted as lines, whatever the font's leading.
struct LineasEnvueltas
{
    int lineas = 1;
    int altoLinea = 0;
};
LineasEnvueltas Envolver(const QString &texto, const QFont &letra, int anchoTexto);

// The height of a row: the lines counted above, or more when the font wraps the text into
// more within the text's width, each line 15 px, or as tall as the font's line when that is
// taller, and the grid's line below.
int AltoDeFila(const QString &texto, int anchoRejilla, int anchoTexto, const QFont &letra);

} // namespace qlm::filaserrores
