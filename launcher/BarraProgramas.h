#pragma once

#include <QList>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qlm::lanzador {

// The launcher's bar of program buttons: one page per menu entry, each with a title bar that
// opens it, and the active page's buttons below its title. Captions too long for one line
// are wrapped (page titles beyond 33 characters, buttons beyond 29), and so is any caption
// the font makes wider than the bar: every caption is shown whole.
//
// As in an outlook bar, the title bars of the pages up to the open one stand at the top, the
// others at the bottom, and the open page's buttons scroll between them when they do not
// fit. When the title bars themselves leave no room for a whole button, the bar scrolls as
// one column instead: no title bar or button is ever squeezed or hidden for good.
class BarraProgramas : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLimitePagina = 33;
    static constexpr int kLimiteBoton = 29;

    explicit BarraProgramas(QWidget *parent = nullptr);

    int anadirPagina(const QString &titulo);
    QToolButton *anadirBoton(int pagina, const QString &titulo);
    void limpiar();

    int cuentaPaginas() const { return int(m_paginas.size()); }
    int paginaActiva() const { return m_activa; }
    void activar(int pagina);
    QPushButton *cabecera(int pagina) const;
    QList<QToolButton *> botones(int pagina) const;

protected:
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    struct Pagina
    {
        QPushButton *cabecera = nullptr;
        QScrollArea *marco = nullptr; // the page's area, scrolling its buttons
        QWidget *contenido = nullptr;
        QVBoxLayout *lista = nullptr;
        QList<QToolButton *> botones;
    };

    // Places title bars and the open page for the bar's present size, fonts and captions.
    void recolocar();
    void pedirRecolocar();

    QScrollArea *m_columna = nullptr; // scrolls the whole bar when the title bars do not fit
    QWidget *m_interior = nullptr;
    QList<Pagina> m_paginas;
    int m_activa = -1;
};

} // namespace qlm::lanzador
