/*
 * Gives the typed report bindings their entry point, the root element.
 */
#include "core/FicheroDatos.h"

namespace qlm::FicheroDatos {

TXMLSolicitudType Getsolicitud(xml::XmlDocument &doc)
{
    return TXMLSolicitudType(doc.bindRoot(QStringLiteral("solicitud")));
}

} // namespace qlm::FicheroDatos
