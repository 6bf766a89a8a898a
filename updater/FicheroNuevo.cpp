/*
 * Writes a file under a temporary name and moves it into place only when complete. The calls go
 * Abrir, Escribir as often as needed, then Confirmar; Descartar, also run by the destructor,
 * undoes whatever was not confirmed. m_fd and m_temporal record what is still to be closed and
 * removed.
 */
#include "updater/FicheroNuevo.h"

#include "updater/Textos.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlm::montador {

namespace {

QString textoErrno(const QString &ruta)
{
    // Reads errno, so it must run before another call can change it.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ruta),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

FicheroNuevo::FicheroNuevo(const QString &carpeta, const QString &nombre, const QString &idioma)
    : m_carpeta(carpeta), m_ruta(QDir(carpeta).filePath(nombre)), m_idioma(idioma)
{
}

FicheroNuevo::~FicheroNuevo()
{
    Descartar();
}

bool FicheroNuevo::Abrir(QString *error)
{
    Descartar();
    struct stat st;
    const QByteArray carpeta = QFile::encodeName(m_carpeta);
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(carpeta.constData(), &st) != 0) {
        *error = textoErrno(m_carpeta);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error =
            textos::en(m_idioma, textos::kNoEsCarpeta).arg(QDir::toNativeSeparators(m_carpeta));
        return false;
    }
    // The temporary file lies in the destination folder because rename cannot cross file systems.
    QByteArray plantilla =
        QFile::encodeName(QDir(m_carpeta).filePath(QString::fromLatin1(kPrefijoTemporal))) +
        "XXXXXX";
    const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = textoErrno(m_ruta);
        return false;
    }
    m_fd = fd;
    // mkostemp has replaced the six X in the buffer, so the real name is known only now.
    m_temporal = QFile::decodeName(plantilla);
    return true;
}

bool FicheroNuevo::Escribir(const char *datos, qint64 n, QString *error)
{
    while (n > 0) {
        // write may take fewer bytes than asked: if 4096 of 10000 go out, the loop continues with
        // the other 5904.
        const ssize_t escritos = ::write(m_fd, datos, size_t(n));
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0) {
            *error = textoErrno(m_ruta);
            return false;
        }
        datos += escritos;
        n -= escritos;
    }
    return true;
}

bool FicheroNuevo::Confirmar(mode_t modo, QString *error)
{
    if (m_fd < 0) {
        *error = textos::en(m_idioma, textos::kNoAbierto).arg(QDir::toNativeSeparators(m_ruta));
        return false;
    }
    // mkostemp creates the file for its owner only, hence the mode change. The content reaches the
    // disk before the rename, so the final name does not appear ahead of its data.
    if (::fchmod(m_fd, modo) != 0 || ::fsync(m_fd) != 0) {
        *error = textoErrno(m_ruta);
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    if (::rename(QFile::encodeName(m_temporal).constData(),
                 QFile::encodeName(m_ruta).constData()) != 0) {
        *error = textoErrno(m_ruta);
        ::unlink(QFile::encodeName(m_temporal).constData());
        m_temporal.clear();
        return false;
    }
    // The temporary name is gone; forgetting it leaves Descartar nothing to remove.
    m_temporal.clear();
    // The folder entry itself survives a power cut once this returns.
    const int dir = ::open(QFile::encodeName(m_carpeta).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FicheroNuevo::Descartar()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporal.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporal).constData());
        m_temporal.clear();
    }
}

} // namespace qlm::montador
