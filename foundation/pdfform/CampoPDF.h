#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qlm::pdf {

class TDiccionario;

// One terminal field of the form. The dictionaries belong to the document's graph.
struct TCampoPDF
{
    QString Nombre;                      // full name, partial names joined by "."
    QByteArray Tipo;                     // "Tx" text, "Ch" choice, "Btn" buttons
    QByteArray TipoBoton;                // "Radio" or "Check" for buttons, else empty
    TDiccionario *Diccionario = nullptr; // the field dictionary
    std::vector<TDiccionario *> Widgets; // empty when field and widget are one dictionary

    // The annotations that show the field: its widgets, or the field itself.
    std::vector<TDiccionario *> Anotaciones() const
    {
        return Widgets.empty() ? std::vector<TDiccionario *>{Diccionario} : Widgets;
    }
};

} // namespace qlm::pdf
