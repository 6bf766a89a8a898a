#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace qlm {

// The picture of a button or command whose disabled form plainly looks disabled: light grey
// at half strength. The style's own disabled form keeps dark strokes dark, so a picture drawn
// in dark lines looked the same on a button that could not be pressed. Every other form, and
// the loading of the picture, stay those of the icon given.
QIcon IconoBoton(const QIcon &icono);

// The same for a standard picture of the style. Finding it may search the desktop's icon
// theme, which costs a window built at start (and shown much later, if ever) a good part of its
// building: it is looked up when the picture is first drawn or measured.
QIcon IconoBoton(QStyle::StandardPixmap estandar, const QStyle *estilo);

// The disabled form of one picture.
QPixmap PixmapDesactivado(const QPixmap &normal);

} // namespace qlm
