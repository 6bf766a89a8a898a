/*
 * Moves the contents of a report page between its controls and the stored report, the PDF form,
 * the HTML template and the text dump. The object name is the link: a routine walks the page's
 * components, tells their kind with qobject_cast and uses the name as the key of a field, table,
 * element or marker, so renaming a control breaks its stored data and its forms. The page also
 * switches and empties the controls that depend on a master edit or check box. Barcode data is
 * built from what the controls show at that moment, so the page has to be loaded before the PDF is
 * filled.
 */
#include "report/UFrame_base.h"

#include "barcode/PDF32.h"
#include "checks/UConversiones.h"
#include "core/TextoCampo.h"
#include "gui/Dialogos.h"
#include "gui/TextoPlano.h"
#include "pdfform/DocumentoPDF.h"
#include "pdfform/UtilPDF.h"
#include "report/AyudasCampo.h"
#include "report/Componentes.h"
#include "report/CustomTabla.h"
#include "report/PlantillaHTML.h"
#include "report/Principal.h"
#include "report/SeccionesInforme.h"
#include "report/UControlesEx.h"
#include "report/USolicitud.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace qlm {

namespace {

// Shared by the whole program, not kept per page; empty until SetIdiomaValidacion is called.
QString g_idiomaValidacion;

// Name "Edit1", suffix "_Caption" and value "Date" give an element Edit1_Caption that holds Date,
// on a line of its own. Only the value is escaped, so the object name must already be valid as an
// element name.
void linea(QTextStream &salida, const QString &nombre, const QString &sufijo, const QString &valor)
{
    const QString etiqueta = nombre + sufijo;
    salida << u'<' << etiqueta << u'>' << EscaparXML(valor) << QStringLiteral("</") << etiqueta
           << u'>' << u'\n';
}

// With prefix "SpeedButton" and range 1 to 6, "SpeedButton4" passes, while "SpeedButton7" and
// "SpeedButton" alone do not.
bool nombreEntre(const QString &nombre, const QString &prefijo, int desde, int hasta)
{
    if (!nombre.startsWith(prefijo))
        return false;
    const auto numero = LeerEntero(QStringView(nombre).mid(prefijo.size()));
    // Writing the number back and comparing accepts only its plain form: "SpeedButton04" reads as
    // 4, but "4" differs from "04", so the name is refused.
    return numero && *numero >= desde && *numero <= hasta &&
           QString::number(*numero) == nombre.mid(prefijo.size());
}

// Null means either that the control has no master or that it is of a kind that cannot have one.
// The edit, memo and check box hold the master in a QPointer, so a destroyed master also gives
// null.
QWidget *maestroDe(QObject *o)
{
    if (auto *e = qobject_cast<TPBEditEx *>(o))
        return e->ObligadoSi();
    if (auto *m = qobject_cast<TMemoEx *>(o))
        return m->ObligadoSi();
    if (auto *c = qobject_cast<TCheckBoxEx *>(o))
        return c->ObligadoSi();
    if (auto *t = qobject_cast<CustomTabla *>(o))
        return t->ObligadoSi();
    return nullptr;
}

// The errors carry their text as a QString; what() holds it in UTF-8.
QString textoError(const std::exception &e)
{
    // The two known error types are tried first because they hand over the QString itself; any
    // other exception goes through the UTF-8 of what().
    if (const auto *pdf = dynamic_cast<const pdf::ErrorPDF *>(&e))
        return pdf->mensaje();
    if (const auto *codigo = dynamic_cast<const ErrorPDF417 *>(&e))
        return codigo->message();
    return QString::fromUtf8(e.what());
}

// The same text in both languages: the form-filling errors are the developers' concern.
void mostrarNoGenerado(QWidget *padre, const QString &error)
{
    dialogos::mensaje(padre, QString(),
                      QStringLiteral("Formulario No Generado\rSe ha producido el siguiente "
                                     "error: ") +
                          error,
                      dialogos::Icono::Error);
}

} // namespace

void SetIdiomaValidacion(const QString &codigo)
{
    g_idiomaValidacion = codigo;
}

