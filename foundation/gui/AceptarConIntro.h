#pragma once

#include <QObject>

class QDialog;
class QWidget;

namespace qlm {

// Enter in the text of a reading window accepts the window, as in the help and notice
// windows, where the text has the focus and there is nothing to type.
class AceptarConIntro : public QObject
{
public:
    AceptarConIntro(QDialog *dialogo, QWidget *texto);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDialog *m_dialogo;
};

} // namespace qlm
