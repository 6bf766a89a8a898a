/*
 * Builds the dialog that explains a failed submission in Spanish or Valencian. The reason stored
 * by SetMensaje is read when the window shows: showEvent calls Rellenar, which writes the whole
 * text anew. The reason therefore has to be set before the show, or Rellenar called again after
 * it. One button accepts the dialog, while the help button's work opens a second, modal window.
 */
#include "gui/UPresentar.h"

#include "gui/UAyuda00.h"

#include <QAction>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qlm {

TFPresentar::TFPresentar(int idioma, QWidget *parent, const QString &carpetaPrograma)
    : QDialog(parent), ayuda(new QTextBrowser(this)), BitBtn2(new QPushButton(this)),
      BitBtn3(new QPushButton(this)), m_idioma(idioma), m_carpeta(carpetaPrograma)
{
    const bool es = idioma == 0;
    setObjectName(QStringLiteral("FPresentar"));
    setWindowTitle(QStringLiteral("Avís: Error a l'obtenir el codi "));
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setReadOnly(true);
    // Keeps the browser from leaving this text when a link is clicked.
    ayuda->setOpenLinks(false);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(es ? QStringLiteral("&Volver al formulario")
                        : QStringLiteral("&Torna al formulari"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(es ? QStringLiteral("&Ayuda") : QStringLiteral("&Ajuda"));
    // Hidden but still connected below; BitBtn3Click is public and can also be called directly.
    BitBtn3->setVisible(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn3);
    botones->addWidget(BitBtn2);
    auto *capas = new QVBoxLayout(this);
    capas->addWidget(ayuda);
    capas->addLayout(botones);
    resize(520, 320);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

bool TFPresentar::BitBtn3Click()
{
    // The help window finds the page the way every help button does; it is shown only when
    // it has one.
    const bool es = m_idioma == 0;
    TFAyuda00 ventana(this, m_carpeta);
    ventana.setWindowTitle(es ? QStringLiteral("Ayuda") : QStringLiteral("Ajuda"));
    ventana.Action1()->setText(es ? QStringLiteral("&Aceptar") : QStringLiteral("&Accepta"));
    ventana.MostrarAyuda(450, 450, QStringLiteral("ajuda_sensecodi.rvf"));
    // The loaded file is known only after MostrarAyuda has run; an empty name means no page, and
    // the window is dropped without being shown.
    if (ventana.FicheroCargado().isEmpty())
        return false;
    ventana.exec();
    return true;
}

void TFPresentar::Rellenar()
{
    const bool es = m_idioma == 0;
    // With no reason set, a general connection error stands in; m_mensaje itself stays empty.
    const QString mensaje = m_mensaje.isEmpty() ? (es ? QStringLiteral("Error de conexión")
                                                      : QStringLiteral("Error de connexió"))
                                                : m_mensaje;
    const QStringList parrafos{
        es ? QStringLiteral("Ha ocurrido el siguiente error a la hora de presentar el informe:")
           : QStringLiteral("Ha ocorregut el següent error a l'hora de presentar l'informe:"),
        mensaje,
        es ? QStringLiteral("Es recomendable que solucione el error y vuelva a intentar más tarde "
                            "presentar el informe a KORVENAT")
           : QStringLiteral("És recomanable que solucioni l'error i torni a intentar més tard "
                            "presentar l'informe a KORVENAT"),
        es ? QStringLiteral("Presione Volver al formulario, para volver a intentar presentar el "
                            "informe a KORVENAT.")
           : QStringLiteral("Polsa Torna al formulari, per tornar a intentar presentar l'informe "
                            "a KORVENAT."),
    };
    // Without this, showing the window again would add the text a second time.
    ayuda->clear();
    QTextCursor cursor(ayuda->document());
    QTextCharFormat titulo;
    titulo.setFontFamilies({QStringLiteral("Arial")});
    titulo.setFontWeight(QFont::Bold);
    bool primero = true;
    for (const QString &p : parrafos) {
        // One block before each paragraph but the first and one after each paragraph leave an
        // empty line between neighbours, and an empty block at the end.
        if (!primero)
            cursor.insertBlock();
        primero = false;
        // Inserted as text: a reply holding markup shows its characters, nothing else.
        cursor.insertText(p, titulo);
        cursor.insertBlock();
    }
}

void TFPresentar::showEvent(QShowEvent *event)
{
    // Filled before the base handler, so the text is in place when the window appears.
    Rellenar();
    QDialog::showEvent(event);
}

} // namespace qlm
