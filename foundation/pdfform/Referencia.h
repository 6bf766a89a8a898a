#pragma once

#include "pdfform/ObjetoPDF.h"

namespace qlm::pdf {

// An indirect reference "n g R"; the document resolves it through its object table.
class TReferencia : public TObjetoPDF
{
public:
    explicit TReferencia(int numero, int generacion = 0)
        : m_numero(numero), m_generacion(generacion)
    {
    }

    int Numero() const { return m_numero; }
    int Generacion() const { return m_generacion; }

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;

private:
    int m_numero;
    int m_generacion;
};

} // namespace qlm::pdf
