/*
 * Draws a month as a grid of days and lets the mouse and the keys choose one. The month shown is
 * that of m_fecha, so changing the date is also what turns the page. Clicks, arrow keys and the
 * month and year steps all end in SetFecha, which stores the date, asks for a repaint and emits
 * cambiado. Painting and clicking both use RectCelda and DiaDeCelda, so they agree on what lies
 * where. The line naming today is a sibling widget, placed again when the control moves, resizes
 * or changes parent.
 */
#include "report/selectores/Calendario.h"

#include "docs/Clock.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace qlm {

namespace {
// One row for the day names and six for weeks: a 31-day month that begins on a Sunday has its day
// 31 in row 6.
constexpr int kFilas = 7;
constexpr int kColumnas = 7;
constexpr int kAnchoLinea = 1;

QDate hoy()
{
    return Clock::now().date();
}

// A date with the day kept where the target month allows it.
QDate conDia(int anyo, int mes, int dia)
{
    // The first of the month gives the month's length, so 31 January moved to February becomes 28
    // or 29. QDate has no year 0: stepping back from year 1 gives a null date, which SetFecha
    // ignores.
    const QDate primero(anyo, mes, 1);
    if (!primero.isValid())
        return {};
    return QDate(anyo, mes, std::min(dia, primero.daysInMonth()));
}
} // namespace

TCalendario::TCalendario(QWidget *parent) : QWidget(parent), m_fecha(hoy()), m_etiqueta(new QLabel)
{
    setFocusPolicy(Qt::StrongFocus);
    QFont negrita = m_etiqueta->font();
    negrita.setBold(true);
    negrita.setPointSize(10);
    m_etiqueta->setFont(negrita);
    m_etiqueta->setAutoFillBackground(true);
    QPalette p = m_etiqueta->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_etiqueta->setPalette(p);
    m_etiqueta->setObjectName(QStringLiteral("etiquetaHoy"));
    m_etiqueta->setFixedHeight(QFontMetrics(negrita).height() + 2);
    resize(sizeHint());
    SetcIdioma(idCastellano);
    // A parent given here sends no parent change.
    tomarPadre();
}

TCalendario::~TCalendario()
{
    // The label is never a child of the control, so Qt would not destroy the two together. If its
    // parent destroyed it first, the QPointer is null and this does nothing.
    delete m_etiqueta.data();
}

void TCalendario::tomarPadre()
{
    if (!m_etiqueta)
        return;
    // setParent hides a widget, hence the show() after it. Without a parent the label stays
    // hidden, as it would otherwise open as a window of its own.
    m_etiqueta->setParent(parentWidget());
    if (parentWidget())
        m_etiqueta->show();
    ColocarEtiqueta();
}

void TCalendario::ColocarEtiqueta()
{
    if (m_etiqueta)
        m_etiqueta->setGeometry(x(), y() + height(), width(), m_etiqueta->height());
}

// After construction m_fecha changes only here, so an invalid date never replaces the current one.
// Setting the same date again still emits cambiado.
void TCalendario::SetFecha(const QDate &fecha)
{
    if (!fecha.isValid())
        return;
    m_fecha = fecha;
    Actualizar();
    Q_EMIT cambiado();
}

void TCalendario::SetcIdioma(TIdioma idioma)
{
    m_idioma = idioma;
    if (m_etiqueta)
        m_etiqueta->setText(
            (idioma == idCatalan ? QStringLiteral("Avuí es: ") : QStringLiteral("Hoy es: ")) +
            hoy().toString(QStringLiteral("dd/MM/yyyy")));
    Actualizar();
    Q_EMIT cambiado();
}

int TCalendario::ParteFecha(int parte) const
{
    switch (parte) {
    case 1:
        return m_fecha.year();
    case 2:
        return m_fecha.month();
    case 3:
        return m_fecha.day();
    default:
        return -1;
    }
}

