#include "docs/Log.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "docs/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qlm {

QString FechaHoraLog(const QDateTime &momento)
{
    // Fixed form on every system: the regional format would make entries depend on the
    // user's settings.
    const QDate d = momento.date();
    const QTime t = momento.time();
    return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", d.day(), d.month(), d.year(),
                             t.hour(), t.minute(), t.second());
}

bool EscribirLog(const QString &mensaje, const QString &fichero)
{
    return EscribirLog(mensaje, fichero, QCoreApplication::applicationDirPath());
}

bool EscribirLog(const QString &mensaje, const QString &fichero, const QString &carpeta)
{
    const QString ruta = QDir(carpeta).filePath(fichero);
    const TCrypto crypto;
    if (!crypto.valido())
        return false;

    QByteArray texto;
    const QFileInfo info(ruta);
    if (info.exists()) {
        // The rename of the atomic write would replace a read-only log as well; a file the
        // user protected is left alone. The permission bits decide, not access(): for root
        // every file is writable.
        const auto escritura =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & escritura))
            return false;
        const auto anterior = crypto.DescifrarFicheroAStream(ruta);
        if (!anterior)
            return false;
        texto = *anterior;
    }
    if (texto.size() > kLogTamanyoMaximo)
        texto.clear();

    const QByteArray entrada = toWin1252(QString(FechaHoraLog(Clock::now()) + u": " + mensaje));
    if (!texto.isEmpty())
        texto += "\r\n";
    texto += entrada;
    return crypto.escribirCifrado(ruta, texto, false);
}

} // namespace qlm
