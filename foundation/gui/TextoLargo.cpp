/*
 * Shows read-only plain text that wraps at any character when it must, and measures it for callers
 * that size a window around it. setTexto keeps the text as given and displays a copy with uniform
 * line breaks; both measuring methods work on the displayed copy.
 */
#include "gui/TextoLargo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>

#include <cmath>

namespace qlm {

TextoLargo::TextoLargo(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    document()->setDocumentMargin(0);
    // It reads as a label over its window, not as a field to type in.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void TextoLargo::setTexto(const QString &texto)
{
    m_texto = texto;
    QString lineas = texto;
    // The pairs go first: replacing lone "\r" before them would turn "a\r\nb" into three lines
    // instead of two.
    lineas.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    setPlainText(lineas);
    updateGeometry();
}

int TextoLargo::anchoNatural() const
{
    // Applies any pending style first, since it may change the font measured here.
    ensurePolished();
    const QFontMetricsF fm(document()->defaultFont());
    qreal ancho = 0;
    for (const QString &linea : toPlainText().split(u'\n'))
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    return int(std::ceil(ancho)) + 2 * int(document()->documentMargin()) + 2;
}

int TextoLargo::altoPara(int ancho) const
{
    ensurePolished();
    // A separate document with the same font, wrapping and margin is laid out, so the visible text
    // keeps its own width.
    QTextDocument medida;
    medida.setDefaultFont(document()->defaultFont());
    medida.setDefaultTextOption(document()->defaultTextOption());
    medida.setDocumentMargin(document()->documentMargin());
    medida.setPlainText(toPlainText());
    medida.setTextWidth(ancho);
    return int(std::ceil(medida.size().height()));
}

} // namespace qlm
