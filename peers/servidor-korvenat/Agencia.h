#pragma once

#include "peers/servidor-korvenat/Formulario.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace agencia {

// What the agency answers to one request instead of its normal reply.
struct Orden
{
    int retrasoMs = 0;                // wait before answering (or dropping)
    bool cortar = false;              // drop the connection without a reply
    int goteoMs = 0;                  // send the reply one byte every so many ms
    std::optional<int> estado;        // answer this HTTP status
    std::optional<QString> respuesta; // answer this text (sent in Windows-1252)
};

struct Ajustes
{
    QString rutaObtener = QStringLiteral("/korvenat/obtener");
    QString rutaProcesar = QStringLiteral("/korvenat/procesar");
    QString proyecto = QStringLiteral("KORVENAT_2007");
    QString aplicacion = QStringLiteral("QUELM07");
    QString versionMinima; // empty: every version is accepted
    int primerNumero = 1;
    // Where the service keeps what it must not forget between starts: the numbers handed out
    // and the next one ("estado.json"), every report presented ("<number>.bd") and the
    // record of every request ("recibidos.json"). Empty: nothing is kept.
    QString carpeta;
};

// The submission service: hands out report numbers, checks and keeps submitted reports, and
// records every request. One instance serves the plain and the TLS listener alike.
class Agencia
{
public:
    explicit Agencia(Ajustes ajustes);

    // Takes up what an earlier run kept in the folder: the counter goes on from where it
    // was (and past any report kept), no number is handed out twice and no kept report is
    // written over. False, with the reason, when the folder's files cannot be read: the
    // service must not start over then.
    bool cargar(QString *error);

    struct Respuesta
    {
        int estado = 200;
        QByteArray cuerpo;
    };
    // `efectos` false: the answer will be replaced or dropped, so a report is checked but
    // not taken as presented (its re-post must still be accepted).
    Respuesta atender(const QString &ruta, const QByteArray &metodo,
                      const QByteArray &tipoContenido, const QByteArray &cuerpo,
                      bool efectos = true);

    // Control of the test harness.
    void encolar(const QList<Orden> &ordenes) { m_ordenes.append(ordenes); }
    std::optional<Orden> siguienteOrden();
    void reiniciar();
    QJsonArray recibidos() const { return m_recibidos; }
    bool esProtocolo(const QString &ruta) const
    {
        return ruta == m_ajustes.rutaObtener || ruta == m_ajustes.rutaProcesar;
    }

private:
    Respuesta obtener(const Campos &campos, QString *motivo);
    Respuesta procesar(const Campos &campos, QString *motivo, bool efectos);
    bool versionAdmitida(const QString &version) const;
    void guardarRegistro();
    bool guardarEstado();
    bool escribir(const QString &nombre, const QByteArray &bytes);
    QString rutaDe(const QString &nombre) const;

    Ajustes m_ajustes;
    int m_siguiente;
    QSet<QString> m_entregados;
    QSet<QString> m_presentados;
    QList<Orden> m_ordenes;
    QJsonArray m_anteriores; // the record of earlier runs (and before the latest reset)
    QJsonArray m_recibidos;
};

// One listener (plain or TLS) over the shared service. Requests under "/control/" steer the
// service: POST "/control/ordenes" queues JSON orders for the next protocol requests, GET
// "/control/recibidos" lists what arrived, POST "/control/reiniciar" forgets both.
class Servidor : public QAbstractHttpServer
{
public:
    Servidor(Agencia &agencia, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Agencia &m_agencia;
};

} // namespace agencia
