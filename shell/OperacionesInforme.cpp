#include "shell/OperacionesInforme.h"

#include "core/AtomicFile.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "shell/GestorInformes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlm::gestor {

namespace {

// Hidden names: no report is ever listed or named like them.
const QString kDiario = QStringLiteral(".operacion-en-curso");
const QString kPreparando = QStringLiteral(".carpeta-en-curso");
const QString kRenombrar = QStringLiteral("renombrar");
const QString kDuplicar = QStringLiteral("duplicar");
// Two names and the operation's: far below this, whatever the names.
constexpr qsizetype kMaxDiario = 4096;

std::function<void()> &gancho()
{
    static std::function<void()> g;
    return g;
}

void paso()
{
    if (gancho())
        gancho()();
}

// The entry of the folder whose name equals `nombre` without regard to case, or empty.
QString entradaExistente(const QString &carpeta, const QString &nombre, QDir::Filters filtro)
{
    const QDir dir(carpeta);
    const QFileInfo exacta(dir.filePath(nombre));
    if (filtro.testFlag(QDir::Dirs) ? exacta.isDir() : exacta.isFile())
        return exacta.filePath();
    const QStringList nombres = nombresEn(
        carpeta, filtro.testFlag(QDir::Dirs) ? TipoEntrada::Carpeta : TipoEntrada::Fichero);
    for (const QString &e : nombres) {
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return QString();
}

QString carpetaExistente(const QString &carpeta, const QString &nombre)
{
    return entradaExistente(carpeta, nombre, QDir::Dirs);
}

// Recovery has run before any operation writes its journal: whatever still stands under the
// journal's name is not ours, and the operation fails rather than replace it.
bool escribirDiario(const QString &carpeta, const QString &operacion, const QString &a,
                    const QString &b)
{
    const QString ruta = QDir(carpeta).filePath(kDiario);
    if (claseDe(ruta) != Clase::Ninguna)
        return false;
    const QString texto = operacion + u'\n' + a + u'\n' + b + u'\n';
    return replaceFileAtomically(ruta, texto.toUtf8());
}

void borrarDiario(const QString &carpeta)
{
    QFile::remove(QDir(carpeta).filePath(kDiario));
}

// What a rename moves with the report, and recovery moves back: its folder, or a link in the
// folder's place, which moves as the link it is (rename() follows nothing).
bool anexosMovibles(const QString &ruta)
{
    const Clase clase = claseDe(ruta);
    return clase == Clase::Carpeta || clase == Clase::Enlace;
}

} // namespace

bool copiarCarpeta(const QString &origen, const QString &destino)
{
    return entradas::copiarCarpeta(origen, destino, paso);
}

void setPasoOperacion(std::function<void()> p)
{
    gancho() = std::move(p);
}

bool nombreAbrible(const QString &nombre)
{
    return informe::nombreValido(nombre) && !nombre.contains(u'.') &&
           nombre.size() <= kLongitudNombre;
}

QString ficheroExistente(const QString &carpeta, const QString &nombre, const QString &extension)
{
    return entradaExistente(carpeta, nombre + extension, QDir::Files);
}

namespace {

struct Ocupado
{
    bool fichero = false; // a report file of the name
    bool carpeta = false; // an attachment folder of the name
};

// Both look-ups of a new name, without regard to case, with one walk of the folder at most:
// a command that makes many copies walks a large folder once per copy, not four times.
Ocupado ocupado(const QString &carpeta, const QString &nombre, const QString &extension)
{
    const QDir dir(carpeta);
    const QString fichero = nombre + extension;
    // Any entry of the very name takes it, a broken link too: a new report or folder is never
    // written where a link points.
    Ocupado o{claseDe(dir.filePath(fichero)) != Clase::Ninguna,
              claseDe(dir.filePath(nombre)) != Clase::Ninguna};
    if (o.fichero && o.carpeta)
        return o;
    recorrerEntradas(carpeta, [&](const QString &entrada, TipoEntrada tipo) {
        if (tipo == TipoEntrada::Fichero)
            o.fichero = o.fichero || entrada.compare(fichero, Qt::CaseInsensitive) == 0;
        else
            o.carpeta = o.carpeta || entrada.compare(nombre, Qt::CaseInsensitive) == 0;
        return !(o.fichero && o.carpeta);
    });
    return o;
}

} // namespace

bool nombreOcupado(const QString &carpeta, const QString &nombre, const QString &extension)
{
    const Ocupado o = ocupado(carpeta, nombre, extension);
    return o.fichero || o.carpeta;
}

Motivo motivoOcupado(const QString &carpeta, const QString &nombre, const QString &extension)
{
    const Ocupado o = ocupado(carpeta, nombre, extension);
    return o.fichero ? Motivo::NombreOcupado
                     : (o.carpeta ? Motivo::CarpetaOcupada : Motivo::Ninguno);
}

namespace {

// The report files of an operation from report `viejo` to the name `nuevo`, which must be
// free; an interrupted operation is settled first.
Motivo comprobar(const QString &carpeta, const QString &viejo, const QString &nuevo,
                 const QString &extension, QString *origen, QString *destino)
{
    recuperar(carpeta, extension);
    const auto desde = informe::rutaInforme(carpeta, viejo, extension);
    const auto hacia = informe::rutaInforme(carpeta, nuevo, extension);
    if (!desde || !hacia)
        return Motivo::NombreNoValido;
    if (!QFileInfo(*desde).isFile())
        return Motivo::NoExiste;
    if (const Motivo m = motivoOcupado(carpeta, nuevo, extension); m != Motivo::Ninguno)
        return m;
    *origen = *desde;
    *destino = *hacia;
    return Motivo::Ninguno;
}

} // namespace

Motivo renombrarInforme(const QString &carpeta, const QString &viejo, const QString &nuevo,
                        const QString &extension)
{
    QString origen;
    QString destino;
    if (const Motivo m = comprobar(carpeta, viejo, nuevo, extension, &origen, &destino);
        m != Motivo::Ninguno)
        return m;

    const QDir dir(carpeta);
    const QString carpetaVieja = dir.filePath(viejo);
    const QString carpetaNueva = dir.filePath(nuevo);
    if (!escribirDiario(carpeta, kRenombrar, viejo, nuevo))
        return Motivo::Fallo;
    paso();
    const bool conCarpeta = anexosMovibles(carpetaVieja);
    if (conCarpeta && !QDir().rename(carpetaVieja, carpetaNueva)) {
        borrarDiario(carpeta);
        return Motivo::Fallo;
    }
    paso();
    // The one step that makes the new state: a rename, whole or not at all.
    if (!QFile::rename(origen, destino)) {
        if (conCarpeta)
            QDir().rename(carpetaNueva, carpetaVieja);
        borrarDiario(carpeta);
        return Motivo::Fallo;
    }
    paso();
    borrarDiario(carpeta);
    return Motivo::Ninguno;
}

Motivo duplicarInforme(const QString &carpeta, const QString &origen, const QString &copia,
                       const QString &extension, const TCrypto &crypto, QString *error)
{
    QString rutaOrigen;
    QString rutaCopia;
    if (const Motivo m = comprobar(carpeta, origen, copia, extension, &rutaOrigen, &rutaCopia);
        m != Motivo::Ninguno)
        return m;

    // The copy's document is made in memory first: a report that cannot be read changes
    // nothing on disk.
    const auto doc = documentoDuplicado(rutaOrigen, crypto, error);
    if (!doc)
        return Motivo::Fallo;

    const QDir dir(carpeta);
    const QString preparando = dir.filePath(kPreparando);
    const QString carpetaOrigen = dir.filePath(origen);
    // A report without documents is copied by one atomic write, which a crash leaves done or
    // not done: only the documents' folder needs the journal (and its synced writes).
    // A link in the folder's place is no folder of the report's own: nothing is copied.
    const bool conAnexos = claseDe(carpetaOrigen) == Clase::Carpeta;
    if (conAnexos) {
        if (!escribirDiario(carpeta, kDuplicar, origen, copia))
            return Motivo::Fallo;
        paso();
        if (!borrarArbol(preparando) || !copiarCarpeta(carpetaOrigen, preparando) ||
            !QDir().rename(preparando, dir.filePath(copia))) {
            borrarArbol(preparando);
            borrarDiario(carpeta);
            return Motivo::Fallo;
        }
        paso();
    }
    if (!informe::guardarInforme(rutaCopia, *doc, crypto, error)) {
        if (conAnexos) {
            borrarArbol(dir.filePath(copia));
            borrarDiario(carpeta);
        }
        return Motivo::Fallo;
    }
    paso();
    if (conAnexos)
        borrarDiario(carpeta);
    return Motivo::Ninguno;
}

namespace {

// A name the journal may hold: a report's, never one of the folder's hidden entries.
bool nombreDeDiario(const QString &nombre)
{
    return informe::nombreValido(nombre) && !nombre.startsWith(u'.');
}

// True when a report of that name exists in either of the manager's forms, without regard to
// case: its attachment folder is then that report's, and recovery leaves it where it is.
bool conInforme(const QString &carpeta, const QString &nombre, const QString &extension)
{
    return !ficheroExistente(carpeta, nombre, extension).isEmpty() ||
           !ficheroExistente(carpeta, nombre, QStringLiteral(".bd")).isEmpty();
}

// An attachment folder that recovery may remove: a folder of its own, not a link.
bool carpetaPropia(const QString &ruta)
{
    return claseDe(ruta) == Clase::Carpeta;
}

// The first bytes of the journal when it is a plain file of its own. Opened without waiting
// and without following a link: a pipe of that name would otherwise hold the opening until
// something wrote to it.
std::optional<QByteArray> leerDiario(const QString &ruta)
{
    if (claseDe(ruta) != Clase::Fichero)
        return std::nullopt;
    const int fd =
        ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    std::optional<QByteArray> texto;
    // A journal is a few short lines; anything longer is no journal of ours, and is left
    // as it is.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxDiario) {
        QByteArray datos(kMaxDiario, Qt::Uninitialized);
        ssize_t n;
        do
            n = ::read(fd, datos.data(), size_t(datos.size()));
        while (n < 0 && errno == EINTR);
        if (n >= 0) {
            datos.truncate(n);
            texto = std::move(datos);
        }
    }
    ::close(fd);
    return texto;
}

} // namespace

