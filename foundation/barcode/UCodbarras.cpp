/*
 * Draws a text as a Code 128 barcode. Sizing and drawing start from the same symbols and layout
 * constants, so the two stay in step when a constant changes.
 */
#include "barcode/UCodbarras.h"

#include "barcode/Code128.h"

#include <QPainter>

namespace qlm {

using A = AjustesCodigoBarras;

QSize tamanoCodigoBarras(const QString &texto)
{
    const int ancho = barcode::code128Modules(barcode::code128ASymbols(texto)) * A::modulo;
    return QSize(A::izquierda + ancho + A::izquierda, A::arriba + A::alto + A::arriba);
}

void DibujarCodigoBarras(QImage &imagen, const QString &texto)
{
    // Filling and painting need real pixels, so a null image is allocated first.
    if (imagen.isNull())
        imagen = QImage(tamanoCodigoBarras(texto), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter painter(&imagen);
    barcode::drawCode128(painter, QPoint(A::izquierda, A::arriba), barcode::code128ASymbols(texto),
                         A::modulo, A::alto);
}

} // namespace qlm
