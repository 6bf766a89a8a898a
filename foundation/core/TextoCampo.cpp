#include "core/TextoCampo.h"

#include "core/Win1252.h"
#include "core/XmlChars.h"

namespace qlm::campo {

QString Admitido(QStringView texto)
{
    const QString guardable = xml::storableText(texto);
    if (firstOutsideWin1252(guardable).isEmpty())
        return guardable;
    QString out;
    out.reserve(guardable.size());
    for (qsizetype i = 0; i < guardable.size(); ++i) {
        const QChar c = guardable[i];
        if (inWin1252(c.unicode())) {
            out += c;
            continue;
        }
        out += u'?';
        // A storable text holds its surrogates in pairs: the pair is one character.
        if (c.isHighSurrogate())
            ++i;
    }
    return out;
}

QString SinLosDeFuera(QStringView texto)
{
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (inWin1252(c.unicode()))
            out += c;
        else if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    }
    return out;
}

QString PrimeroFuera(QStringView texto)
{
    return firstOutsideWin1252(texto);
}

} // namespace qlm::campo
