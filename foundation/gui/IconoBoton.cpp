/*
 * Makes icons whose disabled picture is computed from the normal one instead of being left to the
 * style. Both IconoBoton functions hand a private icon engine to a QIcon, which then owns it. The
 * engine passes its requests to the wrapped icon through original(), which fetches a style's
 * standard picture the first time one is needed. A disabled picture is the normal one run through
 * PixmapDesactivado.
 */
#include "gui/IconoBoton.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace qlm {

namespace {

// Wraps the icon given, so that a picture loaded on first use stays so; or a standard picture
// of a style, looked up on first use.
class MotorIconoBoton : public QIconEngine
{
public:
    explicit MotorIconoBoton(const QIcon &original) : m_original(original), m_resuelto(true) {}
    MotorIconoBoton(QStyle::StandardPixmap estandar, const QStyle *estilo)
        : m_estandar(estandar), m_estilo(estilo)
    {
    }

    QIconEngine *clone() const override { return new MotorIconoBoton(*this); }
    QString key() const override { return QStringLiteral("qlm.boton"); }
    bool isNull() override { return original().isNull(); }

    QPixmap pixmap(const QSize &tamano, QIcon::Mode modo, QIcon::State estado) override
    {
        if (modo == QIcon::Disabled)
            return PixmapDesactivado(original().pixmap(tamano, QIcon::Normal, estado));
        return original().pixmap(tamano, modo, estado);
    }

    void paint(QPainter *pintor, const QRect &rect, QIcon::Mode modo, QIcon::State estado) override
    {
        // The size asked for is in device pixels: a 16x16 rect on a device of ratio 2 requests a
        // 32x32 picture, which is then drawn into the 16x16 rect.
        const qreal escala = pintor->device() ? pintor->device()->devicePixelRatio() : 1.0;
        QPixmap dibujo = pixmap(rect.size() * escala, modo, estado);
        dibujo.setDevicePixelRatio(escala);
        pintor->drawPixmap(rect, dibujo);
    }

    QSize actualSize(const QSize &tamano, QIcon::Mode modo, QIcon::State estado) override
    {
        // Measured as the normal picture, because the disabled one is made from it.
        return original().actualSize(tamano, normal(modo), estado);
    }

    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override
    {
        return original().availableSizes(normal(modo), estado);
    }

private:
    MotorIconoBoton(const MotorIconoBoton &) = default;

    static QIcon::Mode normal(QIcon::Mode modo)
    {
        return modo == QIcon::Disabled ? QIcon::Normal : modo;
    }

    const QIcon &original()
    {
        // One lookup is enough even if it yields a null icon. A clone made before the lookup does
        // its own.
        if (!m_resuelto) {
            // The application's style when the one given has been replaced since.
            const QStyle *estilo = m_estilo ? m_estilo.data() : QApplication::style();
            m_original = estilo->standardIcon(m_estandar);
            m_resuelto = true;
        }
        return m_original;
    }

    QIcon m_original;
    bool m_resuelto = false;
    QStyle::StandardPixmap m_estandar = QStyle::SP_CustomBase;
    // Becomes null when the style is destroyed, which is what lets original() fall back instead of
    // using a dangling pointer.
    QPointer<const QStyle> m_estilo;
};

} // namespace

QPixmap PixmapDesactivado(const QPixmap &normal)
{
    if (normal.isNull())
        return normal;
    // This format gives 32-bit pixels with colour not multiplied by alpha, so the loop can read
    // them as QRgb and halve alpha without touching the grey.
    QImage imagen = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < imagen.height(); ++y) {
        auto *linea = reinterpret_cast<QRgb *>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb p = linea[x];
            // Black becomes a light grey, white stays white.
            const int gris = 170 + qGray(p) * 85 / 255;
            // A grey of 128 gives 170 + 42 = 212, and an opaque alpha of 255 becomes 127.
            linea[x] = qRgba(gris, gris, gris, qAlpha(p) / 2);
        }
    }
    QPixmap resultado = QPixmap::fromImage(imagen);
    resultado.setDevicePixelRatio(normal.devicePixelRatio());
    return resultado;
}

QIcon IconoBoton(QStyle::StandardPixmap estandar, const QStyle *estilo)
{
    return QIcon(new MotorIconoBoton(estandar, estilo));
}

QIcon IconoBoton(const QIcon &original)
{
    if (original.isNull())
        return original;
    return QIcon(new MotorIconoBoton(original));
}

} // namespace qlm
