#pragma once

#include <QObject>

namespace qlm {

// What a benchmark of the whole program needs to see how long the user's input waits: with the
// logging category "qlm.espera" enabled at debug level, every pass of the event loop that held
// it for 2 ms or more is logged as "espera <from> <to>", both in microseconds of the monotonic
// clock that Qt's "%{time boot}" stamps use. Not enabled, it does nothing at all.
class SondaEspera : public QObject
{
public:
    SondaEspera();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    qint64 m_ultimo = -1;
};

} // namespace qlm
