#pragma once

#include "report/Principal.h"
#include "shell/DockPanel.h"

#include <QLabel>

class QTableWidget;
class QTimer;

namespace qlm {

// The hint of the error list's cells: Arial 10 italic on yellow.
class THintConFont : public QLabel
{
    Q_OBJECT
public:
    explicit THintConFont(QWidget *parent = nullptr);
    // Shows the text 10 px right of and 20 px below the point, for up to `duracionMs`.
    void Mostrar(const QString &texto, const QPoint &cursorGlobal, int duracionMs);

private:
    QTimer *m_temporizador;
};

// The docked list of the errors of the latest validation: one row per error, naming its
// report, each row remembering the name of the field to show.
class TFErrores : public TDockableForm, public IErrores
{
    Q_OBJECT
public:
    static constexpr int kAnchoInicial = 742;
    static constexpr int kAltoInicial = 194;
    static constexpr int kDuracionHintMs = 150000;

    explicit TFErrores(QMainWindow *host);

    // Language of the latest validation ("es", "cat" or "val"): chooses the hint's language.
    QString CodIdioma = QStringLiteral("es");

    void AnadirError(const QString &informe, const QString &mensaje, const QString &campo) override;
    void Limpiar() override;
    bool TieneErrores() const override;
    void Mostrar(bool visible) override { TDockableForm::Mostrar(visible); }

    // Heights and colours of every row, after each append and each resize.
    void AjustarFilas();

    QTableWidget *grid() const { return m_grid; }
    int Filas() const;
    QString TextoFila(int fila) const;
    QString CampoFila(int fila) const;

    // The hint of a row in the current language; empty when the list is empty there.
    QString HintDeFila(int fila) const;
    THintConFont *Hint() const { return m_hint; }

    // Double click on the current row: asks for its report and field to be shown.
    void gridDblClick();

    // Floating, the list is first shown over the lower part of the main window's document
    // area, below its menus, tool bars and the page tabs of its report windows; after that it
    // stays wherever the user leaves it.
    void ColocarSobreDocumentos();

Q_SIGNALS:
    void IrAlError(const QString &informe, const QString &campo);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PrimeraCeldaVacia() const;

    QMainWindow *m_host;
    QTableWidget *m_grid;
    THintConFont *m_hint;
    bool m_colocada = false;
};

} // namespace qlm
