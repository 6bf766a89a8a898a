#pragma once

#include "pdfform/Diccionario.h"

namespace qlm::pdf {

// A PDF stream: its dictionary and its data, as stored (filters are not applied).
class TFlujo : public TObjetoPDF
{
public:
    TFlujo() = default;

    TDiccionario &Diccionario() { return *m_diccionario; }
    const TDiccionario &Diccionario() const { return *m_diccionario; }
    const QByteArray &Datos() const { return m_datos; }
    void PonerDatos(QByteArray datos) { m_datos = std::move(datos); }

    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;

private:
    std::unique_ptr<TDiccionario> m_diccionario = std::make_unique<TDiccionario>();
    QByteArray m_datos;
};

// The two kinds of XObject the form library follows.
bool EsImagen(const TDiccionario &diccionario);
bool EsFormulario(const TDiccionario &diccionario);

} // namespace qlm::pdf
