/*
 * Gives each section of the `ini` document a typed view whose accessors pass a fixed tag name to
 * childText and setChildText. Getini yields the root view, the section views are taken from it,
 * and their accessors read or write child elements as text. The views hold no copy of a value:
 * they work on the nodes of the document's tree, so what one view sets, another view of the same
 * element reads. A change stays in that tree until the document is serialised.
 */
#pragma once

#include "core/XmlBinding.h"

// Typed bindings of the configuration document (root `ini`), shared by every program.
namespace qlm::Uxmlini {

// Reading can change the tree: childText appends a missing element and gives an empty one an empty
// text node. Reading `server` from an empty `proxy` returns "" and leaves `<server></server>`
// behind, which then appears in the saved bytes. An element that holds anything other than a
// single text node raises XmlError.
class TXMLProxyType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    // The getters return the stored text as it is, without trimming, conversion or a default, so a
    // missing element and an empty one both read as "".
    QString Get_activo() const { return childText(QStringLiteral("activo")); }
    QString Get_server() const { return childText(QStringLiteral("server")); }
    QString Get_pport() const { return childText(QStringLiteral("pport")); }
    QString Get_autentificacion() const { return childText(QStringLiteral("autentificacion")); }
    QString Get_user() const { return childText(QStringLiteral("user")); }
    QString Get_pwd() const { return childText(QStringLiteral("pwd")); }
    // The setters can be const because the view's handle stays the same; it is the tree behind it
    // that changes.
    void Set_activo(const QString &v) const { setChildText(QStringLiteral("activo"), v); }
    void Set_server(const QString &v) const { setChildText(QStringLiteral("server"), v); }
    void Set_pport(const QString &v) const { setChildText(QStringLiteral("pport"), v); }
    void Set_autentificacion(const QString &v) const
    {
        setChildText(QStringLiteral("autentificacion"), v);
    }
    void Set_user(const QString &v) const { setChildText(QStringLiteral("user"), v); }
    void Set_pwd(const QString &v) const { setChildText(QStringLiteral("pwd"), v); }
};

// Tags are matched with their case, so `rutaBase` and `Anyo` must keep this spelling: another one
// would miss the stored element and append a second, empty one.
class TXMLConfiguracionType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_color() const { return childText(QStringLiteral("color")); }
    QString Get_menu() const { return childText(QStringLiteral("menu")); }
    QString Get_nejecutables() const { return childText(QStringLiteral("nejecutables")); }
    QString Get_ejecutables() const { return childText(QStringLiteral("ejecutables")); }
    QString Get_dllconfN() const { return childText(QStringLiteral("dllconfN")); }
    QString Get_dllconfF() const { return childText(QStringLiteral("dllconfF")); }
    QString Get_rutaBase() const { return childText(QStringLiteral("rutaBase")); }
    QString Get_idioma() const { return childText(QStringLiteral("idioma")); }
    QString Get_Anyo() const { return childText(QStringLiteral("Anyo")); }
    void Set_color(const QString &v) const { setChildText(QStringLiteral("color"), v); }
    void Set_menu(const QString &v) const { setChildText(QStringLiteral("menu"), v); }
    // Independent of `ejecutables`: setting either leaves the other as it was, so a caller must
    // keep the two in step.
    void Set_nejecutables(const QString &v) const
    {
        setChildText(QStringLiteral("nejecutables"), v);
    }
    void Set_ejecutables(const QString &v) const { setChildText(QStringLiteral("ejecutables"), v); }
    void Set_dllconfN(const QString &v) const { setChildText(QStringLiteral("dllconfN"), v); }
    void Set_dllconfF(const QString &v) const { setChildText(QStringLiteral("dllconfF"), v); }
    void Set_rutaBase(const QString &v) const { setChildText(QStringLiteral("rutaBase"), v); }
    void Set_idioma(const QString &v) const { setChildText(QStringLiteral("idioma"), v); }
    void Set_Anyo(const QString &v) const { setChildText(QStringLiteral("Anyo"), v); }
};

