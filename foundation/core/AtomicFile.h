#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace qlm {

// Writes the whole content to a temporary file in the target's folder and renames it over
// the target: readers see either the old file or the new one, never a half-written file.
// The file and then its folder are synced, so the new file survives a power cut once this
// returns. Returns false (and leaves the target untouched) when anything fails, with the
// system's reason in `error`.
bool writeFileAtomically(const QString &fileName, const QByteArray &content,
                         QString *error = nullptr);
// The same for content written a piece at a time: `write` fills the temporary file and
// answers whether all went well; on false the target stays untouched.
bool writeFileAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                         QString *error = nullptr);

// The same write, for a name that may stand for anything: whatever entry holds `fileName` (a
// link too) is replaced by the new file, and nothing is ever written through a link. The new
// file keeps the permissions of the plain file it replaces, or gets those of any new file.
bool replaceFileAtomically(const QString &fileName, const QByteArray &content,
                           QString *error = nullptr);
// The same for content written a piece at a time: `write` fills the temporary file and
// answers whether all went well; on false the entry stays untouched.
bool replaceFileAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                           QString *error = nullptr);

// For tests: called once in the middle of each write of the functions above, when half of
// the content's first piece is in the file. A test kills the process there to see what an
// interruption inside a write leaves; false makes the write fail there. Empty: no stop.
void setMitadDeEscritura(std::function<bool()> mitad);

} // namespace qlm
