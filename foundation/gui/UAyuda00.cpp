/*
 * Shows an HTML help page in a text browser above a panel with an accept action. MostrarAyuda
 * sizes the window, finds the page through RutaAyuda, loads it as UTF-8 and keeps its path in
 * m_fichero, which ends up empty when no page was loaded. The bar holding the action is in no
 * layout, so CentrarBarra places it by hand after a load and on each resize.
 */
#include "gui/UAyuda00.h"

#include "gui/AceptarConIntro.h"

#include "instalacion/Rutas.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qlm {

TFAyuda00::TFAyuda00(QWidget *parent, const QString &carpetaPrograma)
    : QDialog(parent), m_carpeta(carpetaPrograma), m_memo(new QTextBrowser(this)),
      m_panelInferior(new QWidget(this)), m_barra(new QToolBar(m_panelInferior)),
      m_action1(new QAction(QStringLiteral("Accepta"), this))
{
    if (m_carpeta.isEmpty())
        m_carpeta = QCoreApplication::applicationDirPath();
    setObjectName(QStringLiteral("FAyuda00"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint |
                   Qt::CustomizeWindowHint);
    resize(320, 181);

    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setOpenExternalLinks(false);
    m_memo->setFont(QFont(QStringLiteral("Tahoma")));
    new AceptarConIntro(this, m_memo);

    m_action1->setObjectName(QStringLiteral("Action1"));
    m_barra->addAction(m_action1);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_panelInferior->setFixedHeight(45);
    connect(m_action1, &QAction::triggered, this, &QDialog::accept);

    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(m_memo, 1);
    capas->addWidget(m_panelInferior);
}

QString TFAyuda00::RutaAyuda(const QString &carpetaPrograma, const QString &fichero)
{
    QString nombre = fichero;
    // "guia.rvf" becomes "guia.html", whatever the case of the extension; a name with another
    // ending is looked up unchanged.
    if (nombre.endsWith(QStringLiteral(".rvf"), Qt::CaseInsensitive))
        nombre = nombre.chopped(4) + QStringLiteral(".html");
    // Only a plain name inside the help folder: a caller's text never walks out of it.
    if (nombre.isEmpty() || nombre.contains(u'/') || nombre.contains(u'\\') || nombre == u"..")
        return {};
    // The path is returned only if a regular file is there, so an empty result covers both a
    // refused name and a missing page.
    const QString ruta = rutas::Resolver(carpetaPrograma, QStringLiteral("ayuda/") + nombre);
    return QFileInfo(ruta).isFile() ? ruta : QString();
}

void TFAyuda00::MostrarAyuda(int alto, int ancho, const QString &fichero)
{
    resize(ancho, alto);
    // Cleared before the lookup, so a failed load cannot leave the previous page on view.
    m_memo->clear();
    m_fichero = RutaAyuda(m_carpeta, fichero);
    if (!m_fichero.isEmpty()) {
        QFile f(m_fichero);
        if (f.open(QIODevice::ReadOnly)) {
            // Set before the HTML, so that pictures named by relative paths are looked for beside
            // the page.
            m_memo->setSearchPaths({QFileInfo(m_fichero).absolutePath()});
            m_memo->setHtml(QString::fromUtf8(f.readAll()));
        } else {
            // Found but not readable counts as not loaded, which keeps FicheroCargado in step with
            // the empty browser.
            m_fichero.clear();
        }
    }
    CentrarBarra();
}

void TFAyuda00::CentrarBarra()
{
    m_barra->adjustSize();
    // With a text 320 wide the bar starts at 160 - 34 = 126; below a width of 68 it stays at the
    // left edge instead of going negative.
    m_barra->move(qMax(0, m_memo->width() / 2 - 34),
                  (m_panelInferior->height() - m_barra->height()) / 2);
}

void TFAyuda00::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    CentrarBarra();
}

} // namespace qlm
