/*
 * Updates the caption of a waiting window and repaints it synchronously, without waiting for the
 * event loop; an empty text keeps the caption and only repaints.
 */
#include "gui/Progreso.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace qlm {

void MostrarProgreso(QWidget *ventana, const QString &texto)
{
    if (!ventana)
        return;
    if (!texto.isEmpty()) {
        if (auto *etiqueta = ventana->findChild<QLabel *>(QStringLiteral("etiqueta")))
            etiqueta->setText(texto + QStringLiteral(" ..."));
    }
    RefrescarProgreso(ventana);
}

void RefrescarProgreso(QWidget *ventana)
{
    if (ventana)
        ventana->repaint();
}

} // namespace qlm
