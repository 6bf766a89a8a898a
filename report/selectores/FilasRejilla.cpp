#include "report/selectores/FilasRejilla.h"

#include "checks/UCadenas.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace qlm::selectores {

int CaracteresLinea(int anchoRejilla, int anchoPrimeraColumna)
{
    return int(std::floor((anchoRejilla - anchoPrimeraColumna - 25) / 7.2));
}

int LineasCelda(const QString &valor, int caracteres)
{
    return LineasTextoEnvuelto(valor + u' ', caracteres + 1);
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
    vista->horizontalHeader()->setFixedHeight(kAltoLinea * LineasFila(vista, columnaTexto, -1));
    for (int fila = 0; fila < vista->model()->rowCount(); ++fila)
        vista->setRowHeight(fila, kAltoLinea * LineasFila(vista, columnaTexto, fila));
    vista->viewport()->update();
}

DisposicionCelda DisponerCelda(const QString &valor, bool envolver, int caracteres,
                               const QRect &area, const QString &familia, bool negrita)
{
    DisposicionCelda d;
    if (envolver) {
        const QString salto = QStringLiteral("\n");
        d.lineas = EnvolverTexto(valor + u' ', caracteres + 1, salto).split(salto);
        // The blank every cell carries, and those a break leaves, are not drawn.
        for (QString &linea : d.lineas) {
            while (linea.endsWith(u' '))
                linea.chop(1);
        }
    } else {
        d.lineas = QStringList{valor};
    }
    d.area = area;
    d.fuente = QFont(familia);
    d.fuente.setPointSize(8);
    d.fuente.setBold(negrita);
    const auto cabe = [&d] {
        const QFontMetrics medidas(d.fuente);
        if (int(d.lineas.size()) * medidas.lineSpacing() > d.area.height())
            return false;
        return std::all_of(d.lineas.cbegin(), d.lineas.cend(), [&](const QString &linea) {
            return medidas.horizontalAdvance(linea) <= d.area.width();
        });
    };
    if (!cabe()) {
        for (int pixeles = QFontInfo(d.fuente).pixelSize() - 1; pixeles >= 6; --pixeles) {
            d.fuente.setPixelSize(pixeles);
            if (cabe())
                break;
        }
    }
    return d;
}

void PintarCelda(QPainter *pintor, const DisposicionCelda &d, const QColor &tinta)
{
    pintor->setFont(d.fuente);
    pintor->setPen(tinta);
    const QFontMetrics medidas(d.fuente);
    int y = d.area.top() + medidas.ascent();
    for (const QString &linea : d.lineas) {
        pintor->drawText(d.area.left(), y, linea);
        y += medidas.lineSpacing();
    }
}

CabeceraRejilla::CabeceraRejilla(int columnaBorde, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_columnaBorde(columnaBorde)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

QRect CabeceraRejilla::Interior(int seccion, const QRect &rect) const
{
    return rect.adjusted(seccion == m_columnaBorde ? 1 : 0, 1, -1, -1);
}

DisposicionCelda CabeceraRejilla::Disposicion(int seccion, const QRect &rect) const
{
    const QString titulo =
        model() ? model()->headerData(seccion, orientation()).toString() : QString();
    const QRect dentro = Interior(seccion, rect);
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
