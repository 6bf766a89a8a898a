#pragma once

#include "report/paginas/PaginaInforme.h"

#include <QList>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QTableWidget;

namespace Ui {
class Pagina2;
}

namespace qlm {

class TImagen;

// The causes page: the table of the causes of the accident, grouped in four sections by the
// first digit of a cause's code, each with its "<<<" button and a red or green status
// picture. The user never types into the table; the causes picker fills one section at a
// time.
class Tframe_entidadespag2 : public TPaginaInforme
{
    Q_OBJECT
public:
    static constexpr int kApartados = 4;
    // Columns of the table and of the section lists.
    enum Columna { Apartado = 0, Grupo = 1, Causa = 2, Codigo = 3 };

    explicit Tframe_entidadespag2(QWidget *parent = nullptr);
    ~Tframe_entidadespag2() override;

    // The field values with the authorisation boxes hidden, then (unless `sinCodigos`) the
    // barcode picture of group 3.
    void RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos) override;

    QTableWidget *Tabla() const;
    // The section lists: a header row, then one row of four cells per cause of the section.
    std::array<QList<QStringList>, kApartados> CausasApartado;

    // Rebuilds the four section lists from the table.
    void SepararCausas();
    // The table back to its header and one empty row.
    void VaciarCausas();
    void AjustarFilas();
    // Opens the causes picker for section `apartado` (1 to 4) over its list; when the user
    // accepts, the table is rebuilt with the section's new causes.
    void AnadirCausas(int apartado);
    // What the page does once the causes picker accepted its choice for section `apartado`
    // (1 to 4): that section list becomes `causas`, and the table is rebuilt from the four
    // lists in section order, with the status pictures.
    void AplicarApartado(int apartado, const QList<QStringList> &causas);
    // Red for a section without causes, green otherwise.
    void ActualizarEstados();
    bool ApartadoConCausas(int apartado) const;
    TImagen *Estado(int apartado) const;

    // Hidden actions: no command of the program shows or runs them. "Eliminar" removes the
    // table's current row; "Editar" changes its cause through the causes picker, refusing a
    // "No proceden causas" beside another cause of the section and a cause the table holds.
    QAction *Action2() const { return m_eliminar; }
    QAction *Action3() const { return m_editar; }
    void EliminarCausa();
    void EditarCausa();
    // Another row than `excluida` with a cause of the section of `codigo`, or with `codigo`.
    bool HayOtraCausa(const QString &codigo, int excluida) const;
    bool HayCausaIgual(const QString &codigo, int excluida) const;

private:
    std::unique_ptr<Ui::Pagina2> m_ui;
    QAction *m_eliminar;
    QAction *m_editar;
};

} // namespace qlm
