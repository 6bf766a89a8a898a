#include "launcher/BarraProgramas.h"

#include "launcher/Entradas.h"

#include "gui/IconoBoton.h"
#include "gui/TextoPlano.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qlm::lanzador {

namespace {

// Room around a page's buttons.
constexpr int kMargenPagina = 2;

// The launcher's colours (header gradient, page area, pressed-page text).
const char *const kEstilo = R"(
qlm--lanzador--BarraProgramas {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9db4c1, stop:1 #859ca9);
}
QPushButton#cabecera {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9db4c1, stop:1 #859ca9);
    border: 1px solid black; color: black; font-family: Arial; font-size: 9pt;
    text-align: left; padding-left: 5px;
}
QPushButton#cabecera:checked { color: rgb(0, 69, 115); }
QScrollArea#marco { background: #d9d9d9; border: none; }
QScrollBar:vertical { background: #d9d9d9; width: 12px; margin: 0; border-left: 1px solid black; }
QScrollBar::handle:vertical {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #9db4c1, stop:1 #859ca9);
    border: 1px solid black; min-height: 20px;
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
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

// A caption laid out within `ancho` pixels from (0, 0): its own line breaks kept, wrapped at
// word ends, and a word wider than the line broken where it must, so that no caption is ever
// cut whatever the font makes of it. The height of its lines.
qreal disponer(QTextLayout &disposicion, int ancho)
{
    QTextOption opcion(Qt::AlignLeft);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    qreal alto = 0;
    disposicion.beginLayout();
    for (QTextLine linea = disposicion.createLine(); linea.isValid();
         linea = disposicion.createLine()) {
        linea.setLineWidth(std::max(1, ancho));
        linea.setPosition(QPointF(0, alto));
        alto += linea.height();
    }
    disposicion.endLayout();
    return alto;
}

QString conSaltos(QString texto)
{
    return texto.replace(u'\n', QChar::LineSeparator);
}

// A caption's text: on one line centred vertically in `zona` when the caption was no longer
// than its limit and fits, otherwise wrapped from the top, `desplazamiento` pixels lower.
struct Rotulo
{
    QString texto;
    bool largo;

    bool envuelto(const QFontMetrics &medidas, int ancho) const
    {
        return largo || texto.contains(u'\n') || medidas.horizontalAdvance(texto) > ancho;
    }
    // The height of a button whose text is `ancho` wide: `minimo` while the caption stays on
    // one line, otherwise its lines with the offset above and below.
    int alto(const QFont &letra, int ancho, int minimo, int desplazamiento) const
    {
        if (!envuelto(QFontMetrics(letra), ancho))
            return minimo;
        QTextLayout disposicion(conSaltos(texto), letra);
        const int lineas = int(std::ceil(disponer(disposicion, ancho)));
        return std::max(minimo, lineas + 2 * desplazamiento + 2);
    }
    void pintar(QPainter &pintor, const QFont &letra, QRect zona, int desplazamiento) const
    {
        if (!envuelto(QFontMetrics(letra), zona.width())) {
            pintor.drawText(zona, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texto);
            return;
        }
        zona.translate(desplazamiento, desplazamiento);
        QTextLayout disposicion(conSaltos(texto), letra);
        disponer(disposicion, zona.width());
        disposicion.draw(&pintor, zona.topLeft());
    }
};

// A program button that shows its whole caption: the picture at the top left, the text 30
// pixels in, on one line centred vertically when it is short and fits, otherwise wrapped (3
// pixels lower and to the right) and the button as tall as its lines.
class BotonPrograma : public QToolButton
{
public:
    BotonPrograma(const QString &titulo, QWidget *parent)
        : QToolButton(parent), m_largo(titulo.size() > BarraProgramas::kLimiteBoton)
    {
        setText(AjustarTitulo(titulo, BarraProgramas::kLimiteBoton));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        const QRect r = zonaTexto(QRect(0, 0, ancho, 1 << 20));
        return Rotulo{text(), m_largo}.alto(font(), r.width(), kAltoMinimo, kDesplazamiento);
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
        Rotulo{text(), m_largo}.pintar(pintor, font(), zonaTexto(rect()), kDesplazamiento);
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

    bool m_largo;
};

// A page's title bar: 33 pixels high, the text 5 pixels from the left, on one line centred
// vertically when it is short and fits, otherwise wrapped 3 pixels lower and the bar as tall
// as its lines; pressed, the text moves a pixel right and down.
class CabeceraPagina : public QPushButton
{
public:
    CabeceraPagina(const QString &titulo, QWidget *parent)
        : QPushButton(parent), m_largo(titulo.size() > BarraProgramas::kLimitePagina)
    {
        setText(AjustarTitulo(titulo, BarraProgramas::kLimitePagina));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        const QRect r = zonaTexto(QRect(0, 0, ancho, kAlto));
        return Rotulo{text(), m_largo}.alto(font(), r.width(), kAlto, kDesplazamiento);
    }
    QSize sizeHint() const override
    {
        const int ancho = width() > 0 ? width() : kAnchoPorDefecto;
        return {ancho, heightForWidth(ancho)};
    }
    QSize minimumSizeHint() const override { return {kMargenTexto + 16, kAlto}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter pintor(this);
        QStyleOptionButton opcion;
        initStyleOption(&opcion);
        opcion.text.clear();
        pintor.drawControl(QStyle::CE_PushButton, opcion);
        // The colours of the bar's style: the open page's title stands out.
        pintor.setPen(isChecked() ? QColor(0, 69, 115) : QColor(Qt::black));
        QRect zona = zonaTexto(rect());
        if (isDown())
            zona.translate(1, 1);
        Rotulo{text(), m_largo}.pintar(pintor, font(), zona, kDesplazamiento);
    }

private:
    static constexpr int kAlto = 33;
    static constexpr int kMargenTexto = 5;
    static constexpr int kDesplazamiento = 3;
    static constexpr int kAnchoPorDefecto = 168;

    static QRect zonaTexto(const QRect &barra)
    {
        return barra.adjusted(kMargenTexto, 0, -2 - kDesplazamiento, 0);
    }

    bool m_largo;
};

} // namespace

BarraProgramas::BarraProgramas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kEstilo));
    m_columna = new QScrollArea(this);
    m_columna->setObjectName(QStringLiteral("columna"));
    m_columna->setFrameShape(QFrame::NoFrame);
    m_columna->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columna->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_interior = new QWidget;
    m_interior->setObjectName(QStringLiteral("interior"));
    m_columna->setWidget(m_interior);
    // A title bar whose height changes (its font arrives with the style) asks its parent for
    // a new layout; so does a page whose buttons change.
    m_interior->installEventFilter(this);
}

