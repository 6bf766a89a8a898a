#pragma once

#include <QColor>
#include <QWidget>

namespace qlm {

// Rounding of the bar's edge: the whole part, plus one when the first decimal is 5 or
// more; a value that is not a number gives -1 (no bar).
int RedondeoBarra(double valor);
// Right edge of the bar: on a full paint round(P * 298 / 100 + 24), and one pixel further on
// the repaint after a position change.
int BordeBarra(double porcentaje, bool soloBarra);

// A progress gauge: an optional label above a rounded bar, with "0%" and "100%" beside it.
class TNivelAccion : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAncho = 350;
    static constexpr int kAlto = 70;

    explicit TNivelAccion(QWidget *parent = nullptr);

    QString Accion = QStringLiteral("Inicializando acción...");
    bool Ver_Etiqueta = true;
    bool Ver_numeros = true;
    // Red FF, green 99, blue 33.
    QColor Color = QColor(0xFF, 0x99, 0x33);

    int Rango() const { return m_rango; }
    // Stores the range; the bar is not repainted.
    void SetRango(int rango) { m_rango = rango; }
    int Posicion() const { return m_posicion; }
    double Porcentaje() const { return m_porcentaje; }
    void SetPosicion(int posicion);
    void Incrementar(int n) { SetPosicion(m_posicion + n); }
    // Back to an empty bar with the default range (what the progress window does on show).
    void Reiniciar();

    // The bar's right edge as last painted (-1 before the first paint).
    int BordePintado() const { return m_bordePintado; }

    QSize sizeHint() const override { return {kAncho, kAlto}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rango = 100;
    int m_posicion = 0;
    double m_porcentaje = 0;
    bool m_soloBarra = false;
    int m_bordePintado = -1;
};

} // namespace qlm
