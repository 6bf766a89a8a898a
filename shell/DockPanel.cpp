/*
 * Keeps a main window's dockable windows, the edge sites that receive them and the tabbed
 * containers that group them, and turns their arrangement into text and back. One handler, created
 * on first use and owned by the host, holds the registries through which the other objects find
 * one another. Window events update the remembered extent of a site and end in the handler's
 * Changed, which a running update holds back. Saving nests name=value lists inside each other.
 * Loading first floats and hides all registered windows, then restores floating windows, tab
 * containers and edge sites in that order, because a site may name a container that has to exist
 * by then.
 */
#include "shell/DockPanel.h"

#include <algorithm>

#include <QDataStream>
#include <QMainWindow>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace qlm {
namespace {
// Becomes null by itself when the host window destroys the handler. Panels, windows and tab hosts
// can outlive it during shutdown, which is why they test it before use.
QPointer<TDockHandler> g_handler;
// True only while TDockHandler::LoadLayout runs; Cargando exposes it.
bool g_cargando = false;

// The area a window may take in the host: the bottom when allowed, else its first.
Qt::DockWidgetArea areaPermitida(const QDockWidget *w)
{
    if (w->isAreaAllowed(Qt::BottomDockWidgetArea))
        return Qt::BottomDockWidgetArea;
    for (Qt::DockWidgetArea a :
         {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea}) {
        if (w->isAreaAllowed(a))
            return a;
    }
    // With no area allowed the bottom is still returned, so callers always get a real area to dock
    // into.
    return Qt::BottomDockWidgetArea;
}

// A window's rectangle on the screen, wherever it sits.
QRect enPantalla(const QWidget *w)
{
    // A top-level window's geometry is already in screen coordinates, while that of a child is
    // relative to its parent and has to be mapped.
    if (w->isWindow())
        return w->geometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

// --- Layout text --------------------------------------------------------------------------

namespace disposicion {

// Joins the pairs as comma-separated name=value items, quoting an item as a whole when needed. A
// value may itself be such a text, and each level then doubles the quotes of the one inside: the
// pair Caption, "b c" gives "Caption=b c" in quotes, and placing that under Form gives
// "Form=""Caption=b c""".
QString Escribir(const Pares &pares)
{
    QStringList items;
    for (const auto &[nombre, valor] : pares) {
        const QString item = nombre + u'=' + valor;
        // These are the characters that would end or split a bare item in Leer, which treats
        // everything up to the space character as blank. An equals sign needs no quoting because
        // the reader splits at the first one.
        const bool citar = std::any_of(item.cbegin(), item.cend(),
                                       [](QChar c) { return c <= u' ' || c == u',' || c == u'"'; });
        if (citar)
            items.append(QLatin1Char('"') +
                         QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                         QLatin1Char('"'));
        else
            items.append(item);
    }
    return items.join(u',');
}

// Reverses Escribir in two passes: cut the text into items, then split each into name and value.
// It never fails: an unclosed quote runs to the end of the text, and empty text gives an empty
// list. Only one level is undone, so a nested value has to be passed to Leer again.
Pares Leer(const QString &texto)
{
    Pares pares;
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    const auto blancos = [&] {
        while (i < n && texto.at(i) <= u' ')
            ++i;
    };
    blancos();
    while (i < n) {
        QString item;
        if (texto.at(i) == u'"') {
            // A quoted item runs to the quote that is not doubled.
            for (++i; i < n; ++i) {
                if (texto.at(i) == u'"') {
                    // A doubled quote stands for one literal quote and both characters are
                    // consumed; a single one closes the item.
                    if (i + 1 < n && texto.at(i + 1) == u'"') {
                        item += u'"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    item += texto.at(i);
                }
            }
        } else {
            const qsizetype desde = i;
            // A bare item also ends at a blank, so "a b" gives two items even without a comma
            // between them.
            while (i < n && texto.at(i) > u' ' && texto.at(i) != u',')
                ++i;
            item = texto.mid(desde, i - desde);
        }
        items.append(item);
        blancos();
        if (i < n && texto.at(i) == u',') {
            ++i;
            // A comma as the very last character announces one more, empty item: "a," gives two
            // items.
            if (i == n)
                items.append(QString());
            blancos();
        }
    }
    for (const QString &item : std::as_const(items)) {
        // Splitting at the first equals sign lets the value contain others: "x=Left=5" gives the
        // name x and the value "Left=5". An item without one becomes a name with an empty value.
        const qsizetype igual = item.indexOf(u'=');
        if (igual < 0)
            pares.append({item, QString()});
        else
            pares.append({item.left(igual), item.mid(igual + 1)});
    }
    return pares;
}

// The first pair of that name wins, in any case. A missing name and an empty value look the same
// to a caller that tests isEmpty.
QString Valor(const Pares &pares, const QString &nombre)
{
    for (const auto &[n, v] : pares) {
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

// The default stands in for a missing name, for text that is not a whole number and for a number
// outside the range of int.
int Entero(const Pares &pares, const QString &nombre, int porDefecto)
{
    bool ok = false;
    const int v = Valor(pares, nombre).trimmed().toInt(&ok);
    return ok ? v : porDefecto;
}

// Any text other than FALSE counts as true, so "0" is true as well; only a missing or empty value
// gives the default.
bool Booleano(const Pares &pares, const QString &nombre, bool porDefecto)
{
    const QString v = Valor(pares, nombre);
    if (v.isEmpty())
        return porDefecto;
    return v.compare(u"FALSE", Qt::CaseInsensitive) != 0;
}

// Each side falls back on its own, so an empty list gives a 200 by 200 rectangle at the origin.
QRect Limites(const Pares &pares)
{
    return QRect(Entero(pares, QStringLiteral("Left"), 0), Entero(pares, QStringLiteral("Top"), 0),
                 Entero(pares, QStringLiteral("Width"), 200),
                 Entero(pares, QStringLiteral("Height"), 200));
}

} // namespace disposicion

using disposicion::Pares;

// --- TDockHandler ---------------------------------------------------------------------

TDockHandler *DockHandler(QMainWindow *host)
{
    // The host matters only when the handler is created; later calls return the existing handler
    // whatever window they pass.
    if (!g_handler)
        g_handler = new TDockHandler(host);
    return g_handler;
}

TDockHandler::TDockHandler(QMainWindow *host) : QObject(host), m_host(host)
{
    // This replaces the whole option set and leaves nested docks off, so an area is one row or
    // column of windows.
    m_host->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
}

TDockHandler::~TDockHandler() = default;

void TDockHandler::SetTabStyle(int estilo)
{
    m_tabStyle = estilo;
}

// Calls nest. Until the matching EndUpdate, Changed does nothing, so a long rearrangement ends in
// a single update.
void TDockHandler::BeginUpdate()
{
    ++m_updateCount;
}

void TDockHandler::EndUpdate()
{
    // An EndUpdate without its BeginUpdate does not push the count below zero, which would block
    // later updates; it still reports a change.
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

// Applies each site's minimum across its edge: width for the left and right, height for the top
// and bottom. The signal goes out last, when listeners can already rely on the minimums, and also
// when nothing differs from before.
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

// The members of a registry that still exist.
template <class T> QList<T *> vivos(const QList<QPointer<T>> &registro)
{
    // The result is a separate list, so callers can change the registry while they walk it, as
    // LoadLayout does when it deletes the tab hosts.
    QList<T *> lista;
    for (const QPointer<T> &o : registro) {
        if (o)
            lista.append(o);
    }
    return lista;
}

QList<TDockPanel *> TDockHandler::DockPanels() const
{
    return vivos(m_panels);
}

QList<TDockableForm *> TDockHandler::DockableForms() const
{
    return vivos(m_formas);
}

void TDockHandler::AddPageControlHost(TPageControlHost *host)
{
    if (!m_hosts.contains(host))
        m_hosts.append(host);
}

void TDockHandler::RemovePageControlHost(TPageControlHost *host)
{
    m_hosts.removeAll(host);
}

QList<TPageControlHost *> TDockHandler::PageControlHosts() const
{
    return vivos(m_hosts);
}

// Derives the site from where the toolkit currently has the window, so nothing has to be kept in
// step. Null means floating, parked, inside a tab page (the parent is then not the host) or docked
// in an area that has no registered panel.
TDockPanel *TDockHandler::PanelDe(const QDockWidget *forma) const
{
    if (!forma || forma->isFloating() || forma->parentWidget() != m_host)
        return nullptr;
    const Qt::DockWidgetArea area = m_host->dockWidgetArea(const_cast<QDockWidget *>(forma));
    for (const auto &p : m_panels) {
        if (p && p->Area() == area)
            return p;
    }
    return nullptr;
}

bool TDockHandler::Cargando()
{
    return g_cargando;
}

// A hidden child of the host, created on first need. Windows kept here belong to no dock area but
// still have an owner.
QWidget *TDockHandler::ParkingSite()
{
    if (!m_parking) {
        m_parking = new QWidget(m_host);
        m_parking->setObjectName(QStringLiteral("ParkingSite"));
        m_parking->hide();
    }
    return m_parking;
}

// Takes the window out of wherever it is and hides it without destroying it. Layout loading uses
// this for windows that a panel or tab host will claim in a later step.
void TDockHandler::Aparcar(QDockWidget *ventana)
{
    if (ventana->parentWidget() == m_host)
        m_host->removeDockWidget(ventana);
    if (auto *forma = qobject_cast<TDockableForm *>(ventana)) {
        // Quitar puts the window back into the main window as a floating one, so the move to the
        // parking site has to follow it.
        if (TPageControlHost *host = forma->HostDePestana())
            host->Quitar(forma);
    }
    ventana->setParent(ParkingSite());
    ventana->hide();
}

// Makes the window float at the given screen rectangle, from a dock area, a tab page or the
// parking site. Whether it is shown or hidden is kept.
void TDockHandler::Flotar(QDockWidget *ventana, const QRect &donde)
{
    if (auto *forma = qobject_cast<TDockableForm *>(ventana)) {
        if (TPageControlHost *host = forma->HostDePestana())
            host->Quitar(forma);
    }
    // The window has to belong to one of the host's dock areas before it can float as one of its
    // docks, so a stray one is docked briefly. Changing the parent hides a widget, hence the saved
    // visibility.
    if (ventana->parentWidget() != m_host ||
        m_host->dockWidgetArea(ventana) == Qt::NoDockWidgetArea) {
        const bool visible = !ventana->isHidden();
        if (ventana->parentWidget() != m_host)
            ventana->setParent(m_host);
        m_host->addDockWidget(areaPermitida(ventana), ventana);
        ventana->setVisible(visible);
    }
    ventana->setFloating(true);
    // Set after floating, because the dock area controls the geometry of a docked window.
    ventana->setGeometry(donde);
}

// The first of the list named so, names compared without regard to case: a layout text may
// spell a window's name in any case.
template <class T> T *porNombre(const QList<T *> &lista, const QString &nombre)
{
    for (T *o : lista) {
        if (o->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return o;
    }
    return nullptr;
}

TDockableForm *TDockHandler::Forma(const QString &nombre) const
{
    return porNombre(DockableForms(), nombre);
}

TPageControlHost *TDockHandler::Host(const QString &nombre) const
{
    return porNombre(PageControlHosts(), nombre);
}

TDockPanel *TDockHandler::Panel(const QString &nombre) const
{
    return porNombre(DockPanels(), nombre);
}

// A window's own record goes where it currently lives: here when it is in neither a site nor a tab
// host, otherwise in its container's text. A docked tab host appears twice, under PageControlHosts
// and among its panel's clients, and loading uses the first to build it and the second to dock it.
QString TDockHandler::SaveLayout() const
{
    Pares flotantes, hosts, paneles;
    for (TDockableForm *f : DockableForms()) {
        if (!f->Panel() && !f->HostDePestana())
            flotantes.append({f->objectName(), f->GuardarPosicion()});
    }
    for (TPageControlHost *h : PageControlHosts())
        hosts.append({h->objectName(), h->SaveLayout()});
    for (TDockPanel *p : DockPanels())
        paneles.append({p->objectName(), p->SaveLayout()});
    return disposicion::Escribir(
        {{QStringLiteral("FloatingDockForms"), disposicion::Escribir(flotantes)},
         {QStringLiteral("PageControlHosts"), disposicion::Escribir(hosts)},
         {QStringLiteral("DockPanels"), disposicion::Escribir(paneles)},
         {QStringLiteral("OtherHosts"), OnSaveOtherHosts ? OnSaveOtherHosts() : QString()},
         {QStringLiteral("Version"), QStringLiteral("1")}});
}

// Replaces the whole arrangement. Names that match no registered window are skipped, and windows
// the text does not mention stay floating and hidden, so an empty text hides all of them.
void TDockHandler::LoadLayout(const QString &texto)
{
    BeginUpdate();
    g_cargando = true;
    // Everything leaves its place first: windows float where they are, hidden, and the tab
    // hosts go.
    for (TDockableForm *f : DockableForms()) {
        // Read before Flotar, since leaving a tab or a site changes the window's place.
        const QRect donde = enPantalla(f);
        Flotar(f, donde);
        f->hide();
        f->RegistrarSitio();
    }
    for (TPageControlHost *h : PageControlHosts()) {
        RemovePageControlHost(h);
        // Flotar has just emptied the host through Quitar, which may have queued Disolver. That
        // timer has the host as its receiver, so deleting the host cancels the call.
        delete h;
    }
    const Pares pares = disposicion::Leer(texto);
    if (disposicion::Valor(pares, QStringLiteral("Version")) == u"1") {
        for (const auto &[nombre, posicion] :
             disposicion::Leer(disposicion::Valor(pares, QStringLiteral("FloatingDockForms")))) {
            if (TDockableForm *f = Forma(nombre))
                f->RestaurarPosicion(posicion);
        }
        for (const auto &[nombre, capa] :
             disposicion::Leer(disposicion::Valor(pares, QStringLiteral("PageControlHosts")))) {
            TPageControlHost *h = Host(nombre);
            // Tab hosts are made here from their saved names, before DockPanels is read, because
            // the panels look them up by name and skip those they cannot find.
            if (!h)
                h = new TPageControlHost(m_host, nombre);
            h->LoadLayout(capa);
        }
        for (const auto &[nombre, capa] :
             disposicion::Leer(disposicion::Valor(pares, QStringLiteral("DockPanels")))) {
            if (TDockPanel *p = Panel(nombre))
                p->LoadLayout(capa);
        }
        const QString otros = disposicion::Valor(pares, QStringLiteral("OtherHosts"));
        if (!otros.isEmpty())
            Q_EMIT OnRestoreOtherHosts(otros);
    } else {
        // Any other version, or none, is read as the older form, with one tab host for each edge.
        CargarAntigua(pares);
    }
    g_cargando = false;
    EndUpdate();
}

// Restores the older form: floating windows, the main window's part, which goes out through the
// same signal as the other hosts, and then one tab host for each edge that lists windows.
void TDockHandler::CargarAntigua(const Pares &pares)
{
    for (const auto &[nombre, posicion] :
         disposicion::Leer(disposicion::Valor(pares, QStringLiteral("Floating")))) {
        if (TDockableForm *f = Forma(nombre))
            f->RestaurarPosicion(posicion);
    }
    const QString principal = disposicion::Valor(pares, QStringLiteral("MainForm"));
    if (!principal.isEmpty())
        Q_EMIT OnRestoreOtherHosts(QStringLiteral("MainForm=") + principal);
    for (const char *borde : {"Left", "Top", "Right", "Bottom"}) {
        const QString lado = QString::fromLatin1(borde);
        const Pares entradas =
            disposicion::Leer(disposicion::Valor(pares, QStringLiteral("pc") + lado));
        // Three entries or fewer means no windows on that edge. Five entries, for example, are the
        // three settings plus windows at indexes 3 and 4.
        if (entradas.size() <= 3)
            continue;
        // Width, Height and TabIndex first, then the windows of the edge's one tab host.
        auto *host = new TPageControlHost(m_host, QStringLiteral("pc") + lado);
        if (TDockPanel *panel = Panel(QStringLiteral("dp") + lado)) {
            panel->Acoplar(host);
            panel->iWidth = panel->Vertical()
                                ? disposicion::Entero(entradas, QStringLiteral("Width"), 200)
                                : disposicion::Entero(entradas, QStringLiteral("Height"), 200);
        }
        for (qsizetype i = 3; i < entradas.size(); ++i) {
            if (TDockableForm *f = Forma(entradas.at(i).first)) {
                host->Anadir(f);
                f->setVisible(disposicion::Booleano(disposicion::Leer(entradas.at(i).second),
                                                    QStringLiteral("Visible"), true));
            }
        }
        const int pagina = disposicion::Entero(entradas, QStringLiteral("TabIndex"), -1);
        // Adding a window makes it the current tab, so a missing or out-of-range TabIndex leaves
        // the last one added in front.
        if (pagina >= 0 && pagina < host->PageControl()->count())
            host->PageControl()->setCurrentIndex(pagina);
        host->show();
    }
}

// --- TDockPanel -----------------------------------------------------------------------

TDockPanel::TDockPanel(QMainWindow *host, Qt::DockWidgetArea area, const QString &nombre)
    : QObject(host), m_host(host), m_area(area)
{
    // The panel is not a widget: it stands for one dock area of the host, and this name is the key
    // by which saved layouts find it.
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

// The size that counts for a site is the one across its edge: 250 for a window of 250 by 600 on
// the left, 600 for the same window at the bottom.
int TDockPanel::ExtensionDe(const QWidget *w) const
{
    return Vertical() ? w->width() : w->height();
}

// Tests isHidden rather than isVisible, so a window counts even while the main window itself is
// not on screen. Tab hosts are not included; Clientes has those.
QList<TDockableForm *> TDockPanel::ClientesVisibles() const
{
    QList<TDockableForm *> lista;
    if (!g_handler)
        return lista;
    for (TDockableForm *f : g_handler->DockableForms()) {
        if (!f->isFloating() && !f->isHidden() && f->parentWidget() == m_host &&
            m_host->dockWidgetArea(f) == m_area)
            lista.append(f);
    }
    return lista;
}

// Includes hidden windows, which a saved layout must not lose, and lists forms first and tab hosts
// after them, each group in registration order.
QList<QDockWidget *> TDockPanel::Clientes() const
{
    QList<QDockWidget *> lista;
    if (!g_handler)
        return lista;
    const auto aqui = [this](QDockWidget *w) {
        return !w->isFloating() && w->parentWidget() == m_host &&
               m_host->dockWidgetArea(w) == m_area;
    };
    for (TDockableForm *f : g_handler->DockableForms()) {
        if (aqui(f))
            lista.append(f);
    }
    for (TPageControlHost *h : g_handler->PageControlHosts()) {
        if (aqui(h))
            lista.append(h);
    }
    return lista;
}

// The largest extent among the windows not hidden. Zero means nothing is showing, which Acoplar
// takes as an empty site.
int TDockPanel::Extension() const
{
    int extension = 0;
    for (QDockWidget *f : Clientes()) {
        if (!f->isHidden())
            extension = qMax(extension, ExtensionDe(f));
    }
    return extension;
}

// Both values are captured now and used on the next pass of the event loop. The pointer covers a
// window destroyed meanwhile, the tests cover one floated or hidden, and the timer is dropped if
// the panel goes.
void TDockPanel::AplicarExtension(QDockWidget *forma, int extension)
{
    // The window's own layout settles after the event that docked or showed it.
    QPointer<QDockWidget> destino(forma);
    QTimer::singleShot(0, this, [this, destino, extension] {
        if (destino && !destino->isFloating() && !destino->isHidden())
            m_host->resizeDocks({destino.data()}, {extension},
                                Vertical() ? Qt::Horizontal : Qt::Vertical);
    });
}

// Docks and shows the window. Only the first one showing in a site receives the remembered extent;
// later ones join the extent the site already has.
void TDockPanel::Acoplar(QDockWidget *forma)
{
    iWidth = qMax(iWidth, MinSize);
    // Measured before docking, or the new window's own size would make the site look occupied.
    const bool unico = Extension() == 0;
    if (forma->parentWidget() != m_host)
        forma->setParent(m_host);
    m_host->addDockWidget(m_area, forma);
    forma->setFloating(false);
    forma->show();
    if (unico)
        AplicarExtension(forma, iWidth);
    DockHandler(m_host)->Changed();
}

// Groups two windows in a new tab host at the place of the first, which has to be docked in this
// site; otherwise nothing changes and null is returned.
TPageControlHost *TDockPanel::Apilar(TDockableForm *destino, TDockableForm *forma)
{
    if (!destino || !forma || destino == forma || destino->Panel() != this)
        return nullptr;
    // The host takes the docked window's place, then holds both.
    int n = 1;
    // Takes the first free number: with PageControlHost1 and PageControlHost2 registered, the new
    // host is PageControlHost3. Layouts find hosts by name, so names must differ.
    while (DockHandler(m_host)->Host(QStringLiteral("PageControlHost%1").arg(n)))
        ++n;
    auto *host = new TPageControlHost(m_host, QStringLiteral("PageControlHost%1").arg(n));
    host->PageControl()->setTabPosition(TabPosition());
    // The split needs the target still docked, so it comes before Anadir takes the target out of
    // the area and leaves its space to the host.
    m_host->splitDockWidget(destino, host, Vertical() ? Qt::Vertical : Qt::Horizontal);
    host->Anadir(destino);
    host->Anadir(forma);
    host->show();
    DockHandler(m_host)->Changed();
    return host;
}

// A window that shows alone gets back the extent the site had; with others showing, their shared
// extent stands.
void TDockPanel::ClienteMostrado(TDockableForm *forma)
{
    if (ClientesVisibles() == QList<TDockableForm *>{forma})
        AplicarExtension(forma, iWidth);
}

void TDockPanel::ClienteOcultado(TDockableForm *forma)
{
    const int extension = ExtensionDe(forma);
    // Extents below MinSize are ignored, so a squeezed window does not become the size the site
    // reopens with.
    if (extension >= MinSize)
        iWidth = extension;
}

// The extent comes from the caller because the window is already floating here and its current
// size says nothing about the site.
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

// Writes the clients' own texts and a binary record of their extents as hexadecimal: a version
// byte of 1, then a name and a 32-bit extent for each client. iWidth is saved separately because
// the measured extent is 0 when nothing is showing.
QString TDockPanel::SaveLayout() const
{
    Pares clientes;
    QByteArray datos;
    QDataStream flujo(&datos, QIODevice::WriteOnly);
    flujo << quint8(1);
    for (QDockWidget *w : Clientes()) {
        const auto *forma = qobject_cast<TDockableForm *>(w);
        clientes.append(
            {w->objectName(), forma ? forma->GuardarPosicion()
                                    : static_cast<const TPageControlHost *>(w)->SaveLayout()});
        // The order of the site's windows and each one's extent.
        flujo << w->objectName() << qint32(ExtensionDe(w));
    }
    const int extension = Extension();
    return disposicion::Escribir(
        {{QStringLiteral("DockClients"), disposicion::Escribir(clientes)},
         {QStringLiteral("Width"), QString::number(Vertical() ? extension : m_host->width())},
         {QStringLiteral("Height"), QString::number(Vertical() ? m_host->height() : extension)},
         {QStringLiteral("iWidth"), QString::number(iWidth)},
         {QStringLiteral("DockingData"), QString::fromLatin1(datos.toHex().toUpper())}});
}

// Docks the listed clients in their saved order, then applies the extents. Forms and tab hosts
// must already exist, as unknown names are passed over.
void TDockPanel::LoadLayout(const QString &texto)
{
    const Pares pares = disposicion::Leer(texto);
    TDockHandler *handler = DockHandler(m_host);
    for (const auto &[nombre, posicion] :
         disposicion::Leer(disposicion::Valor(pares, QStringLiteral("DockClients")))) {
        QDockWidget *w = handler->Forma(nombre);
        if (!w)
            w = handler->Host(nombre);
        if (!w)
            continue;
        Acoplar(w);
        // Acoplar shows what it docks, so the saved visibility has to be applied afterwards.
        w->setVisible(
            disposicion::Booleano(disposicion::Leer(posicion), QStringLiteral("Visible"), true));
    }
    // Read after the docking loop, because docking and hiding windows there can overwrite iWidth.
    iWidth = disposicion::Entero(pares, QStringLiteral("iWidth"), 200);
    QByteArray datos =
        QByteArray::fromHex(disposicion::Valor(pares, QStringLiteral("DockingData")).toLatin1());
    QDataStream flujo(&datos, QIODevice::ReadOnly);
    quint8 version = 0;
    flujo >> version;
    QList<QDockWidget *> ventanas;
    QList<int> extensiones;
    // Empty data reads as version 0 and skips the loop, and a truncated record stops it through
    // the stream status.
    while (version == 1 && !flujo.atEnd() && flujo.status() == QDataStream::Ok) {
        QString nombre;
        qint32 extension = 0;
        flujo >> nombre >> extension;
        QDockWidget *w = handler->Forma(nombre);
        if (!w)
            w = handler->Host(nombre);
        // The whole record is read before this test, so skipping an unknown window keeps the
        // stream aligned. Only windows docked in this site may be resized, and both lists grow
        // together because resizeDocks pairs them by position.
        if (w && flujo.status() == QDataStream::Ok && Clientes().contains(w)) {
            ventanas.append(w);
            extensiones.append(qMax(int(extension), MinSize));
        }
    }
    if (!ventanas.isEmpty())
        m_host->resizeDocks(ventanas, extensiones, Vertical() ? Qt::Horizontal : Qt::Vertical);
}

// --- TDockableForm --------------------------------------------------------------------

TDockableForm::TDockableForm(const QString &titulo, QMainWindow *host) : QDockWidget(titulo, host)
{
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    DockHandler(host)->AddDockableForm(this);
    connect(this, &QDockWidget::topLevelChanged, this, &TDockableForm::FinDeAcople);
    // Moving from one area to another need not pass through a floating state, so topLevelChanged
    // alone would miss it.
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

// Walks up the parents because the window sits in a page inside the tab widget, several levels
// below the host.
TPageControlHost *TDockableForm::HostDePestana() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<TPageControlHost *>(w))
            return host;
    }
    return nullptr;
}

// Records the kind of place the window is in now. The tab host is tested first because a window
// inside one has no panel, and windows the toolkit has stacked over each other in a site count as
// tabs too.
void TDockableForm::RegistrarSitio()
{
    auto *host = qobject_cast<QMainWindow *>(parentWidget());
    if (HostDePestana())
        m_ultimoHost = Sitio::Pestana;
    else if (isFloating() || !host || !Panel())
        m_ultimoHost = Sitio::Ninguno;
    else if (!host->tabifiedDockWidgets(this).isEmpty())
        m_ultimoHost = Sitio::Pestana;
    else
        m_ultimoHost = Sitio::Panel;
}

// Showing also brings the window to the user's attention: its tab becomes current and the tab host
// comes forward.
void TDockableForm::Mostrar(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    show();
    if (TPageControlHost *host = HostDePestana()) {
        for (int i = 0; i < host->PageControl()->count(); ++i) {
            // The tab's widget is the page wrapped around the window, not the window itself, hence
            // the ancestor test.
            if (host->PageControl()->widget(i)->isAncestorOf(this))
                host->PageControl()->setCurrentIndex(i);
        }
        host->show();
        host->raise();
        return;
    }
    // A stacked window becomes the current tab; a floating one comes to the front.
    raise();
    if (isFloating())
        activateWindow();
}

// Tells whether the window is open rather than whether its pixels can be seen: a docked window
// stacked behind another counts as long as the main window is visible.
bool TDockableForm::EstaVisible() const
{
    if (isHidden())
        return false;
    if (TPageControlHost *host = HostDePestana())
        return host->isVisible(); // a tab that is not the current one still shows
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

// Position and size are in screen coordinates even for a docked window. Visible records only an
// explicit hide, so a window behind another tab is saved as visible.
QString TDockableForm::GuardarPosicion() const
{
    const QRect r = enPantalla(this);
    const bool enSitio = Panel() || HostDePestana();
    return disposicion::Escribir({{QStringLiteral("Left"), QString::number(r.left())},
                                  {QStringLiteral("Top"), QString::number(r.top())},
                                  {QStringLiteral("Width"), QString::number(r.width())},
                                  {QStringLiteral("Height"), QString::number(r.height())},
                                  {QStringLiteral("Visible"), disposicion::Booleano(!isHidden())},
                                  {QStringLiteral("Floating"), disposicion::Booleano(!enSitio)}});
}

void TDockableForm::RestaurarPosicion(const QString &texto)
{
    const Pares pares = disposicion::Leer(texto);
    TDockHandler *handler = g_handler;
    const QRect limites = disposicion::Limites(pares);
    if (handler && disposicion::Booleano(pares, QStringLiteral("Floating"), true))
        handler->Flotar(this, limites);
    else if (handler)
        handler->Aparcar(this);
    else
        setGeometry(limites);
    // Last, because Aparcar hides the window whatever the text says.
    setVisible(disposicion::Booleano(pares, QStringLiteral("Visible"), true));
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
    // Hide events also arrive when a parent is hidden. isHidden is true only when the window
    // itself was hidden, and only then should the site remember its extent.
    if (TDockPanel *panel = Panel(); panel && isHidden())
        panel->ClienteOcultado(this);
    if (g_handler)
        g_handler->Changed();
}

// Keeps the latest docked extent up to date, because the window is already floating when
// FinDeAcople learns that it left.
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
        // Drops the minimum that Update set for the site, so the floating window can be made
        // smaller than MinSize.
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

// --- TPageControlHost -------------------------------------------------------------------

TPageControlHost::TPageControlHost(QMainWindow *host, const QString &nombre)
    : QDockWidget(host), m_paginas(new QTabWidget(this))
{
    setObjectName(nombre);
    m_paginas->setObjectName(QStringLiteral("PageControl"));
    m_paginas->setDocumentMode(true);
    setWidget(m_paginas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    resize(396, 264);
    DockHandler(host)->AddPageControlHost(this);
    connect(m_paginas, &QTabWidget::currentChanged, this, &TPageControlHost::ActualizarCaption);
}

TPageControlHost::~TPageControlHost()
{
    // The windows still here go back to the host, hidden, rather than die with it.
    if (g_handler) {
        g_handler->RemovePageControlHost(this);
        // Paginas returns a separate list, which matters here because Aparcar removes each
        // window's tab while the loop runs.
        for (TDockableForm *f : Paginas()) {
            f->setTitleBarWidget(nullptr);
            g_handler->Aparcar(f);
        }
    }
}

QList<TDockableForm *> TPageControlHost::Paginas() const
{
    QList<TDockableForm *> lista;
    for (int i = 0; i < m_paginas->count(); ++i) {
        if (auto *f = m_paginas->widget(i)->findChild<TDockableForm *>())
            lista.append(f);
    }
    return lista;
}

// Wraps the window in a page of its own and makes that tab current. Null, or a window already in
// this host, changes nothing and returns false.
bool TPageControlHost::Anadir(TDockableForm *forma)
{
    if (!forma || Paginas().contains(forma))
        return false;
    QMainWindow *host = g_handler ? g_handler->HostForm() : nullptr;
    // The main window has to release the dock before it is reparented, or its layout would go on
    // managing it.
    if (host && forma->parentWidget() == host)
        host->removeDockWidget(forma);
    auto *pagina = new QWidget;
    auto *capa = new QVBoxLayout(pagina);
    capa->setContentsMargins(0, 0, 0, 0);
    // Reparented, a floating window stops being a window of its own.
    forma->setParent(pagina);
    // A tab shows no title strip of its own: the tab carries the caption.
    forma->setTitleBarWidget(new QWidget(forma));
    capa->addWidget(forma);
    // Changing the parent hid the window, so it has to be shown again; callers restoring a layout
    // set the saved visibility after this call.
    forma->show();
    m_paginas->setCurrentIndex(
        m_paginas->addTab(pagina, forma->windowIcon(), forma->windowTitle()));
    forma->RegistrarSitio();
    ActualizarCaption();
    if (g_handler)
        g_handler->Changed();
    return true;
}

// Returns the window to the main window, floating where its page was on the screen and with its
// visibility unchanged.
void TPageControlHost::Quitar(TDockableForm *forma)
{
    for (int i = 0; i < m_paginas->count(); ++i) {
        QWidget *pagina = m_paginas->widget(i);
        if (!pagina->isAncestorOf(forma))
            continue;
        // Both are read before the tab goes, since removing the page and changing the parent alter
        // them.
        const QRect donde = enPantalla(forma);
        const bool visible = !forma->isHidden();
        m_paginas->removeTab(i);
        forma->setTitleBarWidget(nullptr);
        QMainWindow *host = g_handler ? g_handler->HostForm() : nullptr;
        forma->setParent(host);
        if (host) {
            host->addDockWidget(areaPermitida(forma), forma);
            forma->setFloating(true);
            forma->setGeometry(donde);
        }
        forma->setVisible(visible);
        // Removing a tab does not delete its page, and the window has already been moved out of
        // it.
        pagina->deleteLater();
        forma->RegistrarSitio();
        break;
    }
    ActualizarCaption();
    // With one window or none left the host has no reason to be: it dissolves once the
    // undock has settled.
    int visibles = 0;
    for (TDockableForm *f : Paginas())
        visibles += f->isHidden() ? 0 : 1;
    // Hidden windows do not count: of three tabs with one hidden, removing a visible one leaves a
    // single visible window and the host dissolves. The flag keeps a second removal from queuing
    // another call.
    if (!m_disolviendo && visibles <= 1) {
        m_disolviendo = true;
        QTimer::singleShot(0, this, &TPageControlHost::Disolver);
    }
    if (g_handler)
        g_handler->Changed();
}

// Keeps the first visible window to inherit the host's place and floats the others, hidden ones
// included, then removes the host.
void TPageControlHost::Disolver()
{
    QMainWindow *host = g_handler ? g_handler->HostForm() : nullptr;
    TDockableForm *queda = nullptr;
    for (TDockableForm *f : Paginas()) {
        if (f->isHidden() || queda) {
            const QRect donde = enPantalla(f);
            m_paginas->removeTab(m_paginas->indexOf(f->parentWidget()));
            f->setTitleBarWidget(nullptr);
            // The removed page keeps its parent, so Flotar still finds this host and calls Quitar.
            // That call matches no tab and, with m_disolviendo set, queues nothing.
            if (g_handler)
                g_handler->Flotar(f, donde);
            f->RegistrarSitio();
        } else {
            queda = f;
        }
    }
    if (queda && host) {
        // The last window takes the host's place: its site, or its spot on the screen.
        m_paginas->removeTab(m_paginas->indexOf(queda->parentWidget()));
        queda->setTitleBarWidget(nullptr);
        TDockPanel *panel = g_handler ? g_handler->PanelDe(this) : nullptr;
        if (panel) {
            queda->setParent(host);
            // The split needs this host still docked as its reference, so the host leaves the area
            // only afterwards.
            host->splitDockWidget(this, queda, panel->Vertical() ? Qt::Vertical : Qt::Horizontal);
            queda->show();
        } else if (g_handler) {
            g_handler->Flotar(queda, isFloating() ? geometry() : enPantalla(queda));
            queda->show();
        }
        queda->RegistrarSitio();
    }
    // Unregistered before the final Changed, so listeners no longer find this host in the registry
    // while its deletion is pending.
    if (g_handler)
        g_handler->RemovePageControlHost(this);
    if (host)
        host->removeDockWidget(this);
    hide();
    deleteLater();
    if (g_handler)
        g_handler->Changed();
}

void TPageControlHost::ActualizarCaption()
{
    const int i = m_paginas->currentIndex();
    setWindowTitle(i >= 0 ? m_paginas->tabText(i) : QString());
}

// The active page is saved by its caption, not its index. Without a handler the host counts as
// floating.
QString TPageControlHost::SaveLayout() const
{
    Pares acopladas;
    for (TDockableForm *f : Paginas())
        acopladas.append({f->objectName(), f->GuardarPosicion()});
    const QRect r = enPantalla(this);
    const int activa = m_paginas->currentIndex();
    const bool flotante = g_handler ? !g_handler->PanelDe(this) : true;
    return disposicion::Escribir(
        {{QStringLiteral("DockedControls"), disposicion::Escribir(acopladas)},
         {QStringLiteral("ActivePage"), activa >= 0 ? m_paginas->tabText(activa) : QString()},
         {QStringLiteral("Left"), QString::number(r.left())},
         {QStringLiteral("Top"), QString::number(r.top())},
         {QStringLiteral("Width"), QString::number(r.width())},
         {QStringLiteral("Height"), QString::number(r.height())},
         {QStringLiteral("TabPos"), QString::number(int(m_paginas->tabPosition()))},
         {QStringLiteral("Visible"), disposicion::Booleano(!isHidden())},
         {QStringLiteral("Floating"), disposicion::Booleano(flotante)}});
}

void TPageControlHost::LoadLayout(const QString &texto)
{
    const Pares pares = disposicion::Leer(texto);
    // Hidden while it is filled; the saved visibility is applied at the end.
    hide();
    for (const auto &[nombre, posicion] :
         disposicion::Leer(disposicion::Valor(pares, QStringLiteral("DockedControls")))) {
        TDockableForm *f = g_handler ? g_handler->Forma(nombre) : nullptr;
        if (!f)
            continue;
        Anadir(f);
        f->setVisible(
            disposicion::Booleano(disposicion::Leer(posicion), QStringLiteral("Visible"), true));
    }
    const QString activa = disposicion::Valor(pares, QStringLiteral("ActivePage"));
    for (int i = 0; i < m_paginas->count(); ++i) {
        // Runs after the windows are added, since each addition changes the current tab. Among
        // equal captions the last wins, and with no match the last window added stays current.
        if (m_paginas->tabText(i) == activa)
            m_paginas->setCurrentIndex(i);
    }
    const int posicion = disposicion::Entero(pares, QStringLiteral("TabPos"), 0);
    // The layout text numbers the tab edges 0 top, 1 bottom, 2 left, 3 right.
    static const QTabWidget::TabPosition kPosiciones[] = {QTabWidget::North, QTabWidget::South,
                                                          QTabWidget::West, QTabWidget::East};
    if (posicion >= 0 && posicion < 4)
        m_paginas->setTabPosition(kPosiciones[posicion]);
    if (g_handler) {
        if (disposicion::Booleano(pares, QStringLiteral("Floating"), true))
            g_handler->Flotar(this, disposicion::Limites(pares));
        else
            g_handler->Aparcar(this);
    }
    setVisible(disposicion::Booleano(pares, QStringLiteral("Visible"), true));
    ActualizarCaption();
}

} // namespace qlm
