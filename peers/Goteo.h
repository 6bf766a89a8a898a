#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace qlm::peers {

// Sends `bytes` `porGota` at a time, one drop every `ms` milliseconds, then closes the
// connection: a server that keeps its client waiting without ever going quiet, every drop
// being progress, or a slow line at a steady pace. Stops when the client goes away, and then
// tells `alIrse` how many bytes it had sent.
inline void gotear(QTcpSocket *socket, const QByteArray &bytes, int ms, qsizetype porGota = 1,
                   std::function<void(qsizetype)> alIrse = {})
{
    QPointer<QTcpSocket> s(socket);
    auto *gota = new QTimer(socket);
    auto enviados = std::make_shared<qsizetype>(0);
    auto ido = [gota, enviados, total = bytes.size(), alIrse] {
        if (!gota->isActive())
            return;
        gota->stop();
        if (alIrse && *enviados < total)
            alIrse(*enviados);
    };
    QObject::connect(socket, &QAbstractSocket::disconnected, gota, ido);
    QObject::connect(gota, &QTimer::timeout, socket, [s, bytes, enviados, gota, porGota, ido] {
        if (!s || s->state() != QAbstractSocket::ConnectedState) {
            ido();
            return;
        }
        const QByteArray trozo = bytes.mid(*enviados, qMax<qsizetype>(1, porGota));
        s->write(trozo);
        *enviados += trozo.size();
        if (*enviados >= bytes.size()) {
            gota->stop();
            s->disconnectFromHost();
        }
    });
    gota->start(ms);
}

// Bytes a second as drops of `gotear`: one byte at a time below twenty a second, else a drop
// every 50 ms.
struct Gotas
{
    int ms;
    qsizetype porGota;
};
inline Gotas gotasPorSegundo(qsizetype ritmo)
{
    if (ritmo < 20)
        return {int(1000 / qMax<qsizetype>(1, ritmo)), 1};
    return {50, ritmo / 20};
}

} // namespace qlm::peers
