#pragma once

#include "pdfform/ObjetoPDF.h"

#include <memory>
#include <vector>

namespace qlm::pdf {

// An owning list of PDF objects. Items are never null; an item handed in is owned by the list
// from then on, and an item replaced, deleted or cleared is freed at once.
class TListaObj
{
public:
    TListaObj() = default;
    TListaObj(TListaObj &&) noexcept = default;
    TListaObj &operator=(TListaObj &&) noexcept = default;
    TListaObj(const TListaObj &) = delete;
    TListaObj &operator=(const TListaObj &) = delete;

    // Appends and returns the item, still owned by the list.
    TObjetoPDF *Anadir(std::unique_ptr<TObjetoPDF> objeto);
    // The item at the index, or null past the end.
    TObjetoPDF *Elemento(qsizetype indice) const;
    // Both raise std::out_of_range for an index past the end.
    void Reemplazar(qsizetype indice, std::unique_ptr<TObjetoPDF> objeto);
    void Borrar(qsizetype indice);

    qsizetype Cuenta() const { return qsizetype(m_objetos.size()); }
    void Limpiar() { m_objetos.clear(); }
    void Reservar(qsizetype capacidad);
    TListaObj Copiar() const;

private:
    std::vector<std::unique_ptr<TObjetoPDF>> m_objetos;
};

} // namespace qlm::pdf
