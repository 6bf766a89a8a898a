#include "updater/xml_respuesta.h"

namespace qlm::xml_respuesta {

TXMLAppsType Getapps(xml::XmlDocument &doc)
{
    return TXMLAppsType(doc.bindRoot(QStringLiteral("apps")));
}

AppsLeidas LeerValores(const TXMLAppsType &apps)
{
    AppsLeidas leidas;
    leidas.sms_cas = apps.Get_sms_cas();
    leidas.sms_val = apps.Get_sms_val();
    const TXMLAppTypeList lista = apps.Get_app();
    for (int i = 0; i < lista.Count(); ++i) {
        const TXMLAppType app = lista.Items(i);
        leidas.apps.append({app.Get_nombre(), app.Get_version(), app.Get_descripcion_cas(),
                            app.Get_descripcion_val()});
    }
    return leidas;
}

xml::XmlDocument LeerRespuesta(const QByteArray &respuesta)
{
    // An empty body is read as a single blank, which the parser then refuses.
    const QByteArray cuerpo = respuesta.isEmpty() ? QByteArray(" ") : respuesta;
    return xml::XmlDocument::fromBytes(
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n") + cuerpo);
}

} // namespace qlm::xml_respuesta
