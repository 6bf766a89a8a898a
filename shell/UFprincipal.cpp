#include "shell/UFprincipal.h"

#include "checks/UAvisos.h"
#include "checks/UConversiones.h"
#include "core/UutilsRegistre.h"
#include "gui/Dialogos.h"
#include "gui/Escritorio.h"
#include "gui/Pegado.h"
#include "gui/UAyuda00.h"
#include "instalacion/IdiomaCompartido.h"
#include "instalacion/Instalacion.h"
#include "registry/RegistryStore.h"
#include "report/USolicitud.h"
#include "report/VentanaInforme.h"
#include "shell/AceptStatusBar.h"
#include "shell/BuscarJava.h"
#include "shell/DockPanel.h"
#include "shell/TrasReposo.h"
#include "shell/UFJava.h"
#include "shell/UHint.h"
#include "shell/UInfoErrores2.h"
#include "shell/UNavegacion.h"
#include "shell/VentanaClase.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qlm {

using textos::porIdioma;

TFPrincipal::TFPrincipal(const QString &carpetaPrograma, QWidget *parent)
    : QMainWindow(parent),
      m_carpeta(carpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath()
                                          : carpetaPrograma),
      m_clase(std::make_unique<VentanaClase>())
{
    while (m_carpeta.size() > 1 && (m_carpeta.endsWith(u'/') || m_carpeta.endsWith(u'\\')))
        m_carpeta.chop(1);
    m_carpeta += u'/';
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("KORVENAT - QUELM"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    CrearComponentes();
    setFPrincipal(this);
    AbrirUrl = [this](const QUrl &url) { escritorio::abrir(this, url); };
    qApp->installEventFilter(this);
    // Every line edit of the program, in report windows and dialogs alike.
    new pegado::GuardaPegado(this);
}

TFPrincipal::~TFPrincipal()
{
    m_destruyendo = true;
    qApp->removeEventFilter(this);
    // The base destructor deletes the children only after this object's own part is gone, and
    // their signals (a sub-window destroyed, the active window changed) would reach it then.
    // The report windows go now, while the main window they talk to is still whole; the other
    // children are cut off from it.
    delete m_mdi;
    m_mdi = nullptr;
    const QList<QObject *> hijos = findChildren<QObject *>();
    for (QObject *hijo : hijos)
        hijo->disconnect(this);
    if (FPrincipal() == this)
        setFPrincipal(nullptr);
}

IErrores *TFPrincipal::Errores()
{
    return m_errores.data();
}

TFErrores *TFPrincipal::FErrores() const
{
    return m_errores.data();
}

TFNavegacion *TFPrincipal::Navegacion() const
{
    return m_navegacion.data();
}

void TFPrincipal::HabilitarEnvio(bool habilitado)
{
    if (QAction *enviar = Accion(QStringLiteral("Enviar")))
        enviar->setEnabled(habilitado && EnvioDisponible());
}

void TFPrincipal::MostrarNavegacion(bool visible)
{
    if (m_navegacion)
        m_navegacion->Mostrar(visible);
}

QString TFPrincipal::BuscarJava() const
{
    return java::BuscarJava();
}

QString TFPrincipal::VersionAcrobat() const
{
    return java::VersionAcrobat();
}

bool TFPrincipal::FormCreate()
{
    // A program with missing files would fail later in ways the user cannot understand.
    if (!compruebaficheros()) {
        dialogos::mensaje(this, Titulo(),
                          QStringLiteral("Hay ficheros corruptos reinstale la aplicación"),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        return false;
    }

    // The installed version goes into every report saved; a missing key leaves it empty.
    try {
        SetVersion(UutilsRegistre::texto(UutilsRegistre::LeerValorRegistro(
            UutilsRegistre::HKEY::LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\KORVENAT\\QUELM07\\"),
            QStringLiteral("Version"))));
    } catch (const platform::RegistryStore::Error &e) {
        qWarning("%s", e.what());
        SetVersion(QString());
    }

    // The language is the family's, chosen in the settings library or another program.
    const QString codigo = idioma::LeerCodigo(idioma::FicheroCompartido(m_carpeta));

    // The report manager opens once the window is shown or first activated; hints and the Qt
    // texts follow the language from the start.
    m_panelAbierto = false;
    TGraphicHintWindow::Instalar();
    ActivarTraduccion(codigo);

    // The error list floats on top until the user docks it at the bottom; made now so
    // that report windows can fill it before it is first shown.
    TDockHandler *handler = DockHandler(this);
    connect(handler, &TDockHandler::OnChange, this, &TFPrincipal::ActualizarVista);
    handler->SetTabStyle(1);
    m_errores = new TFErrores(this);
    // Only the bottom site remembers the list's height; docked at a side it would take the
    // width of a whole window.
    m_errores->setAllowedAreas(Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_errores);
    m_errores->setFloating(true);
    m_errores->resize(TFErrores::kAnchoInicial, TFErrores::kAltoInicial);
    m_errores->show();
    m_errores->hide();
    connect(m_errores, &TFErrores::IrAlError, this, &TFPrincipal::IrAlError);
    // The section tree starts hidden; it leads to fields of the active report window.
    m_navegacion = new TFNavegacion(this, m_carpeta);
    addDockWidget(Qt::BottomDockWidgetArea, m_navegacion);
    m_navegacion->hide();
    connect(m_navegacion, &TFNavegacion::IrACampo, this, [this](const QString &referencia) {
        if (TFSolicitud *ventana = VentanaActiva())
            ventana->IrACampo(referencia);
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, m_navegacion, [this](QMdiSubWindow *sub) {
        if (sub && sub->widget() && m_navegacion)
            m_navegacion->SeguirVentana(claseVentana(sub->widget()));
    });
    ActualizarVista();

    // The status bar names the program and its version before any texts are loaded.
    m_barra->SetPanel(0, QStringLiteral("QUELM"));
    m_barra->SetPanel(1, QStringLiteral("Versión: ") + m_version);

    // Run through the language actions, which also write the language back into the shared
    // configuration, even when it is already the current one.
    ForzarIdioma = true;
    if (codigo == u"es")
        Accion(QStringLiteral("Castellano"))->trigger();
    else
        Accion(QStringLiteral("Valenciano"))->trigger();

    // The label under the tool bars keeps the button face when it is empty.
    m_label1->clear();
    m_label1->setAutoFillBackground(true);
    QPalette paleta = m_label1->palette();
    paleta.setColor(QPalette::Window, palette().color(QPalette::Button));
    m_label1->setPalette(paleta);

    // The document conversion needs Java: the start looks for it.
    ComprobarJava();

    if (!m_clase->Registrar(windowTitle()))
        qInfo("%s", qPrintable(m_clase->Error()));
    return true;
}

void TFPrincipal::ComprobarJava()
{
    // A runtime found is stored through the configuration dialog's own handlers, never
    // shown, so that the start and the dialog keep one rule for what may be stored.
    if (!BuscarJava().isEmpty()) {
        TFJava dialogo(m_carpeta, m_idioma, this);
        dialogo.BbuscarClick();
        dialogo.BitBtn1Click();
        return;
    }
    AvisarSinJava(this, Titulo(), m_idioma);
}

TFSolicitud *TFPrincipal::InformeActivo() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    if (!sub) {
        const QList<QMdiSubWindow *> todas = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        sub = todas.isEmpty() ? nullptr : todas.last();
    }
    return sub ? dynamic_cast<TFSolicitud *>(sub->widget()) : nullptr;
}

namespace {

// The report has its number when page 1 shows it.
bool tieneNumero(const TFSolicitud *ventana)
{
    const auto *numero =
        qobject_cast<const QLineEdit *>(ventana->BuscarControl(QStringLiteral("num_codi_1")));
    return numero && !numero->text().isEmpty();
}

} // namespace

void TFPrincipal::BorradorExecute()
{
    TFSolicitud *ventana = InformeActivo();
    if (!ventana)
        return;
    if (!tieneNumero(ventana)) {
        ventana->GenerarBorrador();
        return;
    }
    const auto respuesta = dialogos::mensaje(
        this, Titulo(),
        porIdioma(m_idioma,
                  QStringLiteral("NO puede generar el Borrador, porque ya ha sido presentado al "
                                 "KORVENAT. ¿Quiere generar el Informe?"),
                  QStringLiteral("NO pot generar l'Esborrany, perquè ja ha estat presentat a "
                                 "l'KORVENAT. Vol generar l'Informe?")),
        dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
    if (respuesta == QMessageBox::Yes)
        ImprimirExecute();
}

void TFPrincipal::ImprimirExecute()
{
    TFSolicitud *ventana = InformeActivo();
    if (!ventana)
        return;
    if (!tieneNumero(ventana)) {
        const auto respuesta = dialogos::mensaje(
            this, Titulo(),
            porIdioma(m_idioma,
                      QStringLiteral("NO puede generar el Informe, porque no ha sido presentado "
                                     "al KORVENAT. ¿Quiere  generar el Borrador?"),
                      QStringLiteral("NO pot generar l'Informe, perquè no ha estat presentat a "
                                     "l'KORVENAT. Vol generar l'Esborrany ?")),
            dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
        if (respuesta == QMessageBox::Yes)
            BorradorExecute();
        return;
    }
    // The privacy notice first; the report follows once it is accepted or closed. Shown
    // window-modal without a nested loop of its own.
    auto *aviso = new TFAyuda00(this, m_carpeta);
    aviso->setObjectName(QStringLiteral("FAyudaPrivacidad"));
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->setWindowTitle(porIdioma(m_idioma, QStringLiteral("Sobre la privacidad de sus datos"),
                                    QStringLiteral("Sobre la privacitat de les seues dades")));
    aviso->Action1()->setText(
        porIdioma(m_idioma, QStringLiteral("Aceptar"), QStringLiteral("Accepta")));
    aviso->MostrarAyuda(
        250, 450, porIdioma(m_idioma, QStringLiteral("salir.rvf"), QStringLiteral("salirval.rvf")));
    QPointer<TFSolicitud> destino(ventana);
    connect(aviso, &QDialog::finished, this, [destino] {
        if (destino)
            destino->GenerarInforme();
    });
    aviso->open();
}

void TFPrincipal::ConfIntExecute()
{
    TFJava dialogo(m_carpeta, m_idioma, this);
    dialogo.exec();
}

bool TFPrincipal::compruebaficheros()
{
    QStringList faltan;
    const bool completa = instalacion::compruebaficheros(m_carpeta, GetRutaListas(), &faltan);
    if (!completa)
        qWarning("QUELM07: installation incomplete: %s", qPrintable(faltan.join(u", ")));
    return completa;
}

void TFPrincipal::ActualizarVista()
{
    if (m_destruyendo)
        return;
    if (QAction *vista = Accion(QStringLiteral("Vista")))
        vista->setChecked(m_navegacion && m_navegacion->EstaVisible());
}

QList<QWidget *> TFPrincipal::VentanasHijas() const
{
    QList<QWidget *> hijas;
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget())
            hijas.append(sub->widget());
    }
    return hijas;
}

void TFPrincipal::UsarVentanasInforme(std::function<TFSolicitud *()> nueva)
{
    CrearVentanaInforme = [this,
                           nueva = std::move(nueva)](const QString &informe) -> IVentanaInforme * {
        TFSolicitud *ventana = nueva();
        if (!ventana)
            return nullptr;
        QString error;
        try {
            ventana->Abrir(informe);
        } catch (const xml::XmlError &e) {
            error = e.message();
        } catch (const EConversion &e) {
            error = ObtenerAviso(e.mensaje(), textos::CodigoVentanas(m_idioma));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (!ventana->Abierto()) {
            // A window whose report did not open holds nothing to save and is never shown.
            delete ventana;
            dialogos::mensaje(this, Titulo(), error, dialogos::Icono::Error);
            return nullptr;
        }
        AnadirVentana(ventana);
        ventana->showMaximized();
        return ventana;
    };
}

QMdiSubWindow *TFPrincipal::AnadirVentana(QWidget *ventana)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(ventana);
    sub->show();
    connect(sub, &QObject::destroyed, this, [this] {
        if (!m_destruyendo)
            QMetaObject::invokeMethod(this, &TFPrincipal::ActualizarAccionesVentana,
                                      Qt::QueuedConnection);
    });
    ActualizarAccionesVentana();
    return sub;
}

bool TFPrincipal::CerrarVentanas()
{
    const QList<QMdiSubWindow *> todas = m_mdi->subWindowList(QMdiArea::CreationOrder);
    QList<QPointer<QMdiSubWindow>> anexos;
    QList<QPointer<QMdiSubWindow>> otras;
    for (QMdiSubWindow *sub : todas) {
        const auto *informe = dynamic_cast<const IVentanaInforme *>(sub->widget());
        (informe && informe->EnModoAnexo() ? anexos : otras).append(sub);
    }
    bool rechazada = false;
    for (const auto &sub : anexos + otras) {
        if (sub && !sub->close())
            rechazada = true;
    }
    // A window that stays open must stop the program from closing over it, whether or not
    // it said so itself.
    if (rechazada)
        CancelarCierre = true;
    return !todas.isEmpty();
}

void TFPrincipal::closeEvent(QCloseEvent *event)
{
    const auto respuesta =
        dialogos::mensaje(this, Titulo(),
                          porIdioma(m_idioma, QStringLiteral("¿Quiere salir de la aplicación?"),
                                    QStringLiteral("Desitja eixir de l'aplicació?")),
                          dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
    if (respuesta != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    CerrarVentanas();
    const bool cancelar = CancelarCierre;
    CancelarCierre = false;
    if (cancelar) {
        event->ignore();
        return;
    }
    if (m_errores)
        m_errores->hide();
    event->accept();
}

bool TFPrincipal::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    // Not every desktop activates a new window: with no window manager, or with one that
    // keeps the focus where the user was typing when the program was started, the manager
    // would never open. It opens as well once the shown window is on the screen and rests.
    if (event->type() == QEvent::Show && !event->spontaneous())
        AbrirPanel(true);
    return QMainWindow::event(event);
}

void TFPrincipal::FormActivate()
{
    AbrirPanel(false);
}

void TFPrincipal::AbrirPanel(bool alVerse)
{
    if (m_panelAbierto)
        return;
    m_panelAbierto = true;
    // Opened once the activation is over (the report manager is modal), and in a pass of its
    // own: the window manager maximises and activates the main window together, and building
    // the manager in the pass that lays out and draws the main window held the user's input
    // for both.
    auto abrir = [this] { Accion(QStringLiteral("Panel"))->trigger(); };
    if (alVerse)
        TrasReposo::ejecutarAlVerse(this, abrir);
    else
        TrasReposo::ejecutar(this, abrir);
}

void TFPrincipal::IrAlError(const QString &informe, const QString &campo)
{
    IVentanaInforme *ventana = nullptr;
    for (QWidget *hija : VentanasHijas()) {
        auto *candidata = dynamic_cast<IVentanaInforme *>(hija);
        if (candidata && candidata->InformeAbierto() == informe) {
            ventana = candidata;
            break;
        }
    }
    if (!ventana && CrearVentanaInforme)
        ventana = CrearVentanaInforme(informe);
    if (ventana)
        ventana->MostrarCampo(campo);
}

} // namespace qlm
