#pragma once

// Shared between the finding side and the window side; not for programs.

#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <optional>

namespace qlm::winmsg::detail {

QString socketPath(const QString &folder, Handle handle);
QString descriptorPath(const QString &folder, Handle handle);

bool writeDescriptor(const QString &folder, const WindowInfo &info, QString *error);
// Descriptor first, so that nobody finds a window whose socket is already gone.
void removeEntry(const QString &folder, Handle handle);

// Windows of this process, so that a window is never probed through its own socket and a
// send to a window of the calling thread does not wait on itself.
void registerLocal(Handle handle, MessageWindow *window);
void unregisterLocal(Handle handle);
bool isLocalWindow(Handle handle);
// The handler's result when the target lives on the calling thread; nothing otherwise.
std::optional<qint64> sendToSameThread(Handle handle, const CopyDataMessage &message);

} // namespace qlm::winmsg::detail
