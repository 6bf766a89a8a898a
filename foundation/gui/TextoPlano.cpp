#include "gui/TextoPlano.h"

#include <QAction>
#include <QTextDocumentFragment>

namespace qlm {

QString pistaPlana(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    // Escaped and marked as markup, so that no part of the text is taken for a tag; the style
    // keeps runs of blanks and line breaks as they are and still wraps a long line.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + texto.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString textoDePista(const QString &pista)
{
    if (!Qt::mightBeRichText(pista))
        return pista;
    return QTextDocumentFragment::fromHtml(pista).toPlainText();
}

void ponerPista(QAction *accion, const QString &pista)
{
    accion->setProperty("Hint", pista);
    QString texto = pista;
    if (texto.isEmpty()) {
        // Without a tip of its own the action gives its caption, without the mnemonic.
        accion->setToolTip(QString());
        texto = accion->toolTip();
    }
    accion->setToolTip(pistaPlana(texto));
}

} // namespace qlm
