#pragma once

#include "report/selectores/DialogoLista.h"
#include "report/selectores/FilasRejilla.h"

#include <QFont>
#include <QRect>
#include <QStringList>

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

    // Characters a line of the text column holds: the whole part of (grid width - code
    // column - 25) / 7.2, the character width the lists were laid out for.
    int CaracteresLinea() const;
    // Lines of a row (-1 the title row): its text, with the blank every cell carries,
    // wrapped at one character more than a line holds.
    int LineasFila(int fila) const;
    // Every row, the title row included, 18 pixels a line.
    void AjustarAlturas();

    // How a cell is drawn in `celda`: exactly the lines its row was sized for, in Courier
    // New of 8 points (bold on the current row), made smaller only where a line would not
    // fit the cell in the font the system gives for that name.
    selectores::DisposicionCelda Disposicion(int fila, int columna, const QRect &celda,
                                             bool actual) const;

    // The note on the three-part list of epigraphs: loaded, never shown.
    QWidget *panelNota() const { return m_panelNota; }
    // The drawing of such a three-part list, its parts' rows "1", "2" and "3" as headings;
    // the grid does not use it.
    QStyledItemDelegate *DibujoTresPartes() const { return m_dibujoTresPartes; }

    QString CodigoElegido;
    QString TextoElegido;
    int FilaElegida = -1;

protected:
    void tomarFila(int fila) override;
    void columnaCambiada() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    listas::Entorno m_entorno;
    listas::ModoCnae m_modo = listas::ModoCnae::Cnae09;
    QWidget *m_panelNota;
    QStyledItemDelegate *m_dibujoTresPartes;
};

// Opens the picker over the page field's current value (searched by code for the activity
// lists, by text for accident types) and hands back the accepted row: the page keeps the
// code of an activity and the text of an accident type. Nothing when the user cancelled,
// accepted no row, or the list could not be read (the user is told why).
std::optional<listas::FilaCodigo>
ElegirCnae(QWidget *padre, listas::ModoCnae modo, const QString &valorActual,
           const listas::Entorno &entorno = selectores::EntornoPrincipal());

} // namespace qlm