QString IdiomaValidacion()
{
    return g_idiomaValidacion;
}

// Leaves the page for viewing only. The white given to the fields is more than looks:
// aplicarDependencia never enables a dependent that it finds white, so a later change of a master
// does not open the field again.
void SoloLectura(QWidget *contenedor)
{
    for (QObject *o : componentesDe(contenedor)) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        const QString nombre = w->objectName();
        // Tested before the widget kinds below, so a control that counts as a field takes this
        // branch even if it is also a table or a button.
        if (claseCampo(w) != ClaseCampo::Ninguna) {
            w->setEnabled(false);
            ponerColor(w, colorBlanco());
        } else if (qobject_cast<QPushButton *>(w)) {
            // The two navigation buttons are switched on even if they were off, Bteditar keeps its
            // state, and other push buttons go off. Names are compared with their exact letter
            // case.
            if (nombre == u"btanterior" || nombre == u"Btsiguiente")
                w->setEnabled(true);
            else if (nombre != u"Bteditar")
                w->setEnabled(false);
        } else if (qobject_cast<QToolBar *>(w)) {
            // Toolbars outside ActionToolBar1 to ActionToolBar4 keep their state, as do tool
            // buttons outside SpeedButton1 to SpeedButton6.
            if (nombreEntre(nombre, QStringLiteral("ActionToolBar"), 1, 4))
                w->setEnabled(false);
        } else if (qobject_cast<QToolButton *>(w)) {
            if (nombreEntre(nombre, QStringLiteral("SpeedButton"), 1, 6))
                w->setEnabled(false);
        } else if (qobject_cast<QTableWidget *>(w)) {
            // The attachments table stays enabled, so its rows can still be selected in a
            // read-only report.
            if (nombre != QStringView(seccion::kRejillaAdjuntos))
                w->setEnabled(false);
        }
    }
}

// The first matching branch wins, so the order counts: a nested frame that is also a tab page is
// written as a frame with its contents, not as a tab caption. A component of no listed kind writes
// nothing.
void VolcarComponente(QTextStream &salida, QObject *componente, bool conAcciones)
{
    const QString nombre = componente->objectName();
    if (auto *accion = qobject_cast<QAction *>(componente)) {
        // VolcarTextos passes false, so a page's own dump holds no actions; they appear only for a
        // caller that asks for them.
        if (!conAcciones)
            return;
        linea(salida, nombre, QStringLiteral("_Caption"), accion->text());
        linea(salida, nombre, QStringLiteral("_Hint"), textoDePista(accion->toolTip()));
        linea(salida, nombre, QStringLiteral("_Seccion"),
              accion->property(textos::kPropiedadCategoria).toString());
    } else if (auto *marco = qobject_cast<TFrame_base *>(componente)) {
        salida << u'<' << nombre << u'>' << u'\n';
        // Recursion: the nested frame dumps its own components through this same function, between
        // the opening and closing element of its name.
        marco->VolcarTextos(salida);
        salida << QStringLiteral("</") << nombre << u'>' << u'\n';
    } else if (auto *w = qobject_cast<QWidget *>(componente); w && pestanaDe(w)) {
        // The condition only asked whether there is a tab widget; this second call also fetches
        // the index of the page in it.
        int indice = 0;
        linea(salida, nombre, QStringLiteral("_caption"), pestanaDe(w, &indice)->tabText(indice));
    } else if (qobject_cast<TImagen *>(componente)) {
        linea(salida, nombre, QStringLiteral("_ruta"), nombre);
    } else if (auto *e = qobject_cast<TPBEditEx *>(componente)) {
        linea(salida, nombre, QStringLiteral("_nombrecampo"), e->NombreCampo());
    } else if (auto *m = qobject_cast<TMemoEx *>(componente)) {
        linea(salida, nombre, QStringLiteral("_nombrecampo"), m->NombreCampo());
    } else if (auto *t = qobject_cast<CustomTabla *>(componente)) {
        linea(salida, nombre, QStringLiteral("_nombrecampo"), t->NombreCampo());
    } else if (auto *g = qobject_cast<TGrupoEx *>(componente)) {
        linea(salida, nombre, QStringLiteral("_nombre"), g->Nombre());
    }
}

