/*
 * Fills a list dialog with towns and hands back the one accepted, together with its province's
 * name. ElegirMunicipio drives the whole path: it loads the list, moves to the page's current
 * town, runs the dialog and returns the row that tomarFila stored in Elegido. Every lookup relies
 * on the same column order in the model: name, town code, province code. Loading has to come
 * first, because the search and the row lookup work on the loaded rows.
 */
#include "report/selectores/Upobl.h"

#include "gui/Dialogos.h"
#include "listas/ModeloLista.h"
#include "textos/TextosInterfaz.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace qlm {

using selectores::TextoInterfaz;
using textos::porIdioma;

TFpobl::TFpobl(QWidget *parent, const listas::Entorno &entorno)
    : DialogoLista(parent), m_entorno(entorno)
{
    setObjectName(QStringLiteral("Fpobl"));
    const int idioma = m_entorno.idioma;
    // Each caption is asked for by its name within the Municipios group, with a default already
    // chosen for the current language.
    const auto texto = [](const char *nombre, const QString &porDefecto) {
        return TextoInterfaz(QStringLiteral("Municipios"), QString::fromLatin1(nombre), porDefecto);
    };
    setWindowTitle(texto("Municipios_caption", porIdioma(idioma, QStringLiteral("Municipios"),
                                                         QStringLiteral("Municipis"))));
    etiqueta()->setText(texto("label1_caption", porIdioma(idioma, QStringLiteral("Municipio:"),
                                                          QStringLiteral("Municipi:"))));
    botonAceptar()->setText(texto("aceptar_caption", porIdioma(idioma, QStringLiteral("Aceptar"),
                                                               QStringLiteral("Accepta"))));
    botonCancelar()->setText(texto("cancelar_caption", porIdioma(idioma, QStringLiteral("Cancelar"),
                                                                 QStringLiteral("Cancel·la"))));
    cajaBusqueda()->setObjectName(QStringLiteral("Edit1"));
    opcion1()->hide();
    opcion2()->hide();
    m_dobleClicBusqueda = true;
    // Eight thousand rows: fixed row heights keep typing instant.
    vista()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows of fixed height do not grow, so a wrapped name would be cut off.
    vista()->setWordWrap(false);
    resize(360, 420);
}

bool TFpobl::CargarMunicipios(QString *error)
{
    // FiltroProvincia is read here and nowhere later, so a caller has to set it before loading; a
    // later change does not touch the rows already shown.
    const auto municipios = listas::CargarMunicipios(m_entorno, FiltroProvincia, error);
    if (!municipios)
        return false;
    const int idioma = m_entorno.idioma;
    modelo()->setCabeceras(
        {porIdioma(idioma, QStringLiteral(" Municipios"), QStringLiteral(" Municipis")),
         porIdioma(idioma, QStringLiteral("Código municipios"), QStringLiteral("Codi municipis")),
         porIdioma(idioma, QStringLiteral("Código provincia"), QStringLiteral("Codi província"))});
    QList<QStringList> celdas;
    celdas.reserve(municipios->size());
    for (const listas::Municipio &m : *municipios)
        celdas.append({m.nombre, m.codigo, m.provincia});
    modelo()->setFilas(std::move(celdas));
    // The two codes stay in the model, where IrAMunicipio and tomarFila read them as columns 1 and
    // 2; only the view hides them. The name, the last visible column, then stretches over the free
    // width.
    vista()->setColumnHidden(1, true);
    vista()->setColumnHidden(2, true);
    vista()->horizontalHeader()->setStretchLastSection(true);
    // An empty list still counts as loaded, but it has no row to make current.
    if (modelo()->rowCount() > 0)
        irAFila(0);
    return true;
}

bool TFpobl::IrAMunicipio(const QString &nombre, const QString &codigo, const QString &provincia)
{
    // A missing code cannot identify a town, so the current row is left where the search put it.
    if (nombre.isEmpty() || codigo.isEmpty() || provincia.isEmpty())
        return false;
    for (int fila = 0; fila < modelo()->rowCount(); ++fila) {
        if (modelo()->celda(fila, 0) == nombre && modelo()->celda(fila, 1) == codigo &&
            modelo()->celda(fila, 2) == provincia) {
            irAFila(fila);
            return true;
        }
    }
    return false;
}

void TFpobl::BuscarProvincia()
{
    QString error;
    const auto nombre = listas::BuscarProvincia(m_entorno, Elegido.codigoProvincia, &error);
    if (!nombre) {
        // The town is still handed back; only the province's name stays empty.
        dialogos::mensaje(this, windowTitle(), error, dialogos::Icono::Error);
        Elegido.nombreProvincia.clear();
        return;
    }
    Elegido.nombreProvincia = *nombre;
}

void TFpobl::tomarFila(int fila)
{
    Elegido.nombre = modelo()->celda(fila, 0);
    Elegido.codigo = modelo()->celda(fila, 1);
    Elegido.codigoProvincia = modelo()->celda(fila, 2);
    // The province's code must be in Elegido before the call below, which reads it from there; the
    // name is emptied so that one from an earlier choice cannot remain.
    Elegido.nombreProvincia.clear();
    BuscarProvincia();
}

std::optional<EleccionMunicipio> ElegirMunicipio(QWidget *padre, const QString &municipioActual,
                                                 const listas::Entorno &entorno,
                                                 const QString &codigoActual,
                                                 const QString &provinciaActual)
{
    TFpobl dialogo(padre, entorno);
    QString error;
    if (!dialogo.CargarMunicipios(&error)) {
        dialogos::mensaje(padre, dialogo.windowTitle(), error, dialogos::Icono::Error);
        return std::nullopt;
    }
    if (!municipioActual.isEmpty()) {
        // The typed name comes first and the exact row second, so the exact row wins; without
        // codes the second call changes nothing.
        dialogo.Prefijar(municipioActual);
        // Accepting at once must keep the report's town, whatever its name begins.
        dialogo.IrAMunicipio(municipioActual, codigoActual, provinciaActual);
    }
    dialogo.exec();
    if (!dialogo.Aceptado())
        return std::nullopt;
    return dialogo.Elegido;
}

} // namespace qlm
