#pragma once

#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <limits>

namespace qlm {

// When a transfer stops being worth waiting for: once, over a span as long as its limit, it
// has moved fewer bytes than `ritmo` bytes a second would move in that span (nothing at all
// being the plainest case). A working line, however slow, moves far more in every span; a
// peer that trickles bytes or goes quiet ends within about the limit, whatever it has sent
// before. Progress alone thus never keeps a transfer going, and size alone never ends one.
//
// Times are milliseconds of whatever clock the caller keeps (a test drives it with a made-up
// timeline). The bytes of a moment are credited up to a thirty-second of the limit late, which
// only ever makes the rule more patient, so that a fast line keeps a few dozen marks, not one
// per packet.
class PlazoConRitmo
{
public:
    PlazoConRitmo(qint64 limiteMs = 0, qint64 ritmo = 0)
        : m_limite(qMax<qint64>(0, limiteMs)), m_grano(qMax<qint64>(1, m_limite / 32))
    {
        const double porPlazo = double(qMax<qint64>(0, ritmo)) * double(m_limite) / 1000.0;
        m_minimo =
            qint64(std::clamp(porPlazo, 1.0, double(std::numeric_limits<qint64>::max() / 2)));
        empezar(0);
    }

    void empezar(qint64 ahoraMs)
    {
        m_inicio = ahoraMs;
        m_total = 0;
        m_marcas.assign(1, Marca{ahoraMs, 0});
    }

    void avance(qint64 bytes, qint64 ahoraMs)
    {
        if (bytes <= 0)
            return;
        m_total += bytes;
        const auto n = m_marcas.size();
        if (n >= 2 && ahoraMs - m_marcas[n - 2].ms < m_grano)
            m_marcas.back() = Marca{ahoraMs, m_total};
        else
            m_marcas.push_back(Marca{ahoraMs, m_total});
        // No later span reaches back past the last mark at or before its start.
        while (m_marcas.size() >= 2 && m_marcas[1].ms <= ahoraMs - m_limite)
            m_marcas.pop_front();
    }

    // The moment the transfer fails if nothing more moves until then: the span ending there
    // starts at the first mark after which too little has moved.
    qint64 vence() const
    {
        const qint64 umbral = m_total - m_minimo;
        const auto primera =
            std::partition_point(m_marcas.cbegin(), m_marcas.cend(),
                                 [umbral](const Marca &m) { return m.total <= umbral; });
        return qMax(m_inicio, primera->ms) + m_limite;
    }
    bool vencido(qint64 ahoraMs) const { return ahoraMs >= vence(); }
    // What a timer waits for from now; 0 when the time is up.
    int espera(qint64 ahoraMs) const
    {
        return int(std::clamp<qint64>(vence() - ahoraMs, 0, std::numeric_limits<int>::max()));
    }
    // Failed at `ahoraMs`: nothing at all moved over the last span, rather than too little.
    bool sinAvance(qint64 ahoraMs) const { return ahoraMs - m_marcas.back().ms >= m_limite; }
    qint64 total() const { return m_total; }

private:
    struct Marca
    {
        qint64 ms;
        qint64 total; // bytes moved since the start, up to this moment
    };
    qint64 m_limite;
    qint64 m_grano;
    qint64 m_minimo = 1; // bytes a span must move
    qint64 m_inicio = 0;
    qint64 m_total = 0;
    std::deque<Marca> m_marcas;
};

} // namespace qlm
