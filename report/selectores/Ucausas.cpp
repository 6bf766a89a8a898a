/*
 * Lets the user tick the accident causes of one section, or the entry saying that none apply, and
 * writes the result to the caller's list. CargarCausas fills m_filas and the model with the same
 * rows in the same order, and nearly everything here relies on one index serving both. Each tick
 * goes through Marcar and alMarcar, which keep the no-causes entry and the panel for a free-text
 * cause in step. aceptar checks the ticks, stores newly typed causes and only then replaces the
 * caller's list.
 */
#include "report/selectores/Ucausas.h"

#include "gui/Dialogos.h"
#include "listas/ModeloLista.h"
#include "report/UControlesEx.h"
#include "textos/TextosInterfaz.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qlm {

using listas::TipoCausa;
using textos::porIdioma;

namespace {
// This column order is shared by the headings in CargarCausas, the cells built in rellenarModelo
// and the drawing code, so all of them change together.
constexpr int kColMarca = 0;
constexpr int kColCodigo = 1;
constexpr int kColTexto = 2;

// Headings on their own colour with their text alone, the no-causes entry in red, causes in
// Courier New; every row cream and white by turns and the current one bold on its colour;
// each text cell drawn as the lines its row was sized for. The check boxes are the grid's.
class DelegadoCausas : public selectores::DelegadoFilas
{
public:
    DelegadoCausas(const TFcausas *dialogo, QObject *parent)
        : DelegadoFilas(parent), m_dialogo(dialogo)
    {
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override
    {
        const int fila = indice.row();
        const TipoCausa tipo = m_dialogo->Filas().value(fila).tipo;
        const bool actual =
            (opcion.state & QStyle::State_Selected) && tipo != TipoCausa::Encabezado;
        pintor->save();
        // The cell is filled black and then painted over one pixel short at the right and bottom,
        // plus the left in the first column. The black left showing forms the grid lines.
        pintor->fillRect(opcion.rect, Qt::black);
        const QRect dentro = opcion.rect.adjusted(indice.column() == kColMarca ? 1 : 0, 0, -1, -1);
        if (indice.column() == kColMarca) {
            // The tick column goes to the base delegate with the reduced rectangle, so its
            // painting leaves the lines visible.
            QStyleOptionViewItem o(opcion);
            o.rect = dentro;
            DelegadoFilas::paint(pintor, o, indice);
            pintor->restore();
            return;
        }
        // The headings' colour and the no-causes entry's red are the rows' own, in the model.
        pintor->fillRect(dentro, selectores::colorFondoFila(indice, actual));
        const QVariant propia = indice.data(Qt::ForegroundRole);
        // The current row is written in black even when the model gives it another ink, so the red
        // entry loses its red while it is current.
        const QColor tinta =
            !actual && propia.isValid() ? propia.value<QColor>() : QColor(Qt::black);
        selectores::PintarCelda(
            pintor, m_dialogo->Disposicion(fila, indice.column(), opcion.rect, actual), tinta);
        pintor->restore();
    }

private:
    // Not owned. The delegate is a child of the dialog's grid and reads the rows and cell layouts
    // from the dialog at each paint.
    const TFcausas *m_dialogo;
};
} // namespace

TFcausas::TFcausas(QWidget *parent, const listas::Entorno &entorno)
    : DialogoLista(parent), m_entorno(entorno), m_panelOtro(new QWidget(this)),
      m_otro(new QLineEdit(m_panelOtro)), m_aceptarOtro(new QPushButton(m_panelOtro)),
      m_cancelarOtro(new QPushButton(m_panelOtro))
{
    setObjectName(QStringLiteral("Fcausas"));
    // The search box only finds: causes are ticked and taken in the grid.
    m_introBusqueda = false;
    const int idioma = m_entorno.idioma;
    const auto t = [idioma](const char *es, const char *val) {
        return porIdioma(idioma, QString::fromUtf8(es), QString::fromUtf8(val));
    };
    auto *nota = new QLabel(this);
    nota->setObjectName(QStringLiteral("nota"));
    nota->setWordWrap(true);
    nota->setTextFormat(Qt::RichText);
    nota->setStyleSheet(QStringLiteral("background: white; padding: 6px;"));
    // The label is rich text for the bold middle part. Only the closing text, which contains
    // quotes, is escaped; escaping the whole string would show the bold tags as characters.
    nota->setText(
        (t("Deberá revisarse este apartado, ", "Haurà de revisar-se aquest apartat, ") +
         QStringLiteral("<b>") +
         t("SEÑALANDO OBLIGATORIAMENTE LAS CAUSAS ", "ASSENYALANT OBLIGATORIAMENT LES CAUSES ") +
         QStringLiteral("</b>") +
         t("correspondientes o marcando la casilla \"No proceden causas\" ... (Situada en la "
           "última línea de la lista, si no hay marcada ninguna causa)",
           "corresponents o marcant la casella \"No procedeixen causes\" ... (Situada en "
           "l'última línia de la llista, si no hi ha marcada cap causa)")
             .toHtmlEscaped()));
    disposicion()->insertWidget(0, nota);
    panelBusqueda()->hide();
    opcion1()->setText(t("Por código", "Per codi"));
    opcion2()->setText(t("Por causa", "Per causa"));
    etiqueta()->setText(t("Código", "Codi"));
    botonAceptar()->setText(t("&Aceptar", "&Accepta"));
    botonCancelar()->setText(t("&Cancelar", "&Cancel·la"));
    panelBotones()->setObjectName(QStringLiteral("Panel2"));

    m_panelOtro->setObjectName(QStringLiteral("Panel5"));
    m_otro->setObjectName(QStringLiteral("otro"));
    m_aceptarOtro->setObjectName(QStringLiteral("aceptarotro"));
    m_cancelarOtro->setObjectName(QStringLiteral("cancelarotro"));
    auto *etiquetaOtro =
        new QLabel(t("Otros (especificar):", "Altres (especificar):"), m_panelOtro);
    etiquetaOtro->setObjectName(QStringLiteral("Label2"));
    QFont negrita = etiquetaOtro->font();
    negrita.setBold(true);
    etiquetaOtro->setFont(negrita);
    etiquetaOtro->setBuddy(m_otro);
    m_otro->setMaxLength(40);
    // The cause typed here enters the report and the list of new causes like any field.
    ReglaDeCampo(m_otro);
    m_otro->setStyleSheet(QStringLiteral("background: #D8D5F9;"));
    m_aceptarOtro->setText(t("&Aceptar Otra Causa", "&Accepta Altra Causa"));
    m_cancelarOtro->setText(
        t("&Volver a elegir la Causa del Accidente", "&Tornar a elegir la Causa de l'Accident"));
    // Qt lets Enter press an auto-default button from elsewhere in a dialog. Enter in the text box
    // is handled by eventFilter instead, so these buttons stay out of it.
    m_aceptarOtro->setAutoDefault(false);
    m_cancelarOtro->setAutoDefault(false);
    auto *filaOtro = new QHBoxLayout(m_panelOtro);
    filaOtro->addWidget(etiquetaOtro);
    filaOtro->addWidget(m_otro, 1);
    auto *botonesOtro = new QVBoxLayout;
    botonesOtro->addWidget(m_aceptarOtro);
    botonesOtro->addWidget(m_cancelarOtro);
    filaOtro->addLayout(botonesOtro);
    // Placed just above the normal button panel, because mostrarPanelOtro shows one of the two at
    // a time.
    disposicion()->insertWidget(disposicion()->indexOf(panelBotones()), m_panelOtro);
    m_panelOtro->hide();

    m_aceptarDobleClic = false;
    modelo()->setColumnaMarca(kColMarca);
    // The grid spans the dialog, without a border: its width is what the rows are sized by.
    const QMargins margenes = disposicion()->contentsMargins();
    disposicion()->setContentsMargins(0, margenes.top(), 0, margenes.bottom());
    vista()->setFrameShape(QFrame::NoFrame);
    // Column widths live in the header, so it is replaced here, before CargarCausas sets them.
    vista()->setHorizontalHeader(new selectores::CabeceraRejilla(kColCodigo, vista()));
    vista()->setItemDelegate(new DelegadoCausas(this, vista()));
    vista()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    connect(m_aceptarOtro, &QPushButton::clicked, this, &TFcausas::aceptarOtro);
    connect(m_cancelarOtro, &QPushButton::clicked, this, &TFcausas::cancelarOtro);
    // A click in any column toggles the row's tick; Marcar ignores headings.
    connect(vista(), &QTableView::clicked, this, [this](const QModelIndex &i) { Marcar(i.row()); });
    // A heading can never stay the current row: the selection moves on past it.
    connect(vista()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual, const QModelIndex &anterior) {
                if (!actual.isValid())
                    return;
                const int fila = actual.row();
                if (m_filas.value(fila).tipo != TipoCausa::Encabezado)
                    return;
                const bool subiendo = anterior.isValid() && anterior.row() > actual.row();
                // Movement goes on in the direction it came from: with a heading at row 4,
                // arriving from 5 leads to 3, and arriving from 3, or from no row, leads to 5. At
                // either end it turns back, so a heading at row 0 leads to row 1. If the target is
                // a heading too, this handler runs again.
                int destino = subiendo ? fila - 1 : fila + 1;
                if (destino < 0 || destino >= m_filas.size())
                    destino = subiendo ? fila + 1 : fila - 1;
                // After the view has finished with the click or key that got here.
                if (destino >= 0 && destino < m_filas.size())
                    QMetaObject::invokeMethod(
                        this, [this, destino] { irAFila(destino); }, Qt::QueuedConnection);
            });
    m_otro->installEventFilter(this);
    resize(763, 566);
}