int BarraProgramas::anadirPagina(const QString &titulo)
{
    Pagina p;
    p.cabecera = new CabeceraPagina(titulo, m_interior);
    p.cabecera->setObjectName(QStringLiteral("cabecera"));
    p.cabecera->setToolTip(pistaPlana(titulo));
    p.cabecera->setCheckable(true);
    p.cabecera->show();
    p.marco = new QScrollArea(m_interior);
    p.marco->setObjectName(QStringLiteral("marco"));
    p.marco->setFrameShape(QFrame::NoFrame);
    p.marco->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's height is decided by the bar from its buttons (see recolocar()): the scroll
    // range then ends at the last button.
    p.marco->setWidgetResizable(false);
    p.contenido = new QWidget;
    p.contenido->setObjectName(QStringLiteral("contenido"));
    p.contenido->setAttribute(Qt::WA_StyledBackground);
    p.lista = new QVBoxLayout(p.contenido);
    p.lista->setContentsMargins(kMargenPagina, kMargenPagina, kMargenPagina, kMargenPagina);
    p.lista->setSpacing(1);
    p.lista->addStretch(1);
    p.marco->setWidget(p.contenido);
    p.contenido->installEventFilter(this);
    p.marco->hide();
    const int indice = int(m_paginas.size());
    connect(p.cabecera, &QPushButton::clicked, this, [this, indice] { activar(indice); });
    m_paginas.append(p);
    pedirRecolocar();
    return indice;
}

QToolButton *BarraProgramas::anadirBoton(int pagina, const QString &titulo)
{
    Pagina &p = m_paginas[pagina];
    auto *b = new BotonPrograma(titulo, p.contenido);
    b->setObjectName(QStringLiteral("boton"));
    b->setToolTip(pistaPlana(titulo.trimmed()));
    // A disabled button's picture must look disabled: the style's own form keeps the dark
    // square dark.
    b->setIcon(IconoBoton(iconoBoton()));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Never shorter than its caption needs: a page that cannot hold its buttons scrolls.
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    b->setSizePolicy(politica);
    b->setAutoRaise(true);
    p.lista->insertWidget(p.lista->count() - 1, b);
    p.botones.append(b);
    pedirRecolocar();
    return b;
}

