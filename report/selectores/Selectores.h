#pragma once

#include "listas/ListasTexto.h"

#include <QList>
#include <QStringList>

#include <optional>

class QLineEdit;
class QWidget;

// What a page's picker button calls: each opens its picker over the page's own fields and
// writes the accepted choice back into them; a cancel, or a list that cannot be read (the
// user is told), leaves every field as it was. True when the fields changed hands.
namespace qlm {

// The activity code (CNAE-93 or CNAE-2009) or the accident type of page 1: the field's
// value presets the search, and the field receives the code, or the accident type's text.
bool RellenarCnae(QLineEdit *campo, listas::ModoCnae modo);

// The company's town on page 1: name, province name, and the hidden town and province codes.
bool RellenarMunicipio(QLineEdit *municipioemp, QLineEdit *provinciaemp, QLineEdit *nmunicipioemp,
                       QLineEdit *nprovinciaemp);

// One section (1 to 4) of page 2's causes: `listaApartado` holds a header row and then one row
// of four cells per cause (section title, heading, cause, code), as the page keeps it; on
// acceptance it holds the section's new causes in that form.
bool RellenarCausas(QWidget *padre, int apartado, QList<QStringList> &listaApartado);

// One row of page 2's causes (four cells, as above) changed through the causes picker of its
// section: the cause accepted in its place, nothing when the user cancelled.
std::optional<QStringList> EditarCausaElegida(QWidget *padre, const QStringList &fila);

} // namespace qlm
