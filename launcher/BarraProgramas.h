#pragma once

#include <QList>
#include <QWidget>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qlm::lanzador {

// The launcher's bar of program buttons: one page per menu entry, each with a title bar that
// opens it, and the active page's buttons below its title. Captions too long for one line
// are wrapped (page titles beyond 33 characters, buttons beyond 29), and so is any caption
// the font makes wider than the bar: every caption is shown whole.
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

private:
    struct Pagina
    {
        QPushButton *cabecera = nullptr;
        QWidget *contenido = nullptr;
        QVBoxLayout *lista = nullptr;
        QList<QToolButton *> botones;
    };

    QVBoxLayout *m_layout = nullptr;
    QList<Pagina> m_paginas;
    int m_activa = -1;
};

} // namespace qlm::lanzador
