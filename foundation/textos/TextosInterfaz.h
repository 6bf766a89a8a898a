#pragma once

#include "core/XmlBinding.h"

#include <QDomElement>
#include <QString>

#include <optional>

namespace qlm {

// The interface-text document has one section per window under its root, and in each
// section one element per caption or hint, named after a component and a suffix
// ("Nueva_Caption"). Element names are case-sensitive.

// The child element of `nodo` called `nombre`, skipping elements that hold only text (those
// are texts, not sections); the last one when several match; null when none does.
QDomElement obNodoElement(const QString &nombre, const QDomNode &nodo);

// The text of the child element of `nodo` called `nombre`; when several match, the last one
// counts. Empty when none matches, when `nodo` is null, or when the element that counts
// holds nested elements or nothing at all.
QString obTextoElemento(const QString &nombre, const QDomNode &nodo);

namespace textos {

// The property that holds an action's category ("_Seccion" in the texts dump), the same for
// the main window's actions and the report windows'.
inline constexpr char kPropiedadCategoria[] = "Category";

// The process-wide language: 0 Spanish, any other value Valencian.
inline bool esCastellano(int idioma)
{
    return idioma == 0;
}

// Picks the text of the current language.
inline QString porIdioma(int idioma, const QString &castellano, const QString &valenciano)
{
    return esCastellano(idioma) ? castellano : valenciano;
}

// "nombre_es.bd" or "nombre_val.bd".
QString FicheroTextos(int idioma);
// Code handed to report windows: "es" or "cat".
QString CodigoVentanas(int idioma);
// Code stored in the shared configuration: "es" or "val".
QString CodigoConfiguracion(int idioma);
// Code of the translations of the toolkit's own texts: "es" or "ca".
QString CodigoTraduccion(int idioma);
// The language a stored code selects: only "es" is Spanish; anything else, the empty text
// included, is Valencian.
int IdiomaDeCodigo(const QString &codigo);

// Deciphers (unpadded form) and parses an interface-text document, in memory only.
// Nothing, and the reason in `error`, when the file is missing, unreadable or not XML.
std::optional<xml::XmlDocument> CargarDocumento(const QString &fichero, QString *error = nullptr);

// The text of element `nombre` of section `seccion` under the document's root.
QString Texto(const xml::XmlDocument &documento, const QString &seccion, const QString &nombre);

} // namespace textos
} // namespace qlm