// Each element is encoded and followed by ";", the last one too. Number 123, group 2, application
// "A", a check-box group of order 1 with its first box ticked and its second not, and an edit of
// order 2 holding "abc" give 123;2;A;S;N;abc; and then a carriage return. With ceroFinal, 0; comes
// before the return.
QString CadenaCodigoPuntos(const QString &numero, int grupo, const QString &aplicacion,
                           const TCodPuntos &codPuntos, bool ceroFinal)
{
    QString cadena;
    const auto anadir = [&cadena](const QString &elemento) {
        cadena += CodificarSeparadores(elemento) + u';';
    };
    anadir(numero);
    anadir(QString::number(grupo));
    anadir(aplicacion);
    // Position k holds the first edit or memo of that order; every check-box group of the
    // same order comes before it, or in its place when there is none.
    const QList<QObject *> miembros = codPuntos.Miembros();
    // Orders are tried from 1 up to the number of members, so the default order 0, or order 5
    // among three members, is never written. An order that no member has adds nothing, not even an
    // empty element.
    for (int k = 1; k <= miembros.size(); ++k) {
        for (QObject *miembro : miembros) {
            if (auto *casillas = qobject_cast<TGrupoEx *>(miembro)) {
                if (casillas->CodOrden() != k)
                    continue;
                // One S or N per box, in the order in which the boxes joined the group; changing
                // that order changes the barcode data.
                for (const TCheckBoxEx *casilla : casillas->Miembros())
                    anadir(casilla->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            } else if (auto *campo = qobject_cast<TPBEditEx *>(miembro)) {
                if (campo->CodOrden() != k)
                    continue;
                anadir(campo->text());
                break;
            } else if (auto *memo = qobject_cast<TMemoEx *>(miembro)) {
                if (memo->CodOrden() != k)
                    continue;
                // A memo of several lines is still a single element, with CR LF between its lines.
                anadir(memo->Texto());
                break;
            }
        }
    }
    if (ceroFinal)
        anadir(QStringLiteral("0"));
    cadena += u'\r';
    return cadena;
}

// QTableWidget has no item for a cell that was never filled; such a cell reads as empty text.
QString textoCelda(const QTableWidget *rejilla, int fila, int columna)
{
    const QTableWidgetItem *celda = rejilla->item(fila, columna);
    return celda ? celda->text() : QString();
}

// Reuses an existing item, so its flags and format survive; a new item becomes the table's
// property. The row and column must already exist, because setItem does not enlarge the table.
void ponerCelda(QTableWidget *rejilla, int fila, int columna, const QString &texto)
{
    if (QTableWidgetItem *celda = rejilla->item(fila, columna))
        celda->setText(texto);
    else
        rejilla->setItem(fila, columna, new QTableWidgetItem(texto));
}

TFrame_base::TFrame_base(QWidget *parent) : QFrame(parent) {}

QList<QObject *> TFrame_base::Componentes() const
{
    return componentesDe(this);
}

// Compares the exact letter case and returns the first match, so a second component of the same
// name is never reached. Null when there is none.
QObject *TFrame_base::Componente(const QString &nombre) const
{
    for (QObject *o : Componentes()) {
        if (o->objectName() == nombre)
            return o;
    }
    return nullptr;
}

// Climbs the parents until it meets the report window. Null while the frame, or the widgets that
// hold it, are not placed in one, so callers must test the result.
TFSolicitud *TFrame_base::Ventana() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *ventana = qobject_cast<TFSolicitud *>(w))
            return ventana;
    }
    return nullptr;
}

void TFrame_base::GuardarCampos(const FicheroDatos::TXMLCamposType &campos, bool vaciar)
{
    // Collected first and handed over in one call, so escribirCampos sees the page's full set of
    // values together with vaciar.
    QList<seccion::ValorCampo> valores;
    for (QObject *o : Componentes()) {
        if (claseCampo(o) != ClaseCampo::Ninguna)
            valores.append({o->objectName(), valorCampo(o)});
    }
    seccion::escribirCampos(campos, valores, vaciar);
}