bool TFcausas::CargarCausas(const QString &seccion, QList<listas::CausaElegida> *listaApartado,
                            QString *error)
{
    // The pointer is kept, not the contents: the list must still be valid when aceptar writes to
    // it. Null is allowed, and then nothing is pre-ticked or written back.
    m_lista = listaApartado;
    // Only the first character selects the section; an empty text passes a null character on to
    // the loader.
    const QChar digito = seccion.isEmpty() ? QChar() : seccion.at(0);
    const auto apartado = listas::CargarCausas(m_entorno, digito, error);
    if (!apartado)
        return false;
    m_titulo = apartado->titulo;
    setWindowTitle(m_titulo);
    m_filas = apartado->filas;

    const int idioma = m_entorno.idioma;
    modelo()->setCabeceras({QString(),
                            porIdioma(idioma, QStringLiteral("Código"), QStringLiteral("Codi")),
                            QStringLiteral("Causa")});
    rellenarModelo();
    vista()->setColumnWidth(kColMarca, 20);
    vista()->setColumnWidth(kColCodigo, 70);
    vista()->horizontalHeader()->setStretchLastSection(true);

    // Tick what the page already holds; a real cause chosen earlier hides the no-causes entry.
    bool hayCausa = false;
    if (m_lista) {
        for (const listas::CausaElegida &elegida : *m_lista) {
            const QString codigo = elegida.codigo.trimmed();
            for (int i = 0; i < m_filas.size(); ++i) {
                if (modelo()->marcable(i) && m_filas.at(i).codigo.trimmed() == codigo)
                    modelo()->setMarcada(i, true);
            }
            // A code of exactly two characters does not count as a real cause. A stored "21"
            // leaves the no-causes entry in view, while "2101" hides it.
            if (codigo.size() != 2)
                hayCausa = true;
        }
    }
    if (hayCausa && m_filaNoProceden >= 0) {
        // Unticked before it is hidden, because a hidden row keeps its tick in the model and would
        // still be counted and handed back.
        modelo()->setMarcada(m_filaNoProceden, false);
        mostrarNoProceden(false);
    }
    // Row heights come after the texts and column widths, since both decide how many lines each
    // text takes.
    AjustarAlturas();
    irAPrimeraFila();
    return true;
}

