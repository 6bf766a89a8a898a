#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QTextBrowser;

namespace qlm {

// The web help window: a banner, a page view and an accept button, in a window of its own
// with its own task-bar entry. The program makes it at start and keeps it; nothing shows it
// and nothing loads a page into it.
class TFAjudaWeb : public QWidget
{
    Q_OBJECT
public:
    explicit TFAjudaWeb(QWidget *parent = nullptr);

    QTextBrowser *web() const { return m_web; }
    QAction *Action1() const { return m_action1; }
    QList<QLabel *> Etiquetas() const { return m_etiquetas; }

private:
    QTextBrowser *m_web;
    QAction *m_action1;
    QList<QLabel *> m_etiquetas;
};

} // namespace qlm
