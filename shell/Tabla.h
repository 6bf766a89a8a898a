#pragma once

#include "shell/GestorInformes.h"

#include <QDialog>

#include <memory>

class QAction;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qlm {

class TFPrincipal;

// The report manager: a modal window that lists the reports of the reports folder with
// their modification dates and states, and creates, opens, deletes, imports, exports,
// duplicates and renames them.
class TUPanel : public QDialog
{
    Q_OBJECT
public:
    explicit TUPanel(TFPrincipal *principal, QWidget *parent = nullptr);
    ~TUPanel() override;

    // The list as shown, in the order of its rows.
    const QList<gestor::Entrada> &Lista() const { return m_lista; }
    bool Ascendente = true;

    // Lists the folder again. The rows come in slices through the event loop, so that the
    // window stays responsive over a large folder; the first slice is read at once.
    void Refrescar();
    // True while rows are still coming in.
    bool Rellenando() const;
    // Reads the rest of the folder now.
    void TerminarRelleno();
    void CargarTextos();

    // The commands.
    void NovaExecute();
    void ObrirExecute();
    void EliminarExecute();
    void ImportarExecute();
    void ExportarExecute();
    void DuplicarExecute();
    void RenombrarExecute();
    void BuscarExecute();
    void SalirExecute();
    void cuadroColumnClick(int columna);
    // The hidden developer operation: the manager's current texts, as the "Panel" section of an
    // interface-text file "panel.xml" in the current folder. False (and said) when it could
    // not be written.
    bool Button1Click();
    // The hidden operation of the report list (presented reports and returned states).
    void Button2Click();
    // The texts the language sets, by the element names they are read from, in that order.
    QList<std::pair<QString, QString>> TextosActuales() const;

    // -1 none, 0 descending, 1 ascending: the arrow a column shows.
    int Flecha(int columna) const;

    QTreeWidget *cuadro;
    QLabel *Ltotales;
    QWidget *Panel3;
    QWidget *Panel4;
    QRadioButton *bnliquidacion;
    QRadioButton *bspasivo;
    QLineEdit *Tnliquidacion;
    QLineEdit *tspasivo;
    QTextBrowser *ayuda;
    QPlainTextEdit *Memo1;
    QPushButton *Button1;
    QPushButton *Button2;
    QAction *Accion(const QString &nombre) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    QHBoxLayout *CrearBarras();
    QTreeWidget *CrearCuadro();
    QVBoxLayout *CrearLateral();
    QWidget *CrearAyuda();
    QWidget *CrearBusqueda();
    void Conectar();
    void Reconstruir();
    void NuevoListado();
    void IniciarRelleno(qsizetype primerTramo);
    void Rellenar();
    void RellenoTerminado();
    void AnadirFilas(qsizetype desde);
    // The rows of entries from `desde` on, not yet in the tree.
    QList<QTreeWidgetItem *> Filas(const QList<gestor::Entrada> &entradas, qsizetype desde);
    // The rows read and not shown yet make a batch to add.
    bool LoteListo() const;
    void MostrarFilas();
    void DescartarPorMostrar();
    void ActualizarTotales();
    QList<int> Seleccionadas() const;
    bool Abierto(const QString &nombre) const;
    int ComprobarVersion(const gestor::Entrada &entrada);
    void ApagarBusqueda();
    void bnliquidacionClick();
    QString Carpeta() const;
    QString Extension() const;
    QString CarpetaPrograma() const;
    // Another name for an imported report (the import-name dialog); empty when cancelled.
    QString OtroNombre();
    void AvisoCarpetaOcupada(const QString &nombre, bool renombrando);
    int Idioma() const;
    void Aviso(const QString &castellano, const QString &valenciano);
    bool Pregunta(const QString &texto);

    TFPrincipal *m_principal;
    QList<gestor::Entrada> m_lista;
    // Read and made into rows, not in the tree yet: Lista() holds only the rows shown.
    QList<gestor::Entrada> m_porMostrar;
    QList<QTreeWidgetItem *> m_filasPorMostrar;
    std::unique_ptr<TCrypto> m_crypto;
    std::unique_ptr<gestor::Listado> m_listado;
    QTimer *m_relleno;
    gestor::FormatoFecha m_fechas;
    bool m_rellenoPendiente = false;
    QList<QAction *> m_acciones;
    QHash<QString, QString> m_pistas; // the actions' hints as read
    QString m_paginaAyuda;            // the help page the texts name
    int m_flechas[3] = {1, -1, -1};
};

} // namespace qlm
