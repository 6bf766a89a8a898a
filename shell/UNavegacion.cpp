/*
 * Fills the navigation trees from an XML document and, in the other direction, builds such a
 * document from report windows. CargarArboles reads the file at each showing, and CargarDocumento
 * turns form i into tree i, with sections as top nodes and fields as leaves that carry a
 * reference. A double click on a leaf emits that reference, while SeguirVentana selects the tab
 * whose stored type equals a window's class name. GenerarNavegador walks the tab pages of the
 * windows and writes the form, page, section and node levels that the loader reads.
 */
#include "shell/UNavegacion.h"

#include "docs/UNavegador.h"
#include "report/UControlesEx.h"
#include "report/USolicitud.h"

#include <QDir>
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qlm {

namespace {

// The first real section always differs from it.
const QString kCentinela = QStringLiteral("SIODEPURET");
// Item data role under which a leaf keeps its field reference.
constexpr int kReferencia = Qt::UserRole + 1;

} // namespace

// Drops the namespace from the meta-object's name: "qlm::TFSolicitud" gives "TFSolicitud", and a
// name without "::" comes back whole. GenerarNavegador compares this short form with the table's
// class column.
QString claseVentana(const QObject *ventana)
{
    const QString clase = QString::fromLatin1(ventana->metaObject()->className());
    return clase.section(QStringLiteral("::"), -1);
}

TFNavegacion::TFNavegacion(QMainWindow *host, const QString &carpetaPrograma)
    : TDockableForm(QStringLiteral("Apartados"), host), m_carpeta(carpetaPrograma)
{
    setObjectName(QStringLiteral("FNavegacion"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *contenido = new QWidget(this);
    auto *disposicion = new QVBoxLayout(contenido);
    disposicion->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(contenido);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QString titulos[kArboles] = {QStringLiteral("Solicitud"), QStringLiteral("Mem. empresa"),
                                       QStringLiteral("Mem. proyecto")};
    // Tab i, m_arboles[i] and m_tipos[i] belong together; SeguirVentana uses an index into the
    // types directly as a tab index.
    for (int i = 0; i < kArboles; ++i) {
        auto *arbol = new QTreeWidget(PageControl1);
        arbol->setObjectName(QStringLiteral("arbol") + QString::number(i));
        arbol->header()->hide();
        arbol->setIndentation(19);
        arbol->setEditTriggers(QAbstractItemView::NoEditTriggers);
        arbol->setExpandsOnDoubleClick(true);
        PageControl1->addTab(arbol, titulos[i]);
        PageControl1->widget(i)->setObjectName(QStringLiteral("TabSheet") + QString::number(i + 1));
        m_arboles[i] = arbol;
        connect(arbol, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem *item) { DobleClick(item); });
    }
    disposicion->addWidget(PageControl1);
    setWidget(contenido);
    resize(616, 231);
}

bool TFNavegacion::CargarArboles()
{
    const QString fichero = QDir(m_carpeta).filePath(QStringLiteral("Listas/Navegacion.bd"));
    QString error;
    auto documento = UNavegador::CargarNavegacion(fichero, &error);
    if (!documento) {
        qWarning("QUELM07: %s", qPrintable(error));
        // After a failed read the trees are emptied, so entries of an earlier load do not stay on
        // show.
        for (QTreeWidget *arbol : m_arboles)
            arbol->clear();
        return false;
    }
    CargarDocumento(*documento);
    return true;
}

void TFNavegacion::CargarDocumento(xml::XmlDocument &documento)
{
    const QIcon apartado = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon campo = style()->standardIcon(QStyle::SP_FileIcon);
    // Everything is emptied first, so a document with fewer forms than trees leaves the remaining
    // tabs blank and their types matching no class.
    for (QTreeWidget *arbol : m_arboles)
        arbol->clear();
    for (QString &t : m_tipos)
        t.clear();
    const auto navegador = UNavegador::GetNavegador(documento);
    for (int i = 0; i < navegador.Count(); ++i) {
        const auto formulario = navegador.Get_Formulario(i);
        QTreeWidget *arbol = Arbol(i);
        // A form without a tree is skipped before its index is used on m_tipos.
        if (!arbol)
            continue;
        m_tipos[i] = formulario.Get_Tipo();
        const auto paginas = formulario.Get_Paginas();
        // Pages add no level of their own: the sections of all the form's pages become top nodes
        // of the same tree, in page order.
        for (int p = 0; p < paginas.Count(); ++p) {
            const auto apartados = paginas.Get_Pagina(p).Get_Apartados();
            for (int a = 0; a < apartados.Count(); ++a) {
                const auto seccion = apartados.Get_Apartado(a);
                auto *nodo = new QTreeWidgetItem(arbol, {seccion.Get_Nombre()});
                nodo->setIcon(0, apartado);
                const auto nodos = seccion.Get_Nodos();
                for (int n = 0; n < nodos.Count(); ++n) {
                    const auto hoja = nodos.Get_Nodo(n);
                    auto *item = new QTreeWidgetItem(nodo, {hoja.Get_Nombre()});
                    item->setIcon(0, campo);
                    item->setData(0, kReferencia, hoja.Get_Referencia());
                }
            }
        }
    }
}

QString TFNavegacion::TipoArbol(int i) const
{
    return i >= 0 && i < kArboles ? m_tipos[i] : QString();
}

void TFNavegacion::SeguirVentana(const QString &clase)
{
    for (int i = 0; i < kArboles; ++i) {
        // The type of a tab that has no form is empty, so without the first test an empty class
        // would select such a tab. When nothing matches, the current tab stays.
        if (!clase.isEmpty() && m_tipos[i] == clase) {
            PageControl1->setCurrentIndex(i);
            return;
        }
    }
}

void TFNavegacion::DobleClick(QTreeWidgetItem *item)
{
    // An item with children only expands or collapses. A section without children passes this test
    // but holds no reference, so it emits nothing either.
    if (!item || item->childCount() > 0)
        return;
    const QString referencia = item->data(0, kReferencia).toString();
    if (!referencia.isEmpty())
        Q_EMIT IrACampo(referencia);
}

void TFNavegacion::showEvent(QShowEvent *event)
{
    TDockableForm::showEvent(event);
    // The trees are rebuilt at each showing, which picks up changes in the file but loses the
    // expanded nodes and the selection.
    CargarArboles();
}

xml::XmlDocument GenerarNavegador(const QList<TFSolicitud *> &ventanas, const TMaFormXML &tabla)
{
    xml::XmlDocument documento = xml::XmlDocument::withDeclaration();
    const auto navegador = UNavegador::GetNavegador(documento);
    for (TFSolicitud *ventana : ventanas) {
        for (const TFormXML &fila : tabla) {
            if (fila.clase != claseVentana(ventana))
                continue;
            auto *paginas = ventana->findChild<QTabWidget *>(fila.paginas);
            if (!paginas)
                continue;
            // Forms are added in window order, then table order. That position matters, because
            // CargarDocumento assigns forms to trees by index.
            const auto formulario = navegador.Add();
            formulario.Set_Tipo(fila.clase);
            formulario.Set_Nombre(fila.titulo);
            const auto listaPaginas = formulario.Get_Paginas();
            for (int p = 0; p < paginas->count(); ++p) {
                // The page is added before its controls are looked at, so a tab without listed
                // fields still gets an entry.
                const auto pagina = listaPaginas.Add();
                pagina.Set_Nombre(paginas->tabText(p));
                const auto apartados = pagina.Get_Apartados();
                // Starting from the sentinel makes the page's first listed field open a section.
                QString actual = kCentinela;
                UNavegador::TXMLApartadoType seccion;
                auto nodo = [&](const QString &nombreSeccion, const QString &nombre,
                                const QString &referencia) {
                    // Only the preceding section name is compared, so fields in sections A, A, B,
                    // A produce three sections: A, B and A again.
                    if (nombreSeccion != actual) {
                        actual = nombreSeccion;
                        seccion = apartados.Add();
                        seccion.Set_Nombre(nombreSeccion);
                    }
                    const auto n = seccion.Get_Nodos().Add();
                    n.Set_Nombre(nombre);
                    n.Set_Referencia(referencia);
                };
                const QList<QWidget *> controles = ventana->ControlesEnOrden(paginas->widget(p));
                int saltar = 0;
                for (QWidget *w : controles) {
                    if (auto *campo = qobject_cast<TPBEditEx *>(w)) {
                        // A control with no section name is left out of the navigation.
                        if (!campo->Apartado().isEmpty())
                            nodo(campo->Apartado(), campo->NombreCampo(), campo->objectName());
                    } else if (auto *memo = qobject_cast<TMemoEx *>(w)) {
                        if (!memo->Apartado().isEmpty())
                            nodo(memo->Apartado(), memo->NombreCampo(), memo->objectName());
                    } else if (auto *casilla = qobject_cast<TCheckBoxEx *>(w)) {
                        if (saltar > 0) {
                            --saltar;
                            continue;
                        }
                        TGrupoEx *grupo = casilla->Grupo();
                        if (!grupo || grupo->Apartado().isEmpty())
                            continue;
                        nodo(grupo->Apartado(), grupo->Nombre(), casilla->objectName());
                        // A group is listed once, under the first of its check boxes. With four
                        // members saltar becomes 3 and the next three check boxes are passed over.
                        // The boxes are counted, not checked for membership, so a group's boxes
                        // must follow one another among the check boxes of ControlesEnOrden; edits
                        // and memos in between do not use up the count.
                        saltar = int(grupo->Miembros().size()) - 1;
                    }
                }
            }
        }
    }
    return documento;
}

} // namespace qlm
