#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace qlm {

// Runs an action once a window has gone through a whole pass of the event loop without being
// resized, laid out or drawn, so that the action's own work never shares a pass with the
// window's and the user's input gets its turn between the two: the window manager's resize,
// expose and activation of the main window come together, and the report manager built in
// that same pass held the user's input for both. The action never runs in the pass this is
// made in; after `kMaximoPases` passes it runs anyway, should the window never rest. Nothing
// runs when the window has gone first.
class TrasReposo : public QObject
{
public:
    static constexpr int kMaximoPases = 50;

    static void ejecutar(QWidget *ventana, std::function<void()> accion);
    // The same, counted from the moment the window is on the screen: a window just shown is
    // drawn only once the window system exposes it, which may take a round trip to a window
    // manager, and the passes before that are no rest.
    static void ejecutarAlVerse(QWidget *ventana, std::function<void()> accion);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void timerEvent(QTimerEvent *evento) override;

private:
    TrasReposo(QWidget *ventana, std::function<void()> accion, bool esperarVista);
    void contar();

    QPointer<QWidget> m_ventana;
    std::function<void()> m_accion;
    // The pass this is made in counts as a busy one: it may be the one that draws the window.
    bool m_ocupada = true;
    int m_pases = 0;
    int m_temporizador = 0;
};

} // namespace qlm
