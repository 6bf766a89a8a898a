#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

class QLabel;
class QTimer;

namespace qlm {
class TextoLargo;
}

namespace qlm::montador {

// The small notice in the lower right corner of the screen that hidden mode shows when new
// programs are offered: a header and a message that may be clicked; it can be dragged and
// closed, and closes by itself after its time.
class AlertaEscritorio : public QWidget
{
    Q_OBJECT
public:
    struct Colores
    {
        QColor captionDesde, captionHasta, marco, ventanaDesde, ventanaHasta;
    };
    static Colores coloresPropios();
    static Colores coloresDelLanzador();
    // A colour as the launcher stores it: 0x00BBGGRR.
    static QColor colorDeNumero(quint32 numero);
    // White or black, whichever reads better over the whole of a gradient between the two.
    static QColor tintaLegible(const QColor &desde, const QColor &hasta);

    explicit AlertaEscritorio(QWidget *parent = nullptr);

    void setCabecera(const QString &texto);
    // The notice comes from the update server or the launcher: it is shown as plain text. The
    // alert grows upwards to show a long notice, up to half the screen; beyond that the notice
    // scrolls inside it.
    void setMensaje(const QString &texto);
    void setColores(const Colores &colores);
    void setDuracion(int ms);

    QString cabecera() const;
    QString mensaje() const;
    Colores colores() const { return m_colores; }
    // The ink of the header and of the message, chosen from the colours.
    QColor tintaCabecera() const { return m_tintaCabecera; }
    QColor tintaMensaje() const { return m_tintaMensaje; }

    void Mostrar();
    // The user's click on the message.
    void pulsarMensaje();

Q_SIGNALS:
    void mensajePulsado();
    void cerrada();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aplicarTintas();
    void ajustarAltura();

    QLabel *m_cabecera;
    TextoLargo *m_mensaje;
    QTimer *m_tiempo;
    QColor m_tintaCabecera;
    QColor m_tintaMensaje;
    Colores m_colores;
    QPoint m_arrastre;
    bool m_abierta = false;
};

} // namespace qlm::montador
