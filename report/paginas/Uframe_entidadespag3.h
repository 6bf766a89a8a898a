#pragma once

#include "report/paginas/PaginaInforme.h"

#include <memory>

namespace Ui {
class Pagina3;
}

namespace qlm {

// The measures page: the preventive measure or measures the company took after the accident.
class TFrame_entidadespag3 : public TPaginaInforme
{
    Q_OBJECT
public:
    explicit TFrame_entidadespag3(QWidget *parent = nullptr);
    ~TFrame_entidadespag3() override;

    // The field values, then (unless `sinCodigos`) the barcode picture of group 5.
    void RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos) override;

private:
    std::unique_ptr<Ui::Pagina3> m_ui;
};

} // namespace qlm
