/*
 * Orders dotted version texts by number without converting them to integers, so no length can
 * overflow. Both texts are split and checked in full before comparing, so a malformed one throws
 * even where the first parts already differ. The parts are views into the caller's text.
 */
#include "updater/Versiones.h"

#include "checks/UConversiones.h"

#include <QList>

namespace qlm::montador {

namespace {

// The parts without their leading zeros, so that numbers of any length compare exactly.
QList<QStringView> partes(QStringView texto)
{
    texto = texto.trimmed();
    QList<QStringView> out;
    if (texto.isEmpty())
        return out;
    for (QStringView parte : texto.split(u'.')) {
        // Refuses "1..2" and "1." alike.
        if (parte.isEmpty())
            throw EConversion(kAvisoNoEsNumero);
        for (QChar c : parte) {
            if (c < u'0' || c > u'9')
                throw EConversion(kAvisoNoEsNumero);
        }
        // The last digit stays: "007" becomes "7" and "000" becomes "0".
        while (parte.size() > 1 && parte.front() == u'0')
            parte = parte.mid(1);
        out.append(parte);
    }
    return out;
}

int compararNumero(QStringView a, QStringView b)
{
    // Without leading zeros the longer number is the larger: 10 beats 9.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int CompararVersiones(QStringView a, QStringView b)
{
    const QList<QStringView> pa = partes(a);
    const QList<QStringView> pb = partes(b);
    const QStringView cero(u"0");
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const int c = compararNumero(i < pa.size() ? pa[i] : cero, i < pb.size() ? pb[i] : cero);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace qlm::montador
