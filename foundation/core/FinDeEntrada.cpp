/*
 * Watches standard input from the event loop and quits the application at end of input or on a
 * read error, discarding anything received.
 */
#include "core/FinDeEntrada.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

namespace qlm {

void TerminarAlCerrarseEntrada(QCoreApplication &app)
{
    auto *entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(entrada, &QSocketNotifier::activated, &app, [&app, entrada] {
        char tampon[256];
        if (::read(STDIN_FILENO, tampon, sizeof tampon) <= 0) {
            // End of file keeps the descriptor readable, so an enabled notifier would keep firing.
            entrada->setEnabled(false);
            app.quit();
        }
    });
}

} // namespace qlm
