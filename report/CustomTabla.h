#pragma once

#include "core/FicheroDatos.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// A page table made of ordinary controls: it sits beside a matrix of edits and combo boxes
// on its parent and turns them into a window of rows over a matrix of texts, stored in the
// report as one `tabla`. The cell of visible row r (from 1) and column c (from 0) is the
// control named prefix + r + c; the label of row r is label prefix + r; an optional row
// button is prefix + "B" + r + c. The component itself is an invisible control, so that it
// has a place in the tab order and an enabled state like the fields.
namespace qlm {

class CustomTabla : public QWidget
{
    Q_OBJECT
    // The table has no field of its own to paint: the shared colour helpers read and set its
    // colour through this property.
    Q_PROPERTY(QColor colorFondo READ Color WRITE SetColor)
public:
    explicit CustomTabla(QWidget *parent = nullptr);

    QString Prefijo() const { return m_prefijo; }
    void SetPrefijo(const QString &v) { m_prefijo = v; }
    QString PrefijoEtiqueta() const { return m_prefijoEtiqueta; }
    void SetPrefijoEtiqueta(const QString &v) { m_prefijoEtiqueta = v; }
    bool Obligado() const { return m_obligado; }
    void SetObligado(bool v) { m_obligado = v; }
    QString NombreCampo() const { return m_nombreCampo; }
    void SetNombreCampo(const QString &v) { m_nombreCampo = v; }
    QWidget *ObligadoSi() const { return m_obligadoSi; }
    void SetObligadoSi(QWidget *maestro) { m_obligadoSi = maestro; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);

    // Counts the cells on first use; the matrix starts with one row read from the controls.
    void Preparar();
    int Columnas() const { return m_columnas; }
    int FilasVisibles() const { return m_filasVisibles; }
    int PrimeraFila() const { return m_primera; }
    QList<QStringList> Datos() const { return m_datos; }

    void LeerControles();
    void MostrarMatriz();
    // The texts of every cell, after reading the controls: empty when no cell holds text.
    QString Texto();
    // Empties the matrix to one empty row (the dependent rule's "no selection").
    void Vaciar();

    void GuardarTabla(const FicheroDatos::TXMLTablaType &tabla);
    void LeerTabla(const FicheroDatos::TXMLTablaType &tabla);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *celda(int fila, int columna) const;
    QWidget *hermano(const QString &nombre) const;

    QString m_prefijo;
    QString m_prefijoEtiqueta;
    bool m_obligado = false;
    QString m_nombreCampo;
    QPointer<QWidget> m_obligadoSi;
    QColor m_color;
    bool m_preparada = false;
    int m_columnas = 0;
    int m_filasVisibles = 0;
    int m_primera = 1;
    QList<QStringList> m_datos;
};

} // namespace qlm