// The resulting date must exist: with the 31st chosen, month 2 is ignored, whereas the month steps
// shorten the day.
void TCalendario::CambiarParteFecha(int parte, int valor)
{
    if (valor < 1)
        return;
    int anyo = m_fecha.year();
    int mes = m_fecha.month();
    int dia = m_fecha.day();
    switch (parte) {
    case 1:
        anyo = valor;
        break;
    case 2:
        mes = valor;
        break;
    case 3:
        dia = valor;
        break;
    default:
        return;
    }
    const QDate nueva(anyo, mes, dia);
    if (nueva.isValid())
        SetFecha(nueva);
}

// What to add to a column to get its day in row 1. Qt counts Monday as 1 and Sunday as 7, so a
// month beginning on a Wednesday gives 2 - 3 = -1.
int TCalendario::desplazamientoMes() const
{
    return 2 - QDate(m_fecha.year(), m_fecha.month(), 1).dayOfWeek();
}

int TCalendario::DiaDeCelda(int columna, int fila) const
{
    // In that same month, column 2 of row 1 gives 2 - 1 + 7 - 7 = 1. Row 0 never gets above 0, so
    // the names row counts as outside the month.
    const int d = columna + desplazamientoMes() + 7 * fila - 7;
    return d >= 1 && d <= m_fecha.daysInMonth() ? d : -1;
}

bool TCalendario::EsHoy(int columna, int fila) const
{
    const QDate h = hoy();
    return m_fecha.year() == h.year() && m_fecha.month() == h.month() &&
           DiaDeCelda(columna, fila) == h.day();
}

bool TCalendario::EsSeleccionada(int columna, int fila) const
{
    return DiaDeCelda(columna, fila) == m_fecha.day();
}

void TCalendario::MesSiguiente()
{
    const QDate siguiente = m_fecha.addMonths(1);
    SetFecha(conDia(siguiente.year(), siguiente.month(), m_fecha.day()));
}

void TCalendario::MesAnterior()
{
    const QDate anterior = m_fecha.addMonths(-1);
    SetFecha(conDia(anterior.year(), anterior.month(), m_fecha.day()));
}

void TCalendario::AnyoSiguiente()
{
    SetFecha(conDia(m_fecha.year() + 1, m_fecha.month(), m_fecha.day()));
}

void TCalendario::AnyoAnterior()
{
    SetFecha(conDia(m_fecha.year() - 1, m_fecha.month(), m_fecha.day()));
}

QStringList TCalendario::NombresDias() const
{
    if (m_idioma == idCatalan)
        return {QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("dc"),
                QStringLiteral("dj"), QStringLiteral("dv"), QStringLiteral("ds"),
                QStringLiteral("dg")};
    return {QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mié"),
            QStringLiteral("jue"), QStringLiteral("vie"), QStringLiteral("sáb"),
            QStringLiteral("dom")};
}

void TCalendario::Actualizar()
{
    update();
}

// At the suggested 193 by 153 a cell is (193 - 6) / 7 = 26 wide and 21 high, so column 2 of row 1
// starts at x 54, y 22. The remainder of the division stays blank at the right and bottom.
QRect TCalendario::RectCelda(int columna, int fila) const
{
    // The cells keep a line's width between them, drawn or not, as a grid does.
    const int ancho = std::max(1, (width() - (kColumnas - 1) * kAnchoLinea) / kColumnas);
    const int alto = std::max(1, (height() - (kFilas - 1) * kAnchoLinea) / kFilas);
    return QRect(columna * (ancho + kAnchoLinea), fila * (alto + kAnchoLinea), ancho, alto);
}

// Starts at row 1, so the day names take no clicks; a point on the gap between cells belongs to
// none. The outputs are written only on true.
bool TCalendario::celdaEn(const QPoint &punto, int *columna, int *fila) const
{
    for (int f = 1; f < kFilas; ++f) {
        for (int c = 0; c < kColumnas; ++c) {
            if (RectCelda(c, f).contains(punto)) {
                *columna = c;
                *fila = f;
                return true;
            }
        }
    }
    return false;
}

