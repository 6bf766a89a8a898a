#pragma once

#include <QDialog>

class QAction;
class QTextBrowser;

namespace qlm {

// Asks the user to confirm the submission of a report to the agency, in the language of
// the moment the window is made.
class TFConfirmacion : public QDialog
{
    Q_OBJECT
public:
    // `idioma`: 0 Spanish, any other value Valencian.
    explicit TFConfirmacion(int idioma, QWidget *parent = nullptr);

    // True once the user accepted.
    bool Aceptado = false;

    QTextBrowser *ayuda() const { return m_ayuda; }
    QAction *AccionAceptar() const { return m_aceptar; }
    QAction *AccionCancelar() const { return m_cancelar; }

private:
    QTextBrowser *m_ayuda;
    QAction *m_aceptar;
    QAction *m_cancelar;
};

} // namespace qlm