void TFcausas::rellenarModelo()
{
    QList<QStringList> celdas;
    // A heading's code is left out of the grid but stays in m_filas, where TextoDeCodigo looks it
    // up.
    for (const listas::FilaCausa &f : std::as_const(m_filas))
        celdas.append({QString(), f.tipo == TipoCausa::Encabezado ? QString() : f.codigo, f.texto});
    modelo()->setFilas(std::move(celdas));
    // Stays at -1 when the section has no such entry; the methods that use the index test for
    // that. Ticks are not restored here: CargarCausas and ordenar set them afterwards.
    m_filaNoProceden = -1;
    for (int i = 0; i < m_filas.size(); ++i) {
        const listas::FilaCausa &f = m_filas.at(i);
        modelo()->setMarcable(i, f.tipo != TipoCausa::Encabezado);
        if (f.tipo == TipoCausa::Encabezado)
            modelo()->setFondo(i, selectores::colorNumero(13553635));
        if (f.tipo == TipoCausa::NoProceden) {
            m_filaNoProceden = i;
            modelo()->setTinta(i, Qt::red);
        }
    }
}

void TFcausas::ordenar(int columna)
{
    // The rows keep their ticks, the no-causes entry its place in or out of view, and an
    // other cause still waiting for its text stays the one waited for.
    const bool noProcedenVisible = m_filaNoProceden < 0 || NoProcedenVisible();
    // Indexes are sorted instead of rows, so that ticks and the pending row can follow. Rows c, a,
    // b give the order 1, 2, 0, and a pending row 0 becomes row 2. By code, "21" comes before
    // "2101"; rows with equal keys keep their order.
    QList<int> orden(m_filas.size());
    for (int i = 0; i < orden.size(); ++i)
        orden[i] = i;
    const auto clave = [this, columna](int i) {
        const listas::FilaCausa &f = m_filas.at(i);
        return QString((columna == kColTexto ? f.texto : f.codigo) + u' ');
    };
    std::stable_sort(orden.begin(), orden.end(),
                     [&clave](int a, int b) { return clave(a) < clave(b); });
    QList<listas::FilaCausa> filas;
    QList<bool> marcadas;
    int pendiente = -1;
    for (int nueva = 0; nueva < orden.size(); ++nueva) {
        const int vieja = orden.at(nueva);
        filas.append(m_filas.at(vieja));
        marcadas.append(modelo()->marcada(vieja));
        if (vieja == m_filaPendiente)
            pendiente = nueva;
    }
    m_filas = filas;
    m_filaPendiente = pendiente;
    rellenarModelo();
    // The ticks were collected in the new order, so they are put back by new position once the
    // model has been refilled.
    for (int i = 0; i < marcadas.size(); ++i)
        modelo()->setMarcada(i, marcadas.at(i));
    mostrarNoProceden(noProcedenVisible);
}

