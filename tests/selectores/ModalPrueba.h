#pragma once

// Answering a picker that runs modally: the test's steps run once the dialog is up.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace prueba {

// Runs `accion` on the modal dialog the next call opens, then makes sure it closes.
inline void cuandoModal(const std::function<void(QDialog *)> &accion)
{
    QTimer::singleShot(0, [accion] {
        QDialog *d = nullptr;
        for (int i = 0; i < 400 && !d; ++i) {
            d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                QTest::qWait(5);
        }
        if (!d)
            return;
        accion(d);
        if (d->isVisible())
            d->reject();
    });
}

} // namespace prueba
