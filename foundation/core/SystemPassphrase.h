#pragma once

#include <QString>

#include <optional>

namespace qlm {

// The system passphrase is an installation setting shared by every program of an
// installation: the file "sistema.key" at the installation root (the launcher's folder),
// readable by its owner only. Programs find it in their own folder or the one above it
// (the report editor lives in a subfolder of the launcher's). QLM_PASSPHRASE_FILE names
// another file, for tests and tools.
//
// The value is never logged or shown.
class SystemPassphrase
{
public:
    static constexpr qsizetype kLength = 50;
    static constexpr const char *kFileName = "sistema.key";

    // The passphrase, or nothing when no valid setting is found; `error` says why.
    static std::optional<QString> load(QString *error = nullptr);
    // Reads one passphrase file, checking its permissions and length.
    static std::optional<QString> readFile(const QString &path, QString *error = nullptr);
    // Where the setting would be read from (empty when none is found).
    static QString locate();
};

} // namespace qlm
