/*
 * Implements the report window's cycle of open, edit, save and close around one in-memory
 * document. Abrir reads the file into m_informe and hands stored values to controls by name;
 * Guardar and SinCambios run the other way, storing the controls into the document before writing
 * or comparing it. In section mode the same load and store routines work on one annex instead of
 * the main body. m_abierto, set last in Abrir, gates saving and the closing question, while
 * m_adjuntos carries attachment changes until a save confirms them or a close discards them. Page
 * frames go through GuardarPaginas and CargarPaginas, which nothing here calls, so the concrete
 * window must.
 */
#include "report/USolicitud.h"

#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "gui/TextoPlano.h"
#include "report/Componentes.h"
#include "report/CustomTabla.h"
#include "report/Obligatorios.h"
#include "report/Principal.h"
#include "report/SeccionesInforme.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

namespace qlm {

namespace {

// An absolute setting is used as it stands and a relative one is placed under the program folder:
// with the program in "/opt/app", "Solicitudes/" becomes "/opt/app/Solicitudes/". The path is only
// composed; nothing checks that the folder exists.
QString carpetaDe(const QString &ruta)
{
    const IPrincipal *p = FPrincipal();
    if (!p)
        return QString();
    if (QDir::isAbsolutePath(ruta))
        return ruta;
    return QDir(p->CarpetaPrograma()).filePath(ruta);
}

// Without a main window the result is 0, the value Abrir maps to "es", so messages fall back to
// Spanish.
int idioma()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->Idioma() : 0;
}

// Copies what the required-field check needs out of a widget into a plain record, so
// obligatorios::comprobar works on data and not on live controls. The casts decide the class; a
// widget matching none keeps the default class with its name, enabled state and colour filled in,
// and a null widget gives a default record.
obligatorios::Control describir(QWidget *w)
{
    using Clase = obligatorios::Control::Clase;
    obligatorios::Control c;
    if (!w)
        return c;
    c.nombre = w->objectName();
    c.habilitado = habilitadoPropio(w);
    c.blanco = esBlanco(w);
    if (auto *campo = qobject_cast<TPBEditEx *>(w)) {
        c.clase = Clase::Edicion;
        c.obligado = campo->Obligado();
        c.vacio = campo->text().isEmpty();
        c.maestro = describirMaestro(campo->ObligadoSi());
        c.etiqueta = campo->NombreCampo();
        // The focus name is filled in only for a field with a companion button. A button without
        // an object name could not be found by name later, so the field's own name stands in.
        if (QAbstractButton *boton = campo->CompoFoco())
            c.compoFoco = boton->objectName().isEmpty() ? c.nombre : boton->objectName();
    } else if (auto *memo = qobject_cast<TMemoEx *>(w)) {
        c.clase = Clase::Memo;
        c.obligado = memo->Obligado();
        c.vacio = memo->toPlainText().isEmpty();
        c.maestro = describirMaestro(memo->ObligadoSi());
        c.etiqueta = memo->NombreCampo();
    } else if (auto *tabla = qobject_cast<CustomTabla *>(w)) {
        c.clase = Clase::Tabla;
        c.obligado = tabla->Obligado();
        c.vacio = tabla->Texto().isEmpty();
        c.maestro = describirMaestro(tabla->ObligadoSi());
        c.etiqueta = tabla->NombreCampo();
    } else if (auto *casilla = qobject_cast<TCheckBoxEx *>(w)) {
        c.clase = Clase::Casilla;
        c.vacio = !casilla->isChecked();
        // Each box of a group carries the whole group's state, and primeroDeGrupo marks the first
        // member so that one box can speak for all. A box outside any group leaves these members
        // at their defaults.
        if (TGrupoEx *grupo = casilla->Grupo()) {
            const QList<TCheckBoxEx *> miembros = grupo->Miembros();
            c.primeroDeGrupo = !miembros.isEmpty() && miembros.first() == casilla;
            c.grupoObligado = grupo->Obligado();
            c.nombreGrupo = grupo->Nombre();
            for (TCheckBoxEx *m : miembros)
                c.miembros.append({m->isChecked(), describirMaestro(m->ObligadoSi())});
        }
    }
    return c;
}

void enfocar(QWidget *w)
{
    if (!w)
        return;
    // The pages holding the control are activated before the focus test, because a control on a
    // tab that is not current is hidden.
    activarPaginas(w);
    if (puedeTenerFoco(w))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace

QString carpetaSolicitudes()
{
    const IPrincipal *p = FPrincipal();
    return p ? carpetaDe(p->GetRutaSolicitudes()) : QString();
}

QString carpetaListas()
{
    const IPrincipal *p = FPrincipal();
    return p ? carpetaDe(p->GetRutaListas()) : QString();
}

// A missing main window and a name that yields no path both answer NoExiste, so the caller has one
// result to handle for a report that cannot be located.
informe::Formato ComprobarFormatoFichero(QWidget *, const QString &nombre)
{
    const IPrincipal *p = FPrincipal();
    if (!p)
        return informe::Formato::NoExiste;
    const auto ruta = informe::rutaInforme(carpetaSolicitudes(), nombre, p->GetExtension());
    if (!ruta)
        return informe::Formato::NoExiste;
    const TCrypto crypto;
    return informe::ComprobarFormatoFichero(*ruta, crypto);
}

TFSolicitud::TFSolicitud(QWidget *parent) : QWidget(parent)
{
    // An accepted close deletes the window, so it must be created with new, and a pointer kept
    // elsewhere dangles after the close unless it is guarded.
    setAttribute(Qt::WA_DeleteOnClose);
}

TFSolicitud::~TFSolicitud()
{
    // A window destroyed along with its parent gets no close event, so pending attachment changes
    // are undone here as well as in closeEvent.
    m_adjuntos.descartar(CarpetaAdjuntos());
}

// Changes the name, the title and the grid cells only; no file is moved here. The new paths reach
// the document the next time the controls are stored into it.
void TFSolicitud::CambiarNombre(const QString &nuevo)
{
    NombreInforme = nuevo;
    setWindowTitle(QStringLiteral("Informe-") + nuevo);
    const QString carpeta = carpetaSolicitudes();
    for (auto *tabla :
         findChildren<QTableWidget *>(QString::fromUtf16(seccion::kRejillaAdjuntos))) {
        // Row 0 is left alone. In the others the file name is kept and its folder replaced by the
        // one of the new report name; a cell whose new path cannot be built keeps its old text.
        for (int f = 1; f < tabla->rowCount(); ++f) {
            const QString ruta = textoCelda(tabla, f, seccion::kColumnaFicheroAdjunto);
            if (ruta.isEmpty())
                continue;
            const auto nueva = seccion::rutaAdjunto(carpeta, nuevo, seccion::nombreAdjunto(ruta));
            if (nueva)
                ponerCelda(tabla, f, seccion::kColumnaFicheroAdjunto, *nueva);
        }
    }
}

QString TFSolicitud::CarpetaAdjuntos() const
{
    return seccion::carpetaAdjuntos(carpetaSolicitudes(), NombreInforme).value_or(QString());
}

// The attachment file names the report document names, in every section.
QStringList TFSolicitud::adjuntosGuardados() const
{
    QStringList nombres;
    // One walk serves the main body and every annex, picking the tables whose id is the
    // attachments grid's name. Names are appended as found, so a file listed twice appears twice.
    auto deTablas = [&nombres](const FicheroDatos::TXMLTablasType &tablas) {
        for (int i = 0; i < tablas.Count(); ++i) {
            const auto tabla = tablas.Get_tabla(i);
            if (tabla.Get_id() != QStringView(seccion::kRejillaAdjuntos))
                continue;
            for (const QStringList &fila : seccion::leerFilas(tabla)) {
                // A row too short to reach the file column is skipped, since at() requires a valid
                // index.
                if (fila.size() > seccion::kColumnaFicheroAdjunto)
                    nombres.append(
                        seccion::nombreAdjunto(fila.at(seccion::kColumnaFicheroAdjunto)));
            }
        }
    };
    // The names come from the document and not from the grids on screen, so the controls must have
    // been stored first, as Guardar does.
    const auto datos = m_informe.raiz().Get_datos();
    deTablas(datos.Get_tablas());
    const auto anexos = datos.Get_anexos();
    for (int i = 0; i < anexos.Count(); ++i)
        deTablas(anexos.Get_anexo(i).Get_datos_anexo().Get_tablas());
    return nombres;
}

// Without a main window the path is also empty; Guardar treats an empty path as a failed save.
QString TFSolicitud::RutaInforme() const
{
    const IPrincipal *p = FPrincipal();
    if (!p)
        return QString();
    return informe::rutaInforme(carpetaSolicitudes(), NombreInforme, p->GetExtension())
        .value_or(QString());
}

// findChildren goes through all levels, so the fields inside the page frames are locked too.
// Nothing here enables them again.
void TFSolicitud::BloquearEdicion()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<TPBEditEx *>(w) || qobject_cast<TMemoEx *>(w) ||
            qobject_cast<CustomTabla *>(w) || qobject_cast<QCheckBox *>(w)) {
            w->setEnabled(false);
            ponerColor(w, colorBlanco());
        } else if (auto *boton = qobject_cast<QPushButton *>(w); boton && !boton->icon().isNull()) {
            boton->setEnabled(false);
        }
    }
}

