#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    int ok;
    do
        ok = ::fsync(fd);
    while (ok != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all (EINVAL); only a failed write is a failure.
    if (ok != 0 && error == EIO) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    return true;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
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

bool replaceFileAtomically(const QString &fileName, const QByteArray &content, QString *error)
{
    return replaceFileAtomically(
        fileName, [&content](QIODevice &file) { return file.write(content) == content.size(); },
        error);
}

bool replaceFileAtomically(const QString &fileName, const std::function<bool(QIODevice &)> &write,
                           QString *error)
{
    // QSaveFile writes to the target of a link; this one renames over the link itself.
    const QByteArray target = QFile::encodeName(fileName);
    // A hidden name in the same folder, which no listing shows and the rename needs.
    QTemporaryFile file(QFileInfo(fileName).dir().filePath(QStringLiteral(".escribiendo-XXXXXX")));
    const auto failed = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!file.open())
        return failed(file.errorString());
    // A temporary file starts private; the file it becomes keeps the permissions of the plain
    // file it replaces, or gets those of any new file.
    struct stat st = {};
    mode_t mode = 0;
    if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(file.handle(), mode) != 0)
        return failed(systemReason());
    if (!write(file))
        return failed(file.error() != QFileDevice::NoError ? file.errorString()
                                                           : QStringLiteral("write failed"));
    if (!file.flush())
        return failed(file.errorString());
    int synced;
    do
        synced = ::fsync(file.handle());
    while (synced != 0 && errno == EINTR);
    if (synced != 0 && errno == EIO)
        return failed(systemReason());
    // rename() replaces whatever name stands there, a link included, and follows nothing.
    if (::rename(QFile::encodeName(file.fileName()).constData(), target.constData()) != 0)
        return failed(systemReason());
    file.setAutoRemove(false);
    return syncFolderOf(fileName, error);
}

} // namespace qlm
