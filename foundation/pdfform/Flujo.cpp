/*
 * Serialises and deep-copies a dictionary with its raw bytes, and tells image XObjects from form
 * ones.
 */
#include "pdfform/Flujo.h"

namespace qlm::pdf {

void TFlujo::Escribir(QIODevice &flujo) const
{
    // The dictionary goes out as it stands: a Length entry must already match m_datos, since
    // PonerDatos leaves it alone.
    m_diccionario->Escribir(flujo);
    EscribirBytes(flujo, "stream\n");
    EscribirBytes(flujo, m_datos);
    EscribirBytes(flujo, "\nendstream\n");
}

std::unique_ptr<TObjetoPDF> TFlujo::Copiar() const
{
    auto copia = std::make_unique<TFlujo>();
    copia->m_diccionario = CopiaDe(*m_diccionario);
    copia->m_datos = m_datos;
    return copia;
}

bool EsImagen(const TDiccionario &diccionario)
{
    return diccionario.EsNombre("Subtype", "Image") && diccionario.EsNombre("Type", "XObject");
}

bool EsFormulario(const TDiccionario &diccionario)
{
    return diccionario.EsNombre("Subtype", "Form") && diccionario.EsNombre("Type", "XObject");
}

} // namespace qlm::pdf
