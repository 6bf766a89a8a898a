#pragma once

#include <QDockWidget>
#include <QList>
#include <QPointer>
#include <QTabWidget>

class QMainWindow;

// Tool windows that dock into the main window, float on their own and stack as tabs. The
// toolkit's dock widgets do the dragging, dropping, splitting and tabbing; this layer keeps
// what the programs rely on: one handler that knows the dock sites and windows and reports
// every change, dock sites that remember their extent while empty and never shrink below
// their minimum, and windows that remember where they were last.
namespace qlm {

class TDockPanel;
class TDockableForm;

class TDockHandler : public QObject
{
    Q_OBJECT
public:
    ~TDockHandler() override;

    QMainWindow *HostForm() const { return m_host; }

    // Grip bars on tabs; the main window switches them off. Kept for the tab drawing of
    // hosts that draw their own tabs; the toolkit's tabs have none.
    bool Grips = true;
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
    QList<TDockPanel *> DockPanels() const;
    QList<TDockableForm *> DockableForms() const;
    // The dock site of a window, null when it floats or is hidden in no site.
    TDockPanel *PanelDe(const TDockableForm *forma) const;

Q_SIGNALS:
    // Raised after every relayout (the main window keeps its view state in step).
    void OnChange();

private:
    friend TDockHandler *DockHandler(QMainWindow *host);
    explicit TDockHandler(QMainWindow *host);

    QMainWindow *m_host;
    int m_tabStyle = 0;
    int m_updateCount = 0;
    QList<QPointer<TDockPanel>> m_panels;
    QList<QPointer<TDockableForm>> m_formas;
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

    // Docks a window into the site, at the remembered extent when it is the only one.
    void Acoplar(TDockableForm *forma);
    // Stacks a window onto one already docked here: both become tabs.
    void Apilar(TDockableForm *destino, TDockableForm *forma);

    bool Vertical() const;

private:
    friend class TDockableForm;
    void ClienteMostrado(TDockableForm *forma);
    void ClienteOcultado(TDockableForm *forma);
    void ClienteSale(TDockableForm *forma, int extension);
    void ClienteEntra(TDockableForm *forma);
    void AplicarExtension(TDockableForm *forma, int extension);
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
    // frame carries its caption while it floats; the dock widget's title bar does both.
    void ActualizarCabecera();
    bool CabeceraVisible() const;

    Sitio UltimoHost() const { return m_ultimoHost; }
    TDockPanel *Panel() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void RegistrarSitio();
    void FinDeAcople(bool flotante);

    Sitio m_ultimoHost = Sitio::Ninguno;
    int m_extensionAcoplada = 0;
    QPointer<TDockPanel> m_panelAnterior;
};

} // namespace qlm
