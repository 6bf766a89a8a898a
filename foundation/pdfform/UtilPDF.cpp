#include "pdfform/UtilPDF.h"

#include "core/DigitoHex.h"
#include "core/Win1252.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qlm::pdf {
namespace {

struct ParCodigo
{
    unsigned char win;
    unsigned char pdf;
};

// Windows-1252 characters whose PDFDocEncoding code differs from their Windows code; œ and ž
// keep theirs. Ÿ sits above the others but would otherwise land on an undefined code.
constexpr std::array<ParCodigo, 25> kCodigos = {{
    {0x80, 0xA0}, // euro
    {0x82, 0x91}, // single low quote
    {0x83, 0x86}, // florin
    {0x84, 0x8C}, // double low quote
    {0x85, 0x83}, // ellipsis
    {0x86, 0x81}, // dagger
    {0x87, 0x82}, // double dagger
    {0x88, 0x1A}, // circumflex accent
    {0x89, 0x8B}, // per mille
    {0x8A, 0x97}, // S caron
    {0x8B, 0x88}, // single left angle quote
    {0x8C, 0x96}, // OE
    {0x8E, 0x99}, // Z caron
    {0x91, 0x8F}, // left single quote
    {0x92, 0x90}, // right single quote
    {0x93, 0x8D}, // left double quote
    {0x94, 0x8E}, // right double quote
    {0x95, 0x80}, // bullet
    {0x96, 0x85}, // en dash
    {0x97, 0x84}, // em dash
    {0x98, 0x1F}, // small tilde
    {0x99, 0x92}, // trade mark
    {0x9A, 0x9D}, // s caron
    {0x9B, 0x89}, // single right angle quote
    {0x9F, 0x98}, // Y diaeresis
}};

int aPdfDoc(unsigned char b)
{
    for (const auto &par : kCodigos) {
        if (par.win == b)
            return par.pdf;
    }
    return -1;
}

int aWin(unsigned char b)
{
    for (const auto &par : kCodigos) {
        if (par.pdf == b)
            return par.win;
    }
    return -1;
}

bool esOctal(char c)
{
    return c >= '0' && c <= '7';
}

bool esAlfanumerico(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

qint64 aEntero(QByteArrayView texto, int base, const QString &error)
{
    if (texto.isEmpty())
        throw ErrorPDF(error);
    qint64 valor = 0;
    for (char c : texto) {
        const int d = valorHex(c);
        if (d < 0 || d >= base || valor > (std::numeric_limits<qint64>::max() - d) / base)
            throw ErrorPDF(error);
        valor = valor * base + d;
    }
    return valor;
}

// How the escapes of a literal string are read. The system's own strings are single-byte
// text whose line break is written as "\r" alone, so "\r" stands for CR LF and "\n" for
// nothing. A string that turns out to be UTF-16 is read with the escapes as PDF defines them,
// one byte each: there a byte is half a character, and CR or LF may be the half of another.
enum class Escapes { Sistema, Pdf };

QByteArray bytesDeCadena(QByteArrayView cadena, Escapes escapes)
{
    QByteArrayView cuerpo = cadena;
    if (cuerpo.size() >= 2 && cuerpo.front() == '(' && cuerpo.back() == ')')
        cuerpo = cuerpo.sliced(1, cuerpo.size() - 2);

    QByteArray bytes;
    bytes.reserve(cuerpo.size());
    for (qsizetype i = 0; i < cuerpo.size(); ++i) {
        const char c = cuerpo[i];
        if (c != '\\') {
            bytes.append(c);
            continue;
        }
        if (i + 1 >= cuerpo.size())
            throw ErrorPDF(QStringLiteral("Codigo de cadena PDF no reconocido: ") +
                           fromWin1252(cadena.toByteArray()));
        const char e = cuerpo[++i];
        switch (e) {
        case 'b':
            bytes.append('\b');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'f':
            bytes.append('\f');
            break;
        case 'r':
            bytes.append(escapes == Escapes::Pdf ? "\r" : "\r\n");
            break;
        case 'n':
            // Line feeds are not kept in the system's strings: the writer drops them too.
            if (escapes == Escapes::Pdf)
                bytes.append('\n');
            break;
        case '(':
        case ')':
        case '\\':
            bytes.append(e);
            break;
        case '\r':
            if (i + 1 < cuerpo.size() && cuerpo[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        default: {
            if (!esOctal(e))
                throw ErrorPDF(QStringLiteral("Codigo de cadena PDF no reconocido: ") +
                               fromWin1252(cadena.toByteArray()));
            qsizetype fin = i + 1;
            while (fin < cuerpo.size() && fin - i < 3 && esOctal(cuerpo[fin]))
                ++fin;
            // Values above 255 keep their low byte, as PDF readers do.
            bytes.append(static_cast<char>(OctalAEntero(cuerpo.sliced(i, fin - i)) & 0xFF));
            i = fin - 1;
            break;
        }
        }
    }
    return bytes;
}

bool esBlanco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Text strings outside PDFDocEncoding are UTF-16 big-endian after the byte-order mark.
bool esUtf16(QByteArrayView bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
           static_cast<unsigned char>(bytes[1]) == 0xFF;
}

QString desdeUtf16(QByteArrayView bytes)
{
    QString texto;
    texto.reserve((bytes.size() - 2) / 2);
    // A last odd byte is half a character and is left out.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        texto.append(QChar(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                 static_cast<unsigned char>(bytes[i + 1]))));
    return texto;
}

QString desdePdfDoc(QByteArray bytes)
{
    for (char &c : bytes) {
        const int win = aWin(static_cast<unsigned char>(c));
        if (win >= 0)
            c = static_cast<char>(win);
    }
    return fromWin1252(bytes);
}

} // namespace

QByteArray CodificarCadena(QStringView texto)
{
    const QByteArray bytes = toWin1252(texto);
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out.append('(');
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (b) {
        case '\b':
            out.append("\\b");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\n':
            break; // "\r" stands for the whole line break
        case '(':
        case ')':
        case '\\':
            out.append('\\');
            out.append(c);
            break;
        case 160:
            out.append(' ');
            break; // 160 is the euro sign in PDFDocEncoding
        case 255:
            out.append('-');
            break;
        default: {
            const int pdf = aPdfDoc(b);
            out.append(pdf < 0 ? c : static_cast<char>(pdf));
        }
        }
    }
    out.append(')');
    return out;
}

QString DecodificarCadena(QByteArrayView cadena)
{
    QByteArray bytes;
    try {
        // The byte-order mark may itself be escaped ("\376\377"): look for it in the bytes.
        const QByteArray crudos = bytesDeCadena(cadena, Escapes::Pdf);
        if (esUtf16(crudos))
            return desdeUtf16(crudos);
        bytes = bytesDeCadena(cadena, Escapes::Sistema);
    } catch (const ErrorPDF &e) {
        throw ErrorPDF(QStringLiteral("Error decodificando cadena PDF. ") + e.mensaje());
    }
    return desdePdfDoc(std::move(bytes));
}

QString DecodificarCadenaHex(QByteArrayView cadena)
{
    QByteArrayView cuerpo = cadena;
    if (cuerpo.size() >= 2 && cuerpo.front() == '<' && cuerpo.back() == '>')
        cuerpo = cuerpo.sliced(1, cuerpo.size() - 2);
    QByteArray bytes;
    bytes.reserve(cuerpo.size() / 2 + 1);
    int alto = -1;
    for (char c : cuerpo) {
        if (esBlanco(c))
            continue;
        const int d = valorHex(c);
        if (d < 0)
            throw ErrorPDF(QStringLiteral("Error decodificando cadena PDF. Cadena hexadecimal no "
                                          "valida."));
        if (alto < 0) {
            alto = d;
        } else {
            bytes.append(static_cast<char>(alto * 16 + d));
            alto = -1;
        }
    }
    // A last digit alone stands for its high half.
    if (alto >= 0)
        bytes.append(static_cast<char>(alto * 16));
    if (esUtf16(bytes))
        return desdeUtf16(bytes);
    return desdePdfDoc(std::move(bytes));
}

QByteArray CodificarNombre(QStringView texto)
{
    const QByteArray bytes = toWin1252(texto);
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (esAlfanumerico(b)) {
            out.append(c);
        } else {
            out.append('#');
            out.append(EnteroAHex(b, 2));
        }
    }
    return out;
}

QString DecodificarNombre(QByteArrayView nombre)
{
    QByteArray bytes;
    bytes.reserve(nombre.size());
    try {
        for (qsizetype i = 0; i < nombre.size(); ++i) {
            if (nombre[i] != '#') {
                bytes.append(nombre[i]);
                continue;
            }
            const QByteArrayView digitos =
                nombre.sliced(i + 1).first(std::min<qsizetype>(2, nombre.size() - i - 1));
            if (digitos.size() != 2)
                throw ErrorPDF(QStringLiteral("Cadena hexadecimal no valida."));
            bytes.append(static_cast<char>(HexAEntero(digitos)));
            i += 2;
        }
    } catch (const ErrorPDF &e) {
        throw ErrorPDF(QStringLiteral("Error decodificando nombre PDF. ") + e.mensaje());
    }
    return fromWin1252(bytes);
}

QByteArray EnteroAHex(qint64 valor, int digitos)
{
    if (valor < 0)
        throw ErrorPDF(QStringLiteral("Error convirtiendo entero negativo a hexadecimal."));
    QByteArray hex = QByteArray::number(valor, 16).toUpper();
    if (hex.size() < digitos)
        hex.prepend(QByteArray(digitos - hex.size(), '0'));
    return hex;
}

qint64 HexAEntero(QByteArrayView texto)
{
    return aEntero(texto, 16, QStringLiteral("Cadena hexadecimal no valida."));
}

qint64 OctalAEntero(QByteArrayView texto)
{
    return aEntero(texto, 8, QStringLiteral("Cadena octal no valida."));
}

qint64 BitFlag(int n)
{
    if (n < 1 || n > 63)
        return 0;
    return qint64(1) << (n - 1);
}

qint64 CambiarFlag(qint64 flags, int n, bool activar)
{
    return activar ? (flags | BitFlag(n)) : (flags & ~BitFlag(n));
}

bool TieneFlag(qint64 flags, int n)
{
    const qint64 bit = BitFlag(n);
    return bit != 0 && (flags & bit) == bit;
}

} // namespace qlm::pdf
