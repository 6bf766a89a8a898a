#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The rules of the whole-report check that look beyond single fields, without widgets: the
// attachments, the four cause sections and the presenter, with their texts in both languages
// (0 Spanish, any other value Valencian).
namespace qlm::validacion {

// The yes box ticked and no file in the first row of the table.
bool faltaAdjunto(bool adjuntaDocumentacion, const QString &rutaPrimeraFila);
QString mensajeAdjunto(int idioma);

// Section 1 to 4 without any cause.
QString mensajeApartadoVacio(int apartado, int idioma);

// Every section holds its "no causes apply" entry (codes 19, 29, 39 and 49, blanks trimmed).
bool todasNoProceden(const QStringList &codigos);
QString mensajeNoProceden(int idioma);

// Neither of the presenter's two tax codes.
bool faltaPresentador(const QString &nif, const QString &cif);
QString mensajePresentador(int idioma);

// A field that holds a character the code page of the submission and the PDF form has no
// byte for (the agency and the printed form would get "?"): the field's label and the
// character.
QString mensajeFueraDeCodigo(int idioma, const QString &campo, const QString &caracter);

// The label of a page table in that message.
QString nombreTabla(const QString &tabla, int idioma);

} // namespace qlm::validacion
