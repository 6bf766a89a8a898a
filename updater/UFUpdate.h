#pragma once

#include "ajustes/DatosActualizacion.h"
#include "textos/TraduccionQt.h"
#include "updater/Red.h"
#include "updater/xml_respuesta.h"

#include "winmsg/WindowMessages.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QSystemTrayIcon;

namespace qlm::winmsg {
class MessageWindow;
struct CopyDataMessage;
} // namespace qlm::winmsg

namespace qlm::montador {

class AlertaEscritorio;
class Instalador;
class TSocketVersion;

// What Montador finds around itself: its command line (without the program), its folder and
// the limits of its waits and transfers.
struct Entorno
{
    QStringList argumentos;
    QString carpetaPrograma;
    OpcionesRed red;
    int pausaMs = 500;   // before an installation starts, while the launcher closes
    int alertaMs = 5000; // how long the desktop alert stays
};

// The update window: asks the launcher for its settings, then checks the update server and
// installs the programs the user ticks, or, in local mode, installs from an offline package.
class TFUpdate : public QWidget
{
    Q_OBJECT
public:
    explicit TFUpdate(Entorno entorno, QWidget *parent = nullptr);
    ~TFUpdate() override;

    // The start: captions, mode, tray and the request for the settings. Run once, after
    // construction (the first activation of the window).
    void Iniciar();

    QString Idioma() const { return m_idioma; }
    bool ModoOculto() const { return m_modoOculto; }
    bool ModoLocal() const { return m_modoLocal; }
    bool BandejaActiva() const { return m_bandejaActiva; }
    winmsg::Handle Handle() const;
    const std::optional<ajustes::DatosActualizacion> &Ajustes() const { return m_ajustes; }
    AlertaEscritorio *Alerta() const { return m_alerta; }
    QString CarpetaUpdates() const;

    // The launcher's copy-data answer; returns what the sender's call gets back.
    qint64 WMCopyData(const winmsg::CopyDataMessage &mensaje);

    // Parts the user drives.
    void Button1Click();
    void binstalarClick();
    void BcancelarClick();
    void S1Click();
    void JvDesktopAlert1MessageClick();

    bool HayProgramas() const;
    QString Resultado() const; // the result line of the progress page

Q_SIGNALS:
    // The window has closed: the program ends.
    void cerrado();
    void instalacionTerminada();
    void comprobacionTerminada();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void construir();
    void aplicarIdioma();
    void MostrarBandeja();
    void QuitarBandeja();
    void ResultadoComprobacion(int estado, const QString &respuesta, const QString &error);
    void PararComprobacion();
    void CargarRespuesta(const QString &respuesta);
    void JvxCheckListBox1Click();
    void JvxCheckListBox1ClickCheck();
    void JvDesktopAlert1Close();
    void iniciarTrasAjustes();
    void empezarDescargas();
    void finInstalacion(int fallos);
    void InstalarLocal();
    void continuarLocal(const QString &fichero);
    void cerrarMontador();
    void finalizar();

    Entorno m_e;
    QString m_idioma = QStringLiteral("es");
    // Qt's own texts (the file dialog of local mode, the buttons of every message) follow.
    TraduccionQt m_traduccion;
    winmsg::Handle m_lanzador = 0;
    winmsg::MessageWindow *m_ventana = nullptr;
    std::optional<ajustes::DatosActualizacion> m_ajustes;
    std::optional<xml_respuesta::AppsLeidas> m_respuesta;
    QPointer<TSocketVersion> m_comprobacion;
    QPointer<Instalador> m_instalador;
    bool m_descargando = false;
    bool m_modoLocal = false;
    bool m_modoOculto = false;
    bool m_salidaBandeja = false;
    bool m_bandejaActiva = false;
    bool m_iniciado = false;
    bool m_cerrando = false;
    QStringList m_fallos;

    QLabel *Panel1 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QLabel *Label5 = nullptr;
    QProgressBar *barraespera = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Lencontrado = nullptr;
    QListWidget *JvxCheckListBox1 = nullptr;
    QLabel *Ldescripcion = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *Bsimple = nullptr;
    QLabel *Label4 = nullptr;
    QProgressBar *barrainstalar = nullptr;
    QLabel *lresultado = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *binstalar = nullptr;
    QPushButton *Bcancelar = nullptr;
    QSystemTrayIcon *JvTrayIcon1 = nullptr;
    QMenu *menuBandeja = nullptr;
    AlertaEscritorio *m_alerta = nullptr;
};

} // namespace qlm::montador
