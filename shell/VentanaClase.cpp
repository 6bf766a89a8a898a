/*
 * Keeps the winmsg window behind a private struct, out of the header; a title set before a
 * successful registration is dropped, because SetTitulo touches an existing window only.
 */
#include "shell/VentanaClase.h"

#include "winmsg/MessageWindow.h"

namespace qlm {

struct VentanaClase::Datos
{
    winmsg::MessageWindow ventana;
};

VentanaClase::VentanaClase() : d(std::make_unique<Datos>()) {}

// Defined here, where Datos is complete, as unique_ptr needs to delete it.
VentanaClase::~VentanaClase() = default;

bool VentanaClase::Registrar(const QString &titulo)
{
    if (d->ventana.create(QString::fromLatin1(kClase), titulo))
        return true;
    m_error = d->ventana.errorString();
    return false;
}

void VentanaClase::SetTitulo(const QString &titulo)
{
    if (d->ventana.isCreated())
        d->ventana.setTitle(titulo);
}

bool VentanaClase::Registrada() const
{
    return d->ventana.isCreated();
}

} // namespace qlm
