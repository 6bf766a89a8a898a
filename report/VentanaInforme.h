#pragma once

#include <QString>

namespace qlm {

// What the main window and the error list need of a report window. The report window
// class implements it next to its widget base, each operation in one line over its own
// fields and operations (the names differ from those so that both can live in one class);
// the main window finds its report windows among the children of its document area with
// dynamic_cast, and treats any other child as a plain window that is only asked to close.
class IVentanaInforme
{
public:
    virtual ~IVentanaInforme() = default;

    // The report's name: the file's base name in the reports folder.
    virtual QString InformeAbierto() const = 0;
    // True when the window edits one annex of a report; such windows close first.
    virtual bool EnModoAnexo() const = 0;
    // Re-captions the window: "es" Spanish, "cat" or "val" Valencian.
    virtual void AplicarIdioma(const QString &codigo) = 0;
    // Shows the window, the page that holds the named control, and focuses it.
    virtual void MostrarCampo(const QString &nombreControl) = 0;
    // After an accepted submission: the number as text and barcode, and the locked view of a
    // presented report. The concrete report window draws them; other windows show nothing.
    virtual void MostrarNumeroPresentado(const QString &) {}
    virtual void BloquearPresentado() {}
};

} // namespace qlm
