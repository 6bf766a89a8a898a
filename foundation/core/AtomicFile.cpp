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

std::function<bool()> &mitadDeEscritura()
{
    static std::function<bool()> mitad;
    return mitad;
}

// Hands the writer's bytes on to the file. With the tests' stop set, the first piece stops
// halfway, its first half already in the file, so that a kill or a failure there lands inside
// the write itself.
class EscrituraConParada : public QIODevice
{
public:
    explicit EscrituraConParada(QFileDevice &fichero) : m_fichero(fichero)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *datos, qint64 largo) override
    {
        if (m_parado || largo <= 0)
            return m_fichero.write(datos, largo);
        m_parado = true;
        const qint64 mitad = (largo + 1) / 2;
        if (m_fichero.write(datos, mitad) != mitad || !m_fichero.flush())
            return -1;
        if (!mitadDeEscritura()()) {
            setErrorString(QStringLiteral("write stopped halfway"));
            return -1;
        }
        const qint64 resto = m_fichero.write(datos + mitad, largo - mitad);
        return resto < 0 ? -1 : mitad + resto;
    }

private:
    QFileDevice &m_fichero;
    bool m_parado = false;
};

// The writer's bytes reach the file straight, or through the stop when a test has set one.
bool escribirEn(QFileDevice &fichero, const std::function<bool(QIODevice &)> &write)
{
    if (!mitadDeEscritura())
        return write(fichero);
    EscrituraConParada parada(fichero);
    return write(parada);
}

} // namespace

void setMitadDeEscritura(std::function<bool()> mitad)
{
    mitadDeEscritura() = std::move(mitad);
}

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
    if (!escribirEn(file, write)) {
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
    if (!escribirEn(file, write))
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
