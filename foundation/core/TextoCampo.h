#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What a field of a report may hold. The report is stored as XML, and everything that leaves
// it (the submission's values, the PDF form, the lists of new causes) is written in the
// Windows-1252 code page, where a character without a byte turns into "?" unseen. A field
// therefore holds only characters that both can carry, so that what the user sees is what
// the agency and the printed form receive.
//
// Text is taken in its composed form (Unicode NFC) before the code page is asked: text copied
// from a PDF or from another system often brings a letter and its accent as two characters
// ("e" and U+0301), which the code page lacks, though it has the accented letter "é".
namespace qlm::campo {

// The composed form of the text (NFC).
QString Compuesto(QStringView texto);

// The text as a field takes it in: composed, without the characters no document can carry,
// and with each character without a byte in the code page as "?", as the code page writes
// it (one "?" for each character, also one that takes two UTF-16 units). With `sustituidos`,
// the characters replaced, as Fuera lists them.
QString Admitido(QStringView texto, QStringList *sustituidos = nullptr);

// The composed text without its characters that have no byte in the code page (what typing
// may bring in: the rest of it is kept).
QString SinLosDeFuera(QStringView texto);

// The first character of the text as it is that has no byte in the code page, whole (two
// UTF-16 units when it takes them); empty when there is none.
QString PrimeroFuera(QStringView texto);

// Every character of the composed text that has no byte in the code page, each once, whole,
// in the order they first appear: what a field tells the user it left out or replaced.
QStringList Fuera(QStringView texto);
// The same, for a field of its own rule: each character of the composed text that `admitido`
// refuses, once, in order.
QStringList Fuera(QStringView texto, bool (*admitido)(QChar));

} // namespace qlm::campo