int TFcausas::CaracteresLinea() const
{
    return selectores::CaracteresLinea(vista());
}

int TFcausas::LineasFila(int fila) const
{
    return selectores::LineasFila(vista(), kColTexto, fila);
}

void TFcausas::AjustarAlturas()
{
    // Run after loading, after sorting and when the grid is resized: heights belong to row
    // positions and depend on the width available for the text.
    selectores::AjustarAlturas(vista(), kColTexto);
}

selectores::DisposicionCelda TFcausas::Disposicion(int fila, int columna, const QRect &celda,
                                                   bool actual) const
{
    const TipoCausa tipo = m_filas.value(fila).tipo;
    // A heading shows its text alone; the code column of the others on one line.
    QString valor = modelo()->celda(fila, columna);
    if (tipo == TipoCausa::Encabezado && columna != kColTexto)
        valor.clear();
    // Headings and the no-causes entry use Tahoma, causes and free-text causes Courier New. The
    // current row is in Courier New whatever its type.
    const bool tahoma = !actual && tipo != TipoCausa::Causa && tipo != TipoCausa::Otros;
    // Ten pixels from the left edge, inside the grid lines.
    return selectores::DisponerCelda(
        valor, columna == kColTexto, CaracteresLinea(), celda.adjusted(10, 1, -3, -1),
        tahoma ? QStringLiteral("Tahoma") : QStringLiteral("Courier New"), actual);
}

