#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QWidget;

// What the field controls and the page tables need and that knows no control of its own: the
// colours that tell a field's mode, the stored form of a memo's text, the lines a memo shows,
// and whether a control can take the focus. It sits below the controls; a control that keeps
// its colour elsewhere than in its palette (the page table) names it in the property
// "colorFondo".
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

QString textoMemo(const QPlainTextEdit *memo);
// Any line break (CR LF, CR or LF) starts a new line.
void ponerTextoMemo(QPlainTextEdit *memo, const QString &texto);

// The memo's lines as it shows them (word wrap on): the line limits and the printed boxes
// count these. An empty memo has none.
QStringList lineasVisibles(const QPlainTextEdit *memo);
// The document position after the n-th shown line (from 1); -1 when the memo has fewer.
int posicionTrasLineas(const QPlainTextEdit *memo, int lineas);

// Whether the field's own document window (the report window it sits in, or its top-level
// window) is shown. A field leaves with its window only when that window hides or closes; a
// page that hides because another page is chosen takes none of its checks away.
bool ventanaVisible(const QWidget *campo);

// Whether a control can take the focus now (enabled, shown, accepting focus).
bool puedeTenerFoco(const QWidget *control);

} // namespace qlm
