#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;

namespace qlm::pdf {

// One object of a PDF document. Containers own their elements, so a graph is freed from its
// root and a copy is always deep; objects are never copied by value (that would slice them).
class TObjetoPDF
{
public:
    virtual ~TObjetoPDF() = default;
    TObjetoPDF(const TObjetoPDF &) = delete;
    TObjetoPDF &operator=(const TObjetoPDF &) = delete;

    // The object in PDF syntax.
    virtual void Escribir(QIODevice &flujo) const = 0;
    // A copy that shares nothing with this object.
    virtual std::unique_ptr<TObjetoPDF> Copiar() const = 0;
    // A readable description for tracing; most objects have none.
    virtual void Describir(QIODevice &flujo) const;

protected:
    TObjetoPDF() = default;
};

// Writes the bytes; a device that refuses them raises ErrorPDF with its reason.
void EscribirBytes(QIODevice &flujo, QByteArrayView bytes);

// The bytes followed by a line feed, as every simple object ends.
void EscribirLinea(QIODevice &flujo, QByteArrayView bytes);

// What Escribir and Describir put into a stream, as bytes.
QByteArray TextoPDF(const TObjetoPDF &objeto);
QByteArray Descripcion(const TObjetoPDF &objeto);

// A typed deep copy.
template <class T> std::unique_ptr<T> CopiaDe(const T &objeto)
{
    return std::unique_ptr<T>(static_cast<T *>(objeto.Copiar().release()));
}

} // namespace qlm::pdf
