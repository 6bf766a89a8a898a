#pragma once

#include "report/paginas/PaginaInforme.h"

#include <memory>

class QAction;
class QTableWidget;

namespace Ui {
class Pagina5;
}

namespace qlm {

namespace adjuntos {
class Pendientes;
}
class TCheckBoxEx;
class TGrupoEx;

// The attachments page: whether documentation is attached and, when it is, the table of the
// attached documents (at most nine), each a description and the copy of the file in the
// report's own folder. Adding and changing go through the attachment dialog; removing a row,
// or answering no, deletes the copies.
class TFrame_entidadespag5 : public TPaginaInforme
{
    Q_OBJECT
public:
    // Rows of the table counting its header: nine documents.
    static constexpr int kFilasMaximas = 10;

    explicit TFrame_entidadespag5(QWidget *parent = nullptr);
    ~TFrame_entidadespag5() override;

    QTableWidget *Tabla() const;
    TCheckBoxEx *Si() const;
    TCheckBoxEx *No() const;
    TGrupoEx *Gadjuntar() const { return m_grupo; }
    QAction *Action1() const { return m_anadir; }
    QAction *Action2() const { return m_eliminar; }
    QAction *Action3() const { return m_editar; }

    // The reports folder and the report's name, as the window holding the page knows them.
    QString CarpetaSolicitudes() const;
    QString Informe() const;
    // Says why a file reached through a link is neither opened nor deleted, over `sobre` (the
    // page when none is given).
    void avisarEnlace(bool abrir, const QString &ruta, QWidget *sobre = nullptr);
    // The copies of the other rows than `fila` (for the one-copy-per-name rule).
    QStringList OtrosAdjuntos(int fila) const;
    // The window's record of attachment changes not yet saved; null without a window (the
    // folder is then changed at once).
    adjuntos::Pendientes *Pendientes() const;

    void AjustarFilas();
    // Deletes every listed copy and empties the table.
    void BorrarAdjuntos();
    // Opens the row's document with the desktop's application for its kind; only a regular
    // file of the report's folder is opened, never run.
    void AbrirAdjunto(int fila);

    void Action1Execute(); // add
    void Action2Execute(); // delete
    void Action3Execute(); // modify

private:
    void adjuntarsClick(TCheckBoxEx *pulsada);
    void habilitarTabla(bool activa);

    std::unique_ptr<Ui::Pagina5> m_ui;
    TGrupoEx *m_grupo;
    QAction *m_anadir;
    QAction *m_eliminar;
    QAction *m_editar;
};

// Opens a file with the desktop's application for its kind, through the desktop's opener: a
// regular file only (false otherwise). The opener tells its own failure later.
bool abrirDocumento(QWidget *padre, const QString &ruta);

} // namespace qlm
