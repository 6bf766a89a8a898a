#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The pieces of HTML that the pages put into the document converter's template. The
// template carries one placeholder "#name#" per field, one model row per page grid and the
// path of a blank picture where the report number's barcode goes; these routines build the
// texts that replace them, so the templates can be written against them.
namespace qlm::plantilla {

// The blank picture's source as the templates carry it.
inline constexpr char16_t kRutaBlancoPlantilla[] = u"C:\\KORVENAT\\QUELM07\\Listas\\BLANCO.JPG";
inline constexpr char16_t kImagenBlanco[] = u"BLANCO.JPG";
inline constexpr char16_t kImagenBarras[] = u"barras.jpg";
inline constexpr char16_t kImagenCodigo[] = u"codiQLM_1";
inline constexpr char16_t kCampoNumero[] = u"num_codi_1";
inline constexpr char16_t kRejillaCausas[] = u"mem2_2";

// A value as the template receives it: escaped for the markup, and its "#" written as a
// character reference. The placeholders are filled one field after another, so a value that
// kept a "#name#" would be filled in turn by the field it names.
QString ValorPlantilla(QStringView valor);

// The line limit of a page memo, which is also the number of lines its printed box has:
// "mem1" 30, "mem3" 45, "mem4" and "mem5" 16; 0 (none) for any other memo.
int lineasMemo(const QString &nombre);

// The text that replaces "#name#</span></p>": line 0 closes the template's own paragraph,
// every further line is a paragraph of its own, and empty paragraphs fill the printed box
// up to `minimo` lines. Line texts are escaped as values.
QString bloqueMemo(const QStringList &lineas, int minimo);

struct CeldaHTML
{
    QString clase;       // td
    QString parrafo;     // p
    QString clase_texto; // span holding the value
    QString contenido;
};
QString filaHTML(const QList<CeldaHTML> &celdas);

// The model row of a page grid in a final report or a draft (placeholders unreplaced), and
// the rows that replace it, one per data row (cells escaped as values).
enum class Rejilla { Causas, Adjuntos };
QString filaModelo(Rejilla rejilla, bool borrador);
QString filasRejilla(Rejilla rejilla, bool borrador, const QList<QStringList> &filasDatos);

} // namespace qlm::plantilla
