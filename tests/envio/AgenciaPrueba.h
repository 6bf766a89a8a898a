#pragma once

// The agency's server, a test certificate authority and a proxy with Basic credentials, as
// real processes on loopback for the end-to-end tests of the submission. QLM_AGENCY_URL
// ("http://host:port" or "https://host:port") names a server to use instead of starting one.

#include <QJsonArray>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace prueba {

class AgenciaPrueba
{
public:
    AgenciaPrueba();
    ~AgenciaPrueba();

    // Starts the server (HTTP and HTTPS with a CA made now), or takes QLM_AGENCY_URL.
    bool iniciar();
    QString error() const { return m_error; }
    bool externo() const { return m_externo; }

    QString host() const { return m_host; }
    // 0 when that scheme is not available (an outside server speaks one).
    int puertoHttp() const { return m_puertoHttp; }
    int puertoHttps() const { return m_puertoHttps; }
    QString rutaObtener() const { return QStringLiteral("/korvenat/obtener"); }
    QString rutaProcesar() const { return QStringLiteral("/korvenat/procesar"); }
    // The test CA (empty with an outside server: the system's authorities apply).
    QList<QSslCertificate> autoridades() const { return m_autoridades; }
    // A certificate authority the server's certificate does not come from.
    QList<QSslCertificate> autoridadAjena() const { return m_ajena; }
    QString carpetaRecibidos() const { return m_dir.path() + QStringLiteral("/recibidos"); }

    // The steering interface of our server; false when the server has none.
    bool controlable();
    bool ordenes(const QJsonArray &lista);
    QJsonArray recibidos();
    bool reiniciar();

private:
    bool crearCertificados();
    bool control(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo,
                 QByteArray *respuesta = nullptr);

    QTemporaryDir m_dir;
    QProcess m_proceso;
    QString m_error;
    bool m_externo = false;
    QString m_host = QStringLiteral("127.0.0.1");
    int m_puertoHttp = 0;
    int m_puertoHttps = 0;
    int m_puertoControl = 0;
    bool m_controlSeguro = false;
    QList<QSslCertificate> m_autoridades;
    QList<QSslCertificate> m_ajena;
};

// tinyproxy on a free loopback port, requiring Basic credentials.
class ProxyPrueba
{
public:
    ~ProxyPrueba();
    static bool disponible();
    // `escucha`: the loopback address it listens on, "127.0.0.1" or "::1".
    bool iniciar(const QString &usuario, const QString &clave,
                 const QString &escucha = QStringLiteral("127.0.0.1"));
    int puerto() const { return m_puerto; }
    QString error() const { return m_error; }
    // The proxy's log (which requests went through it).
    QString registro() const;
    // The request lines that went through it ("POST http://…", "CONNECT host:port …").
    QStringList peticiones() const;

private:
    QTemporaryDir m_dir;
    QProcess m_proceso;
    int m_puerto = 0;
    QString m_error;
};

// Runs a program, returns true when it ended with 0.
bool ejecutar(const QString &programa, const QStringList &argumentos, QString *salida = nullptr);

} // namespace prueba
