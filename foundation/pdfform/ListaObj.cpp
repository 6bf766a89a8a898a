/*
 * Keeps a vector of owned objects free of nulls by passing each incoming pointer through one check
 * before it is stored.
 */
#include "pdfform/ListaObj.h"

#include <stdexcept>

namespace qlm::pdf {
namespace {

std::unique_ptr<TObjetoPDF> noNulo(std::unique_ptr<TObjetoPDF> objeto)
{
    if (!objeto)
        throw std::invalid_argument("TListaObj: objeto nulo");
    return objeto;
}

} // namespace

TObjetoPDF *TListaObj::Anadir(std::unique_ptr<TObjetoPDF> objeto)
{
    m_objetos.push_back(noNulo(std::move(objeto)));
    return m_objetos.back().get();
}

TObjetoPDF *TListaObj::Elemento(qsizetype indice) const
{
    if (indice < 0 || indice >= Cuenta())
        return nullptr;
    return m_objetos[size_t(indice)].get();
}

void TListaObj::Reemplazar(qsizetype indice, std::unique_ptr<TObjetoPDF> objeto)
{
    if (indice < 0 || indice >= Cuenta())
        throw std::out_of_range("TListaObj: índice fuera de la lista");
    // The check throws before the assignment, so a null leaves the old item in place.
    m_objetos[size_t(indice)] = noNulo(std::move(objeto));
}

void TListaObj::Borrar(qsizetype indice)
{
    if (indice < 0 || indice >= Cuenta())
        throw std::out_of_range("TListaObj: índice fuera de la lista");
    // Later items move down one index.
    m_objetos.erase(m_objetos.begin() + indice);
}

void TListaObj::Reservar(qsizetype capacidad)
{
    // A negative count cast to size_t would be enormous, hence the guard.
    if (capacidad > 0)
        m_objetos.reserve(size_t(capacidad));
}

TListaObj TListaObj::Copiar() const
{
    TListaObj copia;
    copia.Reservar(Cuenta());
    // An item whose Copiar throws abandons the whole copy.
    for (const auto &objeto : m_objetos)
        copia.Anadir(objeto->Copiar());
    return copia;
}

} // namespace qlm::pdf
