#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

// What the report pages have in common, read from the kind and name of each control: which
// objects a page or window owns, the colours that tell a field's mode, and the stored form of
// a field's value.
namespace qlm {

// Colours are given as the report format's colour numbers (low byte red).
inline QColor colorDesdeNumero(quint32 numero)
{
    return QColor(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
}
inline QColor colorActivo()
{
    return colorDesdeNumero(13497598);
} // a field to fill
inline QColor colorInactivo()
{
    return colorDesdeNumero(15329769);
} // master empty
inline QColor colorFoco()
{
    return colorDesdeNumero(16373208);
} // focused field
inline QColor colorFilaVacia()
{
    return colorDesdeNumero(15724527);
} // page table spare row
inline QColor colorBlanco()
{
    return QColor(Qt::white);
} // read-only field

// The background colour of a control (its base colour; a check box's window colour) and its
// change. A field's colour is also its mode: white fields are read-only for good.
QColor colorDe(const QWidget *control);
void ponerColor(QWidget *control, const QColor &color);
bool esBlanco(const QWidget *control);

// The control's own enabled flag, whatever its containers say.
bool habilitadoPropio(const QWidget *control);

// The objects a page frame or a window owns: everything inside it in tree order, field
// controls without their inner parts, a nested page frame without its content.
QList<QObject *> componentesDe(const QObject *raiz);

// The kinds of field whose value is stored in the report under the control's name.
enum class ClaseCampo { Ninguna, Edicion, Memo, Casilla, Combo };
ClaseCampo claseCampo(const QObject *objeto);
// Stored form: the edit's text, the memo's lines joined by CR LF, "S"/"N", the combo's index.
QString valorCampo(const QObject *objeto);
// Loads a stored value. A combo value that is not an integer throws EConversion("1001").
void ponerValorCampo(QObject *objeto, const QString &valor);
// Empties a field: no text, unticked, no selection.
void vaciarCampo(QObject *objeto);

QString textoMemo(const QPlainTextEdit *memo);
// Any line break (CR LF, CR or LF) starts a new line.
void ponerTextoMemo(QPlainTextEdit *memo, const QString &texto);

// The page control holding `hoja` as one of its tab sheets, and its index there.
QTabWidget *pestanaDe(const QWidget *hoja, int *indice = nullptr);

} // namespace qlm

namespace qlm {

// The memo's lines as it shows them (word wrap on): the line limits and the printed boxes
// count these. An empty memo has none.
QStringList lineasVisibles(const QPlainTextEdit *memo);
// The document position after the n-th shown line (from 1); -1 when the memo has fewer.
int posicionTrasLineas(const QPlainTextEdit *memo, int lineas);

// Whether a control can take the focus now (enabled, shown, accepting focus).
bool puedeTenerFoco(const QWidget *control);

// Brings a control before the user's eyes: its report window forward, every page on the way
// to it active, every scroll box scrolled to it, and the focus on it when it can take it.
void mostrarControl(QWidget *control);

} // namespace qlm

namespace qlm {
// Makes every page on the way to the control the active page of its page control.
void activarPaginas(QWidget *control);
} // namespace qlm
