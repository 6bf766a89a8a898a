#pragma once

#include "core/XmlBinding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Typed bindings of the update server's reply, which is also the manifest "ap.xml" of an
// offline package: root `apps` with the two notice texts and one `app` per program offered.
namespace qlm::xml_respuesta {

class TXMLAppType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_nombre() const { return childText(QStringLiteral("nombre")); }
    QString Get_version() const { return childText(QStringLiteral("version")); }
    QString Get_descripcion_cas() const { return childText(QStringLiteral("descripcion_cas")); }
    QString Get_descripcion_val() const { return childText(QStringLiteral("descripcion_val")); }
    void Set_nombre(const QString &v) const { setChildText(QStringLiteral("nombre"), v); }
    void Set_version(const QString &v) const { setChildText(QStringLiteral("version"), v); }
    void Set_descripcion_cas(const QString &v) const
    {
        setChildText(QStringLiteral("descripcion_cas"), v);
    }
    void Set_descripcion_val(const QString &v) const
    {
        setChildText(QStringLiteral("descripcion_val"), v);
    }
};

using TXMLAppTypeList = xml::XmlCollection<TXMLAppType>;

class TXMLAppsType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    QString Get_sms_cas() const { return childText(QStringLiteral("sms_cas")); }
    QString Get_sms_val() const { return childText(QStringLiteral("sms_val")); }
    // The `app` elements directly inside `apps`.
    TXMLAppTypeList Get_app() const { return TXMLAppTypeList(element(), QStringLiteral("app")); }
    void Set_sms_cas(const QString &v) const { setChildText(QStringLiteral("sms_cas"), v); }
    void Set_sms_val(const QString &v) const { setChildText(QStringLiteral("sms_val"), v); }
};

TXMLAppsType Getapps(xml::XmlDocument &doc);

// The values of one `app` and of the whole document, read out of the bound document once.
struct AppLeida
{
    QString nombre;
    QString version;
    QString descripcion_cas;
    QString descripcion_val;
};

struct AppsLeidas
{
    QString sms_cas;
    QString sms_val;
    QList<AppLeida> apps;
};

// Every value the programs use, read at once. A value that is not plain text (markup inside
// `nombre`, for one) throws XmlError here, where the reader of the reply handles it, rather
// than later in some other step.
AppsLeidas LeerValores(const TXMLAppsType &apps);

// The server sends the document without its declaration, in ISO-8859-1: the reply is read
// after the declaration line that says so. Throws XmlError with the parser's text when the
// result is not well formed (an empty reply, for one).
xml::XmlDocument LeerRespuesta(const QByteArray &respuesta);

// The reply read and its values taken at once; nothing when it cannot be read, and then
// `error` says why in the language given ("es" Spanish, anything else Valencian): what the
// reader met with its line and column, or which part of a well-formed document does not fit.
std::optional<AppsLeidas> LeerApps(const QByteArray &documento, const QString &idioma,
                                   QString *error);

// Why a document that XmlDocument refused cannot be read, in the language given, with the
// line and column at which the reader stopped. Empty when the document reads well.
QString DescribirErrorLectura(const QByteArray &documento, const QString &idioma);

// The declaration line a reply is read after.
QByteArray ConDeclaracion(const QByteArray &respuesta);

// The first program a reply names a second time, in any case, as that second entry writes
// it; empty when each is named once. Entries without a name are not counted.
QString ProgramaRepetido(const AppsLeidas &leidas);

} // namespace qlm::xml_respuesta
