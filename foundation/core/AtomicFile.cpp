#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qlm {
namespace {

// The rename lives in the folder's entry list: until the folder itself reaches the disk, a
// power cut can bring back the old file, or none at all for a new one.
bool syncFolderOf(const QString &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all (EINVAL); only a failed write is a failure.
    return ok || error != EIO;
}

} // namespace

bool writeFileAtomically(const QString &fileName, const QByteArray &content)
{
    return writeFileAtomically(
        fileName, [&content](QIODevice &file) { return file.write(content) == content.size(); });
}

bool writeFileAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(fileName);
    // Network shares and odd file systems may refuse the rename trick; a direct write would
    // risk a half-written file, so fail instead.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit() && syncFolderOf(fileName);
}

} // namespace qlm
