#pragma once

#include "report/GeneracionPDF.h"
#include "report/USolicitud.h"

#include <QPointer>

class QPushButton;
class QTabWidget;

namespace qlm {

class TCodPuntos;
class TFbarra;
class TFrame_entidadespag1;
class Tframe_entidadespag2;
class TFrame_entidadespag3;
class TFrame_entidadespag4;
class TFrame_entidadespag5;

// The workplace-accident investigation report: the one concrete report window. Its five
// pages lie on the tabs of its page control in the order of the printed form (accident,
// attachments, causes, measures, investigation), each stored in a section of its own of the
// report file; it adds the whole-report check, the state "Validada", and the locked,
// numbered view of a presented report.
class TFSolProgramas : public TFSolicitud
{
    Q_OBJECT
public:
    explicit TFSolProgramas(QWidget *parent = nullptr);
    ~TFSolProgramas() override;

    QTabWidget *PCPrincipal;
    TFrame_entidadespag1 *Frame_pag11;
    Tframe_entidadespag2 *frame_pag21;
    TFrame_entidadespag3 *Frame_pag31;
    TFrame_entidadespag4 *Frame_pag41;
    TFrame_entidadespag5 *Frame_pag51;
    TCodPuntos *CodPuntos4;
    TCodPuntos *CodPuntos6;
    // Hidden developer tool: the barcode reader's field map of this window, written as
    // "CamposVUMREntidades2006.xml" in the program folder. No command shows the button.
    QPushButton *Button1;
    bool Button1Click();

    void GenerarInforme() override;
    void GenerarBorrador() override;
    // A report that is not presented is checked first: no error makes it "Validada", any
    // error takes that state away.
    bool Guardar() override;
    void Validar() override;
    bool ConfirmarEdicion() override;
    bool SinCambios() override;
    void CargarIdioma(const QString &codigo) override;
    // After an accepted submission.
    void MostrarNumeroPresentado(const QString &numero) override;
    void BloquearPresentado() override;
    // Called by the main window after a language change; the window's captions follow the
    // report's own language switch instead.
    void RefrescarTextos() {}

    // The progress window of the document conversion.
    void IniciarProgreso();
    void AvanzarProgreso();
    void CerrarProgreso();

    // Page Up and Page Down, wherever the focus is inside the window: the previous and next
    // tab, wrapping around.
    void PaginaAnterior();
    void PaginaSiguiente();

protected:
    // The pages, the tables and what the report's state shows; part of the opening.
    void AbrirContenido() override;
    QWidget *ControlPaginas() const override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The progress window's steps, for the document generation.
    ProgresoPDF progreso();
    void aplicarCnae();
    void prepararTablas();

    QPointer<TFbarra> m_progreso;
};

// Creates a report window and keeps it as the last one made; the caller then opens a
// report into it with Abrir.
TFSolProgramas *CrearFSolProgramas(QWidget *parent = nullptr);
TFSolProgramas *FSolProgramas();

// Shows the report number on page 1: "QUELM " + number, and the Code 128 picture of
// "QLM07-" + number.
void MostrarCodigoInforme(TFSolProgramas *ventana, const QString &numero);
// Locks a presented report: no input is possible; the page buttons and the attachments
// table stay usable.
void DeshabilitarEdicion(TFSolProgramas *ventana);
// The reason why a submission failed, shown modally in the submission's notice window.
void MostrarErrorPresentacion(QWidget *padre, const QString &ultimoError);

// The developer's map of the barcode reader's fields ("datoslectora"): four fixed groups
// filled from pages 1 and 2 and the window, then four variable groups. Written to `ruta`
// atomically; no command of the program calls it.
bool GenerarMapaLectora(const TFSolProgramas *ventana, const QString &ruta);

} // namespace qlm
