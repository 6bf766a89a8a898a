/*
 * Runs a modal picker: typing in the search box moves the grid to the first matching row, and
 * accepting hands the current row to the subclass through tomarFila. Buttons, double clicks and
 * Enter meet in aceptar and cancelar, which set m_aceptado before closing the dialog. The event
 * filter on the box and the grid routes Enter and the moving keys, so the user can search, move
 * and accept without leaving the box. The helpers at the top supply the row colours and read the
 * lists folder, language and texts from the main window.
 */
#include "report/selectores/DialogoLista.h"

#include "instalacion/Rutas.h"
#include "listas/ModeloLista.h"
#include "report/Principal.h"
#include "textos/TextosInterfaz.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qlm::selectores {

// The bytes run red, green, blue from the lowest up, so 0xF0FBFF gives red 255, green 251, blue
// 240. The top byte is dropped.
QColor colorNumero(quint32 numero)
{
    return QColor(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
}

listas::Entorno EntornoPrincipal()
{
    // With no main window the caller gets a default-built Entorno.
    listas::Entorno entorno;
    if (IPrincipal *principal = FPrincipal()) {
        entorno.carpetaListas = rutas::ConBarra(
            rutas::Resolver(principal->CarpetaPrograma(), principal->GetRutaListas()));
        entorno.idioma = principal->Idioma();
    }
    return entorno;
}

QString TextoInterfaz(const QString &seccion, const QString &nombre, const QString &porDefecto)
{
    IPrincipal *principal = FPrincipal();
    if (!principal)
        return porDefecto;
    const QString texto = textos::Texto(principal->TextosInterfaz(), seccion, nombre);
    // An entry that is present but empty also falls back to the default.
    return texto.isEmpty() ? porDefecto : texto;
}

QColor colorFondoFila(const QModelIndex &indice, bool actual)
{
    if (actual)
        return colorFilaActual();
    if (const QVariant propio = indice.data(Qt::BackgroundRole); propio.isValid())
        return propio.value<QColor>();
    return indice.row() % 2 == 0 ? QColor(Qt::white) : colorCrema();
}

void DelegadoFilas::paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
                          const QModelIndex &indice) const
{
    QStyleOptionViewItem o(opcion);
    initStyleOption(&o, indice);
    // Read before the flag is cleared below. Without State_Selected the style paints no highlight
    // of its own over the row's colour and takes the text colour from QPalette::Text, set here;
    // without State_HasFocus it draws no focus frame.
    const bool actual = o.state & QStyle::State_Selected;
    const QColor fondo = colorFondoFila(indice, actual);
    pintor->fillRect(o.rect, fondo);
    o.backgroundBrush = fondo;
    o.state &= ~QStyle::State_Selected;
    o.state &= ~QStyle::State_HasFocus;
    const QVariant tinta = indice.data(Qt::ForegroundRole);
    o.palette.setColor(QPalette::Text, tinta.isValid() ? tinta.value<QColor>() : QColor(Qt::black));
    if (actual)
        o.font.setBold(true);
    const QWidget *w = o.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, pintor, w);
}

DialogoLista::DialogoLista(QWidget *parent)
    : QDialog(parent), m_modelo(new listas::ModeloLista(this)), m_vista(new QTableView(this)),
      m_panelBusqueda(new QWidget(this)), m_etiqueta(new QLabel(m_panelBusqueda)),
      m_busqueda(new QLineEdit(m_panelBusqueda)), m_a1(new QRadioButton(m_panelBusqueda)),
      m_a2(new QRadioButton(m_panelBusqueda)), m_aceptar(new QPushButton(this)),
      m_cancelar(new QPushButton(this)), m_panelBotones(new QWidget(this)),
      m_disposicion(new QVBoxLayout(this))
{
    setModal(true);

    auto *busqueda = new QHBoxLayout(m_panelBusqueda);
    busqueda->addStretch();
    busqueda->addWidget(m_etiqueta);
    busqueda->addWidget(m_busqueda);
    busqueda->addSpacing(8);
    busqueda->addWidget(m_a1);
    busqueda->addWidget(m_a2);
    busqueda->addStretch();
    // A list's caption may come from the texts file, edited by hand: it is text.
    m_etiqueta->setTextFormat(Qt::PlainText);
    m_etiqueta->setBuddy(m_busqueda);
    // Checked before toggled is connected, so building the dialog does not call columnaCambiada.
    // The two radio buttons share a parent and so exclude each other, which is why the signal of
    // the first one reports a change in either direction.
    m_a1->setChecked(true);
    m_busqueda->setObjectName(QStringLiteral("abuscar"));
    m_a1->setObjectName(QStringLiteral("a1"));
    m_a2->setObjectName(QStringLiteral("a2"));
    m_etiqueta->setObjectName(QStringLiteral("Label1"));
    m_vista->setObjectName(QStringLiteral("StringGrid1"));
    m_aceptar->setObjectName(QStringLiteral("aceptar"));
    m_cancelar->setObjectName(QStringLiteral("cancelar"));

    // Every row stays in the grid: a search only moves the current row.
    m_vista->setModel(m_modelo);
    m_vista->setItemDelegate(new DelegadoFilas(m_vista));
    m_vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vista->verticalHeader()->hide();
    m_vista->verticalHeader()->setDefaultSectionSize(18);
    m_vista->horizontalHeader()->setHighlightSections(false);
    m_vista->setWordWrap(true);
    m_vista->setShowGrid(true);
    m_vista->viewport()->setCursor(Qt::PointingHandCursor);

    auto *botones = new QHBoxLayout(m_panelBotones);
    botones->addStretch();
    botones->addWidget(m_aceptar);
    botones->addWidget(m_cancelar);
    botones->addStretch();
    // An auto-default button would be pressed by Enter in a QDialog; here the event filter decides
    // what Enter does.
    m_aceptar->setAutoDefault(false);
    m_cancelar->setAutoDefault(false);

    m_disposicion->addWidget(m_panelBusqueda);
    m_disposicion->addWidget(m_vista, 1);
    m_disposicion->addWidget(m_panelBotones);

    connect(m_busqueda, &QLineEdit::textChanged, this, &DialogoLista::buscar);
    connect(m_a1, &QRadioButton::toggled, this, [this] { columnaCambiada(); });
    connect(m_aceptar, &QPushButton::clicked, this, &DialogoLista::aceptar);
    connect(m_cancelar, &QPushButton::clicked, this, &DialogoLista::cancelar);
    connect(m_vista, &QTableView::doubleClicked, this, [this] {
        if (m_aceptarDobleClic)
            aceptar();
    });
    m_busqueda->installEventFilter(this);
    m_vista->installEventFilter(this);
}

