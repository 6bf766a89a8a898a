#pragma once

// The tip a widget shows when the mouse rests on it, as the user reads it: the help event
// goes through the application as a resting mouse sends it, and the text is read from what
// the tip window that opens (the toolkit's or a hint window of the program) paints.

#include "tests/support/TextoPintado.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace prueba {

inline QWidget *pistaAbierta()
{
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (t->windowType() == Qt::ToolTip && t->isVisible())
            return t;
    }
    return nullptr;
}

// The text of the tip at `punto` (the widget's centre by default); empty when none opens.
// The tip is closed again before returning.
inline QString pistaMostrada(QWidget *w, QPoint punto = QPoint(-1, -1))
{
    const QPoint en = punto.x() < 0 ? w->rect().center() : punto;
    QHelpEvent ayuda(QEvent::ToolTip, en, w->mapToGlobal(en));
    QCoreApplication::sendEvent(w, &ayuda);
    QWidget *pista = nullptr;
    if (!QTest::qWaitFor([&pista] { return (pista = pistaAbierta()) != nullptr; }, 2000))
        return {};
    const QString leido = textoLeido(lineasPintadas(textoPintado(pista)));
    QToolTip::hideText();
    if (pista->objectName() != u"qtooltip_label")
        pista->hide();
    return QTest::qWaitFor([] { return pistaAbierta() == nullptr; }, 2000) ? leido : QString();
}

} // namespace prueba
