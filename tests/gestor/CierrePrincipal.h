#pragma once

// The end of a test's main window: its report windows go first, each deleted once (they would
// delete themselves on close), and the window is hidden before it is destroyed, as it is
// when the user closes the program.

#include "report/USolicitud.h"
#include "shell/UFprincipal.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace prueba {

inline void cerrarPrincipal(std::unique_ptr<qlm::TFPrincipal> &principal)
{
    if (!principal)
        return;
    principal->hide();
    for (QMdiSubWindow *sub : principal->AreaDocumentos()->subWindowList()) {
        if (auto *v = qobject_cast<qlm::TFSolicitud *>(sub->widget()))
            v->setAttribute(Qt::WA_DeleteOnClose, false);
        delete sub;
    }
    principal.reset();
}

} // namespace prueba
