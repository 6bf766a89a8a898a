#pragma once

#include "shell/GestorInformes.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QToolBar;
class QTreeWidget;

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

    void Refrescar();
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
    // The hidden operation of the report list (presented reports and returned states).
    void Button2Click();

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

private:
    void Reconstruir();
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
    QList<QAction *> m_acciones;
    int m_flechas[3] = {1, -1, -1};
};

} // namespace qlm
