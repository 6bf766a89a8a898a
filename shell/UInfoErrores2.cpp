/*
 * Keeps the validation errors in a two-column grid, with the visible line in column 0 and the
 * field name in hidden column 1. AnadirError and Limpiar change the rows, and AjustarFilas then
 * recomputes heights and stripes. A double click turns the current row back into a report and a
 * field and emits IrAlError. The code here keeps at least one row, so an empty list is a single
 * row without text, which is what PrimeraCeldaVacia tests. Tooltip events of the grid's viewport
 * are caught by the event filter and answered with the list's own hint label.
 */
#include "shell/UInfoErrores2.h"

#include "shell/FilasErrores.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMainWindow>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace qlm {
namespace {

// The platform's cream: red 255, green 251, blue 240.
const QColor kCrema(255, 251, 240);

// Creates the item on first use, because inserted rows start without items and clearContents
// deletes the existing ones. The flags leave out editing.
QTableWidgetItem *celda(QTableWidget *grid, int fila, int columna)
{
    QTableWidgetItem *item = grid->item(fila, columna);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(fila, columna, item);
    }
    return item;
}

} // namespace

THintConFont::THintConFont(QWidget *parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_temporizador(new QTimer(this))
{
    QFont letra(QStringLiteral("Arial"), 10);
    letra.setItalic(true);
    setFont(letra);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::yellow);
    paleta.setColor(QPalette::WindowText, Qt::black);
    setPalette(paleta);
    setMargin(2);
    setFrameShape(QFrame::Box);
    m_temporizador->setSingleShot(true);
    connect(m_temporizador, &QTimer::timeout, this, &QWidget::hide);
}

void THintConFont::Mostrar(const QString &texto, const QPoint &cursorGlobal, int duracionMs)
{
    setText(texto);
    adjustSize();
    move(cursorGlobal + QPoint(10, 20));
    show();
    // Starting a running timer restarts it, so a repeated call gives the hint a full new period.
    m_temporizador->start(duracionMs);
}

TFErrores::TFErrores(QMainWindow *host)
    : TDockableForm(QStringLiteral("Errores"), host), m_host(host),
      m_grid(new QTableWidget(1, 2, this)), m_hint(new THintConFont(this))
{
    setObjectName(QStringLiteral("FErrores"));
    QFont letra(QStringLiteral("Courier New"), 8);
    letra.setBold(true);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setFont(letra);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The minimum is lowered because the header would otherwise hold rows to the style's own
    // minimum height.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(filaserrores::kAltoLinea);
    m_grid->setColumnHidden(1, true);
    m_grid->setColumnWidth(0, 471);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    m_grid->setShowGrid(true);
    m_grid->viewport()->setCursor(Qt::PointingHandCursor);
    // A table's tooltip and leave events arrive at its viewport, so the filter is installed there.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setRowHeight(0, filaserrores::kAltoLinea);
    setWidget(m_grid);
    resize(kAnchoInicial, kAltoInicial);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { gridDblClick(); });
    AjustarFilas();
}

int TFErrores::Filas() const
{
    return m_grid->rowCount();
}

QString TFErrores::TextoFila(int fila) const
{
    const QTableWidgetItem *item = m_grid->item(fila, 0);
    return item ? item->text() : QString();
}

QString TFErrores::CampoFila(int fila) const
{
    const QTableWidgetItem *item = m_grid->item(fila, 1);
    return item ? item->text() : QString();
}

bool TFErrores::PrimeraCeldaVacia() const
{
    return TextoFila(0).isEmpty();
}

bool TFErrores::TieneErrores() const
{
    return !PrimeraCeldaVacia();
}

void TFErrores::AnadirError(const QString &informe, const QString &mensaje, const QString &campo)
{
    int fila = 0;
    // The first error takes over the empty list's blank row; later ones are appended. With one
    // filled row, the next error goes to row 1.
    if (!(m_grid->rowCount() == 1 && PrimeraCeldaVacia())) {
        fila = m_grid->rowCount();
        m_grid->insertRow(fila);
    }
    celda(m_grid, fila, 0)->setText(filaserrores::LineaError(informe, mensaje));
    celda(m_grid, fila, 1)->setText(campo);
    AjustarFilas();
}

void TFErrores::Limpiar()
{
    m_grid->clearContents();
    // clearContents keeps the row count, so the rows are cut back to the single blank one
    // separately.
    m_grid->setRowCount(1);
    m_grid->setRowHeight(0, filaserrores::kAltoLinea);
    m_hint->hide();
    AjustarFilas();
}

