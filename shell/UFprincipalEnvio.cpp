/*
 * Starts a send from the main window: the widget of the active MDI subwindow is tested for being a
 * report window, and the sending object receives either an adapter around it or null when there is
 * none.
 */
#include "shell/UFprincipal.h"

#include "report/USolicitud.h"
#include "shell/EnvioVentana.h"
#include "shell/UEnvioDatos.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qlm {

bool TFPrincipal::EnvioDisponible() const
{
    return true;
}

void TFPrincipal::EnviarExecute()
{
    QPointer<TFSolicitud> activa;
    if (QMdiSubWindow *sub = m_mdi->activeSubWindow())
        activa = qobject_cast<TFSolicitud *>(sub->widget());
    InteraccionEnvio interaccion(this, m_idioma);
    TEnvioDatos envio(*this, interaccion);
    if (!activa) {
        envio.EnviarExecute(nullptr);
        return;
    }
    VentanaEnvio ventana(*activa);
    envio.EnviarExecute(&ventana);
}

} // namespace qlm
