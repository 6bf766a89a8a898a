#pragma once

#include <QDockWidget>
#include <QList>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <utility>

class QMainWindow;

// Tool windows that dock into the main window, float on their own and stack as tabs. The
// toolkit's dock widgets do the dragging, dropping, splitting and tabbing; this layer keeps
// what the programs rely on: one handler that knows the dock sites and windows and reports
// every change, dock sites that remember their extent while empty and never shrink below
// their minimum, and windows that remember where they were last.
namespace qlm {

class TDockPanel;
class TDockableForm;
class TPageControlHost;

// The layout text: every level is a comma-separated list of name=value pairs; an item holding
// a blank, a comma or a quote is quoted, its quotes doubled, so a whole level can be a value.
namespace disposicion {
using Pares = QList<std::pair<QString, QString>>;
QString Escribir(const Pares &pares);
Pares Leer(const QString &texto);
// The value of the first pair with that name; empty when there is none.
QString Valor(const Pares &pares, const QString &nombre);
int Entero(const Pares &pares, const QString &nombre, int porDefecto);
// Only "FALSE" is false; a missing value takes the default.
bool Booleano(const Pares &pares, const QString &nombre, bool porDefecto);
inline QString Booleano(bool valor)
{
    return valor ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
// Bounds of a window position: Left, Top, Width, Height (defaults 0, 0, 200, 200).
QRect Limites(const Pares &pares);
} // namespace disposicion

class TDockHandler : public QObject
{
    Q_OBJECT
public:
    ~TDockHandler() override;

    QMainWindow *HostForm() const { return m_host; }

    int TabStyle() const { return m_tabStyle; }
    void SetTabStyle(int estilo);

    void BeginUpdate();
    void EndUpdate();
    // Relayout once no update is pending; every dock, undock, show and hide ends here.
    void Changed();
    void Update();

    void AddDockPanel(TDockPanel *panel);
    void RemoveDockPanel(TDockPanel *panel);
    void AddDockableForm(TDockableForm *forma);
    void RemoveDockableForm(TDockableForm *forma);
    void AddPageControlHost(TPageControlHost *host);
    void RemovePageControlHost(TPageControlHost *host);
    QList<TDockPanel *> DockPanels() const;
    QList<TDockableForm *> DockableForms() const;
    QList<TPageControlHost *> PageControlHosts() const;
    // The dock site of a window, null when it floats or is hidden in no site.
    TDockPanel *PanelDe(const QDockWidget *forma) const;

    // The whole arrangement as one text, and back. No command of the programs saves or
    // restores one; the format is kept for whoever needs it ("Version" "1", and the older
    // format on reading).
    QString SaveLayout() const;
    void LoadLayout(const QString &texto);
    // What the layout saves under "OtherHosts".
    std::function<QString()> OnSaveOtherHosts;
    // True while a layout is being restored.
    static bool Cargando();

    // Where windows that are docked but nowhere in sight wait: a hidden site of the host.
    QWidget *ParkingSite();
    void Aparcar(QDockWidget *ventana);
    // Floats a window at a screen rectangle, taking it out of any site.
    void Flotar(QDockWidget *ventana, const QRect &donde);
    TDockableForm *Forma(const QString &nombre) const;
    TPageControlHost *Host(const QString &nombre) const;
    TDockPanel *Panel(const QString &nombre) const;

Q_SIGNALS:
    // Raised after every relayout (the main window keeps its view state in step).
    void OnChange();
    // A window to dock into a host this unit does not know: the host's class name, "=" and
    // the window's name (or "MainForm=" and the older layout's value).
    void OnRestoreOtherHosts(const QString &texto);

private:
    friend TDockHandler *DockHandler(QMainWindow *host);
    explicit TDockHandler(QMainWindow *host);
    void CargarAntigua(const disposicion::Pares &pares);

    QMainWindow *m_host;
    int m_tabStyle = 0;
    int m_updateCount = 0;
    QPointer<QWidget> m_parking;
    QList<QPointer<TDockPanel>> m_panels;
    QList<QPointer<TDockableForm>> m_formas;
    QList<QPointer<TPageControlHost>> m_hosts;
};

// The process's one handler, made on the first call with that window as its host.
TDockHandler *DockHandler(QMainWindow *host);

// A dock site: one edge of the host window.
class TDockPanel : public QObject
{
    Q_OBJECT
public:
    TDockPanel(QMainWindow *host, Qt::DockWidgetArea area, const QString &nombre);
    ~TDockPanel() override;

