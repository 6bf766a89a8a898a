#include "core/EntradasPropias.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlm::entradas {

namespace {

// Every entry of a folder, hidden ones, pipes and broken links included.
QStringList entradasDe(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
}

} // namespace

Clase claseDe(const QString &ruta)
{
    struct stat st = {};
    if (ruta.isEmpty() || ::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return Clase::Ninguna;
    if (S_ISLNK(st.st_mode))
        return Clase::Enlace;
    if (S_ISDIR(st.st_mode))
        return Clase::Carpeta;
    return S_ISREG(st.st_mode) ? Clase::Fichero : Clase::Otra;
}

bool carpetaPropia(const QString &ruta)
{
    return claseDe(ruta) == Clase::Carpeta;
}

bool ficheroPropio(const QString &carpeta, const QString &nombre)
{
    return carpetaPropia(carpeta) && !nombre.isEmpty() &&
           claseDe(QDir(carpeta).filePath(nombre)) == Clase::Fichero;
}

bool borrarArbol(const QString &ruta)
{
    switch (claseDe(ruta)) {
    case Clase::Ninguna:
        return true;
    case Clase::Carpeta: {
        bool ok = true;
        const QDir dir(ruta);
        for (const QString &entrada : entradasDe(ruta))
            ok = borrarArbol(dir.filePath(entrada)) && ok;
        return ok && ::rmdir(QFile::encodeName(ruta).constData()) == 0;
    }
    case Clase::Fichero:
    case Clase::Enlace:
    case Clase::Otra:
        break;
    }
    return ::unlink(QFile::encodeName(ruta).constData()) == 0;
}

bool copiarCarpeta(const QString &origen, const QString &destino,
                   const std::function<void()> &trasFichero)
{
    if (claseDe(origen) != Clase::Carpeta)
        return claseDe(destino) == Clase::Carpeta || QDir().mkdir(destino);
    if (claseDe(destino) != Clase::Carpeta && !QDir().mkdir(destino))
        return false;
    const QDir desde(origen);
    const QDir hacia(destino);
    for (const QString &entrada : entradasDe(origen)) {
        switch (claseDe(desde.filePath(entrada))) {
        case Clase::Carpeta:
            if (!copiarCarpeta(desde.filePath(entrada), hacia.filePath(entrada), trasFichero))
                return false;
            break;
        case Clase::Fichero:
            if (!copiarFicheroPropio(desde.filePath(entrada), hacia.filePath(entrada)))
                return false;
            if (trasFichero)
                trasFichero();
            break;
        case Clase::Ninguna:
        case Clase::Enlace:
        case Clase::Otra:
            break;
        }
    }
    return true;
}

namespace {

// Writes what is left of the open source to `destino` through a temporary file.
bool volcar(QFile &f, const QString &destino)
{
    // A piece at a time, so that a large document is never held whole; a read that fails
    // halfway fails the copy instead of leaving the destination cut short.
    return replaceFileAtomically(destino, [&f](QIODevice &salida) {
        // Read until the source says it has no more: the size a file reports may be none.
        QByteArray trozo(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 leidos = f.read(trozo.data(), trozo.size());
            if (leidos <= 0)
                return leidos == 0 && f.error() == QFileDevice::NoError;
            if (salida.write(trozo.constData(), leidos) != leidos)
                return false;
        }
    });
}

} // namespace

bool copiarCompleto(const QString &origen, const QString &destino)
{
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return volcar(f, destino);
}

bool copiarFicheroPropio(const QString &origen, const QString &destino)
{
    // Opened without following a link, and checked on what was opened: a link put in the
    // source's place at any moment is refused, never read through.
    const int fd = ::open(QFile::encodeName(origen).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return volcar(f, destino);
}

} // namespace qlm::entradas
