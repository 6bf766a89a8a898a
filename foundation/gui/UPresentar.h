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
    // `idioma`: 0 Spanish, any other value Valencian.
    explicit TFPresentar(int idioma, QWidget *parent = nullptr);

    void SetMensaje(const QString &mensaje) { m_mensaje = mensaje; }
    QString Mensaje() const { return m_mensaje; }
    // Fills the view as it is when the window shows.
    void Rellenar();

    QTextBrowser *ayuda;
    QPushButton *BitBtn2; // back to the form
    QPushButton *BitBtn3; // help: hidden

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_idioma;
    QString m_mensaje;
};

} // namespace qlm
