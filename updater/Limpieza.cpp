/*
 * Clears a folder of old setups, links and download leftovers, leaving subfolders and other files
 * alone.
 */
#include "updater/Limpieza.h"

#include "updater/FicheroNuevo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace qlm::montador {

namespace {

bool esResto(const QString &nombre)
{
    // "a.exe.Ab12Cd" matches, "a.exe.bak" does not: exactly six letters or digits must end the
    // name.
    static const QRegularExpression temporalDescarga(QStringLiteral("\\.exe\\.[A-Za-z0-9]{6}$"));
    return nombre.startsWith(QString::fromLatin1(kPrefijoTemporal)) ||
           temporalDescarga.match(nombre).hasMatch();
}

} // namespace

bool LimpiarUpdates(const QString &carpeta)
{
    const QFileInfo info(carpeta);
    // exists() follows links, so a dangling one looks absent; asking isSymLink() too gets it
    // refused below.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isDir())
        return false;
    const QDir dir(carpeta);
    bool todo = true;
    // System is needed for broken links to be listed.
    const QFileInfoList entradas =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entradas) {
        const QString nombre = e.fileName();
        const bool enlace = e.isSymLink();
        // isDir() is also true for a link to a folder, which must be deleted, not skipped.
        if (!enlace && e.isDir())
            continue;
        const bool setup = nombre.endsWith(QStringLiteral(".exe"), Qt::CaseSensitive) &&
                           nombre != QStringLiteral("Renovador.exe");
        if (!enlace && !setup && !esResto(nombre))
            continue;
        // A failure is remembered but the rest is still deleted.
        if (!QFile::remove(dir.filePath(nombre)))
            todo = false;
    }
    return todo;
}

} // namespace qlm::montador
