#pragma once

#include "report/selectores/DialogoLista.h"

#include <optional>

namespace qlm {

// What the towns picker hands back to page 1.
struct EleccionMunicipio
{
    QString nombre;          // municipioemp
    QString codigo;          // nmunicipioemp, at least three digits
    QString codigoProvincia; // nprovinciaemp
    QString nombreProvincia; // provinciaemp (empty when the provinces list failed)
};

// The picker of the company's town: the towns list, found by the start of a name.
class TFpobl : public selectores::DialogoLista
{
    Q_OBJECT
public:
    explicit TFpobl(QWidget *parent = nullptr,
                    const listas::Entorno &entorno = selectores::EntornoPrincipal());

    // Only the towns of this province (codes compared as written); empty for all.
    QString FiltroProvincia;

    bool CargarMunicipios(QString *error = nullptr);
    // Makes the town with this name and these codes the current row; false when the list
    // has no such row (a name typed by hand, or codes from another list).
    bool IrAMunicipio(const QString &nombre, const QString &codigo, const QString &provincia);
    // The chosen province's name from the provinces list; an error is shown and leaves it
    // empty.
    void BuscarProvincia();

    EleccionMunicipio Elegido;

protected:
    void tomarFila(int fila) override;

private:
    listas::Entorno m_entorno;
};

// Opens the picker searching for the page's current town and hands back the accepted town;
// nothing when the user cancelled or the towns list could not be read (the user is told).
// With the town's codes it opens on the report's own town, not on the first one whose name
// begins the same ("Castelló" is not "Castelló de la Plana").
std::optional<EleccionMunicipio>
ElegirMunicipio(QWidget *padre, const QString &municipioActual,
                const listas::Entorno &entorno = selectores::EntornoPrincipal(),
                const QString &codigoActual = QString(),
                const QString &provinciaActual = QString());

} // namespace qlm
