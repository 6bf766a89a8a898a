#include "report/CeldasEnvueltas.h"

#include "checks/UCadenas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace qlm {

namespace {

// Height of the lines one below the other: with a font whose line spacing is smaller than
// its glyphs, the last line reaches below its spacing.
int altoLineas(const QFontMetrics &medidas, qsizetype lineas)
{
    const int n = int(std::max<qsizetype>(lineas, 1));
    return std::max(n * medidas.lineSpacing(), (n - 1) * medidas.lineSpacing() + medidas.height());
}

// Where the wrap may break a line: after these.
bool esRuptura(QChar c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'.';
}

} // namespace

QStringList LineasEnvueltas(const QString &texto, int columnas)
{
    columnas = std::max(1, columnas);
    // The wrap turns every break, those of the text included, into this one.
    const QString salto = QStringLiteral("\n");
    QStringList lineas;
    for (QString linea : EnvolverTexto(texto, columnas, salto).split(salto)) {
        while (linea.endsWith(u' '))
            linea.chop(1);
        // What the wrap left longer than a line has no break in its first line's width.
        while (linea.size() > columnas) {
            lineas.append(linea.left(columnas));
            linea.remove(0, columnas);
            while (linea.startsWith(u' '))
                linea.remove(0, 1);
        }
        lineas.append(linea);
    }
    return lineas;
}

QStringList PartirAlAncho(const QStringList &lineas, const QFont &fuente, int ancho)
{
    if (ancho < 1)
        return lineas;
    const QFontMetrics medidas(fuente);
    QStringList partidas;
    for (QString linea : lineas) {
        while (medidas.horizontalAdvance(linea) > ancho && linea.size() > 1) {
            // The longest start that fits, one character at least (a start grows no narrower
            // as it grows longer, so it is looked for by halves).
            qsizetype cabe = 1;
            qsizetype no = linea.size();
            while (no - cabe > 1) {
                const qsizetype medio = cabe + (no - cabe) / 2;
                if (medidas.horizontalAdvance(linea.left(medio)) <= ancho)
                    cabe = medio;
                else
                    no = medio;
            }
            qsizetype corte = cabe;
            for (qsizetype i = cabe; i > 1; --i) {
                if (esRuptura(linea.at(i - 1))) {
                    corte = i;
                    break;
                }
            }
            QString resto = linea.mid(corte);
            linea.truncate(corte);
            while (linea.endsWith(u' '))
                linea.chop(1);
            partidas.append(linea);
            while (resto.startsWith(u' '))
                resto.remove(0, 1);
            linea = resto;
        }
        partidas.append(linea);
    }
    return partidas;
}

DisposicionCelda DisponerLineas(const QStringList &lineas, const QRect &area, const QFont &fuente,
                                Qt::Alignment alineacion)
{
    DisposicionCelda d{lineas, fuente, area, alineacion};
    const auto cabe = [&d] {
        const QFontMetrics medidas(d.fuente);
        if (altoLineas(medidas, d.lineas.size()) > d.area.height())
            return false;
        return std::all_of(d.lineas.cbegin(), d.lineas.cend(), [&](const QString &linea) {
            return medidas.horizontalAdvance(linea) <= d.area.width();
        });
    };
    if (!cabe()) {
        for (int pixeles = QFontInfo(d.fuente).pixelSize() - 1; pixeles >= 6; --pixeles) {
            d.fuente.setPixelSize(pixeles);
            if (cabe())
                break;
        }
    }
    return d;
}

void PintarCelda(QPainter *pintor, const DisposicionCelda &d, const QColor &tinta)
{
    pintor->setFont(d.fuente);
    pintor->setPen(tinta);
    const QFontMetrics medidas(d.fuente);
    int y = d.area.top();
    if (d.alineacion & Qt::AlignVCenter)
        y += std::max(0, (d.area.height() - altoLineas(medidas, d.lineas.size())) / 2);
    y += medidas.ascent();
    for (const QString &linea : d.lineas) {
        int x = d.area.left();
        if (d.alineacion & Qt::AlignHCenter)
            x += std::max(0, (d.area.width() - medidas.horizontalAdvance(linea)) / 2);
        pintor->drawText(x, y, linea);
        y += medidas.lineSpacing();
    }
}

} // namespace qlm
