#pragma once

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace qlm {

// A month seen as a grid of days, Monday first, with a line under it naming today's date.
// Dates are whole days: the time of day plays no part in choosing one. The line is a label
// of the control's parent, kept just below the control, so the grid keeps its whole height.
class TCalendario : public QWidget
{
    Q_OBJECT
public:
    enum TIdioma { idCastellano = 0, idCatalan = 1 };

    explicit TCalendario(QWidget *parent = nullptr);
    ~TCalendario() override;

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
    // Puts the line naming today at the control's left edge just below it, as wide as it.
    void ColocarEtiqueta();

    // Null once the label is gone: whoever destroys it, the control does not touch it again.
    QLabel *Etiqueta() const { return m_etiqueta; }
    // Where a cell lies, for whoever clicks it.
    QRect RectCelda(int columna, int fila) const;
    QSize sizeHint() const override { return {193, 153}; }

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
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int desplazamientoMes() const;
    bool celdaEn(const QPoint &punto, int *columna, int *fila) const;
    void tomarPadre();

    QDate m_fecha;
    TIdioma m_idioma = idCastellano;
    QPointer<QLabel> m_etiqueta;
};

} // namespace qlm
