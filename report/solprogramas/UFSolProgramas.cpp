/*
 * Runs the five-page report window: it builds the pages as tabs, opens and validates a report,
 * saves it, and drives the progress bar while a PDF is generated. The report's state steers most
 * of it. A presented report is locked, shows its number as a barcode and is not validated again,
 * while any other is checked on saving and may be sent only if no error was found. Field values
 * move between the pages and the report through CargarPaginas and GuardarPaginas, so both have to
 * run around any work on the stored data. Controls are found by object name, which makes those
 * names part of the contract with the pages.
 */
#include "report/solprogramas/UFSolProgramas.h"

#include "barcode/UCodbarras.h"
#include "core/AtomicFile.h"
#include "core/TextoCampo.h"
#include "docs/UCamposLectora.h"
#include "gui/Dialogos.h"
#include "gui/UBarraP.h"
#include "gui/UNivelAccion.h"
#include "gui/UPresentar.h"
#include "report/Componentes.h"
#include "report/CustomTabla.h"
#include "report/GeneracionPDF.h"
#include "report/Principal.h"
#include "report/SeccionesInforme.h"
#include "report/UControlesEx.h"
#include "report/paginas/Uframe_entidadespag1.h"
#include "report/paginas/Uframe_entidadespag2.h"
#include "report/paginas/Uframe_entidadespag3.h"
#include "report/paginas/Uframe_entidadespag4.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/solprogramas/ValidacionInforme.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qlm {

namespace {

// A guarded pointer: it turns null when the window is destroyed, so FSolProgramas then returns
// null instead of a dangling address. Creating another window replaces it.
QPointer<TFSolProgramas> g_ultima;

const QString kPresentada = QStringLiteral("Presentada");
const QString kValidada = QStringLiteral("Validada");

// Zero, the Spanish texts, also serves when there is no main window; any other value selects
// Catalan here.
int idioma()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->Idioma() : 0;
}

// The search covers all descendants and gives null when no object has both the name and the type.
template <class T> T *hijo(const QObject *raiz, const QString &nombre)
{
    return raiz->findChild<T *>(nombre);
}

// The label is found by its prefix: for cnaeempresa the pair is cnaeempresa and lbl_cnaeempresa. A
// name that is not on the page is skipped.
void mostrarConEtiqueta(QWidget *raiz, const QString &campo, bool visible)
{
    for (const QString &nombre : QStringList{campo, QStringLiteral("lbl_") + campo}) {
        if (QWidget *w = hijo<QWidget>(raiz, nombre))
            w->setVisible(visible);
    }
}

// The fixed fields of every group, then the group's members by their order number: the first
// edit or memo of each number, and every check box of each check-box group of that number.
void mapaGrupo(const UCamposLectora::TXMLCodpuntoType &codpunto, const TCodPuntos *grupo)
{
    for (const char *fijo : {"numerooi", "numcod", "versionform"}) {
        const auto campo = codpunto.Add();
        campo.Set_nombre(QString::fromLatin1(fijo));
        campo.Set_tipo(QStringLiteral("0"));
    }
    // A group that was not found still gets the three fixed fields above.
    if (!grupo)
        return;
    const QList<QObject *> miembros = grupo->Miembros();
    // Order numbers are tried from 1 up to the number of members, so the output follows the
    // numbers and not the order of the list: members numbered 2, 3, 1 are written as 1, 2, 3. A
    // number above the member count is not reached. An edit or memo ends the search for its
    // number, while a check-box group lets it go on, as several groups may share one.
    for (int k = 1; k <= miembros.size(); ++k) {
        for (QObject *m : miembros) {
            if (auto *e = qobject_cast<TPBEditEx *>(m); e && e->CodOrden() == k) {
                const auto campo = codpunto.Add();
                campo.Set_nombre(e->objectName());
                campo.Set_tipo(QStringLiteral("0"));
                campo.Set_descripcion(e->NombreCampo());
                break;
            }
            if (auto *memo = qobject_cast<TMemoEx *>(m); memo && memo->CodOrden() == k) {
                const auto campo = codpunto.Add();
                campo.Set_nombre(memo->objectName());
                campo.Set_tipo(QStringLiteral("0"));
                campo.Set_descripcion(memo->NombreCampo());
                break;
            }
            if (auto *g = qobject_cast<TGrupoEx *>(m); g && g->CodOrden() == k) {
                for (TCheckBoxEx *casilla : g->Miembros()) {
                    const auto campo = codpunto.Add();
                    campo.Set_nombre(casilla->objectName());
                    campo.Set_tipo(QStringLiteral("0"));
                }
            }
        }
    }
}

} // namespace

