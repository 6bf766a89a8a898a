#include "report/selectores/UCnae.h"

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

using listas::ModoCnae;
using selectores::TextoInterfaz;
using textos::porIdioma;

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
    resize(722, 402);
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
        resize(350, 250);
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
    vista()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
