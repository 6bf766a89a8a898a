#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace agencia {

using Campos = QList<QPair<QString, QString>>;

// Reads a form body as the report editor writes it: "name=value" joined by "&", values with
// "+" for a blank, the unreserved characters as they are and every other byte as "%" and two
// upper-case hexadecimal digits, the bytes in Windows-1252. Anything else is refused, with
// the reason in `error`.
std::optional<Campos> leerFormulario(const QByteArray &cuerpo, QString *error);

} // namespace agencia
