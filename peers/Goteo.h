#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace qlm::peers {

// Sends `bytes` one at a time, one every `ms` milliseconds, then closes the connection: a
// server that keeps its client waiting without ever going quiet, every byte being progress.
// Stops when the client goes away.
inline void gotear(QTcpSocket *socket, const QByteArray &bytes, int ms)
{
    QPointer<QTcpSocket> s(socket);
    auto *gota = new QTimer(socket);
    auto enviados = std::make_shared<qsizetype>(0);
    QObject::connect(gota, &QTimer::timeout, socket, [s, bytes, enviados, gota] {
        if (!s || s->state() != QAbstractSocket::ConnectedState) {
            gota->stop();
            return;
        }
        s->write(bytes.mid((*enviados)++, 1));
        if (*enviados >= bytes.size()) {
            gota->stop();
            s->disconnectFromHost();
        }
    });
    gota->start(ms);
}

} // namespace qlm::peers
