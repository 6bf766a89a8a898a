#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

namespace qlm::pdf {

// Every error of the form library, with the text the caller shows.
class ErrorPDF : public std::runtime_error
{
public:
    explicit ErrorPDF(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje)
    {
    }
    QString mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

// Literal strings. The text travels in Windows-1252; the characters that PDFDocEncoding
// places at other codes are moved to those codes, so a reader shows them as typed.
QByteArray CodificarCadena(QStringView texto);
// The reverse of CodificarCadena, for a literal string with or without its parentheses. Other
// writers store text outside PDFDocEncoding as UTF-16 big-endian after the byte-order mark
// FE FF (raw or escaped): such a string is read as UTF-16, with its escapes giving the bytes PDF
// defines for them.
QString DecodificarCadena(QByteArrayView cadena);
// A hexadecimal string ("<...>", with or without its angle brackets): blanks are skipped and a
// last digit alone is the high half of its byte; read as UTF-16 or PDFDocEncoding like a
// literal string.
QString DecodificarCadenaHex(QByteArrayView cadena);

// Names: letters and digits stay, any other byte is written as "#" and two hex digits.
QByteArray CodificarNombre(QStringView texto);
QString DecodificarNombre(QByteArrayView nombre);

// Upper-case hexadecimal of at least `digitos` digits.
QByteArray EnteroAHex(qint64 valor, int digitos);
qint64 HexAEntero(QByteArrayView texto);
qint64 OctalAEntero(QByteArrayView texto);

// Flag words of fields and annotations: bit n, counted from 1, is 2^(n-1).
qint64 BitFlag(int n);
qint64 CambiarFlag(qint64 flags, int n, bool activar);
bool TieneFlag(qint64 flags, int n);

} // namespace qlm::pdf
