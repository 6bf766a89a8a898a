#pragma once

// Driving the connection window through its widgets, as a user does: the same steps from a
// test that owns the window and from a host that only finds it among the modal windows.

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

namespace prueba {

template <typename W> W *hijo(QWidget *ventana, const char *nombre)
{
    auto *w = ventana->findChild<W *>(QString::fromLatin1(nombre));
    if (!w)
        qFatal("no widget %s", nombre);
    return w;
}

// A radio button answers a click on its indicator or its text, not on the empty rest of
// its row.
inline void pulsar(QRadioButton *boton)
{
    QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(8, boton->height() / 2));
}

inline void escribirEn(QLineEdit *edit, const QString &texto)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key clicks carry Latin-1 characters only; others arrive as the text of a key event,
    // as an input method delivers them.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i].unicode() <= 0xFF) {
            QTest::keyClick(edit, texto[i].toLatin1());
            continue;
        }
        const qsizetype n = texto[i].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, texto.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Clicks the tool-bar button of the window's action (Action1 accepts, Action2 cancels).
inline void pulsarAccion(QWidget *ventana, const char *accion)
{
    auto *barra = hijo<QToolBar>(ventana, "barraAcciones");
    QTest::mouseClick(barra->widgetForAction(hijo<QAction>(ventana, accion)), Qt::LeftButton);
}

} // namespace prueba
