#include "UCadenas.h"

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

} // namespace qlm
