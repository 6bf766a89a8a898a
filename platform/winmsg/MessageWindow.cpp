#include "winmsg/MessageWindow.h"

#include "winmsg/Framing.h"
#include "winmsg/LocalSecurity.h"
#include "winmsg/WindowRegistry_p.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <deque>
#include <exception>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qlm::winmsg {

namespace {

// A peer that connects and never completes its request is dropped after this long.
constexpr int kIdleTimeoutMs = 30000;
// Requests waiting for the window's thread beyond this many are refused.
constexpr std::size_t kMaxQueued = 256;
// A sender writes each request whole before it starts the next one, so one process never
// needs many unfinished requests at once; idle or half-written connections beyond these
// bounds are dropped, so that one process cannot crowd out the others or fill the memory.
constexpr int kMaxUnfinishedPerPeer = 8;
constexpr qsizetype kMaxBytesPerPeer = 4 * detail::kMaxPayload;
constexpr qsizetype kMaxBytesInFlight = 32 * detail::kMaxPayload;
constexpr int kHandleAttempts = 32;

struct LocalWindows
{
    QMutex mutex;
    QHash<Handle, MessageWindow *> windows;
};

LocalWindows &localWindows()
{
    static LocalWindows instance;
    return instance;
}

} // namespace

// One connection, from its acceptance until its request is handed to the window.
struct Incoming
{
    enum class State { Waiting, Ready, Dead };
    QPointer<QLocalSocket> socket;
    qint64 peer = 0; // process at the other end
    QByteArray buffer;
    State state = State::Waiting;
    detail::Frame frame;
};

struct MessageWindow::Private
{
    MessageWindow *q;
    Handle handle = 0;
    QString folder;
    QString className;
    QString title;
    qint64 created = 0;
    QString error;
    QLocalServer *server = nullptr;
    std::deque<std::unique_ptr<Incoming>> queue;
    bool pumping = false;
    CopyDataHandler handler;

    explicit Private(MessageWindow *owner) : q(owner) {}

    WindowInfo info() const
    {
        return WindowInfo{handle, className, title, qint64(::getpid()), created};
    }

    Incoming *find(QLocalSocket *socket)
    {
        for (auto &item : queue) {
            if (item->socket == socket)
                return item.get();
        }
        return nullptr;
    }

    qsizetype bufferedBy(qint64 peer) const
    {
        qsizetype total = 0;
        for (const auto &item : queue) {
            if (peer == 0 || item->peer == peer)
                total += item->buffer.size();
        }
        return total;
    }

    int unfinishedFrom(qint64 peer) const
    {
        int count = 0;
        for (const auto &item : queue) {
            if (item->peer == peer && item->state == Incoming::State::Waiting)
                ++count;
        }
        return count;
    }

