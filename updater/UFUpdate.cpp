/*
 * Runs one update session in a small Qt window. The command line gives the launcher's window
 * handle, the mode and the language; Iniciar() applies them and posts a request, and the settings
 * come back through a native message window into WMCopyData(). From there the run either asks the
 * server for programs, lets the user tick some and hands them to Instalador, or installs a package
 * picked from disk. m_ajustes and m_respuesta hold what has arrived so far, and the steps that
 * need them come only after it. The ways out meet in cerrarMontador(), whose m_cerrando flag turns
 * away the timers and queued calls that come in afterwards.
 */
#include "updater/UFUpdate.h"

#include "updater/AlertaEscritorio.h"
#include "updater/FirmaSetup.h"
#include "updater/Instalador.h"
#include "updater/Limpieza.h"
#include "updater/PaqueteIns.h"
#include "updater/Textos.h"
#include "updater/USockectVersion.h"

#include "core/Configuracion.h"
#include "gui/Dialogos.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace qlm::montador {

using namespace textos;

namespace {

// The bar starts at rest: a range of 0 to 1 with value 0 draws it empty, and the hidden percentage
// keeps it a plain strip.
QProgressBar *barraEspera(QWidget *padre, const QString &nombre)
{
    auto *b = new QProgressBar(padre);
    b->setObjectName(nombre);
    b->setTextVisible(false);
    b->setFixedHeight(14);
    b->setRange(0, 1);
    b->setValue(0);
    return b;
}

// The waiting gradients run as busy indicators.
void arrancar(QProgressBar *b)
{
    // Qt shows a bar whose minimum and maximum are both 0 as busy, with no progress to report.
    b->setRange(0, 0);
    b->show();
}

// Puts back the resting range that barraEspera() set, which ends the busy animation. The bar stays
// visible: callers that want it gone hide it themselves, while arrancar() does show it.
void parar(QProgressBar *b)
{
    b->setRange(0, 1);
    b->setValue(0);
}

QLabel *etiqueta(QWidget *padre, const QString &nombre, bool negrita = false)
{
    auto *l = new QLabel(padre);
    l->setObjectName(nombre);
    // Results and errors carry the server's program names and paths: never markup.
    l->setTextFormat(Qt::PlainText);
    // The window has a fixed width: a text longer than a line goes on to the next.
    l->setWordWrap(true);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

// Builds the widgets and the native window but sends nothing: the mode is applied and the launcher
// is asked in Iniciar(). construir() has to come before the handle is written, because it creates
// Label6.
TFUpdate::TFUpdate(Entorno entorno, QWidget *parent)
    : QWidget(parent), m_e(std::move(entorno)), m_ventana(new winmsg::MessageWindow(this))
{
    setObjectName(QStringLiteral("FUpdate"));
    // value() gives an empty string when there are fewer than three arguments, so the default of
    // m_idioma does not survive this line. Iniciar() may set the language again.
    m_idioma = m_e.argumentos.value(2);
    if (!m_e.argumentos.isEmpty())
        m_lanzador = winmsg::handleFromText(m_e.argumentos.first());
    construir();
    // A failure is only logged and the window still opens, though it is this native window that
    // the launcher's answer is sent to.
    if (!m_ventana->create(winmsg::kClaseInstalador, en(m_idioma, kTituloAplicacion)))
        qWarning("Montador cannot register its window: %s", qPrintable(m_ventana->errorString()));
    // What the lambda returns goes back to the sending process, so WMCopyData() decides what the
    // launcher sees as the result of its send.
    m_ventana->setCopyDataHandler(
        [this](const winmsg::CopyDataMessage &m) { return WMCopyData(m); });
    // The launcher that cannot send the settings asks this window to close: without them
    // there is nothing to check or install, and a hidden Montador would wait for ever. Once
    // the settings have arrived the run is the user's, and only the user ends it.
    connect(m_ventana, &winmsg::MessageWindow::messagePosted, this, [this](quint32 mensaje) {
        if (mensaje == winmsg::WM_CLOSE && !m_ajustes)
            cerrarMontador();
    });
    Label6->setText(winmsg::handleToText(m_ventana->handle()));
}

// The check is stopped before the members go, so that its signal cannot reach a window that is
// being destroyed.
TFUpdate::~TFUpdate()
{
    PararComprobacion();
    if (JvTrayIcon1)
        JvTrayIcon1->hide();
}

winmsg::Handle TFUpdate::Handle() const
{
    return m_ventana->handle();
}

QString TFUpdate::CarpetaUpdates() const
{
    return QDir(m_e.carpetaPrograma).filePath(QStringLiteral("updates"));
}

// isHidden() asks about the label itself, so moving the window to the tray does not change the
// answer. When a package held nothing new, continuarLocal() hides the label and the result reads
// as empty.
QString TFUpdate::Resultado() const
{
    return lresultado->isHidden() ? QString() : lresultado->text();
}

// Creates the widgets without captions; aplicarIdioma() fills those in once the language is
// settled. The order of the pages is fixed here and used by number elsewhere: 0 waits, 1 lists the
// programs, 2 shows progress and the result.
void TFUpdate::construir()
{
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPixelSize(13);
    setFont(fuente);
    setFixedSize(373, 293);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setCursor(Qt::CrossCursor);

    Panel1 = etiqueta(this, QStringLiteral("Panel1"));
    QFont titulo(QStringLiteral("Tahoma"));
    titulo.setPixelSize(12);
    titulo.setBold(true);
    Panel1->setFont(titulo);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("background: white; padding: 8px;"));

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *pagina0 = new QWidget(PageControl1);
    pagina0->setCursor(Qt::BusyCursor);
    Label5 = etiqueta(pagina0, QStringLiteral("Label5"), true);
    barraespera = barraEspera(pagina0, QStringLiteral("barraespera"));
    Label6 = etiqueta(pagina0, QStringLiteral("Label6"));
    Label6->hide();
    auto *c0 = new QVBoxLayout(pagina0);
    c0->addWidget(Label5);
    c0->addWidget(barraespera);
    c0->addWidget(Label6);
    c0->addStretch();

    auto *pagina1 = new QWidget(PageControl1);
    Lencontrado = etiqueta(pagina1, QStringLiteral("Lencontrado"), true);
    JvxCheckListBox1 = new QListWidget(pagina1);
    JvxCheckListBox1->setObjectName(QStringLiteral("JvxCheckListBox1"));
    // Selecting and ticking are separate: the selected rows decide which descriptions are read in
    // Memo1, the ticked ones decide what is installed. Hence the two signals connected below.
    JvxCheckListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Ldescripcion = etiqueta(pagina1, QStringLiteral("Ldescripcion"));
    Memo1 = new QPlainTextEdit(pagina1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    JvxCheckListBox1->hide();
    Ldescripcion->hide();
    Memo1->hide();
    auto *c1 = new QVBoxLayout(pagina1);
    c1->addWidget(Lencontrado);
    c1->addWidget(JvxCheckListBox1, 1);
    c1->addWidget(Ldescripcion);
    c1->addWidget(Memo1, 1);
    connect(JvxCheckListBox1, &QListWidget::itemSelectionChanged, this,
            &TFUpdate::JvxCheckListBox1Click);
    connect(JvxCheckListBox1, &QListWidget::itemChanged, this,
            &TFUpdate::JvxCheckListBox1ClickCheck);

    auto *pagina2 = new QWidget(PageControl1);
    pagina2->setCursor(Qt::BusyCursor);
    Label2 = etiqueta(pagina2, QStringLiteral("Label2"));
    Bsimple = barraEspera(pagina2, QStringLiteral("Bsimple"));
    Label4 = etiqueta(pagina2, QStringLiteral("Label4"));
    barrainstalar = barraEspera(pagina2, QStringLiteral("barrainstalar"));
    lresultado = etiqueta(pagina2, QStringLiteral("lresultado"), true);
    lresultado->setAlignment(Qt::AlignCenter);
    lresultado->setWordWrap(true);
    Label2->setEnabled(false);
    Label4->setEnabled(false);
    Bsimple->hide();
    barrainstalar->hide();
    auto *c2 = new QVBoxLayout(pagina2);
    c2->addWidget(Label2);
    c2->addWidget(Bsimple);
    c2->addWidget(Label4);
    c2->addWidget(barrainstalar);
    c2->addWidget(lresultado, 1);

    PageControl1->addWidget(pagina0);
    PageControl1->addWidget(pagina1);
    PageControl1->addWidget(pagina2);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    binstalar = new QPushButton(this);
    binstalar->setObjectName(QStringLiteral("binstalar"));
    // Stays disabled until JvxCheckListBox1ClickCheck() finds a ticked row.
    binstalar->setEnabled(false);
    Bcancelar = new QPushButton(this);
    Bcancelar->setObjectName(QStringLiteral("Bcancelar"));
    connect(Button1, &QPushButton::clicked, this, &TFUpdate::Button1Click);
    connect(binstalar, &QPushButton::clicked, this, &TFUpdate::binstalarClick);
    connect(Bcancelar, &QPushButton::clicked, this, &TFUpdate::BcancelarClick);

    auto *botones = new QHBoxLayout;
    botones->addWidget(Button1);
    botones->addStretch();
    botones->addWidget(binstalar);
    botones->addWidget(Bcancelar);

    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 8);
    capas->addWidget(Panel1);
    auto *medio = new QVBoxLayout;
    medio->setContentsMargins(8, 0, 8, 0);
    medio->addWidget(PageControl1, 1);
    medio->addLayout(botones);
    capas->addLayout(medio, 1);

    JvTrayIcon1 = new QSystemTrayIcon(this);
    JvTrayIcon1->setObjectName(QStringLiteral("JvTrayIcon1"));
    JvTrayIcon1->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    menuBandeja = new QMenu(this);
    // aplicarIdioma() reaches this entry as the first action of the menu, so another entry must go
    // after it.
    QAction *s1 = menuBandeja->addAction(QString());
    s1->setObjectName(QStringLiteral("S1"));
    connect(s1, &QAction::triggered, this, &TFUpdate::S1Click);
    JvTrayIcon1->setContextMenu(menuBandeja);
    connect(JvTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                // Other activations, such as the one that opens the context menu, must not toggle
                // the window.
                if (r != QSystemTrayIcon::Trigger && r != QSystemTrayIcon::DoubleClick)
                    return;
                // The user has called the window up: from now on it is theirs, and the end
                // of the alert no longer ends Montador.
                if (!isVisible())
                    m_modoOculto = false;
                MostrarBandeja();
            });