TFSolProgramas *CrearFSolProgramas(QWidget *parent)
{
    auto *ventana = new TFSolProgramas(parent);
    g_ultima = ventana;
    return ventana;
}

TFSolProgramas *FSolProgramas()
{
    return g_ultima;
}

TFSolProgramas::TFSolProgramas(QWidget *parent) : TFSolicitud(parent)
{
    setObjectName(QStringLiteral("FSolProgramas"));
    setWindowTitle(QStringLiteral("FSolProgramas"));
    resize(1000, 760);

    auto *disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    PCPrincipal = new QTabWidget(this);
    PCPrincipal->setObjectName(QStringLiteral("PCPrincipal"));
    PCPrincipal->setFocusPolicy(Qt::StrongFocus);
    PCPrincipal->tabBar()->setCursor(Qt::PointingHandCursor);
    // On the tab bar alone: a style sheet on the page control would restyle every field of
    // the five pages, which is most of the cost of opening a report.
    PCPrincipal->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { font-family: Tahoma; font-size: 13px; background: #cccccc;"
                       " border: 1px solid black; padding: 4px 10px; margin-left: 5px; }"
                       "QTabBar::tab:selected { font-weight: bold; background: #e8e8e8; }"));
    disposicion->addWidget(PCPrincipal);

    Frame_pag11 = new TFrame_entidadespag1;
    frame_pag21 = new Tframe_entidadespag2;
    Frame_pag31 = new TFrame_entidadespag3;
    Frame_pag41 = new TFrame_entidadespag4;
    Frame_pag51 = new TFrame_entidadespag5;
    // The pages are created without a parent; the sheet's layout adopts the page and the tab
    // widget adopts the sheet, so they are destroyed with the window.
    auto hoja = [this](const QString &nombre, QWidget *pagina) {
        auto *h = new QWidget;
        h->setObjectName(nombre);
        auto *l = new QVBoxLayout(h);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pagina);
        PCPrincipal->addTab(h, nombre);
    };
    // The tabs hold the pages in the order of the printed form (the attachments second), and
    // that order is the window's: the report file's sections are written, and the whole-report
    // check walks the pages, in it.
    hoja(QStringLiteral("AdvTabS1"), Frame_pag11);
    hoja(QStringLiteral("AdvTabS5"), Frame_pag51);
    hoja(QStringLiteral("AdvTabS2"), frame_pag21);
    hoja(QStringLiteral("AdvTabS3"), Frame_pag31);
    hoja(QStringLiteral("AdvTabS4"), Frame_pag41);

    // The object name matters as much as the pointer: GenerarMapaLectora looks for CodPuntos4 by
    // name among the window's direct children.
    CodPuntos4 = new TCodPuntos(this);
    CodPuntos4->setObjectName(QStringLiteral("CodPuntos4"));
    CodPuntos4->SetNombre(QStringLiteral("Cod4"));
    CodPuntos4->SetImagenPDF(QStringLiteral("im4"));
    CodPuntos6 = new TCodPuntos(this);
    CodPuntos6->setObjectName(QStringLiteral("CodPuntos6"));
    CodPuntos6->SetNombre(QStringLiteral("Cod6"));
    CodPuntos6->SetImagenPDF(QStringLiteral("im6"));

    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    ModoAnexo = false;
    CargarIdioma(idioma() != 0 ? QStringLiteral("cat") : QStringLiteral("es"));
    Frame_pag51->Action1()->setText(idioma() != 0 ? QStringLiteral("Afegir")
                                                  : QStringLiteral("Añadir"));
    Frame_pag51->Action2()->setText(QStringLiteral("Eliminar"));
    Frame_pag51->Action3()->setText(QStringLiteral("Editar"));
    prepararTablas();
    // Key events go to the focused control and not to the window, so the filter sits on the
    // application. It comes last, when the tabs it turns already exist.
    qApp->installEventFilter(this);
}

