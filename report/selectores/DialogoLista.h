#pragma once

#include "listas/ListasTexto.h"

#include <QColor>
#include <QDialog>
#include <QStyledItemDelegate>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;

namespace qlm::listas {
class ModeloLista;
} // namespace qlm::listas

// What the list pickers share: a search box over a grid of rows, found by the start of a
// cell as the user types, and the two buttons.
namespace qlm::selectores {

// Colours as the report format numbers them (low byte red).
QColor colorNumero(quint32 numero);
inline QColor colorCrema()
{
    return colorNumero(0xF0FBFF);
}
inline QColor colorFilaActual()
{
    return colorNumero(16373208);
}
// A row's background: the current row's colour, else the row's own colour, else cream and
// white by turns.
QColor colorFondoFila(const QModelIndex &indice, bool actual);

// The lists folder and language of the main window.
listas::Entorno EntornoPrincipal();
// A text of the main window's interface texts, or `porDefecto` when it has none.
QString TextoInterfaz(const QString &seccion, const QString &nombre, const QString &porDefecto);

// Rows cream and white by turns (or the row's own colour), the current row bold on the
// highlight colour.
class DelegadoFilas : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override;
};

class DialogoLista : public QDialog
{
    Q_OBJECT
public:
    // 1 once the user accepted a row, 0 otherwise.
    bool Aceptado() const { return m_aceptado; }

    listas::ModeloLista *modelo() const { return m_modelo; }
    QTableView *vista() const { return m_vista; }
    QLineEdit *cajaBusqueda() const { return m_busqueda; }
    QRadioButton *opcion1() const { return m_a1; }
    QRadioButton *opcion2() const { return m_a2; }
    QLabel *etiqueta() const { return m_etiqueta; }
    QWidget *panelBusqueda() const { return m_panelBusqueda; }
    QPushButton *botonAceptar() const { return m_aceptar; }
    QPushButton *botonCancelar() const { return m_cancelar; }
    QWidget *panelBotones() const { return m_panelBotones; }
    QVBoxLayout *disposicion() const { return m_disposicion; }

    // The list row (not the view's) of the current row, -1 when none.
    int filaActual() const;
    // Makes a list row current and shows it at the top of the grid.
    void irAFila(int fila);
    // The first row the grid shows now.
    void irAPrimeraFila();
    // The first row, in list order, whose cell in the search column begins with the search
    // box's text (case ignored); -1 when none or when the box is empty.
    int Buscar() const;
    // Puts the page's current value into the search box: the grid opens on its first match,
    // and the first key typed starts a new search.
    void Prefijar(const QString &texto);

public Q_SLOTS:
    virtual void aceptar();
    void cancelar();

protected:
    explicit DialogoLista(QWidget *parent = nullptr);

    // The column the search box searches now.
    virtual int columnaBusqueda() const;
    // Keeps what the accepted row hands back.
    virtual void tomarFila(int fila) = 0;
    // Called after the search column changed; the search box is not searched again.
    virtual void columnaCambiada() {}
    // Shows the row a search found: current, and at the top of the grid.
    virtual void mostrarCoincidencia(int fila) { irAFila(fila); }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    bool m_aceptado = false;
    bool m_aceptarDobleClic = true;   // a double click on a row accepts it
    bool m_dobleClicBusqueda = false; // so does one on the search box
    bool m_introBusqueda = true;      // Enter accepts in the search box, not only in the grid

private:
    void buscar();

    listas::ModeloLista *m_modelo;
    QTableView *m_vista;
    QWidget *m_panelBusqueda;
    QLabel *m_etiqueta;
    QLineEdit *m_busqueda;
    QRadioButton *m_a1;
    QRadioButton *m_a2;
    QPushButton *m_aceptar;
    QPushButton *m_cancelar;
    QWidget *m_panelBotones;
    QVBoxLayout *m_disposicion;
};

} // namespace qlm::selectores
