/*
 * Reads the list of returned states from a folder, looks up the state of one report and deletes
 * the returned files. LeerResultado yields a document whose root is already checked; the caller
 * binds it again with GetINFORMESDEV and passes the list to EstadoDevuelto.
 */
#include "docs/Uinformesdev.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qlm::Uinformesdev {

QString TXMLINFORMEDEVType::Get_codigo() const
{
    return childText(u"codigo"_s);
}
QString TXMLINFORMEDEVType::Get_estado() const
{
    return childText(u"estado"_s);
}
QString TXMLINFORMEDEVType::Get_retorno() const
{
    return childText(u"retorno"_s);
}
void TXMLINFORMEDEVType::Set_codigo(const QString &value) const
{
    setChildText(u"codigo"_s, value);
}
void TXMLINFORMEDEVType::Set_estado(const QString &value) const
{
    setChildText(u"estado"_s, value);
}
void TXMLINFORMEDEVType::Set_retorno(const QString &value) const
{
    setChildText(u"retorno"_s, value);
}

TXMLINFORMESDEVType::TXMLINFORMESDEVType(QDomElement element)
    : XmlCollection(std::move(element), u"INFORMEDEV"_s)
{
}

TXMLINFORMESDEVType GetINFORMESDEV(xml::XmlDocument &document)
{
    return TXMLINFORMESDEVType(document.bindRoot(u"INFORMESDEV"_s));
}

std::optional<xml::XmlDocument> LeerResultado(const QString &carpeta, QString *error)
{
    if (error)
        error->clear();
    QFile file(QDir(carpeta).filePath(QString::fromUtf16(kResultado)));
    // A missing file leaves the error text empty, which lets a caller tell it from a failed read.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    xml::XmlDocument document;
    if (!document.parse(file.readAll(), error))
        return std::nullopt;
    // Binding throws when the root has another name; the exception is turned into an error text,
    // so it does not reach the caller.
    try {
        GetINFORMESDEV(document);
    } catch (const xml::XmlError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
    return document;
}

QString EstadoDevuelto(const TXMLINFORMESDEVType &lista, const QString &codigo)
{
    QString estado;
    const int n = lista.Count();
    // There is no early exit, so the last match wins: with A=1, B=2, A=3, asking for A gives 3. A
    // last match with an empty state also gives an empty result, the same as an unlisted number.
    for (int i = 0; i < n; ++i) {
        const TXMLINFORMEDEVType item = lista.Get_INFORMEDEV(i);
        if (item.Get_codigo() == codigo)
            estado = item.Get_estado();
    }
    return estado;
}

bool BorrarResultado(const QString &carpeta)
{
    const QDir dir(carpeta);
    bool ok = true;
    for (const char16_t *name : {kResultado, kResultadoHtml}) {
        const QString path = dir.filePath(QString::fromUtf16(name));
        // A failed removal does not end the loop, so the other file is still tried.
        if (QFile::exists(path) && !QFile::remove(path))
            ok = false;
    }
    return ok;
}

} // namespace qlm::Uinformesdev
