/*
 * Finds windows through a folder shared by this user's processes and talks to them over local
 * sockets. Lookups list or read a descriptor, then confirm through the process number and the
 * socket that its owner still runs; posts and sends skip the descriptor and go straight to the
 * socket path built from the handle. The public operations call windowFolder() before touching an
 * entry, and stop when it returns an empty path. No state is kept between calls: the files are the
 * shared state, and a lookup or a failed connection may delete dead ones.
 */
#include "winmsg/WindowDirectory.h"

#include "winmsg/Framing.h"
#include "winmsg/LocalSecurity.h"
#include "winmsg/WindowRegistry_p.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/un.h>
#include <unistd.h>

namespace qlm::winmsg {

namespace {

// Upper bound for one connection attempt, even when the sender is ready to wait longer for the
// answer.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kPostWriteTimeoutMs = 5000;
// Spent per window and one after another in enumWindows(), so three windows that hang can hold up
// a listing for about three seconds.
constexpr int kProbeTimeoutMs = 1000;
// Applied when writing as well as when reading, so a descriptor that could be written is not
// refused by its readers for its size.
constexpr qint64 kMaxDescriptorSize = 64 * 1024;
// Room left in a socket address for "/w4294967295.sock".
constexpr qsizetype kMaxFolderLength = qsizetype(sizeof(sockaddr_un::sun_path)) - 1 - 17;

const QString kFolderName = QStringLiteral("qlm-winmsg");

// Turns a descriptor file into a WindowInfo, or nothing when it cannot be trusted to name a window
// and a process. A missing class, title or creation time is tolerated and becomes empty or 0.
std::optional<WindowInfo> readDescriptor(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDescriptorSize)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxDescriptorSize));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    WindowInfo info;
    // A missing or non-integer value gives -1 and is refused with 0 and with anything above 32
    // bits; without the range check, 4294967297 would be cut down to handle 1 by the conversion
    // below.
    const qint64 handle = o.value(QLatin1String("handle")).toInteger(-1);
    if (handle <= 0 || handle > 0xFFFFFFFFll)
        return std::nullopt;
    info.handle = Handle(handle);
    info.className = o.value(QLatin1String("class")).toString();
    info.title = o.value(QLatin1String("title")).toString();
    info.pid = o.value(QLatin1String("pid")).toInteger();
    info.created = o.value(QLatin1String("created")).toInteger();
    // The number is later handed to kill(), where 0 and negative values address process groups
    // instead of one process.
    if (info.pid <= 0)
        return std::nullopt;
    return info;
}

bool isAlive(const QString &folder, const WindowInfo &info)
{
    // Windows of this process are looked up in its own registry, with no need to connect to
    // itself.
    if (info.pid == qint64(::getpid()))
        return detail::isLocalWindow(info.handle);
    // Signal 0 delivers nothing and only tests for existence. Only ESRCH proves the process gone;
    // another error, such as EPERM, means that it exists, so the socket decides.
    if (::kill(pid_t(info.pid), 0) != 0 && errno == ESRCH)
        return false;
    // The process may be alive under a recycled number: only its socket can tell.
    return detail::probeSocket(detail::socketPath(folder, info.handle), kProbeTimeoutMs) !=
           detail::Probe::Gone;
}

// The live window of that handle; a stale entry is removed on the way.
std::optional<WindowInfo> liveWindow(const QString &folder, Handle handle)
{
    const auto info = readDescriptor(detail::descriptorPath(folder, handle));
    // The content must name the same handle as the file: a w5.json that says 7 is not reported as
    // window 5, nor as window 7.
    if (info && info->handle == handle) {
        if (isAlive(folder, *info))
            return info;
        detail::removeEntry(folder, handle);
        return std::nullopt;
    }
    // Unreadable or foreign descriptor: drop it only when its socket is dead as well.
    if (QFile::exists(detail::descriptorPath(folder, handle)) &&
        detail::probeSocket(detail::socketPath(folder, handle), kProbeTimeoutMs) ==
            detail::Probe::Gone)
        detail::removeEntry(folder, handle);
    return std::nullopt;
}

