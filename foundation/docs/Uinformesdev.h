#pragma once

#include "core/XmlBinding.h"

#include <optional>

// List of report numbers with the state the agency gives back for each.
namespace qlm::Uinformesdev {

// The returned list, found in the program's folder, and its companion page.
inline constexpr const char16_t *kResultado = u"resultado.xml";
inline constexpr const char16_t *kResultadoHtml = u"resultado.html";

class TXMLINFORMEDEVType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_codigo() const;
    QString Get_estado() const;
    QString Get_retorno() const;
    void Set_codigo(const QString &value) const;
    void Set_estado(const QString &value) const;
    void Set_retorno(const QString &value) const;
};

class TXMLINFORMESDEVType : public xml::XmlCollection<TXMLINFORMEDEVType>
{
public:
    TXMLINFORMESDEVType() = default;
    explicit TXMLINFORMESDEVType(QDomElement element);

    TXMLINFORMEDEVType Get_INFORMEDEV(int index) const { return Items(index); }
};

using IXMLINFORMEDEVType = TXMLINFORMEDEVType;
using IXMLINFORMESDEVType = TXMLINFORMESDEVType;

// Binds the document to its root "INFORMESDEV" (created when the document has none).
TXMLINFORMESDEVType GetINFORMESDEV(xml::XmlDocument &document);

// Loads "resultado.xml" from the folder. Nothing when the file is not there (`error` left
// empty) or when it cannot be read, is not well formed or has another root (`error` says
// why). The file is plain XML; it is not changed.
std::optional<xml::XmlDocument> LeerResultado(const QString &carpeta, QString *error = nullptr);

// The state given back for a report number: that of the last entry with this `codigo`
// (later entries override earlier ones); empty when the number is not listed.
QString EstadoDevuelto(const TXMLINFORMESDEVType &lista, const QString &codigo);

// Removes "resultado.xml" and "resultado.html" from the folder when present; false when
// one of them is there and cannot be removed.
bool BorrarResultado(const QString &carpeta);

} // namespace qlm::Uinformesdev
