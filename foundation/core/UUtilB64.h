#pragma once

#include <QString>

class QBuffer;

namespace qlm::UUtilB64 {

// The whole content as a single-byte text of the same length (Windows-1252); the stream is
// read from its first byte and left at position 0.
QString StreamATexto(QBuffer &stream);
// Standard Base64 of the whole content, with padding and without line breaks.
QString StreamABase64(QBuffer &stream);

} // namespace qlm::UUtilB64
