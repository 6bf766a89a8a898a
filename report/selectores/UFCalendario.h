#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace qlm {

class TCalendario;

// The small dialog that fills a date field by picking a day: it opens next to the field,
// keeps the day between a lower and an upper bound, writes it as "dd/mm/yyyy" and then lets
// the field run its own exit check, so a picked date is checked like a typed one.
class TFCalendario : public QDialog
{
    Q_OBJECT
public:
    explicit TFCalendario(QWidget *parent = nullptr);

    // "es" Spanish, anything else Valencian.
    void SetIdioma(const QString &idioma);

    // Shows the dialog modally for the field and runs the field's exit check afterwards.
    // False when the field held a text that is not a date: it is emptied and nothing shown.
    bool MostrarCalendario(QLineEdit *campo, const QDate &minimo, const QDate &maximo);
    // The same steps up to showing: the caller shows the dialog (tests use it open).
    bool Preparar(QLineEdit *campo, const QDate &minimo, const QDate &maximo);
    // The field's exit check, when it has one.
    void Terminar();

    // A bound also narrows the year box to its year; no bound leaves it 0 or 3000.
    void FijarMinimo(const QDate &fecha);
    void FijarMaximo(const QDate &fecha);
    void FijarFecha(const QDate &fecha);
    bool EnRango() const;
    QString NombreMes(int mes) const;
    void RefrescarCabecera();

    QDate FechaElegida() const { return m_elegida; }
    TCalendario *Calendario1() const { return m_calendario; }
    QPushButton *Anterior() const { return m_anterior; }
    QPushButton *Siguiente() const { return m_siguiente; }
    QPushButton *AnteriorAny() const { return m_anteriorAny; }
    QPushButton *SiguienteAny() const { return m_siguienteAny; }
    QLabel *Mes() const { return m_mes; }
    QLabel *Anyo() const { return m_anyo; }
    QLineEdit *Anys() const { return m_anys; }
    QSpinBox *UpDown() const { return m_upDown; }
    QMenu *MesesSP() const { return m_mesesSP; }
    QMenu *MesesCAT() const { return m_mesesCAT; }

public Q_SLOTS:
    void aceptar();
    // A month menu's item: its tag is the month number.
    void EneroClick(QAction *mes);
    // The year box and the month menus are kept in the dialog, but nothing opens them:
    // clicks on the header and leaving the year box change nothing.
    void MesClick() {}
    void AnyoClick() {}
    void AnysExit() {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    void paso(void (TCalendario::*mover)());
    void calendarioCambiado();

    QPointer<QLineEdit> m_campo;
    QDate m_elegida;
    QDate m_minimo;
    QDate m_maximo;
    QString m_idioma = QStringLiteral("es");
    bool m_volviendo = false;
    TCalendario *m_calendario;
    QPushButton *m_anterior;
    QPushButton *m_siguiente;
    QPushButton *m_anteriorAny;
    QPushButton *m_siguienteAny;
    QLabel *m_mes;
    QLabel *m_anyo;
    QLineEdit *m_anys;
    QSpinBox *m_upDown;
    QMenu *m_mesesSP;
    QMenu *m_mesesCAT;
};

// The date button of a page: the calendar from 01/01/1900 to today for the field, in the
// pages' language code ("es", "cat", "val").
void AbrirCalendario(QLineEdit *campo, const QString &idiomaPaginas);

} // namespace qlm
