#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QPainter;

namespace qlm::barcode {

inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128Stop = 106;

// Value of a character in Code 128 set A (upper-case ASCII, digits, punctuation and the
// controls 0-31), or -1 when the set has no such character.
int code128AValue(QChar c);

// The check symbol: (start + sum of position x value) modulo 103, positions from 1.
int code128AChecksum(QStringView text);

// The whole symbol sequence: start A, one value per character, check symbol, stop.
// Characters outside set A are left out: they cannot be written in this set.
QList<int> code128ASymbols(QStringView text);

// Bar and space widths in modules, starting with a bar: six for every value, seven for
// the stop (its final bar included). Empty for values outside 0-106.
QByteArrayView code128Pattern(int value);

// Width of a symbol sequence in modules (11 per symbol, 13 for the stop).
int code128Modules(const QList<int> &symbols);

// Draws the bars in black from topLeft, each module `module` pixels wide, with no quiet
// zone; answers the drawn width in pixels.
int drawCode128(QPainter &painter, QPoint topLeft, const QList<int> &symbols, int module,
                int height);

} // namespace qlm::barcode
