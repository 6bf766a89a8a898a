// QUELM07, the report editor.

#include "gui/UEventos.h"
#include "report/paginas/UFc2_ctf.h"
#include "report/selectores/UFTamanyoEmpresas.h"
#include "report/solprogramas/UFSolProgramas.h"
#include "shell/SondaEspera.h"
#include "shell/UAjudaWeb.h"
#include "shell/UConUsuario.h"
#include "shell/UFprincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVENAT"));
    QCoreApplication::setApplicationName(QStringLiteral("QUELM07"));
    // Inert unless a benchmark turns its log on.
    qlm::SondaEspera sonda;

    qlm::TFPrincipal principal;
    if (!principal.FormCreate())
        return 1;
    // Every report opens in the investigation report's window.
    principal.UsarVentanasInforme([] { return qlm::CrearFSolProgramas(); });
    // Shown before the hidden windows are made: they are built while the window system
    // answers the showing (its exposure and activation lead to the report manager), not
    // before the window appears. No event is handled until they all exist.
    principal.showMaximized();
    // Made at start and kept hidden until used.
    qlm::TFConfirmacion confirmacion(principal.Idioma(), &principal);
    qlm::TFAjudaWeb ajudaWeb;
    qlm::TFEventos eventos(&principal);
    // Captioned in the language of this moment; no command shows it.
    qlm::TFTamanyoempresas tamanyoEmpresas(principal.Idioma(), &principal);
    // Without a page: the attachments page makes its own for each use.
    qlm::TFc2_ctf adjuntar(&principal);

    return QApplication::exec();
}