void TFErrores::AjustarFilas()
{
    const int ancho = m_grid->width();
    // The width the cell's text is wrapped in: the column less the grid's line and the
    // margins the style keeps on each side of an item's text.
    const int margen =
        m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    // With a 471 px column, a visible grid and a style margin of 2, margen is 3 and the text wraps
    // in 471 - 1 - 6 = 464 px.
    const int anchoTexto = m_grid->columnWidth(0) - (m_grid->showGrid() ? 1 : 0) - 2 * margen;
    for (int fila = 0; fila < m_grid->rowCount(); ++fila) {
        m_grid->setRowHeight(
            fila, filaserrores::AltoDeFila(TextoFila(fila), ancho, anchoTexto, m_grid->font()));
        // Going through celda gives the blank row an item too, so it is coloured even when the
        // list is empty.
        celda(m_grid, fila, 0)->setBackground(fila % 2 == 0 ? kCrema : QColor(Qt::white));
    }
}

void TFErrores::ColocarSobreDocumentos()
{
    // Leaving early keeps m_colocada false, so the next showing tries again.
    if (!m_host || !m_host->isVisible() || !isFloating())
        return;
    QWidget *documentos = m_host->centralWidget() ? m_host->centralWidget() : m_host;
    const QRect zona(documentos->mapToGlobal(QPoint(0, 0)), documentos->size());
    if (zona.isEmpty())
        return;
    // Frame and title of the floating window, as the window system draws them (none yet
    // before the first showing: the title then takes what the margin below leaves).
    const QMargins marco(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    constexpr int kMargen = 8;
    constexpr int kAltoMinimo = 60;
    // In an area 1000 px wide, a frameless list of 742 px keeps its width, since 984 px are
    // available.
    const int ancho = std::min(width(), zona.width() - marco.left() - marco.right() - 2 * kMargen);
    // Never higher than the lower half of the area: its top holds the report windows' tabs.
    const int alto = std::max(kAltoMinimo, std::min(height(), zona.height() / 2 - marco.top() -
                                                                  marco.bottom() - kMargen));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For an area of rows 0
    // to 599, a height of 194 and no frame, the top is 599 - 8 - 194 + 1 = 398 and the last row
    // 591, which leaves 8 px free.
    const QRect donde(zona.left() + (zona.width() - ancho) / 2,
                      zona.bottom() - kMargen - marco.bottom() - alto + 1, std::max(1, ancho),
                      alto);
    setGeometry(donde);
    m_colocada = true;
}

void TFErrores::showEvent(QShowEvent *event)
{
    TDockableForm::showEvent(event);
    if (!m_colocada)
        ColocarSobreDocumentos();
}

void TFErrores::resizeEvent(QResizeEvent *event)
{
    TDockableForm::resizeEvent(event);
    // A grid 742 px wide gets a 717 px column; at a panel width of 300 px or less the column keeps
    // its last width.
    if (width() > 300)
        m_grid->setColumnWidth(0, m_grid->width() - 25);
    // Must follow the column change, because the text's wrap width, and so the row heights, come
    // from it.
    AjustarFilas();
    m_grid->viewport()->update();
}

void TFErrores::gridDblClick()
{
    if (PrimeraCeldaVacia())
        return;
    const int fila = m_grid->currentRow();
    if (fila < 0)
        return;
    // The report is parsed back out of the visible line, so InformeDeLinea has to keep matching
    // the format that LineaError writes.
    Q_EMIT IrAlError(filaserrores::InformeDeLinea(TextoFila(fila)), CampoFila(fila));
}

QString TFErrores::HintDeFila(int fila) const
{
    // rowAt gives -1 below the last row, and the blank row has no text. Both yield an empty hint,
    // which makes the event filter hide the label.
    if (fila < 0 || TextoFila(fila).isEmpty())
        return {};
    return CodIdioma == u"es" ? QStringLiteral("Haga doble click para ir al error.")
                              : QStringLiteral("Faci doble click per anar a l'error.");
}

bool TFErrores::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::ToolTip) {
        const auto *ayuda = static_cast<QHelpEvent *>(event);
        const QString texto = HintDeFila(m_grid->rowAt(ayuda->pos().y()));
        if (texto.isEmpty())
            m_hint->hide();
        else
            m_hint->Mostrar(texto, ayuda->globalPos(), kDuracionHintMs);
        // The event ends here, so the table does not go on to show a tooltip of its own.
        return true;
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::Leave)
        m_hint->hide();
    return TDockableForm::eventFilter(watched, event);
}

} // namespace qlm
