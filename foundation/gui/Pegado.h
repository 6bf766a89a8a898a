#pragma once

#include <QClipboard>
#include <QObject>

class QMimeData;
class QWidget;

// Pasting and dropping into the text fields of the family's windows. Only text enters a
// field: data that carries no text of its own (nothing at all, what X hands over when no
// program owns the clipboard; a picture) and data that carries a list of files, whatever text
// comes along with it, insert nothing and leave the field as it was.
namespace qlm::pegado {

// Whether the data holds plain text of its own and no list of files. File managers and Qt
// programs offer a copied or dragged file with a text twin ("file:///..."), and Qt would
// turn the addresses into text even without one: neither is text the user meant to type.
bool TieneTexto(const QMimeData *datos);
// Whether the clipboard (or the mouse selection) holds what TieneTexto calls text.
bool PortapapelesConTexto(QClipboard::Mode modo = QClipboard::Clipboard);

// The Paste command of a menu: pastes the clipboard into the line edit or memo given (the
// focused one), only when the clipboard holds text. Other widgets are left alone.
void Pegar(QWidget *campo);

// While it lives, every way into any line edit of the program (also the edit of a spin box,
// a combo box or a table cell) lets in only what TieneTexto calls text: a paste key, the
// context menu's Paste, a drop and the middle click that pastes the mouse selection (X11) do
// nothing otherwise. Qt's own paste would delete the selected text, and a field entered by
// the keyboard has its whole text selected. Memos refuse such data themselves (see TMemoEx).
class GuardaPegado : public QObject
{
    Q_OBJECT
public:
    explicit GuardaPegado(QObject *parent = nullptr);
    ~GuardaPegado() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

} // namespace qlm::pegado
