/*
 * Runs the attachments page: a yes/no answer, a table of descriptions and file paths, and the
 * actions that add, edit, remove and open attachments. The yes answer enables the table and its
 * actions; withdrawing it deletes the attached copies after a question. File operations go through
 * the `adjuntos` functions, which receive the requests folder, the report name and the row's path.
 * Row 0 is the header, and at least one row stays below it, empty when nothing is attached.
 */
#include "report/paginas/Uframe_entidadespag5.h"

#include "ui_Uframe_entidadespag5.h"

#include "gui/Dialogos.h"
#include "gui/Escritorio.h"
#include "gui/IconoBoton.h"
#include "report/Componentes.h"
#include "report/Principal.h"
#include "report/SeccionesInforme.h"
#include "report/UComportamientos.h"
#include "report/UControlesEx.h"
#include "report/USolicitud.h"
#include "report/paginas/AdjuntosInforme.h"
#include "report/paginas/UFc2_ctf.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace qlm {

namespace {

constexpr int kDescripcion = 0;
// Taken from the section definitions so that the page and the other users of that constant agree
// on the path's column.
constexpr int kRuta = seccion::kColumnaFicheroAdjunto;

QString titulo()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->GetAplicacion() : QString();
}

} // namespace

// False means that no regular file is at `ruta`, for instance because it is missing or is a
// folder, and nothing was opened. True means only that the file was handed to the desktop.
bool abrirDocumento(QWidget *padre, const QString &ruta)
{
    const QFileInfo fichero(ruta);
    if (!fichero.isFile())
        return false;
    escritorio::abrirFichero(padre, ruta);
    return true;
}

