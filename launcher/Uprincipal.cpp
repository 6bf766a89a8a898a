/*
 * Builds the launcher's window and its notification area menu from the menu file and runs the
 * entry the user picks. After construction FormCreate registers the window, reads the settings,
 * calls the start-up library, fills both menus and starts the updaters, in that order. A button or
 * tray item keeps its handler and two indexes, and the handler looks the entry up again in
 * m_menuCargado. Two flags steer the window's life: m_enBandeja records that it was put away in
 * the notification area, and m_cerrarSinPreguntar lets a close pass without asking about open
 * programs.
 */
#include "launcher/Uprincipal.h"

#include "gui/Dialogos.h"
#include "launcher/BarraProgramas.h"
#include "launcher/Entradas.h"
#include "launcher/Lanzador.h"
#include "launcher/UCargaMenu.h"
#include "textos/TraduccionQt.h"
#include "winmsg/WindowMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace qlm::lanzador {

namespace {

const QString kTitulo = QStringLiteral("Bru-k KORVENAT");

// The texts come in pairs, Spanish and Valencian, and the stored language decides which of the two
// is shown.
const QString kAbiertasEs = QStringLiteral(
    "Hay programas/servicios/mensajes del Bru-k KORVENAT abiertas. Cierrelas antes de continuar.");
const QString kAbiertasVal = QStringLiteral(
    "Hi ha programes/serveis/missatges del Bru-k KORVENAT obertes. Tanque-les abans de continuar.");
const QString kReiniciarEs =
    QStringLiteral("Debe parar e iniciar la aplicación para que sus cambios tengan efecto.");
const QString kReiniciarVal =
    QStringLiteral("Perquè tinguen efecte els canvis cal parar i iniciar l'aplicació.");

// The plate of 130 by 41 at (2, 4) leaves 2 pixels at each side and 4 above and below in the 134
// by 49 picture, which is also the size of the label that shows it.
QPixmap logo()
{
    QPixmap p(134, 49);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fondo(0, 0, 0, 49);
    fondo.setColorAt(0, QColor(0x85, 0x9c, 0xa9));
    fondo.setColorAt(1, QColor(0, 69, 115));
    g.setBrush(fondo);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(2, 4, 130, 41), 6, 6);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(18);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(2, 4, 130, 41), Qt::AlignCenter, QStringLiteral("KORVENAT"));
    return p;
}

// Serves both the notification area and the window itself; the circle leaves one transparent pixel
// around it.
QIcon iconoBandeja()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0, 69, 115));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QRectF(1, 1, 30, 30));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(1, 1, 30, 30), Qt::AlignCenter, QStringLiteral("K"));
    return QIcon(p);
}

} // namespace