int DialogoLista::columnaBusqueda() const
{
    return m_a1->isChecked() ? 0 : 1;
}

// In Qt an index can be current without being selected, so both are required before a row counts
// as chosen.
int DialogoLista::filaActual() const
{
    const QModelIndex actual = m_vista->currentIndex();
    if (!actual.isValid() || !m_vista->selectionModel()->isRowSelected(actual.row(), QModelIndex()))
        return -1;
    return actual.row();
}

void DialogoLista::irAFila(int fila)
{
    const QModelIndex i = m_modelo->index(fila, 0);
    if (!i.isValid())
        return;
    // Moves the current index and selects its whole row in one call, as filaActual needs both. A
    // row outside the model has already returned above, leaving the selection alone.
    m_vista->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    m_vista->scrollTo(i, QAbstractItemView::PositionAtTop);
}

void DialogoLista::irAPrimeraFila()
{
    if (m_modelo->rowCount() > 0)
        irAFila(0);
}

void DialogoLista::Prefijar(const QString &texto)
{
    // A changed text emits textChanged, which runs buscar and moves the grid. Selecting the text
    // afterwards lets the first key typed replace it.
    m_busqueda->setText(texto);
    m_busqueda->selectAll();
}

int DialogoLista::Buscar() const
{
    const QString texto = m_busqueda->text();
    if (texto.isEmpty())
        return -1;
    return listas::PrimeraCoincidencia(*m_modelo, columnaBusqueda(), texto);
}

void DialogoLista::buscar()
{
    // Every row stays in the grid: the search only moves to the first match, and a text that
    // matches nothing leaves the current row where it was.
    const int fila = Buscar();
    if (fila >= 0)
        mostrarCoincidencia(fila);
}

void DialogoLista::aceptar()
{
    const int fila = filaActual();
    if (fila < 0) {
        // Nothing chosen: the page keeps its value, as after a cancel.
        cancelar();
        return;
    }
    // The subclass takes the row before accept() closes the dialog, so its result is ready when
    // the caller goes on.
    tomarFila(fila);
    m_aceptado = true;
    accept();
}

void DialogoLista::cancelar()
{
    m_aceptado = false;
    reject();
}

void DialogoLista::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared at each showing, because Escape reaches QDialog::reject() without passing through
    // cancelar: a dialog used again would otherwise still report the earlier acceptance.
    m_aceptado = false;
    // A row made current before the grid had its size could not be scrolled to the top.
    if (const QModelIndex actual = m_vista->currentIndex(); actual.isValid())
        m_vista->scrollTo(actual, QAbstractItemView::PositionAtTop);
    if (m_panelBusqueda->isVisible() && m_busqueda->isVisible())
        m_busqueda->setFocus();
    else
        m_vista->setFocus();
}

// Returning true keeps the event from the widget. Enter is therefore swallowed in the search box
// even when m_introBusqueda is false and nothing is accepted.
bool DialogoLista::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const int k = tecla->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (objeto == m_vista || m_introBusqueda)
                aceptar();
            return true;
        }
        if (objeto == m_busqueda && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
                                     k == Qt::Key_PageDown)) {
            // The arrows move through the grid while the user keeps typing.
            QKeyEvent copia(tecla->type(), k, tecla->modifiers(), tecla->text());
            // The copy passes through this filter again, now with the grid as its target, so it
            // matches neither key test and goes on to the view. Home and End are not forwarded and
            // keep moving the cursor in the box.
            QCoreApplication::sendEvent(m_vista, &copia);
            return true;
        }
    } else if (evento->type() == QEvent::MouseButtonDblClick && objeto == m_busqueda &&
               m_dobleClicBusqueda) {
        // Accepting here also keeps the line edit from selecting the word under the mouse.
        aceptar();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace qlm::selectores
