#pragma once

// Real message boxes, as the user meets them (the dialogs' test mode off): each box, once it
// is open and modal, has its text and its buttons' captions recorded and is answered with its
// first button. Works across a library's own copy of the box, by the box's names. A modal
// window it cannot answer, or a box its answer leaves open, fails the test past the limit of
// `vigilarModales` and is closed.

#include "tests/support/Esperas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>

namespace prueba {

// The box's text and captions, or false when `modal` is no message box; the box is answered.
inline bool responderCaja(QWidget *modal, QStringList *textos, QStringList *botones)
{
    if (!modal || modal->objectName() != u"cajaMensaje")
        return false;
    if (textos)
        *textos << modal->findChild<QTextEdit *>(QStringLiteral("textoMensaje"))->toPlainText();
    const auto todos = modal->findChild<QDialogButtonBox *>()->buttons();
    for (QAbstractButton *b : todos) {
        if (botones)
            *botones << b->text().remove(u'&');
    }
    todos.first()->click();
    return true;
}

class CajasReales
{
public:
    CajasReales()
    {
        vigilarModales();
        m_mirar.setInterval(20);
        QObject::connect(&m_mirar, &QTimer::timeout, [this] {
            responderCaja(QApplication::activeModalWidget(), &textos, &botones);
        });
        m_mirar.start();
    }

    QStringList textos;
    QStringList botones;

private:
    QTimer m_mirar;
};

} // namespace prueba
