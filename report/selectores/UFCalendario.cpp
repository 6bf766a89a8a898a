/*
 * Opens a modal calendar beside a date field and writes the accepted day into it. Preparar reads
 * the field, picks the starting day and places the dialog; after that each change in m_calendario
 * reaches calendarioCambiado, which either keeps the day in m_elegida or puts the calendar back to
 * it. m_volviendo is set while the dialog itself moves the calendar, so that those changes are not
 * taken for the user's. Accepting writes m_elegida, not the calendar's own date.
 */
#include "report/selectores/UFCalendario.h"

#include "checks/UConversiones.h"
#include "docs/Clock.h"
#include "report/UControlesEx.h"
#include "report/selectores/Calendario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace qlm {

namespace {
// Index 0 is January, so month numbers need 1 taken off. The names are UTF-8 and must be read with
// fromUtf8, or a name like "Març" would come out wrong.
const char *const kMesesCastellano[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                        "Mayo",       "Junio",   "Julio",     "Agosto",
                                        "Septiembre", "Octubre", "Noviembre", "Diciembre"};
const char *const kMesesValenciano[] = {"Gener",    "Febrer",  "Març",     "Abril",
                                        "Maig",     "Juny",    "Juliol",   "Agost",
                                        "Setembre", "Octubre", "Novembre", "Desembre"};
constexpr int kAnyoMinimo = 1000;
constexpr int kAnyoMaximo = 3000;
} // namespace

