#pragma once

#include "core/XmlBinding.h"

#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;

namespace qlm::lanzador {

class BarraProgramas;
class Lanzador;

// The launcher window: a small borderless window at the lower left of the screen with the
// family title, the bar of program buttons built from the menu file, and an icon in the
// notification area offering the same entries.
class TFPrincipal : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAncho = 168;
    static constexpr int kAlto = 367;

    TFPrincipal(const QString &carpeta, const QString &ejecutable, QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // Registers the window, loads configuration and menu, calls the start-up library and
    // starts the updaters. False after "La aplicación debe de reinstalarse.": the launcher
    // then ends and nothing has been started.
    bool FormCreate();
    // FormCreate failed because another launcher was there first (it has been asked to
    // show itself): this one ends quietly.
    bool OtraInstancia() const { return m_otraInstancia; }

    Lanzador &lanzador() { return *m_lanzador; }
    BarraProgramas *barra() const { return m_barra; }
    QMenu *menuBandeja() const { return m_menuBandeja; }
    QMenu *menuPrincipal() const { return m_menuPrincipal; }
    QAction *accionMinimiza() const { return m_minimiza; }
    QAction *accionEsconde() const { return m_esconde; }
    QAction *accionAbrir() const { return m_abrir; }
    bool PuedeEjecutar() const { return m_puedeEjecutar; }
    // How long program entries stay blocked after a start (3 s; tests shorten it).
    void setPausaMs(int ms) { m_pausaMs = ms; }

    // The menu handlers, by entry and sub-entry index.
    void ExecuteEXE(int entrada, int subentrada);
    void ExecuteDLL(int entrada, int subentrada);
    void ExecuteFuncion(int entrada, int subentrada);
    void cambiaridioma(const QString &nombre);
    // Language items of the top panel's menu ("val", "es").
    void colors(const QString &idioma);

    // The close button of the top panel: refuses while family programs are open.
    void JvBarraSuperiorClose();
    // Hides into the notification area, or shows again.
    void ShowAll1Click();
    // Hides the window, its icon in the notification area standing for it.
    void EsconderEnBandeja();
    bool EnBandeja() const { return m_enBandeja; }
    // A second launcher asks this one to show itself: a minimised window is restored, a
    // shown one brought to the front; one in the notification area stays there.
    void MostrarRivido();

Q_SIGNALS:
    // The launcher has closed for good (the window may have been hidden in the tray).
    void cerrado();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // False, after telling the user, while a program of the family is open.
    bool PuedeCerrar();
    void construirControles();
    void CargarMenu(const QString &fichero, const QString &idioma);
    void mensaje(const QString &texto);
    void mensajeDosIdiomas(const QString &espanol, const QString &valenciano);
    void avisoEn(const QString &texto, bool valenciano);

    QString m_carpeta;
    Lanzador *m_lanzador = nullptr;
    BarraProgramas *m_barra = nullptr;
    QLabel *m_titulo = nullptr;
    QMenu *m_menuPrincipal = nullptr;
    QMenu *m_menuBandeja = nullptr;
    QMenu *m_menuIdioma = nullptr;
    QAction *m_minimiza = nullptr;
    QAction *m_esconde = nullptr;
    QAction *m_item1 = nullptr;
    QAction *m_separadorBandeja = nullptr;
    QAction *m_abrir = nullptr;
    QSystemTrayIcon *m_bandeja = nullptr;
    std::optional<xml::XmlDocument> m_menuCargado;
    bool m_puedeEjecutar = false;
    bool m_cerrarSinPreguntar = false;
    bool m_otraInstancia = false;
    bool m_enBandeja = false;
    int m_pausaMs = 3000;
};

} // namespace qlm::lanzador
