#pragma once

#include <QByteArray>
#include <QString>

namespace qlm {

// The programs hold their texts in the Windows ANSI code page (Windows-1252): passphrases,
// digest inputs, message-library texts. Qt 6 has no such codec of its own, so this is ours.
//
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page; they decode to
// the C1 control of the same value, so every byte survives a round trip.
// Characters outside the code page encode as '?'.
QString fromWin1252(const QByteArray &bytes);
QByteArray toWin1252(QStringView text);
// True when the character has a byte in the code page.
bool inWin1252(char16_t c);
// The first character of the text that has no byte in the code page (a whole character, also
// when it takes two UTF-16 units); empty when the whole text can be written in it.
QString firstOutsideWin1252(QStringView text);

} // namespace qlm
