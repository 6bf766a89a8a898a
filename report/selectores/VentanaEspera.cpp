/*
 * Builds a small caption window and centres it on a screen. The constructor lays out a picture
 * beside the label, and Mostrar sizes, places and shows the window, so a caller can set the
 * caption first and have it measured.
 */
#include "report/selectores/VentanaEspera.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace qlm::selectores {

VentanaEspera::VentanaEspera(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_etiqueta(new QLabel(QStringLiteral("Inicializando ..."), this))
{
    setObjectName(QStringLiteral("FEspera"));
    // Showing the window must not take the keyboard focus from the one being waited on.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_etiqueta->setObjectName(QStringLiteral("etiqueta"));
    m_etiqueta->setTextFormat(Qt::PlainText);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSize(10);
    fuente.setBold(true);
    m_etiqueta->setFont(fuente);
    auto *imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("imagen"));
    imagen->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    auto *disposicion = new QHBoxLayout(this);
    disposicion->setContentsMargins(16, 12, 24, 12);
    disposicion->setSpacing(12);
    disposicion->addWidget(imagen);
    disposicion->addWidget(m_etiqueta, 1);
    setAutoFillBackground(true);
    setMinimumWidth(260);
}

void VentanaEspera::Mostrar(const QWidget *referencia)
{
    // The size has to be settled before the centre is computed, since rect() below supplies the
    // width and height.
    adjustSize();
    const QScreen *pantalla = referencia ? referencia->screen() : nullptr;
    // With no screen at all the window is shown wherever the system places it.
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (pantalla) {
        QRect zona = rect();
        zona.moveCenter(pantalla->availableGeometry().center());
        move(zona.topLeft());
    }
    show();
    raise();
}

} // namespace qlm::selectores
