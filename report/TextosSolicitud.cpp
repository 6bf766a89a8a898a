/*
 * Looks up direct children by name, telling text leaves from containers with esElementoTexto.
 * obNodoElement takes containers and obTextoElement takes leaves, so one name can serve both; in
 * each, the last match wins and a null parent gives an empty result.
 */
#include "TextosSolicitud.h"

namespace qlm::textos_solicitud {

bool esElementoTexto(const QDomElement &elemento)
{
    const QDomNodeList hijos = elemento.childNodes();
    // An element with no children is not a text leaf, so obNodoElement can return it and
    // obTextoElement passes over it.
    return hijos.size() == 1 && hijos.at(0).isText();
}

QDomElement obNodoElement(const QString &nombre, const QDomElement &nodo)
{
    QDomElement encontrado;
    if (nodo.isNull())
        return encontrado;
    for (QDomElement e = nodo.firstChildElement(nombre); !e.isNull();
         e = e.nextSiblingElement(nombre)) {
        if (!esElementoTexto(e))
            encontrado = e;
    }
    return encontrado;
}

QString obTextoElemento(const QString &nombre, const QDomElement &nodo)
{
    QString texto;
    if (nodo.isNull())
        return texto;
    for (QDomElement e = nodo.firstChildElement(nombre); !e.isNull();
         e = e.nextSiblingElement(nombre)) {
        if (esElementoTexto(e))
            texto = e.text();
    }
    return texto;
}

} // namespace qlm::textos_solicitud