TFrame_entidadespag5::TFrame_entidadespag5(QWidget *parent)
    : TPaginaInforme(parent), m_ui(std::make_unique<Ui::Pagina5>())
{
    m_grupo = new TGrupoEx(this);
    m_grupo->setObjectName(QStringLiteral("Gadjuntar"));
    m_grupo->SetNombre(
        QStringLiteral("Comprovar si adjunta documentació / Comprobar si adjunta documentación"));
    m_grupo->SetObligado(true);
    m_grupo->SetCodOrden(0);
    crearCodPuntos(5);
    m_ui->setupUi(this);
    m_ui->lbl_adjuntar->setProperty("marcaDe", QStringLiteral("adjuntars"));
    prepararPagina(m_ui->ScrollBox3);

    m_anadir = new QAction(QStringLiteral("Añadir"), this);
    m_anadir->setObjectName(QStringLiteral("Action1"));
    m_anadir->setIcon(IconoBoton(style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
    m_eliminar = new QAction(QStringLiteral("Eliminar"), this);
    m_eliminar->setObjectName(QStringLiteral("Action2"));
    m_eliminar->setIcon(IconoBoton(style()->standardIcon(QStyle::SP_TrashIcon)));
    m_editar = new QAction(QStringLiteral("Editar"), this);
    m_editar->setObjectName(QStringLiteral("Action3"));
    m_editar->setIcon(IconoBoton(style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    m_ui->SpeedButton1->setDefaultAction(m_anadir);
    m_ui->SpeedButton2->setDefaultAction(m_eliminar);
    m_ui->SpeedButton3->setDefaultAction(m_editar);
    connect(m_anadir, &QAction::triggered, this, &TFrame_entidadespag5::Action1Execute);
    connect(m_eliminar, &QAction::triggered, this, &TFrame_entidadespag5::Action2Execute);
    connect(m_editar, &QAction::triggered, this, &TFrame_entidadespag5::Action3Execute);

    QTableWidget *tabla = m_ui->c2_ctf;
    tabla->setStyleSheet(QStringLiteral("QTableWidget { background: white; border: none; }"));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSize(8);
    tabla->setFont(fuente);
    tabla->setColumnWidth(0, 300);
    tabla->setColumnWidth(1, 424);
    PrepararTablaPagina(tabla, false, true);
    connect(tabla, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int) { AbrirAdjunto(fila); });

    for (TCheckBoxEx *casilla : {m_ui->adjuntars, m_ui->adjuntarn}) {
        // The lambda passes its own box along, because `adjuntarsClick` must know which of the two
        // changed.
        ponerColor(casilla, colorBlanco());
        connect(casilla, &QCheckBox::toggled, this, [this, casilla] { adjuntarsClick(casilla); });
    }
    // The disabled table also tells `adjuntarsClick` that there is no yes answer to withdraw, so a
    // first click on no asks nothing.
    habilitarTabla(false);
}

TFrame_entidadespag5::~TFrame_entidadespag5() = default;

QTableWidget *TFrame_entidadespag5::Tabla() const
{
    return m_ui->c2_ctf;
}

TCheckBoxEx *TFrame_entidadespag5::Si() const
{
    return m_ui->adjuntars;
}

TCheckBoxEx *TFrame_entidadespag5::No() const
{
    return m_ui->adjuntarn;
}

QString TFrame_entidadespag5::CarpetaSolicitudes() const
{
    return carpetaSolicitudes();
}

QString TFrame_entidadespag5::Informe() const
{
    const TFSolicitud *ventana = Ventana();
    return ventana ? ventana->NombreInforme : QString();
}

// Null when the page has no request window. The caller only borrows the pointer and must not
// delete it.
adjuntos::Pendientes *TFrame_entidadespag5::Pendientes() const
{
    TFSolicitud *ventana = Ventana();
    return ventana ? &ventana->AdjuntosPendientes() : nullptr;
}

// Leaves out row `fila`, so a row can be compared with the rest. A value that matches no data row,
// such as 0, returns the paths of all rows, with empty ones included.
QStringList TFrame_entidadespag5::OtrosAdjuntos(int fila) const
{
    QStringList otros;
    const QTableWidget *tabla = m_ui->c2_ctf;
    for (int f = 1; f < tabla->rowCount(); ++f) {
        if (f != fila)
            otros.append(textoCelda(tabla, f, kRuta));
    }
    return otros;
}

void TFrame_entidadespag5::habilitarTabla(bool activa)
{
    m_ui->c2_ctf->setEnabled(activa);
    for (QAction *accion : {m_anadir, m_eliminar, m_editar})
        accion->setEnabled(activa);
    for (QWidget *boton : {m_ui->SpeedButton1, m_ui->SpeedButton2, m_ui->SpeedButton3})
        boton->setEnabled(activa);
}

// The two boxes exclude each other; leaving the yes answer deletes the attached copies,
// after the user agreed.
void TFrame_entidadespag5::adjuntarsClick(TCheckBoxEx *pulsada)
{
    TCheckBoxEx *si = m_ui->adjuntars;
    TCheckBoxEx *no = m_ui->adjuntarn;
    // Read before the other box is changed. `setChecked` below emits `toggled` at once and runs
    // this method again for that box; the outer call keeps the old value and so does not ask the
    // question a second time.
    const bool siMarcada = si->isChecked();
    if (pulsada->isChecked()) {
        TCheckBoxEx *otra = pulsada == si ? no : si;
        // Example: yes is checked and the user checks no. Clearing yes starts an inner call that
        // finds yes unchecked and the table enabled, asks the question and acts on the answer; the
        // outer call then skips the question and only applies the final state.
        otra->setChecked(false);
    }
    // An enabled table stands for an earlier yes, so the question appears only when that answer is
    // being withdrawn.
    if (!siMarcada && m_ui->c2_ctf->isEnabled()) {
        const auto respuesta = dialogos::mensaje(
            this, titulo(),
            segun(
                QStringLiteral("Usted va a borrar todos los archivos adjuntos, ¿Desea continuar?"),
                QStringLiteral("Vostè va a esborrar tots els arxius adjunts, Desitja continuar?")),
            dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
        if (respuesta == QMessageBox::Yes) {
            BorrarAdjuntos();
            AjustarFilas();
            habilitarTabla(false);
        } else {
            habilitarTabla(true);
            // Checking yes again starts another inner call, which clears the no box, so a refused
            // deletion ends with both boxes as they were before a click on no.
            si->setChecked(true);
        }
    }
    // The box is read afresh, as the answer above may have checked it again. After an agreed
    // deletion this second pass finds only emptied rows.
    if (si->isChecked()) {
        habilitarTabla(true);
    } else {
        BorrarAdjuntos();
        AjustarFilas();
        habilitarTabla(false);
    }
}

void TFrame_entidadespag5::AjustarFilas()
{
    qlm::AjustarFilas(m_ui->c2_ctf);
    m_ui->c2_ctf->viewport()->update();
}

void TFrame_entidadespag5::BorrarAdjuntos()
{
    QTableWidget *tabla = m_ui->c2_ctf;
    const QString carpeta = CarpetaSolicitudes();
    const QString informe = Informe();
    QString enlace; // the first row behind a link: told once, the folder is the same for all
    for (int f = 1; f < tabla->rowCount(); ++f) {
        const QString ruta = textoCelda(tabla, f, kRuta);
        // The link is looked for before the deletion, while the path is still as the row recorded
        // it.
        if (enlace.isEmpty() && adjuntos::trasEnlace(carpeta, informe, ruta))
            enlace = ruta;
        adjuntos::borrarAdjunto(carpeta, informe, ruta, Pendientes());
        for (int c = 0; c < tabla->columnCount(); ++c)
            ponerCelda(tabla, f, c, QString());
    }
    // Back to the header and one row, whose cells the loop has emptied.
    tabla->setRowCount(2);
    // The notice waits until the table is in its final state, so the user does not see
    // half-cleared rows behind it.
    if (!enlace.isEmpty())
        avisarEnlace(false, enlace);
}

void TFrame_entidadespag5::Action1Execute()
{
    QTableWidget *tabla = m_ui->c2_ctf;
    // `rowCount` includes the header, so the limit does too: it allows one attachment fewer than
    // `kFilasMaximas`.
    if (tabla->rowCount() >= kFilasMaximas) {
        dialogos::mensaje(this, titulo(),
                          QStringLiteral("Se ha llegado al límite máximo de lineas permitidas."),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        return;
    }
    // An empty description in row 1 means an empty table, and that row is used. Otherwise a row is
    // added, so the last row is the free one and is selected for the dialog to fill.
    if (!textoCelda(tabla, 1, kDescripcion).isEmpty())
        tabla->setRowCount(tabla->rowCount() + 1);
    tabla->setCurrentCell(tabla->rowCount() - 1, 0);
    {
        // The inner block destroys the dialog before the rows below are trimmed.
        TFc2_ctf dialogo(this);
        dialogo.ModoAnadir();
    }
    // The last row is taken to be the one left unfilled. With two attachments there are three
    // rows, a fourth is added for the dialog, and cancelling brings the table back to three. With
    // an empty table the count is 2 and the single row stays.
    if (tabla->rowCount() > 2)
        tabla->setRowCount(tabla->rowCount() - 1);
    AjustarFilas();
}

void TFrame_entidadespag5::Action2Execute()
{
    QTableWidget *tabla = m_ui->c2_ctf;
    const int fila = tabla->currentRow();
    if (fila < 1 || fila >= tabla->rowCount())
        return;
    // A copy that is gone already, or that a link stands for, does not stop the row's
    // removal; the link's file stays where it is, and the user learns why.
    const QString ruta = textoCelda(tabla, fila, kRuta);
    // Kept in a variable because the row, and perhaps the file, is gone by the time the notice is
    // shown.
    const bool enlace = adjuntos::trasEnlace(CarpetaSolicitudes(), Informe(), ruta);
    adjuntos::borrarAdjunto(CarpetaSolicitudes(), Informe(), ruta, Pendientes());
    // With three or more rows the row itself goes. With two, it is the only one below the header,
    // so just its cells are emptied.
    if (tabla->rowCount() > 2) {
        tabla->removeRow(fila);
    } else if (!textoCelda(tabla, 1, kDescripcion).isEmpty()) {
        ponerCelda(tabla, 1, kDescripcion, QString());
        ponerCelda(tabla, 1, kRuta, QString());
    }
    AjustarFilas();
    if (enlace)
        avisarEnlace(false, ruta);
}

void TFrame_entidadespag5::Action3Execute()
{
    QTableWidget *tabla = m_ui->c2_ctf;
    const int fila = tabla->currentRow();
    // No selection gives -1 and the header is 0, so both are refused here. A row without a
    // description counts as free and has nothing to edit.
    if (fila < 1 || textoCelda(tabla, fila, kDescripcion).isEmpty())
        return;
    {
        TFc2_ctf dialogo(this);
        dialogo.ModoModificar();
    }
    AjustarFilas();
}

void TFrame_entidadespag5::AbrirAdjunto(int fila)
{
    QTableWidget *tabla = m_ui->c2_ctf;
    if (fila < 1)
        return;
    const QString ruta = textoCelda(tabla, fila, kRuta);
    if (ruta.isEmpty())
        return;
    // The order decides what the user is told: a file of the report is opened, a path behind a
    // link gets its own notice, and what remains is reported as removed by hand.
    if (adjuntos::esAdjuntoDelInforme(CarpetaSolicitudes(), Informe(), ruta)) {
        abrirDocumento(this, ruta);
        return;
    }
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(ruta).absolutePath());
    if (adjuntos::trasEnlace(CarpetaSolicitudes(), Informe(), ruta)) {
        avisarEnlace(true, ruta);
        return;
    }
    dialogos::mensaje(this, titulo(),
                      segun(QStringLiteral("El fichero ha sido eliminado manualmente del "
                                           "directorio del informe. Ubicado en: "),
                            QStringLiteral("El fitxer ha estat eliminat manualment del directori "
                                           "de l'informe. Ubicat en: ")) +
                          carpeta,
                      dialogos::Icono::Aviso, QMessageBox::Ok);
}

// A file reached through a link is not the report's: it is neither opened nor deleted, and
// the user is told why, as the file may well exist.
void TFrame_entidadespag5::avisarEnlace(bool abrir, const QString &ruta, QWidget *sobre)
{
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(ruta).absolutePath());
    // Each text joins an opening chosen by `abrir`, a reason common to both cases and, at the end,
    // the folder.
    const QString es = (abrir ? QStringLiteral("El fichero no se abre")
                              : QStringLiteral("El fichero no se ha borrado")) +
                       QStringLiteral(" porque no está en el directorio del informe: en su lugar "
                                      "hay un enlace a otro sitio. Ubicado en: ");
    const QString val = (abrir ? QStringLiteral("El fitxer no s'obri")
                               : QStringLiteral("El fitxer no s'ha esborrat")) +
                        QStringLiteral(" perquè no està en el directori de l'informe: en el seu "
                                       "lloc hi ha un enllaç a un altre lloc. Ubicat en: ");
    // `sobre` lets another window have the message over itself; when it is null the page is the
    // parent.
    dialogos::mensaje(sobre ? sobre : this, titulo(), segun(es, val) + carpeta,
                      dialogos::Icono::Aviso, QMessageBox::Ok);
}

} // namespace qlm
