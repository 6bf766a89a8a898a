#pragma once

#include "pdfform/ObjetoPDF.h"

#include <QString>

namespace qlm::pdf {

// A string, kept encoded as it is written: a literal string with its parentheses, or a
// hexadecimal one with its angle brackets as other writers store some. The system itself
// writes literal strings only.
class TCadena : public TObjetoPDF
{
public:
    explicit TCadena(QByteArray codificada) : m_cadena(std::move(codificada)) {}
    static std::unique_ptr<TCadena> DesdeTexto(QStringView texto);

    const QByteArray &Codificada() const { return m_cadena; }
    // Raises "Error decodificando cadena PDF. ..." for an unknown escape or hexadecimal digit.
    QString Texto() const;

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;
    void Describir(QIODevice &flujo) const override;

private:
    QByteArray m_cadena;
};

} // namespace qlm::pdf
