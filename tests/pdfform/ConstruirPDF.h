/*
 * Turns nested calls into a PDF object tree, so a test can lay out a form in one expression. kv
 * pairs a key with an owned value, and dic and flujo move those values into a dictionary or into a
 * stream's dictionary, as arr does with array items. The results are unique_ptr objects, so
 * ownership passes inward and the outermost result owns the tree. ref holds just an object number
 * and owns no target.
 */
#pragma once

// Small builders for PDF object graphs in tests.

#include "pdfform/Cadena.h"
#include "pdfform/Diccionario.h"
#include "pdfform/Flujo.h"
#include "pdfform/Nombre.h"
#include "pdfform/Numero.h"
#include "pdfform/Referencia.h"
#include "pdfform/Vector.h"

#include <utility>

namespace qlm::pdf::prueba {

using Par = std::pair<QByteArray, std::unique_ptr<TObjetoPDF>>;

inline Par kv(const char *clave, std::unique_ptr<TObjetoPDF> valor)
{
    return {QByteArray(clave), std::move(valor)};
}

inline std::unique_ptr<TObjetoPDF> nom(const char *nombre)
{
    return std::make_unique<TNombre>(QByteArray(nombre));
}

inline std::unique_ptr<TObjetoPDF> num(double valor)
{
    return std::make_unique<TNumero>(valor);
}

inline std::unique_ptr<TObjetoPDF> cad(const QString &texto)
{
    return TCadena::DesdeTexto(texto);
}

inline std::unique_ptr<TObjetoPDF> ref(int numero)
{
    return std::make_unique<TReferencia>(numero);
}

template <class... Objetos> std::unique_ptr<TVector> arr(Objetos &&...objetos)
{
    // The comma fold runs left to right, so items keep the argument order, and arr() gives an
    // empty array.
    auto vector = std::make_unique<TVector>();
    (vector->Anadir(std::forward<Objetos>(objetos)), ...);
    return vector;
}

template <class... Pares> std::unique_ptr<TDiccionario> dic(Pares &&...pares)
{
    // The value is moved out even when a named pair is passed, which leaves that pair with a null
    // value.
    auto diccionario = std::make_unique<TDiccionario>();
    (diccionario->Poner(pares.first, std::move(pares.second)), ...);
    return diccionario;
}

template <class... Pares> std::unique_ptr<TFlujo> flujo(const QByteArray &datos, Pares &&...pares)
{
    auto f = std::make_unique<TFlujo>();
    (f->Diccionario().Poner(pares.first, std::move(pares.second)), ...);
    f->PonerDatos(datos);
    return f;
}

inline std::unique_ptr<TObjetoPDF> rect(double x1, double y1, double x2, double y2)
{
    return arr(num(x1), num(y1), num(x2), num(y2));
}

} // namespace qlm::pdf::prueba
