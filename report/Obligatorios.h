#pragma once

#include <QList>
#include <QString>

// The required-field rules of a page, over plain descriptions of its controls so that they
// can be checked without widgets. The report window describes its controls in tab order and
// turns every finding into a line of the error list.
namespace qlm::obligatorios {

// What a dependent field's master is and says.
struct Maestro
{
    enum class Clase { Ninguno, Edicion, Casilla, Otro };
    Clase clase = Clase::Ninguno;
    bool conTexto = false; // an edit master holds text
    bool marcado = false;  // a check-box master is ticked
};

// Whether a field with this master is required now: always without a master, while an edit
// master holds text or a check-box master is ticked.
bool exigido(const Maestro &maestro);

struct Miembro
{
    bool marcado = false;
    Maestro maestro;
};

struct Control
{
    enum class Clase { Edicion, Memo, Tabla, Casilla, Otro };
    Clase clase = Clase::Otro;
    QString nombre;    // control name
    QString compoFoco; // name of an edit's focus button, empty when none
    bool obligado = false;
    bool habilitado = true;
    bool blanco = false; // white: filled by a picker or by the program
    bool vacio = true;
    Maestro maestro;
    QString etiqueta; // NombreCampo
    // Check boxes: the group they answer.
    bool primeroDeGrupo = false;
    bool grupoObligado = false;
    QString nombreGrupo;
    QList<Miembro> miembros;
};

struct Falta
{
    QString etiqueta; // label for the message
    QString foco;     // name of the control to focus
    bool operator==(const Falta &) const = default;
};

// One finding per empty required field, in the order of the list.
QList<Falta> comprobar(const QList<Control> &controles);

// "El campo "X" no puede estar vacío." (language 0) or its Valencian form (any other).
QString mensajeVacio(int idioma, const QString &etiqueta);

} // namespace qlm::obligatorios
