/*
 * Turns an enciphered menu file into an XML document that is handed back only once its root has
 * bound as a menu. LeerMenu goes through existence, deciphering, parsing and root in that order,
 * and the first step to fail writes its reason to `error`, which must not be null, and gives
 * nullopt.
 */
#include "launcher/UCargaMenu.h"

#include "core/TCrypto.h"

#include <QDir>
#include <QFileInfo>

namespace qlm::UCargaMenu {

QString TXMLParametroType::Text() const
{
    // The element's own text nodes only: a `valor` child is not part of it.
    QString texto;
    // Only direct children are joined: "a<valor>b</valor>c" gives "ac", where QDomElement::text()
    // would give "abc".
    for (QDomNode n = element().firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() || n.isCDATASection())
            texto += n.toCharacterData().data();
    }
    return texto;
}

TXMLMenuType GetMenu(xml::XmlDocument &doc)
{
    return TXMLMenuType(doc.bindRoot(QStringLiteral("Menu")));
}

std::optional<xml::XmlDocument> LeerMenu(const QString &fichero, QString *error)
{
    if (!QFileInfo::exists(fichero)) {
        *error = QStringLiteral("No se encuentra el fichero de menú «%1».")
                     .arg(QDir::toNativeSeparators(fichero));
        return std::nullopt;
    }
    TCrypto crypto;
    const auto plano = crypto.DescifrarFicheroAStream(fichero);
    if (!plano) {
        *error = QStringLiteral("No se puede leer el fichero de menú «%1».")
                     .arg(QDir::toNativeSeparators(fichero));
        return std::nullopt;
    }
    xml::XmlDocument doc;
    QString motivo;
    if (!doc.parse(*plano, &motivo)) {
        *error = QStringLiteral("El fichero de menú «%1» está dañado: %2")
                     .arg(QDir::toNativeSeparators(fichero), motivo);
        return std::nullopt;
    }
    // Bound here only as a check: a wrong root is reported now, not at the caller's first GetMenu.
    try {
        GetMenu(doc);
    } catch (const xml::XmlError &e) {
        *error = e.message();
        return std::nullopt;
    }
    return doc;
}

} // namespace qlm::UCargaMenu
