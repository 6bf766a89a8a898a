/*
 * Maps the report's XML tree onto small classes, so that callers walk it with typed calls instead
 * of element names. Work starts at Getsolicitud and goes down through cabecera or datos; the lists
 * under datos lead to single fields, table rows and annexes. The types are declared from the
 * innermost to the outermost because each one returns the ones below it by value. The setters are
 * const, so a binding received by const reference can still change the document.
 */
#pragma once

#include "core/XmlBinding.h"

// Typed bindings of the report document (root `solicitud`).
namespace qlm::FicheroDatos {

using xml::XmlCollection;
using xml::XmlNode;
using xml::XmlTextCollection;

// All values are plain text with no conversion or check here, numbers and dates included. Each
// element name is written once in the getter and once in the setter; the two must match, capitals
// too, as XML names are case-sensitive, or a value that was set would not be read back.
class TXMLCabeceraType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_versionform() const { return childText(QStringLiteral("versionform")); }
    QString Get_versionproy() const { return childText(QStringLiteral("versionproy")); }
    QString Get_version() const { return childText(QStringLiteral("version")); }
    QString Get_hash() const { return childText(QStringLiteral("hash")); }
    QString Get_estado() const { return childText(QStringLiteral("estado")); }
    QString Get_codigoKORVENAT() const { return childText(QStringLiteral("codigoKORVENAT")); }
    QString Get_cdnumrefdocum() const { return childText(QStringLiteral("cdnumrefdocum")); }
    QString Get_fcregistro() const { return childText(QStringLiteral("fcregistro")); }
    QString Get_dsdestino() const { return childText(QStringLiteral("dsdestino")); }
    QString Get_codigoSeguro() const { return childText(QStringLiteral("codigoSeguro")); }
    void Set_versionform(const QString &v) const { setChildText(QStringLiteral("versionform"), v); }
    void Set_versionproy(const QString &v) const { setChildText(QStringLiteral("versionproy"), v); }
    void Set_version(const QString &v) const { setChildText(QStringLiteral("version"), v); }
    void Set_hash(const QString &v) const { setChildText(QStringLiteral("hash"), v); }
    void Set_estado(const QString &v) const { setChildText(QStringLiteral("estado"), v); }
    void Set_codigoKORVENAT(const QString &v) const
    {
        setChildText(QStringLiteral("codigoKORVENAT"), v);
    }
    void Set_cdnumrefdocum(const QString &v) const
    {
        setChildText(QStringLiteral("cdnumrefdocum"), v);
    }
    void Set_fcregistro(const QString &v) const { setChildText(QStringLiteral("fcregistro"), v); }
    void Set_dsdestino(const QString &v) const { setChildText(QStringLiteral("dsdestino"), v); }
    void Set_codigoSeguro(const QString &v) const
    {
        setChildText(QStringLiteral("codigoSeguro"), v);
    }
};

// Name and value are two child elements, as in <campo><nombre>a</nombre><valor>b</valor></campo>,
// so a field is identified by its content and not by its tag.
class TXMLCampoType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_nombre() const { return childText(QStringLiteral("nombre")); }
    QString Get_valor() const { return childText(QStringLiteral("valor")); }
    void Set_nombre(const QString &v) const { setChildText(QStringLiteral("nombre"), v); }
    void Set_valor(const QString &v) const { setChildText(QStringLiteral("valor"), v); }
};

// Access is by position only: finding a field by its `nombre` means going through the items.
class TXMLCamposType : public XmlCollection<TXMLCampoType>
{
public:
    // Has to be asked for, since the constructor below removes the implicit one. The base
    // constructors are not inherited as in the plain nodes, because the item name "campo" is fixed
    // here and not left to the caller.
    TXMLCamposType() = default;
    explicit TXMLCamposType(QDomElement e) : XmlCollection(std::move(e), QStringLiteral("campo")) {}
    TXMLCampoType Get_campo(int index) const { return Items(index); }
};

// Its items are texts and not bindings, so Get_columna gives the cell's content directly. Cells
// carry no name: in <fila><columna>a</columna><columna>b</columna></fila> only the order tells a
// from b, so adding or moving a column shifts the index of those after it.
class TXMLFilaType : public XmlTextCollection
{
public:
    TXMLFilaType() = default;
    explicit TXMLFilaType(QDomElement e)
        : XmlTextCollection(std::move(e), QStringLiteral("columna"))
    {
    }
    QString Get_columna(int index) const { return Items(index); }
};

class TXMLFilasType : public XmlCollection<TXMLFilaType>
{
public:
    TXMLFilasType() = default;
    explicit TXMLFilasType(QDomElement e) : XmlCollection(std::move(e), QStringLiteral("fila")) {}
    TXMLFilaType Get_fila(int index) const { return Items(index); }
};

// There is no setter for the rows; they are reached through the binding that Get_filas returns.
class TXMLTablaType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_id() const { return childText(QStringLiteral("id")); }
    TXMLFilasType Get_filas() const { return child<TXMLFilasType>(QStringLiteral("filas")); }
    void Set_id(const QString &v) const { setChildText(QStringLiteral("id"), v); }
};

class TXMLTablasType : public XmlCollection<TXMLTablaType>
{
public:
    TXMLTablasType() = default;
    explicit TXMLTablasType(QDomElement e) : XmlCollection(std::move(e), QStringLiteral("tabla")) {}
    TXMLTablaType Get_tabla(int index) const { return Items(index); }
};

// Holds the same two lists as TXMLDatosType and through the same types, so code that takes a
// TXMLCamposType or a TXMLTablasType works for the main data and for an annex. It has no list of
// annexes, so they do not nest.
class TXMLDatos_anexoType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLCamposType Get_campos() const { return child<TXMLCamposType>(QStringLiteral("campos")); }
    TXMLTablasType Get_tablas() const { return child<TXMLTablasType>(QStringLiteral("tablas")); }
};

// The annex keeps its fields one level further down, in `datos_anexo`, beside its `id`.
class TXMLAnexoType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_id() const { return childText(QStringLiteral("id")); }
    TXMLDatos_anexoType Get_datos_anexo() const
    {
        return child<TXMLDatos_anexoType>(QStringLiteral("datos_anexo"));
    }
    void Set_id(const QString &v) const { setChildText(QStringLiteral("id"), v); }
};

class TXMLAnexosType : public XmlCollection<TXMLAnexoType>
{
public:
    TXMLAnexosType() = default;
    explicit TXMLAnexosType(QDomElement e) : XmlCollection(std::move(e), QStringLiteral("anexo")) {}
    TXMLAnexoType Get_anexo(int index) const { return Items(index); }
};

// A field of the main data is reached by Get_campos().Get_campo(i), and one of an annex by
// Get_anexos().Get_anexo(n).Get_datos_anexo().Get_campos().Get_campo(i).
class TXMLDatosType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLCamposType Get_campos() const { return child<TXMLCamposType>(QStringLiteral("campos")); }
    TXMLTablasType Get_tablas() const { return child<TXMLTablasType>(QStringLiteral("tablas")); }
    TXMLAnexosType Get_anexos() const { return child<TXMLAnexosType>(QStringLiteral("anexos")); }
};

class TXMLSolicitudType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLCabeceraType Get_cabecera() const
    {
        return child<TXMLCabeceraType>(QStringLiteral("cabecera"));
    }
    TXMLDatosType Get_datos() const { return child<TXMLDatosType>(QStringLiteral("datos")); }
};

// Binds a loaded document to its `solicitud` root (creating it in an empty document).
TXMLSolicitudType Getsolicitud(xml::XmlDocument &doc);

} // namespace qlm::FicheroDatos
