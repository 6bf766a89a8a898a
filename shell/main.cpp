// QUELM07, the report editor.

#include "gui/UEventos.h"
#include "shell/UConUsuario.h"
#include "shell/UFprincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVENAT"));
    QCoreApplication::setApplicationName(QStringLiteral("QUELM07"));

    qlm::TFPrincipal principal;
    if (!principal.FormCreate())
        return 1;
    // Made at start and kept hidden until used.
    qlm::TFConfirmacion confirmacion(principal.Idioma(), &principal);
    qlm::TFEventos eventos(&principal);

    principal.showMaximized();
    return QApplication::exec();
}
