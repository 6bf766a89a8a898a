#pragma once

#include <QStatusBar>

class QLabel;

namespace qlm {

// The main window's status bar: fixed panels side by side, and room for controls the
// window places on it.
class TAceptStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TAceptStatusBar(const QList<int> &anchos, QWidget *parent = nullptr);

    int Panels() const { return int(m_paneles.size()); }
    QString Panel(int indice) const;
    void SetPanel(int indice, const QString &texto);
    QLabel *PanelLabel(int indice) const { return m_paneles.value(indice); }

private:
    QList<QLabel *> m_paneles;
};

} // namespace qlm
