#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace bench {

// The one rule every benchmark follows for the platform its windows (its own or its programs')
// use: QT_QPA_PLATFORM when it is set; else the display when there is one (X when DISPLAY is
// set, Wayland when only WAYLAND_DISPLAY is); else offscreen. The choice is written to
// QT_QPA_PLATFORM, so that the benchmark's own QApplication and every program it starts take
// the same. Call it before the application object is made; each benchmark prints what it gives.
inline QString plataformaDeBanco()
{
    QByteArray nombre = qgetenv("QT_QPA_PLATFORM");
    if (nombre.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            nombre = "xcb";
        else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            nombre = "wayland";
        else
            nombre = "offscreen";
        qputenv("QT_QPA_PLATFORM", nombre);
    }
    return QString::fromLocal8Bit(nombre);
}

} // namespace bench
