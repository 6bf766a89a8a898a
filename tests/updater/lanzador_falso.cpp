// The launcher's side of the settings exchange, for the updater's tests.
//   lanzador_falso TEXTO_FICHERO
//       registers a window of the launcher's class, prints "HANDLE <n>"; on a settings
//       request from a window of the updater's class it sends the file's bytes and a NUL as
//       copy-data (wParam 0) and prints "RESULT <n>"; prints "POST <msg> <w> <l>" for every
//       posted message. Ends when its standard input closes.
//   lanzador_falso --impostor TEXTO_FICHERO HANDLE
//       sends the file's bytes straight to the updater's window with HANDLE (the real
//       launcher's) as wParam, from a process that is not that launcher; prints "RESULT <n>".
#include "core/FinDeEntrada.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

using namespace qlm::winmsg;

namespace {

void decir(const QString &linea)
{
    std::fputs(qPrintable(linea + u'\n'), stdout);
    std::fflush(stdout);
}

QByteArray texto(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll() + '\0';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--impostor") {
        const Handle instalador = findWindow(kClaseInstalador);
        const SendResult r = sendCopyData(instalador, handleFromText(args[3]), 0, texto(args[2]));
        decir(r.ok ? QStringLiteral("RESULT %1").arg(r.result) : QStringLiteral("FAIL ") + r.error);
        return 0;
    }
    if (args.size() != 2)
        return 2;
    const QString fichero = args[1];
    MessageWindow ventana;
    if (!ventana.create(kClaseLanzador, kClaseLanzador)) {
        decir(QStringLiteral("FAIL ") + ventana.errorString());
        return 1;
    }
    QObject::connect(&ventana, &MessageWindow::messagePosted, &app,
                     [fichero](quint32 mensaje, quint64 wParam, qint64 lParam) {
                         decir(
                             QStringLiteral("POST %1 %2 %3").arg(mensaje).arg(wParam).arg(lParam));
                         if (mensaje != WM_CONFIG_INSTALADOR ||
                             windowClassName(Handle(wParam)) != kClaseInstalador)
                             return;
                         const SendResult r = sendCopyData(Handle(wParam), 0, 0, texto(fichero));
                         decir(r.ok ? QStringLiteral("RESULT %1").arg(r.result)
                                    : QStringLiteral("FAIL ") + r.error);
                     });
    decir(QStringLiteral("HANDLE %1").arg(ventana.handle()));
    qlm::TerminarAlCerrarseEntrada(app);
    return app.exec();
}
