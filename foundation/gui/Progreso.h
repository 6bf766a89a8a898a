#pragma once

class QString;
class QWidget;

namespace qlm {

// Caption of the waiting window (its label `etiqueta`) followed by " ...", repainted at once
// so that it shows while the caller keeps the main thread busy. Nothing without a window.
void MostrarProgreso(QWidget *ventana, const QString &texto);
void RefrescarProgreso(QWidget *ventana);

} // namespace qlm
