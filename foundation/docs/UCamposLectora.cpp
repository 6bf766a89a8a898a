/*
 * Typed views over a tree of datoslectora, codigopuntos, codpunto and campo elements; values are
 * kept in the DOM, and accessors reach them by tag or attribute name. Control starts at
 * Getdatoslectora, steps down through Get_codigopuntos, then reaches groups and their fields by
 * index.
 */
#include "docs/UCamposLectora.h"

using namespace Qt::StringLiterals;

namespace qlm::UCamposLectora {

QString TXMLCampoType::Get_nombre() const
{
    return childText(u"nombre"_s);
}
QString TXMLCampoType::Get_tipo() const
{
    return childText(u"tipo"_s);
}
QString TXMLCampoType::Get_descripcion() const
{
    return childText(u"descripcion"_s);
}
// Const although it writes: the view holds a QDomElement, a shared handle, so the change lands in
// the document itself.
void TXMLCampoType::Set_nombre(const QString &value) const
{
    setChildText(u"nombre"_s, value);
}
void TXMLCampoType::Set_tipo(const QString &value) const
{
    setChildText(u"tipo"_s, value);
}
void TXMLCampoType::Set_descripcion(const QString &value) const
{
    setChildText(u"descripcion"_s, value);
}

// The tag given here decides which children count as items, so index 0 is the first campo even
// when another element precedes it.
TXMLCodpuntoType::TXMLCodpuntoType(QDomElement element)
    : XmlCollection(std::move(element), u"campo"_s)
{
}

QString TXMLCodpuntoType::Get_num() const
{
    return attributeText(u"num"_s);
}
QString TXMLCodpuntoType::Get_tipo() const
{
    return attributeText(u"tipo"_s);
}
QString TXMLCodpuntoType::Get_campoempresa() const
{
    return attributeText(u"campoempresa"_s);
}
void TXMLCodpuntoType::Set_num(const QString &value) const
{
    setAttributeText(u"num"_s, value);
}
void TXMLCodpuntoType::Set_tipo(const QString &value) const
{
    setAttributeText(u"tipo"_s, value);
}
void TXMLCodpuntoType::Set_campoempresa(const QString &value) const
{
    setAttributeText(u"campoempresa"_s, value);
}

TXMLCodigopuntosType::TXMLCodigopuntosType(QDomElement element)
    : XmlCollection(std::move(element), u"codpunto"_s)
{
}

TXMLCodigopuntosType TXMLDatoslectoraType::Get_codigopuntos() const
{
    return child<TXMLCodigopuntosType>(u"codigopuntos"_s);
}

TXMLDatoslectoraType Getdatoslectora(xml::XmlDocument &document)
{
    return TXMLDatoslectoraType(document.bindRoot(u"datoslectora"_s));
}

} // namespace qlm::UCamposLectora
