/*
 * Converts numbers, dates and versions to and from the report's text forms. Real numbers are
 * written from the decimal digits that decimal15 produces, so both real formats round from the
 * same 15 digits, and amounts and integers share agruparMiles for their grouping. Reading is
 * strict: LeerReal and LeerEntero return nullopt unless the whole text fits, while TextoAReal and
 * TextoAFecha throw EConversion with a message number.
 */
#include "checks/UConversiones.h"

#include "checks/UCadenas.h"

#include <QLocale>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace qlm {
namespace {

// A finite value rounded to 15 significant digits, the precision every number text of the
// report is written with: value = 0.cifras x 10^enteras.
struct Decimal
{
    bool negativo = false;
    std::string cifras; // no leading zero but for the value 0 ("0"), no trailing zeros
    int enteras = 0;    // digits before the decimal point (0 or less for values below 0.1)
};

// The value must be finite, as infinity and NaN have no exponent to find; callers filter them with
// noFinito. 1234.5 is printed as 1.23450000000000e+03 and becomes cifras "12345" with enteras 4.
Decimal decimal15(double valor)
{
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    std::string_view s(buf, res.ptr - buf); // [-]d.dddddddddddddde[+-]dd
    Decimal d;
    if (s.front() == '-') {
        d.negativo = true;
        s.remove_prefix(1);
    }
    const auto e = s.find('e');
    d.cifras.push_back(s[0]);
    d.cifras.append(s.substr(2, e - 2));
    std::string_view exp = s.substr(e + 1);
    const bool expNegativo = exp.front() == '-';
    // The sign is taken off and applied by hand because std::from_chars does not accept a leading
    // plus.
    exp.remove_prefix(1);
    int exponente = 0;
    std::from_chars(exp.data(), exp.data() + exp.size(), exponente);
    if (expNegativo)
        exponente = -exponente;

    while (d.cifras.size() > 1 && d.cifras.back() == '0')
        d.cifras.pop_back();
    if (d.cifras == "0") {
        d.negativo = false; // -0 is written as 0
        d.enteras = 1;
    } else {
        // Scientific form has one digit before the point, so exponent 3 means four whole digits,
        // and 0.05 (exponent -2) gives -1.
        d.enteras = exponente + 1;
    }
    return d;
}

std::string agruparMiles(const std::string &cifras)
{
    std::string out;
    out.reserve(cifras.size() + cifras.size() / 3);
    const auto n = cifras.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A point goes in wherever a multiple of three digits remains: in "1234567" that is before
        // the 2 (six left) and before the 5 (three left).
        if (i > 0 && (n - i) % 3 == 0)
            out.push_back('.');
        out.push_back(cifras[i]);
    }
    return out;
}

QString noFinito(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool esDigito(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept those of other scripts, which the
    // callers could not narrow to char.
    return c >= u'0' && c <= u'9';
}

bool todoDigitos(QStringView s)
{
    // An empty text passes, so callers check the length themselves.
    for (QChar c : s) {
        if (!esDigito(c))
            return false;
    }
    return true;
}

} // namespace

QString EscaparXML(QStringView texto)
{
    QString out;
    out.reserve(texto.size());
    // One pass over the source means the ampersands of inserted entities are not escaped again.
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'&':
            out.append(u"&amp;");
            break;
        case u'<':
            out.append(u"&lt;");
            break;
        case u'>':
            out.append(u"&gt;");
            break;
        case u'\'':
            out.append(u"&apos;");
            break;
        case u'"':
            out.append(u"&quot;");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QChar LetraNIF(qint64 n)
{
    // 24 characters as the agency's table has them; the last "T" is never reached.
    static constexpr char16_t kLetras[] = u"TRWAGMYFPDXBNJZSQVHLCKET";
    if (n < 0)
        return QChar();
    // The remainder runs from 0 to 22: 12345678 leaves 14, which is the letter Z.
    return QChar(kLetras[n % 23]);
}

QString FechaATexto(QDate fecha)
{
    if (!fecha.isValid())
        return QString();
    return QString::asprintf("%02d/%02d/%04d", fecha.day(), fecha.month(), fecha.year());
}

// The text is checked by hand and rebuilt with a decimal point, then converted in one go:
// "1.234,5" becomes "1234.5". An empty text is 0, but one of blanks alone has no digits and gives
// nullopt.
std::optional<double> LeerReal(QStringView texto)
{
    if (texto.isEmpty())
        return 0.0;
    const QString limpio = QuitarPuntos(texto).trimmed();

    // Rebuilt in the C form that std::from_chars reads whatever the process locale.
    std::string c;
    c.reserve(limpio.size());
    qsizetype i = 0;
    bool negativo = false;
    // The sign is kept out of the rebuilt text and applied at the end, since std::from_chares
    // rejects a leading plus.
    if (i < limpio.size() && (limpio[i] == u'-' || limpio[i] == u'+'))
        negativo = limpio[i++] == u'-';
    int cifrasMantisa = 0;
    for (; i < limpio.size() && esDigito(limpio[i]); ++i, ++cifrasMantisa)
        c.push_back(char(limpio[i].unicode()));
    if (i < limpio.size() && limpio[i] == u',') {
        c.push_back('.');
        for (++i; i < limpio.size() && esDigito(limpio[i]); ++i, ++cifrasMantisa)
            c.push_back(char(limpio[i].unicode()));
    }
    // Digits on either side of the comma are enough, so ",5" and "5," are read, while a lone sign
    // or comma is refused.
    if (cifrasMantisa == 0)
        return std::nullopt;
    if (i < limpio.size() && (limpio[i] == u'e' || limpio[i] == u'E')) {
        c.push_back('e');
        ++i;
        if (i < limpio.size() && (limpio[i] == u'-' || limpio[i] == u'+'))
            c.push_back(char(limpio[i++].unicode()));
        int cifrasExp = 0;
        for (; i < limpio.size() && esDigito(limpio[i]); ++i, ++cifrasExp)
            c.push_back(char(limpio[i].unicode()));
        if (cifrasExp == 0)
            return std::nullopt;
    }
    // Anything left over, such as a second comma or a unit, makes the whole text invalid.
    if (i != limpio.size())
        return std::nullopt;

    double valor = 0;
    const auto res = std::from_chars(c.data(), c.data() + c.size(), valor);
    // Values too large or too small for a double are reported as an error by std::from_chars and
    // refused here.
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(valor))
        return std::nullopt;
    return negativo ? -valor : valor;
}

