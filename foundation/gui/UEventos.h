#pragma once

#include <QObject>

class QLineEdit;

namespace qlm {

// Carries the key filter of amount fields: digits, one decimal comma and backspace.
class TFEventos : public QObject
{
    Q_OBJECT
public:
    explicit TFEventos(QObject *parent = nullptr);

    // True when the key may reach the field; false when it is swallowed.
    static bool ValidaTeclasEuros(const QLineEdit *campo, QChar tecla);
    // Makes a field use the filter.
    void instalar(QLineEdit *campo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qlm
