#pragma once

#include "report/selectores/DialogoLista.h"

#include <optional>

namespace qlm {

// A picker described completely by a selection-list document: caption, button language,
// columns (shown, searched, handed back) and rows.
class TFseleccion : public selectores::DialogoLista
{
    Q_OBJECT
public:
    explicit TFseleccion(QWidget *parent = nullptr);

    // Builds the dialog from the document. A document that cannot be read is reported in a
    // message box with the reason; the result is then false.
    bool CargarLista(const QString &ruta);

    QList<int> ColumnasExportacion;
    QList<int> ColumnasBusqueda;
    // On acceptance, one value per export column; "(vacio)" comes back empty.
    QStringList Valores;

    // A list this short keeps its first row at the top of the grid: a search only moves the
    // current row, and the grid is kept tall enough to show every row.
    static constexpr int kFilasSinDesplazar = 10;

protected:
    int columnaBusqueda() const override;
    void tomarFila(int fila) override;
    void columnaCambiada() override;
    void mostrarCoincidencia(int fila) override;

private:
    bool cargar(const QString &ruta);
    // The towns' selection list is long: the waiting window tells the user while it loads.
    static bool esListaMunicipios(const QString &ruta);
};

// Opens the picker on a selection-list document and hands back the export values of the
// accepted row; nothing when cancelled or when the document could not be read.
std::optional<QStringList> ElegirDeLista(QWidget *padre, const QString &ruta);

} // namespace qlm
