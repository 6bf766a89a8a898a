/*
 * Turns a buffer's whole content into text through data(), so the stream's current position does
 * not matter.
 */
#include "core/UUtilB64.h"

#include "core/Win1252.h"

#include <QBuffer>

namespace qlm::UUtilB64 {

QString StreamATexto(QBuffer &stream)
{
    const QString text = fromWin1252(stream.data());
    stream.seek(0);
    return text;
}

QString StreamABase64(QBuffer &stream)
{
    return QString::fromLatin1(stream.data().toBase64());
}

} // namespace qlm::UUtilB64
