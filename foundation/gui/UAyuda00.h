#pragma once

#include <QDialog>

class QTextBrowser;
class QPushButton;
class QToolBar;
class QAction;

namespace qlm {

// The modal help window: a text from the folder "ayuda" beside the program and an accept
// button. The texts are HTML pages. Menus and settings name help texts with the extension
// ".rvf", and the installations keep those names: such a name is looked up as the ".html"
// page of the same name.
class TFAyuda00 : public QDialog
{
    Q_OBJECT
public:
    // `carpetaPrograma` empty: the folder of the executable. Windows of the report editor
    // pass the main window's program folder.
    explicit TFAyuda00(QWidget *parent = nullptr, const QString &carpetaPrograma = {});

    // Sizes the window, loads the page (a missing page leaves the window empty, silently)
    // and centres the accept button under the text.
    void MostrarAyuda(int alto, int ancho, const QString &fichero);

    QTextBrowser *Memo() const { return m_memo; }
    QAction *Action1() const { return m_action1; }
    // The file MostrarAyuda found, empty when none.
    QString FicheroCargado() const { return m_fichero; }

    static QString RutaAyuda(const QString &carpetaPrograma, const QString &fichero);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CentrarBarra();

    QString m_carpeta;
    QString m_fichero;
    QTextBrowser *m_memo;
    QWidget *m_panelInferior;
    QToolBar *m_barra;
    QAction *m_action1;
};

} // namespace qlm
