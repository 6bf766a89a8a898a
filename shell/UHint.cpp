#include "shell/UHint.h"

#include "gui/TextoPlano.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace qlm {
namespace {
QPointer<TGraphicHintWindow> g_hint;
constexpr int kDuracionMs = 10000;
} // namespace

QRect AjustarRectanguloHint(const QRect &pedido, const QRect &escritorio)
{
    QRect r(pedido.topLeft(), QSize(pedido.width() + 20, pedido.height() + 14));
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
    const QFontMetrics fm(font());
    const QSize tamano = fm.size(0, QLatin1Char(' ') + texto);
    return QRect(punto, tamano);
}

void TGraphicHintWindow::ActivateHint(const QRect &pedido, const QString &texto)
{
    m_texto = texto;
    QRect escritorio;
    if (const QScreen *pantalla = QGuiApplication::screenAt(pedido.topLeft()))
        escritorio = pantalla->virtualGeometry();
    else if (const QScreen *principal = QGuiApplication::primaryScreen())
        escritorio = principal->virtualGeometry();
    const QRect r = escritorio.isValid() ? AjustarRectanguloHint(pedido, escritorio)
                                         : QRect(pedido.topLeft(), pedido.size() + QSize(20, 14));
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
    const QString texto = QLatin1Char(' ') + m_texto;
    const int alto = fm.size(0, texto).height();
    p.drawText(QRect(20, height() / 2 - alto / 2, width() - 20, alto), Qt::AlignLeft, texto);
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
