/*
 * Brings field text to its composed form and then tests it character by character against
 * Windows-1252, or against a caller's own rule, to replace, drop or list what is refused.
 * PrimeroFuera alone skips composing and judges the text as it stands.
 */
#include "core/TextoCampo.h"

#include "core/Win1252.h"
#include "core/XmlChars.h"

namespace qlm::campo {

namespace {

// The character that starts at `i`, two units for a surrogate pair.
qsizetype largoEn(QStringView texto, qsizetype i)
{
    // A lone surrogate counts as one unit, so a loop stepping by this length still advances on
    // broken text.
    return texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

} // namespace

QString Compuesto(QStringView texto)
{
    return texto.toString().normalized(QString::NormalizationForm_C);
}

QString Admitido(QStringView texto, QStringList *sustituidos)
{
    const QString guardable = xml::storableText(Compuesto(texto));
    // Listed before the replacement below: "?" has a byte in the code page, so afterwards nothing
    // would be found.
    if (sustituidos)
        *sustituidos = Fuera(guardable);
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
    const QString compuesto = Compuesto(texto);
    QString out;
    out.reserve(compuesto.size());
    for (qsizetype i = 0; i < compuesto.size(); i += largoEn(compuesto, i)) {
        // Testing the first unit is enough for a pair, since no surrogate has a byte in the code
        // page.
        if (inWin1252(compuesto[i].unicode()))
            out += compuesto[i];
    }
    return out;
}

QString PrimeroFuera(QStringView texto)
{
    return firstOutsideWin1252(texto);
}

QStringList Fuera(QStringView texto)
{
    return Fuera(texto, [](QChar c) { return inWin1252(c.unicode()); });
}

QStringList Fuera(QStringView texto, bool (*admitido)(QChar))
{
    const QString compuesto = Compuesto(texto);
    QStringList fuera;
    for (qsizetype i = 0; i < compuesto.size();) {
        const qsizetype n = largoEn(compuesto, i);
        const QString caracter = compuesto.mid(i, n);
        // For a pair the rule sees just the high surrogate, while the list receives both units.
        if (!admitido(compuesto[i]) && !fuera.contains(caracter))
            fuera.append(caracter);
        i += n;
    }
    return fuera;
}

} // namespace qlm::campo
