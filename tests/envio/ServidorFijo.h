#pragma once

#include "net/UThttpRTC.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// A loopback server that hands each request to `responder` once its head is in, once per
// connection; what comes after the head on the same connection is not looked at.
class ServidorDePedidos : public QObject
{
public:
    using Respuesta = std::function<void(QTcpSocket *, const QByteArray &pedido)>;
    explicit ServidorDePedidos(Respuesta responder) : m_responder(std::move(responder))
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
                    m_responder(s, pedido);
                });
            }
        });
    }
    bool escuchar() { return m_servidor.listen(QHostAddress::LocalHost, 0); }
    QString puerto() const { return QString::number(m_servidor.serverPort()); }
    int conexiones = 0;

private:
    QTcpServer m_servidor;
    Respuesta m_responder;
    QHash<QTcpSocket *, QByteArray> m_pedidos;
};

// Answers every request, once its head is in, with the given bytes; then closes the
// connection or keeps it open without a word more.
class ServidorFijo : public ServidorDePedidos
{
public:
    ServidorFijo(QByteArray respuesta, bool cerrar)
        : ServidorDePedidos([this, respuesta = std::move(respuesta),
                             cerrar](QTcpSocket *s, const QByteArray &pedido) {
              pedidos.append(pedido);
              s->write(respuesta);
              if (cerrar)
                  s->disconnectFromHost();
          })
    {
    }
    QList<QByteArray> pedidos; // each request's head and what came with it
};

// Answers every request, once its head is in, with the given bytes `porGota` at a time, a drop
// at once and then one every `intervalo` ms, as a server that never lets a reply end would, or as a
// slow line; after `maximo` bytes it closes the connection, so that a client that keeps waiting
// still ends, only too late. Counts the connections the client closed before that.
class ServidorGoteo : public ServidorDePedidos
{
public:
    ServidorGoteo(QByteArray respuesta, int intervalo, qsizetype maximo, qsizetype porGota = 1)
        : ServidorDePedidos([this, respuesta = std::move(respuesta), intervalo, maximo,
                             porGota](QTcpSocket *s, const QByteArray &) {
              const qsizetype final = qMin(maximo, respuesta.size());
              auto *gota = new QTimer(s);
              connect(s, &QAbstractSocket::disconnected, gota, [this, s, gota, final] {
                  if (gota->isActive() && s->property("enviados").toLongLong() < final)
                      ++cortadas;
                  gota->stop();
              });
              connect(gota, &QTimer::timeout, s, [this, s, gota, respuesta, final, porGota] {
                  const qsizetype n = s->property("enviados").toLongLong();
                  if (n >= final) {
                      gota->stop();
                      s->disconnectFromHost();
                      return;
                  }
                  const QByteArray trozo = respuesta.mid(n, qMin(porGota, final - n));
                  s->write(trozo);
                  s->setProperty("enviados", n + trozo.size());
                  enviados += trozo.size();
              });
              gota->start(intervalo);
              // The first drop at once: the pace holds from the reply's first byte.
              QMetaObject::invokeMethod(gota, "timeout");
          })
    {
    }
    qsizetype enviados = 0;
    int cortadas = 0;
};

// A number request, as the connection window runs it, to the server and port given.
inline qlm::tfConexion pedidoDePrueba(const QString &puerto,
                                      const QString &servidor = QStringLiteral("127.0.0.1"))
{
    qlm::tfConexion conexion;
    conexion.Servidor = servidor;
    conexion.Puerto = puerto;
    conexion.Ruta = QStringLiteral("/korvenat/obtener");
    conexion.Metodo = QStringLiteral("POST");
    conexion.Parametros = {QStringLiteral("a=1")};
    return conexion;
}
