#pragma once

#include "updater/Red.h"
#include "updater/xml_respuesta.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QProcess;
class QCryptographicHash;

namespace qlm::montador {

namespace textos {
struct Par;
}
class FicheroNuevo;

// The installation of the ticked programs: each setup and its signature are downloaded
// from the update server into "updates/", a setup is kept only when it arrived whole and its
// signature checks, and the kept setups are then run silently one after the other. Runs on
// the owner's thread without blocking it; the owner shows the progress from the signals.
class Instalador : public QObject
{
    Q_OBJECT
public:
    struct Datos
    {
        ajustes::DatosActualizacion ajustes;
        QList<xml_respuesta::AppLeida> programas; // the ticked programs, in reply order
        QString carpetaUpdates;                   // "updates/" beside Montador
        QByteArray clavePublica;                  // PEM, empty when the key file is missing
        OpcionesRed red;
        QString idioma = QStringLiteral("es"); // of the reasons told: "es" or Valencian
        QStringList parametrosSetup = {QStringLiteral("/SP"), QStringLiteral("/VERYSILENT")};
    };

    explicit Instalador(Datos datos, QObject *parent = nullptr);
    ~Instalador() override;

    void Iniciar();
    // Stops the current download; nothing further is downloaded or run.
    void Cancelar();

    QString Destino(const QString &nombre) const;

Q_SIGNALS:
    void descargasTerminadas();
    // A setup that did not arrive whole, failed its check or could not be run.
    void falloSetup(const QString &ruta, const QString &motivo);
    // The downloads cannot go on (a file that cannot be written): nothing is run.
    void errorGrave(const QString &texto);
    void cancelado();
    // Every kept setup has run; `fallos` counts the setups that failed in any way.
    void terminado(int fallos);

private:
    enum class Paso { Firma, Setup };
    void DescargarProgramas();        // on to the next ticked program
    void DescargarFichero(Paso paso); // the signature, then the setup, of the current program
    void alLeer();
    void alTerminar();
    void descartarActual(const QString &motivo);
    void EjecutarInstaladores(); // on to the next kept setup
    void abandonarRespuesta();
    QString enIdioma(const textos::Par &p) const;

    Datos m_d;
    QNetworkAccessManager *m_red = nullptr;
    bool m_proxyNoValido = false; // the settings' proxy cannot be used: nothing is downloaded
    QPointer<QNetworkReply> m_respuesta;
    Paso m_paso = Paso::Firma;
    int m_indice = -1;
    QByteArray m_firmaTexto;
    QByteArray m_firma;
    std::unique_ptr<FicheroNuevo> m_fichero;
    std::unique_ptr<QCryptographicHash> m_hash;
    qint64 m_bytes = 0;
    QStringList m_verificados;            // names kept, in order
    QList<QByteArray> m_digestVerificado; // their digests
    int m_fallos = 0;
    int m_setup = -1;
    QPointer<QProcess> m_proceso;
    bool m_cancelado = false;
    bool m_terminado = false;
};

} // namespace qlm::montador
