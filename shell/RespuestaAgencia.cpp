/*
 * Decodes a reply's bytes into trimmed text and its first line; the number is then taken from that
 * same trimmed text.
 */
#include "shell/RespuestaAgencia.h"

#include "core/Win1252.h"

namespace qlm::respuesta_agencia {

namespace {

QString recortar(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 32)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

bool conControles(const QString &texto)
{
    for (QChar c : texto) {
        // The category test adds the controls from 128 to 159, which the comparisons miss.
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

const QString kSalto = QStringLiteral("\r\n");

} // namespace

Respuesta Leer(const QByteArray &cuerpo)
{
    Respuesta r;
    // Trimming precedes the search, so a leading CR LF cannot leave the first line empty.
    r.texto = recortar(fromWin1252(cuerpo));
    const qsizetype salto = r.texto.indexOf(kSalto);
    r.palabra = salto < 0 ? r.texto : r.texto.left(salto);
    return r;
}

std::optional<QString> Numero(const QString &texto)
{
    const qsizetype salto = texto.indexOf(kSalto);
    // For "OK\r\n123" the break is at 2 and the number starts at 4; a second line break stays in
    // it and gets it refused.
    const QString numero = salto < 0 ? QString() : texto.mid(salto + 2);
    if (numero.isEmpty() || conControles(numero))
        return std::nullopt;
    return numero;
}

} // namespace qlm::respuesta_agencia