// Only builds and connects; registration, settings and menu wait for FormCreate, which can fail
// and report it. The Lanzador is a child of this window, so Qt deletes it along with the window.
TFPrincipal::TFPrincipal(const QString &carpeta, const QString &ejecutable, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_carpeta(carpeta),
      m_lanzador(new Lanzador(carpeta, ejecutable, this))
{
    setWindowTitle(kTitulo);
    setFixedSize(kAncho, kAlto);
    construirControles();
    connect(m_lanzador, &Lanzador::mostrarPedido, this, &TFPrincipal::MostrarRivido);
    // The flag has to be set before close(): closeEvent would otherwise ask PuedeCerrar, and an
    // open family program would keep the launcher running when the installer needs it gone.
    connect(m_lanzador, &Lanzador::cierrePedido, this, [this] {
        m_cerrarSinPreguntar = true;
        close();
    });
    // The stored language is read at each notice, because colors may have changed it since the
    // start.
    connect(m_lanzador, &Lanzador::aviso, this, [this](const QString &texto) {
        avisoEn(texto, MensajesEnValenciano(m_lanzador->llegirPropietat()));
    });
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::construirControles()
{
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPixelSize(11);
    setFont(fuente);

    auto *superior = new QWidget(this);
    superior->setObjectName(QStringLiteral("JvBarraSuperior"));
    // The height of 81 is repeated in mousePressEvent as the limit of the draggable area; change
    // both together.
    superior->setGeometry(0, 0, kAncho, 81);
    superior->setAttribute(Qt::WA_StyledBackground);
    // The white background is tied to the panel's object name so that it does not spread to the
    // labels and buttons inside it.
    superior->setStyleSheet(
        QStringLiteral("#JvBarraSuperior { background: white; }"
                       "QLabel#titulo { color: white; font: bold 11px Tahoma; background: "
                       "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #859ca9, stop:1 #9db4c1); }"
                       "QToolButton { color: white; background: transparent; border: none; font: "
                       "bold 13px Tahoma; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 60); }"));
    m_titulo = new QLabel(QStringLiteral("     ") + kTitulo, superior);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    m_titulo->setGeometry(0, 0, kAncho, 30);
    // Presses on the panel and its picture drag the borderless window.
    m_titulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *imagen = new QLabel(superior);
    imagen->setPixmap(logo());
    imagen->setGeometry(19, 32, 134, 49);
    imagen->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_menuPrincipal = new QMenu(this);
    m_minimiza = m_menuPrincipal->addAction(QStringLiteral("Minimiza"));
    m_esconde = m_menuPrincipal->addAction(QStringLiteral("Esconde"));
    m_menuPrincipal->addSeparator()->setVisible(false);
    m_menuIdioma = m_menuPrincipal->addMenu(QStringLiteral("Idioma"));
    // The language items exist but are not offered: the language is chosen in the
    // connection settings window.
    m_menuIdioma->menuAction()->setVisible(false);
    QAction *val = m_menuIdioma->addAction(QStringLiteral("Valencià"));
    QAction *es = m_menuIdioma->addAction(QStringLiteral("Castellano"));
    connect(val, &QAction::triggered, this, [this] { colors(QStringLiteral("val")); });
    connect(es, &QAction::triggered, this, [this] { colors(QStringLiteral("es")); });
    connect(m_minimiza, &QAction::triggered, this, [this] { showMinimized(); });
    connect(m_esconde, &QAction::triggered, this, &TFPrincipal::ShowAll1Click);

    auto *desplegar = new QToolButton(superior);
    desplegar->setText(QStringLiteral("▾"));
    desplegar->setGeometry(kAncho - 40, 6, 18, 18);
    desplegar->setToolTip(QStringLiteral("Menú"));
    connect(desplegar, &QToolButton::clicked, this, [this, desplegar] {
        // popup() returns at once, and the menu opens from the button's lower right corner.
        m_menuPrincipal->popup(
            desplegar->mapToGlobal(QPoint(desplegar->width(), desplegar->height())));
    });
    auto *cerrar = new QToolButton(superior);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setText(QStringLiteral("✕"));
    cerrar->setGeometry(kAncho - 20, 6, 18, 18);
    connect(cerrar, &QToolButton::clicked, this, &TFPrincipal::JvBarraSuperiorClose);

    m_barra = new BarraProgramas(this);
    m_barra->setObjectName(QStringLiteral("JvMenuPrincipal"));
    // 80 + 287 = 367, which is kAlto: the bar reaches exactly to the bottom edge of the window.
    m_barra->setGeometry(0, 80, kAncho, 287);

    m_menuBandeja = new QMenu(this);
    m_item1 = m_menuBandeja->addAction(kTitulo);
    // Kept in a member because CargarMenu inserts the submenus of the pages in front of it.
    m_separadorBandeja = m_menuBandeja->addSeparator();
    m_abrir = m_menuBandeja->addAction(QStringLiteral("Abrir"));
    m_menuBandeja->addSeparator()->setVisible(false);
    m_menuBandeja->addMenu(QStringLiteral("Apariencia"))->menuAction()->setVisible(false);
    connect(m_item1, &QAction::triggered, this, &TFPrincipal::ShowAll1Click);
    connect(m_abrir, &QAction::triggered, this, &TFPrincipal::ShowAll1Click);

    // Created but not shown: the icon appears only while it stands for the hidden window, from
    // EsconderEnBandeja on.
    m_bandeja = new QSystemTrayIcon(iconoBandeja(), this);
    m_bandeja->setToolTip(kTitulo);
    m_bandeja->setContextMenu(m_menuBandeja);
    connect(m_bandeja, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                // A right click is left out because Qt opens the context menu for it, and the
                // window should not toggle as well.
                if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger)
                    ShowAll1Click();
            });
    setWindowIcon(iconoBandeja());
}

