#pragma once

#include "core/XmlBinding.h"

// List of presented reports: number, injured worker's NIF, accident date.
namespace qlm::Uinformes {

class TXMLINFORMEType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_codigo() const;
    QString Get_nif() const;
    QString Get_fecha() const;
    void Set_codigo(const QString &value) const;
    void Set_nif(const QString &value) const;
    void Set_fecha(const QString &value) const;
};

class TXMLINFORMESType : public xml::XmlCollection<TXMLINFORMEType>
{
public:
    TXMLINFORMESType() = default;
    explicit TXMLINFORMESType(QDomElement element);

    TXMLINFORMEType Get_INFORME(int index) const { return Items(index); }
};

using IXMLINFORMEType = TXMLINFORMEType;
using IXMLINFORMESType = TXMLINFORMESType;

// Binds the document to its root "INFORMES" (created when the document has none).
TXMLINFORMESType GetINFORMES(xml::XmlDocument &document);

// A new, empty list: the declaration (version "1.0", encoding "UTF-8") and an empty
// "INFORMES" element. It lives in memory only.
xml::XmlDocument NuevoINFORMES();

} // namespace qlm::Uinformes
