#pragma once

#include <QByteArray>

namespace qlm::xml {
class XmlDocument;
}

#include <optional>

// The state a report shows in the report manager's list: the one its header holds when the
// report is opened, read the way opening reads it.
namespace qlm::gestor {

enum class Estado { Ninguno, Validada, Presentada, Danado };

// The state of a deciphered report text: "Presentada" or "Validada" in the `estado` of its
// header, otherwise none; Danado when the text does not open as a report (not XML, another
// root element, a header element that holds more than a text).
Estado estadoAlAbrir(const QByteArray &texto);

// The same, told from one pass over the bytes without building the document, for the texts
// this program writes (UTF-8, elements without attributes, character data and references).
// Nothing when the text holds anything else: only the full reading can tell then. Never a
// state other than the full reading's.
std::optional<Estado> estadoSinDocumento(const QByteArray &texto);

// The state of a report document already read.
Estado estadoDeDocumento(xml::XmlDocument &documento);

} // namespace qlm::gestor