void TFrame_base::CargarCampos(const FicheroDatos::TXMLCamposType &campos)
{
    // The stored values lead, not the controls: a control without a stored value keeps what it
    // shows, and a value without a control on this page is passed over.
    for (const auto &valor : seccion::leerCampos(campos)) {
        if (QObject *o = Componente(valor.nombre))
            ponerValorCampo(o, valor.valor);
    }
}

void TFrame_base::GuardarTablas(const FicheroDatos::TXMLTablasType &tablas)
{
    for (QObject *o : Componentes()) {
        // CustomTabla saves itself and must be tested first; the continue keeps it away from the
        // generic cell-by-cell path.
        if (auto *tabla = qobject_cast<CustomTabla *>(o)) {
            tabla->GuardarTabla(seccion::tablaPorId(tablas, tabla->objectName()));
            continue;
        }
        auto *rejilla = qobject_cast<QTableWidget *>(o);
        if (!rejilla)
            continue;
        // Takes the text of every cell, row 0 included; filasAGuardar then settles which rows are
        // written.
        QList<QStringList> filasRejilla;
        for (int f = 0; f < rejilla->rowCount(); ++f) {
            QStringList celdas;
            for (int c = 0; c < rejilla->columnCount(); ++c)
                celdas.append(textoCelda(rejilla, f, c));
            filasRejilla.append(celdas);
        }
        QList<QStringList> filas = seccion::filasAGuardar(filasRejilla, rejilla->columnCount());
        if (rejilla->objectName() == QStringView(seccion::kRejillaAdjuntos)) {
            for (QStringList &fila : filas) {
                // Changes only the copy to be stored; the table on screen keeps its text.
                // CargarTablas does the reverse and turns the stored name back into a path. The
                // size test guards rows with too few cells.
                if (seccion::kColumnaFicheroAdjunto < fila.size())
                    fila[seccion::kColumnaFicheroAdjunto] =
                        seccion::nombreAdjunto(fila.at(seccion::kColumnaFicheroAdjunto));
            }
        }
        seccion::escribirFilas(seccion::tablaPorId(tablas, rejilla->objectName()), filas);
    }
}

void TFrame_base::CargarTablas(const FicheroDatos::TXMLTablasType &tablas)
{
    const TFSolicitud *ventana = Ventana();
    // Without a window the report name is empty; it is used only for the paths of attachments.
    const QString informe = ventana ? ventana->NombreInforme : QString();
    for (int i = 0; i < tablas.Count(); ++i) {
        const auto tabla = tablas.Get_tabla(i);
        // Tables are matched by id against the object names; one without a control on this page is
        // ignored.
        QObject *o = Componente(tabla.Get_id());
        if (auto *pagina = qobject_cast<CustomTabla *>(o)) {
            pagina->LeerTabla(tabla);
            continue;
        }
        auto *rejilla = qobject_cast<QTableWidget *>(o);
        if (!rejilla)
            continue;
        const bool adjuntos = rejilla->objectName() == QStringView(seccion::kRejillaAdjuntos);
        const QList<QStringList> filas = seccion::leerFilas(tabla);
        rejilla->setRowCount(int(filas.size()));
        // Row 0 is never written: stored row k goes to table row k + 1. With three stored rows the
        // table gets three rows, stored rows 0 and 1 land in rows 1 and 2, and the bound stops
        // before the third.
        for (int k = 0; k < filas.size() && k + 1 < rejilla->rowCount(); ++k) {
            const QStringList &celdas = filas.at(k);
            for (int c = 0; c < celdas.size() && c < rejilla->columnCount(); ++c) {
                QString texto = celdas.at(c);
                // A file's name is the name it has on disk; every other cell is text of the
                // report, composed as the fields are (see ponerValorCampo).
                if (adjuntos && c == seccion::kColumnaFicheroAdjunto) {
                    // An empty name stays empty, and a name for which rutaAdjunto gives no path
                    // leaves the cell empty.
                    if (!texto.isEmpty())
                        texto = seccion::rutaAdjunto(carpetaSolicitudes(), informe, texto)
                                    .value_or(QString());
                } else {
                    texto = campo::Compuesto(texto);
                }
                ponerCelda(rejilla, k + 1, c, texto);
            }
        }
    }
}

