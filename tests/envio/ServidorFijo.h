#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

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
