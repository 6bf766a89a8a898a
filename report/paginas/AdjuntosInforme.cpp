#include "report/paginas/AdjuntosInforme.h"

#include "core/AtomicFile.h"
#include "core/EntradasPropias.h"
#include "core/TextoCampo.h"
#include "report/AdjuntosPendientes.h"
#include "report/SeccionesInforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qlm::adjuntos {

namespace {

bool mismoFichero(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

Resultado copiarAdjunto(const QString &carpetaSolicitudes, const QString &informe,
                        const QString &origen, const QStringList &otros, Pendientes *pendientes)
{
    Resultado r;
    const auto carpeta = seccion::carpetaAdjuntos(carpetaSolicitudes, informe);
    const auto destino =
        seccion::rutaAdjunto(carpetaSolicitudes, informe, QFileInfo(origen).fileName());
    // The copy's path is a value of the report like any field: a name with a character the
    // code page of the report's outputs has no byte for would reach the agency with "?", and
    // only a new name of the file mends it.
    if (!carpeta || !destino || !campo::PrimeroFuera(QFileInfo(origen).fileName()).isEmpty()) {
        r.error = Error::NombreNoValido;
        r.detalle = QFileInfo(origen).fileName();
        return r;
    }
    r.destino = *destino;
    const QString nombre = QFileInfo(*destino).fileName();
    for (const QString &otro : otros) {
        if (!otro.isEmpty() &&
            seccion::nombreAdjunto(otro).compare(nombre, Qt::CaseInsensitive) == 0) {
            r.error = Error::Duplicado;
            r.detalle = nombre;
            return r;
        }
    }
    // A link in the folder's place, to a folder anywhere or to nothing, or in place of the
    // copy, is not the report's: nothing is written through it.
    const entradas::Clase claseCarpeta = entradas::claseDe(*carpeta);
    if ((claseCarpeta != entradas::Clase::Carpeta && claseCarpeta != entradas::Clase::Ninguna) ||
        (claseCarpeta == entradas::Clase::Ninguna && !QDir().mkpath(*carpeta))) {
        r.error = Error::Copia;
        r.detalle = *carpeta;
        return r;
    }
    const entradas::Clase claseDestino = entradas::claseDe(*destino);
    if (claseDestino != entradas::Clase::Fichero && claseDestino != entradas::Clase::Ninguna) {
        r.error = Error::Copia;
        r.detalle = *destino;
        return r;
    }
    if (mismoFichero(origen, *destino))
        return r;
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly) || !QFileInfo(origen).isFile()) {
        r.error = Error::Copia;
        r.detalle = entrada.errorString();
        return r;
    }
    if (pendientes && !pendientes->antesDeEscribir(*carpeta, nombre)) {
        r.error = Error::Copia;
        r.detalle = *destino;
        return r;
    }
    // Written beside the target and renamed over it at the end: a copy that fails halfway
    // leaves the folder as it was.
    QString error;
    bool leido = true;
    const bool escrito = replaceFileAtomically(
        *destino,
        [&entrada, &leido](QIODevice &salida) {
            while (!entrada.atEnd()) {
                const QByteArray trozo = entrada.read(1 << 20);
                if (trozo.isEmpty() && entrada.error() != QFileDevice::NoError)
                    break;
                if (salida.write(trozo) != trozo.size())
                    return false;
            }
            leido = entrada.atEnd() && entrada.error() == QFileDevice::NoError;
            return leido;
        },
        &error);
    if (!escrito) {
        r.error = Error::Copia;
        r.detalle = leido ? error : entrada.errorString();
        return r;
    }
    // A copy is a document to open, never a program to run.
    const QFileDevice::Permissions ejecucion = QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                               QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFile::setPermissions(r.destino, QFile::permissions(r.destino) & ~ejecucion);
    return r;
}

bool esAdjuntoDelInforme(const QString &carpetaSolicitudes, const QString &informe,
                         const QString &ruta)
{
    const auto carpeta = seccion::carpetaAdjuntos(carpetaSolicitudes, informe);
    if (!carpeta || ruta.isEmpty())
        return false;
    const QString nombre = QFileInfo(ruta).fileName();
    if (!entradas::ficheroPropio(*carpeta, nombre))
        return false;
    const QString dentro = QFileInfo(*carpeta).canonicalFilePath();
    return !dentro.isEmpty() &&
           QFileInfo(QFileInfo(ruta).absolutePath()).canonicalFilePath() == dentro;
}

bool trasEnlace(const QString &carpetaSolicitudes, const QString &informe, const QString &ruta)
{
    const auto carpeta = seccion::carpetaAdjuntos(carpetaSolicitudes, informe);
    if (!carpeta || ruta.isEmpty() ||
        QDir::cleanPath(QFileInfo(ruta).absolutePath()) !=
            QDir::cleanPath(QFileInfo(*carpeta).absoluteFilePath()))
        return false;
    return entradas::claseDe(*carpeta) == entradas::Clase::Enlace ||
           entradas::claseDe(QDir(*carpeta).filePath(QFileInfo(ruta).fileName())) ==
               entradas::Clase::Enlace;
}

bool borrarAdjunto(const QString &carpetaSolicitudes, const QString &informe, const QString &ruta,
                   Pendientes *pendientes)
{
    if (!esAdjuntoDelInforme(carpetaSolicitudes, informe, ruta))
        return false;
    const QString nombre = QFileInfo(ruta).fileName();
    if (pendientes) {
        pendientes->quitar(nombre);
        return true;
    }
    return QFile::remove(
        QDir(*seccion::carpetaAdjuntos(carpetaSolicitudes, informe)).filePath(nombre));
}

} // namespace qlm::adjuntos