// m_elegida starts as today, so the calendar has a valid day to go back to even before Preparar
// runs.
TFCalendario::TFCalendario(QWidget *parent)
    : QDialog(parent), m_elegida(Clock::now().date()), m_calendario(new TCalendario(this)),
      m_anterior(new QPushButton(QStringLiteral("<"), this)),
      m_siguiente(new QPushButton(QStringLiteral(">"), this)),
      m_anteriorAny(new QPushButton(QStringLiteral("<"), this)),
      m_siguienteAny(new QPushButton(QStringLiteral(">"), this)), m_mes(new QLabel(this)),
      m_anyo(new QLabel(this)), m_anys(new QLineEdit(this)), m_upDown(new QSpinBox(this)),
      m_mesesSP(new QMenu(this)), m_mesesCAT(new QMenu(this))
{
    setObjectName(QStringLiteral("FCalendario"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("titulo"));
    // A plain child widget does not paint its palette's background by itself; without this the
    // highlight colour set below would not show behind the white titles.
    cabecera->setAutoFillBackground(true);
    cabecera->setFixedHeight(33);
    QPalette p = cabecera->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    cabecera->setPalette(p);
    auto *fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(1, 1, 1, 1);
    fila->setSpacing(2);
    QFont negrita = font();
    negrita.setBold(true);
    for (QPushButton *b : {m_anterior, m_siguiente, m_anteriorAny, m_siguienteAny}) {
        b->setFont(negrita);
        b->setFixedSize(24, 22);
        // Inside a dialog a push button is otherwise a candidate for the Enter key. Together with
        // the focus policy below, this leaves the keyboard to the calendar, whose intro signal
        // accepts the day.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    for (QLabel *l : {m_mes, m_anyo}) {
        l->setFont(negrita);
        l->setAlignment(Qt::AlignCenter);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(lp);
    }
    // Wide enough for every month and year from the start, so no name is cut whatever the
    // font: the dialog does not grow while it is open.
    const QFontMetrics medida(negrita);
    int anchoMes = 0;
    for (const auto *nombres : {kMesesCastellano, kMesesValenciano})
        for (int i = 0; i < 12; ++i)
            anchoMes = std::max(anchoMes, medida.horizontalAdvance(QString::fromUtf8(nombres[i])));
    m_mes->setMinimumWidth(anchoMes);
    m_anyo->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("0000")) + 2);
    m_anterior->setObjectName(QStringLiteral("Anterior"));
    m_siguiente->setObjectName(QStringLiteral("Siguiente"));
    m_anteriorAny->setObjectName(QStringLiteral("AnteriorAny"));
    m_siguienteAny->setObjectName(QStringLiteral("SiguienteAny"));
    m_mes->setObjectName(QStringLiteral("Mes"));
    m_anyo->setObjectName(QStringLiteral("Anyo"));
    m_calendario->setObjectName(QStringLiteral("Calendario1"));
    fila->addWidget(m_anterior);
    fila->addWidget(m_mes, 1);
    fila->addWidget(m_siguiente);
    fila->addWidget(m_anteriorAny);
    fila->addWidget(m_anyo);
    fila->addWidget(m_siguienteAny);

    // The calendar's line naming today is a label of this dialog kept below the calendar;
    // the layout leaves its room.
    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(1);
    // The dialog keeps to the size its layout asks for, and the user cannot resize it.
    disposicion->setSizeConstraint(QLayout::SetFixedSize);
    disposicion->addWidget(cabecera);
    disposicion->addWidget(m_calendario);
    m_calendario->setMinimumWidth(197);
    m_calendario->setFixedHeight(125);
    if (QLabel *hoy = m_calendario->Etiqueta())
        disposicion->addSpacing(hoy->height());

    m_anys->setObjectName(QStringLiteral("Anys"));
    m_anys->hide();
    m_upDown->setObjectName(QStringLiteral("UpDown"));
    m_upDown->setRange(kAnyoMinimo, kAnyoMaximo);
    m_upDown->setEnabled(false);
    m_upDown->hide();
    // The range set above has already moved the spin box from 0 to 1000, before the connection
    // below exists, so the first text is copied by hand.
    m_anys->setText(QString::number(m_upDown->value()));
    connect(m_upDown, &QSpinBox::valueChanged, m_anys,
            [this](int anyo) { m_anys->setText(QString::number(anyo)); });
    connect(m_anys, &QLineEdit::editingFinished, this, &TFCalendario::AnysExit);
    m_mesesSP->setObjectName(QStringLiteral("MesesSP"));
    m_mesesCAT->setObjectName(QStringLiteral("MesesCAT"));
    for (QMenu *menu : {m_mesesSP, m_mesesCAT}) {
        const auto *nombres = menu == m_mesesSP ? kMesesCastellano : kMesesValenciano;
        // Each action carries its month number, so EneroClick serves both menus without looking at
        // the language of the name.
        for (int mes = 1; mes <= 12; ++mes)
            menu->addAction(QString::fromUtf8(nombres[mes - 1]))->setData(mes);
        connect(menu, &QMenu::triggered, this, &TFCalendario::EneroClick);
    }

    connect(m_anterior, &QPushButton::clicked, this, [this] { paso(&TCalendario::MesAnterior); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { paso(&TCalendario::MesSiguiente); });
    connect(m_anteriorAny, &QPushButton::clicked, this,
            [this] { paso(&TCalendario::AnyoAnterior); });
    connect(m_siguienteAny, &QPushButton::clicked, this,
            [this] { paso(&TCalendario::AnyoSiguiente); });
    connect(m_calendario, &TCalendario::cambiado, this, &TFCalendario::calendarioCambiado);
    connect(m_calendario, &TCalendario::dobleClic, this, &TFCalendario::aceptar);
    connect(m_calendario, &TCalendario::intro, this, &TFCalendario::aceptar);
    // This comes last because it fills the header from the calendar and the month labels, which
    // must exist by then.
    SetIdioma(m_idioma);
}

void TFCalendario::SetIdioma(const QString &idioma)
{
    m_idioma = idioma;
    RefrescarCabecera();
}

// An invalid date means no lower bound. A valid one also raises the year box if it is below: with
// a minimum in 1900 a box at 1000 moves to 1900, and m_anys follows through valueChanged.
void TFCalendario::FijarMinimo(const QDate &fecha)
{
    m_minimo = fecha;
    m_upDown->setMinimum(fecha.isValid() ? fecha.year() : 0);
}

