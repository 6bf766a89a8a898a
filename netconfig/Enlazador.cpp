#include "netconfig/Enlazador.h"

#include "netconfig/UFConfiguracion.h"

#include <QApplication>
#include <QDir>

#include <exception>
#include <memory>

extern "C" ENLAZADOR_EXPORT void abrirConfigurador(void)
{
    // No exception may unwind into a host that knows nothing of C++.
    try {
        std::unique_ptr<QApplication> propia;
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nombre[] = "Enlazador";
            static char *argv[] = {nombre, nullptr};
            propia = std::make_unique<QApplication>(argc, argv);
        } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            qWarning("Enlazador: the host program has no windows; the settings cannot be shown");
            return;
        }
        const QString fichero =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("conf.bd"));
        qlm::enlazador::TFConexionInternet ventana(fichero);
        ventana.exec();
    } catch (const std::exception &e) {
        qWarning("Enlazador: %s", e.what());
    } catch (...) {
        qWarning("Enlazador: unexpected failure");
    }
}
