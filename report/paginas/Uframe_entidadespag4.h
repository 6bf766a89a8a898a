#pragma once

#include "report/paginas/PaginaInforme.h"

#include <memory>

namespace Ui {
class Pagina4;
}

namespace qlm {

// The investigation page: its date, the persons interviewed, its authors, and the person or
// company that presents the report.
class TFrame_entidadespag4 : public TPaginaInforme
{
    Q_OBJECT
public:
    explicit TFrame_entidadespag4(QWidget *parent = nullptr);
    ~TFrame_entidadespag4() override;

    // The field values, then (unless `sinCodigos`) the barcode picture of group 5.
    void RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos) override;

private:
    std::unique_ptr<Ui::Pagina4> m_ui;
};

} // namespace qlm