// Connects and checks who is at the other end before the caller writes a single byte. On false the
// error text is filled in, if asked for, and the caller has only to return.
bool connectToWindow(QLocalSocket &socket, const QString &folder, Handle target, int timeoutMs,
                     QString *error)
{
    socket.connectToServer(detail::socketPath(folder, target));
    if (!socket.waitForConnected(timeoutMs)) {
        const auto why = socket.error();
        // These two errors mean that nobody listens, so the entry is dropped. After a timeout or
        // another error it stays, since the window may merely be busy.
        if (why == QLocalSocket::ServerNotFoundError ||
            why == QLocalSocket::ConnectionRefusedError) {
            detail::removeEntry(folder, target);
            if (error)
                *error = QStringLiteral("no window %1").arg(target);
        } else if (error) {
            *error =
                QStringLiteral("window %1 unreachable: %2").arg(target).arg(socket.errorString());
        }
        return false;
    }
    QString why;
    if (!detail::acceptPeer(socket.socketDescriptor(), &why)) {
        socket.abort();
        if (error)
            *error = QStringLiteral("window %1 refused: %2").arg(target).arg(why);
        return false;
    }
    return true;
}

// Pushes the bytes out of the socket's own buffer, needed because write() only queues them and no
// event loop runs here to send them. True means the kernel has taken them, not that the receiver
// has read them.
bool writeAll(QLocalSocket &socket, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return false;
        // The result is ignored because the loop conditions judge the outcome. For a deadline that
        // never expires remainingTime() is -1, which Qt takes as waiting without limit.
        socket.waitForBytesWritten(int(deadline.remainingTime()));
    }
    return true;
}

} // namespace

