#pragma once

#include "core/XmlBinding.h"

// A pick list described completely by its document: caption, button language, columns
// (shown, searched, handed back) and rows ("Tipos_via.xml", "Municipios.xml").
namespace qlm::UXMLseleccion {

// One row: its cells as bare "col" text elements, in column order.
class TXMLFilaType : public xml::XmlTextCollection
{
public:
    TXMLFilaType() = default;
    explicit TXMLFilaType(QDomElement element);

    QString Get_col(int index) const { return Items(index); }
};

class TXMLDatosType : public xml::XmlCollection<TXMLFilaType>
{
public:
    TXMLDatosType() = default;
    explicit TXMLDatosType(QDomElement element);

    TXMLFilaType Get_fila(int index) const { return Items(index); }
};

// The flags "S"/"N" are compared in upper case by the readers; the binding hands back
// the text as written.
class TXMLColumnaType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_nombre() const;
    QString Get_tamanyo() const;
    QString Get_exportacion() const;
    QString Get_busqueda() const;
    QString Get_oculto() const;
    void Set_nombre(const QString &value) const;
    void Set_tamanyo(const QString &value) const;
    void Set_exportacion(const QString &value) const;
    void Set_busqueda(const QString &value) const;
    void Set_oculto(const QString &value) const;
};

class TXMLColumnasType : public xml::XmlCollection<TXMLColumnaType>
{
public:
    TXMLColumnasType() = default;
    explicit TXMLColumnasType(QDomElement element);

    TXMLColumnaType Get_columna(int index) const { return Items(index); }
};

class TXMLConfigType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_caption() const;
    QString Get_idioma() const;
    QString Get_duplicados() const;
    TXMLColumnasType Get_columnas() const;
    void Set_caption(const QString &value) const;
    void Set_idioma(const QString &value) const;
    void Set_duplicados(const QString &value) const;
};

class TXMLFormType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    TXMLConfigType Get_config() const;
    TXMLDatosType Get_datos() const;
};

using IXMLFilaType = TXMLFilaType;
using IXMLDatosType = TXMLDatosType;
using IXMLColumnaType = TXMLColumnaType;
using IXMLColumnasType = TXMLColumnasType;
using IXMLConfigType = TXMLConfigType;
using IXMLFormType = TXMLFormType;

// Binds the document to its root "form" (created when the document has none).
TXMLFormType Getform(xml::XmlDocument &document);

} // namespace qlm::UXMLseleccion