    void onNewConnection()
    {
        while (server && server->hasPendingConnections()) {
            QLocalSocket *socket = server->nextPendingConnection();
            QString why;
            const auto peer = detail::peerIdentity(socket->socketDescriptor());
            if (!detail::acceptPeer(socket->socketDescriptor(), &why) ||
                queue.size() >= kMaxQueued) {
                qWarning("Window %u refused a connection: %s", handle,
                         qPrintable(why.isEmpty() ? QStringLiteral("too many waiting") : why));
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // Bounds what Qt buffers for a peer whose request is already complete.
            socket->setReadBufferSize(64 * 1024);
            QObject::connect(socket, &QLocalSocket::readyRead, q,
                             [this, socket] { onActivity(socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, q,
                             [this, socket] { onActivity(socket); });
            QPointer<MessageWindow> window(q);
            QTimer::singleShot(kIdleTimeoutMs, socket, [window, socket] {
                if (window)
                    window->d->expire(socket);
            });
            auto item = std::make_unique<Incoming>();
            item->socket = socket;
            item->peer = peer ? peer->pid : 0;
            queue.push_back(std::move(item));
            // A request written whole before the connection was taken is settled at once,
            // so that only really unfinished ones count against the sender.
            Incoming &added = *queue.back();
            readFrom(added);
            drainKernel(added);
            if (added.state == Incoming::State::Waiting &&
                unfinishedFrom(added.peer) > kMaxUnfinishedPerPeer) {
                qWarning("Window %u dropped a connection: too many unfinished requests from "
                         "process %lld",
                         handle, added.peer);
                added.state = Incoming::State::Dead;
            }
        }
        pump();
    }

    void onActivity(QLocalSocket *socket)
    {
        if (Incoming *item = find(socket))
            readFrom(*item);
        pump();
    }

    void expire(QLocalSocket *socket)
    {
        if (Incoming *item = find(socket); item && item->state == Incoming::State::Waiting) {
            item->state = Incoming::State::Dead;
            pump();
        }
    }

    // Moves what Qt has read into the request buffer and settles the request when whole.
    void readFrom(Incoming &item)
    {
        if (item.state != Incoming::State::Waiting)
            return;
        if (!item.socket) {
            item.state = Incoming::State::Dead;
            return;
        }
        if (const qint64 available = item.socket->bytesAvailable(); available > 0) {
            if (bufferedBy(item.peer) + available > kMaxBytesPerPeer ||
                bufferedBy(0) + available > kMaxBytesInFlight) {
                qWarning("Window %u dropped a request: too many bytes in flight from process %lld",
                         handle, item.peer);
                item.state = Incoming::State::Dead;
                return;
            }
            item.buffer.append(item.socket->readAll());
        }
        const detail::Decoded decoded = detail::decodeFrame(item.buffer);
        switch (decoded.status) {
        case detail::Decoded::Status::Complete:
            // One request per connection, and never a reply.
            if (decoded.consumed != item.buffer.size() ||
                std::holds_alternative<detail::ReplyFrame>(decoded.frame)) {
                item.state = Incoming::State::Dead;
            } else {
                item.frame = decoded.frame;
                item.state = Incoming::State::Ready;
            }
            break;
        case detail::Decoded::Status::Invalid:
            qWarning("Window %u dropped a request: %s", handle, qPrintable(decoded.error));
            item.state = Incoming::State::Dead;
            break;
        case detail::Decoded::Status::NeedMore:
            if (item.socket->state() != QLocalSocket::ConnectedState)
                item.state = Incoming::State::Dead;
            break;
        }
    }

    // Takes in bytes the kernel already holds for the connection but Qt has not read yet.
    void drainKernel(Incoming &item)
    {
        if (item.state != Incoming::State::Waiting || !item.socket ||
            item.socket->state() != QLocalSocket::ConnectedState)
            return;
        int pending = 0;
        if (::ioctl(int(item.socket->socketDescriptor()), FIONREAD, &pending) != 0 || pending <= 0)
            return;
        {
            const QSignalBlocker quiet(item.socket.data());
            item.socket->waitForReadyRead(0);
        }
        readFrom(item);
    }

    // Hands settled requests to the window in the order their connections were accepted. A
    // request still incomplete ahead of a settled one first gets whatever the kernel holds
    // for it: a message written in full before a later connection was made thus goes first,
    // which keeps the messages of one sender in order.
    void pump()
    {
        if (pumping)
            return;
        pumping = true;
        QPointer<MessageWindow> alive(q);
        for (;;) {
            auto it = queue.begin();
            for (; it != queue.end(); ++it) {
                drainKernel(**it);
                if ((*it)->state != Incoming::State::Waiting)
                    break;
            }
            if (it == queue.end())
                break;
            std::unique_ptr<Incoming> item = std::move(*it);
            queue.erase(it);
            deliver(std::move(item));
            if (!alive)
                return; // the window was deleted by a handler
        }
        pumping = false;
    }

    void deliver(std::unique_ptr<Incoming> item)
    {
        QLocalSocket *socket = item->socket;
        if (socket)
            QObject::disconnect(socket, nullptr, q, nullptr);
        if (item->state == Incoming::State::Dead || !socket) {
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
            return;
        }
        if (const auto *post = std::get_if<detail::PostFrame>(&item->frame)) {
            socket->abort();
            socket->deleteLater();
            Q_EMIT q->messagePosted(post->message, post->wParam, post->lParam);
            return;
        }
        const auto &copy = std::get<detail::CopyDataFrame>(item->frame);
        // The answer must go out even when the handler destroys this window.
        socket->setParent(nullptr);
        QPointer<QLocalSocket> guarded(socket);
        const qint64 result =
            runHandler(CopyDataMessage{copy.wParam, copy.dwData, copy.data, item->peer});
        if (!guarded)
            return;
        if (guarded->state() == QLocalSocket::ConnectedState) {
            guarded->write(detail::encodeFrame(detail::ReplyFrame{result}));
            guarded->disconnectFromServer(); // after the reply is written
        }
        if (guarded->state() == QLocalSocket::UnconnectedState) {
            guarded->deleteLater();
        } else {
            QLocalSocket *closing = guarded.data();
            QObject::connect(closing, &QLocalSocket::disconnected, closing, &QObject::deleteLater);
            QTimer::singleShot(kIdleTimeoutMs, closing, &QObject::deleteLater);
        }
    }

    qint64 runHandler(const CopyDataMessage &message)
    {
        // A copy: the handler may replace itself or delete the window while it runs.
        const CopyDataHandler run = handler;
        if (!run)
            return 0;
        try {
            return run(message);
        } catch (const std::exception &e) {
            qWarning("Copy-data handler failed: %s", e.what());
        } catch (...) {
            qWarning("Copy-data handler failed");
        }
        return 0;
    }
};

namespace detail {

void registerLocal(Handle handle, MessageWindow *window)
{
    auto &local = localWindows();
    const QMutexLocker lock(&local.mutex);
    local.windows.insert(handle, window);
}

void unregisterLocal(Handle handle)
{
    auto &local = localWindows();
    const QMutexLocker lock(&local.mutex);
    local.windows.remove(handle);
}

bool isLocalWindow(Handle handle)
{
    auto &local = localWindows();
    const QMutexLocker lock(&local.mutex);
    return local.windows.contains(handle);
}

std::optional<qint64> sendToSameThread(Handle handle, const CopyDataMessage &message)
{
    MessageWindow *window = nullptr;
    {
        auto &local = localWindows();
        const QMutexLocker lock(&local.mutex);
        window = local.windows.value(handle);
        if (!window || window->thread() != QThread::currentThread())
            return std::nullopt;
    }
    // Same thread: nobody else can destroy the window before the call.
    return window->d->runHandler(message);
}

} // namespace detail

MessageWindow::MessageWindow(QObject *parent) : QObject(parent), d(new Private(this)) {}

MessageWindow::~MessageWindow()
{
    destroy();
}

bool MessageWindow::create(const QString &className, const QString &title)
{
    destroy();
    d->error.clear();
    const QString folder = windowFolder(&d->error);
    if (folder.isEmpty())
        return false;

    for (int attempt = 0; attempt < kHandleAttempts && d->handle == 0; ++attempt) {
        // Random handles, so a number passed on a command line does not soon name a
        // different window after its owner is gone.
        const Handle candidate = QRandomGenerator::system()->bounded(1u, 0x80000000u);
        if (QFile::exists(detail::descriptorPath(folder, candidate)))
            continue;
        auto *server = new QLocalServer(this);
        server->setMaxPendingConnections(64);
        if (!detail::listenSafely(*server, detail::socketPath(folder, candidate), &d->error)) {
            delete server;
            continue;
        }
        d->server = server;
        d->handle = candidate;
    }
    if (d->handle == 0)
        return false;

    d->folder = folder;
    d->className = className;
    d->title = title;
    d->created = QDateTime::currentMSecsSinceEpoch();
    d->error.clear();
    connect(d->server, &QLocalServer::newConnection, this, [this] { d->onNewConnection(); });
    detail::registerLocal(d->handle, this);
    // Written last: whoever finds the descriptor finds a listening window.
    if (!detail::writeDescriptor(folder, d->info(), &d->error)) {
        const QString why = d->error;
        destroy();
        d->error = why;
        return false;
    }
    return true;
}

void MessageWindow::destroy()
{
    if (d->handle == 0)
        return;
    detail::unregisterLocal(d->handle);
    QFile::remove(detail::descriptorPath(d->folder, d->handle));
    for (auto &item : d->queue) {
        if (item->socket)
            item->socket->abort();
    }
    d->queue.clear();
    d->server->close();
    delete d->server; // and the connections it accepted
    d->server = nullptr;
    QFile::remove(detail::socketPath(d->folder, d->handle));
    d->handle = 0;
}

bool MessageWindow::isCreated() const
{
    return d->handle != 0;
}

Handle MessageWindow::handle() const
{
    return d->handle;
}

QString MessageWindow::className() const
{
    return d->className;
}

QString MessageWindow::title() const
{
    return d->title;
}

bool MessageWindow::setTitle(const QString &title)
{
    const QString previous = d->title;
    d->title = title;
    if (d->handle == 0)
        return true;
    if (!detail::writeDescriptor(d->folder, d->info(), &d->error)) {
        d->title = previous;
        return false;
    }
    return true;
}

QString MessageWindow::errorString() const
{
    return d->error;
}

void MessageWindow::setCopyDataHandler(CopyDataHandler handler)
{
    d->handler = std::move(handler);
}

} // namespace qlm::winmsg
