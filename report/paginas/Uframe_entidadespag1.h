#pragma once

#include "report/paginas/PaginaInforme.h"

#include <memory>

namespace Ui {
class Pagina1;
}

namespace qlm {

// Page 1 of the report: the injured worker, the dates of the accident, of the medical leave
// and of the seniority in the trade, the classification of the accident, the company and the
// description of the accident; it also shows the report number once the report is presented.
class TFrame_entidadespag1 : public TPaginaInforme
{
    Q_OBJECT
public:
    explicit TFrame_entidadespag1(QWidget *parent = nullptr);
    ~TFrame_entidadespag1() override;

    // The field values, then (unless `sinCodigos`) the barcode pictures of the groups 1
    // and 2 when the page holds them; its own form holds neither.
    void RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos) override;

private:
    void nifempexit();
    void fechaacExit();
    void fechabajaExit();
    void cifempresaExit();

    std::unique_ptr<Ui::Pagina1> m_ui;
};

} // namespace qlm