void BarraProgramas::limpiar()
{
    for (const Pagina &p : std::as_const(m_paginas)) {
        delete p.cabecera;
        delete p.marco; // and the page with its buttons
    }
    m_paginas.clear();
    m_activa = -1;
    pedirRecolocar();
}

void BarraProgramas::activar(int pagina)
{
    if (pagina < 0 || pagina >= m_paginas.size())
        return;
    // When the whole bar scrolls, the title bar just pressed stays where the user saw it,
    // whatever closes above it.
    QScrollBar *desplazamiento = m_columna->verticalScrollBar();
    QPushButton *pulsada = m_paginas[pagina].cabecera;
    const int enPantalla = pulsada->y() - desplazamiento->value();
    m_activa = pagina;
    for (int i = 0; i < m_paginas.size(); ++i)
        m_paginas[i].cabecera->setChecked(i == pagina);
    recolocar();
    desplazamiento->setValue(pulsada->y() - enPantalla);
}

bool BarraProgramas::event(QEvent *evento)
{
    if (evento->type() == QEvent::LayoutRequest) {
        recolocar();
        return true;
    }
    return QWidget::event(evento);
}

bool BarraProgramas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::LayoutRequest)
        pedirRecolocar();
    return QWidget::eventFilter(objeto, evento);
}

void BarraProgramas::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    recolocar();
}

void BarraProgramas::pedirRecolocar()
{
    // Requests are merged: a menu of many buttons is laid out once.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void BarraProgramas::recolocar()
{
    m_columna->setGeometry(rect());
    const int ancho = width();
    const int alto = height();
    if (ancho <= 0 || alto <= 0)
        return;
    // Heights follow the fonts, which the style gives at polish.
    for (const Pagina &p : std::as_const(m_paginas))
        p.cabecera->ensurePolished();
    const Pagina *abierta = m_activa >= 0 ? &m_paginas[m_activa] : nullptr;
    const int anchoBarra = m_columna->verticalScrollBar()->sizeHint().width();

    const auto altoCabeceras = [this](int anchoCabecera) {
        int total = 0;
        for (const Pagina &p : std::as_const(m_paginas))
            total += p.cabecera->heightForWidth(anchoCabecera);
        return total;
    };
    // The open page must hold at least its tallest button whole, beside its scroll bar.
    int minimo = 0;
    if (abierta) {
        for (QToolButton *b : abierta->botones) {
            b->ensurePolished();
            minimo = std::max(minimo, b->heightForWidth(ancho - anchoBarra - 2 * kMargenPagina) +
                                          2 * kMargenPagina);
        }
    }
    const bool fijas = altoCabeceras(ancho) + minimo <= alto;
    m_columna->setVerticalScrollBarPolicy(fijas ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    const int util = fijas ? ancho : std::max(1, ancho - anchoBarra);
    int altoPagina = 0;
    if (abierta)
        altoPagina = fijas ? alto - altoCabeceras(util) : abierta->contenido->heightForWidth(util);

    int y = 0;
    for (int i = 0; i < m_paginas.size(); ++i) {
        const Pagina &p = m_paginas[i];
        const int h = p.cabecera->heightForWidth(util);
        p.cabecera->setGeometry(0, y, util, h);
        y += h;
        if (i == m_activa) {
            // When the whole bar scrolls the page is as tall as its buttons: a scroll bar of
            // its own would only narrow them, and it does not scroll on its own (the wheel
            // over it moves the bar).
            p.marco->setVerticalScrollBarPolicy(fijas ? Qt::ScrollBarAsNeeded
                                                      : Qt::ScrollBarAlwaysOff);
            p.marco->setGeometry(0, y, util, altoPagina);
            // The page's buttons laid out for the width they get, beside the page's scroll bar
            // when they do not fit: what is scrolled is exactly their height. The buttons'
            // own size hints, taken at whatever width they had before, count for nothing.
            int anchoBotones = util;
            int altoBotones = p.contenido->heightForWidth(anchoBotones);
            if (fijas && altoBotones > altoPagina) {
                anchoBotones = std::max(1, util - p.marco->verticalScrollBar()->sizeHint().width());
                altoBotones = p.contenido->heightForWidth(anchoBotones);
            }
            p.contenido->resize(anchoBotones, std::max(altoBotones, fijas ? altoPagina : 0));
            y += altoPagina;
        }
        p.marco->setVisible(i == m_activa);
    }
    m_interior->resize(util, fijas ? alto : y);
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
