#pragma once

#include "core/XmlBinding.h"

// Map of the barcode groups of a report and the form fields each carries, written for
// barcode readers ("CamposVUMREntidades2006.xml").
namespace qlm::UCamposLectora {

class TXMLCampoType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_nombre() const;
    QString Get_tipo() const;
    QString Get_descripcion() const;
    void Set_nombre(const QString &value) const;
    void Set_tipo(const QString &value) const;
    void Set_descripcion(const QString &value) const;
};

// One barcode group: its attributes, then its fields in order.
class TXMLCodpuntoType : public xml::XmlCollection<TXMLCampoType>
{
public:
    TXMLCodpuntoType() = default;
    explicit TXMLCodpuntoType(QDomElement element);

    QString Get_num() const;
    QString Get_tipo() const;
    QString Get_campoempresa() const;
    void Set_num(const QString &value) const;
    void Set_tipo(const QString &value) const;
    void Set_campoempresa(const QString &value) const;

    TXMLCampoType Get_campo(int index) const { return Items(index); }
};

class TXMLCodigopuntosType : public xml::XmlCollection<TXMLCodpuntoType>
{
public:
    TXMLCodigopuntosType() = default;
    explicit TXMLCodigopuntosType(QDomElement element);

    TXMLCodpuntoType Get_codpunto(int index) const { return Items(index); }
};

class TXMLDatoslectoraType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    TXMLCodigopuntosType Get_codigopuntos() const;
};

using IXMLCampoType = TXMLCampoType;
using IXMLCodpuntoType = TXMLCodpuntoType;
using IXMLCodigopuntosType = TXMLCodigopuntosType;
using IXMLDatoslectoraType = TXMLDatoslectoraType;

// Binds the document to its root "datoslectora" (created when the document has none).
TXMLDatoslectoraType Getdatoslectora(xml::XmlDocument &document);

} // namespace qlm::UCamposLectora
