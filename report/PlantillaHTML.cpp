/*
 * Builds the HTML fragments that replace placeholders, memo boxes and grid rows in the templates.
 * Grid rows start from a class table per grid: fila picks the final or draft classes, fills each
 * cell with a placeholder or an escaped value, and filaHTML adds the markup. Field values pass
 * through ValorPlantilla before they reach the text.
 */
#include "report/PlantillaHTML.h"

#include "checks/UConversiones.h"

namespace qlm::plantilla {

namespace {

const QString kCierreLinea = QStringLiteral(" </span></p>");
const QString kSaltoFila = QStringLiteral("\r\n");

// One grid column: its placeholder, its index in the data row, and the cell, paragraph and text
// classes for final and draft reports.
struct ClasesCelda
{
    const char16_t *marcador;
    int columna;
    const char16_t *finalC, *finalQ, *finalS;
    const char16_t *borradorC, *borradorQ, *borradorS;
};

const ClasesCelda kCausas[] = {
    {u"#mem2_21#", 0, u"celda53", u"parrafo57", u"texto109", u"celda55", u"parrafo57", u"texto110"},
    {u"#mem2_22#", 1, u"celda54", u"parrafo58", u"texto110", u"celda56", u"parrafo58", u"texto111"},
    {u"#mem2_23#", 2, u"celda55", u"parrafo59", u"texto111", u"celda57", u"parrafo59", u"texto112"},
};
const ClasesCelda kAdjuntos[] = {
    {u"#c2_ctf1#", 0, u"celda42", u"parrafo49", u"texto98", u"celda43", u"parrafo49", u"texto99"},
    {u"#c2_ctf2#", 1, u"celda43", u"parrafo50", u"texto99", u"celda44", u"parrafo50", u"texto100"},
};

// The array size is deduced, so the three-column and two-column grids share this code. A null
// `valores` asks for the placeholders, otherwise a data row shorter than the grid gives empty
// cells.
template <std::size_t N>
QString fila(const ClasesCelda (&clases)[N], bool borrador, const QStringList *valores)
{
    QList<CeldaHTML> celdas;
    for (const ClasesCelda &k : clases) {
        const QString contenido =
            valores ? ValorPlantilla(valores->value(k.columna)) : QString::fromUtf16(k.marcador);
        if (borrador)
            celdas.append({QString::fromUtf16(k.borradorC), QString::fromUtf16(k.borradorQ),
                           QString::fromUtf16(k.borradorS), contenido});
        else
            celdas.append({QString::fromUtf16(k.finalC), QString::fromUtf16(k.finalQ),
                           QString::fromUtf16(k.finalS), contenido});
    }
    return filaHTML(celdas);
}

} // namespace

QString ValorPlantilla(QStringView valor)
{
    // The reference is put in after escaping, because its own "&" would otherwise be escaped too.
    // "#mem3#" becomes "&#35;mem3&#35;".
    return EscaparXML(valor).replace(u'#', QStringLiteral("&#35;"));
}

int lineasMemo(const QString &nombre)
{
    if (nombre == u"mem1")
        return 30;
    if (nombre == u"mem3")
        return 45;
    if (nombre == u"mem4" || nombre == u"mem5")
        return 16;
    return 0;
}

QString bloqueMemo(const QStringList &lineas, int minimo)
{
    QString bloque = ValorPlantilla(lineas.value(0)) + kCierreLinea;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        bloque += QStringLiteral("<p class=\"parrafo0\"><span class=\"texto0\" "
                                 "xml:space=\"preserve\"></span><span class=\"textomio1\" "
                                 "xml:space=\"preserve\"> ") +
                  ValorPlantilla(lineas.at(i)) + QStringLiteral(" </span></p>");
    }
    // Pads from the number of lines given: 3 lines with a minimum of 16 add 13 empty paragraphs.
    // Lines beyond the minimum are all kept, with no padding.
    for (qsizetype i = lineas.size(); i < minimo; ++i) {
        bloque += QStringLiteral(
            "<p class=\"parrafo0\"><span class=\"textomio1\" xml:space=\"preserve\"></span></p>");
    }
    return bloque;
}

// Inserts `contenido` as it stands, so the caller must have escaped it.
QString filaHTML(const QList<CeldaHTML> &celdas)
{
    QString texto = QStringLiteral("<tr>") + kSaltoFila;
    for (const CeldaHTML &c : celdas) {
        texto += QStringLiteral("<td class=\"") + c.clase + QStringLiteral("\"><p class=\"") +
                 c.parrafo +
                 QStringLiteral("\"><span class=\"texto0\" xml:space=\"preserve\"></span>"
                                "<span class=\"") +
                 c.clase_texto + QStringLiteral("\" xml:space=\"preserve\">") + c.contenido +
                 QStringLiteral("</span></p>") + kSaltoFila + QStringLiteral("</td>") + kSaltoFila;
    }
    return texto + QStringLiteral("</tr>") + kSaltoFila;
}

// Shares `fila` with filasRejilla, so model and data rows differ only in the cell contents.
QString filaModelo(Rejilla rejilla, bool borrador)
{
    return rejilla == Rejilla::Causas ? fila(kCausas, borrador, nullptr)
                                      : fila(kAdjuntos, borrador, nullptr);
}

// No data rows give an empty text, which leaves no row in place of the model.
QString filasRejilla(Rejilla rejilla, bool borrador, const QList<QStringList> &filasDatos)
{
    QString texto;
    for (const QStringList &valores : filasDatos)
        texto += rejilla == Rejilla::Causas ? fila(kCausas, borrador, &valores)
                                            : fila(kAdjuntos, borrador, &valores);
    return texto;
}

} // namespace qlm::plantilla