double TextoAReal(QStringView texto)
{
    if (const auto valor = LeerReal(texto))
        return *valor;
    throw EConversion(kAvisoNoEsNumero);
}

QString RealATexto(double valor)
{
    if (!std::isfinite(valor))
        return noFinito(valor);
    const Decimal d = decimal15(valor);
    if (d.cifras == "0")
        return QStringLiteral("0");
    const int n = int(d.cifras.size());
    std::string out = d.negativo ? "-" : "";
    // Plain notation covers enteras from -4 to 15: 0.00001 is still written "0,00001", while
    // 0.000001 becomes "1E-6" and 1e15 becomes "1E15".
    if (d.enteras > 15 || d.enteras < -4) {
        out.push_back(d.cifras[0]);
        if (n > 1) {
            out.push_back(',');
            out.append(d.cifras, 1);
        }
        out.push_back('E');
        out.append(std::to_string(d.enteras - 1));
    } else if (d.enteras <= 0) {
        // 0.05 has cifras "5" and enteras -1, so one zero follows the comma: "0,05".
        out.append("0,");
        out.append(std::size_t(-d.enteras), '0');
        out.append(d.cifras);
    } else if (n <= d.enteras) {
        // Trailing zeros were stripped from the digits and are put back here: 1200 is "12" with
        // enteras 4.
        out.append(d.cifras);
        out.append(std::size_t(d.enteras - n), '0');
    } else {
        out.append(d.cifras, 0, d.enteras);
        out.push_back(',');
        out.append(d.cifras, d.enteras);
    }
    return QString::fromLatin1(out);
}

QString RealATexto2Dec(double valor)
{
    if (!std::isfinite(valor))
        return noFinito(valor);
    const Decimal d = decimal15(valor);
    const int n = int(d.cifras.size());

    // The digits of |valor| x 100, rounded half away from zero on the 15-digit form, so
    // that 2.675 reads 2,68 as typed rather than as its binary neighbour.
    const int k = d.enteras + 2;
    // centesimas collects the first k digits, and siguiente is the first digit dropped, which
    // decides the rounding. 2.675 has digits "2675" and k = 3, so "267" with a following 5 becomes
    // "268".
    std::string centesimas;
    int siguiente = 0;
    if (k > 0) {
        for (int i = 0; i < k; ++i)
            centesimas.push_back(i < n ? d.cifras[i] : '0');
        siguiente = k < n ? d.cifras[k] - '0' : 0;
    } else {
        centesimas = "0";
        // With k equal to 0 the first digit is the thousandths, so 0.005 still rounds up to 0,01;
        // for smaller values nothing can round up.
        siguiente = k == 0 ? d.cifras[0] - '0' : 0;
    }
    if (siguiente >= 5) {
        int i = int(centesimas.size()) - 1;
        // The carry runs back over the nines: 999.995 gives "99999" and a 5, turns into "100000"
        // and is written "1.000,00".
        for (; i >= 0 && centesimas[i] == '9'; --i)
            centesimas[i] = '0';
        if (i < 0)
            centesimas.insert(centesimas.begin(), '1');
        else
            ++centesimas[i];
    }
    // At least three digits are needed so that one stands before the comma: "1" becomes "001" and
    // is written "0,01".
    if (centesimas.size() < 3)
        centesimas.insert(0, 3 - centesimas.size(), '0');

    // A negative value that rounds to zero is written without its sign.
    const bool cero = centesimas.find_first_not_of('0') == std::string::npos;
    std::string out = (d.negativo && !cero) ? "-" : "";
    out.append(agruparMiles(centesimas.substr(0, centesimas.size() - 2)));
    out.push_back(',');
    out.append(centesimas, centesimas.size() - 2);
    return QString::fromLatin1(out);
}

