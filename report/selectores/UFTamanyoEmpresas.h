#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPlainTextEdit;

namespace qlm {

// The choice between two sizes of company. The program makes it once at start, captioned
// in the interface language of that moment, and keeps it; when a caller hands it its two
// check boxes, closing ticks the caller's box of the chosen option.
class TFTamanyoempresas : public QDialog
{
    Q_OBJECT
public:
    explicit TFTamanyoempresas(int idioma, QWidget *parent = nullptr);

    void SetCasillas(QCheckBox *empresaAuto, QCheckBox *empresaSel);
    bool Aceptado() const { return m_aceptado; }

    QCheckBox *Cempresa_auto() const { return m_auto; }
    QCheckBox *Cempresa_sel() const { return m_sel; }
    QPlainTextEdit *Memo1() const { return m_memo; }

public Q_SLOTS:
    void Aceptar();
    void Cancelar();

private:
    void cerrar(bool aceptado);

    bool m_aceptado = false;
    QCheckBox *m_auto;
    QCheckBox *m_sel;
    QPlainTextEdit *m_memo;
    QPointer<QCheckBox> m_casillaAuto;
    QPointer<QCheckBox> m_casillaSel;
};

} // namespace qlm