QString TFcausas::TextoDeCodigo(const QString &codigo) const
{
    // The match is exact. aceptar passes the first two characters of a cause's code, so "2103"
    // gets the text of the row coded "21"; without such a row the result is "0".
    for (const listas::FilaCausa &f : m_filas) {
        if (f.codigo == codigo)
            return f.texto;
    }
    return QStringLiteral("0");
}

// The row given in excepto is left out, which lets callers ask whether anything besides the
// no-causes entry is ticked.
bool TFcausas::hayMarcada(int excepto) const
{
    for (int i = 0; i < m_filas.size(); ++i) {
        if (i != excepto && modelo()->marcada(i))
            return true;
    }
    return false;
}

bool TFcausas::SeleccionMezclada() const
{
    // An empty selection gives true as well, so aceptar refuses both cases with one message:
    // nothing ticked, or the no-causes entry ticked along with a cause.
    if (!hayMarcada())
        return true;
    return m_filaNoProceden >= 0 && modelo()->marcada(m_filaNoProceden) &&
           hayMarcada(m_filaNoProceden);
}

bool TFcausas::esMarcadorOtros(const QString &texto)
{
    // A row still carrying this text, in either language, has not been given its own cause yet.
    const QString t = texto.trimmed();
    return t == u"Otros (especificar)." || t == u"Altres (especificar).";
}

bool TFcausas::esOtros(int fila) const
{
    return fila >= 0 && fila < m_filas.size() && m_filas.at(fila).tipo == TipoCausa::Otros;
}

bool TFcausas::OtrosEspecificados(int *fila) const
{
    for (int i = 0; i < m_filas.size(); ++i) {
        // Stops at the first ticked free-text row that still has its placeholder and reports its
        // index if asked to. When the result is true, the caller's variable is left unchanged.
        if (esOtros(i) && modelo()->marcada(i) && esMarcadorOtros(m_filas.at(i).texto)) {
            if (fila)
                *fila = i;
            return false;
        }
    }
    return true;
}

bool TFcausas::NoProcedenVisible() const
{
    return m_filaNoProceden >= 0 && !vista()->isRowHidden(m_filaNoProceden);
}

void TFcausas::mostrarNoProceden(bool visible)
{
    // This hides the row in the view alone. Its tick remains in the model, so code that hides the
    // entry has to untick it first.
    if (m_filaNoProceden >= 0)
        vista()->setRowHidden(m_filaNoProceden, !visible);
}

void TFcausas::mostrarPanelOtro(bool visible)
{
    m_panelOtro->setVisible(visible);
    // While the free-text panel is open the normal accept and cancel buttons are out of view, so
    // the user finishes with the text first.
    panelBotones()->setVisible(!visible);
}

void TFcausas::ponerTexto(int fila, const QString &texto)
{
    // Both copies change together, since aceptar reads m_filas and the grid shows the model. The
    // row must exist; there is no check here.
    m_filas[fila].texto = texto;
    modelo()->setCelda(fila, kColTexto, texto);
}

void TFcausas::Marcar(int fila)
{
    if (fila < 0 || fila >= m_filas.size() || !modelo()->marcable(fila))
        return;
    // The row becomes current before anything else, because aceptarOtro and cancelarOtro act on
    // the current row. The tick is flipped before alMarcar, which reads the new state.
    irAFila(fila);
    modelo()->setMarcada(fila, !modelo()->marcada(fila));
    alMarcar(fila);
}

