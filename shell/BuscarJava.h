#pragma once

#include <QString>
#include <QStringList>

// The registry searches for the document conversion's two outside programs: the Java runtime
// and the PDF reader. Read only, under the machine-wide branch.
namespace qlm::java {

// The greatest name by case-insensitive text comparison in the user's locale (so "1.10"
// loses to "1.9"); the first of equal names wins; an empty list gives the empty text.
QString MayorSubclave(const QStringList &nombres);

// Full path of "java.exe" of the newest runtime (or, without one, development kit) listed;
// empty when none is listed. The file itself is not looked at. Separators are '/'.
QString BuscarJava();

// "0" when no PDF reader is found, "acrobat" when the full product is installed, otherwise
// the reader's installation folder.
QString VersionAcrobat();

} // namespace qlm::java
