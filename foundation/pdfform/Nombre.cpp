/*
 * Converts between text and the escaped bytes held in m_nombre.
 */
#include "pdfform/Nombre.h"

#include "pdfform/UtilPDF.h"

namespace qlm::pdf {

std::unique_ptr<TNombre> TNombre::DesdeTexto(QStringView texto)
{
    return std::make_unique<TNombre>(CodificarNombre(texto));
}

QString TNombre::Texto() const
{
    return DecodificarNombre(m_nombre);
}

void TNombre::Escribir(QIODevice &flujo) const
{
    EscribirBytes(flujo, "/");
    // Already escaped: encoding it again would turn "#20" into "#2320".
    EscribirLinea(flujo, m_nombre);
}

std::unique_ptr<TObjetoPDF> TNombre::Copiar() const
{
    return std::make_unique<TNombre>(m_nombre);
}

} // namespace qlm::pdf