// The five settings of an update server, which `update` and `install` both hold.
class TXMLServidorType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    // Should a tag occur more than once in the section, the first element is the one read and
    // written.
    QString Get_servidor() const { return childText(QStringLiteral("servidor")); }
    QString Get_puerto() const { return childText(QStringLiteral("puerto")); }
    QString Get_url() const { return childText(QStringLiteral("url")); }
    QString Get_p_comprobar() const { return childText(QStringLiteral("p_comprobar")); }
    QString Get_p_descarga() const { return childText(QStringLiteral("p_descarga")); }
    void Set_servidor(const QString &v) const { setChildText(QStringLiteral("servidor"), v); }
    void Set_puerto(const QString &v) const { setChildText(QStringLiteral("puerto"), v); }
    void Set_url(const QString &v) const { setChildText(QStringLiteral("url"), v); }
    void Set_p_comprobar(const QString &v) const { setChildText(QStringLiteral("p_comprobar"), v); }
    void Set_p_descarga(const QString &v) const { setChildText(QStringLiteral("p_descarga"), v); }
};

// Adds no members, but is a type of its own: code written for TXMLServidorType takes either
// section, while `update` and `install` cannot be mixed up.
class TXMLUpdateType : public TXMLServidorType
{
public:
    using TXMLServidorType::TXMLServidorType;
};

// Works on its own element, so setting `servidor` here does not touch the one in `update`.
class TXMLInstallType : public TXMLServidorType
{
public:
    using TXMLServidorType::TXMLServidorType;
};

// Shares the tags `servidor` and `puerto` with TXMLServidorType but none of its others, hence the
// separate base.
class TXMLServletType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_servidor() const { return childText(QStringLiteral("servidor")); }
    QString Get_puerto() const { return childText(QStringLiteral("puerto")); }
    QString Get_obtener() const { return childText(QStringLiteral("obtener")); }
    QString Get_procesar() const { return childText(QStringLiteral("procesar")); }
    QString Get_registrar() const { return childText(QStringLiteral("registrar")); }
    QString Get_modo() const { return childText(QStringLiteral("modo")); }
    void Set_servidor(const QString &v) const { setChildText(QStringLiteral("servidor"), v); }
    void Set_puerto(const QString &v) const { setChildText(QStringLiteral("puerto"), v); }
    void Set_obtener(const QString &v) const { setChildText(QStringLiteral("obtener"), v); }
    void Set_procesar(const QString &v) const { setChildText(QStringLiteral("procesar"), v); }
    void Set_registrar(const QString &v) const { setChildText(QStringLiteral("registrar"), v); }
    void Set_modo(const QString &v) const { setChildText(QStringLiteral("modo"), v); }
};

class TXMLAcrobatType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_valor() const { return childText(QStringLiteral("valor")); }
    // On an empty `acrobat`, Set_valor("x") first creates `valor` with an empty text node and then
    // fills it, giving `<valor>x</valor>`.
    void Set_valor(const QString &v) const { setChildText(QStringLiteral("valor"), v); }
};

class TXMLJavaType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_valor() const { return childText(QStringLiteral("valor")); }
    void Set_valor(const QString &v) const { setChildText(QStringLiteral("valor"), v); }
};

// Each getter returns a fresh view by value, so a caller may keep or drop it freely.
class TXMLIniType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    TXMLProxyType Get_proxy() const { return child<TXMLProxyType>(QStringLiteral("proxy")); }
    TXMLConfiguracionType Get_Configuracion() const
    {
        return child<TXMLConfiguracionType>(QStringLiteral("Configuracion"));
    }
    TXMLUpdateType Get_update() const { return child<TXMLUpdateType>(QStringLiteral("update")); }
    TXMLInstallType Get_install() const
    {
        return child<TXMLInstallType>(QStringLiteral("install"));
    }
    TXMLServletType Get_servlet() const
    {
        return child<TXMLServletType>(QStringLiteral("servlet"));
    }
    TXMLAcrobatType Get_acrobat() const
    {
        return child<TXMLAcrobatType>(QStringLiteral("acrobat"));
    }
    TXMLJavaType Get_java() const { return child<TXMLJavaType>(QStringLiteral("java")); }
};

// Raises XmlError when the root has another tag, so a document of a different kind fails here,
// before an accessor can add elements to it.
TXMLIniType Getini(xml::XmlDocument &doc);

} // namespace qlm::Uxmlini
