/*
 * Shows a list of codes and texts in a grid of two columns and hands back the row the user
 * accepts. ElegirCnae drives it: it creates the dialog, loads the list through Cargar, presets the
 * search, runs the dialog and reads the fields that tomarFila filled. Row heights and drawing both
 * start from the grid's present width, through AjustarAlturas and Disposicion, so the heights must
 * be set again whenever that width, the first column or the rows change.
 */
#include "report/selectores/UCnae.h"

#include "report/selectores/FilasRejilla.h"

#include "checks/UCadenas.h"
#include "gui/Dialogos.h"
#include "listas/ModeloLista.h"
#include "textos/TextosInterfaz.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qlm {

using listas::ModoCnae;
using selectores::TextoInterfaz;
using textos::porIdioma;

namespace {

// Thin black grid lines, cream and white rows, the current row bold on its colour; each cell
// drawn as its dialog lays it out, so that no line is cut or left out.
class DelegadoCnae : public QStyledItemDelegate
{
public:
    DelegadoCnae(const TFCnae *dialogo, QObject *parent)
        : QStyledItemDelegate(parent), m_dialogo(dialogo)
    {
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override
    {
        const bool actual = opcion.state & QStyle::State_Selected;
        pintor->save();
        // The cell is filled black and then covered except for its right and bottom edges, which
        // stay as the grid lines. Column 0 also keeps one at its left, as no neighbour draws it.
        pintor->fillRect(opcion.rect, Qt::black);
        const QRect dentro = opcion.rect.adjusted(indice.column() == 0 ? 1 : 0, 0, -1, -1);
        pintor->fillRect(dentro, selectores::colorFondoFila(indice, actual));
        selectores::PintarCelda(
            pintor, m_dialogo->Disposicion(indice.row(), indice.column(), opcion.rect, actual),
            Qt::black);
        pintor->restore();
    }

private:
    // Not owned: the dialog creates its delegates with itself or its grid as their parent.
    const TFCnae *m_dialogo;
};

// A list in three parts: the rows of the parts themselves ("1", "2", "3") as headings across
// the grid, every other row as the grid draws it.
class DelegadoTresPartes : public DelegadoCnae
{
public:
    using DelegadoCnae::DelegadoCnae;

