/*
 * Maps a grid of sibling edits and combo boxes, found by name on the parent widget, onto a matrix
 * of texts. The grid is measured once, on first use, so the prefix must be set before then.
 * Reading copies the controls into the matrix and showing copies the matrix back; saving reads
 * first, loading shows last. All of them share the matrix, the column and visible row counts, and
 * the first visible row.
 */
#include "report/CustomTabla.h"

#include "report/AyudasCampo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace qlm {

CustomTabla::CustomTabla(QWidget *parent) : QWidget(parent), m_color(colorActivo())
{
    setFixedSize(0, 0);
    // Tabbing and clicking never stop on this zero-sized widget.
    setFocusPolicy(Qt::NoFocus);
}

void CustomTabla::SetColor(const QColor &c)
{
    m_color = c;
}

QWidget *CustomTabla::hermano(const QString &nombre) const
{
    if (!parentWidget())
        return nullptr;
    // Direct children only, so a control of the same name deeper inside the parent is not taken
    // for a cell.
    return parentWidget()->findChild<QWidget *>(nombre, Qt::FindDirectChildrenOnly);
}

QWidget *CustomTabla::celda(int fila, int columna) const
{
    QWidget *w = hermano(m_prefijo + QString::number(fila) + QString::number(columna));
    // A sibling of another type counts as no cell, which also ends the column count in Preparar().
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ? w : nullptr;
}

void CustomTabla::Preparar()
{
    if (m_preparada)
        return;
    // Set before the work, because LeerControles() below calls Preparar() again and would
    // otherwise recurse without end.
    m_preparada = true;
    int celdas = 0;
    if (parentWidget()) {
        for (QObject *o : parentWidget()->children()) {
            if ((qobject_cast<QLineEdit *>(o) || qobject_cast<QComboBox *>(o)) &&
                o->objectName().startsWith(m_prefijo, Qt::CaseInsensitive))
                ++celdas;
        }
    }
    m_columnas = 0;
    while (celda(1, m_columnas))
        ++m_columnas;
    // With 12 matching controls and row 1 holding columns 0 to 3, this gives 12 / 4 = 3 visible
    // rows.
    m_filasVisibles = m_columnas > 0 ? celdas / m_columnas : 0;
    m_primera = 1;
    m_datos = {QStringList(m_columnas, QString())};
    LeerControles();
}

void CustomTabla::LeerControles()
{
    Preparar();
    for (int r = 1; r <= m_filasVisibles; ++r) {
        // Both m_primera and r count from 1 and the matrix from 0: first row 1 with r = 3 gives
        // index 2.
        const int fila = m_primera + r - 2;
        // Visible rows past the end of the matrix are skipped, so reading never adds rows.
        if (fila < 0 || fila >= m_datos.size())
            continue;
        for (int c = 0; c < m_columnas; ++c) {
            QWidget *w = celda(r, c);
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                m_datos[fila][c] = edit->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                m_datos[fila][c] = combo->currentText();
        }
    }
}

void CustomTabla::MostrarMatriz()
{
    Preparar();
    for (int r = 1; r <= m_filasVisibles; ++r) {
        const int fila = m_primera + r - 2;
        const bool existe = fila >= 0 && fila < m_datos.size();
        for (int c = 0; c < m_columnas; ++c) {
            QWidget *w = celda(r, c);
            if (existe) {
                const QString texto = m_datos[fila].value(c);
                if (auto *edit = qobject_cast<QLineEdit *>(w))
                    edit->setText(texto);
                else if (auto *combo = qobject_cast<QComboBox *>(w))
                    combo->setCurrentIndex(combo->findText(texto));
                // Only a cell coming back from disabled is recoloured; one already enabled keeps
                // the colour it has.
                if (w && !w->isEnabled()) {
                    w->setEnabled(true);
                    ponerColor(w, colorActivo());
                }
            } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                edit->clear();
                if (!esBlanco(edit))
                    ponerColor(edit, colorFilaVacia());
                edit->setEnabled(false);
            } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
                combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
                ponerColor(combo, colorFilaVacia());
                combo->setEnabled(false);
            }
            if (auto *boton = qobject_cast<QAbstractButton *>(
                    hermano(m_prefijo + u'B' + QString::number(r) + QString::number(c))))
                boton->setEnabled(existe);
        }
        if (auto *etiqueta =
                qobject_cast<QLabel *>(hermano(m_prefijoEtiqueta + QString::number(r)))) {
            etiqueta->setVisible(existe);
            // The label shows the matrix row counted from 1, not the position on screen.
            if (existe)
                etiqueta->setText(QStringLiteral("  ") + QString::number(fila + 1));
        }
    }
}

QString CustomTabla::Texto()
{
    LeerControles();
    QString todo;
    for (const QStringList &fila : std::as_const(m_datos))
        todo += fila.join(QString());
    return todo;
}

void CustomTabla::Vaciar()
{
    Preparar();
    m_primera = 1;
    m_datos = {QStringList(m_columnas, QString())};
    MostrarMatriz();
}

void CustomTabla::GuardarTabla(const FicheroDatos::TXMLTablaType &tabla)
{
    // Takes in what was typed since the last read before the stored rows are replaced.
    LeerControles();
    const auto filas = tabla.Get_filas();
    filas.Clear();
    for (const QStringList &datos : std::as_const(m_datos)) {
        const auto fila = filas.Add();
        for (const QString &texto : datos)
            fila.Add(texto);
    }
}

void CustomTabla::LeerTabla(const FicheroDatos::TXMLTablaType &tabla)
{
    Preparar();
    const auto filas = tabla.Get_filas();
    m_datos.clear();
    for (int k = 0; k < filas.Count(); ++k) {
        const auto fila = filas.Get_fila(k);
        QStringList datos;
        for (int c = 0; c < m_columnas; ++c)
            datos.append(c < fila.Count() ? fila.Get_columna(c) : QString());
        m_datos.append(datos);
    }
    m_primera = 1;
    MostrarMatriz();
}

// The table's cells follow its enabled state, as the dependent rule switches the table.
void CustomTabla::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Before Preparar() there are no counted cells to switch.
    if (event->type() != QEvent::EnabledChange || !m_preparada)
        return;
    const bool activa = isEnabled();
    for (int r = 1; r <= m_filasVisibles; ++r) {
        // Enabling the table leaves visible rows without data disabled.
        const bool existe = m_primera + r - 2 < m_datos.size();
        for (int c = 0; c < m_columnas; ++c) {
            if (QWidget *w = celda(r, c))
                w->setEnabled(activa && existe);
        }
    }
}

} // namespace qlm
