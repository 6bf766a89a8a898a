#include "shell/TrasReposo.h"

#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

namespace qlm {

void TrasReposo::ejecutar(QWidget *ventana, std::function<void()> accion)
{
    new TrasReposo(ventana, std::move(accion), false);
}

void TrasReposo::ejecutarAlVerse(QWidget *ventana, std::function<void()> accion)
{
    new TrasReposo(ventana, std::move(accion), true);
}

TrasReposo::TrasReposo(QWidget *ventana, std::function<void()> accion, bool esperarVista)
    : QObject(ventana), m_ventana(ventana), m_accion(std::move(accion))
{
    // Drawing reaches the widget as update requests and paints, and its native window as
    // exposes and resizes.
    ventana->installEventFilter(this);
    QWindow *nativa = ventana->windowHandle();
    if (nativa)
        nativa->installEventFilter(this);
    // Without a native window yet there is no exposure to wait for.
    if (!esperarVista || !nativa || nativa->isExposed())
        contar();
}

void TrasReposo::contar()
{
    // A timer due at every pass: each turn ends one pass of the loop, and the loop lets the
    // window system's events and the posted ones go before it.
    m_temporizador = startTimer(0);
}

bool TrasReposo::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Expose:
        if (m_temporizador == 0 && m_ventana && m_ventana->windowHandle() == objeto &&
            m_ventana->windowHandle()->isExposed())
            contar();
        m_ocupada = true;
        break;
    case QEvent::WindowActivate:
        // A window the user has activated is there to be used, exposed or not as far as the
        // window system told.
        if (m_temporizador == 0 && objeto == m_ventana)
            contar();
        m_ocupada = true;
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
    case QEvent::Paint:
        m_ocupada = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

void TrasReposo::timerEvent(QTimerEvent *evento)
{
    if (evento->timerId() != m_temporizador)
        return QObject::timerEvent(evento);
    if (m_ocupada && ++m_pases < kMaximoPases) {
        m_ocupada = false;
        return;
    }
    killTimer(m_temporizador);
    // Gone once this pass is over; the action may run a modal window's loop meanwhile.
    deleteLater();
    if (!m_ventana)
        return;
    m_ventana->removeEventFilter(this);
    if (QWindow *nativa = m_ventana->windowHandle())
        nativa->removeEventFilter(this);
    m_accion();
}

} // namespace qlm
