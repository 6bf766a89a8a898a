/*
 * Binds the document's root as `ini`, creating that root when there is none.
 */
#include "core/Uxmlini.h"

namespace qlm::Uxmlini {

TXMLIniType Getini(xml::XmlDocument &doc)
{
    return TXMLIniType(doc.bindRoot(QStringLiteral("ini")));
}

} // namespace qlm::Uxmlini
