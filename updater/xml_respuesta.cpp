#include "updater/xml_respuesta.h"

namespace qlm::xml_respuesta {

TXMLAppsType Getapps(xml::XmlDocument &doc)
{
    return TXMLAppsType(doc.bindRoot(QStringLiteral("apps")));
}

xml::XmlDocument LeerRespuesta(const QByteArray &respuesta)
{
    // An empty body is read as a single blank, which the parser then refuses.
    const QByteArray cuerpo = respuesta.isEmpty() ? QByteArray(" ") : respuesta;
    return xml::XmlDocument::fromBytes(
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n") + cuerpo);
}

} // namespace qlm::xml_respuesta
