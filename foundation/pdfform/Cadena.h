#pragma once

#include "pdfform/ObjetoPDF.h"

#include <QString>

namespace qlm::pdf {

// A literal string, kept encoded as it is written, parentheses included.
class TCadena : public TObjetoPDF
{
public:
    explicit TCadena(QByteArray codificada) : m_cadena(std::move(codificada)) {}
    static std::unique_ptr<TCadena> DesdeTexto(QStringView texto);

    const QByteArray &Codificada() const { return m_cadena; }
    // Raises "Error decodificando cadena PDF. ..." for an unknown escape.
    QString Texto() const;

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;
    void Describir(QIODevice &flujo) const override;

private:
    QByteArray m_cadena;
};

} // namespace qlm::pdf