void recuperar(const QString &carpeta, const QString &extension)
{
    const QDir dir(carpeta);
    if (const auto texto = leerDiario(dir.filePath(kDiario))) {
        const QStringList lineas = QString::fromUtf8(*texto).split(u'\n');
        const bool completo =
            lineas.size() >= 3 && nombreDeDiario(lineas[1]) && nombreDeDiario(lineas[2]);
        // Only a folder whose name no report bears is moved or removed: whatever the journal
        // says, no report loses its documents or gets another's.
        if (completo && lineas[0] == kRenombrar) {
            const QString &viejo = lineas[1];
            const QString &nuevo = lineas[2];
            const bool conViejo = conInforme(carpeta, viejo, extension);
            const bool conNuevo = conInforme(carpeta, nuevo, extension);
            // The folder follows the report file: back to the old name, or on to the new.
            if (conViejo != conNuevo) {
                const QString &de = conNuevo ? viejo : nuevo;
                const QString &a = conNuevo ? nuevo : viejo;
                // Nothing is ever moved onto an entry that exists.
                if (anexosMovibles(dir.filePath(de)) && carpetaExistente(carpeta, a).isEmpty() &&
                    claseDe(dir.filePath(a)) == Clase::Ninguna)
                    QDir().rename(dir.filePath(de), dir.filePath(a));
            }
        } else if (completo && lineas[0] == kDuplicar) {
            const QString &copia = lineas[2];
            if (!conInforme(carpeta, copia, extension) && carpetaPropia(dir.filePath(copia)))
                borrarArbol(dir.filePath(copia));
        }
        QFile::remove(dir.filePath(kDiario));
    }
    borrarArbol(dir.filePath(kPreparando));
}

} // namespace qlm::gestor
