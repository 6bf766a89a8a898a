#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The agency's reply to a submission request, read the way the submission reads it. Kept
// apart from the submission, which drives windows, so that the reading can be fuzzed alone.
namespace qlm::respuesta_agencia {

struct Respuesta
{
    QString palabra; // the text before the first CR LF (the whole text when there is none)
    QString texto;   // the reply in Windows-1252, less blanks and controls at both ends
};

Respuesta Leer(const QByteArray &cuerpo);

// The report number of an "OK" reply: every line after the first. It goes on the report and
// into its barcode, so an empty one or one holding line breaks or other control characters
// is no number.
std::optional<QString> Numero(const QString &texto);

} // namespace qlm::respuesta_agencia
