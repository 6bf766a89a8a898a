/*
 * Overrides both pure virtuals with a throw, so a graph walk that reaches this working record
 * stops with ErrorPDF.
 */
#include "pdfform/InfoImagenPDF.h"

#include "pdfform/UtilPDF.h"

namespace qlm::pdf {

void TInfoImagenPDF::Escribir(QIODevice &) const
{
    throw ErrorPDF(QStringLiteral("Error: imprimiendo un infoImagenPDF."));
}

std::unique_ptr<TObjetoPDF> TInfoImagenPDF::Copiar() const
{
    throw ErrorPDF(QStringLiteral("Error: copiar de TInfoImagenPDF prohibido."));
}

} // namespace qlm::pdf
