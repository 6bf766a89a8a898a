/*
 * Paints a progress gauge and works out how far its bar reaches. SetPosicion turns the position
 * into a percentage of the range and, when that changes, requests a repaint of the bar's area
 * alone. m_soloBarra carries this request to paintEvent, which then draws the bar without an
 * outline and with its edge one pixel further right.
 */
#include "gui/UNivelAccion.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace qlm {

int RedondeoBarra(double valor)
{
    // Infinity is caught as well, since converting it to int would be undefined; -1 lies left of
    // the bar's start, so nothing is drawn.
    if (!std::isfinite(valor))
        return -1;
    const double entero = std::floor(valor);
    // A hair of tolerance, so that 98.5 computed as 98.4999999 still counts as 5.
    const int decimal = int(std::floor((valor - entero) * 10 + 1e-9));
    return int(entero) + (decimal >= 5 ? 1 : 0);
}

int BordeBarra(double porcentaje, bool soloBarra)
{
    // At 50 percent, 149 + 24 gives 173 on a full paint and 174 on a bar-only one.
    return RedondeoBarra(porcentaje * 298 / 100 + (soloBarra ? 25 : 24));
}

TNivelAccion::TNivelAccion(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kAncho, kAlto);
}

void TNivelAccion::SetPosicion(int posicion)
{
    if (posicion == m_posicion)
        return;
    m_posicion = posicion;
    const double anterior = m_porcentaje;
    // A range of zero or less gives 0 percent instead of a division by zero.
    m_porcentaje = m_rango > 0 ? m_posicion * 100.0 / m_rango : 0;
    if (m_porcentaje != anterior) {
        m_soloBarra = true;
        update(QRect(QPoint(25, 32), QPoint(kAncho - 1, 49)));
    }
}

void TNivelAccion::Reiniciar()
{
    m_porcentaje = 0;
    m_rango = 100;
    m_soloBarra = false;
    update();
}

namespace {

void rectanguloRedondeado(QPainter &p, const QPoint &a, const QPoint &b, int esquina)
{
    // `esquina` is the width of a whole rounded corner; the painter takes its radius.
    p.drawRoundedRect(QRectF(a, b), esquina / 2.0, esquina / 2.0);
}

} // namespace

void TNivelAccion::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    QFont letra = font();
    letra.setPointSize(8);
    // Only the repaint that a position change asked for draws the bar alone; any paint of
    // the whole control is a full paint.
    const bool soloBarra = m_soloBarra && event->rect() != rect();
    // Used up by one paint; left set, a later partial repaint would also take the bar-only style.
    m_soloBarra = false;

    if (Ver_Etiqueta) {
        QFont negrita = letra;
        negrita.setBold(true);
        p.setFont(negrita);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect caja(QPoint(25, 3), QPoint(300, 20));
        p.save();
        p.setClipRect(caja);
        p.drawText(caja, Qt::AlignLeft | Qt::AlignTop, Accion);
        p.restore();
    }
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::black);
    rectanguloRedondeado(p, {23, 30}, {323, 50}, 5);
    p.setBrush(Qt::white);
    p.setPen(Qt::white);
    rectanguloRedondeado(p, {24, 31}, {322, 49}, 5);

    const int borde = BordeBarra(m_porcentaje, soloBarra);
    m_bordePintado = borde;
    // At 0 percent the edge is 24 or 25, so an empty gauge draws no bar.
    if (borde > 25) {
        p.setBrush(Color);
        p.setPen(soloBarra ? QPen(Qt::NoPen) : QPen(Color));
        rectanguloRedondeado(p, {25, 32}, {borde, 49}, 2);
    }
    if (Ver_numeros) {
        p.setFont(letra);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(letra);
        p.drawText(QPoint(6, 33 + fm.ascent()), QStringLiteral("0%"));
        p.drawText(QPoint(323, 33 + fm.ascent()), QStringLiteral("100%"));
    }
}

} // namespace qlm
