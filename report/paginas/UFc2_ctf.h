#pragma once

#include <QDialog>

class QAction;
class QGroupBox;
class QPushButton;
class QToolBar;

namespace qlm {

class TFrame_entidadespag5;
class TPBEditEx;

// "Adjuntar arxiu / Adjuntar archivo": the user gives a description and chooses a file; on
// acceptance the file is copied into the report's own folder and the description and the
// copy's path go into the selected row of the attachments page's table. In add mode the
// dialog stays open for the next document, up to the page's limit.
class TFc2_ctf : public QDialog
{
    Q_OBJECT
public:
    // The owner is the attachments page: both modes read and write its table.
    explicit TFc2_ctf(TFrame_entidadespag5 *pagina);
    // The instance the program makes at start, owned (and freed) by `propietario`: it has no
    // page, is never shown, and its modes and acceptance change nothing.
    explicit TFc2_ctf(QWidget *propietario);
    ~TFc2_ctf() override;

    // Both run the dialog modally and answer whether it was accepted (never in add mode).
    bool ModoAnadir();
    bool ModoModificar();

    TPBEditEx *descripcion;
    TPBEditEx *ruta;
    QPushButton *bt_ruta;
    QPushButton *bt_visor;
    QAction *Aceptar;
    QAction *Cancelar;
    QGroupBox *GroupBox2;

    void AceptarExecute();
    void CancelarExecute();
    void bt_rutaClick();
    void bt_visorClick();
    // Opens the street-type picker on the lists folder's "Tipos_via.xml". No control offers
    // it, and the choice is not used.
    void SeleccionarTipoVia();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TFc2_ctf(QWidget *propietario, TFrame_entidadespag5 *pagina);
    void mensaje(const QString &texto, bool aviso = false);
    void olvidar();

    TFrame_entidadespag5 *m_pagina;
    bool m_modificar = false;
    bool m_aceptado = false;
    QString m_rutaAnterior; // ruta when the chooser was last opened
};

} // namespace qlm
