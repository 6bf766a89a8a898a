/*
 * Builds the measures page from its form, installs a 45-line limit on its text and, for the PDF,
 * lets the base class write the values before the barcode of group 5 is added.
 */
#include "report/paginas/Uframe_entidadespag3.h"

#include "ui_Uframe_entidadespag3.h"

#include "pdfform/DocumentoPDF.h"
#include "report/UComportamientos.h"

namespace qlm {

TFrame_entidadespag3::TFrame_entidadespag3(QWidget *parent)
    : TPaginaInforme(parent), m_ui(std::make_unique<Ui::Pagina3>())
{
    crearCodPuntos(5);
    m_ui->setupUi(this);
    prepararPagina(m_ui->ScrollBox3);
    InstalarLimiteLineas(m_ui->mem3, 45);
}

TFrame_entidadespag3::~TFrame_entidadespag3() = default;

void TFrame_entidadespag3::RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos)
{
    TFrame_base::RellenarPDF(documento, sinCodigos);
    if (!sinCodigos)
        RellenarCodigos(documento, {{5}});
}

} // namespace qlm