void TFSolicitud::Abrir(const QString &nombre)
{
    const IPrincipal *p = FPrincipal();
    if (!p)
        throw xml::XmlError(QStringLiteral("No hay ventana principal"));
    // Cleared before anything can throw, so a window that had a report open does not keep counting
    // as opened if loading the next one fails.
    m_abierto = false;
    NombreInforme = nombre;
    setWindowTitle(QStringLiteral("Informe: ") + (ModoAnexo ? NombreAnexo : nombre));
    CargarIdioma(p->Idioma() == 0 ? QStringLiteral("es") : QStringLiteral("val"));

    QString error;
    const auto ruta = informe::rutaInforme(carpetaSolicitudes(), nombre, p->GetExtension(), &error);
    if (!ruta)
        throw xml::XmlError(error);
    m_informe.cargar(*ruta, nombre, p->GetCifrado());
    const auto datos = m_informe.raiz().Get_datos();
    // The main body is loaded in section mode too, so that controls named after main-body fields
    // show its values; the section's own values then go over them.
    cargarPropios(datos.Get_campos(), datos.Get_tablas());
    const auto anexos = datos.Get_anexos();
    if (ModoAnexo) {
        const auto anexo = seccion::buscarAnexo(anexos, NombreAnexo);
        // A section not yet in the document is no error: the window opens with the main body's
        // values.
        if (!anexo.isNull()) {
            const auto contenido = anexo.Get_datos_anexo();
            const auto campos = contenido.Get_campos();
            const auto tablas = contenido.Get_tablas();
            // A list with no entries is replaced by a default-constructed one, so nothing of that
            // kind is loaded from the section and the values already in the controls stay.
            cargarPropios(campos.Count() > 0 ? campos : FicheroDatos::TXMLCamposType(),
                          tablas.Count() > 0 ? tablas : FicheroDatos::TXMLTablasType());
        }
    }
    AbrirContenido();
    m_abierto = true;
}