TFSolProgramas::~TFSolProgramas()
{
    // The filter ends here, before the base class destroys the tabs that it would turn.
    qApp->removeEventFilter(this);
}

QWidget *TFSolProgramas::ControlPaginas() const
{
    return PCPrincipal;
}

// Sets the column widths and writes only row 0, the title row, so it can run again after loading
// without touching the data rows from 1 on.
void TFSolProgramas::prepararTablas()
{
    QTableWidget *causas = frame_pag21->Tabla();
    const int anchos[] = {241, 241, 242, 0};
    for (int c = 0; c < 4; ++c) {
        causas->setColumnWidth(c, anchos[c]);
        ponerCelda(causas, 0, c, QString());
    }
    frame_pag21->AjustarFilas();
    QTableWidget *adjuntos = Frame_pag51->Tabla();
    adjuntos->setColumnWidth(0, 300);
    adjuntos->setColumnWidth(1, 424);
    ponerCelda(adjuntos, 0, 0, QStringLiteral(" Descripció / Descripción"));
    ponerCelda(adjuntos, 0, 1, QStringLiteral(" Ruta"));
    Frame_pag51->AjustarFilas();
}

void TFSolProgramas::CargarIdioma(const QString &codigo)
{
    TFSolicitud::CargarIdioma(codigo);
}

// The pages are filled first, because the steps after that read or adjust what they hold. The
// number field starts hidden and is shown again only on the presented path, through
// MostrarCodigoInforme.
void TFSolProgramas::AbrirContenido()
{
    CargarPaginas();
    prepararTablas();

    hijo<QWidget>(Frame_pag11, QStringLiteral("Imageaviso"))->setVisible(true);
    hijo<QWidget>(Frame_pag11, QStringLiteral("num_codi_1"))->setVisible(false);
    aplicarCnae();

    IPrincipal *p = FPrincipal();
    const QString estado = informe().raiz().Get_cabecera().Get_estado();
    if (estado != kPresentada) {
        // Sending is enabled for a validated report and disabled for a draft with any other state.
        if (p)
            p->HabilitarEnvio(estado == kValidada);
        hijo<QWidget>(Frame_pag11, QStringLiteral("codiQLM_1"))->setVisible(false);
        hijo<QLineEdit>(Frame_pag11, QStringLiteral("num_codi_1"))->clear();
    } else {
        if (p)
            p->HabilitarEnvio(true);
        // Locking only disables controls, so the code and number can still be written into the
        // page afterwards.
        DeshabilitarEdicion(this);
        MostrarCodigoInforme(this, informe().raiz().Get_cabecera().Get_codigoKORVENAT());
    }
    frame_pag21->SepararCausas();
    frame_pag21->ActualizarEstados();
}

