#pragma once

#include "report/selectores/DialogoLista.h"

#include <optional>

namespace qlm {

// The picker of page 1's activity code (CNAE-93 or CNAE-2009) and accident type.
class TFCnae : public selectores::DialogoLista
{
    Q_OBJECT
public:
    explicit TFCnae(QWidget *parent = nullptr,
                    const listas::Entorno &entorno = selectores::EntornoPrincipal());

    // Fill the grid, caption and titles from the list of the mode. False, with the reason in
    // `error`, when the list cannot be read; the dialog must then not be shown.
    bool CargarCnae93(QString *error = nullptr);
    bool CargarCnae09(QString *error = nullptr);
    bool CargarTiposAccidente(QString *error = nullptr);
    bool Cargar(listas::ModoCnae modo, QString *error = nullptr);

    // Page 1 hides the search for accident types and presets it from its field all the same.
    void OcultarBusqueda();

    QString CodigoElegido;
    QString TextoElegido;
    int FilaElegida = -1;

protected:
    void tomarFila(int fila) override;
    void columnaCambiada() override;

private:
    listas::Entorno m_entorno;
    listas::ModoCnae m_modo = listas::ModoCnae::Cnae09;
};

// Opens the picker over the page field's current value (searched by code for the activity
// lists, by text for accident types) and hands back the accepted row: the page keeps the
// code of an activity and the text of an accident type. Nothing when the user cancelled,
// accepted no row, or the list could not be read (the user is told why).
std::optional<listas::FilaCodigo>
ElegirCnae(QWidget *padre, listas::ModoCnae modo, const QString &valorActual,
           const listas::Entorno &entorno = selectores::EntornoPrincipal());

} // namespace qlm
