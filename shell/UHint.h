#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

namespace qlm {

// The rectangle a hint takes: the requested one, 20 px wider and 14 px taller, moved so
// that it stays inside the desktop.
QRect AjustarRectanguloHint(const QRect &pedido, const QRect &escritorio);

// The program's hint window: white, with a button-face strip on its left edge and the text
// in Arial bold black beside it.
class TGraphicHintWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TGraphicHintWindow(QWidget *parent = nullptr);

    QString Caption() const { return m_texto; }
    // Shows the text at the point (screen coordinates), without taking the focus.
    void ActivateHint(const QRect &pedido, const QString &texto);
    // The rectangle the text asks for at a point, before the window's own margins.
    QRect CalcHintRect(const QPoint &punto, const QString &texto) const;

    // Makes this the hint window of the whole application: every widget's tooltip is shown
    // by it. Widgets that draw hints of their own keep them.
    static TGraphicHintWindow *Instalar();
    static TGraphicHintWindow *Instalada();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_texto;
    QTimer *m_temporizador;
    QPointer<QWidget> m_origen;
};

} // namespace qlm
