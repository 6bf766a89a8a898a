#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace qlm {

// How long a transfer may still wait for its next progress: `limiteMs` from now, but never
// past `limiteMs` plus the time the `bytes` moved so far take at `ritmo` bytes per second,
// counted from the start `transcurridoMs` ago. Progress alone thus cannot keep a peer that
// trickles bytes going for ever. Zero when that time is already up.
inline int esperaConRitmo(qint64 limiteMs, qint64 bytes, qint64 ritmo, qint64 transcurridoMs)
{
    const qint64 plazo = limiteMs + bytes * 1000 / qMax<qint64>(1, ritmo);
    return int(std::clamp<qint64>(qMin(limiteMs, plazo - transcurridoMs), 0,
                                  std::numeric_limits<int>::max()));
}

} // namespace qlm
