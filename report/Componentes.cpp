#include "report/Componentes.h"

#include "checks/UConversiones.h"
#include "report/CustomTabla.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

namespace qlm {

namespace {

// Edits, memos and combo boxes paint their field in the base colour; a check box has no field
// and shows its colour as the window colour behind it.
QPalette::ColorRole papelFondo(const QWidget *control)
{
    return qobject_cast<const QAbstractButton *>(control) ? QPalette::Window : QPalette::Base;
}

// Field controls are leaves: their inner parts (a combo's editor, a memo's viewport) are no
// components of the page. A nested page frame owns its own components.
bool esHoja(const QObject *objeto)
{
    if (qobject_cast<const TFrame_base *>(objeto))
        return true;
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
        for (QObject *hijo : std::as_const(hijos)) {
            if (!paginas.contains(hijo))
                paginas.append(hijo);
        }
        hijos = paginas;
    }
    return hijos;
}

void recorrer(const QObject *padre, QList<QObject *> &lista)
{
    for (QObject *hijo : hijosEnOrden(padre)) {
        lista.append(hijo);
        if (!esHoja(hijo))
            recorrer(hijo, lista);
    }
}

} // namespace

QColor colorDe(const QWidget *control)
{
    if (const auto *tabla = qobject_cast<const CustomTabla *>(control))
        return tabla->Color();
    return control->palette().color(papelFondo(control));
}

void ponerColor(QWidget *control, const QColor &color)
{
    if (auto *tabla = qobject_cast<CustomTabla *>(control)) {
        tabla->SetColor(color);
        return;
    }
    QPalette paleta = control->palette();
    const QPalette::ColorRole papel = papelFondo(control);
    paleta.setColor(papel, color);
    if (qobject_cast<QComboBox *>(control))
        paleta.setColor(QPalette::Button, color);
    control->setPalette(paleta);
    if (papel == QPalette::Window)
        control->setAutoFillBackground(true);
}

bool esBlanco(const QWidget *control)
{
    return colorDe(control) == colorBlanco();
}

bool habilitadoPropio(const QWidget *control)
{
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

QList<QObject *> componentesDe(const QObject *raiz)
{
    QList<QObject *> lista;
    if (raiz)
        recorrer(raiz, lista);
    return lista;
}

ClaseCampo claseCampo(const QObject *objeto)
{
    if (qobject_cast<const TPBEdit *>(objeto))
        return ClaseCampo::Edicion;
    if (qobject_cast<const QPlainTextEdit *>(objeto))
        return ClaseCampo::Memo;
    if (qobject_cast<const QCheckBox *>(objeto))
        return ClaseCampo::Casilla;
    if (qobject_cast<const QComboBox *>(objeto))
        return ClaseCampo::Combo;
    return ClaseCampo::Ninguna;
}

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
    case ClaseCampo::Edicion:
        static_cast<QLineEdit *>(objeto)->setText(valor);
        break;
    case ClaseCampo::Memo:
        ponerTextoMemo(static_cast<QPlainTextEdit *>(objeto), valor);
        break;
    case ClaseCampo::Casilla:
        static_cast<QCheckBox *>(objeto)->setChecked(valor == u"S");
        break;
    case ClaseCampo::Combo: {
        const auto indice = LeerEntero(valor);
        if (!indice)
            throw EConversion(kAvisoNoEsNumero);
        auto *combo = static_cast<QComboBox *>(objeto);
        combo->setCurrentIndex(*indice >= 0 && *indice < combo->count() ? *indice : -1);
        break;
    }
    case ClaseCampo::Ninguna:
        break;
    }
}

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

QString textoMemo(const QPlainTextEdit *memo)
{
    QString texto = memo->toPlainText();
    texto.replace(u'\n', QStringLiteral("\r\n"));
    return texto;
}

void ponerTextoMemo(QPlainTextEdit *memo, const QString &texto)
{
    static const QRegularExpression saltos(QStringLiteral("\r\n|\r"));
    QString normal = texto;
    normal.replace(saltos, QStringLiteral("\n"));
    memo->setPlainText(normal);
}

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

} // namespace qlm

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace qlm {

namespace {

// The width the memo lays its text out in, known as soon as its geometry is set (the page
// forms place their fields at fixed positions), shown or not.
qreal anchoTexto(const QPlainTextEdit *memo)
{
    qreal ancho = memo->contentsRect().width() - 2 * memo->document()->documentMargin();
    const QScrollBar *barra = memo->verticalScrollBar();
    if (memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (memo->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && barra->isVisible()))
        ancho -= barra->sizeHint().width();
    return ancho;
}

} // namespace

struct LineaVisible
{
    int inicio; // document position of its first character
    int fin;    // document position after its last character
};

QList<LineaVisible> disponerLineas(const QPlainTextEdit *memo)
{
    QList<LineaVisible> lineas;
    if (memo->document()->isEmpty())
        return lineas;
    const qreal ancho = anchoTexto(memo);
    const bool envolver = memo->lineWrapMode() != QPlainTextEdit::NoWrap && ancho > 0;
    QTextOption opcion;
    opcion.setWrapMode(memo->wordWrapMode());
    for (QTextBlock bloque = memo->document()->begin(); bloque.isValid(); bloque = bloque.next()) {
        const QString texto = bloque.text();
        const int base = bloque.position();
        if (!envolver || texto.isEmpty()) {
            lineas.append({base, base + int(texto.size())});
            continue;
        }
        QTextLayout disposicion(texto, memo->font());
        disposicion.setTextOption(opcion);
        disposicion.beginLayout();
        for (QTextLine linea = disposicion.createLine(); linea.isValid();
             linea = disposicion.createLine()) {
            linea.setLineWidth(ancho);
            lineas.append(
                {base + linea.textStart(), base + linea.textStart() + linea.textLength()});
        }
        disposicion.endLayout();
    }
    return lineas;
}

QStringList lineasVisibles(const QPlainTextEdit *memo)
{
    const QString todo = memo->document()->toRawText();
    QStringList lineas;
    for (const LineaVisible &l : disponerLineas(memo))
        lineas.append(todo.mid(l.inicio, l.fin - l.inicio));
    return lineas;
}

int posicionTrasLineas(const QPlainTextEdit *memo, int lineas)
{
    const QList<LineaVisible> todas = disponerLineas(memo);
    if (lineas < 1 || lineas > todas.size())
        return -1;
    return todas.at(lineas - 1).fin;
}

bool puedeTenerFoco(const QWidget *control)
{
    return control && control->isEnabled() && control->isVisible() &&
           control->focusPolicy() != Qt::NoFocus;
}

void mostrarControl(QWidget *control)
{
    if (!control)
        return;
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
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *caja = qobject_cast<QScrollArea *>(w))
            caja->ensureWidgetVisible(control);
    }
    if (puedeTenerFoco(control))
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace qlm

namespace qlm {

void activarPaginas(QWidget *control)
{
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        int indice = -1;
        if (QTabWidget *pestanas = pestanaDe(w, &indice))
            pestanas->setCurrentIndex(indice);
    }
}

} // namespace qlm
