#pragma once

#include <QByteArray>
#include <QString>

namespace qlm {

// Writes the whole content to a temporary file in the target's folder and renames it over
// the target: readers see either the old file or the new one, never a half-written file.
// The file and then its folder are synced, so the new file survives a power cut once this
// returns. Returns false (and leaves the target untouched) when anything fails, with the
// system's reason in `error`.
bool writeFileAtomically(const QString &fileName, const QByteArray &content,
                         QString *error = nullptr);

} // namespace qlm