// The object name is also the name of the form field. The first exception ends the filling and is
// shown here, not passed on: fields already written keep their values, and the caller gets no sign
// of the failure.
void TFrame_base::RellenarPDF(pdf::TDocumentoPDF &documento, bool)
{
    try {
        for (QObject *o : Componentes()) {
            const QString nombre = o->objectName();
            // Matches TPBEditEx too, as a derived class; a plain QLineEdit is not written to the
            // form.
            if (auto *campo = qobject_cast<TPBEdit *>(o)) {
                documento.EscribirCampo(nombre, campo->text());
            } else if (auto *memo = qobject_cast<QPlainTextEdit *>(o)) {
                documento.EscribirCampo(nombre, textoMemo(memo));
            } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
                documento.EscribirCampo(nombre, combo->currentText());
            } else if (qobject_cast<QCheckBox *>(o) || qobject_cast<QRadioButton *>(o)) {
                // The cast is valid because QCheckBox and QRadioButton both derive from
                // QAbstractButton.
                const bool marcada = static_cast<QAbstractButton *>(o)->isChecked();
                documento.EscribirCampo(nombre,
                                        marcada ? QStringLiteral("Sí") : QStringLiteral("No"));
            }
        }
    } catch (const std::exception &e) {
        mostrarNoGenerado(this, textoError(e));
    }
}

void TFrame_base::RellenarCodigos(pdf::TDocumentoPDF &documento,
                                  std::initializer_list<GrupoCodigo> grupos)
{
    // The report number comes from the form itself, so its numeroi field must be filled before
    // this call.
    const QString numero = documento.LeerCampo(u"numeroi");
    const IPrincipal *principal = FPrincipal();
    const QString aplicacion = principal ? principal->GetAplicacion() : QString();
    for (const GrupoCodigo &grupo : grupos) {
        const auto *codPuntos = qobject_cast<TCodPuntos *>(
            Componente(QStringLiteral("CodPuntos") + QString::number(grupo.numero)));
        // A group that this page lacks is skipped, and so is one for which GenerarPDF417 returns
        // false; their picture fields stay untouched.
        if (!codPuntos)
            continue;
        const QString datos =
            CadenaCodigoPuntos(numero, grupo.numero, aplicacion, *codPuntos, grupo.ceroFinal);
        if (!GenerarPDF417(datos))
            continue;
        // The encoder hands its picture over on the clipboard.
        const QImage imagen = QGuiApplication::clipboard()->image();
        // Unlike RellenarPDF, nothing is caught here: the exception reaches the caller and the
        // remaining groups are not drawn.
        if (imagen.isNull())
            throw ErrorPDF417(QString::fromUtf16(kErrorRenderizado));
        documento.InsertarImagen(imagen, codPuntos->ImagenPDF(), 0.9);
        // Converted to double before dividing, to keep the fraction: a picture of 250 by 100 gives
        // 2.5, where whole numbers would give 2.
        documento.AjustarProporcion(codPuntos->ImagenPDF(),
                                    double(imagen.width()) / double(imagen.height()));
    }
}

void TFrame_base::MostrarControl(QWidget *control)
{
    mostrarControl(control);
}

void TFrame_base::LimpiarCampos()
{
    for (QObject *o : Componentes())
        vaciarCampo(o);
}

void TFrame_base::VolcarTextos(QTextStream &salida)
{
    for (QObject *o : Componentes())
        VolcarComponente(salida, o, false);
}