void TFcausas::comprobarNoProceden(int fila)
{
    const int nf = m_filaNoProceden;
    if (nf < 0)
        return;
    // While hidden, the entry comes back as soon as the last tick is gone.
    if (!NoProcedenVisible()) {
        if (!hayMarcada())
            mostrarNoProceden(true);
        return;
    }
    if (modelo()->marcada(nf)) {
        // Ticked on its own, the entry is a valid answer and needs no question.
        if (!hayMarcada(nf))
            return;
        const auto respuesta = dialogos::mensaje(
            this, windowTitle(),
            porIdioma(m_entorno.idioma,
                      QStringLiteral("Usted va a desactivar la casilla \"No proceden causas\" "
                                     "para activar nuevas causas, ¿Desea continuar?"),
                      QStringLiteral("Vostè va a desactivar la casella \"No procedeixen "
                                     "causes\" per a activar noves causes, Desitja continuar?")),
            dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
        // Yes drops the no-causes entry and keeps the new cause. No takes back the tick on the row
        // just changed, so either answer ends the conflict.
        if (respuesta == QMessageBox::Yes) {
            modelo()->setMarcada(nf, false);
            mostrarNoProceden(false);
        } else {
            modelo()->setMarcada(fila, false);
        }
        return;
    }
    // The entry is visible and unticked here, so a row with a longer code, such as "2101", takes
    // it out of view.
    if (m_filas.at(fila).codigo.trimmed().size() != 2)
        mostrarNoProceden(false);
}

void TFcausas::alMarcar(int fila)
{
    // Comes first because a No to its question unticks this row, and the code below reads the tick
    // again.
    comprobarNoProceden(fila);
    if (esOtros(fila)) {
        if (modelo()->marcada(fila)) {
            mostrarPanelOtro(true);
            const QString texto = m_filas.at(fila).texto;
            // A placeholder opens an empty box; a cause typed earlier is offered for editing.
            m_otro->setText(esMarcadorOtros(texto) ? QString() : texto);
            m_otro->setFocus();
        } else {
            if (m_panelOtro->isVisible())
                m_otro->clear();
            mostrarPanelOtro(false);
        }
        return;
    }
    // False only while a free-text cause was left empty and the user chose not to go on without
    // it. Until that is settled, a change on another row is undone below and the pending row
    // becomes current again.
    if (m_otroConfirmado) {
        mostrarPanelOtro(false);
        return;
    }
    // An other cause is still waiting for its text: back to it.
    modelo()->setMarcada(fila, false);
    mostrarPanelOtro(true);
    if (m_filaPendiente >= 0)
        irAFila(m_filaPendiente);
    m_otro->clear();
    m_otro->setFocus();
}

void TFcausas::aceptarOtro()
{
    // Opening the message box or hiding the panel can take the focus from the text box, and
    // eventFilter may then call this method again. The flag makes that inner call return at once.
    if (m_enOtro)
        return;
    m_enOtro = true;
    m_otroConfirmado = true;
    const int fila = filaActual();
    const QString texto = listas::LimpiarTextoCausa(m_otro->text());
    if (!texto.isEmpty()) {
        // The current row may have changed or be missing, so the text is written only to a
        // free-text row.
        if (esOtros(fila))
            ponerTexto(fila, texto);
        // An empty text raises the question only while the panel is open; with the panel closed
        // there is nothing to confirm.
        mostrarPanelOtro(false);
    } else if (m_panelOtro->isVisible()) {
        const auto respuesta = dialogos::mensaje(
            this, windowTitle(),
            porIdioma(m_entorno.idioma,
                      QStringLiteral("No ha especificado otra causa de accidente. ¿Desea "
                                     "continuar?"),
                      QStringLiteral("No ha especificat altra causa d'accident. Desitja "
                                     "continuar?")),
            dialogos::Icono::Informacion, QMessageBox::Yes | QMessageBox::No);
        if (respuesta == QMessageBox::Yes) {
            // Going on without a text gives up the tick, and comprobarNoProceden then brings the
            // no-causes entry back if nothing else is ticked.
            if (fila >= 0)
                modelo()->setMarcada(fila, false);
            m_otro->clear();
            mostrarPanelOtro(false);
            comprobarNoProceden(fila);
        } else {
            // The panel stays open and the row is remembered, so alMarcar can return to it if the
            // user clicks elsewhere.
            m_otroConfirmado = false;
            m_filaPendiente = fila;
        }
    }
    m_enOtro = false;
}

void TFcausas::cancelarOtro()
{
    mostrarPanelOtro(false);
    const int fila = filaActual();
    if (fila >= 0) {
        // Discarding unticks the row first, so that comprobarNoProceden sees the remaining ticks.
        // Confirming the state at the end frees the other rows again.
        modelo()->setMarcada(fila, false);
        comprobarNoProceden(fila);
    }
    m_otro->clear();
    m_otroConfirmado = true;
}

int TFcausas::columnaBusqueda() const
{
    return opcion1()->isChecked() ? kColCodigo : kColTexto;
}

void TFcausas::columnaCambiada()
{
    // The grid is sorted by the column being searched. Heights are redone afterwards because the
    // texts have moved to other rows.
    ordenar(columnaBusqueda());
    const int idioma = m_entorno.idioma;
    etiqueta()->setText(opcion1()->isChecked()
                            ? porIdioma(idioma, QStringLiteral("Código"), QStringLiteral("Codi"))
                            : QStringLiteral("Causa"));
    AjustarAlturas();
    irAPrimeraFila();
}

// Empty on purpose of the design: the result comes from the ticks that aceptar collects, not from
// one current row.
void TFcausas::tomarFila(int) {}

void TFcausas::aceptar()
{
    // Without loaded rows there is nothing to choose, so accepting counts as cancelling.
    if (m_filas.isEmpty()) {
        cancelar();
        return;
    }
    CodigoApartado = m_filas.first().codigo;
    const int idioma = m_entorno.idioma;
    int pendiente = -1;
    // A missing free text is checked before the selection as a whole, and the user is taken to
    // that row with the box ready for typing.
    if (!OtrosEspecificados(&pendiente)) {
        dialogos::mensaje(
            this, windowTitle(),
            porIdioma(idioma,
                      QStringLiteral("Usted a activado en este apartado en una casilla que hacia "
                                     "falta especificar la causa, por favor, desactive la "
                                     "casilla o introduzca la causa."),
                      QStringLiteral("Vostè a activat en aquest apartat en una casella que cap a "
                                     "mancada especificar la causa, per favor, desactive la "
                                     "casella o introduïsca la causa.")),
            dialogos::Icono::Aviso);
        irAFila(pendiente);
        mostrarPanelOtro(true);
        m_otro->clear();
        m_otro->setFocus();
        return;
    }
    if (SeleccionMezclada()) {
        dialogos::mensaje(
            this, windowTitle(),
            porIdioma(idioma,
                      QStringLiteral("En este apartado ES OBLIGATORIO ESCOGER LAS CAUSAS "
                                     "CORRESPONDIENTES, o \"No proceden causas\""),
                      QStringLiteral("En aquest apartat ÉS OBLIGATORI ESCOLLIR LES CAUSES "
                                     "CORRESPONENTS, o \"No procedeixen causes\"")),
            dialogos::Icono::Aviso);
        return;
    }

    // The page's list is replaced only once every added cause is stored: a failure leaves
    // it as it was and the dialog open.
    QList<listas::CausaElegida> elegidas;
    const QString titulo = m_titulo.trimmed();
    for (int i = 0; i < m_filas.size(); ++i) {
        if (!modelo()->marcada(i))
            continue;
        QString codigo = m_filas.at(i).codigo;
        const QString texto = m_filas.at(i).texto;
        // A 99 in the third and fourth characters marks a cause that is not stored yet. For "2199"
        // a new code is requested for group "21" and the typed text is stored under it.
        if (codigo.mid(2, 2) == u"99") {
            QString error;
            const auto nuevo = listas::NuevoCodigo(m_entorno, codigo.left(2), &error);
            if (!nuevo || !listas::GuardarCausaNueva(m_entorno, *nuevo, texto.trimmed(), &error)) {
                dialogos::mensaje(this, windowTitle(), error, dialogos::Icono::Error);
                // Causes stored earlier in this loop already have their new codes in m_filas, so a
                // retry passes over them.
                return;
            }
            codigo = *nuevo;
            // Stored now: a second acceptance must not store it again.
            m_filas[i].codigo = codigo;
            m_filas[i].tipo = TipoCausa::Causa;
            modelo()->setCelda(i, kColCodigo, codigo);
        }
        elegidas.append({titulo, TextoDeCodigo(codigo.left(2)), texto, codigo});
    }
    if (m_lista)
        *m_lista = elegidas;
    m_aceptado = true;
    accept();
}

bool TFcausas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_otro) {
        if (evento->type() == QEvent::FocusOut) {
            // Leaving the box confirms it, as the accept-other button does; not when the
            // focus goes to the button that discards it, or away from the window.
            const auto *foco = static_cast<QFocusEvent *>(evento);
            const Qt::FocusReason razon = foco->reason();
            QWidget *destino = QApplication::focusWidget();
            // Only leaving by Tab or mouse confirms the text. The accept button is excluded
            // because its click calls aceptarOtro itself, which would otherwise run twice.
            if ((razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
                 razon == Qt::MouseFocusReason) &&
                destino != m_cancelarOtro && destino != m_aceptarOtro && m_panelOtro->isVisible())
                aceptarOtro();
        } else if (evento->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(evento)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                aceptarOtro();
                // Enter is consumed here, so it does not travel on to the dialog and press a
                // button.
                return true;
            }
        }
        return QDialog::eventFilter(objeto, evento);
    }
    // The rows follow the grid's width.
    if (objeto == vista() && evento->type() == QEvent::Resize)
        AjustarAlturas();
    if (objeto == vista() && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space) {
        // Space toggles the current row just as a click does, and is consumed so the grid does not
        // act on it too.
        Marcar(filaActual());
        return true;
    }
    return DialogoLista::eventFilter(objeto, evento);
}

