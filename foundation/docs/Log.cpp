#include "docs/Log.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "docs/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qlm {

namespace {

// The long time format without its time zone: a desk's long time is hours, minutes and
// seconds, and the zone ("t", alone or in brackets) that the locale data adds would make every
// entry longer for nothing. Quoted text is kept as it is.
QString horaLarga(const QLocale &regional)
{
    const QString formato = regional.timeFormat(QLocale::LongFormat);
    QString sin;
    bool citado = false;
    for (qsizetype i = 0; i < formato.size(); ++i) {
        const QChar c = formato.at(i);
        if (c == u'\'') {
            citado = !citado;
            sin += c;
            continue;
        }
        if (citado || c != u't') {
            sin += c;
            continue;
        }
        while (i + 1 < formato.size() && formato.at(i + 1) == u't')
            ++i;
        // The zone's own brackets go with it.
        if (sin.endsWith(u'(') && i + 1 < formato.size() && formato.at(i + 1) == u')') {
            sin.chop(1);
            ++i;
        }
    }
    return sin.simplified();
}

} // namespace

QString FechaHoraLog(const QDateTime &momento, const QLocale &regional)
{
    return regional.toString(momento.date(), regional.dateFormat(QLocale::ShortFormat)) + u' ' +
           regional.toString(momento.time(), horaLarga(regional));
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
