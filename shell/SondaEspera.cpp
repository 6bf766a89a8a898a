#include "shell/SondaEspera.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

namespace qlm {

namespace {

Q_LOGGING_CATEGORY(lcEspera, "qlm.espera", QtInfoMsg)

constexpr qint64 kUmbralUs = 2000;

qint64 ahoraUs()
{
    return QDeadlineTimer::current().deadlineNSecs() / 1000;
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
    if (m_ultimo >= 0 && ahora - m_ultimo >= kUmbralUs)
        qCDebug(lcEspera, "espera %lld %lld", static_cast<long long>(m_ultimo),
                static_cast<long long>(ahora));
    m_ultimo = ahora;
}

} // namespace qlm
