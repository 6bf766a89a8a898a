#pragma once

#include "winmsg/WindowMessages.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qlm::winmsg {

// One WM_COPYDATA block as the receiver sees it.
struct CopyDataMessage
{
    quint64 wParam = 0; // by convention the sender's window, 0 when it gave none
    quint64 dwData = 0;
    QByteArray data; // as sent, the terminating NUL included when the sender added one
    // The process at the other end of the connection, as the kernel recorded it; 0 when
    // unknown. Unlike wParam, the sender cannot choose it: a receiver that must answer one
    // window only compares it with that window's process.
    qint64 senderPid = 0;

    // The bytes before the first NUL: the text of a NUL-terminated block.
    QByteArray text() const
    {
        const qsizetype end = data.indexOf('\0');
        return end < 0 ? data : data.left(end);
    }
};

namespace detail {
std::optional<qint64> sendToSameThread(Handle handle, const CopyDataMessage &message);
}

// A registered window: under its class name and title other programs of this user find it
// (WindowDirectory.h), post it messages and send it copy-data blocks. Messages arrive on the
// thread the object lives in, one at a time and in order of arrival; a handler that runs a
// nested event loop does not see the next message until it returns.
class MessageWindow : public QObject
{
    Q_OBJECT
public:
    // Runs for every copy-data block; its result is what the sender's call returns. Without
    // a handler the answer is 0.
    using CopyDataHandler = std::function<qint64(const CopyDataMessage &message)>;

    explicit MessageWindow(QObject *parent = nullptr);
    ~MessageWindow() override;

    // Registers the window and gives it a fresh handle. False (see errorString()) when the
    // folder of windows is refused or no socket could be set up.
    bool create(const QString &className, const QString &title = {});
    // Unregisters the window; others no longer find it. Also done on destruction.
    void destroy();

    bool isCreated() const;
    Handle handle() const;
    QString className() const;
    QString title() const;
    bool setTitle(const QString &title);
    QString errorString() const;

    void setCopyDataHandler(CopyDataHandler handler);

Q_SIGNALS:
    void messagePosted(quint32 message, quint64 wParam, qint64 lParam);

private:
    struct Private;
    std::unique_ptr<Private> d;
    friend struct Private;
    friend std::optional<qint64> detail::sendToSameThread(Handle, const CopyDataMessage &);
};

} // namespace qlm::winmsg
