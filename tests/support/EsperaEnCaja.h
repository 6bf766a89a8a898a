#pragma once

// Waiting as a modal message box waits for the user: in a nested event loop of its own. Unlike
// QTest::qWait, such a loop leaves alone the deletions that the code under the box asked for
// before it showed it, so what a real box keeps alive stays alive while a test looks around.

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace prueba {

// True once `hecho` holds, checked every 20 ms for at most `ms` milliseconds.
inline bool esperarEnCaja(const std::function<bool()> &hecho, int ms)
{
    QEventLoop bucle;
    QTimer mirar;
    QObject::connect(&mirar, &QTimer::timeout, &bucle, [&] {
        if (hecho())
            bucle.quit();
    });
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    mirar.start(20);
    if (!hecho())
        bucle.exec();
    return hecho();
}

} // namespace prueba