    // The alert has no parent, so Qt does not delete it along with this window. The connection to
    // destroyed() below does that instead.
    m_alerta = new AlertaEscritorio(nullptr);
    m_alerta->setDuracion(m_e.alertaMs);
    connect(m_alerta, &AlertaEscritorio::mensajePulsado, this,
            &TFUpdate::JvDesktopAlert1MessageClick);
    connect(m_alerta, &AlertaEscritorio::cerrada, this, &TFUpdate::JvDesktopAlert1Close);
    connect(this, &QObject::destroyed, m_alerta, &QObject::deleteLater);

    // Centres the window on the primary screen. At 1920 by 1080 the centre is (959, 539) and that
    // of the 373 by 293 window is (186, 146), so it moves to (773, 393).
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());
}

// Writes the captions for m_idioma. It belongs at the start of a run: later steps replace some of
// these texts, and calling it again would, for instance, turn the "finish" caption of Bcancelar
// back into "cancel".
void TFUpdate::aplicarIdioma()
{
    m_traduccion.Cambiar(enValenciano(m_idioma));
    setWindowTitle(en(m_idioma, kTituloAplicacion));
    m_ventana->setTitle(windowTitle());
    Label5->setText(en(m_idioma, kComprobando));
    Panel1->setText(en(m_idioma, kPanel));
    Ldescripcion->setText(en(m_idioma, kDescripcion));
    Label2->setText(en(m_idioma, kDescargando));
    Label4->setText(en(m_idioma, kInstalando));
    binstalar->setText(en(m_idioma, kInstalar));
    Bcancelar->setText(en(m_idioma, kCancelar));
    Button1->setText(en(m_idioma, kComprobarVersion));
    menuBandeja->actions().first()->setText(en(m_idioma, kSalir));
    JvTrayIcon1->setToolTip(windowTitle());
}

