#pragma once

#include <QStringView>

namespace qlm::montador {

// Compares two version texts part by part, each part ("." between them) as a whole number:
// 1.10 is newer than 1.9, and 2.0 newer than 1.10. Missing parts count as 0 (1.0 equals 1),
// and so does an empty text. Returns <0, 0 or >0 like a comparison of a with b.
// Throws EConversion("1001") when a text is not made of digits and dots.
int CompararVersiones(QStringView a, QStringView b);

} // namespace qlm::montador
