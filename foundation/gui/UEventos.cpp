/*
 * Filters typing in amount fields: a line edit passed to instalar has its key presses reduced to
 * one character each, which ValidaTeclasEuros accepts or refuses.
 */
#include "gui/UEventos.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace qlm {

TFEventos::TFEventos(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FEventos"));
}

bool TFEventos::ValidaTeclasEuros(const QLineEdit *campo, QChar tecla)
{
    if (tecla == QChar(8) || (tecla >= u'0' && tecla <= u'9'))
        return true;
    // A comma needs a field to look in, and passes only while its text holds none.
    return tecla == u',' && campo && !campo->text().contains(u',');
}

void TFEventos::instalar(QLineEdit *campo)
{
    campo->installEventFilter(this);
}

bool TFEventos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *campo = qobject_cast<QLineEdit *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!campo)
        return false;
    QChar tecla;
    if (key->key() == Qt::Key_Backspace)
        tecla = QChar(8);
    else if (!key->text().isEmpty())
        tecla = key->text().at(0);
    else
        return false; // navigation keys carry no character and pass
    // Returning true stops the event, so the verdict is inverted: a second comma in "12,5" ends
    // here.
    return !ValidaTeclasEuros(campo, tecla);
}

} // namespace qlm