// Settles language, captions and mode first and asks the launcher last, so that m_modoLocal and
// m_modoOculto are already right when the answer arrives. With no arguments there is no launcher
// to ask and the window is simply shown.
void TFUpdate::Iniciar()
{
    if (m_iniciado)
        return;
    m_iniciado = true;
    const QStringList &args = m_e.argumentos;

    // A single argument is the launcher's handle alone. The language is then read from conf.bd; if
    // that fails, the error is shown and m_idioma keeps what the constructor gave it.
    if (args.size() == 1) {
        QString error;
        const QString idioma = configuracion::leerValor(
            QDir(m_e.carpetaPrograma).filePath(QStringLiteral("conf.bd")),
            [](const Uxmlini::TXMLIniType &ini) { return ini.Get_Configuracion().Get_idioma(); },
            &error);
        if (!error.isEmpty()) {
            dialogos::mensaje(this, windowTitle(), QStringLiteral("Aplicacion"));
            dialogos::mensaje(this, windowTitle(), error);
        } else {
            m_idioma = idioma;
        }
    } else if (args.size() >= 2 && args[1] == u"oculto") {
        m_idioma = args.value(2);
    }
    aplicarIdioma();
    PageControl1->setCurrentIndex(0);
    arrancar(barraespera);

    if (args.size() < 2) {
        show();
    } else if (args[1] == u"oculto") {
        // Straight into the notification area: the window is never shown first.
        m_modoOculto = true;
        // Set even when the system has no notification area. ResultadoComprobacion() goes by this
        // flag to choose between the alert or a silent end and the messages of an open window.
        m_bandejaActiva = true;
        if (QSystemTrayIcon::isSystemTrayAvailable())
            JvTrayIcon1->show();
    } else if (args[1] == u"local") {
        // Only the mode is noted here. The package is asked for in InstalarLocal(), after the
        // settings are in, because the installation needs their list of applications.
        m_modoLocal = true;
        show();
        PageControl1->setCurrentIndex(2);
        dialogos::mensaje(this, windowTitle(), kModoLocal, dialogos::Icono::Ninguno);
    } else {
        show();
    }
    parar(barraespera);
    barraespera->hide();

    if (!args.isEmpty()) {
        QString error;
        // The message carries this run's own window handle, so that the launcher knows where to
        // send the settings. Posting does not wait: the answer comes later, through WMCopyData().
        const bool pedido =
            winmsg::postMessage(m_lanzador, winmsg::WM_CONFIG_INSTALADOR, Handle(), 0, &error);
        if (!pedido)
            qWarning("Montador cannot ask the launcher for its settings: %s", qPrintable(error));
        // Hidden with no notification area, this run has no window, no icon and no "Salir":
        // only the launcher's answer moves it on. A launcher that cannot be reached, now or
        // while the answer is awaited, ends it; left running, its window would keep every
        // later launcher from closing.
        if (m_modoOculto && !QSystemTrayIcon::isSystemTrayAvailable()) {
            if (!pedido) {
                cerrarMontador();
                return;
            }
            auto *vigilancia = new QTimer(this);
            vigilancia->setInterval(1000);
            connect(vigilancia, &QTimer::timeout, this, [this, vigilancia] {
                if (m_ajustes || m_cerrando)
                    vigilancia->stop();
                else if (!winmsg::isWindow(m_lanzador))
                    cerrarMontador();
            });
            vigilancia->start();
        }
    }
}

