#include "shell/UHint.h"

#include "gui/TextoPlano.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace qlm {
namespace {
QPointer<TGraphicHintWindow> g_hint;
constexpr int kDuracionMs = 10000;
// What the window adds around its text.
constexpr int kMargenAncho = 20;
constexpr int kMargenAlto = 14;

// The text in lines no wider than `ancho`: a line breaks at a blank where it can, and a run
// without blanks (a long path) where the width ends.
QString envolver(const QString &texto, const QFont &letra, int ancho)
{
    QStringList lineas;
    for (const QString &parrafo : texto.split(u'\n')) {
        QTextLayout disposicion(parrafo, letra);
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disposicion.setTextOption(opcion);
        const qsizetype antes = lineas.size();
        disposicion.beginLayout();
        for (QTextLine linea = disposicion.createLine(); linea.isValid();
             linea = disposicion.createLine()) {
            linea.setLineWidth(std::max(1, ancho));
            QString trozo = parrafo.mid(linea.textStart(), linea.textLength());
            while (trozo.endsWith(u' '))
                trozo.chop(1);
            lineas.append(trozo);
        }
        disposicion.endLayout();
        if (lineas.size() == antes)
            lineas.append(QString());
    }
    return lineas.join(u'\n');
}

QRect escritorioEn(const QPoint &punto)
{
    if (const QScreen *pantalla = QGuiApplication::screenAt(punto))
        return pantalla->virtualGeometry();
    if (const QScreen *principal = QGuiApplication::primaryScreen())
        return principal->virtualGeometry();
    return {};
}

// The hint's text as drawn at `punto`: after one blank, on one line when it fits on the desktop
// beside the margins, otherwise wrapped to it.
QString lineasHint(const QString &texto, const QFont &letra, const QPoint &punto)
{
    const QString linea = QLatin1Char(' ') + texto;
    const QRect escritorio = escritorioEn(punto);
    const int ancho = escritorio.width() - kMargenAncho;
    if (!escritorio.isValid() || QFontMetrics(letra).size(0, linea).width() <= ancho)
        return linea;
    return envolver(linea, letra, ancho);
}
} // namespace

QRect AjustarRectanguloHint(const QRect &pedido, const QRect &escritorio)
{
    // A hint never grows past the desktop: a longer text is wrapped to its width, and what
    // is left below its bottom edge is cut.
    QRect r(pedido.topLeft(), QSize(pedido.width() + kMargenAncho, pedido.height() + kMargenAlto)
                                  .boundedTo(escritorio.size()));
    if (r.right() > escritorio.right())
        r.moveRight(escritorio.right());
    if (r.bottom() > escritorio.bottom())
        r.moveBottom(escritorio.bottom());
    if (r.left() < escritorio.left())
        r.moveLeft(escritorio.left());
    if (r.top() < escritorio.top())
        r.moveTop(escritorio.top());
    return r;
}

TGraphicHintWindow::TGraphicHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_temporizador(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont letra(QStringLiteral("Arial"));
    letra.setBold(true);
    setFont(letra);
    m_temporizador->setSingleShot(true);
    connect(m_temporizador, &QTimer::timeout, this, &QWidget::hide);
}

QRect TGraphicHintWindow::CalcHintRect(const QPoint &punto, const QString &texto) const
{
    return QRect(punto, QFontMetrics(font()).size(0, lineasHint(texto, font(), punto)));
}

void TGraphicHintWindow::ActivateHint(const QRect &pedido, const QString &texto)
{
    m_texto = texto;
    const QRect escritorio = escritorioEn(pedido.topLeft());
    const QRect r = escritorio.isValid()
                        ? AjustarRectanguloHint(pedido, escritorio)
                        : QRect(pedido.topLeft(), pedido.size() + QSize(kMargenAncho, kMargenAlto));
    setGeometry(r);
    show();
    raise();
    update();
    m_temporizador->start(kDuracionMs);
}

void TGraphicHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, 18, height()), palette().color(QPalette::Button));
    p.setPen(Qt::black);
    p.setFont(font());
    const QFontMetrics fm(font());
    const QString texto = lineasHint(m_texto, font(), pos());
    const int alto = fm.size(0, texto).height();
    // A text cut at the desktop's bottom edge shows its beginning.
    p.drawText(
        QRect(kMargenAncho, std::max(0, height() / 2 - alto / 2), width() - kMargenAncho, alto),
        Qt::AlignLeft, texto);
}

TGraphicHintWindow *TGraphicHintWindow::Instalar()
{
    if (!g_hint) {
        g_hint = new TGraphicHintWindow;
        qApp->installEventFilter(g_hint);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_hint.data(),
                         &QObject::deleteLater);
    }
    return g_hint;
}

TGraphicHintWindow *TGraphicHintWindow::Instalada()
{
    return g_hint;
}

bool TGraphicHintWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->toolTip().isEmpty())
            return false;
        // Tips that hold outside text come escaped as markup; the hint draws what they read.
        const QString texto = textoDePista(w->toolTip());
        const auto *ayuda = static_cast<QHelpEvent *>(event);
        m_origen = w;
        // Below the cursor, so the hint never covers the point the user is on.
        const QPoint punto = ayuda->globalPos() + QPoint(0, 20);
        ActivateHint(CalcHintRect(punto, texto), texto);
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        if (watched == m_origen)
            hide();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (isVisible())
            hide();
        break;
    default:
        break;
    }
    return false;
}

} // namespace qlm
