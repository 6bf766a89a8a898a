#pragma once

#include <QString>

#include <memory>

namespace qlm {

// The main window's presence among the family's windows: other programs (the launcher, to
// know whether a program of the family is open) find it by its class "Ventana_KORVENAT".
class VentanaClase
{
public:
    static constexpr const char *kClase = "Ventana_KORVENAT";

    VentanaClase();
    ~VentanaClase();
    VentanaClase(const VentanaClase &) = delete;
    VentanaClase &operator=(const VentanaClase &) = delete;

    // Registers the window under its class with the given title. False when the window
    // cannot be registered; the program runs on, only unseen by the others.
    bool Registrar(const QString &titulo);
    void SetTitulo(const QString &titulo);
    bool Registrada() const;
    QString Error() const { return m_error; }

private:
    struct Datos;
    std::unique_ptr<Datos> d;
    QString m_error;
};

} // namespace qlm
