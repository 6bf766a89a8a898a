/*
 * Finds interface texts in a parsed document and turns the language number into the codes its
 * users expect. A look-up takes two steps: the section under the root, then the text inside it.
 * Both steps keep the last suitable child of the wanted name, and a null node gives a null or
 * empty result.
 */
#include "textos/TextosInterfaz.h"

#include "core/DocumentoCifrado.h"

namespace qlm {
namespace {

// An element whose only child is a text node: a caption, not a section.
bool esElementoDeTexto(const QDomNode &nodo)
{
    // Exactly one child: an empty element, or a text with a comment beside it, does not count as a
    // caption.
    const QDomNodeList hijos = nodo.childNodes();
    if (hijos.count() != 1)
        return false;
    const QDomNode unico = hijos.at(0);
    return unico.isText() || unico.isCDATASection();
}

} // namespace

QDomElement obNodoElement(const QString &nombre, const QDomNode &nodo)
{
    QDomElement encontrado;
    if (nodo.isNull())
        return encontrado;
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == nombre && !esElementoDeTexto(e))
            encontrado = e;
    }
    return encontrado;
}

QString obTextoElemento(const QString &nombre, const QDomNode &nodo)
{
    if (nodo.isNull())
        return {};
    QDomElement ultimo;
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == nombre)
            ultimo = e;
    }
    // Tested after the last match is chosen, so a later section of the same name hides an earlier
    // caption and gives an empty text.
    if (ultimo.isNull() || !esElementoDeTexto(ultimo))
        return {};
    return ultimo.firstChild().nodeValue();
}

namespace textos {

QString FicheroTextos(int idioma)
{
    return porIdioma(idioma, QStringLiteral("nombre_es.bd"), QStringLiteral("nombre_val.bd"));
}

QString CodigoVentanas(int idioma)
{
    return porIdioma(idioma, QStringLiteral("es"), QStringLiteral("cat"));
}

QString CodigoConfiguracion(int idioma)
{
    return porIdioma(idioma, QStringLiteral("es"), QStringLiteral("val"));
}

QString CodigoTraduccion(int idioma)
{
    return porIdioma(idioma, QStringLiteral("es"), QStringLiteral("ca"));
}

int IdiomaDeCodigo(const QString &codigo)
{
    return codigo == u"es" ? 0 : 1;
}

std::optional<xml::XmlDocument> CargarDocumento(const QString &fichero, QString *error)
{
    return cifrado::cargar(fichero, cifrado::Forma::SinRelleno, error);
}

QString Texto(const xml::XmlDocument &documento, const QString &seccion, const QString &nombre)
{
    const QDomElement raiz = documento.dom().documentElement();
    // A missing section comes back null, which the text look-up answers with an empty text.
    return obTextoElemento(nombre, obNodoElement(seccion, raiz));
}

} // namespace textos
} // namespace qlm
