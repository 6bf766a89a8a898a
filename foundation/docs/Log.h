#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qlm {

// Plain text of the log beyond which it is thrown away and started again (0x40300).
inline constexpr qsizetype kLogTamanyoMaximo = 262912;

// The stamp in front of every log entry: the date in the user's regional short form and the
// time in the long one (hours, minutes and seconds, without the time zone), a blank between,
// as "14/12/07 10:05:31" on a Spanish desk.
QString FechaHoraLog(const QDateTime &momento, const QLocale &regional = QLocale::system());

// Appends "<stamp>: <message>" to the encrypted log `fichero` in the program's folder
// (entries separated by CR LF, Windows-1252 text, unpadded cipher form). The plain text
// exists only in memory; the file is replaced atomically. False on any failure, silently.
bool EscribirLog(const QString &mensaje, const QString &fichero);
// The same in a given folder.
bool EscribirLog(const QString &mensaje, const QString &fichero, const QString &carpeta);

} // namespace qlm
