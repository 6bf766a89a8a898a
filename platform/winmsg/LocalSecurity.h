#pragma once

#include <QString>

#include <optional>

class QLocalServer;

// The checks that keep the message channels private to one user: the folder of the sockets,
// the identity of the process at the other end of a connection, and taking over a socket
// name only when nobody listens on it any more.
namespace qlm::winmsg::detail {

struct PeerIdentity
{
    qint64 pid = 0;
    quint32 uid = 0;
};

quint32 effectiveUid();

// Credentials the kernel recorded for the other end of a local socket; nothing when the
// descriptor is not a connected local socket.
std::optional<PeerIdentity> peerIdentity(qintptr socketDescriptor);

// Only the same user may talk to a window; an unknown peer is refused.
bool sameUser(const std::optional<PeerIdentity> &peer, quint32 selfUid);

// peerIdentity + sameUser with a reason for the refusal.
bool acceptPeer(qintptr socketDescriptor, QString *error = nullptr);

// Empty when the path is a real folder (not a link) owned by this user and closed to
// everybody else; otherwise why not.
QString checkPrivateFolder(const QString &path);

// Empty when the path is a folder owned by this user that nobody else may write in (others
// may read it: a home folder usually is), so nobody else can create or replace entries in it.
QString checkOwnedFolder(const QString &path);

// Creates the folder with mode 0700 when missing, then checks it as above. An existing
// folder is never loosened or tightened: a wrong one is refused.
QString ensurePrivateFolder(const QString &path);

enum class Probe {
    Listening, // somebody accepted the connection
    Gone,      // no socket, or nobody listens on it: a left-over of a dead process
    Busy,      // neither answer within the time: treat as alive
};
Probe probeSocket(const QString &path, int timeoutMs);

// Listens on the path unless a live server holds it. Qt's listen() with UserAccessOption
// would silently take the name over from a live server, so connect first and remove the
// socket file only when that fails.
bool listenSafely(QLocalServer &server, const QString &path, QString *error = nullptr);

} // namespace qlm::winmsg::detail
