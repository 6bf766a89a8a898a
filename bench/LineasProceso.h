#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace bench {

// Hands each whole line the process writes to its standard error to `linea`, until `hecho()`
// holds, `limiteMs` have passed or the process ends. The benchmarks read the stamped log lines
// of the programs they start this way, as the lines come, so a run stops as soon as it has
// seen what it waits for. Gives back the start of a line not yet ended, which a later call
// takes as `resto`.
template <typename Hecho, typename Linea>
QByteArray leerLineas(QProcess &proceso, int limiteMs, Hecho hecho, Linea linea,
                      QByteArray resto = {})
{
    QElapsedTimer limite;
    limite.start();
    while (!hecho() && limite.elapsed() < limiteMs && proceso.state() != QProcess::NotRunning) {
        proceso.waitForReadyRead(100);
        resto += proceso.readAllStandardError();
        qsizetype fin;
        while ((fin = resto.indexOf('\n')) >= 0) {
            const QString texto = QString::fromUtf8(resto.left(fin));
            resto.remove(0, fin + 1);
            linea(texto);
        }
    }
    return resto;
}

} // namespace bench
