#pragma once

#include <QObject>

class QMimeData;
class QWidget;

// Pasting into the text fields of the family's windows. Only text enters a field: data that
// carries no text of its own (nothing at all, what X hands over when no program owns the
// clipboard; a picture; a list of files) inserts nothing and leaves the field as it was.
namespace qlm::pegado {

// Whether the data holds plain text of its own. A list of files does not, although Qt would
// turn its addresses into text.
bool TieneTexto(const QMimeData *datos);

// The Paste command of a menu: pastes the clipboard into the line edit or memo given (the
// focused one), only when the clipboard holds text. Other widgets are left alone.
void Pegar(QWidget *campo);

// While it lives, a paste key or the context menu's Paste in any line edit of the program
// (also the edit of a spin box or a combo box) does nothing when the clipboard holds no
// text: Qt's own paste would delete the selected text, and a field entered by the keyboard
// has its whole text selected. Memos refuse such data themselves (see TMemoEx).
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
