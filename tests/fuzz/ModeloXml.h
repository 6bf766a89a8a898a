#pragma once

// The reading rules of the typed bindings, written here on their own over a copy of a
// document: a child is the first element of that name, and one that is missing comes into
// being, empty, after the parent's last child; the text of an element is that of its one
// text or CDATA node (an element without nodes is given an empty text node first), and an
// element holding anything else has no text. Targets read the copy with these rules and the
// document with the bindings, then compare values and trees.
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QString>

#include <optional>

namespace modelo {

inline QDomElement hijo(QDomElement padre, const QString &nombre)
{
    for (QDomNode n = padre.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.toElement().tagName() == nombre)
            return n.toElement();
    }
    return padre.appendChild(padre.ownerDocument().createElement(nombre)).toElement();
}

// Nothing when the element does not hold a single text node.
inline std::optional<QString> texto(QDomElement e)
{
    if (!e.hasChildNodes())
        e.appendChild(e.ownerDocument().createTextNode(QString()));
    const QDomNodeList nodos = e.childNodes();
    if (nodos.size() != 1)
        return std::nullopt;
    const QDomNode n = nodos.at(0);
    if (n.isCDATASection())
        return n.toCDATASection().data();
    if (n.isText())
        return n.toText().data();
    return std::nullopt;
}

// The same tree: node kinds, names, values, attributes and children, in order.
inline bool iguales(const QDomNode &a, const QDomNode &b)
{
    if (a.nodeType() != b.nodeType() || a.nodeName() != b.nodeName() ||
        a.nodeValue() != b.nodeValue())
        return false;
    if (a.isElement()) {
        const QDomNamedNodeMap aa = a.attributes();
        const QDomNamedNodeMap ab = b.attributes();
        if (aa.size() != ab.size())
            return false;
        for (int i = 0; i < aa.size(); ++i) {
            const QDomNode x = aa.item(i);
            if (!ab.contains(x.nodeName()) ||
                ab.namedItem(x.nodeName()).nodeValue() != x.nodeValue())
                return false;
        }
    }
    QDomNode x = a.firstChild();
    QDomNode y = b.firstChild();
    for (; !x.isNull() && !y.isNull(); x = x.nextSibling(), y = y.nextSibling()) {
        if (!iguales(x, y))
            return false;
    }
    return x.isNull() && y.isNull();
}

} // namespace modelo
