// What the actions of the main window's menus and tool bars do.

#include "shell/UFprincipal.h"

#include "core/UutilsRegistre.h"
#include "gui/Dialogos.h"
#include "gui/UAyuda00.h"
#include "registry/RegistryStore.h"
#include "report/USolicitud.h"
#include "shell/Tabla.h"
#include "shell/UDialogosInforme.h"
#include "shell/UInfoErrores2.h"
#include "shell/UNavegacion.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>

namespace qlm {

using textos::porIdioma;

namespace {

// State text of a report that has been submitted. The comparison below is exact, so the spelling
// and the capital must match what estado() returns.
const QString kPresentada = QStringLiteral("Presentada");

bool presentada(const TFSolicitud &ventana)
{
    return ventana.informe().estado() == kPresentada;
}

} // namespace

// Gives the report window that a command acts on, or null when the area is empty or the chosen
// subwindow holds something other than a TFSolicitud. Callers here test for null before using it.
TFSolicitud *TFPrincipal::VentanaActiva() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    if (!sub) {
        // With no active subwindow, the topmost one is used. StackingOrder lists from bottom to
        // top, so with A under B the last entry is B.
        const QList<QMdiSubWindow *> todas = m_mdi->subWindowList(QMdiArea::StackingOrder);
        sub = todas.isEmpty() ? nullptr : todas.last();
    }
    return sub ? qobject_cast<TFSolicitud *>(sub->widget()) : nullptr;
}

void TFPrincipal::NuevaExecute()
{
    TNsolicitud dialogo(this);
    // CrearVentanaInforme is a callable that may be unset. It is tested before the call, because
    // calling an empty std::function throws.
    if (dialogo.exec() == QDialog::Accepted && CrearVentanaInforme)
        CrearVentanaInforme(dialogo.Nombre());
}

void TFPrincipal::PanelExecute()
{
    TUPanel panel(this);
    panel.exec();
}

void TFPrincipal::GuardarExecute()
{
    TFSolicitud *ventana = VentanaActiva();
    // The order matters: the null test comes first, and Guardar runs only if ConfirmarEdicion
    // returns true.
    if (ventana && ventana->ConfirmarEdicion())
        ventana->Guardar();
}

