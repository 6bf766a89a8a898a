#pragma once

#include "pdfform/ObjetoPDF.h"

#include <QString>

namespace qlm::pdf {

// A PDF name, kept as written in the file (without the slash, "#xx" escapes included).
class TNombre : public TObjetoPDF
{
public:
    explicit TNombre(QByteArray nombre) : m_nombre(std::move(nombre)) {}
    // The name of a text, escaped as names are.
    static std::unique_ptr<TNombre> DesdeTexto(QStringView texto);

    const QByteArray &Nombre() const { return m_nombre; }
    // Raises "Error decodificando nombre PDF. ..." for a broken escape.
    QString Texto() const;

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;

private:
    QByteArray m_nombre;
};

} // namespace qlm::pdf
