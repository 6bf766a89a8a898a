#pragma once

#include "core/XmlBinding.h"
#include "shell/DockPanel.h"

#include <QList>
#include <QString>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qlm {

class TFSolicitud;

// The section tree: for each report form, the sections of its pages with their fields, read
// from the navigation list; a double click on a field leads to it in the active report
// window.
class TFNavegacion : public TDockableForm
{
    Q_OBJECT
public:
    static constexpr int kArboles = 3;

    TFNavegacion(QMainWindow *host, const QString &carpetaPrograma);

    QTabWidget *PageControl1;
    QTreeWidget *Arbol(int i) const { return i >= 0 && i < kArboles ? m_arboles[i] : nullptr; }

    // (Re)loads the trees from "Listas/Navegacion.bd"; false (the trees left empty) when the
    // list cannot be read.
    bool CargarArboles();
    // Fills the trees from a navigation document: form i goes to tree i.
    void CargarDocumento(xml::XmlDocument &documento);
    // Brings forward the tree of the form whose window class is `clase`.
    void SeguirVentana(const QString &clase);
    // The window class of the form each tree shows (empty for a tree without form).
    QString TipoArbol(int i) const;
    // A double click: a field node asks for its control; a section node does nothing.
    void DobleClick(QTreeWidgetItem *item);

Q_SIGNALS:
    void IrACampo(const QString &referencia);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_carpeta;
    QTreeWidget *m_arboles[kArboles] = {};
    QString m_tipos[kArboles];
};

// One row of the generator's table: a report window class, the form's title and the name of
// the window's page control.
struct TFormXML
{
    QString clase;
    QString titulo;
    QString paginas;
};
using TMaFormXML = QList<TFormXML>;

// Writes the navigation document of open report windows: for every window and every row of
// its class, one form whose pages list their sections and fields in tab order.
xml::XmlDocument GenerarNavegador(const QList<TFSolicitud *> &ventanas, const TMaFormXML &tabla);
// A window's class name without its namespace, as the navigation document names it.
QString claseVentana(const QObject *ventana);

} // namespace qlm