// Matches stored names against the window's own components; fields inside the page frames are
// loaded by the frames. A stored name with no control is ignored, and when two components share a
// name the first in component order takes the value.
void TFSolicitud::cargarPropios(const FicheroDatos::TXMLCamposType &campos,
                                const FicheroDatos::TXMLTablasType &tablas)
{
    const QList<QObject *> propios = componentesDe(this);
    auto buscar = [&propios](const QString &nombre) -> QObject * {
        for (QObject *o : propios) {
            if (o->objectName() == nombre)
                return o;
        }
        return nullptr;
    };
    if (!campos.isNull()) {
        for (const auto &valor : seccion::leerCampos(campos)) {
            if (QObject *o = buscar(valor.nombre))
                ponerValorCampo(o, valor.valor);
        }
    }
    if (!tablas.isNull()) {
        for (int i = 0; i < tablas.Count(); ++i) {
            const auto tabla = tablas.Get_tabla(i);
            // The cast turns both a missing component and one that is no CustomTabla into null, so
            // such a table is passed over.
            if (auto *pagina = qobject_cast<CustomTabla *>(buscar(tabla.Get_id())))
                pagina->LeerTabla(tabla);
        }
    }
}

// Mirror of cargarPropios: components that claseCampo does not rate as fields are left out, and
// each table is stored under its object name, which is the id the loading looks for.
void TFSolicitud::guardarPropios(const FicheroDatos::TXMLCamposType &campos,
                                 const FicheroDatos::TXMLTablasType &tablas)
{
    QList<seccion::ValorCampo> valores;
    const QList<QObject *> propios = componentesDe(this);
    for (QObject *o : propios) {
        if (claseCampo(o) != ClaseCampo::Ninguna)
            valores.append({o->objectName(), valorCampo(o)});
    }
    seccion::escribirCampos(campos, valores, true);
    for (QObject *o : propios) {
        if (auto *tabla = qobject_cast<CustomTabla *>(o))
            tabla->GuardarTabla(seccion::tablaPorId(tablas, tabla->objectName()));
    }
}

