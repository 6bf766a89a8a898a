/*
 * Carries out what a submission asks of the report window and of the user. The first class
 * forwards to the window or to the report it holds, keeping no copy of either, so each call sees
 * their current state. The second asks and informs through modal dialogs on one parent widget, and
 * hands the answers back as plain booleans.
 */
#include "shell/EnvioVentana.h"

#include "gui/Dialogos.h"
#include "gui/UFSocket.h"
#include "gui/UPresentar.h"
#include "report/Principal.h"
#include "report/USolicitud.h"
#include "shell/UConUsuario.h"
#include "shell/UFprincipal.h"

#include <QVariant>

namespace qlm {

QString VentanaEnvio::NombreInforme() const
{
    return m_ventana.NombreInforme;
}

// A control that is not found and one with no "text" property (an invalid QVariant) both give an
// empty string, so the caller cannot tell them apart.
QString VentanaEnvio::TextoControl(const QString &nombre) const
{
    const QWidget *control = m_ventana.BuscarControl(nombre);
    return control ? control->property("text").toString() : QString();
}

void VentanaEnvio::Validar()
{
    m_ventana.Validar();
}

bool VentanaEnvio::Guardar()
{
    return m_ventana.Guardar();
}

QString VentanaEnvio::Estado() const
{
    return m_ventana.informe().estado();
}

void VentanaEnvio::SetEstado(const QString &estado)
{
    m_ventana.informe().setEstado(estado);
}

QString VentanaEnvio::Codigo() const
{
    return m_ventana.informe().codigo();
}

void VentanaEnvio::SetCodigo(const QString &codigo)
{
    m_ventana.informe().setCodigo(codigo);
}

bool VentanaEnvio::GuardarNumero(const QString &numero)
{
    const IPrincipal *p = FPrincipal();
    const QString ruta = m_ventana.RutaInforme();
    // Checked before the number is set: without a main window or a path, the report keeps its old
    // code.
    if (!p || ruta.isEmpty())
        return false;
    Informe &informe = m_ventana.informe();
    // Set before saving, so that the report being written already holds the number.
    informe.setCodigo(numero);
    return informe.guardar(ruta, {p->GetAplicacion(), p->GetFechaVersion(), p->GetVersion()},
                           p->GetCifrado());
}

void VentanaEnvio::MostrarCodigoInforme(const QString &numero)
{
    m_ventana.MostrarNumeroPresentado(numero);
}

void VentanaEnvio::DeshabilitarEdicion()
{
    m_ventana.BloquearPresentado();
}

void VentanaEnvio::GenerarInforme()
{
    m_ventana.GenerarInforme();
}

void InteraccionEnvio::Aviso(const QString &texto)
{
    dialogos::mensaje(m_padre, TFPrincipal::Titulo(), texto);
}

bool InteraccionEnvio::Pregunta(const QString &texto)
{
    // Only Yes counts as agreement; closing the box any other way is a no.
    return dialogos::mensaje(m_padre, TFPrincipal::Titulo(), texto, dialogos::Icono::Informacion,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool InteraccionEnvio::Confirmar()
{
    TFConfirmacion confirmacion(m_idioma, m_padre);
    confirmacion.exec();
    // The answer is the dialog's own flag, read once exec() has returned; exec()'s result is not
    // used.
    return confirmacion.Aceptado;
}

void InteraccionEnvio::Conectar(tfConexion &conexion, const QString &codigoIdioma)
{
    TFSocket::EjecutarConexion(conexion, codigoIdioma, m_padre);
}

void InteraccionEnvio::MostrarErrorPresentacion(const QString &mensaje)
{
    // The same notice the concrete report window's MostrarErrorPresentacion shows.
    const IPrincipal *principal = FPrincipal();
    // Without a main window the notice still appears, given an empty folder.
    TFPresentar aviso(m_idioma, m_padre, principal ? principal->CarpetaPrograma() : QString());
    aviso.SetMensaje(mensaje);
    aviso.exec();
}

} // namespace qlm
