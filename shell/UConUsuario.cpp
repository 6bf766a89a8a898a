/*
 * Asks for a yes or no before a submission, with two paragraphs of warning in a read-only browser
 * above a bar with two actions. The constructor does all the work: it picks the texts, lays out
 * the window and connects the actions. The answer leaves in two forms, the dialog's result code
 * and the Aceptado flag; the submission itself is not done here.
 */
#include "shell/UConUsuario.h"

#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QFrame>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qlm {

TFConfirmacion::TFConfirmacion(int idioma, QWidget *parent)
    : QDialog(parent), m_ayuda(new QTextBrowser(this)), m_aceptar(new QAction(this)),
      m_cancelar(new QAction(this))
{
    using textos::porIdioma;
    setObjectName(QStringLiteral("FConfirmacion"));
    setFixedSize(527, 243);
    setWindowTitle(
        porIdioma(idioma, QStringLiteral("Confirmación de presentación del informe a KORVENAT."),
                  QStringLiteral("Confirmació de presentació de l'informe a KORVENAT.")));
    const QString primero = porIdioma(
        idioma,
        QStringLiteral("ASEGÚRESE DE QUE TODAS LAS INFORMACIONES Y DATOS CUMPLIMENTADOS SON "
                       "CORRECTOS. UNA VEZ OBTENIDO EL CÓDIGO KORVENAT NO PODRÁ MODIFICAR "
                       "NINGÚN DATO EN SU FORMULARIO."),
        QStringLiteral("ASSEGURE'S QUE TOTES LES INFORMACIONS I DADES EMPLENADES SÓN "
                       "CORRECTES. UNA VEGADA OBTINGUT EL CODI KORVENAT NO PODRÀ MODIFICAR CAP "
                       "DADA EN EL SEU FORMULARI."));
    const QString segundo = porIdioma(
        idioma,
        QStringLiteral("SI DESEA CONECTARSE Y PRESENTAR EL INFORME A KORVENAT PULSE ACEPTAR. SI "
                       "DESEA REVISAR SU INFORME Y PRESENTARLO EN OTRO MOMENTO PULSE CANCELAR."),
        QStringLiteral("SI DESITJA CONNECTAR-SE I PRESENTAR EL INFORME A KORVENAT POLSA "
                       "ACCEPTAR. SI DESITJA REVISAR EL SEU INFORME I PRESENTAR-LO EN ALTRE "
                       "MOMENT POLSANT CANCEL·LAR."));
    m_aceptar->setObjectName(QStringLiteral("Aceptar"));
    m_aceptar->setText(porIdioma(idioma, QStringLiteral("Aceptar"), QStringLiteral("Acceptar")));
    m_cancelar->setObjectName(QStringLiteral("Cancelar"));
    m_cancelar->setText(
        porIdioma(idioma, QStringLiteral("Cancelar"), QStringLiteral("Cancel·lar")));

    // Heading style: Arial bold black; an empty paragraph before each text.
    m_ayuda->setObjectName(QStringLiteral("ayuda"));
    QFont titulo(QStringLiteral("Arial"), 10);
    titulo.setBold(true);
    m_ayuda->setFont(titulo);
    m_ayuda->setPlainText(QStringLiteral("\n") + primero + QStringLiteral("\n\n") + segundo);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // The panel takes 201 of the window's 243 pixels, which leaves 42 for the margins, the spacing
    // and the bar. A longer text scrolls inside the browser instead of growing the window.
    panel->setFixedHeight(201);
    auto *capasPanel = new QVBoxLayout(panel);
    capasPanel->setContentsMargins(2, 2, 2, 2);
    capasPanel->addWidget(m_ayuda);

    auto *barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adding an action to a bar does not hand over its ownership: both stay children of the
    // dialog.
    barra->addAction(m_aceptar);
    barra->addAction(m_cancelar);
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(barra);
    fila->addStretch();

    auto *capas = new QVBoxLayout(this);
    capas->addWidget(panel);
    capas->addLayout(fila);

    // The flag is set before accept() so that it already holds when the dialog's signals fire and
    // exec() returns. Cancel and the Escape key go through reject() and leave it untouched, false
    // in a new dialog.
    connect(m_aceptar, &QAction::triggered, this, [this] {
        Aceptado = true;
        accept();
    });
    connect(m_cancelar, &QAction::triggered, this, &QDialog::reject);
}

} // namespace qlm
