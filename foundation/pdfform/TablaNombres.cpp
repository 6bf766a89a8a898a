/*
 * Finds fields by hashing the Windows-1252 form of the name and probing onward from the hash
 * modulo the capacity. Storing, lookup and growth share that probe, which needs an empty slot to
 * end a failed search.
 */
#include "pdfform/TablaNombres.h"

#include "core/Win1252.h"

#include <algorithm>
#include <cstdint>

namespace qlm::pdf {

TTablaNombres::TTablaNombres(qsizetype capacidad)
    : m_pares(size_t(std::max<qsizetype>(capacidad, 4)))
{
}

qint64 TTablaNombres::Hash(QByteArrayView bytes)
{
    std::uint32_t h = 0;
    for (char c : bytes)
        h = static_cast<unsigned char>(c) + 131u * h;
    // Widening before negating keeps the lowest 32-bit value valid: it becomes 2147483648. For
    // "AB", 65 * 131 + 66 = 8581.
    const qint64 firmado = static_cast<std::int32_t>(h);
    return firmado < 0 ? -firmado : firmado;
}

qsizetype TTablaNombres::Sondear(qint64 hash, QStringView nombre) const
{
    const auto capacidad = qsizetype(m_pares.size());
    qsizetype i = qsizetype(hash % capacidad);
    while (m_pares[size_t(i)].hash != -1) {
        const Par &par = m_pares[size_t(i)];
        // Equal hashes do not prove equal names, so both are compared.
        if (par.hash == hash && par.campo->Nombre == nombre)
            return i;
        i = (i + 1) % capacidad;
    }
    return i;
}

TCampoPDF *TTablaNombres::Poner(std::unique_ptr<TCampoPDF> campo)
{
    // With 32 names in 64 slots, the next call doubles the table, even for a replacement. This
    // must precede the probe because growth can move records to other slots; pointers to the
    // records stay valid.
    if ((m_cuenta + 1) * 2 > Capacidad())
        Crecer();
    const qint64 hash = Hash(toWin1252(campo->Nombre));
    Par &par = m_pares[size_t(Sondear(hash, campo->Nombre))];
    if (par.hash == -1)
        ++m_cuenta;
    par.hash = hash;
    par.campo = std::move(campo);
    return par.campo.get();
}

TCampoPDF *TTablaNombres::Buscar(QStringView nombre) const
{
    const qsizetype i = Ranura(nombre);
    return i < 0 ? nullptr : m_pares[size_t(i)].campo.get();
}

qsizetype TTablaNombres::Ranura(QStringView nombre) const
{
    const qsizetype i = Sondear(Hash(toWin1252(nombre)), nombre);
    return m_pares[size_t(i)].hash == -1 ? -1 : i;
}

void TTablaNombres::Limpiar()
{
    for (Par &par : m_pares)
        par = Par{};
    m_cuenta = 0;
}

void TTablaNombres::Crecer()
{
    std::vector<Par> anteriores(m_pares.size() * 2);
    anteriores.swap(m_pares);
    for (Par &par : anteriores) {
        // The modulus has changed, so each record is probed afresh with its stored hash.
        if (par.hash != -1)
            m_pares[size_t(Sondear(par.hash, par.campo->Nombre))] = std::move(par);
    }
}

} // namespace qlm::pdf