// Takes one of two routes. A submitted report is not validated again, only offered for printing;
// another one is validated, and a result without errors enables the submission.
void TFPrincipal::ValidarExecute()
{
    TFSolicitud *ventana = VentanaActiva();
    if (!ventana)
        return;
    if (presentada(*ventana)) {
        const auto respuesta = dialogos::mensaje(
            this, Titulo(),
            porIdioma(m_idioma,
                      QStringLiteral("El informe ya ha sido validado con éxito, ¿desea "
                                     "imprimirlo?"),
                      QStringLiteral("L'informe ja ha estat validat amb èxit, desitja "
                                     "imprimir-lo?")),
            dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
        // DocumentosDisponibles is asked only after a Yes, so answering No has no further effect.
        if (respuesta == QMessageBox::Yes && DocumentosDisponibles())
            GenerarInformeDe(*ventana);
        return;
    }
    // Validation is given up if ConfirmarEdicion returns false, before the error list is touched,
    // so the earlier results stay as they were.
    if (!ventana->ConfirmarEdicion() || !m_errores)
        return;
    // Language 0 gives "es"; other values give "cat". The code is set before Validar runs.
    m_errores->CodIdioma = m_idioma == 0 ? QStringLiteral("es") : QStringLiteral("cat");
    // The list is emptied first because the outcome is read from TieneErrores and not from Validar
    // itself: entries left from an earlier run would count as errors of this one.
    m_errores->Limpiar();
    ventana->Validar();
    if (m_errores->TieneErrores()) {
        m_errores->Mostrar(true);
        return;
    }
    // Reached only with an empty error list. The submission action starts disabled, so this is the
    // step that lets the user go on to present the report.
    HabilitarEnvio(true);
    m_errores->Mostrar(false);
    dialogos::mensaje(this, Titulo(),
                      porIdioma(m_idioma,
                                QStringLiteral("Los datos han sido validados con éxito. Ahora "
                                               "puede Presentar el Informe a KORVENAT."),
                                QStringLiteral("Les dades han estat validades amb éxit. Ara pot "
                                               "Presentar l'Informe a KORVENAT.")),
                      dialogos::Icono::Informacion, QMessageBox::Ok);
}

// Shows the validation result without enabling the submission or calling ConfirmarEdicion, unlike
// ValidarExecute.
void TFPrincipal::Action1Execute()
{
    TFSolicitud *ventana = VentanaActiva();
    if (!ventana || !m_errores)
        return;
    if (presentada(*ventana)) {
        dialogos::mensaje(this, Titulo(),
                          porIdioma(m_idioma,
                                    QStringLiteral("El informe ya ha estado entregado i "
                                                   "validado."),
                                    QStringLiteral("L'informe ja ha estat entregat i validat.")),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        return;
    }
    // While the error window is visible its present contents are used as they are. Only when it is
    // not visible is the list emptied and filled again by Validar.
    if (!m_errores->EstaVisible()) {
        m_errores->Limpiar();
        ventana->Validar();
    }
    if (m_errores->TieneErrores()) {
        m_errores->Mostrar(true);
        return;
    }
    dialogos::mensaje(this, Titulo(),
                      porIdioma(m_idioma,
                                QStringLiteral("Los datos han estado validados con éxito."),
                                QStringLiteral("Les dades han estat validades amb èxit.")),
                      dialogos::Icono::Informacion, QMessageBox::Ok);
}

// Reads the help address from the machine-wide registry settings. A RegistryStore::Error and an
// empty value both lead to the built-in address, so the result is never empty.
QString TFPrincipal::DireccionAyuda() const
{
    QString direccion;
    try {
        direccion = UutilsRegistre::texto(UutilsRegistre::LeerValorRegistro(
            UutilsRegistre::HKEY::LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\KORVENAT\\QUELM07\\"),
            QStringLiteral("Ayuda")));
    } catch (const platform::RegistryStore::Error &) {
        direccion.clear();
    }
    if (direccion.isEmpty())
        direccion = QStringLiteral("https://www.korvenat.es/index.php?option=com_docman&Itemid=88"
                                   "&func=startdown&id=231&chk=quelm07&no_html=1");
    return direccion;
}

void TFPrincipal::ContenidosExecute()
{
    // StrictMode makes a malformed address invalid instead of letting QUrl correct it, so the test
    // below sees the setting as it was written.
    const QUrl direccion(DireccionAyuda(), QUrl::StrictMode);
    const QString esquema = direccion.scheme().toLower();
    // Only a web page is opened: the setting must never start a program or open a file.
    if (!direccion.isValid() || direccion.host().isEmpty() ||
        (esquema != u"http" && esquema != u"https")) {
        dialogos::mensaje(
            this, Titulo(),
            porIdioma(m_idioma,
                      QStringLiteral("La dirección de la ayuda no es válida: ") +
                          direccion.toString(),
                      QStringLiteral("L'adreça de l'ajuda no és vàlida: ") + direccion.toString()),
            dialogos::Icono::Aviso, QMessageBox::Ok);
        return;
    }
    // AbrirUrl may be unset too; then a valid address has no effect and no message appears.
    if (AbrirUrl)
        AbrirUrl(direccion);
}

void TFPrincipal::ActualizarExecute()
{
    const auto respuesta = dialogos::mensaje(
        this, Titulo(),
        porIdioma(m_idioma,
                  QStringLiteral("Se va a cerrar la aplicación para actualizar. ¿Desea continuar?"),
                  QStringLiteral("Es va a tancar l'aplicació per actualitzar. Desitja "
                                 "continuar?")),
        dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
    // close() sends a close event, which the window can still refuse, so a Yes does not by itself
    // guarantee that the program ends.
    if (respuesta == QMessageBox::Yes)
        close();
}

void TFPrincipal::VistaExecute()
{
    // Run, it changes nothing: its tick only tells whether the section tree is showing, and a
    // checkable action's own toggle is put back at once.
    ActualizarVista();
}

// Returning true consumes the key, so the focused widget never gets it; otherwise the event goes
// on to QMainWindow. Text fields can claim a key such as Ctrl+A through Qt's shortcut override,
// after which it arrives as an ordinary key press, and that is what is caught here. The window()
// test leaves out widgets in separate dialogs, whose top window is the dialog.
bool TFPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    // The main window's shortcuts act wherever the focus is in it (Ctrl+A validates the
    // report), also in a text field that would take the key for itself (Ctrl+A, select all).
    if (evento->type() == QEvent::KeyPress && objeto->isWidgetType() &&
        static_cast<QWidget *>(objeto)->window() == this) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // The modifiers must be exactly Ctrl: Ctrl+B can match, Ctrl+Shift+B cannot.
        if (tecla->modifiers() == Qt::ControlModifier) {
            const QKeySequence secuencia(tecla->keyCombination());
            for (QAction *a : std::as_const(m_acciones)) {
                // Cut, copy and paste are skipped so that the focused field handles them itself. A
                // disabled action does not match either, and its key is passed on.
                if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == secuencia &&
                    a->objectName() != u"EditCut1" && a->objectName() != u"EditCopy1" &&
                    a->objectName() != u"EditPaste1") {
                    a->trigger();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

} // namespace qlm
