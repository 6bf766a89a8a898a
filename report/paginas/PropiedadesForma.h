#pragma once

class QWidget;

// The page forms set the field controls' report properties in the form as dynamic
// properties (names of other controls among them, which a form cannot point at); this
// turns them into the controls' own settings once the form is built.
namespace qlm {

// Reads on every control below `raiz`: "Obligado", "NombreCampo", "Apartado", "CodOrden",
// "ColorActivo"; "ObligadoSi" and "CompoFoco" (names of controls of the form), "CodPuntos"
// and "Grupo" (names of the page's barcode and check-box groups); "Blanco" (a read-only
// field filled by a picker or by the program) and "Oculto" (a stored field never shown).
void aplicarPropiedadesForma(QWidget *raiz);

// A label whose buddy (or whose group's first member) must be filled carries a red star; a
// field required only while another is filled carries it only while that one is filled.
void marcarObligatorios(QWidget *raiz);

} // namespace qlm
