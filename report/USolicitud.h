#pragma once

#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "report/AdjuntosPendientes.h"
#include "report/Informe.h"
#include "report/VentanaInforme.h"

#include <QList>
#include <QString>
#include <QWidget>

class QTextStream;

namespace qlm {

class IPrincipal;
class TFrame_base;

// The program's sub-folder named by a main-window setting ("Solicitudes/", "Listas/"), as an
// absolute path; empty while there is no main window.
QString carpetaSolicitudes();
QString carpetaListas();

// Checks a listed report's file and upgrades one enciphered in the older form in place (see
// informe::ComprobarFormatoFichero). The window argument is not used.
informe::Formato ComprobarFormatoFichero(QWidget *ventana, const QString &nombre);

// The abstract report window: an MDI child of the main window that holds one open report,
// reads it from its encrypted file, writes it back, knows whether it changed and asks before
// closing. The main window, the report manager, the error list and the submission drive it
// only through the operations and fields below.
class TFSolicitud : public QWidget, public IVentanaInforme
{
    Q_OBJECT
public:
    explicit TFSolicitud(QWidget *parent = nullptr);
    ~TFSolicitud() override;

    // The window edits one section (`anexo`) of a report instead of its main body.
    bool ModoAnexo = false;
    QString NombreAnexo;
    QString CodigoIdioma; // "es", "cat" or "val": the captions' language
    QString NombreInforme;

    void SetModoAnexo(bool modo) { ModoAnexo = modo; }
    // The report file of the open report (checked name); empty when the name is no file name.
    QString RutaInforme() const;
    // True once the whole opening has finished.
    bool Abierto() const { return m_abierto; }

    // The open report: document, state, number and digest. The window's controls are stored
    // into its document before every save and every unchanged test.
    Informe &informe() { return m_informe; }
    const Informe &informe() const { return m_informe; }

    // What the window changed in the report's attachment folder since the last save: made
    // final by a save, undone when the window closes without one.
    adjuntos::Pendientes &AdjuntosPendientes() { return m_adjuntos; }
    // The report was renamed with its folder: the window takes the new name, and the
    // attachments grid names the copies where they are now.
    void CambiarNombre(const QString &nuevo);
    // The report's attachment folder (empty when the name is no folder name).
    QString CarpetaAdjuntos() const;

    virtual void BloquearEdicion();
    // Opens a report by name: the file, the window's own fields, then what the concrete window
    // loads (AbrirContenido). The window counts as opened only once all of it has finished: a
    // window whose opening failed half-way asks nothing on closing and never saves over the
    // stored report. Throws xml::XmlError when the file is missing or does not decipher to
    // XML, EConversion when a stored combo value is no number.
    void Abrir(const QString &nombre);
    virtual void GenerarInforme() = 0;
    virtual void GenerarBorrador() = 0;
    // Writes the report file (encrypted, atomically). A failed write tells the user, keeps
    // the old file and returns false.
    virtual bool Guardar();
    virtual void Validar() = 0;
    // One error-list line per empty required field of the list.
    virtual void ValidarObligatorios(const QList<QWidget *> &controles);
    // Every control inside the container, at any depth, in tab order.
    virtual QList<QWidget *> ControlesEnOrden(QWidget *contenedor);
    virtual void MostrarControl(QWidget *control);
    virtual void EnfocarControl(QWidget *control);
    // Moves the focus off the field being edited; false when a field kept it.
    virtual bool ConfirmarEdicion() = 0;
    // Finds a field by its control name and shows it; no match does nothing.
    virtual void IrACampo(const QString &nombre);
    virtual void BorrarDependientes(QWidget *control);
    // True when the report is as it was last opened or saved; never throws.
    virtual bool SinCambios();
    virtual void VolcarTextos(QTextStream &salida);
    virtual void CargarIdioma(const QString &codigo);

    // The control of that name among the window's components and its pages' components.
    QWidget *BuscarControl(const QString &nombre) const;

    // What the main window and the error list ask of a report window.
    QString InformeAbierto() const override { return NombreInforme; }
    bool EnModoAnexo() const override { return ModoAnexo; }
    void AplicarIdioma(const QString &codigo) override { CargarIdioma(codigo); }
    void MostrarCampo(const QString &nombreControl) override { IrACampo(nombreControl); }

protected:
    // The concrete window's part of the opening (its pages, what the state shows); it may
    // throw like Abrir.
    virtual void AbrirContenido() {}

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The window's page control (the concrete window's `PCPrincipal`), null when none: a "No"
    // to the closing question closes at once while it has the focus.
    virtual QWidget *ControlPaginas() const { return nullptr; }

    // For concrete windows: the page frames whose name contains "pag", in component order,
    // stored into and loaded from their sections (`anexo` with the frame's name).
    QList<TFrame_base *> Paginas() const;
    void GuardarPaginas();
    void CargarPaginas();

private:
    void guardarPropios(const FicheroDatos::TXMLCamposType &campos,
                        const FicheroDatos::TXMLTablasType &tablas);
    void cargarPropios(const FicheroDatos::TXMLCamposType &campos,
                       const FicheroDatos::TXMLTablasType &tablas);
    void guardarCuerpo();
    void alMostrar();
    bool decidirCierre();

    QStringList adjuntosGuardados() const;

    Informe m_informe;
    adjuntos::Pendientes m_adjuntos;
    bool m_abierto = false;
    bool m_mostrada = false;
};

} // namespace qlm