namespace detail {

QString socketPath(const QString &folder, Handle handle)
{
    return folder + QLatin1String("/w") + QString::number(handle) + QLatin1String(".sock");
}

QString descriptorPath(const QString &folder, Handle handle)
{
    return folder + QLatin1String("/w") + QString::number(handle) + QLatin1String(".json");
}

bool writeDescriptor(const QString &folder, const WindowInfo &info, QString *error)
{
    QJsonObject o;
    o.insert(QLatin1String("handle"), qint64(info.handle));
    o.insert(QLatin1String("class"), info.className);
    o.insert(QLatin1String("title"), info.title);
    o.insert(QLatin1String("pid"), info.pid);
    o.insert(QLatin1String("created"), info.created);
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (bytes.size() > kMaxDescriptorSize) {
        if (error)
            *error = QStringLiteral("window title too long");
        return false;
    }
    const QString path = descriptorPath(folder, info.handle);
    // Written aside and renamed over, so that a reader never sees half a descriptor. Not
    // synced to disk: a descriptor outlives its window only as a stale entry, which the
    // readers drop, so waiting for the disk at every start would buy nothing.
    QTemporaryFile file(path + QLatin1String(".XXXXXX"));
    // The flush must come before the rename, or a reader could open the final name while the bytes
    // still sit in this process's buffer.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces an existing descriptor in one step. Its name ends in random letters and not in
    // ".json", so enumWindows() does not pick it up.
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Only now: on the failed paths above, the destructor still has to delete the temporary file.
    // After the rename that name no longer exists.
    file.setAutoRemove(false);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// The descriptor goes first because listings start from it: a socket left alone for a moment is
// not listed. A file that is already missing is no error, so two processes may clean up the same
// entry.
void removeEntry(const QString &folder, Handle handle)
{
    QFile::remove(descriptorPath(folder, handle));
    QFile::remove(socketPath(folder, handle));
}

} // namespace detail

QString windowFolder(QString *error)
{
    // An empty variable counts as unset. A named folder that fails a check is an error with no
    // fallback, as programs that silently chose another folder would not find each other.
    QString folder = qEnvironmentVariable("QLM_WINMSG_DIR");
    bool shared = false; // in a folder where every user may create names
    if (folder.isEmpty()) {
        // The parent must itself be this user's and closed to others, or a private folder
        // inside it proves nothing: first the runtime folder, then the home folder.
        const auto inside = [](const QString &parent, const QString &name, bool privateParent) {
            if (parent.isEmpty() || !QDir::isAbsolutePath(parent))
                return QString();
            const QString why = privateParent ? detail::checkPrivateFolder(parent)
                                              : detail::checkOwnedFolder(parent);
            if (!why.isEmpty())
                return QString();
            const QString candidate = QDir::cleanPath(parent) + u'/' + name;
            // Measured in encoded bytes, since one character of a path may take several. With the
            // 108-byte socket address of Linux the limit is 90: 90 for the folder, 17 for the
            // longest name and 1 for the NUL. Too long a candidate gives an empty result, which
            // moves the search to the next parent.
            return QFile::encodeName(candidate).size() <= kMaxFolderLength ? candidate : QString();
        };
        folder = inside(qEnvironmentVariable("XDG_RUNTIME_DIR"), kFolderName, true);
        if (folder.isEmpty())
            folder = inside(qEnvironmentVariable("HOME"), u'.' + kFolderName, false);
        if (folder.isEmpty()) {
            // Last resort: anybody may take this name first, and then it is refused below.
            folder = QStringLiteral("/tmp/") + kFolderName + u'-' +
                     QString::number(detail::effectiveUid());
            shared = true;
        }
    } else {
        folder = QDir::cleanPath(folder);
        if (QFile::encodeName(folder).size() > kMaxFolderLength) {
            if (error)
                *error = QStringLiteral("%1 is too long for socket names").arg(folder);
            return {};
        }
    }
    // Runs for whichever folder was chosen, the named one included; the checks on the parent do
    // not replace it.
    const QString why = detail::ensurePrivateFolder(folder);
    if (!why.isEmpty()) {
        if (error) {
            *error = shared ? QStringLiteral("The programs cannot talk to each other: %1. Set "
                                             "XDG_RUNTIME_DIR to a folder only you can enter.")
                                  .arg(why)
                            : why;
        }
        return {};
    }
    return folder;
}

QList<WindowInfo> enumWindows()
{
    QList<WindowInfo> windows;
    const QString folder = windowFolder();
    if (folder.isEmpty())
        return windows;
    // Accepts only names that descriptorPath() can produce: w12.json passes, w012.json and w0.json
    // do not. Ten digits can still exceed 32 bits, as in w9999999999.json, so the converted handle
    // is tested again below.
    static const QRegularExpression name(QStringLiteral("^w([1-9][0-9]{0,9})\\.json$"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("w*.json")}, QDir::Files);
    for (const QString &file : files) {
        const auto match = name.match(file);
        if (!match.hasMatch())
            continue;
        const Handle handle = handleFromText(match.captured(1));
        if (handle == 0)
            continue;
        // May delete the entry just examined; the list of names was taken beforehand, so the loop
        // is not disturbed.
        if (auto info = liveWindow(folder, handle))
            windows.append(*info);
    }
    // Windows created in the same millisecond keep the order of the folder listing.
    std::stable_sort(windows.begin(), windows.end(), [](const WindowInfo &a, const WindowInfo &b) {
        return a.created > b.created;
    });
    return windows;
}

QList<Handle> findWindows(const QString &className, const QString &title)
{
    QList<Handle> found;
    for (const WindowInfo &info : enumWindows()) {
        if ((className.isEmpty() || info.className == className) &&
            (title.isEmpty() || info.title == title))
            found.append(info.handle);
    }
    return found;
}

// Relies on the order of enumWindows(), which findWindows() preserves: the first match is the
// newest.
Handle findWindow(const QString &className, const QString &title)
{
    const QList<Handle> found = findWindows(className, title);
    return found.isEmpty() ? 0 : found.first();
}

std::optional<WindowInfo> windowInfo(Handle handle)
{
    if (handle == 0)
        return std::nullopt;
    const QString folder = windowFolder();
    if (folder.isEmpty())
        return std::nullopt;
    return liveWindow(folder, handle);
}

// Makes the full liveness check, so it may block on a probe and remove a stale entry. The answer
// holds only for that moment; a later post or send can still fail.
bool isWindow(Handle handle)
{
    return windowInfo(handle).has_value();
}

QString windowClassName(Handle handle)
{
    const auto info = windowInfo(handle);
    return info ? info->className : QString();
}

// Opens a connection of its own for one message. True tells that the message was handed to the
// kernel, not that a handler ran.
bool postMessage(Handle target, quint32 message, quint64 wParam, qint64 lParam, QString *error)
{
    QString why;
    const QString folder = windowFolder(&why);
    if (folder.isEmpty() || target == 0) {
        if (error)
            *error = target == 0 ? QStringLiteral("no window 0") : why;
        return false;
    }
    QLocalSocket socket;
    if (!connectToWindow(socket, folder, target, kConnectTimeoutMs, error))
        return false;
    // Nothing comes back: the receiver may be busy for a long time (in a send of its own,
    // for instance) and the kernel keeps the message until it reads it.
    const QByteArray frame = detail::encodeFrame(detail::PostFrame{message, wParam, lParam});
    if (!writeAll(socket, frame, QDeadlineTimer(kPostWriteTimeoutMs))) {
        // Drops what is still queued; a partly sent frame is given up with its connection and not
        // resumed.
        socket.abort();
        if (error)
            *error = QStringLiteral("message to window %1 not delivered").arg(target);
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

SendResult sendCopyData(Handle target, quint64 wParam, quint64 dwData, const QByteArray &data,
                        int timeoutMs)
{
    SendResult out;
    if (data.size() > detail::kMaxCopyData) {
        out.error = QStringLiteral("copy-data block of %1 bytes is too large").arg(data.size());
        return out;
    }
    if (target == 0) {
        out.error = QStringLiteral("no window 0");
        return out;
    }
    // Must come before the socket route: this thread is about to block, so a window living on it
    // could never read the request, and the send would wait for itself. No connection exists to
    // tell the sender's process, hence the own number is passed. Without a result the send goes on
    // through the socket, also for a window on another thread of this process.
    if (const auto direct = detail::sendToSameThread(
            target, CopyDataMessage{wParam, dwData, data, qint64(::getpid())})) {
        out.ok = true;
        out.result = *direct;
        return out;
    }
    const QString folder = windowFolder(&out.error);
    if (folder.isEmpty())
        return out;

    // Started before connecting, so connecting, writing and waiting share one budget: with 5000
    // ms, a connection that takes 1500 leaves 3500 for the rest.
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    QLocalSocket socket;
    // The shorter of the two limits: 500 stays 500, 30000 becomes 2000. Sending without a timeout
    // still gives up connecting after 2000 ms; only writing and waiting for the answer are then
    // unlimited.
    const int connectTimeout =
        timeoutMs < 0 ? kConnectTimeoutMs : std::min(timeoutMs, kConnectTimeoutMs);
    if (!connectToWindow(socket, folder, target, connectTimeout, &out.error))
        return out;
    if (!writeAll(socket, detail::encodeFrame(detail::CopyDataFrame{wParam, dwData, data}),
                  deadline)) {
        socket.abort();
        out.error = deadline.hasExpired()
                        ? QStringLiteral("window %1 did not take the data in time").arg(target)
                        : QStringLiteral("window %1 went away").arg(target);
        return out;
    }

    // Collects the answer, which may arrive in pieces; decoding starts again from the first byte
    // each time until the frame is complete.
    QByteArray buffer;
    for (;;) {
        // Reading and decoding come before the checks for a closed connection and an expired
        // deadline, so an answer that arrived just before either still counts.
        buffer.append(socket.readAll());
        const detail::Decoded decoded = detail::decodeFrame(buffer);
        if (decoded.status == detail::Decoded::Status::Complete) {
            if (const auto *reply = std::get_if<detail::ReplyFrame>(&decoded.frame)) {
                // Success is told by ok alone: a result of 0 is a valid answer, and also the value
                // left in place on failure.
                out.ok = true;
                out.result = reply->result;
            } else {
                out.error = QStringLiteral("window %1 answered with a request").arg(target);
            }
            break;
        }
        if (decoded.status == detail::Decoded::Status::Invalid) {
            out.error =
                QStringLiteral("window %1 answered badly: %2").arg(target).arg(decoded.error);
            break;
        }
        if (socket.state() != QLocalSocket::ConnectedState) {
            out.error = QStringLiteral("window %1 closed without answering").arg(target);
            break;
        }
        if (deadline.hasExpired()) {
            out.error = QStringLiteral("window %1 did not answer in time").arg(target);
            break;
        }
        socket.waitForReadyRead(int(deadline.remainingTime()));
    }
    // The connection serves one request and one answer, so whatever remains on it is discarded,
    // whichever way the loop ended.
    socket.abort();
    return out;
}

} // namespace qlm::winmsg
