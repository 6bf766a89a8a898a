#pragma once

#include <QDialog>

class QAction;
class QTextBrowser;

namespace qlm {

// The about box. Its caption, button and text come from section "Acercade" of the
// interface texts each time it is shown.
class TFQuant : public QDialog
{
    Q_OBJECT
public:
    explicit TFQuant(QWidget *parent = nullptr);

    QTextBrowser *Memo() const { return m_memo; }
    QAction *Action1() const { return m_action1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTextBrowser *m_memo;
    QAction *m_action1;
};

} // namespace qlm