// Updates the in-memory document, not the file. Page frames are not included: a concrete window
// has to run GuardarPaginas before a save or an unchanged test for their edits to count.
void TFSolicitud::guardarCuerpo()
{
    const auto datos = m_informe.raiz().Get_datos();
    if (!ModoAnexo) {
        guardarPropios(datos.Get_campos(), datos.Get_tablas());
        return;
    }
    // In section mode the values go under the annex named by NombreAnexo, which leaves the main
    // body's own fields and tables as they were.
    const auto contenido = seccion::anexoPorId(datos.Get_anexos(), NombreAnexo).Get_datos_anexo();
    guardarPropios(contenido.Get_campos(), contenido.Get_tablas());
}

bool TFSolicitud::Guardar()
{
    IPrincipal *p = FPrincipal();
    // A report whose opening did not finish is refused, because its half-filled controls would
    // overwrite the stored data.
    if (!p || !m_abierto)
        return false;
    guardarCuerpo();
    const QString ruta = RutaInforme();
    QString motivo;
    // An empty path stops the expression before the write, so motivo stays empty and the message
    // below carries no reason line.
    const bool escrito =
        !ruta.isEmpty() &&
        m_informe.guardar(ruta, {p->GetAplicacion(), p->GetFechaVersion(), p->GetVersion()},
                          p->GetCifrado(), &motivo);
    if (!escrito) {
        // The user has to know why, or a full disk and a damaged document look alike.
        QString texto = p->Idioma() == 0
                            ? QStringLiteral("No se ha podido guardar el informe ") +
                                  NombreInforme +
                                  QStringLiteral(". El fichero anterior se conserva.")
                            : QStringLiteral("No s'ha pogut guardar l'informe ") + NombreInforme +
                                  QStringLiteral(". Es conserva el fitxer anterior.");
        if (!motivo.isEmpty())
            texto += u'\n' + motivo;
        dialogos::mensaje(this, p->GetAplicacion(), texto, dialogos::Icono::Error);
        return false;
    }
    // Reached only after a successful write. After a failed one the attachment changes stay
    // pending and can still be undone at closing. The names are read from the document
    // guardarCuerpo has just filled.
    m_adjuntos.confirmar(CarpetaAdjuntos(), adjuntosGuardados());
    return true;
}

