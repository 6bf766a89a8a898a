/*
 * Reads and writes whole files for the tests and turns a folder tree into a map sorted by relative
 * name, so that two states of a folder can be compared with one `==`.
 */
#include "tests/support/Ficheros.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace prueba {

QByteArray leerBytes(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribirBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QMap<QString, QByteArray> fotoCarpeta(const QString &raiz)
{
    QMap<QString, QByteArray> out;
    // Hidden and System bring in dot files and broken links, which the iterator would otherwise
    // pass over.
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QFileInfo info(ruta);
        QByteArray valor;
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be recorded as "dir" and its target lost.
        if (info.isSymLink()) {
            valor = "link:" + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            valor = "dir";
        } else {
            QFile f(ruta);
            valor = f.open(QIODevice::ReadOnly)
                        ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                        : QByteArray("unreadable");
        }
        out.insert(QDir(raiz).relativeFilePath(ruta), valor);
    }
    return out;
}

} // namespace prueba
