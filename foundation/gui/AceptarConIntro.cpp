/*
 * Catches Return and keypad Enter on a text widget and accepts its dialog before the widget sees
 * the key.
 */
#include "gui/AceptarConIntro.h"

#include <QDialog>
#include <QKeyEvent>

namespace qlm {

// The dialog is also the QObject parent, so it deletes the filter with itself.
AceptarConIntro::AceptarConIntro(QDialog *dialogo, QWidget *texto)
    : QObject(dialogo), m_dialogo(dialogo)
{
    texto->installEventFilter(this);
}

bool AceptarConIntro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            m_dialogo->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qlm
