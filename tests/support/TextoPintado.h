#pragma once

// The text a widget puts on the screen, as the user reads it: every piece of text its painting
// draws, with the box it takes (from its baseline, its font's ascent and descent and its
// advance), in the widget's coordinates. A paint device of its own records the pieces and
// draws nothing, so a layout test checks what was drawn rather than repeating the arithmetic
// of the widget's code.

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace prueba {

struct TrozoTexto
{
    QString texto;
    QRectF caja;
};

namespace detalle {

class MotorRegistro : public QPaintEngine
{
public:
    MotorRegistro() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &estado) override
    {
        if (estado.state() & QPaintEngine::DirtyTransform)
            m_transformada = estado.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &trozo) override
    {
        if (trozo.text().trimmed().isEmpty())
            return;
        const QRectF caja(p.x(), p.y() - trozo.ascent(), trozo.width(),
                          trozo.ascent() + trozo.descent());
        trozos.append({trozo.text(), m_transformada.mapRect(caja)});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<TrozoTexto> trozos;

private:
    QTransform m_transformada;
};

class Registro : public QPaintDevice
{
public:
    explicit Registro(QSize tamano) : m_tamano(tamano) {}
    QPaintEngine *paintEngine() const override { return &m_motor; }
    QList<TrozoTexto> trozos() const { return m_motor.trozos; }

protected:
    int metric(PaintDeviceMetric metrica) const override
    {
        switch (metrica) {
        case PdmWidth:
            return m_tamano.width();
        case PdmHeight:
            return m_tamano.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_tamano;
    mutable MotorRegistro m_motor;
};

} // namespace detalle

// Every piece of text the widget (and its children) draws, in paint order.
inline QList<TrozoTexto> textoPintado(QWidget *w)
{
    detalle::Registro registro(w->size());
    w->render(&registro, QPoint(), QRegion(), QWidget::DrawChildren);
    return registro.trozos();
}

// The pieces grouped into lines: pieces whose boxes share most of their height are on one
// line; lines from top to bottom, pieces from left to right.
inline QList<QList<TrozoTexto>> lineasPintadas(QList<TrozoTexto> trozos)
{
    std::sort(trozos.begin(), trozos.end(), [](const TrozoTexto &a, const TrozoTexto &b) {
        return a.caja.center().y() < b.caja.center().y();
    });
    QList<QList<TrozoTexto>> lineas;
    for (const TrozoTexto &t : std::as_const(trozos)) {
        if (!lineas.isEmpty() && std::abs(lineas.last().first().caja.center().y() -
                                          t.caja.center().y()) < t.caja.height() / 2)
            lineas.last().append(t);
        else
            lineas.append({t});
    }
    for (auto &l : lineas)
        std::sort(l.begin(), l.end(), [](const TrozoTexto &a, const TrozoTexto &b) {
            return a.caja.left() < b.caja.left();
        });
    return lineas;
}

// The text of the lines joined by single blanks, as a reader would say it.
inline QString textoLeido(const QList<QList<TrozoTexto>> &lineas)
{
    QStringList partes;
    for (const auto &l : lineas)
        for (const TrozoTexto &t : l)
            partes.append(t.texto);
    return partes.join(u' ').simplified();
}

// The text without its blanks and line breaks: a word broken across two lines reads the same.
inline QString sinBlancos(QString texto)
{
    texto.remove(QChar::LineSeparator);
    return texto.remove(u' ').remove(u'\n');
}

// Whether every piece lies inside the rectangle (a pixel of rounding allowed).
inline bool dentro(const QList<TrozoTexto> &trozos, const QRectF &zona)
{
    const QRectF holgada = zona.adjusted(-1, -1, 1, 1);
    return std::all_of(trozos.cbegin(), trozos.cend(),
                       [&](const TrozoTexto &t) { return holgada.contains(t.caja); });
}

} // namespace prueba