bool ElegirCausas(QWidget *padre, const QString &seccion,
                  QList<listas::CausaElegida> &listaApartado, const listas::Entorno &entorno)
{
    TFcausas dialogo(padre, entorno);
    QString error;
    // A failed load is reported over the parent window and gives false, as cancelling does; in
    // both cases the caller's list is unchanged.
    if (!dialogo.CargarCausas(seccion, &listaApartado, &error)) {
        dialogos::mensaje(padre, QString(), error, dialogos::Icono::Error);
        return false;
    }
    dialogo.exec();
    return dialogo.Aceptado();
}

std::optional<listas::CausaElegida> EditarCausa(QWidget *padre, const listas::CausaElegida &actual,
                                                const listas::Entorno &entorno)
{
    const QString codigo = actual.codigo.trimmed();
    if (codigo.isEmpty())
        return std::nullopt;
    TFcausas dialogo(padre, entorno);
    // A local list with the one cause being edited stands in for the page's list, so aceptar
    // writes here and the page is not touched.
    QList<listas::CausaElegida> lista{actual};
    QString error;
    // The first character of the code selects the section to load.
    if (!dialogo.CargarCausas(codigo.left(1), &lista, &error)) {
        dialogos::mensaje(padre, QString(), error, dialogos::Icono::Error);
        return std::nullopt;
    }
    // Selected before the code is passed on, so that columnaBusqueda points to the code column.
    dialogo.opcion1()->setChecked(true);
    dialogo.Prefijar(codigo);
    for (const QString &marca :
         {QStringLiteral("Otros (especificar). "), QStringLiteral("Altres (especificar). ")}) {
        // The text after the placeholder goes to the box: "Otros (especificar). Golpe" leaves
        // "Golpe".
        if (actual.texto.startsWith(marca))
            dialogo.cajaOtro()->setText(actual.texto.mid(marca.size()));
    }
    dialogo.exec();
    if (!dialogo.Aceptado() || lista.isEmpty())
        return std::nullopt;
    // The old cause starts ticked, so the first one with a different code is taken as the
    // replacement. Starting from "2101" and accepting "2101" and "2105" returns "2105"; if no code
    // differs, the first entry is returned.
    for (const listas::CausaElegida &c : std::as_const(lista)) {
        if (c.codigo.trimmed() != codigo)
            return c;
    }
    return lista.first();
}

} // namespace qlm
