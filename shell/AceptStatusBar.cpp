#include "shell/AceptStatusBar.h"

#include <QLabel>

namespace qlm {

TAceptStatusBar::TAceptStatusBar(const QList<int> &anchos, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (qsizetype i = 0; i < anchos.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        // Report names and paths are shown here as they are.
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The last panel takes the rest of the bar, so the bar is filled at any width.
        const bool ultimo = i == anchos.size() - 1;
        if (ultimo)
            panel->setMinimumWidth(anchos[i]);
        else
            panel->setFixedWidth(anchos[i]);
        addWidget(panel, ultimo ? 1 : 0);
        m_paneles.append(panel);
    }
}

QString TAceptStatusBar::Panel(int indice) const
{
    const QLabel *panel = m_paneles.value(indice);
    return panel ? panel->text() : QString();
}

void TAceptStatusBar::SetPanel(int indice, const QString &texto)
{
    if (QLabel *panel = m_paneles.value(indice))
        panel->setText(texto);
}

} // namespace qlm
