#pragma once

#include <optional>

#include "report/selectores/DialogoLista.h"
#include "report/selectores/FilasRejilla.h"

class QLineEdit;

namespace qlm {

// The picker in which the causes of one section of page 2 are ticked, grouped under their
// headings; a heading's "other" cause takes a text of the user's, which is stored in the
// user's own list and offered again next time. A section may instead be declared to have no
// causes, which excludes every real cause.
class TFcausas : public selectores::DialogoLista
{
    Q_OBJECT
public:
    explicit TFcausas(QWidget *parent = nullptr,
                      const listas::Entorno &entorno = selectores::EntornoPrincipal());

    // Loads section "1" to "4" and ticks the causes that page 2's list of the section holds;
    // on acceptance that list is replaced by the ticked causes. False, with the reason, when
    // the causes list cannot be read.
    bool CargarCausas(const QString &seccion, QList<listas::CausaElegida> *listaApartado,
                      QString *error = nullptr);

    // The text of the first row whose code is exactly `codigo`, "0" when none.
    QString TextoDeCodigo(const QString &codigo) const;
    // True when nothing is ticked, or the no-causes entry together with a cause.
    bool SeleccionMezclada() const;
    // False, with its row, while a ticked other cause still holds its placeholder text.
    bool OtrosEspecificados(int *fila = nullptr) const;

    // Ticks or unticks a row as a click on it does, with every rule that follows.
    void Marcar(int fila);
    // The row of the no-causes entry, -1 when the list has none; and whether it is shown.
    int FilaNoProceden() const { return m_filaNoProceden; }
    bool NoProcedenVisible() const;
    const QList<listas::FilaCausa> &Filas() const { return m_filas; }

    // Characters a line of the cause column holds, counted as the activity-code picker does
    // with the check-box column as the first one.
    int CaracteresLinea() const;
    // Lines of a row (-1 the title row) and every row 18 pixels a line.
    int LineasFila(int fila) const;
    void AjustarAlturas();
    // How a cell is drawn in `celda` (the current row's bold when `actual`).
    selectores::DisposicionCelda Disposicion(int fila, int columna, const QRect &celda,
                                             bool actual) const;

    QString CodigoApartado; // the section's first code, set on acceptance

    QWidget *panelOtro() const { return m_panelOtro; }
    QLineEdit *cajaOtro() const { return m_otro; }
    QPushButton *botonAceptarOtro() const { return m_aceptarOtro; }
    QPushButton *botonCancelarOtro() const { return m_cancelarOtro; }

public Q_SLOTS:
    void aceptar() override;
    void aceptarOtro();
    void cancelarOtro();

protected:
    int columnaBusqueda() const override;
    void columnaCambiada() override;
    void tomarFila(int fila) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void rellenarModelo();
    // Sorts the rows by the code or the cause, as cells compare as text.
    void ordenar(int columna);
    void comprobarNoProceden(int fila);
    void mostrarNoProceden(bool visible);
    void mostrarPanelOtro(bool visible);
    void alMarcar(int fila);
    bool hayMarcada(int excepto = -1) const;
    void ponerTexto(int fila, const QString &texto);
    bool esOtros(int fila) const;
    static bool esMarcadorOtros(const QString &texto);

    listas::Entorno m_entorno;
    QList<listas::FilaCausa> m_filas;
    QList<listas::CausaElegida> *m_lista = nullptr;
    QString m_titulo;
    int m_filaNoProceden = -1;
    bool m_otroConfirmado = true;
    int m_filaPendiente = -1;
    bool m_enOtro = false;
    QWidget *m_panelOtro;
    QLineEdit *m_otro;
    QPushButton *m_aceptarOtro;
    QPushButton *m_cancelarOtro;
};

// Opens the picker for a section of page 2 over its list; true when the user accepted, the
// list then holding the ticked causes (section title, heading, cause, code) in list order.
// False, the list unchanged, when cancelled or when the causes list could not be read (the
// user is told).
bool ElegirCausas(QWidget *padre, const QString &seccion,
                  QList<listas::CausaElegida> &listaApartado,
                  const listas::Entorno &entorno = selectores::EntornoPrincipal());

// Opens the picker for the section of one chosen cause, searching by code with its code typed
// and an other cause's own text in the box that specifies it. The cause the user accepted in
// its place (the first ticked one that is not it, else itself); nothing when cancelled or when
// the causes list could not be read (the user is told).
std::optional<listas::CausaElegida>
EditarCausa(QWidget *padre, const listas::CausaElegida &actual,
            const listas::Entorno &entorno = selectores::EntornoPrincipal());

} // namespace qlm
