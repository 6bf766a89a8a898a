/*
 * Converts a rectangle to and from a four-number array in the order x1, y1, x2, y2.
 */
#include "pdfform/PDFRect.h"

#include "pdfform/Numero.h"
#include "pdfform/Vector.h"

namespace qlm::pdf {

TPDFRect TPDFRect::Leer(const TObjetoPDF *objeto)
{
    const auto *vector = dynamic_cast<const TVector *>(objeto);
    if (!vector || vector->Cuenta() != 4)
        return {};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        // A reference is not followed here: one in place of a number makes the whole result zero,
        // so resolve elements first.
        const auto *numero = dynamic_cast<const TNumero *>(vector->Elemento(i));
        if (!numero)
            return {};
        v[i] = numero->Valor();
    }
    return {v[0], v[1], v[2], v[3]};
}

std::unique_ptr<TVector> TPDFRect::AVector() const
{
    auto vector = std::make_unique<TVector>();
    for (double v : {x1, y1, x2, y2})
        vector->Anadir(std::make_unique<TNumero>(v));
    return vector;
}

} // namespace qlm::pdf
