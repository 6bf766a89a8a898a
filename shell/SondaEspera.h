#pragma once

#include <QObject>

namespace qlm {

// What a benchmark of the whole program needs to see how long the user's input waits: with the
// logging category "qlm.espera" enabled at debug level, every pass of the event loop that held
// it for 2 ms or more is logged as "espera <from> <to>", both in microseconds of the monotonic
// clock that Qt's "%{time boot}" stamps use. With "qlm.espera.cpu" enabled at debug level too,
// each such pass is logged again as "cpu <from> <to> <us>" with the processor time the
// program's main thread spent in it, which a loaded machine does not stretch. Not enabled, it
// does nothing at all; enabled, it does nothing while nothing happens: it wakes no loop of its
// own, it only looks at what the loop hands out.
class SondaEspera : public QObject
{
public:
    SondaEspera();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void vuelta();

    bool m_enBucle = false;
    qint64 m_desde = -1;
    qint64 m_cpuDesde = 0;
};

} // namespace qlm
