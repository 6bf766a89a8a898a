#pragma once

#include <QString>

namespace qlm {

// The checks a form page runs when the user leaves a field. Each answers valid or not and,
// when not, puts the number of the message to show into `mensaje` (empty otherwise); the
// caller looks it up with ObtenerAviso, empties the field and gives it the focus back.
// The checks that take the text by non-const reference put it into its stored form.
// All but ValidaAnyo accept the empty text. None ever throws.

bool ValidaTelefono(const QString &texto, QString &mensaje); // "2003"
bool ValidaCIF(QString &texto, QString &mensaje);            // "2004"
bool ValidaNIF(QString &texto, QString &mensaje);            // "2005"
bool ValidaNIFoCIF(QString &texto, QString &mensaje);        // "2006"
// "2008" not a date, "2007" before 01/01/1900; the text becomes "dd/mm/yyyy" in both the
// valid and the "2007" case.
bool ValidaFecha(QString &texto, QString &mensaje);
bool ValidaEmail(const QString &texto, QString &mensaje);        // "2009"
bool ValidaCodigoPostal(const QString &texto, QString &mensaje); // "2010"
bool ValidaPorcentaje(const QString &texto, QString &mensaje);   // "2011"
// Rewritten with two decimals and grouping points: "1234,5" -> "1.234,50".
bool ValidaImporte(QString &texto, QString &mensaje);   // "2013"
bool ValidaIAE(const QString &texto, QString &mensaje); // "2014"
bool ValidaFax(const QString &texto, QString &mensaje); // "2016"
// "2017" not 4 characters, "2019" not a number, "2018" after `anyoMaximo` (the message holds
// "#año" for the caller to replace by that year); the last failing test wins.
bool ValidaAnyo(const QString &texto, int anyoMaximo, QString &mensaje);
// Signs are dropped (always), then a whole number of 0 or more typed without "." or ","
// is rewritten with grouping points: "1500" -> "1.500".
bool ValidaCantidad(QString &texto, QString &mensaje); // "2021"

} // namespace qlm
