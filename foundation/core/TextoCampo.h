#pragma once

#include <QString>
#include <QStringView>

// What a field of a report may hold. The report is stored as XML, and everything that leaves
// it (the submission's values, the PDF form, the lists of new causes) is written in the
// Windows-1252 code page, where a character without a byte turns into "?" unseen. A field
// therefore holds only characters that both can carry, so that what the user sees is what
// the agency and the printed form receive.
namespace qlm::campo {

// The text as a field takes it in: the characters no document can carry are dropped, and
// each character without a byte in the code page becomes "?", as the code page writes it
// (one "?" for each character, also one that takes two UTF-16 units).
QString Admitido(QStringView texto);

// The text without its characters that have no byte in the code page (what typing may bring
// in: the rest of it is kept).
QString SinLosDeFuera(QStringView texto);

// The first character of the text that has no byte in the code page, whole (two UTF-16 units
// when it takes them); empty when there is none.
QString PrimeroFuera(QStringView texto);

} // namespace qlm::campo