    // Remembered extent (height for top and bottom sites, width for the others).
    int iWidth = 200;
    // Smallest extent while the site holds a visible window.
    int MinSize = 50;

    Qt::DockWidgetArea Area() const { return m_area; }
    QTabWidget::TabPosition TabPosition() const;
    void SetTabPosition(QTabWidget::TabPosition posicion);

    // Docked, visible windows of this site; none means the site is collapsed.
    QList<TDockableForm *> ClientesVisibles() const;
    bool Colapsado() const { return ClientesVisibles().isEmpty(); }
    // The site's extent now: 0 when collapsed.
    int Extension() const;

    // Docks a window (or a tab host) into the site, at the remembered extent when it is the
    // only one.
    void Acoplar(QDockWidget *forma);
    // Stacks a window onto one already docked here: a new tab host takes the place of the
    // docked one and holds both as tabs. The host, or null when the windows are not both here.
    TPageControlHost *Apilar(TDockableForm *destino, TDockableForm *forma);
    // Windows and tab hosts docked here, in order.
    QList<QDockWidget *> Clientes() const;

    // The site's layout text: "DockClients", "Width", "Height", "iWidth", "DockingData".
    QString SaveLayout() const;
    void LoadLayout(const QString &texto);

    bool Vertical() const;

private:
    friend class TDockableForm;
    void ClienteMostrado(TDockableForm *forma);
    void ClienteOcultado(TDockableForm *forma);
    void ClienteSale(TDockableForm *forma, int extension);
    void ClienteEntra(TDockableForm *forma);
    void AplicarExtension(QDockWidget *forma, int extension);
    int ExtensionDe(const QWidget *w) const;

    QMainWindow *m_host;
    Qt::DockWidgetArea m_area;
};

// The base of the windows that dock.
class TDockableForm : public QDockWidget
{
    Q_OBJECT
public:
    enum class Sitio { Ninguno, Panel, Pestana };

    TDockableForm(const QString &titulo, QMainWindow *host);
    ~TDockableForm() override;

    // False hides the window. True shows it where it was and brings it forward: as the
    // current tab when it is stacked, above the others when it floats.
    void Mostrar(bool visible);
    // Visible, and so is every window it sits in; a tab that is not the current one still
    // counts as showing.
    bool EstaVisible() const;
    // The title strip is shown while the window is docked in a site and the window's own
    // frame carries its caption while it floats; the dock widget's title bar does both. A
    // tab of a tab host shows none.
    void ActualizarCabecera();
    bool CabeceraVisible() const;

    Sitio UltimoHost() const { return m_ultimoHost; }
    TDockPanel *Panel() const;
    // The tab host the window is a tab of, null when none.
    TPageControlHost *HostDePestana() const;

    // The window's position text: "Left", "Top" (screen), "Width", "Height", "Visible",
    // "Floating" (true when it is in no site).
    QString GuardarPosicion() const;
    void RestaurarPosicion(const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TDockHandler;
    friend class TPageControlHost;
    void RegistrarSitio();
    void FinDeAcople(bool flotante);

    Sitio m_ultimoHost = Sitio::Ninguno;
    int m_extensionAcoplada = 0;
    QPointer<TDockPanel> m_panelAnterior;
};

// A small tool window that holds docked windows as the tabs of its page control. It docks
// into a site or floats like any window; once an undocked tab leaves it with one window or
// none, it dissolves: that window takes its place and the host closes.
class TPageControlHost : public QDockWidget
{
    Q_OBJECT
public:
    TPageControlHost(QMainWindow *host, const QString &nombre);
    ~TPageControlHost() override;

    QTabWidget *PageControl() const { return m_paginas; }
    QList<TDockableForm *> Paginas() const;
    // Adds a window as a tab (the current one); a window already here is not taken again.
    bool Anadir(TDockableForm *forma);
    // Takes a window out, floating at its screen rectangle.
    void Quitar(TDockableForm *forma);
    bool Disolviendo() const { return m_disolviendo; }

    // "DockedControls", "ActivePage", "Left", "Top", "Width", "Height", "TabPos", "Visible",
    // "Floating".
    QString SaveLayout() const;
    void LoadLayout(const QString &texto);

private:
    void Disolver();
    void ActualizarCaption();

    QTabWidget *m_paginas;
    bool m_disolviendo = false;
};

} // namespace qlm
