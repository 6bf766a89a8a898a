#include "shell/SondaEspera.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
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

// A pass begins with the first event the loop hands out after it went back to wait for more,
// and ends when it goes back again (each turn of the loop says so before it looks for input,
// whether it then sleeps or not). A timer of its own, due at every pass, would keep the loop
// from ever sleeping. What the loop does before its first event (reading the window system's
// queue) is left out, as is the program's start before the loop first runs: no input is taken
// there either way.
SondaEspera::SondaEspera()
{
    if (!lcEspera().isDebugEnabled())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &SondaEspera::vuelta);
}

bool SondaEspera::eventFilter(QObject *, QEvent *)
{
    if (m_enBucle && m_desde < 0) {
        m_desde = ahoraUs();
        m_cpuDesde = lcEsperaCpu().isDebugEnabled() ? cpuUs() : 0;
    }
    return false;
}

void SondaEspera::vuelta()
{
    m_enBucle = true;
    if (m_desde < 0)
        return;
    const qint64 ahora = ahoraUs();
    if (ahora - m_desde >= kUmbralUs) {
        qCDebug(lcEspera, "espera %lld %lld", static_cast<long long>(m_desde),
                static_cast<long long>(ahora));
        if (lcEsperaCpu().isDebugEnabled())
            qCDebug(lcEsperaCpu, "cpu %lld %lld %lld", static_cast<long long>(m_desde),
                    static_cast<long long>(ahora), static_cast<long long>(cpuUs() - m_cpuDesde));
    }
    m_desde = -1;
}

} // namespace qlm
