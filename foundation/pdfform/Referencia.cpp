/*
 * Writes an object reference such as "12 0 R" and copies its numbers, leaving the object it names
 * alone.
 */
#include "pdfform/Referencia.h"

namespace qlm::pdf {

void TReferencia::Escribir(QIODevice &flujo) const
{
    QByteArray texto = QByteArray::number(m_numero);
    texto.append(' ').append(QByteArray::number(m_generacion)).append(" R");
    EscribirLinea(flujo, texto);
}

std::unique_ptr<TObjetoPDF> TReferencia::Copiar() const
{
    return std::make_unique<TReferencia>(m_numero, m_generacion);
}

} // namespace qlm::pdf
