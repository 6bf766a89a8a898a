/*
 * Keeps the table of accident causes in step with four section lists and their red or green
 * lights. The visible table is the source: before a pick the lists are rebuilt from it, the picker
 * changes a copy of one list, and on acceptance the table is written again from all four. Row 0 is
 * the header in the table and in each list, so causes start at index 1. The table also keeps at
 * least one row below its header, empty when there are no causes.
 */
#include "report/paginas/Uframe_entidadespag2.h"

#include "ui_Uframe_entidadespag2.h"

#include "gui/Dialogos.h"
#include "pdfform/DocumentoPDF.h"
#include "report/Principal.h"
#include "report/UComportamientos.h"
#include "report/UFrame_base.h"
#include "report/selectores/Selectores.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>

namespace qlm {

namespace {

// The single row holds four empty cells and stands for the header, so list indexes match table
// rows and a list of size 1 means no causes.
QList<QStringList> soloCabecera()
{
    return {QStringList(Tframe_entidadespag2::kApartados, QString())};
}

// The circle is 12 pixels wide in a 14 pixel picture, which leaves a margin of one pixel for its
// darker, smoothed outline.
QPixmap luz(const QColor &color)
{
    QPixmap dibujo(14, 14);
    dibujo.fill(Qt::transparent);
    QPainter p(&dibujo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawEllipse(1, 1, 12, 12);
    return dibujo;
}

} // namespace

Tframe_entidadespag2::Tframe_entidadespag2(QWidget *parent)
    : TPaginaInforme(parent), m_ui(std::make_unique<Ui::Pagina2>()),
      m_eliminar(new QAction(QStringLiteral("Eliminar"), this)),
      m_editar(new QAction(QStringLiteral("Editar"), this))
{
    crearCodPuntos(3);
    m_ui->setupUi(this);
    prepararPagina(m_ui->ScrollBox2);
    QTableWidget *tabla = m_ui->mem2_2;
    tabla->setStyleSheet(QStringLiteral("QTableWidget { background: white; border: none; }"));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSize(8);
    tabla->setFont(fuente);
    tabla->setColumnWidth(0, 241);
    tabla->setColumnWidth(1, 241);
    tabla->setColumnWidth(2, 242);
    // Zero width keeps the code out of sight but still in the table, where the section split and
    // the duplicate checks read it.
    tabla->setColumnWidth(3, 0);
    PrepararTablaPagina(tabla, true, false);
    // The lists need their header row before `ActualizarEstados` runs, as a section counts as
    // filled only above size 1. All four lights therefore start red.
    for (int i = 0; i < kApartados; ++i)
        CausasApartado[std::size_t(i)] = soloCabecera();
    ActualizarEstados();
    const std::array<QPushButton *, kApartados> botones{m_ui->Bcausa1, m_ui->Bcausa2, m_ui->Bcausa3,
                                                        m_ui->Bcausa4};
    // `i` is captured by value, so each button keeps its own section: index 0 opens section 1.
    for (int i = 0; i < kApartados; ++i)
        connect(botones[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { AnadirCausas(i + 1); });
    m_eliminar->setObjectName(QStringLiteral("Action2"));
    m_editar->setObjectName(QStringLiteral("Action3"));
    m_ui->SpeedButton2->setDefaultAction(m_eliminar);
    m_ui->SpeedButton3->setDefaultAction(m_editar);
    m_ui->SpeedButton2->setVisible(false);
    m_ui->SpeedButton3->setVisible(false);
    connect(m_eliminar, &QAction::triggered, this, &Tframe_entidadespag2::EliminarCausa);
    connect(m_editar, &QAction::triggered, this, &Tframe_entidadespag2::EditarCausa);
}

void Tframe_entidadespag2::EliminarCausa()
{
    QTableWidget *tabla = m_ui->mem2_2;
    const int fila = tabla->currentRow();
    if (fila < 1 || fila >= tabla->rowCount())
        return;
    // With two rows there is only the header and one cause. That row is emptied instead of
    // removed, because other methods expect row 1 to exist.
    if (tabla->rowCount() <= 2) {
        for (int c = 0; c < tabla->columnCount(); ++c)
            ponerCelda(tabla, fila, c, QString());
    } else {
        tabla->removeRow(fila);
    }
    AjustarFilas();
}

// `codigo` must not be empty, since its first character is read; the caller makes sure of it by
// testing the length first. With `19`, another row holding `11` gives true, as both belong to
// section 1.
bool Tframe_entidadespag2::HayOtraCausa(const QString &codigo, int excluida) const
{
    QTableWidget *tabla = m_ui->mem2_2;
    for (int f = 1; f < tabla->rowCount(); ++f) {
        const QString otro = textoCelda(tabla, f, Codigo).trimmed();
        if (f != excluida && !otro.isEmpty() && otro.at(0) == codigo.at(0))
            return true;
    }
    return false;
}

// Compares whole codes over the whole table. `excluida` keeps the row being edited from matching
// itself, so choosing the same cause again is accepted.
bool Tframe_entidadespag2::HayCausaIgual(const QString &codigo, int excluida) const
{
    QTableWidget *tabla = m_ui->mem2_2;
    for (int f = 1; f < tabla->rowCount(); ++f) {
        if (f != excluida && textoCelda(tabla, f, Codigo).trimmed() == codigo)
            return true;
    }
    return false;
}

void Tframe_entidadespag2::EditarCausa()
{
    QTableWidget *tabla = m_ui->mem2_2;
    const int fila = tabla->currentRow();
    // `currentRow` is -1 when nothing is selected, and 0 is the header; both stop here, as does a
    // row without a code.
    if (fila < 1 || fila >= tabla->rowCount() ||
        textoCelda(tabla, fila, Codigo).trimmed().isEmpty())
        return;
    const auto nueva =
        EditarCausaElegida(this, {textoCelda(tabla, fila, Apartado), textoCelda(tabla, fila, Grupo),
                                  textoCelda(tabla, fila, Causa), textoCelda(tabla, fila, Codigo)});
    if (!nueva)
        return;
    const QString codigo = nueva->value(Codigo).trimmed();
    const IPrincipal *p = FPrincipal();
    const int idioma = p ? p->Idioma() : 0;
    QString aviso;
    // A two-character code ending in 9, such as `29`, is the "No proceden causas" entry of its
    // section and cannot stand beside another cause there. The length is tested first so that
    // `HayOtraCausa` gets a code with a first character.
    if (codigo.size() == 2 && codigo.endsWith(u'9') && HayOtraCausa(codigo, fila)) {
        aviso = textos::porIdioma(
            idioma,
            QStringLiteral("En este apartado ya se ha escogido otra causa diferente a \"No "
                           "proceden causas\", si desea introducir \"No proceden causas\" usted "
                           "deberá eliminar todas las causas referentes a este apartado, y "
                           "posteriormente añadir el apartado señalando que \"No proceden "
                           "causas\"."),
            QStringLiteral("En aquest apartat ja s'ha escollit altra causa diferent a \"No "
                           "procedeixen causes\", si desitja introduir \"No procedeixen "
                           "causes\" vostè haurà d'eliminar totes les causes referents a aquest "
                           "apartat, i posteriorment afegir l'apartat assenyalant que \"No "
                           "procedeixen causes\"."));
    } else if (HayCausaIgual(codigo, fila)) {
        aviso = textos::porIdioma(
            idioma,
            QStringLiteral("En este apartado ya se ha escogido una causa igual a la escogida."),
            QStringLiteral("En aquest apartat ja s'ha escollit una causa igual a l'escollida."));
    }
    // Nothing has been written yet, so a refused choice leaves the row as it was.
    if (!aviso.isEmpty()) {
        dialogos::mensaje(this, p ? p->GetAplicacion() : QString(), aviso, dialogos::Icono::Aviso,
                          QMessageBox::Ok);
        return;
    }
    for (int c = 0; c < kApartados; ++c)
        ponerCelda(tabla, fila, c, nueva->value(c));
    AjustarFilas();
    tabla->viewport()->update();
}

void Tframe_entidadespag2::AnadirCausas(int apartado)
{
    if (apartado < 1 || apartado > kApartados)
        return;
    // The lists may be behind the table, as `EliminarCausa` and `EditarCausa` change only the
    // table. Without this step, the rebuild would bring back removed causes.
    SepararCausas();
    // The picker works on a copy, so cancelling leaves the section list alone. `mid(1)` then drops
    // the header row, which `AplicarApartado` puts back itself.
    QList<QStringList> lista = CausasApartado[std::size_t(apartado - 1)];
    if (RellenarCausas(this, apartado, lista))
        AplicarApartado(apartado, lista.mid(1));
}

Tframe_entidadespag2::~Tframe_entidadespag2() = default;

void Tframe_entidadespag2::RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos)
{
    TFrame_base::RellenarPDF(documento, sinCodigos);
    documento.OcultarCampo(u"siaut");
    documento.OcultarCampo(u"noaut");
    documento.MostrarCampo(u"oculto");
    if (!sinCodigos)
        RellenarCodigos(documento, {{3}});
}

QTableWidget *Tframe_entidadespag2::Tabla() const
{
    return m_ui->mem2_2;
}

// Null for a section outside 1 to 4. `ActualizarEstados` uses the result without a test, so a
// larger `kApartados` needs a new case here.
TImagen *Tframe_entidadespag2::Estado(int apartado) const
{
    switch (apartado) {
    case 1:
        return m_ui->causa1;
    case 2:
        return m_ui->causa2;
    case 3:
        return m_ui->causa3;
    case 4:
        return m_ui->causa4;
    default:
        return nullptr;
    }
}

void Tframe_entidadespag2::SepararCausas()
{
    for (auto &lista : CausasApartado)
        lista = soloCabecera();
    QTableWidget *tabla = m_ui->mem2_2;
    // An empty code in row 1 is taken as an empty table, and the lists keep just their headers.
    if (textoCelda(tabla, 1, Codigo).trimmed().isEmpty())
        return;
    for (int f = 1; f < tabla->rowCount(); ++f) {
        const QString codigo = textoCelda(tabla, f, Codigo).trimmed();
        if (codigo.isEmpty())
            continue;
        // The first digit gives the section: a code starting with `2` yields 2 and goes to list
        // index 1. A letter such as `A` yields 17 and the row is skipped; a skipped row is in no
        // list, so the next rebuild does not write it back.
        const int apartado = codigo.at(0).unicode() - u'0';
        if (apartado < 1 || apartado > kApartados)
            continue;
        QStringList fila;
        for (int c = 0; c < kApartados; ++c)
            fila.append(textoCelda(tabla, f, c));
        CausasApartado[std::size_t(apartado - 1)].append(fila);
    }
}

void Tframe_entidadespag2::VaciarCausas()
{
    QTableWidget *tabla = m_ui->mem2_2;
    // Row 1 survives the cut to two rows below, so its cells have to be emptied, not just dropped.
    for (int f = 1; f < tabla->rowCount(); ++f) {
        for (int c = 0; c < tabla->columnCount(); ++c)
            ponerCelda(tabla, f, c, QString());
    }
    tabla->setRowCount(2);
}

void Tframe_entidadespag2::AjustarFilas()
{
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // argument, and hides the free function.
    qlm::AjustarFilas(m_ui->mem2_2);
}

void Tframe_entidadespag2::AplicarApartado(int apartado, const QList<QStringList> &causas)
{
    if (apartado < 1 || apartado > kApartados)
        return;
    auto &lista = CausasApartado[std::size_t(apartado - 1)];
    // The list is reset before `causas` is appended, so the argument must not refer to this same
    // list or it would be emptied first.
    lista = soloCabecera();
    lista.append(causas);

    QTableWidget *tabla = m_ui->mem2_2;
    VaciarCausas();
    for (const auto &seccion : CausasApartado) {
        for (qsizetype k = 1; k < seccion.size(); ++k) {
            int fila = 1;
            // An empty group cell in row 1 means nothing has been written yet, so the first cause
            // takes that row and each later one adds its own. With two causes in section 1 and one
            // in section 3, they fill rows 1, 2 and 3, and the table ends with four rows.
            if (!textoCelda(tabla, 1, Grupo).isEmpty()) {
                fila = tabla->rowCount();
                tabla->setRowCount(fila + 1);
            }
            const QStringList &celdas = seccion.at(k);
            for (int c = 0; c < kApartados; ++c)
                ponerCelda(tabla, fila, c, c < celdas.size() ? celdas.at(c).trimmed() : QString());
        }
    }
    AjustarFilas();
    tabla->viewport()->update();
    ActualizarEstados();
}

bool Tframe_entidadespag2::ApartadoConCausas(int apartado) const
{
    if (apartado < 1 || apartado > kApartados)
        return false;
    return CausasApartado[std::size_t(apartado - 1)].size() > 1;
}

void Tframe_entidadespag2::ActualizarEstados()
{
    for (int i = 1; i <= kApartados; ++i) {
        TImagen *imagen = Estado(i);
        const bool verde = ApartadoConCausas(i);
        imagen->setPixmap(luz(verde ? QColor(0, 160, 0) : QColor(210, 0, 0)));
        // The property repeats the colour as a plain value, so the state can be read without
        // looking at pixels.
        imagen->setProperty("verde", verde);
    }
}

} // namespace qlm
