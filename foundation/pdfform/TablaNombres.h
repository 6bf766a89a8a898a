#pragma once

#include "pdfform/CampoPDF.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

namespace qlm::pdf {

// The form's fields by full name: a hash table with open addressing that owns its records.
// A collision moves on one slot at a time, wrapping at the end; the table doubles before it is
// half full, so a probe always meets an empty slot.
class TTablaNombres
{
public:
    explicit TTablaNombres(qsizetype capacidad = 64);

    // |h| after h = byte + 131 * h over the name's Windows-1252 bytes, from h = 0, in 32-bit
    // arithmetic. Never -1, which marks an empty slot.
    static qint64 Hash(QByteArrayView bytes);

    // Stores the record; a record of the same name is replaced (and freed).
    TCampoPDF *Poner(std::unique_ptr<TCampoPDF> campo);
    TCampoPDF *Buscar(QStringView nombre) const;
    // The slot that holds the name, or -1.
    qsizetype Ranura(QStringView nombre) const;

    qsizetype Cuenta() const { return m_cuenta; }
    qsizetype Capacidad() const { return qsizetype(m_pares.size()); }
    void Limpiar();

private:
    struct Par
    {
        qint64 hash = -1;
        std::unique_ptr<TCampoPDF> campo;
    };

    qsizetype Sondear(qint64 hash, QStringView nombre) const;
    void Crecer();

    std::vector<Par> m_pares;
    qsizetype m_cuenta = 0;
};

} // namespace qlm::pdf
