#pragma once

#include <QDate>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace qlm {

// A month seen as a grid of days, Monday first, with a line under it naming today's date.
// Dates are whole days: the time of day plays no part in choosing one.
class TCalendario : public QWidget
{
    Q_OBJECT
public:
    enum TIdioma { idCastellano = 0, idCatalan = 1 };

    explicit TCalendario(QWidget *parent = nullptr);

    QDate Fecha() const { return m_fecha; }
    void SetFecha(const QDate &fecha);
    TIdioma cIdioma() const { return m_idioma; }
    void SetcIdioma(TIdioma idioma);

    // 1 year, 2 month, 3 day; -1 for any other part.
    int ParteFecha(int parte) const;
    // Replaces the year, month or day (a value below 1 changes nothing).
    void CambiarParteFecha(int parte, int valor);
    // The day a cell shows (row 0 holds the day names), -1 outside the month.
    int DiaDeCelda(int columna, int fila) const;
    bool EsHoy(int columna, int fila) const;
    bool EsSeleccionada(int columna, int fila) const;
    void MesSiguiente();
    void MesAnterior();
    void AnyoSiguiente();
    void AnyoAnterior();
    QStringList NombresDias() const;
    void Actualizar();

    QLabel *Etiqueta() const { return m_etiqueta; }
    // Where a cell lies, for whoever clicks it.
    QRect RectCelda(int columna, int fila) const;
    QSize sizeHint() const override { return {197, 153}; }

Q_SIGNALS:
    void cambiado();  // Fecha or the language was set
    void dobleClic(); // a day was double-clicked
    void intro();     // Enter was pressed

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int desplazamientoMes() const;
    bool celdaEn(const QPoint &punto, int *columna, int *fila) const;
    QRect rejilla() const;

    QDate m_fecha;
    TIdioma m_idioma = idCastellano;
    QLabel *m_etiqueta;
};

} // namespace qlm
