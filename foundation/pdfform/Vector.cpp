/*
 * Writes the array as its elements in order between square brackets, and copies it by copying the
 * list into a new array.
 */
#include "pdfform/Vector.h"

namespace qlm::pdf {

void TVector::Escribir(QIODevice &flujo) const
{
    EscribirBytes(flujo, "[\n");
    for (qsizetype i = 0; i < m_lista.Cuenta(); ++i)
        m_lista.Elemento(i)->Escribir(flujo);
    EscribirBytes(flujo, "]\n");
}

std::unique_ptr<TObjetoPDF> TVector::Copiar() const
{
    auto copia = std::make_unique<TVector>();
    copia->m_lista = m_lista.Copiar();
    return copia;
}

} // namespace qlm::pdf
