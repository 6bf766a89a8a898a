/*
 * Converts between Windows-1252 bytes and UTF-16, and finds text the code page cannot hold. Both
 * directions rest on the one table, so they stay each other's inverse for all 256 bytes.
 */
#include "core/Win1252.h"

#include <array>

namespace qlm {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The position in the table gives the byte: U+2019 is entry 18, so it becomes 0x92. U+0080 is
// neither in the table nor in the direct ranges and gives -1, because byte 0x80 already means
// U+20AC.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString fromWin1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

bool inWin1252(char16_t c)
{
    return byteFor(c) >= 0;
}

QString firstOutsideWin1252(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (inWin1252(text[i].unicode()))
            continue;
        // A surrogate without its partner is returned alone, as one unit.
        const bool par =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, par ? 2 : 1).toString();
    }
    return {};
}

QByteArray toWin1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = byteFor(c.unicode());
        // Works by UTF-16 unit, so a surrogate pair becomes two "?" and the output has as many
        // bytes as the text has units.
        out.append(static_cast<char>(b < 0 ? '?' : b));
    }
    return out;
}

} // namespace qlm