// An invalid date means no upper bound, and the year box goes back to its general limit.
void TFCalendario::FijarMaximo(const QDate &fecha)
{
    m_maximo = fecha;
    m_upDown->setMaximum(fecha.isValid() ? fecha.year() : kAnyoMaximo);
}

void TFCalendario::EneroClick(QAction *mes)
{
    // A missing action gives 0, which the range test below rejects along with any number that is
    // not a month.
    const int numero = mes ? mes->data().toInt() : 0;
    if (numero < 1 || numero > 12)
        return;
    // A day the month lacks becomes its last day, as with the month buttons.
    const QDate fecha = m_calendario->Fecha();
    const QDate primero(fecha.year(), numero, 1);
    // From 31 March, choosing April takes the smaller of 31 and 30, less 1, so 29 days are added
    // to 1 April and the result is 30 April.
    m_calendario->SetFecha(primero.addDays(std::min(fecha.day(), primero.daysInMonth()) - 1));
    // Out of bounds the calendar went back to the chosen day and its header says so.
    if (m_calendario->ParteFecha(2) == numero)
        m_mes->setText(mes->text());
}

// Gives the month's name in the pages' language; "cat" and "val" share one set of names. A month
// outside 1 to 12 or another language gives an empty string, and RefrescarCabecera then leaves the
// label as it was.
QString TFCalendario::NombreMes(int mes) const
{
    if (mes < 1 || mes > 12)
        return QString();
    if (m_idioma == u"es")
        return QString::fromUtf8(kMesesCastellano[mes - 1]);
    if (m_idioma == u"cat" || m_idioma == u"val")
        return QString::fromUtf8(kMesesValenciano[mes - 1]);
    return QString();
}

void TFCalendario::RefrescarCabecera()
{
    // The language again, so the line naming today follows the clock while the dialog is open.
    const bool volviendo = m_volviendo;
    // The earlier value is kept and put back, not simply cleared, so a caller that had already set
    // the flag still has it set afterwards.
    m_volviendo = true;
    m_calendario->SetcIdioma(m_idioma == u"es" ? TCalendario::idCastellano
                                               : TCalendario::idCatalan);
    m_volviendo = volviendo;
    // Part 2 of the calendar's date is the month, and part 1, used below, is the year.
    const QString nombre = NombreMes(m_calendario->ParteFecha(2));
    if (!nombre.isEmpty())
        m_mes->setText(nombre);
    m_anyo->setText(QString::number(m_calendario->ParteFecha(1)));
}

// Moves the calendar to a day without testing it against the bounds; the caller must have done
// that. As the flag makes calendarioCambiado return at once, the chosen day and the header are
// updated here instead.
void TFCalendario::FijarFecha(const QDate &fecha)
{
    m_elegida = fecha;
    m_volviendo = true;
    m_calendario->SetFecha(fecha);
    m_volviendo = false;
    RefrescarCabecera();
}

bool TFCalendario::EnRango() const
{
    if (!m_minimo.isValid() && !m_maximo.isValid())
        return true;
    const QDate fecha = m_calendario->Fecha();
    // Both bounds belong to the range, and an invalid one is ignored: with a maximum of today,
    // today can still be chosen.
    return (!m_minimo.isValid() || m_minimo <= fecha) && (!m_maximo.isValid() || fecha <= m_maximo);
}

void TFCalendario::calendarioCambiado()
{
    // Without this test, going back to m_elegida below could be judged as a new choice and enter
    // this method again.
    if (m_volviendo)
        return;
    if (EnRango()) {
        m_elegida = m_calendario->Fecha();
    } else {
        // Outside the bounds the calendar goes back to the day chosen last.
        m_volviendo = true;
        m_calendario->SetFecha(m_elegida);
        m_volviendo = false;
    }
    RefrescarCabecera();
}

// Shared by the four arrow buttons, each passing the calendar's method for its step. The header is
// read again afterwards, so it shows where the calendar really ended, even if the step was undone
// for being out of bounds.
void TFCalendario::paso(void (TCalendario::*mover)())
{
    (m_calendario->*mover)();
    RefrescarCabecera();
}

