#pragma once

#include "core/XmlBinding.h"
#include "launcher/UCargaMenu.h"
#include "winmsg/WindowMessages.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qlm::winmsg {
class MessageWindow;
}

// The launcher without its window: the shared configuration beside it, the menu file, its
// registered window and the messages the updaters and a second launcher send it.
namespace qlm::lanzador {

// The settings of `Configuracion` the launcher starts with.
struct ConfiguracionLanzador
{
    QStringList titulos; // window titles of the family's programs
    QString dllconfN;    // library called at every start
    QString dllconfF;    // its procedure
    QString rutaBase;    // key whose "Aplicacion" names the menu folder
    QString menu;        // base name of the menu file
    QString idioma;
};

// `cuenta` titles taken from the "$"-separated list: a count beyond the list repeats the last
// title, titles beyond the count are dropped. Nothing when the count is not a whole number.
std::optional<QStringList> TitulosProgramas(const QString &cuenta, const QString &ejecutables);

// The menu file: the stored folder and the base name joined as they are (the stored folder
// carries its own trailing separator), with ".bd".
QString FicheroMenu(const QString &carpeta, const QString &menu);

// The menu file is read by its own unit, which a fuzz target links without the launcher.
using UCargaMenu::LeerMenu;

class Lanzador : public QObject
{
    Q_OBJECT
public:
    // `carpeta`: the launcher's folder, where "conf.bd" and the libraries lie; `ejecutable`:
    // the launcher's own program, which the updaters start again when they close.
    Lanzador(const QString &carpeta, const QString &ejecutable, QObject *parent = nullptr);
    ~Lanzador() override;

    // The running launcher of this user, 0 when there is none.
    static winmsg::Handle OtraInstancia();
    // Registers the window under the launcher's class; false with the reason otherwise.
    // When a launcher is already registered it is asked to show itself and the answer is
    // false with `anterior` set: this one must end.
    bool Registrar(QString *error = nullptr, winmsg::Handle *anterior = nullptr);
    winmsg::Handle Ventana() const;

    QString Carpeta() const { return m_carpeta; }
    QString FicheroConfiguracion() const;

    // Reads the launcher's settings; nothing (and the reason) when "conf.bd" cannot be read
    // or `nejecutables` is not a number. Keeps the titles for HayProgramasAbiertos.
    std::optional<ConfiguracionLanzador> CargarConfiguracion(QString *error = nullptr);
    // The stored language ("" when it cannot be read) and storing a new one.
    QString llegirPropietat() const;
    bool canviaIdioma(const QString &idioma);

    // The menu file named by the configuration: the folder from the key store and the name.
    QString RutaMenu(const ConfiguracionLanzador &config) const;

    // The notice for an installation whose path the updaters' settings text cannot carry
    // (they could neither find the launcher's programs nor start it again after an update);
    // empty when it can.
    QString AvisoRutaInstalacion(bool valenciano) const;

    // Starts the installer and then the launcher's own updater from the launcher's installed
    // folder; a missing folder or program is passed over in silence.
    void LanzarInstalador();
    void LanzarActualizador();

    // A window of the family, or one titled like a family program, is open.
    bool HayProgramasAbiertos() const;
    QStringList TitulosProgramasCargados() const { return m_titulos; }

    // The last updater that asked for its settings.
    winmsg::Handle VentanaSolicitante() const { return m_solicitante; }

    // Answers a settings request as if it had arrived as a message; the sends wait for the
    // receiver for at most this long.
    void AtenderPeticion(quint32 mensaje, winmsg::Handle solicitante);
    void setEsperaEnvioMs(int ms) { m_esperaEnvioMs = ms; }

Q_SIGNALS:
    void mostrarPedido(); // a second launcher asks this one to show itself
    void cierrePedido();  // the installer is about to install
    // A message for the user; `informacion` is always the information icon here. A refused
    // settings request is told once, however many updaters ask. Emitted after the message
    // that caused it has been handled and answered, never from inside the handler.
    void aviso(const QString &texto);

private:
    void mensajeRecibido(quint32 mensaje, quint64 wParam, qint64 lParam);
    void EnviarConfig(bool instalador);
    void avisar(const QString &texto);
    void lanzar(const QString &programa, const QStringList &argumentos);

    QString m_carpeta;
    QString m_ejecutable;
    std::unique_ptr<winmsg::MessageWindow> m_ventana;
    winmsg::Handle m_solicitante = 0;
    QStringList m_titulos;
    QSet<QString> m_rechazosAvisados;
    int m_esperaEnvioMs = 30000;
};

} // namespace qlm::lanzador
