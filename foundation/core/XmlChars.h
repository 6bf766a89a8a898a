#pragma once

#include <QString>
#include <QStringView>

// The characters a stored document can carry. XML 1.0 has no form at all, not even a
// character reference, for the C0 controls other than TAB, LF and CR, for U+FFFE and U+FFFF,
// nor for a surrogate without its pair: a document holding one can never be read again.
// Text pasted from word processors and PDF viewers brings such characters along (U+000B,
// U+000C, ESC...), so every way into a document filters through here.
namespace qlm::xml {

// True when the code point may appear in a document.
constexpr bool isStorableCodePoint(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// True when every character of the text may appear in a document (surrogates in pairs).
bool isStorable(QStringView text);

// The text without the characters a document cannot carry; the rest is kept as it is.
QString storableText(QStringView text);

} // namespace qlm::xml