// Only the 2009 activity code can be entered; the older code stays only on a presented
// report that was made with it.
void TFSolProgramas::aplicarCnae()
{
    auto *antiguo = hijo<TPBEditEx>(Frame_pag11, QStringLiteral("cnaeempresa"));
    auto *nuevo = hijo<TPBEditEx>(Frame_pag11, QStringLiteral("cnae09empresa"));
    auto *botonAntiguo = hijo<QWidget>(Frame_pag11, QStringLiteral("Bcnaeempresa"));
    auto *botonNuevo = hijo<QWidget>(Frame_pag11, QStringLiteral("Bcnae09empresa"));
    const bool presentada = informe().raiz().Get_cabecera().Get_estado() == kPresentada;
    const bool conAntiguo = !antiguo->text().isEmpty();
    // Exactly one of the two code fields ends up visible and mandatory. A presented report with an
    // older code shows that one; a presented report without it, or any draft, shows the 2009 one.
    // Moving the mandatory mark along with the visibility keeps validation from demanding a field
    // the user cannot see.
    const bool usarAntiguo = presentada && conAntiguo;
    if (!presentada)
        antiguo->clear();
    mostrarConEtiqueta(Frame_pag11, antiguo->objectName(), usarAntiguo);
    botonAntiguo->setVisible(usarAntiguo);
    antiguo->SetObligado(usarAntiguo);
    mostrarConEtiqueta(Frame_pag11, nuevo->objectName(), !usarAntiguo);
    botonNuevo->setVisible(!usarAntiguo);
    nuevo->SetObligado(!usarAntiguo);
}

void TFSolProgramas::GenerarInforme()
{
    TGeneracionPDF::Generar(this, conversion::Documento::Informe, progreso());
}

void TFSolProgramas::GenerarBorrador()
{
    TGeneracionPDF::Generar(this, conversion::Documento::Borrador, progreso());
}

ProgresoPDF TFSolProgramas::progreso()
{
    // The generation may outlive the window, since events are processed while it runs. Each
    // callback therefore checks a guarded pointer and does nothing once the window is gone.
    QPointer<TFSolProgramas> ventana(this);
    return {[ventana] {
                if (ventana)
                    ventana->IniciarProgreso();
            },
            [ventana] {
                if (ventana)
                    ventana->AvanzarProgreso();
            },
            [ventana] {
                if (ventana)
                    ventana->CerrarProgreso();
            }};
}

bool TFSolProgramas::Guardar()
{
    IPrincipal *p = FPrincipal();
    IErrores *errores = p ? p->Errores() : nullptr;
    // A presented report keeps its state and is not checked again. Without an error list there is
    // nowhere to collect findings, so the state is also left as it was.
    if (informe().estado() != kPresentada && errores) {
        errores->Limpiar();
        Validar();
        // Errors do not stop the save: the report is stored with an empty state, which keeps
        // sending disabled. The state is set before the save so that it belongs to what is saved.
        informe().setEstado(errores->TieneErrores() ? QString() : kValidada);
        errores->Mostrar(false);
    }
    GuardarPaginas();
    const bool guardado = TFSolicitud::Guardar();
    if (p && informe().estado() != kPresentada)
        p->HabilitarEnvio(informe().estado() == kValidada);
    return guardado;
}

