// Rivido, the family's launcher.

#include "instalacion/IdiomaCompartido.h"
#include "launcher/Entradas.h"
#include "launcher/Lanzador.h"
#include "launcher/Uprincipal.h"
#include "textos/TraduccionQt.h"
#include "winmsg/WindowDirectory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVENAT"));
    QCoreApplication::setApplicationName(QStringLiteral("Bru-k KORVENAT"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (the buttons of its messages) in the language of the messages.
    const qlm::TraduccionQt traduccion(qlm::lanzador::MensajesEnValenciano(
        qlm::idioma::LeerCodigo(QCoreApplication::applicationDirPath() + u"/conf.bd")));

    // One launcher per user: a second start asks the first to show itself and ends. The
    // command line is not read (the updater passes its own window when it starts us again).
    if (const qlm::winmsg::Handle otra = qlm::lanzador::Lanzador::OtraInstancia()) {
        qlm::winmsg::postMessage(otra, qlm::winmsg::WM_MOSTRAR_RIVIDO, 0, 0);
        return 0;
    }

    qlm::lanzador::TFPrincipal principal(QCoreApplication::applicationDirPath(),
                                         QCoreApplication::applicationFilePath());
    QObject::connect(&principal, &qlm::lanzador::TFPrincipal::cerrado, &app,
                     &QCoreApplication::quit);
    if (!principal.FormCreate())
        return principal.OtraInstancia() ? 0 : 1;
    principal.show();
    return QApplication::exec();
}
