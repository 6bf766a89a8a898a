#pragma once

#include <QTextEdit>

namespace qlm {

// Text that comes from outside the program (a server's reply, a file, what the user typed),
// shown read-only: drawn as the characters it holds, never as markup; a run without blanks
// breaks where the width ends; what does not fit scrolls inside instead of stretching its
// window off the screen.
class TextoLargo : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextoLargo(QWidget *parent = nullptr);

    void setTexto(const QString &texto);
    QString texto() const { return m_texto; }

    // The width of the longest line, unbroken, and the height the whole text takes when laid
    // out `ancho` pixels wide; both without the frame or a scroll bar.
    int anchoNatural() const;
    int altoPara(int ancho) const;

private:
    QString m_texto;
};

} // namespace qlm