void TFSolicitud::ValidarObligatorios(const QList<QWidget *> &controles)
{
    QList<obligatorios::Control> modelo;
    modelo.reserve(controles.size());
    for (QWidget *w : controles)
        modelo.append(describir(w));
    IPrincipal *p = FPrincipal();
    IErrores *errores = p ? p->Errores() : nullptr;
    // Also covers a missing main window, so p can be used below without another test.
    if (!errores)
        return;
    for (const auto &falta : obligatorios::comprobar(modelo))
        errores->AnadirError(NombreInforme, obligatorios::mensajeVacio(p->Idioma(), falta.etiqueta),
                             falta.foco);
}

// The window's controls in tab order: its focus chain, every widget of the window in the order
// the focus visits them.
QList<QWidget *> TFSolicitud::ControlesEnOrden(QWidget *contenedor)
{
    QList<QWidget *> lista;
    if (!contenedor)
        return lista;
    // The focus chain is a ring through the whole window, so the walk goes on past outside widgets
    // and keeps those inside the container: the ring C, A, X, B with X outside C gives A, B.
    QWidget *w = contenedor->nextInFocusChain();
    QWidget *inicio = w;
    while (w && w != contenedor) {
        if (contenedor->isAncestorOf(w))
            lista.append(w);
        w = w->nextInFocusChain();
        // Second stop for the walk: coming back to its first widget ends it even if the container
        // was not met on the way.
        if (w == inicio)
            break;
    }
    return lista;
}

void TFSolicitud::MostrarControl(QWidget *control)
{
    mostrarControl(control);
}

// A disabled control cannot take the focus, so it goes to whatever the field depends on. An
// enabled field prefers its companion button. A disabled one uses its button if that is enabled
// and otherwise its master; a disabled memo uses its master.
void TFSolicitud::EnfocarControl(QWidget *control)
{
    if (!control)
        return;
    // Brings the requested control into view even when another one gets the focus. enfocar then
    // activates the pages of the one it focuses, which may switch tabs again.
    activarPaginas(control);
    auto *campo = qobject_cast<TPBEditEx *>(control);
    if (control->isEnabled()) {
        enfocar(campo && campo->CompoFoco() ? campo->CompoFoco() : control);
    } else if (campo) {
        QAbstractButton *boton = campo->CompoFoco();
        QWidget *maestro = campo->ObligadoSi();
        if (!boton) {
            if (maestro && maestro->isEnabled())
                enfocar(maestro);
        } else if (boton->isEnabled()) {
            enfocar(boton);
        } else {
            // The master may be null here; enfocar ignores it.
            enfocar(maestro);
        }
    } else if (auto *memo = qobject_cast<TMemoEx *>(control)) {
        enfocar(memo->ObligadoSi());
    }
}

// For a page frame the search goes through its components and does not compare the frame's own
// name. The first match in component order wins, so a field name used on two pages finds the
// earlier one. Components that are no widgets, such as actions, are skipped, which makes the
// static_cast valid.
QWidget *TFSolicitud::BuscarControl(const QString &nombre) const
{
    for (QObject *o : componentesDe(this)) {
        if (auto *marco = qobject_cast<TFrame_base *>(o)) {
            for (QObject *propio : marco->Componentes()) {
                if (propio->objectName() == nombre && propio->isWidgetType())
                    return static_cast<QWidget *>(propio);
            }
        } else if (o->objectName() == nombre && o->isWidgetType()) {
            return static_cast<QWidget *>(o);
        }
    }
    return nullptr;
}

void TFSolicitud::IrACampo(const QString &nombre)
{
    if (QWidget *control = BuscarControl(nombre))
        MostrarControl(control);
}

// Clears the control itself and then the fields and memos, on any page, whose master it is. The
// loop matches direct dependents and does not follow chains; a control that is no TPBEdit does
// nothing.
void TFSolicitud::BorrarDependientes(QWidget *control)
{
    auto *maestro = qobject_cast<TPBEdit *>(control);
    if (!maestro)
        return;
    maestro->clear();
    for (QWidget *w : findChildren<QWidget *>()) {
        if (auto *campo = qobject_cast<TPBEditEx *>(w); campo && campo->ObligadoSi() == maestro)
            campo->clear();
        else if (auto *memo = qobject_cast<TMemoEx *>(w); memo && memo->ObligadoSi() == maestro)
            memo->clear();
    }
}

