#pragma once

#include <QString>
#include <QtGlobal>

namespace qlm::winmsg {

// A window handle: a number that stands for one registered window of one process and that
// programs hand each other on command lines and in message parameters. 0 is no window.
using Handle = quint32;

inline constexpr quint32 WM_USER = 0x0400;
inline constexpr quint32 WM_COPYDATA = 0x004A;
// Close your window (wParam 0, lParam 0).
inline constexpr quint32 WM_CLOSE = 0x0010;

// Second launcher to the running one: show yourself (wParam 0, lParam 0).
inline constexpr quint32 WM_MOSTRAR_RIVIDO = WM_USER + 4096;
// Updater to launcher: send the installation settings to the window in wParam.
inline constexpr quint32 WM_CONFIG_INSTALADOR = WM_USER + 1065;
// Launcher's own updater to launcher: send the update settings to the window in wParam.
inline constexpr quint32 WM_CONFIG_ACTUALIZADOR = WM_USER + 1045;
// Updater to launcher: close now, an installation starts (wParam the updater's window).
inline constexpr quint32 WM_CERRAR_RIVIDO = WM_USER + 1035;

// What the updater answers to the launcher's settings text.
inline constexpr qint64 kRespuestaCopyData = 2006;

// Window classes by which the programs of the family find each other.
inline const QString kClaseLanzador = QStringLiteral("Bru-k KORVENAT");
inline const QString kClaseInstalador = QStringLiteral("Instalador_KORVENAT");
inline const QString kClasePrincipal = QStringLiteral("Ventana_KORVENAT");
inline const QString kClaseActualizador = QStringLiteral("Actualizador_KORVENAT");

// Handles travel on command lines in decimal.
inline QString handleToText(Handle handle)
{
    return QString::number(handle);
}

// 0 when the text is not a handle.
inline Handle handleFromText(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull)
        return 0;
    return static_cast<Handle>(value);
}

} // namespace qlm::winmsg
