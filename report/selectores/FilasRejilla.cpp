/*
 * Turns a grid's width into characters per line, those into wrapped lines, and the lines into row
 * heights in pixels. DisponerCelda wraps with the same rule when it lays out a cell, so a row is
 * as tall as the text drawn in it. Nothing here watches the grid: its owner must call
 * AjustarAlturas again after a change of width, titles or rows.
 */
#include "report/selectores/FilasRejilla.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

#include <cmath>

namespace qlm::selectores {

int CaracteresLinea(int anchoRejilla, int anchoPrimeraColumna)
{
    // A grid 722 wide with a first column of 64 leaves 633, and 633 / 7.2 is 87.9, so a line holds
    // 87 characters.
    return int(std::floor((anchoRejilla - anchoPrimeraColumna - 25) / 7.2));
}

int LineasCelda(const QString &valor, int caracteres)
{
    return int(LineasEnvueltas(valor + u' ', caracteres + 1).size());
}

int CaracteresLinea(const QTableView *vista)
{
    return CaracteresLinea(vista->width(), vista->columnWidth(0));
}

int LineasFila(const QTableView *vista, int columnaTexto, int fila)
{
    const QAbstractItemModel *modelo = vista->model();
    const QString texto = fila < 0 ? modelo->headerData(columnaTexto, Qt::Horizontal).toString()
                                   : modelo->index(fila, columnaTexto).data().toString();
    return LineasCelda(texto, CaracteresLinea(vista));
}

void AjustarAlturas(QTableView *vista, int columnaTexto)
{
    // The title row belongs to the header, not to the model's rows, so it gets its height apart; a
    // title of two lines makes it 36 pixels high.
    vista->horizontalHeader()->setFixedHeight(kAltoLinea * LineasFila(vista, columnaTexto, -1));
    for (int fila = 0; fila < vista->model()->rowCount(); ++fila)
        vista->setRowHeight(fila, kAltoLinea * LineasFila(vista, columnaTexto, fila));
    vista->viewport()->update();
}

DisposicionCelda DisponerCelda(const QString &valor, bool envolver, int caracteres,
                               const QRect &area, const QString &familia, bool negrita)
{
    QFont fuente(familia);
    fuente.setPointSize(8);
    fuente.setBold(negrita);
    // The blank every cell carries, and those a break leaves, are not drawn.
    return DisponerLineas(envolver ? LineasEnvueltas(valor + u' ', caracteres + 1)
                                   : QStringList{valor},
                          area, fuente);
}

CabeceraRejilla::CabeceraRejilla(int columnaBorde, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_columnaBorde(columnaBorde)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

QRect CabeceraRejilla::Interior(int seccion, const QRect &rect) const
{
    // paintSection fills the section black first, so each pixel left out here becomes a line. Only
    // m_columnaBorde leaves one at its left; the others rely on the right line of their neighbour.
    return rect.adjusted(seccion == m_columnaBorde ? 1 : 0, 1, -1, -1);
}

DisposicionCelda CabeceraRejilla::Disposicion(int seccion, const QRect &rect) const
{
    const QString titulo =
        model() ? model()->headerData(seccion, orientation()).toString() : QString();
    const QRect dentro = Interior(seccion, rect);
    // The title is not wrapped, so the count of 0 characters is not used.
    return DisponerCelda(titulo.isEmpty() ? QString() : u' ' + titulo, false, 0,
                         dentro.adjusted(10, 2, 0, 0), QStringLiteral("Tahoma"), true);
}

void CabeceraRejilla::paintSection(QPainter *pintor, const QRect &rect, int seccion) const
{
    pintor->save();
    pintor->fillRect(rect, Qt::black);
    pintor->fillRect(Interior(seccion, rect), QApplication::palette().color(QPalette::Button));
    PintarCelda(pintor, Disposicion(seccion, rect), Qt::black);
    pintor->restore();
}

} // namespace qlm::selectores
