#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

namespace qlm {

// The notice shown when a submission failed: what went wrong and what to do next. The reason
// (which may come from the server's reply) is shown as plain text, never interpreted.
class TFPresentar : public QDialog
{
    Q_OBJECT
public:
    // `idioma`: 0 Spanish, any other value Valencian. `carpetaPrograma` holds the help
    // folder; empty means the folder of the executable.
    explicit TFPresentar(int idioma, QWidget *parent = nullptr,
                         const QString &carpetaPrograma = {});

    void SetMensaje(const QString &mensaje) { m_mensaje = mensaje; }
    QString Mensaje() const { return m_mensaje; }
    // Fills the view as it is when the window shows.
    void Rellenar();

    QTextBrowser *ayuda;
    QPushButton *BitBtn2; // back to the form
    QPushButton *BitBtn3; // help: hidden

    // The help button's work: the help page on failed submissions, modal, when the
    // installation has it; false when it has not.
    bool BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_idioma;
    QString m_carpeta;
    QString m_mensaje;
};

} // namespace qlm
