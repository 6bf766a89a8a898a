#pragma once

// The limits of a test's waits that need no window: a process or a thread that should end,
// past its limit, fails the test naming what it waited for instead of holding it for ever.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QThread>

namespace prueba {

// Far above what any single wait takes on a loaded machine under the sanitizers, far below
// CTest's limit for a whole test program.
inline constexpr int kLimiteEsperaMs = 30000;

inline QString textoEspera(int limiteMs, const QString &que)
{
    return QStringLiteral("waited %1 s for %2").arg((limiteMs + 999) / 1000).arg(que);
}

// Empty once `proceso` has ended, within `limiteMs`; past it the process is killed and the
// text names what the test waited for. Blocks the event loop meanwhile.
inline QString esperarFin(QProcess &proceso, const QString &que, int limiteMs = kLimiteEsperaMs)
{
    if (proceso.state() == QProcess::NotRunning || proceso.waitForFinished(limiteMs))
        return {};
    proceso.kill();
    proceso.waitForFinished(5000);
    return textoEspera(limiteMs, que + QStringLiteral(" to end (killed)"));
}

// Waits for a thread told to end; one still running past the limit cannot be left behind, so
// the test program stops there, saying what it waited for.
inline void esperarHilo(QThread &hilo, const QString &que, int limiteMs = kLimiteEsperaMs)
{
    if (!hilo.wait(QDeadlineTimer(limiteMs)))
        qFatal("%s", qPrintable(textoEspera(limiteMs, que + QStringLiteral(" to end"))));
}

} // namespace prueba
