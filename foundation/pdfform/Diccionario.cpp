/*
 * Keeps a dictionary as two lists in which the key and the value of an entry share one position.
 * Lookups search the keys one after another, and entries are added to and removed from both lists
 * together, since writing and copying rely on equal lengths and the same order.
 */
#include "pdfform/Diccionario.h"

#include "pdfform/Nombre.h"

namespace qlm::pdf {

TNombre *TDiccionario::Clave(qsizetype indice) const
{
    // Unchecked cast: it holds because new keys enter in Poner, which creates them as TNombre.
    return static_cast<TNombre *>(m_claves.Elemento(indice));
}

qsizetype TDiccionario::Indice(QByteArrayView clave) const
{
    for (qsizetype i = 0; i < m_claves.Cuenta(); ++i) {
        if (Clave(i)->Nombre() == clave)
            return i;
    }
    return -1;
}

TObjetoPDF *TDiccionario::Valor(QByteArrayView clave) const
{
    // An absent key passes index -1, which Elemento has to answer with null.
    return m_valores.Elemento(Indice(clave));
}

void TDiccionario::Borrar(QByteArrayView clave)
{
    const qsizetype i = Indice(clave);
    if (i < 0)
        return;
    m_claves.Borrar(i);
    m_valores.Borrar(i);
}

void TDiccionario::Limpiar()
{
    m_claves.Limpiar();
    m_valores.Limpiar();
}

TObjetoPDF *TDiccionario::Poner(QByteArrayView clave, std::unique_ptr<TObjetoPDF> valor)
{
    // Taken before the move below leaves valor empty.
    TObjetoPDF *puesto = valor.get();
    const qsizetype i = Indice(clave);
    if (i >= 0) {
        m_valores.Reemplazar(i, std::move(valor));
    } else {
        m_claves.Anadir(std::make_unique<TNombre>(clave.toByteArray()));
        m_valores.Anadir(std::move(valor));
    }
    return puesto;
}

bool TDiccionario::EsNombre(QByteArrayView clave, QByteArrayView nombre) const
{
    const auto *valor = dynamic_cast<const TNombre *>(Valor(clave));
    return valor && valor->Nombre() == nombre;
}

void TDiccionario::Escribir(QIODevice &flujo) const
{
    EscribirBytes(flujo, "<<\n");
    for (qsizetype i = 0; i < Cuenta(); ++i) {
        m_claves.Elemento(i)->Escribir(flujo);
        m_valores.Elemento(i)->Escribir(flujo);
    }
    EscribirBytes(flujo, ">>\n");
}

std::unique_ptr<TObjetoPDF> TDiccionario::Copiar() const
{
    auto copia = std::make_unique<TDiccionario>();
    copia->m_claves = m_claves.Copiar();
    copia->m_valores = m_valores.Copiar();
    return copia;
}

} // namespace qlm::pdf