void TFrame_base::CargarIdioma(const QString &, const QDomElement &elemento)
{
    // The page reads only below its own element, so two pages may use the same tab names. The keys
    // end in "_caption", just as VolcarComponente writes them.
    const QDomElement propio = obNodoElement(objectName(), elemento);
    for (QObject *o : Componentes()) {
        auto *hoja = qobject_cast<QWidget *>(o);
        int indice = 0;
        QTabWidget *pestanas = hoja ? pestanaDe(hoja, &indice) : nullptr;
        // A hidden tab keeps the title it has.
        if (pestanas && pestanas->isTabVisible(indice))
            pestanas->setTabText(
                indice, obTextoElemento(o->objectName() + QStringLiteral("_caption"), propio));
    }
}

// An unknown name does nothing, since qobject_cast of null is null; nor does a component that is
// neither an edit nor a check box.
void TFrame_base::ActualizarDependientes(const QString &nombre)
{
    QObject *o = Componente(nombre);
    if (auto *campo = qobject_cast<TPBEdit *>(o))
        DependientesDeCampo(campo);
    else if (auto *casilla = qobject_cast<TCheckBoxEx *>(o))
        DependientesDeCasilla(casilla);
}

void TFrame_base::DependientesDeCampo(QLineEdit *maestro)
{
    // Any text counts, even a single space. The last argument tells aplicarDependencia that the
    // master is not a check box, which changes how memos and white check boxes are treated.
    if (maestro)
        aplicarDependencia(maestro, !maestro->text().isEmpty(), false);
}

void TFrame_base::DependientesDeCasilla(QCheckBox *maestro)
{
    if (maestro)
        aplicarDependencia(maestro, maestro->isChecked(), true);
}

// White dependents are read-only for good: they are never switched, only emptied.
void TFrame_base::aplicarDependencia(QWidget *maestro, bool activo, bool casilla)
{
    for (QObject *o : Componentes()) {
        if (maestroDe(o) != maestro)
            continue;
        // The cast holds because maestro is never null here and maestroDe returns a master only
        // for four kinds, all of them widgets.
        auto *w = static_cast<QWidget *>(o);
        // Read once, before ponerColor changes the colour that the answer depends on.
        const bool blanco = esBlanco(w);
        if (auto *campo = qobject_cast<TPBEditEx *>(w)) {
            // The button that takes the focus for the field is switched together with it;
            // otherwise it would stay usable beside a disabled field.
            QAbstractButton *boton = campo->CompoFoco();
            if (activo) {
                if (blanco)
                    continue;
                campo->setEnabled(true);
                ponerColor(campo, colorActivo());
                if (boton)
                    boton->setEnabled(true);
            } else if (blanco) {
                // Only the text goes; the enabled state, the colour and the button stay as they
                // were.
                campo->clear();
            } else {
                campo->setEnabled(false);
                campo->clear();
                ponerColor(campo, colorInactivo());
                if (boton)
                    boton->setEnabled(false);
            }
        } else if (auto *marca = qobject_cast<TCheckBoxEx *>(w)) {
            if (activo) {
                if (blanco)
                    continue;
                marca->setEnabled(true);
                ponerColor(marca, colorActivo());
            } else if (blanco) {
                // A white check box is unticked only when its master is a check box; with a text
                // master it keeps its tick.
                if (casilla)
                    marca->setChecked(false);
            } else {
                marca->setEnabled(false);
                marca->setChecked(false);
                ponerColor(marca, colorInactivo());
            }
        } else if (qobject_cast<TMemoEx *>(w) || qobject_cast<CustomTabla *>(w)) {
            // Memos follow only a check-box master. When the master is an edit they are left
            // alone, while tables follow both.
            if (qobject_cast<TMemoEx *>(w) && !casilla)
                continue;
            if (blanco)
                continue;
            w->setEnabled(activo);
            ponerColor(w, activo ? colorActivo() : colorInactivo());
            // Switching on keeps the contents; switching off empties them, so data that no longer
            // applies is not saved or printed.
            if (!activo) {
                if (auto *memo = qobject_cast<TMemoEx *>(w))
                    memo->clear();
                else
                    static_cast<CustomTabla *>(w)->Vaciar();
            }
        }
    }
}

