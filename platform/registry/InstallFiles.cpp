/*
 * Returns the environment variable's path as it stands, without checking that it exists; otherwise
 * climbs from the program's folder to the first folder holding the file.
 */
#include "registry/InstallFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qlm::platform {

QString findInstallationFile(const char *envVar, const QString &fileName, int levels)
{
    const QString fromEnv = qEnvironmentVariable(envVar);
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!QCoreApplication::instance())
        return {};
    QDir dir(QCoreApplication::applicationDirPath());
    // With levels 2, up to three folders are tried.
    for (int level = 0; level <= levels; ++level) {
        const QString candidate = dir.filePath(fileName);
        if (QFileInfo::exists(candidate))
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return {};
}

} // namespace qlm::platform
