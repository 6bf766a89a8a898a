#include "updater/Limpieza.h"

#include <QDir>
#include <QFile>

namespace qlm::montador {

bool LimpiarUpdates(const QString &carpeta)
{
    const QDir dir(carpeta);
    if (!dir.exists())
        return true;
    bool todo = true;
    const QStringList nombres = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nombre : nombres) {
        if (!nombre.endsWith(QStringLiteral(".exe"), Qt::CaseSensitive) ||
            nombre == QStringLiteral("Renovador.exe"))
            continue;
        if (!QFile::remove(dir.filePath(nombre)))
            todo = false;
    }
    return todo;
}

} // namespace qlm::montador