QString RealATextoEntero(qint64 valor)
{
    // Negating in unsigned arithmetic also works for the lowest qint64, whose magnitude does not
    // fit in a qint64.
    const quint64 magnitud = valor < 0 ? 0 - quint64(valor) : quint64(valor);
    std::string out = valor < 0 ? "-" : "";
    out.append(agruparMiles(std::to_string(magnitud)));
    return QString::fromLatin1(out);
}

QChar SeparadorFechaRegional()
{
    // The first character outside quotes that is neither letter nor digit decides: "dd/MM/yy"
    // gives "/". A blank there means no usable separator.
    const QString patron = QLocale::system().dateFormat(QLocale::ShortFormat);
    bool entreComillas = false;
    for (QChar c : patron) {
        if (c == u'\'') {
            entreComillas = !entreComillas;
            continue;
        }
        if (entreComillas || c.isLetterOrNumber())
            continue;
        return c.isSpace() ? QChar() : c;
    }
    return QChar();
}

QDate TextoAFecha(QStringView texto)
{
    return TextoAFecha(texto, SeparadorFechaRegional());
}

QDate TextoAFecha(QStringView texto, QChar separadorRegional)
{
    QString s = texto.toString();
    s.replace(u'-', u'/');
    // A letter, digit or blank as separator would turn parts of the date itself into slashes, so
    // such a separator is ignored.
    if (!separadorRegional.isNull() && !separadorRegional.isLetterOrNumber() &&
        !separadorRegional.isSpace())
        s.replace(separadorRegional, u'/');
    const QStringList partes = s.trimmed().split(u'/');
    if (partes.size() != 3)
        throw EConversion(kAvisoNoEsFecha);
    const QString &dia = partes[0];
    const QString &mes = partes[1];
    const QString &anyo = partes[2];
    const auto corto = [](const QString &p) { return !p.isEmpty() && p.size() <= 2; };
    // The digit check comes before toInt, which would also accept a sign, as in "+5".
    if (!corto(dia) || !corto(mes) || anyo.size() != 4 || !todoDigitos(dia) || !todoDigitos(mes) ||
        !todoDigitos(anyo))
        throw EConversion(kAvisoNoEsFecha);
    // QDate rejects days that do not exist, such as 30/02/2024.
    const QDate fecha(anyo.toInt(), mes.toInt(), dia.toInt());
    if (!fecha.isValid())
        throw EConversion(kAvisoNoEsFecha);
    return fecha;
}

QString RellenarCeros(QStringView texto, int longitud)
{
    if (texto.isEmpty() || texto.size() >= longitud)
        return texto.toString();
    // "42" with a length of 5 becomes "00042"; longer texts are never cut.
    return QString(longitud - texto.size(), u'0') + texto;
}

QString CodificarSeparadores(QStringView texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (c == u'\n')
            out.append(u"$T$");
        else if (c == u'\r')
            out.append(u"$R$");
        else if (c == u';')
            out.append(u"$C$");
        else
            out.append(c);
    }
    return out;
}

std::array<int, 4> PartesVersion(QStringView version)
{
    std::array<int, 4> partes{0, 0, 0, 0};
    if (version.isEmpty())
        return partes;
    qsizetype desde = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype punto = version.indexOf(u'.', desde);
        const QStringView pieza =
            punto < 0 ? version.mid(desde) : version.mid(desde, punto - desde);
        // An unreadable piece counts as 0 and the later pieces are still read, so "2.x.5" gives 2,
        // 0, 5, 0.
        partes[i] = LeerEntero(pieza).value_or(0);
        if (punto < 0)
            break;
        desde = punto + 1;
    }
    return partes;
}

int CompararVersiones(QStringView a, QStringView b)
{
    const auto pa = PartesVersion(a);
    const auto pb = PartesVersion(b);
    // The first differing part decides, compared as a number, so "2.10" is higher than "2.9".
    for (int i = 0; i < 4; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

std::optional<qint32> LeerEntero(QStringView texto)
{
    qsizetype i = 0;
    bool negativo = false;
    if (!texto.isEmpty() && (texto[0] == u'-' || texto[0] == u'+')) {
        negativo = texto[0] == u'-';
        ++i;
    }
    if (i == texto.size())
        return std::nullopt;
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        if (!esDigito(texto[i]))
            return std::nullopt;
        valor = valor * 10 + (texto[i].unicode() - u'0');
        // Stopping here keeps the accumulator far from overflow however long the text is.
        // 2147483648 itself must pass, because with a minus sign it is the lowest qint32; without
        // the sign the range check below refuses it.
        if (valor > qint64(1) << 31)
            return std::nullopt;
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<qint32>::max() || valor < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(valor);
}

} // namespace qlm
