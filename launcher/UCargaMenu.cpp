#include "launcher/UCargaMenu.h"

namespace qlm::UCargaMenu {

QString TXMLParametroType::Text() const
{
    // The element's own text nodes only: a `valor` child is not part of it.
    QString texto;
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

} // namespace qlm::UCargaMenu