// Adds its findings to the shared error list without clearing it; Guardar empties the list
// beforehand and reads the result afterwards. The mandatory fields are checked page by page, then
// the rules that span several controls, and last the characters of every value.
void TFSolProgramas::Validar()
{
    IPrincipal *p = FPrincipal();
    IErrores *errores = p ? p->Errores() : nullptr;
    for (TFrame_base *pagina : Paginas())
        ValidarObligatorios(ControlesEnOrden(pagina));
    if (!errores)
        return;
    // The error list was obtained through p, so p is not null from here on.
    const int lengua = p->Idioma();
    auto error = [&](const QString &mensaje, const QString &campo) {
        errores->AnadirError(NombreInforme, mensaje, campo);
    };

    // Row 0 holds the titles, so cell (1, 1) is the path of the first attachment.
    const QTableWidget *adjuntos = Frame_pag51->Tabla();
    if (validacion::faltaAdjunto(Frame_pag51->Si()->isChecked(), textoCelda(adjuntos, 1, 1)))
        error(validacion::mensajeAdjunto(lengua), adjuntos->objectName());

    frame_pag21->SepararCausas();
    for (int i = 1; i <= Tframe_entidadespag2::kApartados; ++i) {
        // The error names the section's button, Bcausa1 for the first section, as its field.
        if (!frame_pag21->ApartadoConCausas(i))
            error(validacion::mensajeApartadoVacio(i, lengua),
                  QStringLiteral("Bcausa") + QString::number(i));
    }

    const QTableWidget *causas = frame_pag21->Tabla();
    // The codes are gathered from row 1 on, past the title row, and judged together, because the
    // rule concerns the list as a whole.
    QStringList codigos;
    for (int f = 1; f < causas->rowCount(); ++f)
        codigos.append(textoCelda(causas, f, Tframe_entidadespag2::Codigo));
    if (validacion::todasNoProceden(codigos))
        error(validacion::mensajeNoProceden(lengua), causas->objectName());

    const auto *nif = hijo<QLineEdit>(Frame_pag41, QStringLiteral("nifpres"));
    const auto *cif = hijo<QLineEdit>(Frame_pag41, QStringLiteral("cifpres"));
    // Both identifiers are judged together, but a failure is reported on the first one only.
    if (validacion::faltaPresentador(nif->text(), cif->text()))
        error(validacion::mensajePresentador(lengua), nif->objectName());

    // A value that left the program would change on its way: a report written before the
    // fields kept such characters out, or filled in by another program.
    for (TFrame_base *pagina : Paginas()) {
        for (QObject *o : pagina->Componentes()) {
            QString etiqueta;
            QString fuera;
            // A component is treated as a field, a custom table or a grid, in that order, and
            // anything else leaves the text empty and is passed over. Each component gives at most
            // one error.
            if (claseCampo(o) != ClaseCampo::Ninguna) {
                fuera = campo::PrimeroFuera(valorCampo(o));
                if (const auto *linea = qobject_cast<const TPBEditEx *>(o))
                    etiqueta = linea->NombreCampo();
                else if (const auto *memo = qobject_cast<const TMemoEx *>(o))
                    etiqueta = memo->NombreCampo();
            } else if (auto *tabla = qobject_cast<CustomTabla *>(o)) {
                fuera = campo::PrimeroFuera(tabla->Texto());
                etiqueta = tabla->NombreCampo();
            } else if (const auto *rejilla = qobject_cast<const QTableWidget *>(o)) {
                // Both loops stop at the first cell with something to report.
                for (int f = 0; f < rejilla->rowCount() && fuera.isEmpty(); ++f) {
                    for (int c = 0; c < rejilla->columnCount() && fuera.isEmpty(); ++c)
                        fuera = campo::PrimeroFuera(textoCelda(rejilla, f, c));
                }
                etiqueta = validacion::nombreTabla(o->objectName(), lengua);
            }
            if (fuera.isEmpty())
                continue;
            // A control without a descriptive name is reported under its object name, so the
            // message still points somewhere.
            if (etiqueta.isEmpty())
                etiqueta = o->objectName();
            error(validacion::mensajeFueraDeCodigo(lengua, etiqueta, fuera), o->objectName());
        }
    }
}

bool TFSolProgramas::ConfirmarEdicion()
{
    // Moving the focus to the tabs makes the field being edited lose it, which is when editors
    // finish their input. The result is false if the focus did not arrive, for example because a
    // control took it back.
    PCPrincipal->setFocus(Qt::OtherFocusReason);
    return PCPrincipal->hasFocus();
}

bool TFSolProgramas::SinCambios()
{
    GuardarPaginas();
    PCPrincipal->setFocus(Qt::OtherFocusReason);
    return TFSolicitud::SinCambios();
}

void TFSolProgramas::PaginaAnterior()
{
    const int total = PCPrincipal->count();
    // Adding the total before the modulo keeps the value from going negative: on the first of five
    // tabs, (0 + 5 - 1) % 5 gives 4, the last one.
    PCPrincipal->setCurrentIndex((PCPrincipal->currentIndex() + total - 1) % total);
}

void TFSolProgramas::PaginaSiguiente()
{
    PCPrincipal->setCurrentIndex((PCPrincipal->currentIndex() + 1) % PCPrincipal->count());
}

