/*
 * Asks whether the company has fewer than 50 workers or 50 and more, and passes the answer on to
 * two check boxes owned by the caller. The constructor builds the window in one language and ties
 * its two boxes together. SetCasillas has to run before closing for the caller to receive
 * anything. Aceptar and Cancelar both end in cerrar, which ticks the caller's box and then closes
 * the dialog.
 */
#include "report/selectores/UFTamanyoEmpresas.h"

#include "textos/TextosInterfaz.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlm {

using textos::porIdioma;

TFTamanyoempresas::TFTamanyoempresas(int idioma, QWidget *parent)
    : QDialog(parent), m_auto(new QCheckBox(this)), m_sel(new QCheckBox(this)),
      m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FTamanyoempresas"));
    const auto t = [idioma](const char *es, const char *val) {
        return porIdioma(idioma, QString::fromUtf8(es), QString::fromUtf8(val));
    };
    setWindowTitle(t("Tamaño de la empresa/entidad", "Grandària de l'empresa/entitat"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("GroupBox2"));
    QFont negrita = grupo->font();
    negrita.setBold(true);
    grupo->setFont(negrita);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setPlainText(t("Indique el tamaño de la empresa o entidad en la que trabaja la "
                           "persona accidentada.",
                           "Indique la grandària de l'empresa o entitat en què treballa la "
                           "persona accidentada."));
    m_auto->setObjectName(QStringLiteral("Cempresa_auto"));
    m_sel->setObjectName(QStringLiteral("Cempresa_sel"));
    m_auto->setText(t("Menos de 50 personas trabajadoras", "Menys de 50 persones treballadores"));
    m_sel->setText(t("50 personas trabajadoras o más", "50 persones treballadores o més"));
    // Ticked before the signals are connected: the other box starts unticked, so the pair is
    // already consistent. Later, setChecked emits toggled only on a real change, which stops the
    // two handlers from calling each other endlessly.
    m_auto->setChecked(true);
    auto *dentro = new QVBoxLayout(grupo);
    dentro->addWidget(m_memo);
    dentro->addWidget(m_auto);
    dentro->addWidget(m_sel);
    auto *aceptar = new QPushButton(t("Aceptar", "Accepta"), this);
    aceptar->setObjectName(QStringLiteral("Aceptar"));
    auto *disposicion = new QVBoxLayout(this);
    disposicion->addWidget(grupo);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    disposicion->addLayout(botones);
    resize(416, 210);

    // The two options exclude each other: exactly one is always ticked.
    connect(m_auto, &QCheckBox::toggled, this,
            [this](bool marcada) { m_sel->setChecked(!marcada); });
    connect(m_sel, &QCheckBox::toggled, this,
            [this](bool marcada) { m_auto->setChecked(!marcada); });
    connect(aceptar, &QPushButton::clicked, this, &TFTamanyoempresas::Aceptar);
}

void TFTamanyoempresas::SetCasillas(QCheckBox *empresaAuto, QCheckBox *empresaSel)
{
    // Held as QPointer, so a box destroyed with its page reads as null here and cerrar skips the
    // writing.
    m_casillaAuto = empresaAuto;
    m_casillaSel = empresaSel;
}

void TFTamanyoempresas::cerrar(bool aceptado)
{
    // Runs for both outcomes, so cancelling also hands over the current choice. The caller's other
    // box is not unticked here.
    if (m_casillaAuto && m_casillaSel)
        (m_auto->isChecked() ? m_casillaAuto : m_casillaSel)->setChecked(true);
    // Set before accept or reject, so Aceptado already answers correctly for code that runs when
    // the dialog finishes.
    m_aceptado = aceptado;
    if (aceptado)
        accept();
    else
        reject();
}

void TFTamanyoempresas::Aceptar()
{
    cerrar(true);
}

void TFTamanyoempresas::Cancelar()
{
    cerrar(false);
}

} // namespace qlm
