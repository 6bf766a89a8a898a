#pragma once

#include "winmsg/WindowMessages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Finding the registered windows of this user and talking to them: the counterparts of
// FindWindow, IsWindow, GetClassName, PostMessage and SendMessage(WM_COPYDATA). A window is
// registered by a MessageWindow in its own process (MessageWindow.h).
//
// Every registered window has, in a folder that only this user can enter, a local socket
// "w<handle>.sock" on which it listens and a descriptor "w<handle>.json" with its class, title
// and process. An entry whose process is gone or whose socket refuses connections is stale: it
// is removed when met and never reported.
namespace qlm::winmsg {

struct WindowInfo
{
    Handle handle = 0;
    QString className;
    QString title;
    qint64 pid = 0;
    qint64 created = 0; // milliseconds since the epoch
};

// The folder where this user's windows meet: "qlm-winmsg" under $XDG_RUNTIME_DIR, else
// ".qlm-winmsg" in the home folder (a name no other user can take first), and only when
// neither is usable (unset, not this user's, open to others or too deep for a socket name)
// "/tmp/qlm-winmsg-<uid>", refused with a message saying what to do when another user holds it;
// QLM_WINMSG_DIR names it outright (tests use it to keep runs apart). Created with mode 0700;
// a folder that is a link, belongs to another user or is open to others is refused: the
// result is then empty and every operation below fails.
QString windowFolder(QString *error = nullptr);

// The live windows, newest first: a search then finds the window opened last, the one the
// user most likely means.
QList<WindowInfo> enumWindows();

// Windows whose class and title equal the given ones exactly; an empty class or title
// matches any.
QList<Handle> findWindows(const QString &className, const QString &title = {});
// The newest of those, 0 when none.
Handle findWindow(const QString &className, const QString &title = {});

bool isWindow(Handle handle);
std::optional<WindowInfo> windowInfo(Handle handle);
// Empty when the handle names no live window.
QString windowClassName(Handle handle);

// Queues the message for the window and returns at once; the receiver handles it when its
// thread is free. Messages posted one after another from one thread arrive in that order.
// False when no such window exists or it cannot be reached.
bool postMessage(Handle target, quint32 message, quint64 wParam = 0, qint64 lParam = 0,
                 QString *error = nullptr);

inline constexpr int kNoTimeout = -1;
inline constexpr int kDefaultSendTimeoutMs = 30000;

struct SendResult
{
    bool ok = false;
    qint64 result = 0; // what the receiver's handler returned
    QString error;
};

// Hands a block of bytes to the window and blocks until its copy-data handler has returned,
// the time runs out (kNoTimeout waits as long as the receiver lives), or the receiver goes
// away. The calling thread processes no events meanwhile, so messages posted to its own
// windows are handled after the send returns. A window on the calling thread is called
// directly. By convention wParam is the sender's window and the text ends with a NUL.
SendResult sendCopyData(Handle target, quint64 wParam, quint64 dwData, const QByteArray &data,
                        int timeoutMs = kDefaultSendTimeoutMs);

} // namespace qlm::winmsg
