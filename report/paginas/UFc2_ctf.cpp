/*
 * Modal dialog that attaches a document to the report or changes an attachment, working on the
 * current row of the page's table. The user gives a description and picks a file; nothing is
 * copied until AceptarExecute, which copies the file into the report's folder, drops the copy it
 * supersedes and writes the row. Add mode then empties the fields and stays open for the next
 * document, until the user closes it or the table passes its row limit. Modify mode closes after
 * one accepted change. The page supplies the table, the folder and the pending-changes record, so
 * without a page neither mode opens.
 */
#include "report/paginas/UFc2_ctf.h"

#include "gui/Dialogos.h"
#include "gui/IconoBoton.h"
#include "gui/TextoPlano.h"
#include "report/Componentes.h"
#include "report/Principal.h"
#include "report/SeccionesInforme.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"
#include "report/paginas/AdjuntosInforme.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/selectores/UFseleccion.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace qlm {

namespace {

int idioma()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->Idioma() : 0;
}

QString segun(const QString &espanol, const QString &valenciano)
{
    return idioma() == 0 ? espanol : valenciano;
}

QLabel *etiqueta(const QString &nombre, const QString &texto, QWidget *padre)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    QFont fuente(QStringLiteral("Tahoma"));
    l->setFont(fuente);
    return l;
}

} // namespace

TFc2_ctf::TFc2_ctf(TFrame_entidadespag5 *pagina) : TFc2_ctf(pagina, pagina) {}

// Without a page the dialog can be built and shown, but ModoAnadir and ModoModificar return false
// at once and AceptarExecute stops after checking the fields.
TFc2_ctf::TFc2_ctf(QWidget *propietario) : TFc2_ctf(propietario, nullptr) {}

