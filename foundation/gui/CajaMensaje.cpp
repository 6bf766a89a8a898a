#include "gui/CajaMensaje.h"

#include "gui/TextoLargo.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocumentFragment>

#include <algorithm>

namespace qlm {

namespace {
// Room kept for the window's frame and title bar, which the box's own size does not count.
constexpr int kMarcoVentana = 48;
constexpr int kAnchoMinimo = 220;
constexpr int kAnchoCorriente = 500;
} // namespace

CajaMensaje::CajaMensaje(QWidget *padre, const QString &titulo, const QString &texto,
                         QMessageBox::Icon icono, QMessageBox::StandardButtons botones,
                         QMessageBox::StandardButton porDefecto)
    : QDialog(padre), m_texto(new TextoLargo(this)),
      m_botones(new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(botones)), this))
{
    setObjectName(QStringLiteral("cajaMensaje"));
    setWindowTitle(titulo);
    setModal(true);
    m_texto->setObjectName(QStringLiteral("textoMensaje"));
    m_texto->setTexto(texto);
    m_texto->installEventFilter(this);

    auto *capas = new QGridLayout(this);
    capas->setSizeConstraint(QLayout::SetFixedSize);
    int columna = 0;
    if (icono != QMessageBox::NoIcon) {
        auto *imagen = new QLabel(this);
        imagen->setObjectName(QStringLiteral("iconoMensaje"));
        const auto cual = icono == QMessageBox::Warning    ? QStyle::SP_MessageBoxWarning
                          : icono == QMessageBox::Critical ? QStyle::SP_MessageBoxCritical
                          : icono == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                                           : QStyle::SP_MessageBoxInformation;
        const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        imagen->setPixmap(style()->standardIcon(cual, nullptr, this).pixmap(lado, lado));
        imagen->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        capas->addWidget(imagen, 0, 0, Qt::AlignTop);
        columna = 1;
    }
    capas->addWidget(m_texto, 0, columna);
    capas->addWidget(m_botones, 1, 0, 1, columna + 1);
    capas->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);

    const QList<QAbstractButton *> todos = m_botones->buttons();
    for (QAbstractButton *b : todos) {
        connect(b, &QAbstractButton::clicked, this, [this, b] {
            m_pulsado = QMessageBox::StandardButton(int(m_botones->standardButton(b)));
            done(int(m_pulsado));
        });
    }
    // Escape and the window's close answer as the box's way out: its only button, else the
    // one that cancels, else the one that says no. Without any, the box waits for a choice.
    if (todos.size() == 1) {
        m_escape = QMessageBox::StandardButton(int(m_botones->standardButton(todos.first())));
    } else {
        for (const auto papel : {QDialogButtonBox::RejectRole, QDialogButtonBox::NoRole}) {
            for (QAbstractButton *b : todos) {
                if (m_escape == QMessageBox::NoButton && m_botones->buttonRole(b) == papel)
                    m_escape = QMessageBox::StandardButton(int(m_botones->standardButton(b)));
            }
        }
    }
    QPushButton *primero = nullptr;
    if (porDefecto != QMessageBox::NoButton)
        primero = m_botones->button(QDialogButtonBox::StandardButton(int(porDefecto)));
    for (QAbstractButton *b : todos) {
        const auto papel = m_botones->buttonRole(b);
        if (!primero &&
            (papel == QDialogButtonBox::AcceptRole || papel == QDialogButtonBox::YesRole))
            primero = qobject_cast<QPushButton *>(b);
    }
    if (!primero && !todos.isEmpty())
        primero = qobject_cast<QPushButton *>(todos.first());
    if (primero) {
        primero->setDefault(true);
        primero->setFocus();
    }
    ajustar();
}

void CajaMensaje::reject()
{
    if (m_escape == QMessageBox::NoButton)
        return;
    m_pulsado = m_escape;
    done(int(m_escape));
}

void CajaMensaje::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        colocar();
    QDialog::showEvent(event);
}

// Over the middle of the window the box belongs to, where the user is looking; without one
// shown, over the middle of the screen. Either way it comes back inside the screen. Placed
// here, once its screen is known for sure, the box counts as placed and the toolkit leaves it
// where it is.
void CajaMensaje::colocar()
{
    QWidget *dueno = parentWidget() ? parentWidget()->window() : nullptr;
    if (dueno && (!dueno->isVisible() || dueno->isMinimized()))
        dueno = nullptr;
    QScreen *pantalla = dueno && dueno->screen() ? dueno->screen() : screen();
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    if (pantalla != screen())
        setScreen(pantalla);
    ajustar();
    const QRect zona = pantalla->availableGeometry();
    // A window's position is its frame's. Before the window manager has framed the box its
    // frame is not known: room is left above it for a title bar.
    QRect g = frameGeometry();
    const int arriba = g == geometry() ? kMarcoVentana / 2 : 0;
    g.moveCenter(dueno ? dueno->frameGeometry().center() : zona.center());
    g.moveRight(std::min(g.right(), zona.right()));
    g.moveBottom(std::min(g.bottom(), zona.bottom()));
    g.moveLeft(std::max(g.left(), zona.left()));
    g.moveTop(std::max(g.top(), zona.top() + arriba));
    move(g.topLeft());
}

void CajaMensaje::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copiar();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CajaMensaje::eventFilter(QObject *objeto, QEvent *event)
{
    // In the text itself Ctrl+C copies what is selected; with nothing selected, the whole.
    if (objeto == m_texto && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copiar();
        return true;
    }
    return QDialog::eventFilter(objeto, event);
}

// Ctrl+C gives the text to whoever must read it elsewhere (a colleague, the help desk): what
// the user selected in it, or else all of it, as shown.
void CajaMensaje::copiar()
{
    const QTextCursor cursor = m_texto->textCursor();
    const QString texto =
        cursor.hasSelection() ? cursor.selection().toPlainText() : m_texto->toPlainText();
    if (QClipboard *portapapeles = QGuiApplication::clipboard())
        portapapeles->setText(texto);
}

// The text takes the width it needs up to a comfortable line, and the height it needs up to
// what the screen leaves once the buttons and the frame are counted; beyond that it scrolls.
void CajaMensaje::ajustar()
{
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect zona = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
    const int anchoMaximo = std::max(kAnchoMinimo, std::min(kAnchoCorriente, zona.width() / 2));
    const int ancho = std::clamp(m_texto->anchoNatural(), kAnchoMinimo, anchoMaximo);

    // What the box takes besides its text: buttons, margins, spacing.
    const QMargins margenes = layout()->contentsMargins();
    const int resto = margenes.top() + margenes.bottom() + m_botones->sizeHint().height() +
                      layout()->spacing() + kMarcoVentana;
    const int altoMaximo = std::max(60, zona.height() - resto);

    int alto = m_texto->altoPara(ancho);
    if (alto > altoMaximo) {
        const int barra = m_texto->verticalScrollBar()->sizeHint().width();
        m_texto->setFixedSize(ancho + barra, altoMaximo);
    } else {
        m_texto->setFixedSize(ancho, std::max(alto, fontMetrics().height()));
    }
    adjustSize();
}

} // namespace qlm
