#pragma once

// A list file as the installation holds it: Windows-1252 lines ended by CR LF, enciphered.

#include "core/TCrypto.h"
#include "core/Win1252.h"

#include <QStringList>
#include <QTest>

namespace prueba {

inline void escribirLista(const QString &carpeta, const QString &nombre, const QStringList &lineas)
{
    QString texto;
    for (const QString &l : lineas)
        texto += l + QStringLiteral("\r\n");
    QVERIFY(qlm::TCrypto().escribirCifrado(carpeta + nombre, qlm::toWin1252(texto), false));
}

} // namespace prueba