bool TFCalendario::Preparar(QLineEdit *campo, const QDate &minimo, const QDate &maximo)
{
    m_campo = campo;
    const QDate hoy = Clock::now().date();
    // Tests against the bounds of this call; m_minimo and m_maximo still hold the earlier ones
    // until the end of the set-up.
    const auto dentro = [&](const QDate &d) {
        return (!minimo.isValid() || minimo <= d) && (!maximo.isValid() || d <= maximo);
    };
    QDate inicio;
    const QString texto = campo->text();
    if (!texto.isEmpty()) {
        QDate leida;
        try {
            // A text that cannot be converted may throw or give an invalid date. Both end the same
            // way: the field is emptied and the calendar is not opened.
            leida = TextoAFecha(texto);
        } catch (const std::exception &) {
            leida = QDate();
        }
        if (!leida.isValid()) {
            campo->clear();
            return false;
        }
        // A day past either bound starts at the minimum: with bounds from 1 January 1900 to today,
        // a field holding 31/12/2999 opens on 1 January 1900.
        inicio = dentro(leida) ? leida : minimo;
    } else {
        inicio = dentro(hoy) ? hoy : minimo;
    }
    // Reached without a valid day only when there is no minimum to fall back on.
    if (!inicio.isValid())
        inicio = hoy;
    FijarFecha(inicio);
    // Today was the last resort and may itself be out of bounds. The calendar then still opens on
    // it, but the field is emptied.
    if (!dentro(m_elegida)) {
        FijarFecha(hoy);
        campo->clear();
    }
    FijarMinimo(minimo);
    FijarMaximo(maximo);

    // Next to the field: below it, or above it when the window has no room below.
    adjustSize();
    const QPoint abajo = campo->mapToGlobal(QPoint(0, campo->height()));
    QPoint destino = abajo;
    if (QWidget *ventana = campo->window()) {
        const int fondoVentana = ventana->mapToGlobal(QPoint(0, ventana->height())).y();
        // With the field's lower edge at 500, a dialog 180 high and the window's bottom at 650,
        // 680 is past the bottom, so the dialog goes above the field. The height must be settled
        // before this, hence the call to adjustSize.
        if (abajo.y() + height() > fondoVentana)
            destino = campo->mapToGlobal(QPoint(0, -height()));
    }
    move(destino);
    return true;
}

void TFCalendario::Terminar()
{
    // The cast gives null for a plain QLineEdit or a field that is not set, and then nothing is
    // emitted.
    if (auto *campo = qobject_cast<TPBEditEx *>(m_campo.data()))
        Q_EMIT campo->salida();
}

// True means that the calendar was shown, not that a day was accepted. Terminar runs after a
// cancel as well, so the field emits salida either way.
bool TFCalendario::MostrarCalendario(QLineEdit *campo, const QDate &minimo, const QDate &maximo)
{
    if (!Preparar(campo, minimo, maximo))
        return false;
    exec();
    Terminar();
    return true;
}

void TFCalendario::aceptar()
{
    // Day and month have two digits, so 5 March 2024 is written as 05/03/2024. The field is tested
    // because it is held apart from the dialog.
    if (m_campo)
        m_campo->setText(m_elegida.toString(QStringLiteral("dd/MM/yyyy")));
    accept();
}

void TFCalendario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The header and the line naming today are refreshed on each showing, as the day may have
    // changed since the dialog was built.
    RefrescarCabecera();
    m_calendario->setFocus();
}

void AbrirCalendario(QLineEdit *campo, const QString &idiomaPaginas)
{
    if (!campo)
        return;
    TFCalendario dialogo(campo->window());
    dialogo.SetIdioma(idiomaPaginas);
    // The upper bound is today by the program's clock, so no later day can be chosen. The language
    // is set before this call, which returns only when the dialog closes.
    dialogo.MostrarCalendario(campo, QDate(1900, 1, 1), Clock::now().date());
}

} // namespace qlm
