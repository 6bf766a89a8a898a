/*
 * Builds the investigation page and attaches a check or line limit to its fields; unlike the first
 * page it has no rules between fields, so it needs no handlers of its own. Filling the PDF runs
 * the base class first and then adds the barcode group.
 */
#include "report/paginas/Uframe_entidadespag4.h"

#include "ui_Uframe_entidadespag4.h"

#include "pdfform/DocumentoPDF.h"
#include "report/UComportamientos.h"
#include "report/UFrame_base.h"
#include "report/selectores/UFCalendario.h"

namespace qlm {

TFrame_entidadespag4::TFrame_entidadespag4(QWidget *parent)
    : TPaginaInforme(parent), m_ui(std::make_unique<Ui::Pagina4>())
{
    crearCodPuntos(5);
    m_ui->setupUi(this);
    prepararPagina(m_ui->ScrollBox3);

    InstalarComprobacion(m_ui->fechainv, Comprobacion::Fecha);
    InstalarFiltroTeclas(m_ui->fechainv, FiltroTeclas::Fecha);
    // The presenter has separate fields for a NIF and a CIF, so each gets its own check, not the
    // combined one used for the company on page 1.
    InstalarComprobacion(m_ui->nifpres, Comprobacion::NIF);
    InstalarComprobacion(m_ui->cifpres, Comprobacion::CIF);
    InstalarComprobacion(m_ui->telefonopres, Comprobacion::Telefono);
    InstalarFiltroTeclas(m_ui->telefonopres, FiltroTeclas::Telefono);
    InstalarComprobacion(m_ui->emailpres, Comprobacion::Email);
    InstalarLimiteLineas(m_ui->mem4, 16);
    InstalarLimiteLineas(m_ui->mem5, 16);
    connect(m_ui->bt_fechainv, &QPushButton::clicked, this,
            [this] { AbrirCalendario(m_ui->fechainv, IdiomaValidacion()); });
}

TFrame_entidadespag4::~TFrame_entidadespag4() = default;

void TFrame_entidadespag4::RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos)
{
    TFrame_base::RellenarPDF(documento, sinCodigos);
    if (!sinCodigos)
        RellenarCodigos(documento, {{5}});
}

} // namespace qlm
