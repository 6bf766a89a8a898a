// Renovador stand-in. Started by the launcher with: <launcher window> oculto <language> <theme>.
// Registers the class "Actualizador_KORVENAT", asks the launcher for the update settings and
// ends once they arrive (exit code 0), when its window is asked to close (4), or after
// QLM_RENOVADOR_ESPERA_MS, 10 s by default (3).
//
// When QLM_RENOVADOR_SALIDA names a file, the block received is written to it as it came
// (the text and its NUL), readable by the owner only: tests compare it byte for byte. The
// block holds the proxy password, so nothing of it is ever printed. The settings arrive at
// every start of the launcher, so their arrival is not announced: only what went wrong is.

#include "core/AtomicFile.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace qlm::winmsg;

namespace {

constexpr int kEsperaPorDefectoMs = 10000;

void decir(const QString &linea)
{
    std::fputs(qPrintable(linea + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        decir(QStringLiteral("Renovador: falta la ventana del lanzador"));
        return 2;
    }
    const Handle lanzador = handleFromText(args[0]);
    if (lanzador == 0 || windowClassName(lanzador) != kClaseLanzador) {
        decir(QStringLiteral("Renovador: %1 no es la ventana del lanzador").arg(args[0]));
        return 2;
    }

    MessageWindow ventana;
    if (!ventana.create(kClaseActualizador, QStringLiteral("Renovador"))) {
        decir(QStringLiteral("Renovador: ") + ventana.errorString());
        return 1;
    }
    const QString salida = qEnvironmentVariable("QLM_RENOVADOR_SALIDA");
    int codigo = 0;
    ventana.setCopyDataHandler([&](const CopyDataMessage &m) -> qint64 {
        if (!salida.isEmpty()) {
            if (!qlm::writeFileAtomically(salida, m.data))
                codigo = 1;
            QFile::setPermissions(salida, QFile::ReadOwner | QFile::WriteOwner);
        }
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return kRespuestaCopyData;
    });

    // Closed by the launcher when it cannot send the settings.
    QObject::connect(&ventana, &MessageWindow::messagePosted, &app, [&](quint32 mensaje) {
        if (mensaje != WM_CLOSE)
            return;
        decir(QStringLiteral("Renovador: cerrado por el lanzador"));
        codigo = 4;
        app.quit();
    });

    QString error;
    if (!postMessage(lanzador, WM_CONFIG_ACTUALIZADOR, ventana.handle(), 0, &error)) {
        decir(QStringLiteral("Renovador: ") + error);
        return 1;
    }
    bool ok = false;
    int espera = qEnvironmentVariableIntValue("QLM_RENOVADOR_ESPERA_MS", &ok);
    QTimer::singleShot(ok && espera > 0 ? espera : kEsperaPorDefectoMs, &app, [&] {
        decir(QStringLiteral("Renovador: el lanzador no ha enviado los ajustes"));
        codigo = 3;
        app.quit();
    });
    app.exec();
    return codigo;
}
