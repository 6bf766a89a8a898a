#include "gui/BotonesBarra.h"

#include <QAction>
#include <QToolButton>

namespace qlm {

void soltarBotones(const QAction *accion)
{
    if (!accion)
        return;
    for (QObject *objeto : accion->associatedObjects()) {
        auto *boton = qobject_cast<QToolButton *>(objeto);
        if (!boton)
            continue;
        boton->setDown(false);
        // The lit look follows this flag; the next move of the pointer over the button sets it
        // again.
        boton->setAttribute(Qt::WA_UnderMouse, false);
        boton->update();
    }
}

} // namespace qlm
