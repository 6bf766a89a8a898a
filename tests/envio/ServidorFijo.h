#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Answers every request, once its head is in, with the given bytes; then closes the
// connection or keeps it open without a word more.
class ServidorFijo : public QObject
{
public:
    ServidorFijo(QByteArray respuesta, bool cerrar)
        : m_respuesta(std::move(respuesta)), m_cerrar(cerrar)
    {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                ++conexiones;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    QByteArray &pedido = m_pedidos[s];
                    pedido += s->readAll();
                    if (!pedido.contains("\r\n\r\n") || s->property("respondido").toBool())
                        return;
                    s->setProperty("respondido", true);
                    pedidos.append(pedido);
                    s->write(m_respuesta);
                    if (m_cerrar)
                        s->disconnectFromHost();
                });
            }
        });
    }
    bool escuchar() { return m_servidor.listen(QHostAddress::LocalHost, 0); }
    QString puerto() const { return QString::number(m_servidor.serverPort()); }
    int conexiones = 0;
    QList<QByteArray> pedidos; // each request's head and what came with it

private:
    QTcpServer m_servidor;
    QByteArray m_respuesta;
    bool m_cerrar;
    QHash<QTcpSocket *, QByteArray> m_pedidos;
};

// Answers every request, once its head is in, with the given bytes one at a time, a byte every
// `intervalo` ms, as a server that never lets a reply end would; after `maximo` bytes it closes
// the connection, so that a client that keeps waiting still ends, only too late.
class ServidorGoteo : public QObject
{
public:
    ServidorGoteo(QByteArray respuesta, int intervalo, qsizetype maximo)
        : m_respuesta(std::move(respuesta)), m_intervalo(intervalo), m_maximo(maximo)
    {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    QByteArray &pedido = m_pedidos[s];
                    pedido += s->readAll();
                    if (!pedido.contains("\r\n\r\n") || s->property("respondido").toBool())
                        return;
                    s->setProperty("respondido", true);
                    auto *gota = new QTimer(s);
                    connect(gota, &QTimer::timeout, s, [this, s, gota] {
                        const qsizetype n = s->property("enviados").toLongLong();
                        if (n >= m_maximo || n >= m_respuesta.size()) {
                            gota->stop();
                            s->disconnectFromHost();
                            return;
                        }
                        s->write(m_respuesta.mid(n, 1));
                        s->setProperty("enviados", n + 1);
                        ++enviados;
                    });
                    gota->start(m_intervalo);
                });
            }
        });
    }
    bool escuchar() { return m_servidor.listen(QHostAddress::LocalHost, 0); }
    QString puerto() const { return QString::number(m_servidor.serverPort()); }
    qsizetype enviados = 0;

private:
    QTcpServer m_servidor;
    QByteArray m_respuesta;
    int m_intervalo;
    qsizetype m_maximo;
    QHash<QTcpSocket *, QByteArray> m_pedidos;
};
