#pragma once

#include <QImage>
#include <QString>

namespace qlm {

// How the report number's barcode is laid out on its picture: Code 128 set A, narrowest
// bar one pixel, bars 30 pixels high, one pixel in from the picture's top left corner.
struct AjustesCodigoBarras
{
    static constexpr int modulo = 1;
    static constexpr int izquierda = 1;
    static constexpr int arriba = 1;
    static constexpr int alto = 30;
};

// Clears the picture to white and draws the text as a Code 128 (set A) barcode on it.
// The picture keeps its size (the size of the control that shows it); a null picture
// becomes one just large enough for the barcode and its one-pixel frame. Characters
// outside set A are left out of the barcode; nothing is reported.
void DibujarCodigoBarras(QImage &imagen, const QString &texto);

// The size DibujarCodigoBarras gives a null picture for this text.
QSize tamanoCodigoBarras(const QString &texto);

} // namespace qlm
