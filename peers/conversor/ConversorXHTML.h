#pragma once

#include <QString>
#include <QStringList>

// One conversion of an XHTML document into a PDF, without the process around it.
namespace qlm::conversor {

struct Peticion
{
    QString entrada;
    QString salida;
    QString fuentes;
};

// Reads the command line after the program name: "-cp" class-path class-name input output
// fonts. Nothing (and the reason) when it does not have that shape.
bool leerArgumentos(const QStringList &argumentos, Peticion *peticion, QString *error);

// Registers every font file below the folder (TrueType and OpenType) and maps the families
// the templates name and the folder lacks onto ones it holds. Returns how many it loaded.
int cargarFuentes(const QString &carpeta);

// Converts; false with the reason when the input cannot be read or is not well-formed XML,
// or the PDF cannot be written.
bool convertir(const Peticion &peticion, QString *error);

} // namespace qlm::conversor
