#include "report/selectores/UFCalendario.h"

#include "checks/UConversiones.h"
#include "docs/Clock.h"
#include "report/UControlesEx.h"
#include "report/selectores/Calendario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>

namespace qlm {

TFCalendario::TFCalendario(QWidget *parent)
    : QDialog(parent), m_elegida(Clock::now().date()), m_calendario(new TCalendario(this)),
      m_anterior(new QPushButton(QStringLiteral("<"), this)),
      m_siguiente(new QPushButton(QStringLiteral(">"), this)),
      m_anteriorAny(new QPushButton(QStringLiteral("<"), this)),
      m_siguienteAny(new QPushButton(QStringLiteral(">"), this)), m_mes(new QLabel(this)),
      m_anyo(new QLabel(this))
{
    setObjectName(QStringLiteral("FCalendario"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("titulo"));
    cabecera->setAutoFillBackground(true);
    QPalette p = cabecera->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    cabecera->setPalette(p);
    auto *fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(1, 1, 1, 1);
    QFont negrita = font();
    negrita.setBold(true);
    for (QPushButton *b : {m_anterior, m_siguiente, m_anteriorAny, m_siguienteAny}) {
        b->setFont(negrita);
        b->setFixedSize(24, 22);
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

    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(1);
    disposicion->addWidget(cabecera);
    disposicion->addWidget(m_calendario, 1);
    m_calendario->setMinimumSize(197, 150);

    connect(m_anterior, &QPushButton::clicked, this, [this] { paso(&TCalendario::MesAnterior); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { paso(&TCalendario::MesSiguiente); });
    connect(m_anteriorAny, &QPushButton::clicked, this,
            [this] { paso(&TCalendario::AnyoAnterior); });
    connect(m_siguienteAny, &QPushButton::clicked, this,
            [this] { paso(&TCalendario::AnyoSiguiente); });
    connect(m_calendario, &TCalendario::cambiado, this, &TFCalendario::calendarioCambiado);
    connect(m_calendario, &TCalendario::dobleClic, this, &TFCalendario::aceptar);
    connect(m_calendario, &TCalendario::intro, this, &TFCalendario::aceptar);
    SetIdioma(m_idioma);
}

void TFCalendario::SetIdioma(const QString &idioma)
{
    m_idioma = idioma;
    m_volviendo = true;
    m_calendario->SetcIdioma(idioma == u"es" ? TCalendario::idCastellano : TCalendario::idCatalan);
    m_volviendo = false;
    RefrescarCabecera();
}

QString TFCalendario::NombreMes(int mes) const
{
    static const char *const castellano[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                             "Mayo",       "Junio",   "Julio",     "Agosto",
                                             "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    static const char *const valenciano[] = {"Gener",    "Febrer",  "Març",     "Abril",
                                             "Maig",     "Juny",    "Juliol",   "Agost",
                                             "Setembre", "Octubre", "Novembre", "Desembre"};
    if (mes < 1 || mes > 12)
        return QString();
    if (m_idioma == u"es")
        return QString::fromUtf8(castellano[mes - 1]);
    if (m_idioma == u"cat" || m_idioma == u"val")
        return QString::fromUtf8(valenciano[mes - 1]);
    return QString();
}

void TFCalendario::RefrescarCabecera()
{
    const QString nombre = NombreMes(m_calendario->ParteFecha(2));
    if (!nombre.isEmpty())
        m_mes->setText(nombre);
    m_anyo->setText(QString::number(m_calendario->ParteFecha(1)));
}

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
    return (!m_minimo.isValid() || m_minimo <= fecha) && (!m_maximo.isValid() || fecha <= m_maximo);
}

void TFCalendario::calendarioCambiado()
{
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

void TFCalendario::paso(void (TCalendario::*mover)())
{
    (m_calendario->*mover)();
    RefrescarCabecera();
}

bool TFCalendario::Preparar(QLineEdit *campo, const QDate &minimo, const QDate &maximo)
{
    m_campo = campo;
    const QDate hoy = Clock::now().date();
    const auto dentro = [&](const QDate &d) {
        return (!minimo.isValid() || minimo <= d) && (!maximo.isValid() || d <= maximo);
    };
    QDate inicio;
    const QString texto = campo->text();
    if (!texto.isEmpty()) {
        QDate leida;
        try {
            leida = TextoAFecha(texto);
        } catch (const std::exception &) {
            leida = QDate();
        }
        if (!leida.isValid()) {
            campo->clear();
            return false;
        }
        inicio = dentro(leida) ? leida : minimo;
    } else {
        inicio = dentro(hoy) ? hoy : minimo;
    }
    if (!inicio.isValid())
        inicio = hoy;
    FijarFecha(inicio);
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
        if (abajo.y() + height() > fondoVentana)
            destino = campo->mapToGlobal(QPoint(0, -height()));
    }
    move(destino);
    return true;
}

void TFCalendario::Terminar()
{
    if (auto *campo = qobject_cast<TPBEditEx *>(m_campo.data()))
        Q_EMIT campo->salida();
}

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
    if (m_campo)
        m_campo->setText(m_elegida.toString(QStringLiteral("dd/MM/yyyy")));
    accept();
}

void TFCalendario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RefrescarCabecera();
    m_calendario->setFocus();
}

void AbrirCalendario(QLineEdit *campo, const QString &idiomaPaginas)
{
    if (!campo)
        return;
    TFCalendario dialogo(campo->window());
    dialogo.SetIdioma(idiomaPaginas);
    dialogo.MostrarCalendario(campo, QDate(1900, 1, 1), Clock::now().date());
}

} // namespace qlm
