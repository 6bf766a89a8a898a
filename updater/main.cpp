/*
 * Starts the updater window with the launcher's arguments and runs the event loop until the window
 * emits cerrado; without arguments it shows an error and returns 1.
 */
#include "updater/Textos.h"
#include "updater/UFUpdate.h"

#include "gui/Dialogos.h"
#include "textos/TraduccionQt.h"

#include <QApplication>

using namespace qlm::montador;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts in Spanish, the language Montador starts in; the window follows its own.
    const qlm::TraduccionQt traduccion(false);
    QStringList argumentos = QApplication::arguments();
    argumentos.removeFirst();

    if (argumentos.isEmpty()) {
        qlm::dialogos::mensaje(nullptr, QString(), textos::kSoloDesdeLanzador,
                               qlm::dialogos::Icono::Error);
        return 1;
    }
    // Gives an empty text when there are fewer than three arguments.
    const QString idioma = argumentos.value(2);
    QApplication::setApplicationName(textos::en(idioma, textos::kTituloAplicacion));

    Entorno entorno;
    entorno.argumentos = argumentos;
    entorno.carpetaPrograma = QApplication::applicationDirPath();
    TFUpdate ventana(entorno);
    // Queued, because a cerrado emitted inside Iniciar comes before exec(), where a direct quit()
    // would have no effect.
    QObject::connect(&ventana, &TFUpdate::cerrado, &app, &QApplication::quit, Qt::QueuedConnection);
    ventana.Iniciar();
    return app.exec();
}
