#pragma once

#include "pdfform/ListaObj.h"

namespace qlm::pdf {

class TNombre;

// A PDF dictionary: keys (names, as written in the file) and their values in two parallel
// owning lists, in the order in which they were put.
class TDiccionario : public TObjetoPDF
{
public:
    TDiccionario() = default;

    bool TieneClave(QByteArrayView clave) const { return Indice(clave) >= 0; }
    // The value of the key, or null when the key is absent.
    TObjetoPDF *Valor(QByteArrayView clave) const;
    void Borrar(QByteArrayView clave);
    void Limpiar();
    // Replaces the value of an existing key (in its place) or appends key and value.
    TObjetoPDF *Poner(QByteArrayView clave, std::unique_ptr<TObjetoPDF> valor);
    // True when the key holds the name given (a direct name, not a reference to one).
    bool EsNombre(QByteArrayView clave, QByteArrayView nombre) const;

    qsizetype Cuenta() const { return m_claves.Cuenta(); }
    TNombre *Clave(qsizetype indice) const;
    TObjetoPDF *ValorEn(qsizetype indice) const { return m_valores.Elemento(indice); }

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;

private:
    qsizetype Indice(QByteArrayView clave) const;

    TListaObj m_claves;
    TListaObj m_valores;
};

} // namespace qlm::pdf