// True means the launcher may run, even with an empty bar: a menu file that cannot be read is
// reported by CargarMenu and does not stop the start.
bool TFPrincipal::FormCreate()
{
    QString error;
    winmsg::Handle anterior = 0;
    if (!m_lanzador->Registrar(&error, &anterior)) {
        // A handle in `anterior` means another launcher is already registered. That is no error
        // for the user, so no message is shown, and main ends with 0 where other failures end with
        // 1.
        m_otraInstancia = anterior != 0;
        if (!m_otraInstancia)
            mensaje(error);
        return false;
    }
    // This call also keeps the window titles that HayProgramasAbiertos compares, so it comes
    // before anything that can ask for open programs.
    const auto config = m_lanzador->CargarConfiguracion(&error);
    if (!config) {
        mensaje(QStringLiteral("La aplicación debe de reinstalarse."));
        return false;
    }
    // Left edge, 30 pixels above the bottom of the screen: with a height of 1080 the top lands at
    // 1080 - 367 - 30 = 683. The primary screen stands in when the window has none yet.
    if (const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        move(0, pantalla->geometry().height() - kAlto - 30);

    // A library that does not exist, or lacks the procedure, is passed over in silence; one
    // that would come from elsewhere than the launcher's folder is refused.
    if (CridaDll(m_carpeta, config->dllconfN, config->dllconfF, &error) ==
        ResultadoLlamada::FueraDeCarpeta)
        mensaje(QStringLiteral("No se carga la biblioteca «%1»: sólo se cargan bibliotecas de la "
                               "carpeta del lanzador.")
                    .arg(config->dllconfN));

    CargarMenu(m_lanzador->RutaMenu(*config), config->idioma);
    // False since construction, so ExecuteEXE ignores calls until the start-up library has been
    // called and the menu is in place.
    m_puedeEjecutar = true;
    // The updaters could not be told where the installation is: said once, here, and they
    // are not started (each would only meet a refused settings request).
    if (const QString aviso =
            m_lanzador->AvisoRutaInstalacion(MensajesEnValenciano(config->idioma));
        !aviso.isEmpty()) {
        // Still a success: the menu can be used, only the two updaters are left out.
        mensaje(aviso);
        return true;
    }
    m_lanzador->LanzarInstalador();
    m_lanzador->LanzarActualizador();
    return true;
}

// Fills the bar and the tray menu in one pass, so both offer the same entries in the file's order.
// Submenus are added without removing earlier ones, which is why it runs once per window.
void TFPrincipal::CargarMenu(const QString &fichero, const QString &idioma)
{
    // The Spanish labels are already in place from construirControles; a code other than "es"
    // replaces them with the Valencian ones.
    if (idioma != u"es") {
        m_minimiza->setText(QStringLiteral("Minimitza"));
        m_esconde->setText(QStringLiteral("Amaga"));
        m_item1->setText(kTitulo);
        m_abrir->setText(QStringLiteral("Obri"));
    }
    m_titulo->setText(QStringLiteral("     ") + kTitulo);
    QString error;
    // The document stays in a member because the handlers read their entry from it at each click,
    // long after this method has returned.
    m_menuCargado = LeerMenu(fichero, &error);
    if (!m_menuCargado) {
        mensaje(error);
        return;
    }
    try {
        const UCargaMenu::TXMLEntradasType entradas =
            UCargaMenu::GetMenu(*m_menuCargado).Get_Entradas();
        for (int e = 0; e < entradas.Count(); ++e) {
            const UCargaMenu::TXMLEntradaType entrada = entradas.Items(e);
            const QString titulo = TituloEnIdioma(entrada.Get_Titulo(), idioma);
            const int pagina = m_barra->anadirPagina(titulo);
            QMenu *submenu = new QMenu(titulo, m_menuBandeja);
            const UCargaMenu::TXMLSubentradasType subs = entrada.Get_Subentradas();
            for (int s = 0; s < subs.Count(); ++s) {
                const UCargaMenu::TXMLSubentradaType sub = subs.Items(s);
                const QString tituloSub = TituloEnIdioma(sub.Get_Titulo(), idioma);
                const QString tipo = sub.Get_tipo();
                // "funcion" and "exe" have their own handlers; whatever else stands in `tipo` is
                // treated as a library call.
                void (TFPrincipal::*manejador)(int, int) =
                    tipo == u"funcion" ? &TFPrincipal::ExecuteFuncion
                    : tipo == u"exe"   ? &TFPrincipal::ExecuteEXE
                                       : &TFPrincipal::ExecuteDLL;
                QToolButton *boton = m_barra->anadirBoton(pagina, QStringLiteral("  ") + tituloSub);
                // The indexes are captured by value, since the loop counters are gone when the
                // click comes. A button made with e = 1 and s = 2 runs the third sub-entry of the
                // second entry.
                connect(boton, &QToolButton::clicked, this,
                        [this, manejador, e, s] { (this->*manejador)(e, s); });
                QAction *item = submenu->addAction(tituloSub);
                connect(item, &QAction::triggered, this,
                        [this, manejador, e, s] { (this->*manejador)(e, s); });
            }
            // Inserting before the separator keeps the file's order: pages A and B give title, A,
            // B, separator, "Abrir".
            m_menuBandeja->insertMenu(m_separadorBandeja, submenu);
        }
        m_barra->activar(0);
    } catch (const std::exception &ex) {
        // An XmlError carries its text as a QString, other exceptions only as bytes in what().
        // Pages added before the failure stay in the bar and the tray menu.
        const auto *x = dynamic_cast<const xml::XmlError *>(&ex);
        mensaje(x ? x->message() : QString::fromLocal8Bit(ex.what()));
    }
}

namespace {

// Throws the binding's "List index out of bounds" for an entry the menu does not have.
UCargaMenu::TXMLSubentradaType subentradaDe(std::optional<xml::XmlDocument> &doc, int entrada,
                                            int subentrada)
{
    // Throwing the same type as the binding lets the handlers deal with an unloaded menu and a bad
    // index in one catch.
    if (!doc)
        throw xml::XmlError(QStringLiteral("No hay menú cargado."));
    return UCargaMenu::GetMenu(*doc).Get_Entradas().Items(entrada).Get_Subentradas().Items(
        subentrada);
}

} // namespace

void TFPrincipal::ExecuteEXE(int entrada, int subentrada)
{
    if (!m_puedeEjecutar)
        return;
    // Lowered before anything else, so that an entry picked while one of the messages below is
    // open does nothing. The refusal and the error path raise it again at once; after a start
    // attempt the timer does so, 3000 ms later by default.
    m_puedeEjecutar = false;
    try {
        const UCargaMenu::TXMLSubentradaType sub = subentradaDe(m_menuCargado, entrada, subentrada);
        const QString modo = sub.Get_modo();
        const QStringList argumentos =
            ArgumentosPrograma(m_lanzador->Ventana(), ValoresParametros(sub));
        // "seguro" and "reinicia" both demand that no family program is open; another mode starts
        // straight away. Only "reinicia" goes on to tell the user, before the start, that the
        // application must be restarted.
        if ((modo == u"seguro" || modo == u"reinicia") && m_lanzador->HayProgramasAbiertos()) {
            mensajeDosIdiomas(kAbiertasEs, kAbiertasVal);
            m_puedeEjecutar = true;
            return;
        }
        if (modo == u"reinicia")
            mensajeDosIdiomas(kReiniciarEs, kReiniciarVal);
        // A program that cannot be started gives no message: the family's menu also names
        // programs that an installation may not carry, and their entries simply do nothing.
        QProcess::startDetached(RutaPrograma(m_carpeta, sub.Get_ruta()), argumentos);
    } catch (const xml::XmlError &e) {
        mensaje(e.message());
        m_puedeEjecutar = true;
        return;
    }
    // A second click right after a start would start the program twice.
    QTimer::singleShot(m_pausaMs, this, [this] { m_puedeEjecutar = true; });
}

// Does not look at m_puedeEjecutar, so library entries also work during the pause after a program
// start. Without parameters the procedure is called plain; with one or more, their values are
// first put into a single text. Only a library outside the launcher's folder is reported.
void TFPrincipal::ExecuteDLL(int entrada, int subentrada)
{
    try {
        const UCargaMenu::TXMLSubentradaType sub = subentradaDe(m_menuCargado, entrada, subentrada);
        const QString biblioteca = sub.Get_ruta();
        const QString procedimiento = sub.Get_Funcion().Get_nombre();
        const QStringList valores = ValoresParametros(sub);
        QString error;
        const ResultadoLlamada r =
            valores.isEmpty() ? CridaDll(m_carpeta, biblioteca, procedimiento, &error)
                              : CridaDllParametre(m_carpeta, biblioteca, procedimiento,
                                                  TextoParametrosBiblioteca(valores), &error);
        if (r == ResultadoLlamada::FueraDeCarpeta)
            mensaje(QStringLiteral("No se carga la biblioteca «%1»: sólo se cargan bibliotecas de "
                                   "la carpeta del lanzador.")
                        .arg(biblioteca));
    } catch (const xml::XmlError &e) {
        mensaje(e.message());
    }
}

void TFPrincipal::ExecuteFuncion(int entrada, int subentrada)
{
    try {
        const UCargaMenu::TXMLSubentradaType sub = subentradaDe(m_menuCargado, entrada, subentrada);
        const UCargaMenu::TXMLFuncionType funcion = sub.Get_Funcion();
        // Other function names are passed over without a message.
        if (funcion.Get_nombre() != u"cambiaridioma")
            return;
        // An entry without a `Parametro` makes Items(0) throw, and the user sees the binding's
        // message.
        const QString parametro = funcion.Get_Parametros().Items(0).Text();
        if (parametro == u"castellano" || parametro == u"valenciano")
            cambiaridioma(parametro);
    } catch (const xml::XmlError &e) {
        mensaje(e.message());
    }
}

void TFPrincipal::cambiaridioma(const QString &nombre)
{
    mensaje(QStringLiteral("Cambiando el idioma a ") + nombre);
}

void TFPrincipal::colors(const QString &idioma)
{
    // Read before canviaIdioma overwrites it: the comparison and the choice of text need the old
    // value.
    const QString guardado = m_lanzador->llegirPropietat();
    // The notice comes in the language being switched to: with "es" stored and "val" chosen, text
    // and buttons are Valencian. Picking the stored language again gives no notice.
    if (guardado != idioma)
        avisoEn(guardado != u"es" ? kReiniciarEs : kReiniciarVal, guardado == u"es");
    m_lanzador->canviaIdioma(idioma);
    m_barra->update();
}

bool TFPrincipal::PuedeCerrar()
{
    if (m_lanzador->HayProgramasAbiertos()) {
        mensajeDosIdiomas(kAbiertasEs, kAbiertasVal);
        return false;
    }
    return true;
}

void TFPrincipal::JvBarraSuperiorClose()
{
    if (!PuedeCerrar())
        return;
    // The question has just been answered, so closeEvent must not put it a second time.
    m_cerrarSinPreguntar = true;
    close();
}

void TFPrincipal::ShowAll1Click()
{
    // A minimised window still counts as visible for Qt, hence the second test: it has to be
    // restored, not hidden.
    if (isVisible() && !isMinimized()) {
        // Without a notification area the window could not come back: it is minimised then.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            EsconderEnBandeja();
        else
            showMinimized();
    } else {
        // Cleared on the way back, or MostrarRivido would go on ignoring requests from a second
        // launcher.
        m_enBandeja = false;
        m_bandeja->hide();
        showNormal();
        raise();
        activateWindow();
    }
}

void TFPrincipal::EsconderEnBandeja()
{
    // Tells this hiding apart from other reasons for an invisible window; MostrarRivido respects
    // only this one.
    m_enBandeja = true;
    m_bandeja->show();
    hide();
}

void TFPrincipal::MostrarRivido()
{
    // Put away in the notification area by the user, the launcher stays there: a second start
    // (one follows every update check) does not bring it back.
    if (m_enBandeja)
        return;
    // Only a minimised or hidden window goes through showNormal(); one already on screen is just
    // raised and activated.
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
}

void TFPrincipal::closeEvent(QCloseEvent *event)
{
    // The window manager's close (the title bar, Alt+F4) asks what the bar's close button
    // asks, and is answered here: a second close() from inside this event would be dropped as
    // a close already under way, leaving the launcher running with no window.
    if (!m_cerrarSinPreguntar && !PuedeCerrar()) {
        // Ignoring the event keeps the window; it is then brought forward, unless it was put away
        // in the notification area.
        event->ignore();
        MostrarRivido();
        return;
    }
    // Stays set, so a further close event after an accepted one does not ask again.
    m_cerrarSinPreguntar = true;
    event->accept();
    m_bandeja->hide();
    // This signal is what ends the program: main switches off quitting on the last closed window,
    // because hiding in the notification area must not end the launcher.
    Q_EMIT cerrado();
}

void TFPrincipal::mousePressEvent(QMouseEvent *event)
{
    // Presses reach this point from the panel and its labels, while the buttons keep their own. A
    // press at y = 40 drags the window, one at y = 200 does not. windowHandle() is null until the
    // native window exists.
    if (event->position().y() < 81 && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

// For texts that exist in one language only: no icon, and the buttons stay in the language Qt's
// texts currently have.
void TFPrincipal::mensaje(const QString &texto)
{
    dialogos::mensaje(this, kTitulo, texto, dialogos::Icono::Ninguno);
}

void TFPrincipal::mensajeDosIdiomas(const QString &espanol, const QString &valenciano)
{
    // One reading of the stored language decides both the text and the buttons, so the two cannot
    // disagree.
    const bool enValenciano = MensajesEnValenciano(m_lanzador->llegirPropietat());
    avisoEn(enValenciano ? valenciano : espanol, enValenciano);
}

void TFPrincipal::avisoEn(const QString &texto, bool valenciano)
{
    // Qt's texts were put in the language the launcher started with; the language may have
    // changed since, and the box's buttons speak the language of its text.
    const TraduccionQt delAviso(valenciano);
    // `delAviso` is a named object so that it lives until the box is closed; a temporary would be
    // destroyed before the box opens.
    dialogos::mensaje(this, kTitulo, texto, dialogos::Icono::Informacion);
}

} // namespace qlm::lanzador
