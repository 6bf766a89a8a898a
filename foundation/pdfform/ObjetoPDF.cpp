/*
 * Gives objects their shared output helpers; the device's write count decides success, and
 * rendering to bytes runs the same virtual calls against an in-memory buffer.
 */
#include "pdfform/ObjetoPDF.h"

#include "pdfform/UtilPDF.h"

#include <QBuffer>

namespace qlm::pdf {

void TObjetoPDF::Describir(QIODevice &) const {}

void EscribirBytes(QIODevice &flujo, QByteArrayView bytes)
{
    // A short write counts as failure too, though the bytes already accepted stay in the device.
    if (flujo.write(bytes.data(), bytes.size()) != bytes.size())
        throw ErrorPDF(flujo.errorString());
}

void EscribirLinea(QIODevice &flujo, QByteArrayView bytes)
{
    EscribirBytes(flujo, bytes);
    EscribirBytes(flujo, "\n");
}

QByteArray TextoPDF(const TObjetoPDF &objeto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    objeto.Escribir(buffer);
    return bytes;
}

QByteArray Descripcion(const TObjetoPDF &objeto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    objeto.Describir(buffer);
    return bytes;
}

} // namespace qlm::pdf
