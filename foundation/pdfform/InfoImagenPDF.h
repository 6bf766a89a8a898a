#pragma once

#include "pdfform/ObjetoPDF.h"

namespace qlm::pdf {

class TDiccionario;
class TFlujo;

// Working record of one image XObject while its picture is replaced. It points into the
// document's graph without owning anything, so it can be neither written nor copied.
class TInfoImagenPDF : public TObjetoPDF
{
public:
    TInfoImagenPDF() = default;

    QByteArray Nombre; // the image's name in its resources
    int Ancho = 0;
    int Alto = 0;
    TFlujo *Imagen = nullptr;
    TDiccionario *Diccionario = nullptr;

    // Both raise ErrorPDF.
    void Escribir(QIODevice &flujo) const override;
    std::unique_ptr<TObjetoPDF> Copiar() const override;
};

} // namespace qlm::pdf
