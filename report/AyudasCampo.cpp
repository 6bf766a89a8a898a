/*
 * Answers questions about a field widget: its background colour, its stored memo text, the lines
 * it shows and whether it can be seen or focused. colorDe and ponerColor choose the same place,
 * the property when it holds a value and the palette otherwise, so esBlanco sees what was last
 * set. lineasVisibles and posicionTrasLineas share disponerLineas, which lays the text out anew on
 * each call, so their line numbers agree while text, font and width stay the same.
 */
#include "report/AyudasCampo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVariant>

namespace qlm {

namespace {

// ponerColor only updates this property and never creates it, so a control must give it a value
// before its colour is first set.
constexpr const char *kPropiedadColor = "colorFondo";

// Edits, memos and combo boxes paint their field in the base colour; a check box has no field
// and shows its colour as the window colour behind it.
QPalette::ColorRole papelFondo(const QWidget *control)
{
    return qobject_cast<const QAbstractButton *>(control) ? QPalette::Window : QPalette::Base;
}

// The width the memo lays its text out in, known as soon as its geometry is set (the page
// forms place their fields at fixed positions), shown or not.
qreal anchoTexto(const QPlainTextEdit *memo)
{
    // The document margin lies on both sides: contents 200 wide with a margin of 4 leave 192 for
    // text.
    qreal ancho = memo->contentsRect().width() - 2 * memo->document()->documentMargin();
    const QScrollBar *barra = memo->verticalScrollBar();
    if (memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (memo->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && barra->isVisible()))
        ancho -= barra->sizeHint().width();
    return ancho;
}

} // namespace

QColor colorDe(const QWidget *control)
{
    const QVariant propio = control->property(kPropiedadColor);
    if (propio.isValid())
        return propio.value<QColor>();
    return control->palette().color(papelFondo(control));
}

void ponerColor(QWidget *control, const QColor &color)
{
    if (control->property(kPropiedadColor).isValid()) {
        control->setProperty(kPropiedadColor, color);
        return;
    }
    QPalette paleta = control->palette();
    const QPalette::ColorRole papel = papelFondo(control);
    paleta.setColor(papel, color);
    // Many styles paint a combo box that is not editable in the button colour, so the base colour
    // alone might not show.
    if (qobject_cast<QComboBox *>(control))
        paleta.setColor(QPalette::Button, color);
    control->setPalette(paleta);
    // Without this Qt does not fill the widget's own background, and the window colour set above
    // would stay unseen.
    if (papel == QPalette::Window)
        control->setAutoFillBackground(true);
}

bool esBlanco(const QWidget *control)
{
    // The match is exact: the light grey of colorInactivo (233, 233, 233) is not white.
    return colorDe(control) == colorBlanco();
}

bool habilitadoPropio(const QWidget *control)
{
    // Qt sets this attribute when the widget itself is disabled, whereas isEnabled() is also false
    // under a disabled parent.
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

QString textoMemo(const QPlainTextEdit *memo)
{
    QString texto = memo->toPlainText();
    texto.replace(u'\n', QStringLiteral("\r\n"));
    return texto;
}

void ponerTextoMemo(QPlainTextEdit *memo, const QString &texto)
{
    // The pair comes first so that CR LF counts as one break: "a\r\nb\rc" becomes three lines, not
    // four.
    static const QRegularExpression saltos(QStringLiteral("\r\n|\r"));
    QString normal = texto;
    normal.replace(saltos, QStringLiteral("\n"));
    memo->setPlainText(normal);
}

// After a line break the next line starts at fin + 1, after a wrap at fin: "ab\ncd" gives {0, 2}
// and {3, 5}.
struct LineaVisible
{
    int inicio; // document position of its first character
    int fin;    // document position after its last character
};

static QList<LineaVisible> disponerLineas(const QPlainTextEdit *memo)
{
    QList<LineaVisible> lineas;
    // An empty document still holds one block, which would otherwise count as a line.
    if (memo->document()->isEmpty())
        return lineas;
    const qreal ancho = anchoTexto(memo);
    const bool envolver = memo->lineWrapMode() != QPlainTextEdit::NoWrap && ancho > 0;
    QTextOption opcion;
    opcion.setWrapMode(memo->wordWrapMode());
    for (QTextBlock bloque = memo->document()->begin(); bloque.isValid(); bloque = bloque.next()) {
        const QString texto = bloque.text();
        const int base = bloque.position();
        if (!envolver || texto.isEmpty()) {
            lineas.append({base, base + int(texto.size())});
            continue;
        }
        QTextLayout disposicion(texto, memo->font());
        disposicion.setTextOption(opcion);
        disposicion.beginLayout();
        for (QTextLine linea = disposicion.createLine(); linea.isValid();
             linea = disposicion.createLine()) {
            // The width decides how many characters the line takes, so it must be set before the
            // line's length is read or the next line is created.
            linea.setLineWidth(ancho);
            lineas.append(
                {base + linea.textStart(), base + linea.textStart() + linea.textLength()});
        }
        disposicion.endLayout();
    }
    return lineas;
}

QStringList lineasVisibles(const QPlainTextEdit *memo)
{
    // Raw text has one character for each document position, block separators included, so the
    // positions index it directly.
    const QString todo = memo->document()->toRawText();
    QStringList lineas;
    for (const LineaVisible &l : disponerLineas(memo))
        lineas.append(todo.mid(l.inicio, l.fin - l.inicio));
    return lineas;
}

int posicionTrasLineas(const QPlainTextEdit *memo, int lineas)
{
    const QList<LineaVisible> todas = disponerLineas(memo);
    if (lineas < 1 || lineas > todas.size())
        return -1;
    return todas.at(lineas - 1).fin;
}

bool ventanaVisible(const QWidget *campo)
{
    const QWidget *w = campo;
    // Stops at the widget inside the MDI subwindow, or at the top-level window, and never asks the
    // pages in between.
    while (w && !w->isWindow() && !qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w && w->isVisible();
}

bool puedeTenerFoco(const QWidget *control)
{
    return control && control->isEnabled() && control->isVisible() &&
           control->focusPolicy() != Qt::NoFocus;
}

} // namespace qlm
