#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qlm {
namespace {

// The rename lives in the folder's entry list: until the folder itself reaches the disk, a
// power cut can bring back the old file, or none at all for a new one.
bool syncFolderOf(const QString &fileName, QString *reason)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all (EINVAL); only a failed write is a failure.
    if (!ok && error == EIO) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const QString &fileName, const QByteArray &content, QString *error)
{
    return writeFileAtomically(
        fileName, [&content](QIODevice &file) { return file.write(content) == content.size(); },
        error);
}

bool writeFileAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                         QString *error)
{
    QSaveFile file(fileName);
    // Network shares and odd file systems may refuse the rename trick; a direct write would
    // risk a half-written file, so fail instead.
    file.setDirectWriteFallback(false);
    const auto failed = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (!write(file)) {
        failed();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failed();
    return syncFolderOf(fileName, error);
}

} // namespace qlm
