#pragma once

#include "core/XmlBinding.h"
#include "report/Principal.h"
#include "textos/TraduccionQt.h"

#include <QDomElement>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QToolBar;
class QUrl;

namespace qlm {

class IVentanaInforme;
class TFSolicitud;
class TAceptStatusBar;
class TDockPanel;
class TDockableForm;
class TFErrores;
class TFNavegacion;
class TFSolicitud;
class VentanaClase;

// The report editor's main window: parent of every report window, holder of the menus,
// tool bars and status bar, of the interface texts of the current language, of the docked
// error list, and the one place where the settings of the running program live.
class TFPrincipal : public QMainWindow, public IPrincipal
{
    Q_OBJECT
public:
    // Every folder of the program hangs from `carpetaPrograma`; empty means the folder of
    // the executable. Builds the components only: FormCreate() starts the program.
    explicit TFPrincipal(const QString &carpetaPrograma = {}, QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // The start: installation check, version, language, error list, texts. False when the
    // installation is incomplete: the user has been told and the program must end.
    bool FormCreate();

    // --- settings read by the report windows -------------------------------------------
    int Idioma() const override { return m_idioma; }
    QString GetVersion() const override { return m_version; }
    QString CarpetaPrograma() const override { return m_carpeta; }
    xml::XmlDocument &TextosInterfaz() override { return m_textos; }
    IErrores *Errores() override;
    void HabilitarEnvio(bool habilitado) override;
    void MostrarNavegacion(bool visible) override;
    QString BuscarJava() const override;
    QString VersionAcrobat() const override;

    void SetIdioma(int idioma) { m_idioma = idioma; }
    void SetVersion(const QString &version) { m_version = version; }

    // The application's title, also the title of its message boxes.
    static QString Titulo() { return QStringLiteral("KORVENAT - QUELM"); }

    // --- operations ----------------------------------------------------------------------
    bool compruebaficheros();
    // Keeps the view tick in step with the section tree; runs after every docking change.
    void ActualizarVista();
    // Asks every report window to close, annex windows first; true when there was one.
    bool CerrarVentanas();
    // Loads the texts of the current language and re-captions this window and every open
    // report window.
    void CargarTextos();
    QDomElement obNodoElement(const QString &nombre, const QDomNode &nodo) const;
    QString obTextoElemento(const QString &nombre, const QDomNode &nodo) const;
    // The draft and the final report of the active report window; each offers the other
    // when the report's number says it does not apply.
    void BorradorExecute();
    void ImprimirExecute();
    // The language actions (also run from their actions).
    void CastellanoExecute();
    void ValencianoExecute();
    // First activation: opens the report manager once, unless the window's showing already
    // has.
    void FormActivate();
    // A double click in the error list: shows the field of that report, opening it first
    // when no window shows it.
    void IrAlError(const QString &informe, const QString &campo);
    // The submit action: the active report window obtains its number and is submitted.
    void EnviarExecute();
    // --- the actions of the menus and tool bars --------------------------------------------
    void NuevaExecute();
    void PanelExecute();
    void GuardarExecute();
    void ValidarExecute();
    void Action1Execute();
    void ContenidosExecute();
    void ActualizarExecute();
    void VistaExecute();
    // The report window of the active document, null when there is none.
    TFSolicitud *VentanaActiva() const;
    // The work of three actions arrives with other parts of the program: the draft and the
    // final document with the document conversion, the submission with its own part. Each
    // action calls it through here; while it is missing its action stays disabled.
    bool DocumentosDisponibles() const;
    bool EnvioDisponible() const;
    void GenerarBorradorDe(TFSolicitud &ventana);
    void GenerarInformeDe(TFSolicitud &ventana);
    // Opens a web address of the help (anything but http and https is refused before): the
    // desktop's opener, which tells its own failure. Tests may replace it.
    std::function<void(const QUrl &)> AbrirUrl;
    // The address of the agency's help document: the installation's setting, or the
    // program's own when the installation has none.
    QString DireccionAyuda() const;
    // The developer's dump of the current texts, in the layout of the interface-text files:
    // the main window's own, then every open report window's.
    QByteArray VolcarTextos() const;
    // The same texts of the main window as an INI file (section "Principal").
    QByteArray VolcarTextosIni() const;

    // --- developer tools behind hidden buttons; no command of the program reaches them ----
    // "Button2": the navigation list of the open report windows, written plain as
    // "Listas/Navegacion3.xml" and enciphered as "Listas/Navegacion2.bd".
    bool Button2Click();
    // "Button4" ("GenVal"): the texts dump as "nombre.xml" in the current folder.
    bool Button4Click();
    // The INI dump as "Id_es.ini" beside the program.
    bool GuardarTextosIni();
    QPushButton *Button2() const { return m_button2; }
    QPushButton *Button4() const { return m_button4; }

    // Creates a report window for the named report, opens it and shows it (null when it
    // cannot be opened). Set through UsarVentanasInforme by the program; tests may set it.
    std::function<IVentanaInforme *(const QString &informe)> CrearVentanaInforme;
    // The program's main hands over how a concrete report window is made (the shell knows
    // only the report window's base): the main window then opens reports in such windows,
    // tells the user when one cannot be opened and closes the window again.
    void UsarVentanasInforme(std::function<TFSolicitud *()> nueva);

    // Shows a window as a child of the document area.
    QMdiSubWindow *AnadirVentana(QWidget *ventana);
    QList<QWidget *> VentanasHijas() const;

    // --- components ----------------------------------------------------------------------
    QAction *Accion(const QString &nombre) const;
    // The actions in their component order.
    QList<QAction *> Acciones() const { return m_acciones; }
    QList<QMenu *> Menus() const { return m_menus; }
    QToolBar *BarraHerramientas(const QString &nombre) const;
    TAceptStatusBar *barra() const { return m_barra; }
    QLabel *Label1() const { return m_label1; }
    QMdiArea *AreaDocumentos() const { return m_mdi; }
    TDockPanel *DockPanel1() const { return m_dockPanel1; }
    TFErrores *FErrores() const;
    TFNavegacion *Navegacion() const;

    bool PanelAbierto() const { return m_panelAbierto; }
    // Set by the start just before it runs a language action, so that the action applies
    // the language even when it is already the current one.
    bool ForzarIdioma = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The toolkit's menu of tool bars and docks would list them by their internal names.
    QMenu *createPopupMenu() override { return nullptr; }
    bool event(QEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void CrearComponentes();
    void CrearAcciones();
    void CrearMenus();
    void CrearBarras();
    void CrearHerramientas();
    QAction *NuevaAccion(const QString &nombre, const QString &caption, const QString &categoria,
                         const QKeySequence &atajo = {});
    void ActualizarAccionesVentana();
    void Mosaico(Qt::Orientation orientacion);
    void EditarFoco(const char *metodo);
    void AcercadeExecute();
    void TextosFijos();
    void ActivarTraduccion(const QString &codigo);
    void EscribirIdiomaCompartido(const QString &codigo);
    // Looks for a Java runtime and stores its path in the program's own configuration, or
    // tells the user that none is installed.
    void ComprobarJava();
    // The configuration dialog of the document conversion, modal.
    void ConfIntExecute();
    // The report window the draft and print actions work on, null when none.
    TFSolicitud *InformeActivo() const;
    // The report manager's first opening, once the window rests: after the first activation or,
    // with `alVerse`, after the window is first on the screen, whichever comes first.
    void AbrirPanel(bool alVerse);

    QString m_carpeta;
    int m_idioma = 0;
    QString m_version;
    bool m_panelAbierto = false;
    bool m_destruyendo = false;
    xml::XmlDocument m_textos;

    QList<QAction *> m_acciones;
    QList<QMenu *> m_menus;
    QList<QToolBar *> m_barras;
    QMdiArea *m_mdi = nullptr;
    TAceptStatusBar *m_barra = nullptr;
    QLabel *m_label1 = nullptr;
    TDockPanel *m_dockPanel1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QPushButton *m_button4 = nullptr;
    QPointer<TFErrores> m_errores;
    QPointer<TFNavegacion> m_navegacion;
    TraduccionQt m_traduccion;
    std::unique_ptr<VentanaClase> m_clase;
};

} // namespace qlm