TFc2_ctf::TFc2_ctf(QWidget *propietario, TFrame_entidadespag5 *pagina)
    : QDialog(propietario), m_pagina(pagina)
{
    setObjectName(QStringLiteral("Fc2_ctf"));
    setWindowTitle(QStringLiteral("Adjuntar arxiu / Adjuntar archivo"));
    setModal(true);
    setMinimumWidth(603);

    auto *disposicion = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ActionToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The caption stays empty here because each mode sets its own before opening the dialog.
    Aceptar = barra->addAction(IconoBoton(QStyle::SP_DialogOkButton, style()), QString());
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Cancelar = barra->addAction(IconoBoton(QStyle::SP_DialogCancelButton, style()),
                                QStringLiteral("&Cancelar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    disposicion->addWidget(barra);

    GroupBox2 = new QGroupBox(QStringLiteral("ADJUNTAR ARXIU / ADJUNTAR ARCHIVO"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // A QGroupBox without a focus policy passes the focus it receives on to a child; with one it
    // can keep the focus that AceptarExecute gives it.
    GroupBox2->setFocusPolicy(Qt::StrongFocus);
    QFont negrita(QStringLiteral("Tahoma"));
    negrita.setBold(true);
    GroupBox2->setFont(negrita);
    auto *rejilla = new QGridLayout(GroupBox2);
    disposicion->addWidget(GroupBox2);

    descripcion = new TPBEditEx(GroupBox2);
    descripcion->setObjectName(QStringLiteral("descripcion"));
    // QLineEdit also cuts text set by the program, so a longer description loaded by ModoModificar
    // is shown, and stored again, with its first 55 characters.
    descripcion->setMaxLength(55);
    descripcion->SetNombreCampo(QStringLiteral("Descripció / Descripción"));
    descripcion->SetObligado(true);
    ruta = new TPBEditEx(GroupBox2);
    ruta->setObjectName(QStringLiteral("ruta"));
    // Disabled, so the path comes only from the chooser or from the row being modified. It cannot
    // take the focus either, which is why errors about the path send the focus to bt_ruta.
    ruta->setEnabled(false);
    ponerColor(ruta, colorBlanco());
    ruta->SetNombreCampo(QStringLiteral("Ruta"));
    ruta->SetObligado(true);
    // A long path shows its file name; the whole path is in the hint.
    ruta->SetMostrarFinal(true);
    connect(ruta, &QLineEdit::textChanged, ruta, [this](const QString &texto) {
        ruta->setToolTip(pistaPlana(QDir::toNativeSeparators(texto)));
    });
    bt_ruta = new QPushButton(IconoBoton(QStyle::SP_DirOpenIcon, style()), QString(), GroupBox2);
    bt_ruta->setObjectName(QStringLiteral("bt_ruta"));
    bt_ruta->setCursor(Qt::PointingHandCursor);
    bt_ruta->setToolTip(QStringLiteral("Buscar arxiu / Buscar archivo"));
    ruta->SetCompoFoco(bt_ruta);
    bt_visor = new QPushButton(QStringLiteral("Visualitzar arxiu / Visualizar archivo"), GroupBox2);
    bt_visor->setObjectName(QStringLiteral("bt_visor"));
    bt_visor->setCursor(Qt::PointingHandCursor);
    bt_visor->setToolTip(bt_visor->text());

    rejilla->addWidget(
        etiqueta(QStringLiteral("Label18"), QStringLiteral("DESCRIPCIÓ / DESCRIPCIÓN:"), GroupBox2),
        0, 0);
    rejilla->addWidget(descripcion, 0, 1, 1, 2);
    rejilla->addWidget(
        etiqueta(QStringLiteral("Label4"), QStringLiteral("RUTA / RUTA:"), GroupBox2), 1, 0);
    rejilla->addWidget(ruta, 1, 1);
    rejilla->addWidget(bt_ruta, 1, 2);
    rejilla->addWidget(bt_visor, 2, 1, 1, 2, Qt::AlignLeft);
    rejilla->setColumnStretch(1, 1);
    setTabOrder(descripcion, ruta);
    setTabOrder(ruta, bt_ruta);
    setTabOrder(bt_ruta, bt_visor);

    connect(Aceptar, &QAction::triggered, this, &TFc2_ctf::AceptarExecute);
    connect(Cancelar, &QAction::triggered, this, &TFc2_ctf::CancelarExecute);
    connect(bt_ruta, &QPushButton::clicked, this, &TFc2_ctf::bt_rutaClick);
    connect(bt_visor, &QPushButton::clicked, this, &TFc2_ctf::bt_visorClick);
    for (QWidget *w : {static_cast<QWidget *>(descripcion), static_cast<QWidget *>(bt_ruta),
                       static_cast<QWidget *>(bt_visor)})
        w->installEventFilter(this);
}

TFc2_ctf::~TFc2_ctf() = default;

// The description takes the focus at once: the user types what the document is, then
// chooses it.
void TFc2_ctf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    descripcion->setFocus(Qt::OtherFocusReason);
}

// New documents go into the table's current row, which AceptarExecute moves on after each one.
// Only modify mode sets m_aceptado, so the result is false here even when rows were added.
bool TFc2_ctf::ModoAnadir()
{
    m_modificar = false;
    m_aceptado = false;
    if (!m_pagina)
        return false;
    Aceptar->setText(QStringLiteral("Añadir"));
    exec();
    return m_aceptado;
}

// The row to change must be the table's current one: it is read here to fill the fields and again
// in AceptarExecute to store them. Returns true only if the change was accepted.
bool TFc2_ctf::ModoModificar()
{
    m_modificar = true;
    m_aceptado = false;
    if (!m_pagina)
        return false;
    Aceptar->setText(QStringLiteral("Modificar"));
    const QTableWidget *tabla = m_pagina->Tabla();
    const int fila = tabla->currentRow();
    descripcion->setText(textoCelda(tabla, fila, 0));
    ruta->setText(textoCelda(tabla, fila, seccion::kColumnaFicheroAdjunto));
    exec();
    return m_aceptado;
}

void TFc2_ctf::mensaje(const QString &texto, bool aviso)
{
    const IPrincipal *p = FPrincipal();
    dialogos::mensaje(this, p ? p->GetAplicacion() : QString(), texto,
                      aviso ? dialogos::Icono::Aviso : dialogos::Icono::Informacion,
                      QMessageBox::Ok);
}

// m_rutaAnterior is cleared with the fields, since a path left from this entry would be considered
// for deletion when the next one is accepted.
void TFc2_ctf::olvidar()
{
    descripcion->clear();
    ruta->clear();
    m_rutaAnterior.clear();
    descripcion->setFocus(Qt::OtherFocusReason);
}

// Checks the fields, copies the file, removes superseded copies and only then writes the row.
// Every failure before that returns with the dialog open, the fields kept and the focus on the
// control to correct.
void TFc2_ctf::AceptarExecute()
{
    const QString obligatorio = segun(QStringLiteral("Campo de introducción obligatoria"),
                                      QStringLiteral("Camp d'introducció obligatoria"));
    if (descripcion->text().isEmpty()) {
        mensaje(obligatorio);
        descripcion->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ruta->text().isEmpty()) {
        mensaje(obligatorio);
        bt_ruta->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A click on a toolbar button does not take the focus, so it is moved here; a field being
    // edited gets its focus-out event before the row is written.
    GroupBox2->setFocus(Qt::OtherFocusReason);
    // Without a page there is no table to write into, and no report folder.
    if (!m_pagina)
        return;

    QTableWidget *tabla = m_pagina->Tabla();
    const int fila = tabla->currentRow();
    const QString carpeta = m_pagina->CarpetaSolicitudes();
    const QString informe = m_pagina->Informe();
    // In modify mode this may be the row's own copy, when only the description changed.
    // copiarAdjunto then writes nothing and returns the same path; if that copy no longer exists
    // it reports Error::Copia, and another file has to be chosen.
    const QString origen = ruta->text();
    // The new copy is written first and the copy it replaces removed afterwards, so that a
    // failed copy leaves the row and its file as they were.
    const adjuntos::Resultado copia = adjuntos::copiarAdjunto(
        carpeta, informe, origen, m_pagina->OtrosAdjuntos(fila), m_pagina->Pendientes());
    switch (copia.error) {
    case adjuntos::Error::Ninguno:
        break;
    case adjuntos::Error::Duplicado:
        mensaje(segun(QStringLiteral("Ya hay un documento adjunto con el nombre de fichero \"") +
                          copia.detalle +
                          QStringLiteral("\". Cambie el nombre del fichero antes de adjuntarlo."),
                      QStringLiteral("Ja hi ha un document adjunt amb el nom de fitxer \"") +
                          copia.detalle +
                          QStringLiteral("\". Canvie el nom del fitxer abans d'adjuntar-lo.")));
        bt_ruta->setFocus(Qt::OtherFocusReason);
        return;
    case adjuntos::Error::NombreNoValido:
        mensaje(segun(QStringLiteral("El nombre de fichero \"") + copia.detalle +
                          QStringLiteral("\" no se puede adjuntar. Cambie el nombre del fichero."),
                      QStringLiteral("El nom de fitxer \"") + copia.detalle +
                          QStringLiteral("\" no es pot adjuntar. Canvie el nom del fitxer.")));
        bt_ruta->setFocus(Qt::OtherFocusReason);
        return;
    case adjuntos::Error::Copia:
        mensaje(QStringLiteral("No s'ha pogut afegir el fitxer."));
        bt_ruta->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The copy that was chosen before goes, unless it is the new one or another row's.
    const QStringList otros = m_pagina->OtrosAdjuntos(fila);
    // Compares names without regard to case, as the duplicate check in copiarAdjunto does:
    // "Plano.pdf" and "plano.PDF" count as one copy.
    auto deOtraFila = [&otros](const QString &r) {
        const QString nombre = seccion::nombreAdjunto(r);
        for (const QString &otro : otros) {
            if (seccion::nombreAdjunto(otro).compare(nombre, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // m_rutaAnterior may also be a document outside the report, picked and then replaced by
    // another pick. borrarAdjunto refuses whatever is not a plain file of the report's folder, so
    // the user's original stays.
    if (!m_rutaAnterior.isEmpty() && !deOtraFila(m_rutaAnterior) &&
        QFileInfo(m_rutaAnterior).absoluteFilePath() != QFileInfo(copia.destino).absoluteFilePath())
        adjuntos::borrarAdjunto(carpeta, informe, m_rutaAnterior, m_pagina->Pendientes());
    // In modify mode the row's own earlier copy goes when another file replaced it.
    const QString previa = textoCelda(tabla, fila, seccion::kColumnaFicheroAdjunto);
    // Needed besides m_rutaAnterior, which remembers only the last pick. If the row holds A and
    // the user picks B and then C, m_rutaAnterior is B, and only the table still knows that A must
    // go.
    if (m_modificar && !previa.isEmpty() &&
        QFileInfo(previa).absoluteFilePath() != QFileInfo(copia.destino).absoluteFilePath())
        adjuntos::borrarAdjunto(carpeta, informe, previa, m_pagina->Pendientes());

    ponerCelda(tabla, fila, 0, descripcion->text());
    // The row keeps the path of the report's copy, not of the file the user picked.
    ponerCelda(tabla, fila, seccion::kColumnaFicheroAdjunto, copia.destino);
    if (!m_modificar) {
        // Once row 1 has a description the table grows by a row, and its last row becomes current
        // for the next document. With two rows and the entry written to row 1, the table grows to
        // three and the next entry goes to row 2.
        if (!textoCelda(tabla, 1, 0).isEmpty())
            tabla->setRowCount(tabla->rowCount() + 1);
        tabla->setCurrentCell(tabla->rowCount() - 1, 0);
    }
    olvidar();
    if (m_modificar) {
        m_aceptado = true;
        QDialog::accept();
        return;
    }
    // Checked after the row is written, so the document that reaches the limit is kept; reject
    // only closes the dialog.
    if (tabla->rowCount() > TFrame_entidadespag5::kFilasMaximas) {
        mensaje(segun(QStringLiteral("Se ha llegado al límite máximo de líneas permitidas. La "
                                     "ventana se cerrará"),
                      QStringLiteral("S'ha arribat al límit màxim de línies permeses. La finestra "
                                     "es tancarà")));
        m_aceptado = false;
        QDialog::reject();
    }
}

// Discards only what is in the fields; rows already added in this session stay in the table.
void TFc2_ctf::CancelarExecute()
{
    m_aceptado = false;
    QDialog::reject();
}

void TFc2_ctf::closeEvent(QCloseEvent *event)
{
    m_aceptado = false;
    QDialog::closeEvent(event);
}

// Only notes the choice; the file is copied on accept. The path shown before is remembered so that
// its copy can be removed then. If the chooser is cancelled the field keeps its path.
void TFc2_ctf::bt_rutaClick()
{
    m_rutaAnterior = ruta->text();
    const QString filtro =
        segun(QStringLiteral("Cualquier fichero (*)"), QStringLiteral("Qualsevol fitxer (*)"));
    const QString inicio = ruta->text().isEmpty() ? QString() : ruta->text();
    const QString elegido = dialogos::abrirFichero(this, windowTitle(), inicio, filtro);
    if (!elegido.isEmpty())
        ruta->setText(QFileInfo(elegido).absoluteFilePath());
}

// The path may be a document just picked, still in its own place, or the report's copy. trasEnlace
// is false for files outside the report's folder, so the link check holds back only the latter.
void TFc2_ctf::bt_visorClick()
{
    const QString texto = ruta->text();
    if (texto.isEmpty())
        return;
    // The row's copy reached through a link is not the report's: it is not opened here
    // either, whatever the link points to.
    if (m_pagina &&
        adjuntos::trasEnlace(m_pagina->CarpetaSolicitudes(), m_pagina->Informe(), texto)) {
        m_pagina->avisarEnlace(true, texto, this);
        return;
    }
    if (abrirDocumento(this, texto))
        return;
    mensaje(segun(QStringLiteral("El fichero ha sido eliminado manualmente del directorio del "
                                 "informe. Ubicado en: "),
                  QStringLiteral("El fitxer ha estat eliminat manualment del directori de "
                                 "l'informe. Ubicat en: ")) +
                QDir::toNativeSeparators(QFileInfo(texto).absolutePath()),
            true);
}

void TFc2_ctf::SeleccionarTipoVia()
{
    const auto elegido =
        ElegirDeLista(this, selectores::EntornoPrincipal().carpetaListas + u"Tipos_via.xml");
    Q_UNUSED(elegido);
}

// Enter moves on from the description to the chooser, to the viewer, and accepts there.
bool TFc2_ctf::eventFilter(QObject *objeto, QEvent *evento)
{
    // The step is taken on release because the press is swallowed below. If the press moved the
    // focus, its release would reach the next control and move it once more. Enter on bt_ruta
    // therefore passes on to the viewer button without opening the chooser.
    if (evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == descripcion)
                bt_ruta->setFocus(Qt::TabFocusReason);
            else if (objeto == bt_ruta)
                bt_visor->setFocus(Qt::TabFocusReason);
            else if (objeto == bt_visor)
                AceptarExecute();
            return true;
        }
    } else if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Enter must not reach the dialog's default button handling.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace qlm
