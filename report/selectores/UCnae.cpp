#include "report/selectores/UCnae.h"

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

constexpr int kAltoLinea = 18;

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
        pintor->fillRect(opcion.rect, Qt::black);
        const QRect dentro = opcion.rect.adjusted(indice.column() == 0 ? 1 : 0, 0, -1, -1);
        pintor->fillRect(dentro, actual                  ? selectores::colorFilaActual()
                                 : indice.row() % 2 == 0 ? QColor(Qt::white)
                                                         : selectores::colorCrema());
        const TFCnae::DisposicionCelda d =
            m_dialogo->Disposicion(indice.row(), indice.column(), opcion.rect, actual);
        pintor->setFont(d.fuente);
        pintor->setPen(Qt::black);
        const QFontMetrics medidas(d.fuente);
        int y = d.area.top() + medidas.ascent();
        for (const QString &linea : d.lineas) {
            pintor->drawText(d.area.left(), y, linea);
            y += medidas.lineSpacing();
        }
        pintor->restore();
    }

private:
    const TFCnae *m_dialogo;
};

} // namespace

TFCnae::TFCnae(QWidget *parent, const listas::Entorno &entorno)
    : DialogoLista(parent), m_entorno(entorno)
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
    // The grid spans the dialog, without a border: its width is what the rows are sized by.
    const QMargins margenes = disposicion()->contentsMargins();
    disposicion()->setContentsMargins(0, margenes.top(), 0, margenes.bottom());
    vista()->setFrameShape(QFrame::NoFrame);
    vista()->setItemDelegate(new DelegadoCnae(this, vista()));
    vista()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    resize(722, 402);
}

int TFCnae::CaracteresLinea() const
{
    return int(std::floor((vista()->width() - vista()->columnWidth(0) - 25) / 7.2));
}

int TFCnae::LineasFila(int fila) const
{
    return LineasTextoEnvuelto(modelo()->celda(fila, 1) + u' ', CaracteresLinea() + 1);
}

void TFCnae::AjustarAlturas()
{
    for (int fila = 0; fila < modelo()->rowCount(); ++fila)
        vista()->setRowHeight(fila, kAltoLinea * LineasFila(fila));
    vista()->viewport()->update();
}

TFCnae::DisposicionCelda TFCnae::Disposicion(int fila, int columna, const QRect &celda,
                                             bool actual) const
{
    DisposicionCelda d;
    const QString texto = modelo()->celda(fila, columna);
    if (columna == 1) {
        const QString salto = QStringLiteral("\n");
        d.lineas = EnvolverTexto(texto + u' ', CaracteresLinea() + 1, salto).split(salto);
        // The blank every cell carries, and those a break leaves, are not drawn.
        for (QString &linea : d.lineas) {
            while (linea.endsWith(u' '))
                linea.chop(1);
        }
    } else {
        d.lineas = QStringList{texto};
    }
    // Inside the grid lines, two pixels from the left edge and one from the top.
    d.area = celda.adjusted(columna == 0 ? 3 : 2, 1, -3, -1);
    d.fuente = QFont(QStringLiteral("Courier New"));
    d.fuente.setPointSize(8);
    d.fuente.setBold(actual);
    const auto cabe = [&d] {
        const QFontMetrics medidas(d.fuente);
        if (int(d.lineas.size()) * medidas.lineSpacing() > d.area.height())
            return false;
        return std::all_of(d.lineas.cbegin(), d.lineas.cend(), [&](const QString &linea) {
            return medidas.horizontalAdvance(linea) <= d.area.width();
        });
    };
    if (!cabe()) {
        for (int pixeles = QFontInfo(d.fuente).pixelSize() - 1; pixeles >= 6; --pixeles) {
            d.fuente.setPixelSize(pixeles);
            if (cabe())
                break;
        }
    }
    return d;
}

bool TFCnae::eventFilter(QObject *objeto, QEvent *evento)
{
    // The rows follow the grid's width.
    if (objeto == vista() && evento->type() == QEvent::Resize)
        AjustarAlturas();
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

bool TFCnae::Cargar(ModoCnae modo, QString *error)
{
    m_modo = modo;
    const int idioma = m_entorno.idioma;
    const bool accidente = modo == ModoCnae::TipoAccidente;
    if (accidente) {
        setWindowTitle(porIdioma(idioma, QStringLiteral("Clasificiación tipos de accidente"),
                                 QStringLiteral("Classificació tipus d'accident")));
        opcion2()->setText(porIdioma(idioma, QStringLiteral("Por tipo de accidente"),
                                     QStringLiteral("Per tipo d'accident")));
        // A grid 330 pixels wide, as the accident types were laid out for.
        resize(330, 250);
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

    vista()->setColumnWidth(0, accidente ? 100 : 64);
    vista()->horizontalHeader()->setStretchLastSection(true);
    AjustarAlturas();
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
    CodigoElegido = modelo()->celda(fila, 0);
    TextoElegido = modelo()->celda(fila, 1);
    FilaElegida = fila;
}

void TFCnae::columnaCambiada()
{
    const int idioma = m_entorno.idioma;
    etiqueta()->setText(
        opcion1()->isChecked()
            ? porIdioma(idioma, QStringLiteral("Código"), QStringLiteral("Codi"))
            : porIdioma(idioma, QStringLiteral("Actividad"), QStringLiteral("Activitat")));
}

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
    if (!valorActual.isEmpty()) {
        (accidente ? dialogo.opcion2() : dialogo.opcion1())->setChecked(true);
        dialogo.Prefijar(valorActual);
    }
    dialogo.exec();
    if (!dialogo.Aceptado())
        return std::nullopt;
    return listas::FilaCodigo{dialogo.CodigoElegido, dialogo.TextoElegido};
}

} // namespace qlm
