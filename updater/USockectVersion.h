#pragma once

#include "updater/Red.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace qlm::montador {

// The version check: one form-encoded POST of the installed programs, answered by the
// `apps` document. It runs on the network layer's own threads; every status report reaches
// the owner on its thread through the signal.
class TSocketVersion : public QObject
{
    Q_OBJECT
public:
    enum Estado {
        Desconectado = 0,
        Conectado = 1,
        Enviando = 2,
        Recibiendo = 3,
        Recibido = 4, // respuesta set
        Fallo = 5,    // error set
    };

    // Starts at once (after the initial wait). The object deletes itself after its last
    // report or once it has been stopped.
    TSocketVersion(const QString &direccion, const QNetworkProxy &proxy, const QByteArray &cuerpo,
                   const OpcionesRed &opciones, QObject *parent = nullptr);
    ~TSocketVersion() override;

    // No report follows; the request, if any, is abandoned.
    void Parar();

Q_SIGNALS:
    void ResultadoComprobacion(int estado, const QString &respuesta, const QString &error);

private:
    void enviar();
    void terminar();
    void fallar(const QString &error);

    QString m_direccion;
    QNetworkProxy m_proxy;
    QByteArray m_cuerpo;
    OpcionesRed m_opciones;
    QNetworkAccessManager *m_red = nullptr;
    QPointer<QNetworkReply> m_respuesta;
    QByteArray m_recibido;
    bool m_parado = false;
    bool m_recibiendo = false;
};

// The User-Agent of the family's update requests.
QByteArray AgenteActualizaciones();

} // namespace qlm::montador
