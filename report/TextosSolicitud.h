#pragma once

#include <QDomElement>
#include <QString>

// Lookups in the interface-text document (one section per window, one text element per
// caption), as the report window and its pages read their captions.
namespace qlm::textos_solicitud {

// A text element holds one text node and nothing else.
bool esElementoTexto(const QDomElement &elemento);
// The last child element of that name that is not a text element; null when none.
QDomElement obNodoElement(const QString &nombre, const QDomElement &nodo);
// The text of the last child text element of that name; empty when none or for a null node.
QString obTextoElemento(const QString &nombre, const QDomElement &nodo);

} // namespace qlm::textos_solicitud
