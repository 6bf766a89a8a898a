// The draft and the final document of a report are the report window's own operations.

#include "shell/UFprincipal.h"

#include "report/USolicitud.h"

namespace qlm {

bool TFPrincipal::DocumentosDisponibles() const
{
    return true;
}

void TFPrincipal::GenerarBorradorDe(TFSolicitud &ventana)
{
    if (DocumentosDisponibles())
        ventana.GenerarBorrador();
}

void TFPrincipal::GenerarInformeDe(TFSolicitud &ventana)
{
    if (DocumentosDisponibles())
        ventana.GenerarInforme();
}

} // namespace qlm
