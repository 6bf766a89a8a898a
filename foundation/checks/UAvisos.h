#pragma once

#include <QString>

namespace qlm {

// The message libraries' file names; their texts appear in the fixed answers.
inline constexpr char kLibreriaAvisosEs[] = "libAvisos_sp.so";
inline constexpr char kLibreriaAvisosCat[] = "libAvisos_ca.so";

// The folder of the running program, where the message libraries are installed.
QString CarpetaPrograma();

// The text of a numbered message ("2003", "1001"...) in the language "es", "cat" or "val"
// (exact, lower case). A message library whose file is missing from the program's folder
// gives a fixed text naming it; another language code gives "Idioma no definido."; a number
// the library does not know gives an empty text. The number must be a decimal integer
// (std::invalid_argument otherwise); the field checks only produce such texts.
QString ObtenerAviso(const QString &numero, const QString &idioma);
// The same, with the folder in which the library files are looked for.
QString ObtenerAviso(const QString &numero, const QString &idioma, const QString &carpeta);

} // namespace qlm
