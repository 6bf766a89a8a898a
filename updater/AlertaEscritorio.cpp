/*
 * Puts up a small frameless notice near the lower right corner of the primary screen and reports
 * clicks on its message and its closing through signals. A new message recomputes the height, and
 * new colours recompute the inks that must stay readable on the painted gradients. Mostrar starts
 * a single-shot countdown; its timeout and the close button both end in closeEvent, which emits
 * cerrada. Clicks on the message arrive through an event filter.
 */
#include "updater/AlertaEscritorio.h"

#include "gui/TextoLargo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qlm::montador {

namespace {
constexpr int kAltoCabecera = 22;
constexpr int kAncho = 410;
constexpr int kAltoMinimo = 80;

// Relative luminance of a colour, as contrast between colours is measured.
double luminancia(const QColor &c)
{
    // Undoes the sRGB gamma of one channel, 0 to 255 in and 0 to 1 out: 128 gives about 0.216, not
    // one half.
    const auto canal = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(c.red()) + 0.7152 * canal(c.green()) + 0.0722 * canal(c.blue());
}

// Takes luminances in either order and gives 1 for equal ones up to 21 for black against white;
// the 0.05 avoids dividing by zero.
double contraste(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
} // namespace

QColor AlertaEscritorio::tintaLegible(const QColor &desde, const QColor &hasta)
{
    // The text crosses the whole gradient: it takes the ink that stays readable at its
    // worse end.
    const double a = luminancia(desde);
    const double b = luminancia(hasta);
    // With the window colours of coloresPropios, white contrasts 4.8 with the teal end but 1.4
    // with the green one, while black gets 4.4 and 15.3. The minima are 1.4 and 4.4, so black
    // wins; a tie goes to white.
    const double blanco = std::min(contraste(1.0, a), contraste(1.0, b));
    const double negro = std::min(contraste(0.0, a), contraste(0.0, b));
    return blanco >= negro ? QColor(Qt::white) : QColor(Qt::black);
}

QColor AlertaEscritorio::colorDeNumero(quint32 numero)
{
    // Red is the lowest byte: 9751743 is 0x94CCBF and gives red 191, green 204, blue 148. The top
    // byte is dropped.
    return QColor(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
}

AlertaEscritorio::Colores AlertaEscritorio::coloresPropios()
{
    return {QColor(0, 128, 0), QColor(0, 128, 0), QColor(0, 255, 0), QColor(0, 128, 128),
            QColor(0, 255, 0)};
}

AlertaEscritorio::Colores AlertaEscritorio::coloresDelLanzador()
{
    return {colorDeNumero(9751743), colorDeNumero(4364662), colorDeNumero(3840344),
            colorDeNumero(13828084), colorDeNumero(11927519)};
}

AlertaEscritorio::AlertaEscritorio(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_cabecera(new QLabel(this)), m_mensaje(new TextoLargo(this)), m_tiempo(new QTimer(this)),
      m_colores(coloresPropios())
{
    setObjectName(QStringLiteral("JvDesktopAlert1"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont negrita(QStringLiteral("Tahoma"));
    negrita.setPixelSize(11);
    negrita.setBold(true);
    m_cabecera->setObjectName(QStringLiteral("cabeceraAlerta"));
    m_cabecera->setFont(negrita);
    m_cabecera->setFixedHeight(kAltoCabecera);
    m_cabecera->setTextFormat(Qt::PlainText);
    m_mensaje->setObjectName(QStringLiteral("mensajeAlerta"));
    // A margin of the text itself rather than a style sheet's padding: the height a text
    // needs counts it.
    m_mensaje->document()->setDocumentMargin(4);
    // The whole notice is one link: a click anywhere on it, no selecting, no focus taken from
    // the user's window.
    m_mensaje->setTextInteractionFlags(Qt::NoTextInteraction);
    m_mensaje->setFocusPolicy(Qt::NoFocus);
    // The alert decides its height from the notice; the text area takes what is left.
    m_mensaje->setMinimumSize(1, 1);
    // Mouse events over the text go to its viewport, so the cursor and the event filter are set
    // there.
    m_mensaje->viewport()->setCursor(Qt::PointingHandCursor);
    aplicarTintas();
    m_mensaje->viewport()->installEventFilter(this);
    auto *cerrar = new QToolButton(this);
    cerrar->setObjectName(QStringLiteral("cerrarAlerta"));
    cerrar->setText(QStringLiteral("×"));
    cerrar->setAutoRaise(true);
    connect(cerrar, &QToolButton::clicked, this, &QWidget::close);

    auto *arriba = new QHBoxLayout;
    arriba->setContentsMargins(0, 0, 2, 0);
    arriba->addWidget(m_cabecera, 1);
    arriba->addWidget(cerrar);
    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(1, 1, 1, 1);
    capas->setSpacing(0);
    capas->addLayout(arriba);
    capas->addWidget(m_mensaje, 1);

    m_tiempo->setSingleShot(true);
    m_tiempo->setInterval(5000);
    connect(m_tiempo, &QTimer::timeout, this, &QWidget::close);

    if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        // On a 1920 by 1080 screen this is x 1510, y 970; the lower edge set here is the one
        // ajustarAltura grows from.
        setGeometry(r.width() - kAncho, r.height() - 110, kAncho, kAltoMinimo);
    } else {
        resize(kAncho, kAltoMinimo);
    }
}

void AlertaEscritorio::setCabecera(const QString &texto)
{
    m_cabecera->setText(texto);
}

void AlertaEscritorio::setMensaje(const QString &texto)
{
    m_mensaje->setTexto(texto);
    ajustarAltura();
}

// A notice longer than the box holds makes the alert taller, upwards from its lower edge, so
// that it stays in its corner; past half the screen the notice scrolls instead, and the
// header never leaves the screen.
void AlertaEscritorio::ajustarAltura()
{
    ensurePolished();
    const QMargins marco = layout()->contentsMargins();
    const int resto = marco.top() + marco.bottom() + kAltoCabecera;
    // In a work area 1040 pixels high starting at 0, a text needing 200 pixels asks for 224 with
    // margins and header. A lower edge at 1049 is pulled up to 1039, the limit of 520 is not
    // reached, and the top lands at 816.
    int alto =
        std::max(kAltoMinimo, resto + m_mensaje->altoPara(width() - marco.left() - marco.right()));
    int abajo = geometry().bottom();
    if (const QScreen *pantalla = screen()) {
        const QRect zona = pantalla->availableGeometry();
        abajo = std::min(abajo, zona.bottom());
        // The last limit matters once the alert was dragged upwards: it stops growing at the work
        // area's top.
        alto = std::min({alto, std::max(kAltoMinimo, zona.height() / 2), abajo - zona.top() + 1});
    }
    setGeometry(x(), abajo - alto + 1, width(), alto);
}

void AlertaEscritorio::setColores(const Colores &colores)
{
    m_colores = colores;
    aplicarTintas();
    update();
}

void AlertaEscritorio::aplicarTintas()
{
    m_tintaCabecera = tintaLegible(m_colores.captionDesde, m_colores.captionHasta);
    m_tintaMensaje = tintaLegible(m_colores.ventanaDesde, m_colores.ventanaHasta);
    m_cabecera->setStyleSheet(
        QStringLiteral("color: %1; padding-left: 4px;").arg(m_tintaCabecera.name()));
    QPalette tinta = m_mensaje->palette();
    tinta.setColor(QPalette::Text, m_tintaMensaje);
    m_mensaje->setPalette(tinta);
}

void AlertaEscritorio::setDuracion(int ms)
{
    m_tiempo->setInterval(ms);
}

QString AlertaEscritorio::cabecera() const
{
    return m_cabecera->text();
}

QString AlertaEscritorio::mensaje() const
{
    return m_mensaje->texto();
}

void AlertaEscritorio::Mostrar()
{
    // Lets the next closeEvent emit cerrada. Calling Mostrar again on an open alert restarts the
    // countdown.
    m_abierta = true;
    show();
    m_tiempo->start();
}

void AlertaEscritorio::pulsarMensaje()
{
    Q_EMIT mensajePulsado();
}

void AlertaEscritorio::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient ventana(0, 0, 0, height());
    ventana.setColorAt(0, m_colores.ventanaDesde);
    ventana.setColorAt(1, m_colores.ventanaHasta);
    p.fillRect(rect(), ventana);
    QLinearGradient caption(0, 0, width(), 0);
    caption.setColorAt(0, m_colores.captionDesde);
    caption.setColorAt(1, m_colores.captionHasta);
    // Drawn over the window gradient, one pixel taller than the header because the layout leaves a
    // margin of 1 above it.
    p.fillRect(QRect(0, 0, width(), kAltoCabecera + 1), caption);
    p.setPen(m_colores.marco);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AlertaEscritorio::mousePressEvent(QMouseEvent *event)
{
    // Keeps the grip point relative to the corner: with the alert at (1510, 970), a press at
    // (1600, 980) stores (90, 10), and dragging to (1500, 900) puts the corner at (1410, 890).
    m_arrastre = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void AlertaEscritorio::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_arrastre);
}

bool AlertaEscritorio::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts, on release; returning true keeps the event from the text area.
    if (watched == m_mensaje->viewport() && event->type() == QEvent::MouseButtonRelease) {
        pulsarMensaje();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AlertaEscritorio::closeEvent(QCloseEvent *event)
{
    m_tiempo->stop();
    QWidget::closeEvent(event);
    if (m_abierta) {
        // Cleared before the signal, so a slot that closes the alert again causes no second
        // cerrada.
        m_abierta = false;
        Q_EMIT cerrada();
    }
}

} // namespace qlm::montador
