/*
 * Gives typed access to a list of "INFORME" entries under an "INFORMES" root, in a document that
 * was loaded or one started by NuevoINFORMES.
 */
#include "docs/Uinformes.h"

using namespace Qt::StringLiterals;

namespace qlm::Uinformes {

QString TXMLINFORMEType::Get_codigo() const
{
    return childText(u"codigo"_s);
}
QString TXMLINFORMEType::Get_nif() const
{
    return childText(u"nif"_s);
}
QString TXMLINFORMEType::Get_fecha() const
{
    return childText(u"fecha"_s);
}
void TXMLINFORMEType::Set_codigo(const QString &value) const
{
    setChildText(u"codigo"_s, value);
}
void TXMLINFORMEType::Set_nif(const QString &value) const
{
    setChildText(u"nif"_s, value);
}
void TXMLINFORMEType::Set_fecha(const QString &value) const
{
    setChildText(u"fecha"_s, value);
}

TXMLINFORMESType::TXMLINFORMESType(QDomElement element)
    : XmlCollection(std::move(element), u"INFORME"_s)
{
}

TXMLINFORMESType GetINFORMES(xml::XmlDocument &document)
{
    return TXMLINFORMESType(document.bindRoot(u"INFORMES"_s));
}

xml::XmlDocument NuevoINFORMES()
{
    xml::XmlDocument document = xml::XmlDocument::withDeclaration();
    // Called for its effect on the document: binding adds the root element, and the wrapper it
    // returns is not needed. Without it the document would hold only the declaration.
    GetINFORMES(document);
    return document;
}

} // namespace qlm::Uinformes
