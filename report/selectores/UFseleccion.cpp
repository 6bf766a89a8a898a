/*
 * Builds a picker from an XML selection list and returns the export cells of the row the user
 * accepts. ElegirDeLista creates the dialog, CargarLista guards the load and reports failures, and
 * cargar turns the document into columns, captions, rows and colours. ColumnasExportacion and
 * ColumnasBusqueda hold column indexes found during the load; the search and row-taking overrides
 * depend on them, so the load must come before the dialog is used.
 */
#include "report/selectores/UFseleccion.h"

#include "core/XmlBinding.h"
#include "docs/UXMLseleccion.h"
#include "gui/Dialogos.h"
#include "gui/Progreso.h"
#include "listas/ModeloLista.h"
#include "report/selectores/VentanaEspera.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

#include <memory>

namespace qlm {

namespace {

// Either case of the letter counts as yes; an empty or different value counts as no.
bool esSi(const QString &valor)
{
    return valor.toUpper() == u"S";
}

// A run of equal values in the first column shows the value once.
class DelegadoSeleccion : public selectores::DelegadoFilas
{
public:
    using DelegadoFilas::DelegadoFilas;
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override
    {
        // The comparison is with the row above in the model, not on screen, so a run scrolled past
        // its first row shows blanks. With A, A, B the second cell gets its background alone. That
        // background is chosen in order: the current row's colour, the row's own colour, then
        // white for even and cream for odd rows.
        if (indice.column() == 0 && indice.row() > 0 &&
            indice.data() == indice.sibling(indice.row() - 1, 0).data()) {
            QStyleOptionViewItem o(opcion);
            const bool actual = o.state & QStyle::State_Selected;
            const QVariant propio = indice.data(Qt::BackgroundRole);
            pintor->fillRect(o.rect, actual                  ? selectores::colorFilaActual()
                                     : propio.isValid()      ? propio.value<QColor>()
                                     : indice.row() % 2 == 0 ? QColor(Qt::white)
                                                             : selectores::colorCrema());
            return;
        }
        DelegadoFilas::paint(pintor, opcion, indice);
    }
};

} // namespace

TFseleccion::TFseleccion(QWidget *parent) : DialogoLista(parent)
{
    setObjectName(QStringLiteral("Fseleccion"));
    vista()->setItemDelegate(new DelegadoSeleccion(vista()));
    vista()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cajaBusqueda()->setMaxLength(52);
    botonAceptar()->setText(QStringLiteral("&Accepta"));
    botonCancelar()->setText(QStringLiteral("&Cancel·la"));
    resize(739, 326);
}

bool TFseleccion::CargarLista(const QString &ruta)
{
    // Painting is off while columns and rows are being replaced, and comes back on before the
    // message box, whichever way the load ended.
    setUpdatesEnabled(false);
    bool ok = false;
    QString error;
    try {
        ok = cargar(ruta);
    } catch (const xml::XmlError &e) {
        error = e.message();
    }
    setUpdatesEnabled(true);
    // An empty error means cargar returned false because the file would not open; a document
    // problem arrives as an XmlError with its own text.
    if (!ok) {
        if (error.isEmpty())
            error = QStringLiteral("No se puede abrir el fichero \"%1\".").arg(ruta);
        dialogos::mensaje(this, windowTitle(), error, dialogos::Icono::Ninguno);
    }
    return ok;
}

bool TFseleccion::cargar(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    xml::XmlDocument documento = xml::XmlDocument::fromBytes(f.readAll());
    const UXMLseleccion::TXMLFormType form = UXMLseleccion::Getform(documento);
    const UXMLseleccion::TXMLConfigType config = form.Get_config();
    const UXMLseleccion::TXMLColumnasType columnas = config.Get_columnas();

    // The lists are appended to below, so a second load would otherwise mix its column indexes
    // with those of the first.
    ColumnasExportacion.clear();
    ColumnasBusqueda.clear();
    Valores.clear();
    panelBusqueda()->hide();
    setWindowTitle(config.Get_caption());

    QStringList cabeceras;
    QList<int> anchos;
    int total = 0;
    for (int i = 0; i < columnas.Count(); ++i) {
        const UXMLseleccion::TXMLColumnaType c = columnas.Get_columna(i);
        cabeceras.append(c.Get_nombre());
        int ancho = 0;
        // Width 0 stands for hidden from here on. A column marked N with size 120 gets 120; one
        // marked otherwise gets 0 and its size is not even read. A visible column whose size is
        // not a whole number ends the load with an XmlError.
        if (c.Get_oculto().toUpper() == u"N") {
            bool numero = false;
            ancho = c.Get_tamanyo().trimmed().toInt(&numero);
            if (!numero)
                throw xml::XmlError(
                    QStringLiteral("'%1' is not a valid integer value").arg(c.Get_tamanyo()));
            total += ancho;
        }
        anchos.append(ancho);
        if (esSi(c.Get_exportacion())) {
            // Valores gets one empty slot for each export column, so position i means the same
            // column in both lists and tomarFila can assign by index.
            ColumnasExportacion.append(i);
            Valores.append(QString());
        }
        if (esSi(c.Get_busqueda()))
            ColumnasBusqueda.append(i);
    }
    modelo()->setCabeceras(cabeceras);

    const QString idioma = config.Get_idioma();
    // Another language code leaves the captions as they are, which on a first load means those
    // from the constructor.
    if (idioma == u"es") {
        botonAceptar()->setText(QStringLiteral("&Aceptar"));
        botonCancelar()->setText(QStringLiteral("&Cancelar"));
    } else if (idioma == u"cat") {
        botonAceptar()->setText(QStringLiteral("&Accepta"));
        botonCancelar()->setText(QStringLiteral("&Cancel·la"));
    }
    // Hidden columns added 0 to the total, so visible widths of 100 and 200 give a window 325
    // wide.
    resize(total + 25, height());

    if (!ColumnasBusqueda.isEmpty()) {
        panelBusqueda()->show();
        etiqueta()->setText(cabeceras.at(ColumnasBusqueda.at(0)) + u':');
        // The two option buttons make sense only with a choice of columns. With one search column
        // they are hidden and the label alone names it; with more than two, the first two are
        // offered.
        const bool dos = ColumnasBusqueda.size() >= 2;
        opcion1()->setVisible(dos);
        opcion2()->setVisible(dos);
        if (dos) {
            const QString por = idioma == u"cat"  ? QStringLiteral("Per ")
                                : idioma == u"es" ? QStringLiteral("Por ")
                                                  : QString();
            opcion1()->setText(por.isEmpty() ? QString()
                                             : por + cabeceras.at(ColumnasBusqueda.at(0)));
            opcion2()->setText(por.isEmpty() ? QString()
                                             : por + cabeceras.at(ColumnasBusqueda.at(1)));
        }
    }

    const UXMLseleccion::TXMLDatosType datos = form.Get_datos();
    // Closed however the load ends.
    std::unique_ptr<selectores::VentanaEspera> espera;
    if (esListaMunicipios(ruta)) {
        espera = std::make_unique<selectores::VentanaEspera>();
        espera->Mostrar(parentWidget());
        MostrarProgreso(espera.get(), QStringLiteral("Cargando listas"));
    }
    // Repainted as the rows come, but no more often than the eye follows: a repaint after
    // each of some eight thousand towns would make the wait itself several seconds longer.
    constexpr qint64 kMsEntreRepintados = 50;
    QElapsedTimer desdeRepintado;
    desdeRepintado.start();
    QList<QStringList> filas;
    filas.reserve(datos.Count());
    for (int r = 0; r < datos.Count(); ++r) {
        const UXMLseleccion::TXMLFilaType fila = datos.Get_fila(r);
        QStringList celdas;
        for (int c = 0; c < fila.Count(); ++c)
            celdas.append(fila.Get_col(c));
        filas.append(celdas);
        // The last row always triggers a refresh, so the progress shown does not stop short of the
        // end. Other lists have no waiting window and skip this.
        if (espera && (r + 1 == datos.Count() || desdeRepintado.hasExpired(kMsEntreRepintados))) {
            RefrescarProgreso(espera.get());
            desdeRepintado.restart();
        }
    }
    modelo()->setFilas(filas);
    // Header, rows, scroll bar and both frame edges are added up. With a header of 24, 5 rows of
    // 30, a scroll bar of 15 and a frame of 1, the minimum is 24 + 150 + 15 + 2 = 191.
    if (filas.size() <= kFilasSinDesplazar) {
        const int alto = vista()->horizontalHeader()->sizeHint().height() +
                         int(filas.size()) * vista()->verticalHeader()->defaultSectionSize() +
                         vista()->horizontalScrollBar()->sizeHint().height() +
                         2 * vista()->frameWidth();
        vista()->setMinimumHeight(alto);
    }
    for (int i = 0; i < anchos.size(); ++i) {
        vista()->setColumnHidden(i, anchos.at(i) == 0);
        if (anchos.at(i) > 0)
            vista()->setColumnWidth(i, anchos.at(i));
    }

    if (!esSi(config.Get_duplicados())) {
        // Coloured by change of the first column: a run of equal values stays white.
        QString anterior = cabeceras.value(0);
        for (int r = 0; r < filas.size(); ++r) {
            const QString valor = filas.at(r).value(0);
            modelo()->setFondo(r, valor != anterior ? selectores::colorCrema() : QColor(Qt::white));
            anterior = valor;
        }
    }
    if (!filas.isEmpty())
        irAFila(0);
    return true;
}

bool TFseleccion::esListaMunicipios(const QString &ruta)
{
    // The folder is joined to the name as it stands, so it must end in a separator. Absolute paths
    // are compared, so a relative and a full spelling of the same path match.
    const QString carpeta = selectores::EntornoPrincipal().carpetaListas;
    if (carpeta.isEmpty())
        return false;
    // File names are compared without regard to case: the towns list is the towns list
    // however its name is spelt in the configuration.
    return QFileInfo(ruta).absoluteFilePath().compare(
               QFileInfo(carpeta + QStringLiteral("Municipios.xml")).absoluteFilePath(),
               Qt::CaseInsensitive) == 0;
}

void TFseleccion::mostrarCoincidencia(int fila)
{
    if (modelo()->rowCount() > kFilasSinDesplazar) {
        DialogoLista::mostrarCoincidencia(fila);
        return;
    }
    // Making a row current can scroll the grid, so it is sent back to the top afterwards.
    vista()->selectionModel()->setCurrentIndex(
        modelo()->index(fila, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vista()->scrollToTop();
}

int TFseleccion::columnaBusqueda() const
{
    if (ColumnasBusqueda.isEmpty())
        return 0;
    // The size is checked as well as the option, because the second index exists only when the
    // document marks two search columns. Without any, the first column is searched.
    if (opcion2()->isChecked() && ColumnasBusqueda.size() >= 2)
        return ColumnasBusqueda.at(1);
    return ColumnasBusqueda.at(0);
}

void TFseleccion::tomarFila(int fila)
{
    for (int i = 0; i < ColumnasExportacion.size(); ++i) {
        // With export columns 0 and 3, a row holding 12 in the first and "(vacio)" in the other
        // gives "12" and an empty string.
        const QString valor = modelo()->celda(fila, ColumnasExportacion.at(i));
        Valores[i] = valor == u"(vacio)" ? QString() : valor;
    }
}

void TFseleccion::columnaCambiada()
{
    // Without search columns there is no label to change, and the document's row colours stay.
    if (ColumnasBusqueda.isEmpty())
        return;
    etiqueta()->setText(modelo()->headerData(columnaBusqueda(), Qt::Horizontal).toString() + u':');
    // Searching by another column: rows alternate cream and white whatever the document says.
    for (int r = 0; r < modelo()->rowCount(); ++r)
        modelo()->setFondo(r, QColor());
    irAPrimeraFila();
}

std::optional<QStringList> ElegirDeLista(QWidget *padre, const QString &ruta)
{
    TFseleccion dialogo(padre);
    if (!dialogo.CargarLista(ruta))
        return std::nullopt;
    dialogo.exec();
    // Cancelling gives no value, whereas an accepted row of a list without export columns gives an
    // empty list, so callers can tell the two apart. The values are copied out before the local
    // dialog is destroyed.
    if (!dialogo.Aceptado())
        return std::nullopt;
    return dialogo.Valores;
}

} // namespace qlm