// The window sees the page keys before its controls do: a memo or a table would otherwise
// scroll with them.
bool TFSolProgramas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress && objeto->isWidgetType()) {
        auto *w = static_cast<QWidget *>(objeto);
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool pagina = tecla->key() == Qt::Key_PageUp || tecla->key() == Qt::Key_PageDown;
        // Only plain page keys inside this window are taken. A dialog is a window of its own, so
        // isAncestorOf rejects its controls and their keys pass through, as do combinations such
        // as Ctrl+PageUp.
        if (pagina && tecla->modifiers() == Qt::NoModifier && (w == this || isAncestorOf(w))) {
            if (tecla->key() == Qt::Key_PageUp)
                PaginaAnterior();
            else
                PaginaSiguiente();
            return true;
        }
    }
    return TFSolicitud::eventFilter(objeto, evento);
}

void TFSolProgramas::IniciarProgreso()
{
    // A bar left from an earlier run is removed first, so only one exists at a time.
    CerrarProgreso();
    m_progreso = new TFbarra(this);
    m_progreso->setObjectName(QStringLiteral("Fbarra"));
    m_progreso->show();
    TNivelAccion *nivel = m_progreso->NivelAccion1();
    // The range is one step per component of the window plus four more: 200 components give 204
    // steps.
    nivel->SetRango(int(componentesDe(this).size()) + 4);
    nivel->SetPosicion(0);
    QApplication::processEvents();
}

void TFSolProgramas::AvanzarProgreso()
{
    if (!m_progreso)
        return;
    TNivelAccion *nivel = m_progreso->NivelAccion1();
    nivel->Incrementar(1);
    // The caller keeps the main thread busy, so pending events are handled here and the bar is
    // repainted at once; otherwise it would not move until the work ended.
    QApplication::processEvents();
    nivel->repaint();
}

void TFSolProgramas::CerrarProgreso()
{
    // Pending events run before the pointer is tested, so the test sees whatever they left behind.
    QApplication::processEvents();
    if (m_progreso) {
        m_progreso->close();
        delete m_progreso;
    }
}

void TFSolProgramas::MostrarNumeroPresentado(const QString &numero)
{
    MostrarCodigoInforme(this, numero);
}

void TFSolProgramas::BloquearPresentado()
{
    DeshabilitarEdicion(this);
}

void MostrarCodigoInforme(TFSolProgramas *ventana, const QString &numero)
{
    if (!ventana)
        return;
    TFrame_entidadespag1 *pagina = ventana->Frame_pag11;
    hijo<QWidget>(pagina, QStringLiteral("Imageaviso"))->setVisible(false);
    auto *imagen = hijo<TImagen>(pagina, QStringLiteral("codiQLM_1"));
    const QString texto = QStringLiteral("QLM07-") + numero;
    // The label's minimum size is used unless the barcode is wider, and then the barcode's whole
    // size replaces it: a minimum of 200 by 50 with a code of 260 by 40 gives 260 by 40.
    QSize tamano = imagen->minimumSize();
    if (tamano.width() < tamanoCodigoBarras(texto).width())
        tamano = tamanoCodigoBarras(texto);
    QImage dibujo(tamano, QImage::Format_RGB32);
    DibujarCodigoBarras(dibujo, texto);
    imagen->setPixmap(QPixmap::fromImage(dibujo));
    imagen->setVisible(true);
    auto *etiqueta = hijo<QLineEdit>(pagina, QStringLiteral("num_codi_1"));
    etiqueta->setVisible(true);
    // The same number appears in two forms: for 123 the bars encode QLM07-123 and the text below
    // reads QUELM 123.
    etiqueta->setText(QStringLiteral("QUELM ") + numero);
}