void TCalendario::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ColocarEtiqueta();
}

void TCalendario::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    ColocarEtiqueta();
}

void TCalendario::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        tomarPadre();
}

void TCalendario::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    QFont normal = font();
    QFont negrita = font();
    negrita.setBold(true);
    const QStringList nombres = NombresDias();
    for (int c = 0; c < kColumnas; ++c) {
        const QRect r = RectCelda(c, 0);
        p.setFont(negrita);
        p.setPen(QColor(Qt::darkBlue));
        p.drawText(r, Qt::AlignCenter, nombres.at(c));
    }
    p.setPen(Qt::gray);
    p.drawLine(0, RectCelda(0, 1).top() - kAnchoLinea, width(),
               RectCelda(0, 1).top() - kAnchoLinea);
    for (int f = 1; f < kFilas; ++f) {
        for (int c = 0; c < kColumnas; ++c) {
            const QRect r = RectCelda(c, f).adjusted(1, 1, -1, -1);
            const int dia = DiaDeCelda(c, f);
            const QString texto = dia > 0 ? QString::number(dia) : QString();
            const bool actual = dia > 0 && EsSeleccionada(c, f);
            p.setFont(normal);
            // The painter keeps its pen and brush from one cell to the next, so both branches set
            // them.
            if (actual) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(Qt::darkBlue));
                p.drawEllipse(r);
                p.setPen(Qt::white);
            } else {
                p.setPen(QColor(Qt::lightGray));
                p.setBrush(Qt::white);
                p.drawEllipse(r);
                p.setPen(Qt::black);
            }
            p.drawText(r, Qt::AlignCenter, texto);
            // Today's ring is a red disc under a smaller one. They cover the number, so it is
            // drawn again, in bold.
            if (dia > 0 && EsHoy(c, f)) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(Qt::red));
                p.drawEllipse(r);
                p.setBrush(actual ? QColor(Qt::darkBlue) : QColor(Qt::white));
                p.drawEllipse(r.adjusted(2, 2, -2, -2));
                p.setFont(negrita);
                p.setPen(actual ? Qt::white : Qt::black);
                p.drawText(r, Qt::AlignCenter, texto);
            }
        }
    }
}

void TCalendario::mousePressEvent(QMouseEvent *event)
{
    int c = 0;
    int f = 0;
    if (event->button() == Qt::LeftButton && celdaEn(event->position().toPoint(), &c, &f)) {
        const int dia = DiaDeCelda(c, f);
        if (dia > 0)
            CambiarParteFecha(3, dia);
    }
    QWidget::mousePressEvent(event);
}

void TCalendario::mouseDoubleClickEvent(QMouseEvent *event)
{
    int c = 0;
    int f = 0;
    if (event->button() != Qt::LeftButton || !celdaEn(event->position().toPoint(), &c, &f))
        return;
    const int dia = DiaDeCelda(c, f);
    if (dia <= 0)
        return;
    // The date is set before dobleClic goes out, so a slot reads the clicked day from Fecha().
    CambiarParteFecha(3, dia);
    Q_EMIT dobleClic();
}

// The arrows cross month ends: Up on the 3rd lands in the month before, which is then the one
// shown.
void TCalendario::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT intro();
        return;
    case Qt::Key_Left:
        SetFecha(m_fecha.addDays(-1));
        return;
    case Qt::Key_Right:
        SetFecha(m_fecha.addDays(1));
        return;
    case Qt::Key_Up:
        SetFecha(m_fecha.addDays(-7));
        return;
    case Qt::Key_Down:
        SetFecha(m_fecha.addDays(7));
        return;
    case Qt::Key_PageUp:
        MesAnterior();
        return;
    case Qt::Key_PageDown:
        MesSiguiente();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace qlm
