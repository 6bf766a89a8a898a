#include "core/XmlChars.h"

namespace qlm::xml {
namespace {

// Length of the storable character at `i` (1 or 2 units), or 0 when it cannot be stored.
qsizetype storableAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate()) {
        if (i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return 2; // every supplementary code point is storable
        return 0;
    }
    if (c.isLowSurrogate())
        return 0;
    return isStorableCodePoint(c.unicode()) ? 1 : 0;
}

} // namespace

bool isStorable(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = storableAt(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

QString storableText(QStringView text)
{
    if (isStorable(text))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = storableAt(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        out += text.mid(i, n);
        i += n;
    }
    return out;
}

} // namespace qlm::xml
