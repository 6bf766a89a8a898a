/*
 * Builds a fixed-size window with a banner, a text browser and one closing button, all in the
 * constructor. Each piece is a child of the window or of one of its panels, so Qt deletes it along
 * with the window.
 */
#include "shell/UAjudaWeb.h"

#include <QAction>
#include <QLabel>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qlm {

TFAjudaWeb::TFAjudaWeb(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_web(new QTextBrowser(this)), m_action1(new QAction(QStringLiteral("Acepta"), this))
{
    setObjectName(QStringLiteral("FAjudaWeb"));
    setWindowTitle(QStringLiteral("Ayuda ZOTA PYMEs 2006"));
    // The height is the sum of the three strips stacked without margins or spacing: 152 for the
    // banner, 369 for the browser and 50 for the bar make 571. Change them together.
    setFixedSize(674, 571);

    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(152);
    banner->setAutoFillBackground(true);
    auto *titulo = new QLabel(QStringLiteral("AYUDA ZOTA PYMEs 2006"), banner);
    QFont letra(QStringLiteral("Tahoma"));
    letra.setPointSize(16);
    letra.setBold(true);
    letra.setItalic(true);
    titulo->setFont(letra);
    auto *version = new QLabel(QStringLiteral("Versión: 1.0"), banner);
    auto *fecha = new QLabel(QStringLiteral("Fecha: 04/01/2006"), banner);
    m_etiquetas = {titulo, version, fecha};
    auto *textos = new QVBoxLayout(banner);
    textos->addStretch();
    for (QLabel *l : std::as_const(m_etiquetas))
        textos->addWidget(l);

    m_web->setObjectName(QStringLiteral("web"));
    m_web->setFixedHeight(369);
    // A clicked link now only emits anchorClicked; the browser does not navigate by itself.
    m_web->setOpenLinks(false);

    auto *inferior = new QWidget(this);
    inferior->setFixedHeight(50);
    auto *barra = new QToolBar(inferior);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_action1->setObjectName(QStringLiteral("Action1"));
    barra->addAction(m_action1);
    auto *botones = new QHBoxLayout(inferior);
    botones->addStretch();
    botones->addWidget(barra);
    botones->addStretch();
    // close() hides the window without deleting it, as WA_DeleteOnClose is not set here, so the
    // same object can be shown again.
    connect(m_action1, &QAction::triggered, this, &QWidget::close);

    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(banner);
    capas->addWidget(m_web, 1);
    capas->addWidget(inferior);
}

} // namespace qlm
