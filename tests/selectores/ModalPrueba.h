#pragma once

// Answering a picker that runs modally: the test's steps run once the dialog is up.

#include "tests/support/Esperas.h"

#include <QApplication>
#include <QDialog>

#include <functional>

namespace prueba {

// Runs `accion` on the modal dialog the next call opens, then makes sure it closes; fails
// when none opens.
inline void cuandoModal(const std::function<void(QDialog *)> &accion)
{
    alAparecer<QDialog>(
        QStringLiteral("the picker's modal dialog"),
        [accion](QDialog *d) {
            accion(d);
            if (d->isVisible())
                d->reject();
        },
        [](QDialog *d) { return d == QApplication::activeModalWidget(); });
}

} // namespace prueba
