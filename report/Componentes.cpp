/*
 * Lists the components of a page, reads and writes its fields as text, and brings a control into
 * view. claseCampo sorts an object into a kind of field, and valorCampo, ponerValorCampo and
 * vaciarCampo switch on that kind, so their static casts are only as sound as its answer.
 * pestanaDe finds the tab page a widget stands for; mostrarControl and activarPaginas ask it about
 * each widget on the way between a control and its window.
 */
#include "report/Componentes.h"

#include "checks/UConversiones.h"
#include "core/TextoCampo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

namespace qlm {

// The page frame and the field controls use these helpers, so the helpers know them by class
// name only and include none of them.
namespace {

// Field controls are leaves: their inner parts (a combo's editor, a memo's viewport) are no
// components of the page. A nested page frame owns its own components.
bool esHoja(const QObject *objeto)
{
    // The nested frame is listed but not entered. A walk that starts at a frame does enter it,
    // because recorrer never tests its root.
    if (objeto->inherits("qlm::TFrame_base"))
        return true;
    // Must come before the next test: a scroll area is also a QAbstractScrollArea, but it is a
    // container whose fields have to be found.
    if (qobject_cast<const QScrollArea *>(objeto))
        return false;
    return objeto->inherits("QAbstractScrollArea") || qobject_cast<const QLineEdit *>(objeto) ||
           qobject_cast<const QComboBox *>(objeto) ||
           qobject_cast<const QAbstractButton *>(objeto) ||
           qobject_cast<const QAbstractSpinBox *>(objeto);
}

// Children in their order, except the pages of a page control, which come in page order:
// showing a page raises it, and that reorders its parent's children.
QList<QObject *> hijosEnOrden(const QObject *padre)
{
    QList<QObject *> hijos = padre->children();
    if (const auto *pila = qobject_cast<const QStackedWidget *>(padre)) {
        QList<QObject *> paginas;
        for (int i = 0; i < pila->count(); ++i)
            paginas.append(pila->widget(i));
        // What is no page, such as the stack's layout, follows the pages: children p2, layout, p1
        // come out as p1, p2, layout.
        for (QObject *hijo : std::as_const(hijos)) {
            if (!paginas.contains(hijo))
                paginas.append(hijo);
        }
        hijos = paginas;
    }
    return hijos;
}

// Depth first, each parent before its children, so the list's order follows the nesting of the
// page.
void recorrer(const QObject *padre, QList<QObject *> &lista)
{
    for (QObject *hijo : hijosEnOrden(padre)) {
        lista.append(hijo);
        if (!esHoja(hijo))
            recorrer(hijo, lista);
    }
}

} // namespace

// The root itself is not in the list, and a null root gives an empty one. Layouts and other
// objects that are no widgets are listed too; claseCampo answers Ninguna for them. The pointers
// are borrowed and last only as long as the objects.
QList<QObject *> componentesDe(const QObject *raiz)
{
    QList<QObject *> lista;
    if (raiz)
        recorrer(raiz, lista);
    return lista;
}

// The object must not be null. A plain QLineEdit is no field here: only TPBEdit and its subclasses
// count as Edicion.
ClaseCampo claseCampo(const QObject *objeto)
{
    if (objeto->inherits("qlm::TPBEdit"))
        return ClaseCampo::Edicion;
    if (qobject_cast<const QPlainTextEdit *>(objeto))
        return ClaseCampo::Memo;
    if (qobject_cast<const QCheckBox *>(objeto))
        return ClaseCampo::Casilla;
    if (qobject_cast<const QComboBox *>(objeto))
        return ClaseCampo::Combo;
    return ClaseCampo::Ninguna;
}

// A combo box gives its index, not its text, so reordering its items changes what a stored value
// means; "-1" stands for no choice. An object that is no field gives a null string.
QString valorCampo(const QObject *objeto)
{
    switch (claseCampo(objeto)) {
    case ClaseCampo::Edicion:
        return static_cast<const QLineEdit *>(objeto)->text();
    case ClaseCampo::Memo:
        return textoMemo(static_cast<const QPlainTextEdit *>(objeto));
    case ClaseCampo::Casilla:
        return static_cast<const QCheckBox *>(objeto)->isChecked() ? QStringLiteral("S")
                                                                   : QStringLiteral("N");
    case ClaseCampo::Combo:
        return QString::number(static_cast<const QComboBox *>(objeto)->currentIndex());
    case ClaseCampo::Ninguna:
        break;
    }
    return QString();
}

void ponerValorCampo(QObject *objeto, const QString &valor)
{
    switch (claseCampo(objeto)) {
    // A report written before the fields composed their text, or by another program, may hold
    // a letter and its accent apart: the field shows, checks and sends the composed letter.
    case ClaseCampo::Edicion:
        static_cast<QLineEdit *>(objeto)->setText(campo::Compuesto(valor));
        break;
    case ClaseCampo::Memo:
        ponerTextoMemo(static_cast<QPlainTextEdit *>(objeto), campo::Compuesto(valor));
        break;
    case ClaseCampo::Casilla:
        // Only a capital "S" ticks the box; "s", "N" and an empty text all clear it.
        static_cast<QCheckBox *>(objeto)->setChecked(valor == u"S");
        break;
    case ClaseCampo::Combo: {
        const auto indice = LeerEntero(valor);
        // Thrown before the combo box is touched, so it keeps its earlier choice.
        if (!indice)
            throw EConversion(kAvisoNoEsNumero);
        auto *combo = static_cast<QComboBox *>(objeto);
        // An index outside the list clears the choice: with 3 items, 2 selects the last one and 3
        // becomes -1.
        combo->setCurrentIndex(*indice >= 0 && *indice < combo->count() ? *indice : -1);
        break;
    }
    case ClaseCampo::Ninguna:
        break;
    }
}

// A field emptied here reads back through valorCampo as an empty text, "N" for a check box or "-1"
// for a combo box.
void vaciarCampo(QObject *objeto)
{
    switch (claseCampo(objeto)) {
    case ClaseCampo::Edicion:
        static_cast<QLineEdit *>(objeto)->clear();
        break;
    case ClaseCampo::Memo:
        static_cast<QPlainTextEdit *>(objeto)->clear();
        break;
    case ClaseCampo::Casilla:
        static_cast<QCheckBox *>(objeto)->setChecked(false);
        break;
    case ClaseCampo::Combo:
        static_cast<QComboBox *>(objeto)->setCurrentIndex(-1);
        break;
    case ClaseCampo::Ninguna:
        break;
    }
}

// QTabWidget keeps its pages in an inner QStackedWidget, so a page's grandparent is the tab
// widget. Other widgets give null, which lets callers try every ancestor in turn; `indice` is
// written only on success.
QTabWidget *pestanaDe(const QWidget *hoja, int *indice)
{
    if (!hoja)
        return nullptr;
    auto *pila = qobject_cast<QStackedWidget *>(hoja->parentWidget());
    if (!pila)
        return nullptr;
    auto *pestanas = qobject_cast<QTabWidget *>(pila->parentWidget());
    if (!pestanas)
        return nullptr;
    const int i = pestanas->indexOf(const_cast<QWidget *>(hoja));
    if (i < 0)
        return nullptr;
    if (indice)
        *indice = i;
    return pestanas;
}

void mostrarControl(QWidget *control)
{
    if (!control)
        return;
    // Ordered from the window down to the control, so that outer windows and pages are brought up
    // before those inside them.
    QList<QWidget *> cadena;
    for (QWidget *w = control; w; w = w->parentWidget()) {
        cadena.prepend(w);
        if (w->isWindow())
            break;
    }
    for (QWidget *w : std::as_const(cadena)) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->show();
            if (QMdiArea *area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        } else if (w->isWindow()) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        int indice = -1;
        if (QTabWidget *pestanas = pestanaDe(w, &indice))
            pestanas->setCurrentIndex(indice);
    }
    // Scrolling waits until the pages are chosen. It starts at the parent, since a scroll area can
    // only scroll to a widget inside it, and goes outwards so that nested areas each do their
    // part.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *caja = qobject_cast<QScrollArea *>(w))
            caja->ensureWidgetVisible(control);
    }
    // Comes last: a control on an unchosen page is not visible and would fail this test, and
    // activating a window can itself move the focus.
    if (puedeTenerFoco(control))
        control->setFocus(Qt::OtherFocusReason);
}

// Chooses the tab pages around the control but, unlike mostrarControl, shows no window, scrolls
// nothing and sets no focus. Going from the inside out is fine here because each tab widget keeps
// its own index. A null control does nothing.
void activarPaginas(QWidget *control)
{
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        int indice = -1;
        if (QTabWidget *pestanas = pestanaDe(w, &indice))
            pestanas->setCurrentIndex(indice);
    }
}

} // namespace qlm
