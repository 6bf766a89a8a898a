#include "shell/DockPanel.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QTimer>

namespace qlm {
namespace {
QPointer<TDockHandler> g_handler;
}

// --- TDockHandler ---------------------------------------------------------------------

TDockHandler *DockHandler(QMainWindow *host)
{
    if (!g_handler)
        g_handler = new TDockHandler(host);
    return g_handler;
}

TDockHandler::TDockHandler(QMainWindow *host) : QObject(host), m_host(host)
{
    m_host->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
}

TDockHandler::~TDockHandler() = default;

void TDockHandler::SetTabStyle(int estilo)
{
    m_tabStyle = estilo;
}

void TDockHandler::BeginUpdate()
{
    ++m_updateCount;
}

void TDockHandler::EndUpdate()
{
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount == 0)
        Changed();
}

void TDockHandler::Changed()
{
    if (m_updateCount == 0)
        Update();
}

void TDockHandler::Update()
{
    // The toolkit collapses an empty site and adds or removes its splitter by itself; what
    // is left is keeping the visible windows of a site at or above its minimum.
    for (const auto &panel : std::as_const(m_panels)) {
        if (!panel)
            continue;
        for (TDockableForm *forma : panel->ClientesVisibles()) {
            if (panel->Vertical())
                forma->setMinimumWidth(panel->MinSize);
            else
                forma->setMinimumHeight(panel->MinSize);
        }
    }
    Q_EMIT OnChange();
}

void TDockHandler::AddDockPanel(TDockPanel *panel)
{
    if (!m_panels.contains(panel))
        m_panels.append(panel);
}

void TDockHandler::RemoveDockPanel(TDockPanel *panel)
{
    m_panels.removeAll(panel);
}

void TDockHandler::AddDockableForm(TDockableForm *forma)
{
    if (!m_formas.contains(forma))
        m_formas.append(forma);
}

void TDockHandler::RemoveDockableForm(TDockableForm *forma)
{
    m_formas.removeAll(forma);
}

QList<TDockPanel *> TDockHandler::DockPanels() const
{
    QList<TDockPanel *> lista;
    for (const auto &p : m_panels) {
        if (p)
            lista.append(p);
    }
    return lista;
}

QList<TDockableForm *> TDockHandler::DockableForms() const
{
    QList<TDockableForm *> lista;
    for (const auto &f : m_formas) {
        if (f)
            lista.append(f);
    }
    return lista;
}

TDockPanel *TDockHandler::PanelDe(const TDockableForm *forma) const
{
    if (!forma || forma->isFloating())
        return nullptr;
    const Qt::DockWidgetArea area = m_host->dockWidgetArea(const_cast<TDockableForm *>(forma));
    for (const auto &p : m_panels) {
        if (p && p->Area() == area)
            return p;
    }
    return nullptr;
}

// --- TDockPanel -----------------------------------------------------------------------

TDockPanel::TDockPanel(QMainWindow *host, Qt::DockWidgetArea area, const QString &nombre)
    : QObject(host), m_host(host), m_area(area)
{
    setObjectName(nombre);
    DockHandler(host)->AddDockPanel(this);
}

TDockPanel::~TDockPanel()
{
    if (g_handler)
        g_handler->RemoveDockPanel(this);
}

bool TDockPanel::Vertical() const
{
    return m_area == Qt::LeftDockWidgetArea || m_area == Qt::RightDockWidgetArea;
}

QTabWidget::TabPosition TDockPanel::TabPosition() const
{
    return m_host->tabPosition(m_area);
}

void TDockPanel::SetTabPosition(QTabWidget::TabPosition posicion)
{
    m_host->setTabPosition(m_area, posicion);
}

int TDockPanel::ExtensionDe(const QWidget *w) const
{
    return Vertical() ? w->width() : w->height();
}

QList<TDockableForm *> TDockPanel::ClientesVisibles() const
{
    QList<TDockableForm *> lista;
    if (!g_handler)
        return lista;
    for (TDockableForm *f : g_handler->DockableForms()) {
        if (!f->isFloating() && !f->isHidden() && m_host->dockWidgetArea(f) == m_area)
            lista.append(f);
    }
    return lista;
}

int TDockPanel::Extension() const
{
    int extension = 0;
    for (TDockableForm *f : ClientesVisibles())
        extension = qMax(extension, ExtensionDe(f));
    return extension;
}

void TDockPanel::AplicarExtension(TDockableForm *forma, int extension)
{
    // The window's own layout settles after the event that docked or showed it.
    QPointer<TDockableForm> destino(forma);
    QTimer::singleShot(0, this, [this, destino, extension] {
        if (destino && !destino->isFloating() && !destino->isHidden())
            m_host->resizeDocks({destino.data()}, {extension},
                                Vertical() ? Qt::Horizontal : Qt::Vertical);
    });
}

