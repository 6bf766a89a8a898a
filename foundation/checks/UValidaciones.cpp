/*
 * Validates the fields of the forms. Each check returns true and clears the message, or returns
 * false and sets it to a message number written as text. An empty field is accepted by every check
 * except ValidaAnyo. Checks that take the text by non-const reference also rewrite it, tax codes
 * into a bare upper-case form and dates and amounts into their display form, so callers must use
 * the text as it is after the call.
 */
#include "checks/UValidaciones.h"

#include "checks/UCadenas.h"
#include "checks/UConversiones.h"

#include <cmath>
#include <optional>

namespace qlm {
namespace {

bool esDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool esLetra(QChar c)
{
    // Only A to Z count, which is enough because tax codes are put in upper case before they are
    // checked.
    return c >= u'A' && c <= u'Z';
}

bool todoDigitos(QStringView s)
{
    for (QChar c : s) {
        if (!esDigito(c))
            return false;
    }
    return true;
}

bool falla(QString &mensaje, const char *numero)
{
    mensaje = QString::fromLatin1(numero);
    return false;
}

bool acepta(QString &mensaje)
{
    mensaje.clear();
    return true;
}

bool nueveDigitos(const QString &texto)
{
    return texto.size() == 9 && todoDigitos(texto);
}

// Both possible controls of a company tax code; nullopt when the text is not 9 characters
// with digits in positions 2 to 8.
struct ControlCIF
{
    QChar letra;
    QChar digito;
};

// Adds the digits at even indexes to the digit sums of the doubled ones at odd indexes. For
// "A1234567" plus its control, 2+4+6 = 12 and 2+6+1+5 = 14 make 26, so r is 6 and the control is
// either the letter D or the digit 4.
std::optional<ControlCIF> controlCIF(const QString &t)
{
    if (t.size() != 9 || !todoDigitos(QStringView(t).mid(1, 7)))
        return std::nullopt;
    const auto d = [&t](int i) { return t[i].unicode() - u'0'; };
    const int a = d(2) + d(4) + d(6);
    int b = 0;
    for (int i : {1, 3, 5, 7}) {
        const int doble = 2 * d(i);
        b += doble % 10 + doble / 10;
    }
    const int r = (a + b) % 10;
    // Code 74 is "J", so r from 0 to 9 runs from J back to A. The digit is what is missing to the
    // next ten, with 0 when r is 0.
    return ControlCIF{QChar(char16_t(74 - r)), QChar(char16_t(u'0' + (r == 0 ? 0 : 10 - r)))};
}

// The first letter decides which kind of control may follow; letters in both lists accept either
// kind.
constexpr QStringView kCifConLetra = u"ABCDEFGHJKLMNPQRSUVW";
constexpr QStringView kCifConDigito = u"ABCDEFGHJUV";

bool cifValido(const QString &t)
{
    const auto control = controlCIF(t);
    if (!control)
        return false;
    if (kCifConLetra.contains(t[0]) && esLetra(t[8]))
        return t[8] == control->letra;
    if (kCifConDigito.contains(t[0]) && esDigito(t[8]))
        return t[8] == control->digito;
    return false;
}

bool nifValido(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QChar primero = t[0];
    QString numero;
    if (esDigito(primero)) {
        // The number is everything but the final control letter.
        numero = t.left(t.size() - 1);
    } else if (primero == u'X' || primero == u'Y' || primero == u'Z') {
        // X, Y and Z stand for a leading 0, 1 or 2, so "Y1234567X" is checked as 11234567, which
        // leaves 10 and gives X.
        numero = QChar(u'0' + (primero.unicode() - u'X')) + t.mid(1, 7);
    } else if (primero == u'K' || primero == u'L' || primero == u'M') {
        // K, L and M add nothing to the number; only what lies between the first and last
        // characters counts.
        numero = t.mid(1, t.size() - 2);
    } else {
        return false;
    }
    // LeerEntero also refuses letters in the middle and an empty number, as left by a code of one
    // character.
    const auto valor = LeerEntero(numero);
    if (!valor || *valor < 0)
        return false;
    return t.back() == LetraNIF(*valor);
}

QString formaFiscal(const QString &texto)
{
    return QuitarSignos(MayusculasAscii(texto));
}

} // namespace

bool ValidaTelefono(const QString &texto, QString &mensaje)
{
    if (texto.isEmpty() || nueveDigitos(texto))
        return acepta(mensaje);
    return falla(mensaje, "2003");
}

bool ValidaFax(const QString &texto, QString &mensaje)
{
    if (texto.isEmpty() || nueveDigitos(texto))
        return acepta(mensaje);
    return falla(mensaje, "2016");
}

bool ValidaCIF(QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    // The cleaned form replaces the typed text even when the check then fails.
    texto = formaFiscal(texto);
    return cifValido(texto) ? acepta(mensaje) : falla(mensaje, "2004");
}

bool ValidaNIF(QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    texto = formaFiscal(texto);
    return nifValido(texto) ? acepta(mensaje) : falla(mensaje, "2005");
}

bool ValidaNIFoCIF(QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    texto = formaFiscal(texto);
    // A text made only of separators is empty once cleaned and is accepted as an empty field.
    if (texto.isEmpty())
        return acepta(mensaje);

    const QChar primero = texto[0];
    bool valido = false;
    // K, L and M are also in kCifConLetra, but this test comes first, so here they follow the
    // personal code rules, while ValidaCIF applies the company ones.
    if (esDigito(primero) || QStringView(u"XYZKLM").contains(primero)) {
        valido = nifValido(texto);
    } else if (esLetra(primero) && texto.size() == 9) {
        // Unlike ValidaCIF, a code to which neither control applies is let through.
        if (const auto control = controlCIF(texto)) {
            const QChar ultimo = texto[8];
            if (kCifConLetra.contains(primero) && esLetra(ultimo))
                valido = ultimo == control->letra;
            else
                valido = !(kCifConDigito.contains(primero) && esDigito(ultimo) &&
                           ultimo != control->digito);
        }
    }
    return valido ? acepta(mensaje) : falla(mensaje, "2006");
}

bool ValidaFecha(QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    QDate fecha;
    try {
        fecha = TextoAFecha(texto);
    } catch (const EConversion &) {
        // The text stays as typed when it cannot be read as a date.
        return falla(mensaje, "2008");
    }
    // Rewritten before the limit is checked, so a date before 1900 is refused but already
    // normalized: "5-3-1899" becomes "05/03/1899".
    texto = FechaATexto(fecha);
    if (fecha < QDate(1900, 1, 1))
        return falla(mensaje, "2007");
    return acepta(mensaje);
}

bool ValidaEmail(const QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    const qsizetype arroba = texto.indexOf(u'@');
    // The point may stand anywhere after the first at sign; nothing else is checked.
    if (arroba >= 0 && texto.indexOf(u'.', arroba) >= 0)
        return acepta(mensaje);
    return falla(mensaje, "2009");
}

bool ValidaCodigoPostal(const QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    if (texto.size() == 5 && todoDigitos(texto)) {
        // The first two digits must lie between 01 and 52, so "00123" and "53001" are refused.
        const int provincia = QStringView(texto).left(2).toInt();
        if (provincia >= 1 && provincia <= 52)
            return acepta(mensaje);
    }
    return falla(mensaje, "2010");
}

bool ValidaPorcentaje(const QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    // LeerReal alone is not enough: it drops points, so "1.5" would be read as 15, and it accepts
    // signs and exponents.
    for (QChar c : texto) {
        if (!esDigito(c) && c != u',')
            return falla(mensaje, "2011");
    }
    // This refuses what the character test lets through, such as a lone comma or "1,2,3".
    const auto valor = LeerReal(texto);
    if (!valor || *valor < 0 || *valor > 100)
        return falla(mensaje, "2011");
    return acepta(mensaje);
}

bool ValidaImporte(QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    const auto valor = LeerReal(texto);
    if (!valor || *valor < 0)
        return falla(mensaje, "2013");
    // Whole cents, halfway cases to the even cent (the default rounding mode).
    const double redondeado = std::nearbyint(*valor / 0.01) * 0.01;
    // The grouping points can be read again, as LeerReal drops them: "1234,5" becomes "1.234,50",
    // which passes unchanged.
    texto = RealATexto2Dec(redondeado);
    return acepta(mensaje);
}

bool ValidaIAE(const QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    const auto valor = LeerEntero(texto);
    // The length is that of the text, not of the number, so "012" passes while "12" and "000" do
    // not.
    if (texto.size() >= 3 && valor && *valor > 0)
        return acepta(mensaje);
    return falla(mensaje, "2014");
}

bool ValidaAnyo(const QString &texto, int anyoMaximo, QString &mensaje)
{
    // Later tests overwrite earlier ones: "20a" has the wrong length but ends with 2019, and five
    // digits above the maximum end with 2018. 2017 remains only for a readable year within the
    // maximum. An empty text is refused with 2019.
    mensaje.clear();
    if (texto.size() != 4)
        mensaje = QStringLiteral("2017");
    // Only digits: a sign would let "-123" or "+200" pass as a year of four characters.
    const auto anyo = todoDigitos(texto) ? LeerEntero(texto) : std::nullopt;
    if (!anyo)
        mensaje = QStringLiteral("2019");
    else if (*anyo > anyoMaximo)
        mensaje = QStringLiteral("2018");
    return mensaje.isEmpty();
}

bool ValidaCantidad(QString &texto, QString &mensaje)
{
    if (texto.isEmpty())
        return acepta(mensaje);
    // This must be noted before QuitarSignos removes points and commas, or "12,5" would be taken
    // as 125.
    const bool conDecimales = texto.contains(u'.') || texto.contains(u',');
    texto = QuitarSignos(texto);
    const auto valor = LeerEntero(texto);
    if (conDecimales || !valor || *valor < 0)
        return falla(mensaje, "2021");
    // The accepted quantity is written back with grouping, so "1 200" becomes "1.200".
    texto = RealATextoEntero(*valor);
    return acepta(mensaje);
}

} // namespace qlm
