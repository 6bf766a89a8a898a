#pragma once

#include "report/CeldasEnvueltas.h"

#include <QHeaderView>

class QTableView;

// How the pickers' grids size and draw their rows: 18 pixels for each line of a row's text
// cell, the lines counted in characters at the width the lists were written for, and each
// cell drawn as exactly those lines (the page tables' routine), in a font made smaller only
// where the font the system gives for the name would not hold them. So no row's text is ever
// cut, bold or not.
namespace qlm::selectores {

inline constexpr int kAltoLinea = kAltoLineaRejilla;
using qlm::DisposicionCelda;
using qlm::PintarCelda;

// Characters a line of the text column holds: the whole part of (grid width - first column
// - 25) / 7.2, the character width the lists were laid out for.
int CaracteresLinea(int anchoRejilla, int anchoPrimeraColumna);
// Lines of a text cell (its value and the blank every cell carries) wrapped at one character
// more than a line holds.
int LineasCelda(const QString &valor, int caracteres);
// Characters a line of `vista`'s text column holds, past its first column.
int CaracteresLinea(const QTableView *vista);
// Lines of a row of `vista` (-1 its title row): its text column's value as LineasCelda counts it.
int LineasFila(const QTableView *vista, int columnaTexto, int fila);
// Every row of `vista`, the title row included, kAltoLinea pixels a line.
void AjustarAlturas(QTableView *vista, int columnaTexto);

// A cell's value laid out in `area`: wrapped into the lines LineasCelda counts when
// `envolver`, else on one line; in `familia` of 8 points, bold when asked, made smaller only
// where the lines would not fit.
DisposicionCelda DisponerCelda(const QString &valor, bool envolver, int caracteres,
                               const QRect &area, const QString &familia, bool negrita);

// The grid's title row drawn as the lists' grids draw it: black lines between the titles,
// the button face behind them, and " " + title in Tahoma of 8 points, bold and black, 10
// pixels right of and 2 below the corner inside the lines. Its height is set by the owner,
// 18 pixels a line of the text column's title.
class CabeceraRejilla : public QHeaderView
{
    Q_OBJECT
public:
    // `columnaBorde`: the column whose titles also have a line at their left.
    CabeceraRejilla(int columnaBorde, QWidget *parent);

    // The title as it is drawn in `seccion` of the given rectangle.
    DisposicionCelda Disposicion(int seccion, const QRect &rect) const;
    QRect Interior(int seccion, const QRect &rect) const;

protected:
    void paintSection(QPainter *pintor, const QRect &rect, int seccion) const override;

private:
    int m_columnaBorde;
};

} // namespace qlm::selectores
