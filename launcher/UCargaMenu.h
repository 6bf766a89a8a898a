#pragma once

#include "core/XmlBinding.h"

#include <optional>

// Typed bindings of the launcher's menu document (root `Menu`): pages (`Entrada`) holding
// buttons (`Subentrada`), each naming what it runs. The menu is only ever read.
namespace qlm::UCargaMenu {

class TXMLTituloType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_val() const { return childText(QStringLiteral("val")); }
    QString Get_cas() const { return childText(QStringLiteral("cas")); }
    void Set_val(const QString &v) const { setChildText(QStringLiteral("val"), v); }
    void Set_cas(const QString &v) const { setChildText(QStringLiteral("cas"), v); }
};

class TXMLParametroType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_valor() const { return childText(QStringLiteral("valor")); }
    void Set_valor(const QString &v) const { setChildText(QStringLiteral("valor"), v); }
    // For launcher functions the parameter is the element's own text, not a child.
    QString Text() const;
};

class TXMLParametrosType : public xml::XmlCollection<TXMLParametroType>
{
public:
    TXMLParametrosType() = default;
    explicit TXMLParametrosType(QDomElement e)
        : XmlCollection(std::move(e), QStringLiteral("Parametro"))
    {
    }
};

class TXMLFuncionType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_nombre() const { return childText(QStringLiteral("nombre")); }
    TXMLParametrosType Get_Parametros() const
    {
        return child<TXMLParametrosType>(QStringLiteral("Parametros"));
    }
    void Set_nombre(const QString &v) const { setChildText(QStringLiteral("nombre"), v); }
};

class TXMLSubentradaType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLTituloType Get_Titulo() const { return child<TXMLTituloType>(QStringLiteral("Titulo")); }
    QString Get_modo() const { return childText(QStringLiteral("modo")); }
    QString Get_tipo() const { return childText(QStringLiteral("tipo")); }
    QString Get_ruta() const { return childText(QStringLiteral("ruta")); }
    TXMLFuncionType Get_Funcion() const
    {
        return child<TXMLFuncionType>(QStringLiteral("Funcion"));
    }
    void Set_modo(const QString &v) const { setChildText(QStringLiteral("modo"), v); }
    void Set_tipo(const QString &v) const { setChildText(QStringLiteral("tipo"), v); }
    void Set_ruta(const QString &v) const { setChildText(QStringLiteral("ruta"), v); }
};

class TXMLSubentradasType : public xml::XmlCollection<TXMLSubentradaType>
{
public:
    TXMLSubentradasType() = default;
    explicit TXMLSubentradasType(QDomElement e)
        : XmlCollection(std::move(e), QStringLiteral("Subentrada"))
    {
    }
};

class TXMLEntradaType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLTituloType Get_Titulo() const { return child<TXMLTituloType>(QStringLiteral("Titulo")); }
    TXMLSubentradasType Get_Subentradas() const
    {
        return child<TXMLSubentradasType>(QStringLiteral("Subentradas"));
    }
};

class TXMLEntradasType : public xml::XmlCollection<TXMLEntradaType>
{
public:
    TXMLEntradasType() = default;
    explicit TXMLEntradasType(QDomElement e)
        : XmlCollection(std::move(e), QStringLiteral("Entrada"))
    {
    }
};

class TXMLMenuType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLEntradasType Get_Entradas() const
    {
        return child<TXMLEntradasType>(QStringLiteral("Entradas"));
    }
};

// Binds a loaded document to its root `Menu` ("Interface not supported" for another root).
TXMLMenuType GetMenu(xml::XmlDocument &doc);

// Deciphers the menu file in memory and binds it; the reason when it cannot be read.
std::optional<xml::XmlDocument> LeerMenu(const QString &fichero, QString *error);

} // namespace qlm::UCargaMenu