    static bool esParte(const QString &codigo)
    {
        // The whole code must match, so a code such as "10" or "11" is an ordinary row.
        return codigo == u"1" || codigo == u"2" || codigo == u"3";
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override
    {
        // The code is read from column 0 whichever column is being painted, so both cells of a
        // part's row are drawn as a heading.
        const QString codigo = indice.sibling(indice.row(), 0).data().toString();
        if (!esParte(codigo)) {
            DelegadoCnae::paint(pintor, opcion, indice);
            return;
        }
        pintor->save();
        pintor->fillRect(opcion.rect, Qt::black);
        pintor->fillRect(opcion.rect.adjusted(indice.column() == 0 ? 1 : 0, 0, -1, -1),
                         selectores::colorNumero(13553635));
        const QString texto = indice.data().toString();
        // A heading is laid out on one line and always bold, whether or not its row is the current
        // one.
        selectores::PintarCelda(pintor,
                                selectores::DisponerCelda(texto, false, 0,
                                                          opcion.rect.adjusted(3, 1, -3, -1),
                                                          QStringLiteral("Tahoma"), true),
                                Qt::black);
        pintor->restore();
    }
};

} // namespace

// The delegate for three-part lists receives the dialog while it is still being built. That works
// because its constructor only stores the pointer; it must not call the dialog there.
TFCnae::TFCnae(QWidget *parent, const listas::Entorno &entorno)
    : DialogoLista(parent), m_entorno(entorno), m_panelNota(new QWidget(this)),
      m_dibujoTresPartes(new DelegadoTresPartes(this, this))
{
    setObjectName(QStringLiteral("FCnae"));
    const int idioma = m_entorno.idioma;
    const auto texto = [](const char *nombre, const QString &porDefecto) {
        return TextoInterfaz(QStringLiteral("Cnae"), QString::fromLatin1(nombre), porDefecto);
    };
    etiqueta()->setText(
        texto("Cnae_label1", porIdioma(idioma, QStringLiteral("Código"), QStringLiteral("Codi"))));
    opcion1()->setText(texto(
        "Cnae_a1", porIdioma(idioma, QStringLiteral("Por código"), QStringLiteral("Per codi"))));
    opcion2()->setText(texto("Cnae_a2", porIdioma(idioma, QStringLiteral("Por actividad"),
                                                  QStringLiteral("Per activitat"))));
    botonAceptar()->setText(texto(
        "Cnae_aceptar", porIdioma(idioma, QStringLiteral("&Aceptar"), QStringLiteral("&Accepta"))));
    botonCancelar()->setText(texto("Cnae_cancelar", porIdioma(idioma, QStringLiteral("&Cancelar"),
                                                              QStringLiteral("&Cancel·la"))));
    cajaBusqueda()->setMaxLength(33);
    // The search box only finds: a row is taken from the grid, where the search leaves the
    // current row, by Enter or a double click.
    m_introBusqueda = false;
    // The grid spans the dialog, without a border: its width is what the rows are sized by.
    const QMargins margenes = disposicion()->contentsMargins();
    disposicion()->setContentsMargins(0, margenes.top(), 0, margenes.bottom());
    vista()->setFrameShape(QFrame::NoFrame);
    // A new header starts without section widths or stretching, so Cargar sets those afterwards.
    // The 0 gives the first column the line at its left.
    vista()->setHorizontalHeader(new selectores::CabeceraRejilla(0, vista()));
    vista()->setItemDelegate(new DelegadoCnae(this, vista()));

    m_panelNota->setObjectName(QStringLiteral("PanelNota"));
    m_panelNota->setFixedHeight(95);
    auto *nota = new QLabel(m_panelNota);
    nota->setObjectName(QStringLiteral("nota"));
    nota->setWordWrap(true);
    nota->setText(QStringLiteral(
        "NOTA: La llista d'epígrafs està dividida en tres parts: 1 Agricultura, ramaderia, "
        "silvicultura i pesca; 2 Indústria i construcció; 3 Servicis. Busque l'epígraf dins de "
        "la part que corresponga a l'activitat de l'empresa."));
    auto *capaNota = new QVBoxLayout(m_panelNota);
    capaNota->addWidget(nota);
    // The panel goes in above everything else, but a hidden widget takes no room in a layout, so
    // the grid does not move down.
    disposicion()->insertWidget(0, m_panelNota);
    m_panelNota->hide();
    // With fixed sections the user cannot drag the rows to another height, and only AjustarAlturas
    // sets it.
    vista()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    resize(722, 402);
}

int TFCnae::CaracteresLinea() const
{
    return selectores::CaracteresLinea(vista());
}

int TFCnae::LineasFila(int fila) const
{
    // Column 1 holds the text, and it alone decides the height of a row.
    return selectores::LineasFila(vista(), 1, fila);
}

void TFCnae::AjustarAlturas()
{
    selectores::AjustarAlturas(vista(), 1);
}

// Only column 1 wraps, at the same count of characters that LineasFila uses; the code stays on one
// line. The value goes in without its extra blank, which DisponerCelda adds before wrapping.
selectores::DisposicionCelda TFCnae::Disposicion(int fila, int columna, const QRect &celda,
                                                 bool actual) const
{
    // Inside the grid lines, two pixels from the left edge and one from the top.
    return selectores::DisponerCelda(
        modelo()->celda(fila, columna), columna == 1, CaracteresLinea(),
        celda.adjusted(columna == 0 ? 3 : 2, 1, -3, -1), QStringLiteral("Courier New"), actual);
}

bool TFCnae::eventFilter(QObject *objeto, QEvent *evento)
{
    // The rows follow the grid's width.
    if (objeto == vista() && evento->type() == QEvent::Resize)
        AjustarAlturas();
    // The resize is only observed: the base class still receives the event and decides whether it
    // is consumed.
    return DialogoLista::eventFilter(objeto, evento);
}

bool TFCnae::CargarCnae93(QString *error)
{
    return Cargar(ModoCnae::Cnae93, error);
}

bool TFCnae::CargarCnae09(QString *error)
{
    return Cargar(ModoCnae::Cnae09, error);
}

bool TFCnae::CargarTiposAccidente(QString *error)
{
    return Cargar(ModoCnae::TipoAccidente, error);
}

// Loads the list of one mode into the grid. The order matters: caption and grid width come first,
// then titles and rows, then the column width, and the heights last, because they are worked out
// from all of these. On failure it returns before touching the model.
bool TFCnae::Cargar(ModoCnae modo, QString *error)
{
    m_modo = modo;
    const int idioma = m_entorno.idioma;
    const bool accidente = modo == ModoCnae::TipoAccidente;
    if (accidente) {
        // The caption is set before the list is read, because ElegirCnae uses it as the title of
        // the error message when reading fails.
        setWindowTitle(porIdioma(idioma, QStringLiteral("Clasificiación tipos de accidente"),
                                 QStringLiteral("Classificació tipus d'accident")));
        opcion2()->setText(porIdioma(idioma, QStringLiteral("Por tipo de accidente"),
                                     QStringLiteral("Per tipo d'accident")));
        // A dialog of 350 by 250 with a grid 330 wide at its left edge, the width the
        // accident types' rows are laid out for.
        resize(350, 250);
        // With this width and a first column of 100, a line holds 28 characters: 330 - 100 - 25 is
        // 205, and 205 / 7.2 is 28.5.
        vista()->setFixedWidth(330);
        disposicion()->setAlignment(vista(), Qt::AlignLeft);
    } else {
        setWindowTitle(modo == ModoCnae::Cnae93 ? QStringLiteral("CNAE93")
                                                : QStringLiteral("CNAE09"));
    }
    const auto filas = listas::CargarCnae(modo, m_entorno, error);
    if (!filas)
        return false;

    modelo()->setCabeceras(
        {porIdioma(idioma, QStringLiteral("Código"), QStringLiteral("Codi")),
         accidente ? porIdioma(idioma, QStringLiteral("Tipo de accidente"),
                               QStringLiteral("Tipo d'accident"))
                   : porIdioma(idioma, QStringLiteral("Actividad"), QStringLiteral("Activitat"))});
    QList<QStringList> celdas;
    celdas.reserve(filas->size());
    for (const listas::FilaCodigo &f : *filas)
        celdas.append({f.codigo, f.texto});
    modelo()->setFilas(std::move(celdas));

    // This must come before AjustarAlturas, which subtracts the first column's width from the
    // grid's to find how many characters fit.
    vista()->setColumnWidth(0, accidente ? 100 : 64);
    vista()->horizontalHeader()->setStretchLastSection(true);
    AjustarAlturas();
    // An empty list still counts as loaded; it just has no row to make current.
    if (modelo()->rowCount() > 0)
        irAFila(0);
    return true;
}

void TFCnae::OcultarBusqueda()
{
    etiqueta()->hide();
    cajaBusqueda()->hide();
    opcion1()->hide();
    opcion2()->hide();
}

void TFCnae::tomarFila(int fila)
{
    // The row is copied out of the model, so ElegirCnae can read the choice after the dialog has
    // closed.
    CodigoElegido = modelo()->celda(fila, 0);
    TextoElegido = modelo()->celda(fila, 1);
    FilaElegida = fila;
}

void TFCnae::columnaCambiada()
{
    const int idioma = m_entorno.idioma;
    // The label names the column that the search now looks in.
    etiqueta()->setText(
        opcion1()->isChecked()
            ? porIdioma(idioma, QStringLiteral("Código"), QStringLiteral("Codi"))
            : porIdioma(idioma, QStringLiteral("Actividad"), QStringLiteral("Activitat")));
    // The typed text is searched again only when it changes: the other column starts from
    // the top of the list.
    AjustarAlturas();
    irAPrimeraFila();
}

// Runs the picker once and returns the row's code and text together; the caller decides which of
// the two to keep. The dialog lives on the stack, so the strings are copied into the result before
// it goes.
std::optional<listas::FilaCodigo> ElegirCnae(QWidget *padre, ModoCnae modo,
                                             const QString &valorActual,
                                             const listas::Entorno &entorno)
{
    TFCnae dialogo(padre, entorno);
    const bool accidente = modo == ModoCnae::TipoAccidente;
    if (accidente)
        dialogo.OcultarBusqueda();
    QString error;
    if (!dialogo.Cargar(modo, &error)) {
        dialogos::mensaje(padre, dialogo.windowTitle(), error, dialogos::Icono::Error);
        return std::nullopt;
    }
    // With an empty value the search is left alone and the first row, made current by Cargar,
    // stays so.
    if (!valorActual.isEmpty()) {
        (accidente ? dialogo.opcion2() : dialogo.opcion1())->setChecked(true);
        // The column must be chosen before this: columnaCambiada goes back to the first row, so a
        // later change of column would lose the row found here.
        dialogo.Prefijar(valorActual);
    }
    dialogo.exec();
    // The result of exec is not used; Aceptado decides whether there is a choice to return.
    if (!dialogo.Aceptado())
        return std::nullopt;
    return listas::FilaCodigo{dialogo.CodigoElegido, dialogo.TextoElegido};
}

} // namespace qlm