void TDockPanel::Acoplar(TDockableForm *forma)
{
    iWidth = qMax(iWidth, MinSize);
    const bool unico = ClientesVisibles().isEmpty();
    m_host->addDockWidget(m_area, forma);
    forma->setFloating(false);
    forma->show();
    if (unico)
        AplicarExtension(forma, iWidth);
    DockHandler(m_host)->Changed();
}

void TDockPanel::Apilar(TDockableForm *destino, TDockableForm *forma)
{
    forma->setFloating(false);
    m_host->tabifyDockWidget(destino, forma);
    forma->show();
    forma->raise();
    DockHandler(m_host)->Changed();
}

void TDockPanel::ClienteMostrado(TDockableForm *forma)
{
    if (ClientesVisibles() == QList<TDockableForm *>{forma})
        AplicarExtension(forma, iWidth);
}

void TDockPanel::ClienteOcultado(TDockableForm *forma)
{
    const int extension = ExtensionDe(forma);
    if (extension >= MinSize)
        iWidth = extension;
}

void TDockPanel::ClienteSale(TDockableForm *forma, int extension)
{
    Q_UNUSED(forma);
    if (extension >= MinSize)
        iWidth = extension;
}

void TDockPanel::ClienteEntra(TDockableForm *forma)
{
    iWidth = qMax(iWidth, MinSize);
    if (ClientesVisibles() == QList<TDockableForm *>{forma})
        AplicarExtension(forma, iWidth);
}

// --- TDockableForm --------------------------------------------------------------------

TDockableForm::TDockableForm(const QString &titulo, QMainWindow *host) : QDockWidget(titulo, host)
{
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    DockHandler(host)->AddDockableForm(this);
    connect(this, &QDockWidget::topLevelChanged, this, &TDockableForm::FinDeAcople);
    connect(this, &QDockWidget::dockLocationChanged, this, [this] {
        if (!isFloating())
            FinDeAcople(false);
    });
}

TDockableForm::~TDockableForm()
{
    if (g_handler)
        g_handler->RemoveDockableForm(this);
}

TDockPanel *TDockableForm::Panel() const
{
    return g_handler ? g_handler->PanelDe(this) : nullptr;
}

void TDockableForm::RegistrarSitio()
{
    auto *host = qobject_cast<QMainWindow *>(parentWidget());
    if (isFloating() || !host || !Panel())
        m_ultimoHost = Sitio::Ninguno;
    else if (!host->tabifiedDockWidgets(this).isEmpty())
        m_ultimoHost = Sitio::Pestana;
    else
        m_ultimoHost = Sitio::Panel;
}

void TDockableForm::Mostrar(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    show();
    // A stacked window becomes the current tab; a floating one comes to the front.
    raise();
    if (isFloating())
        activateWindow();
}

bool TDockableForm::EstaVisible() const
{
    if (isHidden())
        return false;
    if (isFloating())
        return isVisible();
    const QWidget *host = parentWidget();
    return host && host->isVisible();
}

void TDockableForm::ActualizarCabecera()
{
    // Nothing to draw: the dock widget's own title bar is the strip while docked, and a
    // floating window shows its caption in its frame.
}

bool TDockableForm::CabeceraVisible() const
{
    return !isFloating() && Panel() != nullptr;
}

void TDockableForm::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    RegistrarSitio();
    if (TDockPanel *panel = Panel())
        panel->ClienteMostrado(this);
    if (g_handler)
        g_handler->Changed();
}

void TDockableForm::hideEvent(QHideEvent *event)
{
    QDockWidget::hideEvent(event);
    RegistrarSitio();
    if (TDockPanel *panel = Panel(); panel && isHidden())
        panel->ClienteOcultado(this);
    if (g_handler)
        g_handler->Changed();
}

void TDockableForm::resizeEvent(QResizeEvent *event)
{
    QDockWidget::resizeEvent(event);
    if (TDockPanel *panel = Panel(); panel && !isFloating()) {
        m_panelAnterior = panel;
        m_extensionAcoplada = panel->Vertical() ? width() : height();
    }
}

void TDockableForm::FinDeAcople(bool flotante)
{
    if (flotante) {
        // Leaving a site: it remembers the extent the window had there.
        if (m_panelAnterior)
            m_panelAnterior->ClienteSale(this, m_extensionAcoplada);
        setMinimumSize(0, 0);
    } else if (TDockPanel *panel = Panel()) {
        m_panelAnterior = panel;
        panel->ClienteEntra(this);
    }
    RegistrarSitio();
    ActualizarCabecera();
    if (g_handler)
        g_handler->Changed();
}

} // namespace qlm
