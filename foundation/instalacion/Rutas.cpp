#include "instalacion/Rutas.h"

#include <QDir>
#include <QFileInfo>

namespace qlm::rutas {

QString ConBarra(const QString &carpeta)
{
    QString c = QDir::fromNativeSeparators(carpeta);
    while (c.size() > 1 && c.endsWith(u'/'))
        c.chop(1);
    return c + u'/';
}

QString Resolver(const QString &carpeta, const QString &relativa)
{
    QString ruta = ConBarra(carpeta);
    ruta.chop(1);
    // Either separator; a pattern compiled per call cost more than the look-ups of a short path.
    const QStringList partes = QString(relativa).replace(u'\\', u'/').split(u'/');
    bool buscando = true;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString &parte = partes[i];
        if (parte.isEmpty()) {
            // A trailing separator names the folder itself, which is never a file.
            if (i == partes.size() - 1)
                ruta += u'/';
            continue;
        }
        QString siguiente = ruta + u'/' + parte;
        if (buscando && !QFileInfo::exists(siguiente)) {
            buscando = false;
            const QDir dir(ruta);
            const QStringList entradas = dir.entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entrada : entradas) {
                if (entrada.compare(parte, Qt::CaseInsensitive) == 0) {
                    siguiente = ruta + u'/' + entrada;
                    buscando = true;
                    break;
                }
            }
        }
        ruta = siguiente;
    }
    return ruta;
}

} // namespace qlm::rutas
