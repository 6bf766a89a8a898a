#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace prueba {

// The whole file; empty when it cannot be read.
QByteArray leerBytes(const QString &ruta);
// Replaces the file with exactly these bytes; false when it cannot be written.
bool escribirBytes(const QString &ruta, const QByteArray &bytes);
// Every file, folder and link under the folder (links not followed), by name relative to it,
// with a digest of each file, "dir" or "link:" and its target: two pictures differ exactly
// when something under the folder was written, removed or relinked.
QMap<QString, QByteArray> fotoCarpeta(const QString &raiz);

} // namespace prueba
