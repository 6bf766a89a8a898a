/*
 * Builds a small fixed-size dialog: a white panel with a product label and a text box, above a
 * strip whose button accepts it. The constructor lays the widgets out and gives the caption and
 * the button provisional Spanish wording. Each show then replaces that wording, and fills the box,
 * from the main window's interface texts, so a change in those texts appears the next time the
 * dialog is shown.
 */
#include "shell/UQuant.h"

#include "gui/AceptarConIntro.h"
#include "gui/TextoPlano.h"

#include "report/Principal.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qlm {

TFQuant::TFQuant(QWidget *parent)
    : QDialog(parent), m_memo(new QTextBrowser(this)),
      m_action1(new QAction(QStringLiteral("Aceptar"), this))
{
    setObjectName(QStringLiteral("FQuant"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    // CustomizeWindowHint drops the default set of title bar parts, so just the listed ones remain
    // and there is no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(319, 284);

    auto *superior = new QWidget(this);
    // A child widget does not paint its own background by default; without this the white palette
    // set below would not show.
    superior->setAutoFillBackground(true);
    QPalette blanco = superior->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    superior->setPalette(blanco);

    // The product picture is installation data; the product's name stands in for it.
    auto *producto = new QLabel(QStringLiteral("KORVENAT - QUELM"), superior);
    producto->setObjectName(QStringLiteral("Image1"));
    producto->setFixedSize(200, 60);
    producto->setAlignment(Qt::AlignCenter);
    QFont grande(QStringLiteral("Tahoma"), 11);
    grande.setBold(true);
    producto->setFont(grande);

    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setFixedSize(273, 143);
    QFont negrita(QStringLiteral("Tahoma"));
    negrita.setBold(true);
    m_memo->setFont(negrita);
    new AceptarConIntro(this, m_memo);

    auto *capasSuperior = new QVBoxLayout(superior);
    capasSuperior->addWidget(producto, 0, Qt::AlignHCenter);
    capasSuperior->addWidget(m_memo, 0, Qt::AlignHCenter);

    auto *inferior = new QWidget(this);
    inferior->setFixedHeight(41);
    auto *barra = new QToolBar(inferior);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_action1->setObjectName(QStringLiteral("Action1"));
    barra->addAction(m_action1);
    auto *capasInferior = new QHBoxLayout(inferior);
    capasInferior->addStretch();
    capasInferior->addWidget(barra);
    capasInferior->addStretch();
    connect(m_action1, &QAction::triggered, this, &QDialog::accept);

    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    // The panel takes the height that the strip leaves: 284 - 41 = 243 pixels.
    capas->addWidget(superior, 1);
    capas->addWidget(inferior);
}

void TFQuant::showEvent(QShowEvent *event)
{
    // Without a main window the caption and button keep the constructor's wording and the box
    // keeps what it had.
    if (IPrincipal *principal = FPrincipal()) {
        const xml::XmlDocument &textos = principal->TextosInterfaz();
        const QString seccion = QStringLiteral("Acercade");
        setWindowTitle(textos::Texto(textos, seccion, QStringLiteral("Quant_caption")));
        m_action1->setText(textos::Texto(textos, seccion, QStringLiteral("aceptar_caption")));
        ponerPista(m_action1, textos::Texto(textos, seccion, QStringLiteral("aceptar_hint")));
        m_memo->clear();
        // Set as plain text, so that markup characters in it appear as written.
        m_memo->setPlainText(textos::Texto(textos, seccion, QStringLiteral("memo")));
    }
    QDialog::showEvent(event);
}

} // namespace qlm
