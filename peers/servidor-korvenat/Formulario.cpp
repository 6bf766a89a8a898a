/*
 * Turns a form body into an ordered list of name and value pairs, or gives up on the whole body at
 * the first fault. Decoding is strict both ways: a byte that needs escaping must come escaped, and
 * one that does not must come bare. Each decoded value therefore has exactly one accepted
 * spelling.
 */
#include "peers/servidor-korvenat/Formulario.h"

#include "core/Win1252.h"

namespace agencia {

namespace {

// The blank and "+" are left out on purpose: "+" stands for a blank, so a real plus sign has to
// arrive as "%2B".
bool sinCodificar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("$()*,-./:@_").contains(c);
}

// Lower-case digits answer -1, so "%F1" decodes to 15 * 16 + 1 = 241 while "%f1" is refused.
int hexMayuscula(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Campos> leerFormulario(const QByteArray &cuerpo, QString *error)
{
    Campos campos;
    // An empty body is a valid form without fields; split() would give one empty part, which the
    // loop refuses.
    if (cuerpo.isEmpty())
        return campos;
    const QList<QByteArray> partes = cuerpo.split('&');
    for (const QByteArray &parte : partes) {
        const qsizetype igual = parte.indexOf('=');
        // -1 means no "=" and 0 an empty name; "a=" passes with an empty value.
        if (igual <= 0) {
            *error = QStringLiteral("campo sin nombre o sin \"=\": ") +
                     QString::fromLatin1(parte.left(40));
            return std::nullopt;
        }
        const QByteArray nombre = parte.left(igual);
        for (char c : nombre) {
            if (!sinCodificar(c)) {
                *error = QStringLiteral("nombre de campo no válido");
                return std::nullopt;
            }
        }
        QByteArray valor;
        const QByteArray bruto = parte.mid(igual + 1);
        for (qsizetype i = 0; i < bruto.size(); ++i) {
            const char c = bruto.at(i);
            if (c == '+') {
                valor += ' ';
            } else if (c == '%') {
                const int alto = i + 1 < bruto.size() ? hexMayuscula(bruto.at(i + 1)) : -1;
                const int bajo = i + 2 < bruto.size() ? hexMayuscula(bruto.at(i + 2)) : -1;
                if (alto < 0 || bajo < 0) {
                    *error = QStringLiteral("escape no válido en ") + QString::fromLatin1(nombre);
                    return std::nullopt;
                }
                const char byte = static_cast<char>(alto * 16 + bajo);
                // Bytes the encoder leaves as they are must not arrive escaped.
                if (sinCodificar(byte) || byte == ' ') {
                    *error = QStringLiteral("carácter escapado sin necesidad en ") +
                             QString::fromLatin1(nombre);
                    return std::nullopt;
                }
                valor += byte;
                // Skips the two digits; the loop's own step passes the "%".
                i += 2;
            } else if (sinCodificar(c)) {
                valor += c;
            } else {
                *error = QStringLiteral("carácter sin codificar en ") + QString::fromLatin1(nombre);
                return std::nullopt;
            }
        }
        campos.append({QString::fromLatin1(nombre), qlm::fromWin1252(valor)});
    }
    return campos;
}

} // namespace agencia