// Works as a toggle: a visible window goes to the tray, a hidden one comes back through
// QuitarBandeja().
void TFUpdate::MostrarBandeja()
{
    if (isVisible()) {
        hide();
        m_bandejaActiva = true;
        if (QSystemTrayIcon::isSystemTrayAvailable())
            JvTrayIcon1->show();
    } else {
        QuitarBandeja();
    }
}

void TFUpdate::QuitarBandeja()
{
    m_bandejaActiva = false;
    JvTrayIcon1->hide();
    show();
    raise();
    activateWindow();
}

// Takes the settings once. It returns kRespuestaCopyData when they are accepted and 0 when they
// are ignored or cannot be read. In the unreadable case m_ajustes stays empty, so the launcher may
// send again, and its WM_CLOSE still ends the run.
qint64 TFUpdate::WMCopyData(const winmsg::CopyDataMessage &mensaje)
{
    // A second set is refused, because a check or an installation may already be working from the
    // first.
    if (m_ajustes || m_cerrando)
        return 0;
    // Only the launcher this run was started by may set where programs come from and where
    // they are installed: its window, of the launcher's class, owned by the sending process.
    const auto lanzador = winmsg::windowInfo(m_lanzador);
    // The sender may leave wParam at 0, but if it names a window there it has to be the
    // launcher's. The process is compared as well, since a window handle alone does not tell who
    // sent the message.
    if (m_lanzador == 0 || !lanzador || lanzador->className != winmsg::kClaseLanzador ||
        mensaje.senderPid == 0 || lanzador->pid != mensaje.senderPid ||
        (mensaje.wParam != 0 && mensaje.wParam != m_lanzador)) {
        qWarning("Montador ignored settings from process %lld", mensaje.senderPid);
        return 0;
    }
    try {
        m_ajustes = ajustes::LeerTexto(mensaje.text());
    } catch (const ajustes::ErrorDatos &e) {
        // The launcher waits in its send: the answer goes first, the message after.
        const QString texto = e.texto();
        QTimer::singleShot(0, this,
                           [this, texto] { dialogos::mensaje(this, windowTitle(), texto); });
        return 0;
    }
    // Queued, so that this call returns to the waiting launcher before the check or the file
    // dialog begins.
    QMetaObject::invokeMethod(this, &TFUpdate::iniciarTrasAjustes, Qt::QueuedConnection);
    return winmsg::kRespuestaCopyData;
}

