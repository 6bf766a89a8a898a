#pragma once

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;
class QScrollArea;
class QTableWidget;

// Behaviours every report page shares: the check run when the user leaves a field, the key
// filters, the line limit of the text memos, the row heights and drawing of the page grids,
// the previous/next buttons and the mouse wheel.
//
// The barcode fill of the PDF forms belongs to the page frame base (the pages' RellenarPDF),
// the map of reader fields to the report window (GenerarMapaLectora), the calendar buttons
// to the date picker.
namespace qlm {

class TFrame_base;
class TMemoEx;
class TPBEditEx;

// The field checks a page hangs on a field's exit.
enum class Comprobacion {
    Telefono,
    CIF,
    NIF,
    NIFoCIF,
    Fecha,
    Email,
    CodigoPostal,
    Porcentaje,
    Importe,
    IAE,
    Fax,
    Cantidad
};

struct ResultadoComprobacion
{
    bool valido = true;
    QString texto;   // what the field holds afterwards when valid
    QString mensaje; // message number when not valid
};

// The check on a text, without the field: an empty text is left alone; an accepted date,
// amount or quantity comes back in its stored form, an accepted tax code in upper case.
ResultadoComprobacion comprobarTexto(Comprobacion comprobacion, const QString &texto);

// Runs a check on a field as the user leaves it. Refused: the message of its number is shown
// (in the pages' language), the field is emptied and shown again with the focus on it.
// Returns whether the field's value was accepted (an empty field is).
bool ComprobarCampo(QLineEdit *campo, Comprobacion comprobacion);
// The same with a check of the page's own (`bool check(QString &texto, QString &mensaje)`).
bool ComprobarCampo(QLineEdit *campo, const std::function<bool(QString &, QString &)> &comprobar);
// Hangs the check on the field's exit.
void InstalarComprobacion(TPBEditEx *campo, Comprobacion comprobacion);

// Key filters: a refused character never reaches the field.
enum class FiltroTeclas {
    Fecha,   // digits, "-", "/" and backspace
    Telefono // digits and backspace
};
bool teclaPermitida(FiltroTeclas filtro, QChar tecla);
void InstalarFiltroTeclas(QWidget *campo, FiltroTeclas filtro);

// The line limit of a text memo (lines as shown, word wrap on): lines past the limit are
// removed, and at the limit Enter starts no new line. `limite` 0 takes the memo's own limit
// by name ("mem1" 30, "mem3" 45, "mem4" and "mem5" 16).
void LimitarLineas(TMemoEx *memo, int limite);
void InstalarLimiteLineas(TMemoEx *memo, int limite = 0);

// Previous and next buttons: the page's tab sheet's neighbour on the page control of its own
// window, wrapping from the last to the first and back. False when the page lies on no tab.
bool IrAPaginaAnterior(TFrame_base *pagina);
bool IrAPaginaSiguiente(TFrame_base *pagina);

// The wheel moves the page's scroll box by 5 per step.
void InstalarRueda(QScrollArea *caja, TFrame_base *pagina);

// The lines a page-table cell is measured and drawn as: its column's width / 7.2 characters
// (whole part) plus one a line, and no line wider than the cell's text area in `fuente`, the
// font the cell is drawn in at its widest (bold where the table draws its current row bold,
// so that choosing a row never changes its lines).
QStringList LineasCeldaTabla(const QString &texto, int anchoColumna, const QFont &fuente);
// Lines the row needs: those of its tallest cell.
int LineasFila(const QTableWidget *tabla, int fila);
// Every row (title row included) 18 px per line; word wrap on; black text.
void AjustarFilas(QTableWidget *tabla);

// Drawing of the page grids: black grid lines, a title row in the caption colour with white
// bold centred text, white data rows from the top left; each cell as the lines its row was
// measured for.
class DelegadoTablaPagina : public QStyledItemDelegate
{
    Q_OBJECT
public:
    DelegadoTablaPagina(bool datosCourier, bool resaltarSeleccion, QObject *parent = nullptr);
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override;

    // The font a cell of the title row or of a data row is drawn in, from the table's font.
    QFont Fuente(const QFont &base, bool titulo, bool seleccionada) const;
    // The font its lines are counted in: the widest it is drawn in.
    QFont FuenteMedida(const QFont &base, bool titulo) const;

private:
    bool m_datosCourier;
    bool m_resaltarSeleccion;
};

// A page table drawn by DelegadoTablaPagina whose rows take their heights again at every
// change of a cell, of the rows or of a column's width, whoever makes it (the attachment
// dialog writes its rows while it stays open).
void PrepararTablaPagina(QTableWidget *tabla, bool datosCourier, bool resaltarSeleccion);

} // namespace qlm