bool TFSolicitud::SinCambios()
{
    // False for a report that is not open; decidirCierre tests m_abierto first, so no question
    // follows from it.
    if (!m_abierto)
        return false;
    try {
        // The test has a side effect: the document takes the current control values. If storing
        // them fails the report counts as changed, so closing asks instead of dropping edits
        // silently.
        guardarCuerpo();
    } catch (...) {
        return false;
    }
    // A document replaced or removed in the attachment folder is a change too, even when the
    // table reads as before.
    return m_adjuntos.vacio() && m_informe.sinCambios();
}

void TFSolicitud::VolcarTextos(QTextStream &salida)
{
    for (QObject *o : componentesDe(this))
        VolcarComponente(salida, o, true);
}

void TFSolicitud::CargarIdioma(const QString &codigo)
{
    CodigoIdioma = codigo;
    // This setting is shared by all page checks and not kept per window, so the last window to
    // load its texts decides the language of the validation messages.
    SetIdiomaValidacion(codigo);
    IPrincipal *p = FPrincipal();
    if (!p)
        return;
    const QDomElement seccionTextos =
        obNodoElement(QStringLiteral("Solicitud"), p->TextosInterfaz().dom().documentElement());
    for (QObject *o : componentesDe(this)) {
        const QString nombre = o->objectName();
        if (auto *accion = qobject_cast<QAction *>(o)) {
            // Texts are found by component name plus suffix: an action named Abrir reads
            // Abrir_Caption and Abrir_Hint. Renaming a component therefore needs the same change
            // in the interface texts.
            accion->setText(obTextoElemento(nombre + QStringLiteral("_Caption"), seccionTextos));
            ponerPista(accion, obTextoElemento(nombre + QStringLiteral("_Hint"), seccionTextos));
        } else if (auto *marco = qobject_cast<TFrame_base *>(o)) {
            marco->CargarIdioma(codigo, seccionTextos);
        } else if (o->isWidgetType()) {
            int indice = 0;
            QTabWidget *pestanas = pestanaDe(static_cast<QWidget *>(o), &indice);
            // A hidden tab keeps its present text, and a widget that is no tab page is skipped.
            // The suffix is "_caption" in lower case here, unlike the one for actions.
            if (pestanas && pestanas->isTabVisible(indice))
                pestanas->setTabText(
                    indice, obTextoElemento(nombre + QStringLiteral("_caption"), seccionTextos));
        }
    }
}

QList<TFrame_base *> TFSolicitud::Paginas() const
{
    QList<TFrame_base *> paginas;
    for (QObject *o : componentesDe(this)) {
        if (auto *marco = qobject_cast<TFrame_base *>(o);
            marco && marco->objectName().contains(u"pag"))
            paginas.append(marco);
    }
    return paginas;
}

// Stores into the document only, so it has to run before Guardar writes the file. Each frame's
// object name is its annex id; renaming a frame would separate it from its stored data.
void TFSolicitud::GuardarPaginas()
{
    const auto anexos = m_informe.raiz().Get_datos().Get_anexos();
    for (TFrame_base *pagina : Paginas()) {
        const auto contenido = seccion::anexoPorId(anexos, pagina->objectName()).Get_datos_anexo();
        pagina->GuardarCampos(contenido.Get_campos(), true);
        pagina->GuardarTablas(contenido.Get_tablas());
    }
}

