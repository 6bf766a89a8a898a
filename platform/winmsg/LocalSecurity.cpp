/*
 * Decides who may share a message channel, by asking the kernel and the file system. acceptPeer()
 * reads the peer's credentials from the socket and compares user ids; the folder checks return a
 * reason as text, empty meaning passed. listenSafely() takes a socket name in a fixed order: look
 * at the path, probe for a live server, remove the left-over, then listen. Nothing is cached, so
 * each call judges the state it finds.
 */
#include "winmsg/LocalSecurity.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlm::winmsg::detail {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

constexpr int kProbeTimeoutMs = 1000;

} // namespace

quint32 effectiveUid()
{
    return quint32(::geteuid());
}

std::optional<PeerIdentity> peerIdentity(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    struct ucred cred;
    socklen_t length = sizeof(cred);
    // The kernel fills in the size it wrote; any other size means the structure cannot be relied
    // on.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 ||
        length != sizeof(cred))
        return std::nullopt;
    // A socket that was never connected reports no process.
    if (cred.pid == 0)
        return std::nullopt;
    return PeerIdentity{qint64(cred.pid), quint32(cred.uid)};
}

bool sameUser(const std::optional<PeerIdentity> &peer, quint32 selfUid)
{
    return peer.has_value() && peer->uid == selfUid;
}

bool acceptPeer(qintptr socketDescriptor, QString *error)
{
    const auto peer = peerIdentity(socketDescriptor);
    if (sameUser(peer, effectiveUid()))
        return true;
    if (error) {
        *error =
            peer
                ? QStringLiteral("peer process %1 belongs to user %2").arg(peer->pid).arg(peer->uid)
                : QStringLiteral("peer credentials unavailable");
    }
    return false;
}

QString checkPrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat() looks at the link itself; stat() would follow it, and the link test below could not
    // succeed.
    if (::lstat(native.constData(), &st) != 0)
        return QStringLiteral("cannot examine %1: %2").arg(path, errnoText(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to user %2").arg(path).arg(st.st_uid);
    // Any bit for group or others refuses the folder: mode 0750 leaves 050 here, 0700 leaves 0.
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(path)
            .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    if ((st.st_mode & 0700) != 0700)
        return QStringLiteral("%1 is not usable by its owner (mode %2)")
            .arg(path)
            .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return {};
}

QString checkOwnedFolder(const QString &path)
{
    struct stat st;
    // stat() follows links, so a link to an owned folder passes here, unlike in
    // checkPrivateFolder().
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("cannot examine %1: %2").arg(path, errnoText(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to user %2").arg(path).arg(st.st_uid);
    // Only the write bits of group and others matter: 0755 passes, 0775 leaves 020 and is refused.
    if ((st.st_mode & 022) != 0)
        return QStringLiteral("others may write in %1").arg(path);
    return {};
}

QString ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away; the folder is ours, so set exactly 0700.
        if (::chmod(native.constData(), 0700) != 0)
            return QStringLiteral("cannot set the mode of %1: %2").arg(path, errnoText(errno));
    } else if (errno != EEXIST) {
        return QStringLiteral("cannot create %1: %2").arg(path, errnoText(errno));
    }
    // An existing entry, whatever its kind, gets here unchanged and has to pass the same test as a
    // new folder.
    return checkPrivateFolder(path);
}

Probe probeSocket(const QString &path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(timeoutMs)) {
        // The connection served only as a sign of life, so it is dropped without sending a
        // request.
        socket.abort();
        return Probe::Listening;
    }
    switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError:
        return Probe::Gone;
    // A timeout or any unexpected error counts as alive, since Gone lets listenSafely() delete the
    // socket file.
    default:
        return Probe::Busy;
    }
}

bool listenSafely(QLocalServer &server, const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            if (error)
                *error = QStringLiteral("%1 exists and is not a socket").arg(path);
            return false;
        }
        if (probeSocket(path, kProbeTimeoutMs) != Probe::Gone) {
            if (error)
                *error = QStringLiteral("%1 is in use").arg(path);
            return false;
        }
        // ENOENT is no failure: the file vanished after the probe, which is the state wanted.
        if (::unlink(native.constData()) != 0 && errno != ENOENT) {
            if (error)
                *error = QStringLiteral("cannot remove the stale socket %1: %2")
                             .arg(path, errnoText(errno));
            return false;
        }
    }
    // Options take effect when listen() creates the socket, so they must be set before it.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(path)) {
        if (error)
            *error = server.errorString();
        return false;
    }
    return true;
}

} // namespace qlm::winmsg::detail
