#include "gui/UBarraP.h"

#include "gui/UNivelAccion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace qlm {

TFbarra::TFbarra(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_imagen(new QLabel(this)),
      m_nivel(new TNivelAccion(this))
{
    setObjectName(QStringLiteral("Fbarra"));
    setFixedSize(350, 73);

    // A button-face field with a raised frame 2 px wide: white above and left, grey below
    // and right.
    QPixmap fondo(350, 73);
    fondo.fill(palette().color(QPalette::Button));
    {
        QPainter p(&fondo);
        for (int i = 0; i < 2; ++i) {
            p.setPen(Qt::white);
            p.drawLine(i, i, 349 - i, i);
            p.drawLine(i, i, i, 72 - i);
            p.setPen(QColor(128, 128, 128));
            p.drawLine(i, 72 - i, 349 - i, 72 - i);
            p.drawLine(349 - i, i, 349 - i, 72 - i);
        }
    }
    m_imagen->setPixmap(fondo);
    m_imagen->setGeometry(0, 0, 350, 73);

    m_nivel->setObjectName(QStringLiteral("NivelAccion1"));
    m_nivel->Accion = QStringLiteral("Generant Formulari...\\Generando Formulario...");
    // The selection colour: it stands out against the window on any desktop theme, light or
    // dark, where a fixed colour would vanish on one of them.
    m_nivel->Color = palette().color(QPalette::Highlight);
    m_nivel->move(0, 0);
    m_nivel->raise();
}

void TFbarra::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_nivel->Reiniciar();
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
}

} // namespace qlm
