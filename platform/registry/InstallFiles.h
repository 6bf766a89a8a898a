#pragma once

#include <QString>

namespace qlm::platform {

// Finds a file that the installation keeps at its root: the file named by the environment
// variable when it is set, else `fileName` in the program's folder or one of the `levels`
// folders above it (the report editor lives one level below the launcher). Empty when
// none exists.
QString findInstallationFile(const char *envVar, const QString &fileName, int levels);

} // namespace qlm::platform