void TFUpdate::iniciarTrasAjustes()
{
    // The user may have closed the window between the arrival of the settings and this queued
    // call.
    if (m_cerrando)
        return;
    if (m_modoLocal)
        InstalarLocal();
    else
        Button1Click();
}

// Starts a check with the server, one at a time: m_comprobacion stays set until
// PararComprobacion() clears it, and a call in between does nothing.
void TFUpdate::Button1Click()
{
    if (!m_ajustes || m_comprobacion)
        return;
    Button1->setEnabled(false);
    // Lets empezarDescargas() go ahead later. BcancelarClick() and cerrarMontador() clear it
    // again, which stops an installation still waiting out its pause.
    m_descargando = true;
    auto *c = new TSocketVersion(DireccionComprobacion(*m_ajustes), ProxyDe(*m_ajustes),
                                 CuerpoComprobacion(m_ajustes->aplicaciones), m_e.red, this);
    connect(c, &TSocketVersion::ResultadoComprobacion, this, &TFUpdate::ResultadoComprobacion);
    m_comprobacion = c;
    Button1->setEnabled(true);
}

// Disconnects before stopping, so that nothing the check emits while it stops can come back into
// ResultadoComprobacion(). It may be called with no check running.
void TFUpdate::PararComprobacion()
{
    if (m_comprobacion) {
        m_comprobacion->disconnect(this);
        m_comprobacion->Parar();
        m_comprobacion = nullptr;
    }
}

// Acts on two states only, Recibido and Fallo; other values leave the check running. With the
// window in the tray, an empty or failed check ends Montador without a dialog about it, since
// nobody has a window open to read it.
void TFUpdate::ResultadoComprobacion(int estado, const QString &respuesta, const QString &error)
{
    if (estado == TSocketVersion::Recibido) {
        // The check is let go first, so that no further signal from it arrives while the answer is
        // handled and Button1Click() is free to start another.
        PararComprobacion();
        CargarRespuesta(respuesta);
        if (HayProgramas()) {
            // An answer that begins with "Rivido" means the launcher has to be updated first. The
            // list is not brought up then, and only the notice in Lencontrado is shown.
            // HayProgramas() has just made sure that apps[0] exists.
            const bool rivido = m_respuesta->apps[0].nombre == u"Rivido";
            if (!rivido) {
                Lencontrado->setText(en(m_idioma, kNuevos));
                JvxCheckListBox1->show();
                Ldescripcion->show();
                Memo1->show();
            } else {
                Lencontrado->setText(en(m_idioma, kPrimeroRivido));
            }
            PageControl1->setCurrentIndex(1);
            if (m_bandejaActiva) {
                m_alerta->setCabecera(en(m_idioma, kCabeceraAlerta));
                const QString sms =
                    enValenciano(m_idioma) ? m_respuesta->sms_val : m_respuesta->sms_cas;
                // The server's text in the user's language comes first, and the fourth argument
                // stands in when it is empty. A fifth argument, whatever it holds, selects the
                // launcher's colours: five arguments give those, four give Montador's own.
                m_alerta->setMensaje(sms.isEmpty() ? m_e.argumentos.value(3) : sms);
                m_alerta->setColores(m_e.argumentos.size() > 4
                                         ? AlertaEscritorio::coloresDelLanzador()
                                         : AlertaEscritorio::coloresPropios());
                m_alerta->Mostrar();
            }
        } else {
            PageControl1->setCurrentIndex(1);
            JvxCheckListBox1->hide();
            Ldescripcion->hide();
            binstalar->setEnabled(false);
            Lencontrado->setText(en(m_idioma, kNoEncontrados));
            Bcancelar->setText(en(m_idioma, kFinalizar));
            if (m_bandejaActiva) {
                // Announced before closing, and the return keeps the emission further down from
                // announcing the same check twice.
                Q_EMIT comprobacionTerminada();
                cerrarMontador();
                return;
            }
        }
        Q_EMIT comprobacionTerminada();
    } else if (estado == TSocketVersion::Fallo) {
        qWarning("Version check failed: %s", qPrintable(error));
        PararComprobacion();
        if (m_bandejaActiva) {
            Q_EMIT comprobacionTerminada();
            cerrarMontador();
            return;
        }
        dialogos::mensaje(this, windowTitle(),
                          en(m_idioma, kErrorServidor1) + QStringLiteral("\r\n") +
                              en(m_idioma, kErrorServidor2));
        Bcancelar->setText(en(m_idioma, kFinalizar));
        parar(barraespera);
        Q_EMIT comprobacionTerminada();
    }
}

