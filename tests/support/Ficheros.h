#pragma once

#include <QByteArray>
#include <QString>

namespace prueba {

// The whole file; empty when it cannot be read.
QByteArray leerBytes(const QString &ruta);
// Replaces the file with exactly these bytes; false when it cannot be written.
bool escribirBytes(const QString &ruta, const QByteArray &bytes);

} // namespace prueba
