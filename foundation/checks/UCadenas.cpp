/*
 * Splits, cleans and wraps the texts of form fields. The cleaning functions build a new text and
 * leave their argument alone, so they can be chained, as NormalizarImporte does. EnvolverTexto
 * works through the text one stretch between line breaks at a time, and LineasTextoEnvuelto counts
 * the separators it puts in.
 */
#include "checks/UCadenas.h"

namespace qlm {

std::pair<QString, QString> PartirTab2(QStringView texto)
{
    const qsizetype tab = texto.indexOf(u'\t');
    if (tab < 0)
        return {QString(), texto.toString()};
    return {texto.left(tab).toString(), texto.mid(tab + 1).toString()};
}

std::tuple<QString, QString, QString> PartirTab3(QStringView texto)
{
    const qsizetype tab = texto.indexOf(u'\t');
    if (tab < 0)
        return {QString(), QString(), texto.toString()};
    // With a single TAB the tail has none, so "x", TAB, "y" gives a = "x", b empty and c = "y".
    // Further TABs stay inside c.
    auto [b, c] = PartirTab2(texto.mid(tab + 1));
    return {texto.left(tab).toString(), b, c};
}

QString QuitarPuntos(QStringView texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (c != u'.')
            out.append(c);
    }
    return out;
}

QString QuitarSignos(QStringView texto)
{
    static constexpr QStringView kSignos = u" ,-./:;\\_";
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (!kSignos.contains(c))
            out.append(c);
    }
    return out;
}

QString ReemplazarCaracter(QStringView texto, QStringView buscar, QStringView reemplazo)
{
    if (buscar.size() != 1)
        return texto.toString();
    const QChar objetivo = buscar.front();
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (c == objetivo)
            out.append(reemplazo);
        else
            out.append(c);
    }
    return out;
}

QString QuitarDecimalesCero(QStringView texto)
{
    const qsizetype coma = texto.indexOf(u',');
    const QStringView entera = coma < 0 ? QStringView() : texto.left(coma);
    const QStringView decimales = coma < 0 ? texto : texto.mid(coma + 1);
    if (decimales == u"00")
        return entera.toString();
    return texto.toString();
}

QString NormalizarImporte(QStringView texto)
{
    // "1.234,00" loses its point, then its zero decimals, and gives "1234".
    return QuitarDecimalesCero(QuitarPuntos(texto));
}

QString MayusculasAscii(QStringView texto)
{
    QString out = texto.toString();
    for (QChar &c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return out;
}

namespace {

bool esRuptura(QChar c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'.';
}

} // namespace

QString EnvolverTexto(const QString &texto, int maxColumnas, const QString &salto)
{
    maxColumnas = qMax(1, maxColumnas);
    QString resultado;
    const qsizetype n = texto.size();
    qsizetype pos = 0;
    while (pos < n) {
        // A line break already in the text ends the line where it stands.
        qsizetype fin = pos;
        while (fin < n && texto[fin] != u'\n' && texto[fin] != u'\r')
            ++fin;
        if (fin - pos <= maxColumnas) {
            resultado += texto.mid(pos, fin - pos);
            pos = fin;
            if (pos < n) {
                resultado += salto;
                // A carriage return followed by a line feed is one break; without this step it
                // would give two separators.
                if (texto[pos] == u'\r' && pos + 1 < n && texto[pos + 1] == u'\n')
                    ++pos;
                ++pos;
            }
            continue;
        }
        // The last break that keeps the line within the limit, else the first one beyond.
        qsizetype corte = -1;
        // The stretch is longer than the limit here, so the index stays inside the text. The last
        // match wins: "uno dos tres" with a limit of 8 has blanks at 3 and 7, is cut after 7 and
        // gives "uno dos " and "tres".
        for (qsizetype i = pos; i < pos + maxColumnas; ++i) {
            if (esRuptura(texto[i]))
                corte = i;
        }
        if (corte < 0) {
            for (qsizetype i = pos + maxColumnas; i < fin; ++i) {
                if (esRuptura(texto[i])) {
                    corte = i;
                    break;
                }
            }
        }
        // With no break, or only one at the very end of the stretch, the rest goes out whole; a
        // cut there would start an empty line.
        if (corte < 0 || corte + 1 >= fin) {
            resultado += texto.mid(pos, fin - pos);
            pos = fin;
            continue;
        }
        resultado += texto.mid(pos, corte + 1 - pos);
        pos = corte + 1;
        while (pos < fin && texto[pos] == u' ')
            ++pos;
        // If only blanks were left, no separator is added here; a line break in the text adds its
        // own in the next round.
        if (pos < fin)
            resultado += salto;
    }
    return resultado;
}

int LineasTextoEnvuelto(const QString &texto, int columnas)
{
    const QString salto = QStringLiteral("\r\n");
    // Breaks already in the text also come out as this separator, so the count covers them too. An
    // empty text is one line.
    return int(EnvolverTexto(texto, columnas, salto).count(salto)) + 1;
}

} // namespace qlm
