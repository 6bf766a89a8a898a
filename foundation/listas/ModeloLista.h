#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>

// The one list model every picker shows, and the prefix search over it.
namespace qlm::listas {

// Rows of text cells under column titles. A row may carry a check box (in the column set with
// setColumnaMarca) and a background colour of its own.
class ModeloLista : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloLista(QObject *parent = nullptr);

    void setCabeceras(const QStringList &cabeceras);
    void setFilas(QList<QStringList> filas);
    const QString &celda(int fila, int columna) const;
    const QStringList &fila(int fila) const { return m_filas.at(fila); }
    void setCelda(int fila, int columna, const QString &valor);

    // Check boxes: -1 (the default) for none.
    void setColumnaMarca(int columna) { m_columnaMarca = columna; }
    void setMarcable(int fila, bool valor);
    bool marcable(int fila) const;
    bool marcada(int fila) const;
    void setMarcada(int fila, bool valor);

    void setFondo(int fila, const QColor &color);
    void setTinta(int fila, const QColor &color);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // A check box changed through the view (a click or the space bar).
    void marcaCambiada(int fila, bool marcada);

private:
    QStringList m_cabeceras;
    QList<QStringList> m_filas;
    QList<quint8> m_marcas; // bit 0 marcable, bit 1 marcada
    QList<QColor> m_fondos;
    QList<QColor> m_tintas;
    int m_columnaMarca = -1;
};

// True when the cell begins with the search text, case ignored; accented and plain letters
// stay different. The cell is compared as the grids hold it, followed by one blank, so a
// search text ending in a blank matches only a cell that is exactly the text before it.
bool Comparar(QStringView busqueda, QStringView celda);

// The first row, in list order, whose cell in the column matches; -1 when none.
int PrimeraCoincidencia(const ModeloLista &modelo, int columna, QStringView busqueda);

} // namespace qlm::listas
