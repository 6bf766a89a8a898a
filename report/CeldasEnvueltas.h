#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

class QColor;
class QPainter;

// How the report's grids (the page tables and the pickers) count and draw the lines of a
// cell: one routine breaks the text into lines, a row is 18 pixels for each line of its
// tallest cell, and every cell is drawn as exactly those lines. A word processor's wrap
// breaks elsewhere (after a slash, for one) and would draw lines the row has no room for.
namespace qlm {

inline constexpr int kAltoLineaRejilla = 18;

// The text's lines at `columnas` characters a line, broken after a blank, comma, hyphen or
// full stop; a stretch without one that is longer than a line is broken at `columnas`
// characters, so that no line is longer than a line holds. The blanks a break leaves at the
// end of a line are not part of it. An empty text is one empty line.
QStringList LineasEnvueltas(const QString &texto, int columnas);

// The lines, with every one wider than `ancho` pixels in `fuente` broken again where it
// reaches that width (at the last blank, comma, hyphen or full stop that fits, else at the
// last character that fits): in a font wider than the characters were counted for, a line
// still fits its cell at the font's own size.
QStringList PartirAlAncho(const QStringList &lineas, const QFont &fuente, int ancho);

struct DisposicionCelda
{
    QStringList lineas;
    QFont fuente;
    QRect area; // where the lines go, one below the other at the font's line spacing
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop;
};

// The lines laid out in `area` in `fuente`, made smaller only where a line would not fit the
// width or the lines the height: no line is ever broken again or cut.
DisposicionCelda DisponerLineas(const QStringList &lineas, const QRect &area, const QFont &fuente,
                                Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop);
void PintarCelda(QPainter *pintor, const DisposicionCelda &disposicion, const QColor &tinta);

} // namespace qlm