// Works on the caller's text in place: after false, plantilla may already be partly filled and
// should not be used. The error pointer may be null. A failure while replacing markers is also
// shown in a message; a failure to write the picture is only returned through error.
bool TFrame_base::RellenarPlantillaHTML(QString &plantilla, bool borrador, QString *error)
{
    using namespace plantilla;
    try {
        rellenarPlantilla(plantilla, borrador);
    } catch (const std::exception &e) {
        const QString texto = textoError(e);
        mostrarNoGenerado(this, texto);
        if (error)
            *error = texto;
        return false;
    }

    // The barcode picture comes last: writing its file is the one step that can fail.
    auto *imagen = qobject_cast<TImagen *>(Componente(QString::fromUtf16(kImagenCodigo)));
    // A page without a barcode picture is complete at this point.
    if (!imagen)
        return true;
    const QDir listas(carpetaListas());
    QString destino;
    if (borrador) {
        // A draft points to the blank picture and writes no file.
        destino = listas.filePath(QString::fromUtf16(kImagenBlanco));
    } else {
        // The file name is fixed, so each final report overwrites the picture of the one before;
        // the HTML must be used before another is made.
        destino = listas.filePath(QString::fromUtf16(kImagenBarras));
        const QPixmap dibujo = imagen->pixmap();
        // A label without a picture counts as a failure, just like a file that cannot be written.
        if (dibujo.isNull() || !dibujo.save(destino, "JPG")) {
            if (error)
                *error = QStringLiteral("No se ha podido crear el fichero ") + destino;
            return false;
        }
    }
    plantilla.replace(QString::fromUtf16(kRutaBlancoPlantilla),
                      ValorPlantilla(QDir::toNativeSeparators(destino)));
    return true;
}

void TFrame_base::rellenarPlantilla(QString &plantilla, bool borrador)
{
    using namespace plantilla;
    for (QObject *o : Componentes()) {
        const QString nombre = o->objectName();
        // The mark at both ends keeps similar names apart: #Edit1# is not found inside #Edit10#.
        const QString marcador = u'#' + nombre + u'#';
        if (auto *campo = qobject_cast<TPBEdit *>(o)) {
            // In a draft the number's marker is still replaced, with nothing, so that it does not
            // show on the page.
            const bool ocultar = borrador && nombre == QStringView(kCampoNumero);
            plantilla.replace(marcador, ocultar ? QString() : ValorPlantilla(campo->text()));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(o)) {
            // The marker is replaced together with the closing span and paragraph tags, so
            // bloqueMemo has to supply the end of the paragraph. A memo marker not directly
            // followed by those tags stays in the text.
            plantilla.replace(marcador + QStringLiteral("</span></p>"),
                              bloqueMemo(lineasVisibles(memo), lineasMemo(nombre)));
        } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
            plantilla.replace(marcador, ValorPlantilla(combo->currentText()));
        } else if (auto *casilla = qobject_cast<QCheckBox *>(o)) {
            // The printed form marks a ticked box; without this its answer would be lost.
            plantilla.replace(marcador, casilla->isChecked() ? QStringLiteral("X") : QString());
        } else if (auto *rejilla = qobject_cast<QTableWidget *>(o)) {
            // Set in two of the three branches; the third leaves the loop step, so clase always
            // has a value when used. Other tables are not printed.
            Rejilla clase;
            if (nombre == QStringView(kRejillaCausas))
                clase = Rejilla::Causas;
            else if (nombre == QStringView(seccion::kRejillaAdjuntos))
                clase = Rejilla::Adjuntos;
            else
                continue;
            QList<QStringList> datos;
            // Starts at 1 because data rows begin there, as in CargarTablas; row 0 is not printed
            // as data.
            for (int f = 1; f < rejilla->rowCount(); ++f) {
                QStringList celdas;
                for (int c = 0; c < rejilla->columnCount(); ++c)
                    celdas.append(textoCelda(rejilla, f, c));
                datos.append(celdas);
            }
            // The template's model row gives way to the rows built from datos. Letter case is
            // ignored only here; the markers above must match exactly.
            plantilla.replace(filaModelo(clase, borrador), filasRejilla(clase, borrador, datos),
                              Qt::CaseInsensitive);
        }
    }
}

} // namespace qlm
