/*
 * Finds the required fields of a page that were left empty and words the message for each.
 * comprobar walks the controls in list order and applies a rule per kind: single fields go through
 * faltaDependiente and exigido, check boxes are judged as a group through satisface.
 */
#include "report/Obligatorios.h"

#include <algorithm>

namespace qlm::obligatorios {

namespace {

using MClase = Maestro::Clase;

// Whether a dependent field is required now, and then whether it is missing.
bool faltaDependiente(const Control &c)
{
    return exigido(c.maestro) && c.vacio;
}

// A member answers its group when ticked, or when it does not apply: its master is an
// edit that is empty.
bool satisface(const Miembro &m)
{
    return m.marcado || (m.maestro.clase == MClase::Edicion && !m.maestro.conTexto);
}

} // namespace

bool exigido(const Maestro &maestro)
{
    switch (maestro.clase) {
    case MClase::Ninguno:
        return true;
    case MClase::Edicion:
        return maestro.conTexto;
    case MClase::Casilla:
        return maestro.marcado;
    case MClase::Otro:
        // A field whose master is of another kind is never required.
        break;
    }
    return false;
}

QList<Falta> comprobar(const QList<Control> &controles)
{
    QList<Falta> faltas;
    for (const Control &c : controles) {
        switch (c.clase) {
        case Control::Clase::Edicion:
            // A white edit is checked even while disabled, unlike memos and tables.
            if (c.obligado && (c.habilitado || c.blanco) && faltaDependiente(c)) {
                // Focus goes to the edit's button when it has one, except under a check-box
                // master, where the edit itself gets it.
                const bool aBoton = !c.compoFoco.isEmpty() && c.maestro.clase != MClase::Casilla;
                faltas.append({c.etiqueta, aBoton ? c.compoFoco : c.nombre});
            }
            break;
        case Control::Clase::Memo:
        case Control::Clase::Tabla:
            if (c.obligado && c.habilitado && faltaDependiente(c))
                faltas.append({c.etiqueta, c.nombre});
            break;
        case Control::Clase::Casilla:
            // Only the group's first box reports, so a group yields one finding at most. One
            // satisfying member is enough: an unticked box whose edit master is empty answers for
            // the whole group.
            if (c.primeroDeGrupo && c.grupoObligado && !c.miembros.isEmpty() && c.habilitado &&
                std::none_of(c.miembros.cbegin(), c.miembros.cend(), satisface))
                faltas.append({c.nombreGrupo, c.nombre});
            break;
        case Control::Clase::Otro:
            break;
        }
    }
    return faltas;
}

QString mensajeVacio(int idioma, const QString &etiqueta)
{
    if (idioma == 0)
        return QStringLiteral("El campo \"") + etiqueta +
               QStringLiteral("\" no puede estar vacío.");
    return QStringLiteral("El camp \"") + etiqueta + QStringLiteral("\" no pot estar buit.");
}

} // namespace qlm::obligatorios
