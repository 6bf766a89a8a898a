#include "gui/Pegado.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace qlm::pegado {

namespace {

// The line edit that a key or menu event to this widget ends in.
QLineEdit *lineaDe(QObject *objeto)
{
    if (auto *linea = qobject_cast<QLineEdit *>(objeto))
        return linea;
    if (auto *combo = qobject_cast<QComboBox *>(objeto))
        return combo->lineEdit();
    if (auto *numero = qobject_cast<QAbstractSpinBox *>(objeto))
        return numero->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// Ctrl+Shift+Insert pastes the mouse selection where there is one (X11), as Qt's line edit
// does; every other paste key the clipboard.
QClipboard::Mode modoDe(const QKeyEvent *tecla)
{
    if (tecla->key() == Qt::Key_Insert &&
        tecla->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
        QGuiApplication::clipboard()->supportsSelection())
        return QClipboard::Selection;
    return QClipboard::Clipboard;
}

} // namespace

bool PortapapelesConTexto(QClipboard::Mode modo)
{
    return TieneTexto(QGuiApplication::clipboard()->mimeData(modo));
}

bool TieneTexto(const QMimeData *datos)
{
    if (!datos)
        return false;
    const QStringList formatos = datos->formats();
    const auto hay = [&formatos](auto &&condicion) {
        return std::any_of(formatos.cbegin(), formatos.cend(), condicion);
    };
    // The standard list of addresses, and the list GNOME's file manager puts beside it.
    if (hay([](const QString &f) {
            return f == u"text/uri-list" || f == u"x-special/gnome-copied-files";
        }))
        return false;
    return hay([](const QString &f) { return f == u"text/plain" || f.startsWith(u"text/plain;"); });
}

void Pegar(QWidget *campo)
{
    if (!PortapapelesConTexto())
        return;
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        linea->paste();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(campo))
        memo->paste();
    else if (auto *texto = qobject_cast<QTextEdit *>(campo))
        texto->paste();
}

GuardaPegado::GuardaPegado(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

GuardaPegado::~GuardaPegado()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool GuardaPegado::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (!tecla->matches(QKeySequence::Paste))
            return false;
        const QLineEdit *linea = lineaDe(objeto);
        if (!linea || linea->isReadOnly() || PortapapelesConTexto(modoDe(tecla)))
            return false;
        tecla->accept();
        return true;
    }
    if (evento->type() == QEvent::ContextMenu) {
        // Qt's menu offers Paste whenever it can make text of the clipboard, a list of files
        // included: the same menu, with Paste off.
        auto *linea = qobject_cast<QLineEdit *>(objeto);
        if (!linea || linea->isReadOnly() || linea->contextMenuPolicy() != Qt::DefaultContextMenu ||
            PortapapelesConTexto())
            return false;
        QMenu *menu = linea->createStandardContextMenu();
        const QString pegar = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction *accion : menu->actions()) {
            if (accion->text().section(u'\t', 0, 0) == pegar)
                accion->setEnabled(false);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(evento)->globalPos());
        return true;
    }
    if (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove ||
        evento->type() == QEvent::Drop) {
        // Qt's line edit takes any drop that has a text twin: a dragged file would become its
        // address. Refused here, the drag shows that it cannot land.
        auto *arrastre = static_cast<QDropEvent *>(evento);
        const auto *linea = qobject_cast<QLineEdit *>(objeto);
        if (!linea || linea->isReadOnly() || TieneTexto(arrastre->mimeData()))
            return false;
        arrastre->ignore();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
        // The middle click pastes the mouse selection on release.
        const auto *clic = static_cast<QMouseEvent *>(evento);
        const auto *linea = qobject_cast<QLineEdit *>(objeto);
        if (clic->button() != Qt::MiddleButton || !linea || linea->isReadOnly() ||
            !QGuiApplication::clipboard()->supportsSelection() ||
            PortapapelesConTexto(QClipboard::Selection))
            return false;
        evento->accept();
        return true;
    }
    return false;
}

} // namespace qlm::pegado
