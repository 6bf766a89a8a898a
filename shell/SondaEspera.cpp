#include "shell/SondaEspera.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

#include <ctime>

namespace qlm {

namespace {

Q_LOGGING_CATEGORY(lcEspera, "qlm.espera", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEsperaCpu, "qlm.espera.cpu", QtInfoMsg)

constexpr qint64 kUmbralUs = 2000;

qint64 ahoraUs()
{
    return QDeadlineTimer::current().deadlineNSecs() / 1000;
}

// The processor time of the calling thread.
qint64 cpuUs()
{
    timespec t = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

} // namespace

SondaEspera::SondaEspera()
{
    // A timer due at every pass: the gap between two of its turns is one pass of the loop.
    if (lcEspera().isDebugEnabled())
        startTimer(0);
}

void SondaEspera::timerEvent(QTimerEvent *)
{
    const qint64 ahora = ahoraUs();
    const bool cpu = lcEsperaCpu().isDebugEnabled();
    const qint64 cpuAhora = cpu ? cpuUs() : 0;
    if (m_ultimo >= 0 && ahora - m_ultimo >= kUmbralUs) {
        qCDebug(lcEspera, "espera %lld %lld", static_cast<long long>(m_ultimo),
                static_cast<long long>(ahora));
        if (cpu && m_cpuUltimo >= 0)
            qCDebug(lcEsperaCpu, "cpu %lld %lld %lld", static_cast<long long>(m_ultimo),
                    static_cast<long long>(ahora), static_cast<long long>(cpuAhora - m_cpuUltimo));
    }
    m_ultimo = ahora;
    m_cpuUltimo = cpuAhora;
}

} // namespace qlm
