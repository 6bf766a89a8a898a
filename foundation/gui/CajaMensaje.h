#pragma once

#include <QDialog>
#include <QMessageBox>

class QDialogButtonBox;

namespace qlm {

class TextoLargo;

// The programs' message box. Its text is often not ours (a server's reply, a file name, an
// error of the system), so it is drawn as plain text, and the box always fits on the screen:
// a long text scrolls inside it.
class CajaMensaje : public QDialog
{
    Q_OBJECT
public:
    CajaMensaje(QWidget *padre, const QString &titulo, const QString &texto,
                QMessageBox::Icon icono, QMessageBox::StandardButtons botones,
                QMessageBox::StandardButton porDefecto = QMessageBox::NoButton);

    QMessageBox::StandardButton pulsado() const { return m_pulsado; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void colocar();
    void ajustar();
    void copiar();

    TextoLargo *m_texto;
    QDialogButtonBox *m_botones;
    QMessageBox::StandardButton m_escape = QMessageBox::NoButton;
    QMessageBox::StandardButton m_pulsado = QMessageBox::NoButton;
};

} // namespace qlm
