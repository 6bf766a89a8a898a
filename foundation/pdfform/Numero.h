#pragma once

#include "pdfform/ObjetoPDF.h"

namespace qlm::pdf {

// A PDF number; integers and reals alike are held as a double.
class TNumero : public TObjetoPDF
{
public:
    explicit TNumero(double valor) : m_valor(valor) {}

    double Valor() const { return m_valor; }
    // The value as a flag word (numbers that are no integer are truncated).
    qint64 Entero() const;

    // At most 15 significant digits, "." as decimal separator and never an exponent,
    // which PDF syntax does not have.
    static QByteArray Formatear(double valor);

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;

private:
    double m_valor;
};

} // namespace qlm::pdf