void TFSolicitud::CargarPaginas()
{
    const auto anexos = m_informe.raiz().Get_datos().Get_anexos();
    const QList<QObject *> propios = componentesDe(this);
    // The document drives the loop: a page with no stored annex keeps its present contents, and an
    // annex with no matching frame is ignored. The document must already be loaded, as it is when
    // Abrir calls AbrirContenido.
    for (int i = 0; i < anexos.Count(); ++i) {
        const auto anexo = anexos.Get_anexo(i);
        const QString id = anexo.Get_id();
        if (!id.contains(u"pag"))
            continue;
        for (QObject *o : propios) {
            auto *pagina = qobject_cast<TFrame_base *>(o);
            if (pagina && pagina->objectName() == id) {
                const auto contenido = anexo.Get_datos_anexo();
                pagina->CargarCampos(contenido.Get_campos());
                pagina->CargarTablas(contenido.Get_tablas());
                break;
            }
        }
    }
}

// Returns whether the window may close and reports the decision to the main window. Yes closes if
// the save succeeds; No normally closes, with an exception for a filled field that has the focus.
bool TFSolicitud::decidirCierre()
{
    IPrincipal *p = FPrincipal();
    bool cerrar = true;
    if (!m_abierto) {
        // A report that never opened has nothing to save, and saving would overwrite the
        // file that failed to open.
        cerrar = true;
    } else if (m_informe.estadoGuardado() == u"Presentada" || SinCambios()) {
        // The state is tested first, so for a submitted report SinCambios does not run and the
        // controls are not stored into its document.
        cerrar = true;
    } else {
        const QString pregunta =
            idioma() != 0 ? QStringLiteral("Desitja guardar les dades de ") + NombreInforme + u'?'
                          : QStringLiteral("¿Desea guardar los datos de ") + NombreInforme + u'?';
        const auto respuesta =
            dialogos::mensaje(this, p ? p->GetAplicacion() : QString(), pregunta,
                              dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
        if (respuesta == QMessageBox::Yes) {
            // A save that failed keeps the window open: closing would lose the changes.
            cerrar = Guardar();
        } else {
            QWidget *foco = QApplication::focusWidget();
            // A focused widget outside this window has no say in the decision.
            if (foco && !isAncestorOf(foco))
                foco = nullptr;
            QWidget *paginas = ControlPaginas();
            if (paginas && paginas->hasFocus())
                cerrar = true;
            else if (auto *campo = qobject_cast<TPBEditEx *>(foco);
                     campo && !campo->text().isEmpty())
                cerrar = false;
        }
    }
    if (p) {
        // Lets the main window see that this close was refused. The error list and the navigation
        // are hidden whichever way the decision went.
        p->CancelarCierre = !cerrar;
        if (IErrores *errores = p->Errores())
            errores->Mostrar(false);
        p->MostrarNavegacion(false);
    }
    return cerrar;
}

void TFSolicitud::closeEvent(QCloseEvent *event)
{
    event->setAccepted(decidirCierre());
    // Closed without saving: the attachment folder goes back to what the saved report names.
    if (event->isAccepted())
        m_adjuntos.descartar(CarpetaAdjuntos());
}

void TFSolicitud::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window can be shown again after being hidden; the flag keeps that from resetting the tab
    // and scroll positions the user left.
    if (!m_mostrada) {
        m_mostrada = true;
        alMostrar();
    }
}

// First show: every scroll box at its top, every page control on its first page; in a
// section window the values taken from the main body ("v_" fields) are read-only.
void TFSolicitud::alMostrar()
{
    for (QScrollArea *caja : findChildren<QScrollArea *>())
        caja->verticalScrollBar()->setValue(0);
    for (QTabWidget *pestanas : findChildren<QTabWidget *>())
        pestanas->setCurrentIndex(0);
    if (!ModoAnexo)
        return;
    for (QWidget *w : findChildren<QWidget *>()) {
        // "v_" counts anywhere in the name and in lower case, so "v_fecha" and "Ev_1" both match.
        // claseCampo keeps labels and containers out, and fields inside the page frames are
        // included.
        if (claseCampo(w) != ClaseCampo::Ninguna && w->objectName().contains(u"v_")) {
            w->setEnabled(false);
            ponerColor(w, colorBlanco());
        }
    }
}

} // namespace qlm
