/*
 * Wraps a list of objects as a PDF object in its own right: additions and look-ups go straight to
 * that list, and writing and copying follow the base class.
 */
#pragma once

#include "pdfform/ListaObj.h"

namespace qlm::pdf {

// A PDF array; owns its elements.
class TVector : public TObjetoPDF
{
public:
    TVector() = default;

    // Takes the object over from the caller.
    TObjetoPDF *Anadir(std::unique_ptr<TObjetoPDF> objeto)
    {
        return m_lista.Anadir(std::move(objeto));
    }
    TObjetoPDF *Elemento(qsizetype indice) const { return m_lista.Elemento(indice); }
    qsizetype Cuenta() const { return m_lista.Cuenta(); }
    TListaObj &Lista() { return m_lista; }
    const TListaObj &Lista() const { return m_lista; }

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;

private:
    TListaObj m_lista;
};

} // namespace qlm::pdf
