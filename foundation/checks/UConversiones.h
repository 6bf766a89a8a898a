#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <stdexcept>

namespace qlm {

// The report keeps every value as text in the Spanish convention ("." groups thousands,
// "," separates decimals, dates "dd/mm/yyyy") whatever the machine's regional settings, so
// nothing here goes through QLocale or the C library's locale.

// A conversion failure whose message is a number of the validation-message table: callers
// show it through ObtenerAviso like any field-check message.
class EConversion : public std::runtime_error
{
public:
    explicit EConversion(const char *numeroAviso) : std::runtime_error(numeroAviso) {}
    QString mensaje() const { return QString::fromLatin1(what()); }
};

inline constexpr char kAvisoNoEsNumero[] = "1001";
inline constexpr char kAvisoNoEsFecha[] = "1002";

QString EscaparXML(QStringView texto);

// Control letter of a Spanish personal tax code for the number n (0 or more); QChar() for a
// negative n, which no tax code has.
QChar LetraNIF(qint64 n);

// "dd/mm/yyyy"; empty for an invalid date.
QString FechaATexto(QDate fecha);

// Grouping points are dropped, "," is the decimal separator, an empty text is 0.
// Throws EConversion("1001") for anything else that is not a finite number.
double TextoAReal(QStringView texto);
// The same reading without the exception.
std::optional<double> LeerReal(QStringView texto);

// At most 15 significant digits, "," decimals, no grouping, no trailing zeros.
QString RealATexto(double valor);
// Two decimals and "." between groups of three digits: 1234.5 -> "1.234,50".
QString RealATexto2Dec(double valor);
// "." between groups of three digits: 1234567 -> "1.234.567".
QString RealATextoEntero(qint64 valor);

// Day, month, year with "/" (or "-", or the regional date separator) between them: day and
// month of one or two digits, year of four. Throws EConversion("1002") when the text is not
// such a date or the date does not exist.
QDate TextoAFecha(QStringView texto);
// The same, with the regional separator given (QChar() for none).
QDate TextoAFecha(QStringView texto, QChar separadorRegional);
// The date separator of the system's short date format, QChar() when it has none usable.
QChar SeparadorFechaRegional();

// Zeros in front up to `longitud` characters; an empty text stays empty.
QString RellenarCeros(QStringView texto, int longitud);

// Line feed -> "$T$", carriage return -> "$R$", ";" -> "$C$": keeps free text inside the
// ";"-separated fields of the log and the server requests.
QString CodificarSeparadores(QStringView texto);

// Up to four dotted parts; a missing or unreadable part is 0, parts after the fourth are
// ignored.
std::array<int, 4> PartesVersion(QStringView version);
// -1 when a is lower, 1 when higher, 0 when equal part by part.
int CompararVersiones(QStringView a, QStringView b);

// A decimal integer: digits, optionally preceded by a sign, within the signed 32-bit range.
std::optional<qint32> LeerEntero(QStringView texto);

} // namespace qlm
