#include "launcher/BarraProgramas.h"

#include "launcher/Entradas.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qlm::lanzador {

namespace {

// The launcher's colours (header gradient, page area, pressed-page text).
const char *const kEstilo = R"(
qlm--lanzador--BarraProgramas {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9db4c1, stop:1 #859ca9);
}
QPushButton#cabecera {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9db4c1, stop:1 #859ca9);
    border: 1px solid black; color: black; font-family: Arial; font-size: 9pt;
    text-align: left; padding-left: 5px; min-height: 31px;
}
QPushButton#cabecera:checked { color: rgb(0, 69, 115); }
QWidget#contenido { background: #d9d9d9; }
QToolButton#boton {
    background: transparent; border: 1px solid #d9d9d9; color: black;
    font-family: Arial; font-size: 9pt; text-align: left; padding: 2px;
}
QToolButton#boton:hover { border: 1px solid black; }
QToolButton#boton:pressed { border: 1px solid black; background: #c8c8c8; }
QToolButton#boton:disabled { color: white; }
)";

QIcon iconoBoton()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0, 69, 115));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    g.setBrush(Qt::white);
    g.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(12, 8), QPointF(6, 12)}));
    return QIcon(p);
}

// A program button that shows its whole caption: the picture at the top left, the text 30
// pixels in, on one line centred vertically when it is short and fits, otherwise wrapped at
// word ends (3 pixels lower and to the right) and the button as tall as its lines.
class BotonPrograma : public QToolButton
{
public:
    using QToolButton::QToolButton;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        const QRect r = zonaTexto(QRect(0, 0, ancho, 1 << 20));
        if (!envuelto(r))
            return kAltoMinimo;
        return std::max(kAltoMinimo, alturaEnvuelta(r.width()) + 2 * kDesplazamiento + 2);
    }
    QSize sizeHint() const override
    {
        const int ancho = width() > 0 ? width() : kAnchoPorDefecto;
        return {ancho, heightForWidth(ancho)};
    }
    QSize minimumSizeHint() const override { return {kMargenTexto + 16, kAltoMinimo}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter pintor(this);
        QStyleOptionToolButton opcion;
        initStyleOption(&opcion);
        opcion.text.clear();
        opcion.icon = QIcon();
        pintor.drawComplexControl(QStyle::CC_ToolButton, opcion);
        icon().paint(&pintor, QRect(2, 2, 16, 16), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        pintor.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(Qt::white));
        QRect r = zonaTexto(rect());
        if (envuelto(r)) {
            r.translate(kDesplazamiento, kDesplazamiento);
            pintor.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
        } else {
            pintor.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }

private:
    static constexpr int kMargenTexto = 30;
    static constexpr int kDesplazamiento = 3;
    static constexpr int kAltoMinimo = 22;
    static constexpr int kAnchoPorDefecto = 164;

    static QRect zonaTexto(const QRect &boton)
    {
        return boton.adjusted(kMargenTexto, 0, -2 - kDesplazamiento, 0);
    }
    bool envuelto(const QRect &r) const
    {
        return text().size() > BarraProgramas::kLimiteBoton || text().contains(u'\n') ||
               fontMetrics().horizontalAdvance(text()) > r.width();
    }
    int alturaEnvuelta(int ancho) const
    {
        return fontMetrics()
            .boundingRect(QRect(0, 0, std::max(1, ancho), 1 << 20), Qt::TextWordWrap, text())
            .height();
    }
};

} // namespace

BarraProgramas::BarraProgramas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kEstilo));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

int BarraProgramas::anadirPagina(const QString &titulo)
{
    Pagina p;
    p.cabecera = new QPushButton(this);
    p.cabecera->setObjectName(QStringLiteral("cabecera"));
    p.cabecera->setText(AjustarTitulo(titulo, kLimitePagina));
    p.cabecera->setToolTip(titulo);
    p.cabecera->setCheckable(true);
    p.cabecera->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    p.contenido = new QWidget(this);
    p.contenido->setObjectName(QStringLiteral("contenido"));
    p.contenido->setAttribute(Qt::WA_StyledBackground);
    p.lista = new QVBoxLayout(p.contenido);
    p.lista->setContentsMargins(2, 2, 2, 2);
    p.lista->setSpacing(1);
    p.lista->addStretch(1);
    p.contenido->hide();
    // Title bars and pages sit above the trailing stretch, in order.
    const int antes = m_layout->count() - 1;
    m_layout->insertWidget(antes, p.cabecera);
    m_layout->insertWidget(antes + 1, p.contenido, 1);
    const int indice = int(m_paginas.size());
    connect(p.cabecera, &QPushButton::clicked, this, [this, indice] { activar(indice); });
    m_paginas.append(p);
    return indice;
}

QToolButton *BarraProgramas::anadirBoton(int pagina, const QString &titulo)
{
    Pagina &p = m_paginas[pagina];
    auto *b = new BotonPrograma(p.contenido);
    b->setObjectName(QStringLiteral("boton"));
    b->setText(AjustarTitulo(titulo, kLimiteBoton));
    b->setToolTip(titulo.trimmed());
    b->setIcon(iconoBoton());
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    b->setSizePolicy(politica);
    b->setAutoRaise(true);
    p.lista->insertWidget(p.lista->count() - 1, b);
    p.botones.append(b);
    return b;
}

void BarraProgramas::limpiar()
{
    for (const Pagina &p : std::as_const(m_paginas)) {
        delete p.cabecera;
        delete p.contenido;
    }
    m_paginas.clear();
    m_activa = -1;
}

void BarraProgramas::activar(int pagina)
{
    if (pagina < 0 || pagina >= m_paginas.size())
        return;
    m_activa = pagina;
    for (int i = 0; i < m_paginas.size(); ++i) {
        m_paginas[i].cabecera->setChecked(i == pagina);
        m_paginas[i].contenido->setVisible(i == pagina);
    }
    // The stretch only matters when no page is open.
    m_layout->setStretch(m_layout->count() - 1, 0);
}

QPushButton *BarraProgramas::cabecera(int pagina) const
{
    return m_paginas.value(pagina).cabecera;
}

QList<QToolButton *> BarraProgramas::botones(int pagina) const
{
    return m_paginas.value(pagina).botones;
}

} // namespace qlm::lanzador
