#pragma once

#include "report/AyudasCampo.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QTabWidget;
class QWidget;

// What the report pages have in common, read from the kind and name of each control: which
// objects a page or window owns, the stored form of a field's value, and bringing a field
// before the user. The colours and memo helpers below the controls come with it.
namespace qlm {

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

// The page control holding `hoja` as one of its tab sheets, and its index there.
QTabWidget *pestanaDe(const QWidget *hoja, int *indice = nullptr);

// Brings a control before the user's eyes: its report window forward, every page on the way
// to it active, every scroll box scrolled to it, and the focus on it when it can take it.
void mostrarControl(QWidget *control);

// Makes every page on the way to the control the active page of its page control.
void activarPaginas(QWidget *control);
} // namespace qlm