void DeshabilitarEdicion(TFSolProgramas *ventana)
{
    if (!ventana)
        return;
    // The search reaches every descendant widget, so controls nested deep in the pages are
    // included. The type and name of each decide whether it is locked.
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        const QString nombre = w->objectName();
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
            qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w)) {
            // Memos, check boxes and combo boxes that are not report fields stay usable, whereas a
            // line edit is disabled in either case.
            if (claseCampo(w) == ClaseCampo::Ninguna && !qobject_cast<QLineEdit *>(w))
                continue;
            w->setEnabled(false);
            ponerColor(w, colorBlanco());
        } else if (qobject_cast<QPushButton *>(w)) {
            // The button named Bteditar is the one push button left enabled.
            if (nombre != u"Bteditar")
                w->setEnabled(false);
        } else if (qobject_cast<QToolButton *>(w) && nombre.startsWith(u"SpeedButton")) {
            w->setEnabled(false);
        } else if (qobject_cast<QTableWidget *>(w)) {
            // The attachments stay open to be read.
            if (nombre != QStringView(seccion::kRejillaAdjuntos))
                w->setEnabled(false);
        }
    }
    // Actions are not widgets, so the loop above does not find them and they are disabled one by
    // one.
    for (QAction *accion : {ventana->Frame_pag51->Action1(), ventana->Frame_pag51->Action2(),
                            ventana->Frame_pag51->Action3()})
        accion->setEnabled(false);
    // The casts give the list a single element type, which the loop needs because the five pages
    // are of different classes.
    for (TFrame_base *pagina : {static_cast<TFrame_base *>(ventana->Frame_pag11),
                                static_cast<TFrame_base *>(ventana->frame_pag21),
                                static_cast<TFrame_base *>(ventana->Frame_pag31),
                                static_cast<TFrame_base *>(ventana->Frame_pag41),
                                static_cast<TFrame_base *>(ventana->Frame_pag51)})
        SoloLectura(pagina);
}

void MostrarErrorPresentacion(QWidget *padre, const QString &ultimoError)
{
    const IPrincipal *p = FPrincipal();
    // Without a main window the notice still opens, in Spanish and with an empty folder.
    TFPresentar aviso(idioma(), padre, p ? p->CarpetaPrograma() : QString());
    aviso.SetMensaje(ultimoError);
    aviso.exec();
}

bool TFSolProgramas::Button1Click()
{
    const IPrincipal *p = FPrincipal();
    if (!p)
        return false;
    return GenerarMapaLectora(
        this, QDir(p->CarpetaPrograma()).filePath(QStringLiteral("CamposVUMREntidades2006.xml")));
}

// Writes an XML map of the fields in each code group: four fixed groups numbered 1 to 4, with
// their members, then four variable ones that all carry the number 50 and list no fields. False
// means there was no window or the file could not be written.
bool GenerarMapaLectora(const TFSolProgramas *ventana, const QString &ruta)
{
    if (!ventana)
        return false;
    xml::XmlDocument documento = xml::XmlDocument::withDeclaration();
    const auto grupos = UCamposLectora::Getdatoslectora(documento).Get_codigopuntos();
    const std::pair<const QObject *, const char *> fijos[] = {{ventana->Frame_pag11, "CodPuntos1"},
                                                              {ventana->Frame_pag11, "CodPuntos2"},
                                                              {ventana->frame_pag21, "CodPuntos3"},
                                                              {ventana, "CodPuntos4"}};
    int numero = 1;
    for (const auto &[contenedor, nombre] : fijos) {
        const auto codpunto = grupos.Add();
        codpunto.Set_num(QString::number(numero++));
        codpunto.Set_tipo(QStringLiteral("fijo"));
        // Each group is sought only among its own container's direct children; if it is absent,
        // mapaGrupo receives null and writes just the fixed fields.
        mapaGrupo(codpunto, contenedor->findChild<TCodPuntos *>(QString::fromLatin1(nombre),
                                                                Qt::FindDirectChildrenOnly));
    }
    for (int i = 0; i < 4; ++i) {
        const auto codpunto = grupos.Add();
        codpunto.Set_num(QStringLiteral("50"));
        codpunto.Set_tipo(QStringLiteral("variable"));
    }
    return writeFileAtomically(ruta, documento.toBytes());
}

} // namespace qlm