// Replaces the list with the programs of a new answer. The old rows and m_respuesta are dropped
// before parsing, so an answer that is refused leaves nothing to install and HayProgramas() says
// false.
void TFUpdate::CargarRespuesta(const QString &respuesta)
{
    JvxCheckListBox1->clear();
    m_respuesta.reset();
    QString error;
    auto leida = xml_respuesta::LeerApps(xml_respuesta::ConDeclaracion(respuesta.toLatin1()),
                                         m_idioma, &error);
    // Each program once: its setup is downloaded into a file of its name, so a second entry of
    // the same program would replace or delete the first one's setup.
    if (leida) {
        if (const QString repetido = xml_respuesta::ProgramaRepetido(*leida); !repetido.isEmpty()) {
            error = en(m_idioma, kProgramaRepetido).arg(repetido);
            leida.reset();
        }
    }
    if (!leida) {
        dialogos::mensaje(this, windowTitle(), en(m_idioma, kRespuestaNoValida).arg(error));
        return;
    }
    m_respuesta = std::move(leida);
    // Setting the flags and the check state of an item raises itemChanged, which would run
    // JvxCheckListBox1ClickCheck() for each row while the list is still being filled. The rows
    // appear all the same, because the list's model is a separate object.
    const QSignalBlocker quieto(JvxCheckListBox1);
    for (int i = 0; i < m_respuesta->apps.size(); ++i) {
        const QString nombre = m_respuesta->apps[i].nombre;
        if (nombre.isEmpty())
            continue;
        auto *item = new QListWidgetItem(nombre, JvxCheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Rows and apps can differ in number, since entries without a name get no row. With names
        // "A", "" and "B", B is row 1 but apps[2], so the index travels with the item and readers
        // must use it, not the row.
        item->setData(Qt::UserRole, i);
    }
}

// Has to be true before apps[0] is read: it covers both a missing answer and one without entries.
bool TFUpdate::HayProgramas() const
{
    return m_respuesta && !m_respuesta->apps.isEmpty();
}

// Rebuilds Memo1 from scratch on each change of selection, joining the descriptions of the
// selected rows in list order. Ticks play no part here.
void TFUpdate::JvxCheckListBox1Click()
{
    Memo1->clear();
    if (!m_respuesta)
        return;
    for (int fila = 0; fila < JvxCheckListBox1->count(); ++fila) {
        const QListWidgetItem *item = JvxCheckListBox1->item(fila);
        if (!item->isSelected())
            continue;
        const auto &app = m_respuesta->apps[item->data(Qt::UserRole).toInt()];
        QString d = (enValenciano(m_idioma) ? app.descripcion_val : app.descripcion_cas).trimmed();
        if (d.isEmpty())
            continue;
        // The pair goes first: "a\r\nb" becomes "a\nb". Replacing the single \r first would give
        // "a\n\nb", with an empty line too many.
        d.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        d.replace(u'\r', u'\n');
        Memo1->appendPlainText(d);
    }
}

// Runs on any change to an item and looks at all rows again, so unticking the last one disables
// the button.
void TFUpdate::JvxCheckListBox1ClickCheck()
{
    bool alguno = false;
    for (int fila = 0; fila < JvxCheckListBox1->count(); ++fila)
        alguno = alguno || JvxCheckListBox1->item(fila)->checkState() == Qt::Checked;
    binstalar->setEnabled(alguno);
}

// Asks the launcher to close and starts the downloads after m_e.pausaMs. The method is public, so
// it tests for itself that the button is enabled, which callers other than the button could
// otherwise skip.
void TFUpdate::binstalarClick()
{
    if (!binstalar->isEnabled() || !m_respuesta || m_instalador)
        return;
    binstalar->setEnabled(false);
    if (!m_e.argumentos.isEmpty())
        winmsg::postMessage(m_lanzador, winmsg::WM_CERRAR_RIVIDO, Handle());
    // The launcher gets a moment to close before its programs are replaced.
    QTimer::singleShot(m_e.pausaMs, this, &TFUpdate::empezarDescargas);
}

void TFUpdate::empezarDescargas()
{
    // The user may have cancelled or closed during the pause.
    if (m_cerrando || !m_descargando)
        return;
    lresultado->clear();
    Label2->setText(en(m_idioma, kDescargandoAplicacion));
    Label4->setText(en(m_idioma, kInstalandoAplicacion));
    PageControl1->setCurrentIndex(2);
    Label2->setEnabled(true);
    arrancar(Bsimple);

    Instalador::Datos datos;
    // m_ajustes is set by now: the button needs an answer, and an answer only comes from a check,
    // which Button1Click() does not start without settings.
    datos.ajustes = *m_ajustes;
    for (int fila = 0; fila < JvxCheckListBox1->count(); ++fila) {
        const QListWidgetItem *item = JvxCheckListBox1->item(fila);
        if (item->checkState() == Qt::Checked)
            datos.programas.append(m_respuesta->apps[item->data(Qt::UserRole).toInt()]);
    }
    datos.carpetaUpdates = CarpetaUpdates();
    QFile clave(QDir(m_e.carpetaPrograma).filePath(QString::fromLatin1(kFicheroClavePublica)));
    // The limit is 65536 bytes, so a file of 65535 is still read. If the file is larger or cannot
    // be opened, clavePublica keeps its default.
    if (clave.open(QIODevice::ReadOnly) && clave.size() < 64 * 1024)
        datos.clavePublica = clave.readAll();
    datos.red = m_e.red;
    datos.idioma = m_idioma;
    m_fallos.clear();

    // The signals are connected before Iniciar(), so that none is missed. Instalador belongs to
    // this window, and m_instalador, a QPointer, becomes null by itself if the object is deleted.
    auto *inst = new Instalador(std::move(datos), this);
    m_instalador = inst;
    connect(inst, &Instalador::descargasTerminadas, this, [this] {
        parar(Bsimple);
        Bsimple->hide();
        Label2->setEnabled(false);
        Label4->setEnabled(true);
        arrancar(barrainstalar);
    });
    connect(inst, &Instalador::falloSetup, this,
            [this](const QString &ruta, const QString &motivo) {
                qWarning("Setup not installed: %s (%s)", qPrintable(ruta), qPrintable(motivo));
                // Failures are only collected here, with path and reason. finInstalacion() shows
                // them at the end, so a dialog does not come up for each one while other setups
                // are still being installed.
                m_fallos.append(en(m_idioma, kErrorAlInstalar) + ruta + QStringLiteral("\n(") +
                                motivo + u')');
            });
    connect(inst, &Instalador::errorGrave, this, [this](const QString &texto) {
        dialogos::mensaje(this, windowTitle(), texto);
        finalizar();
        lresultado->setText(QStringLiteral("Error:") + texto);
        Q_EMIT instalacionTerminada();
    });
    connect(inst, &Instalador::terminado, this, &TFUpdate::finInstalacion);
    inst->Iniciar();
}

// Brings the progress page to rest after an installation, good or bad. It does not touch
// lresultado: both callers write the result after it.
void TFUpdate::finalizar()
{
    parar(Bsimple);
    Bsimple->hide();
    parar(barrainstalar);
    barrainstalar->hide();
    Label2->setEnabled(false);
    Label4->setEnabled(false);
    Bcancelar->setText(en(m_idioma, kFinalizar));
    PageControl1->widget(2)->setCursor(Qt::ArrowCursor);
}

// First shows the collected failures one by one, then the result line. The text of that line
// depends on the count Instalador passes, not on the length of m_fallos.
void TFUpdate::finInstalacion(int fallos)
{
    for (const QString &texto : std::as_const(m_fallos))
        dialogos::mensaje(this, windowTitle(), texto, dialogos::Icono::Ninguno);
    finalizar();
    lresultado->setText(en(m_idioma, fallos == 0 ? kInstalacionCorrecta : kInstalacionConErrores));
    Q_EMIT instalacionTerminada();
}

// Asks for a package and installs it after the same pause as an online installation. An empty name
// means that nothing was chosen, and Montador closes. It can run more than once, because
// continuarLocal() comes back here when the file is not a package.
void TFUpdate::InstalarLocal()
{
    if (m_cerrando)
        return;
    const QString fichero = dialogos::abrirFichero(this, windowTitle(), m_e.carpetaPrograma,
                                                   en(m_idioma, kFiltroPaquetes));
    if (fichero.isEmpty()) {
        cerrarMontador();
        return;
    }
    if (!m_e.argumentos.isEmpty())
        winmsg::postMessage(m_lanzador, winmsg::WM_CERRAR_RIVIDO, Handle());
    lresultado->setText(en(m_idioma, kInstalandoLocal));
    // Needed on a later round, as the label may have been hidden.
    lresultado->show();
    QTimer::singleShot(m_e.pausaMs, this, [this, fichero] { continuarLocal(fichero); });
}

// Empties the updates folder, installs the package and turns the outcome into messages. After an
// error, nothing new or a success the window stays open with its "finish" button; a corrupt
// package closes Montador.
void TFUpdate::continuarLocal(const QString &fichero)
{
    if (m_cerrando)
        return;
    // A folder that cannot be emptied is reported, but the installation goes on.
    if (!LimpiarUpdates(CarpetaUpdates()))
        dialogos::mensaje(this, windowTitle(), en(m_idioma, kVaciarUpdates));
    const paquete::Informe informe = paquete::Instalar(
        fichero, m_ajustes->aplicaciones, {CarpetaUpdates(), m_e.carpetaPrograma}, {}, m_idioma);
    switch (informe.resultado) {
    case paquete::Resultado::NoEsPaquete:
        dialogos::mensaje(this, windowTitle(), en(m_idioma, kFormatoNoReconocido));
        // Queued, so that this call ends before the user is asked again; a series of wrong files
        // does not pile up calls on the stack.
        QMetaObject::invokeMethod(this, &TFUpdate::InstalarLocal, Qt::QueuedConnection);
        return;
    case paquete::Resultado::Corrupto:
        qWarning("Package refused: %s", qPrintable(informe.error));
        dialogos::mensaje(this, windowTitle(), en(m_idioma, kCorrupto));
        Q_EMIT instalacionTerminada();
        cerrarMontador();
        return;
    case paquete::Resultado::Error:
        dialogos::mensaje(this, windowTitle(), informe.error);
        lresultado->setText(QStringLiteral("Error:") + informe.error);
        break;
    case paquete::Resultado::NadaNuevo:
        lresultado->hide();
        dialogos::mensaje(this, windowTitle(), en(m_idioma, kYaInstalada));
        break;
    case paquete::Resultado::Instalado:
        lresultado->setText(en(m_idioma, kActualizacionCorrecta));
        break;
    }
    Bcancelar->setText(en(m_idioma, kFinalizar));
    Q_EMIT instalacionTerminada();
}

// Clearing m_descargando also covers the pause before the downloads, when there is no Instalador
// to cancel yet.
void TFUpdate::BcancelarClick()
{
    m_descargando = false;
    if (m_instalador)
        m_instalador->Cancelar();
    cerrarMontador();
}

void TFUpdate::S1Click()
{
    // Leaving through the tray menu is final: with this flag cerrarMontador() does not start
    // programaAlCerrar.
    m_salidaBandeja = true;
    cerrarMontador();
}

void TFUpdate::JvDesktopAlert1MessageClick()
{
    // With only the notice to update the launcher first there is nothing to show.
    if (HayProgramas() && m_respuesta->apps[0].nombre == u"Rivido")
        return;
    // Must change before the alert closes, because JvDesktopAlert1Close() reads it: false brings
    // the window up, true would end Montador.
    m_modoOculto = false;
    m_alerta->close();
}

void TFUpdate::JvDesktopAlert1Close()
{
    // cerrarMontador() closes the alert itself, and the window must not come back up in the middle
    // of that.
    if (m_cerrando)
        return;
    if (m_modoOculto)
        cerrarMontador();
    else
        QuitarBandeja();
}

// Closing the window by its frame goes through the same steps as the cancel button, the started
// program included.
void TFUpdate::closeEvent(QCloseEvent *event)
{
    cerrarMontador();
    event->accept();
}

// Ends the run, once. The check and the installation are stopped before the updates folder is
// emptied, and cerrado() goes out last, when the native window is gone and this one is hidden.
void TFUpdate::cerrarMontador()
{
    if (m_cerrando)
        return;
    // Set before anything else, since closing the alert below can call back into this class.
    m_cerrando = true;
    PararComprobacion();
    m_descargando = false;
    if (m_instalador)
        m_instalador->Cancelar();
    m_alerta->close();
    JvTrayIcon1->hide();
    LimpiarUpdates(CarpetaUpdates());
    const QString programa = m_ajustes ? m_ajustes->programaAlCerrar : QString();
    // The program named in the settings is started only if the user did not leave through the tray
    // and no window of class kClaseActualizador exists. Its one argument is this run's handle as
    // text, so this has to happen before m_ventana is destroyed.
    if (!m_salidaBandeja && !programa.isEmpty() &&
        winmsg::findWindow(winmsg::kClaseActualizador) == 0) {
        if (!QProcess::startDetached(programa, {winmsg::handleToText(Handle())}, QString()))
            qWarning("Montador cannot start %s", qPrintable(programa));
    }
    m_ventana->destroy();
    hide();
    Q_EMIT cerrado();
}

} // namespace qlm::montador
