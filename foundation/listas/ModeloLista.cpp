/*
 * Serves a flat table of text rows to Qt views, with a check state, a background and a text colour
 * for each row in lists that run parallel to the rows. setFilas rebuilds them all together, so
 * marks and colours have to be set after it. A change through setData passes to setMarcada and is
 * then announced with marcaCambiada; a direct call to setMarcada only refreshes the view. The
 * prefix search reads the same cells through celda.
 */
#include "listas/ModeloLista.h"

namespace qlm::listas {

namespace {
// Bits of one row's mark. A row is checked only while it is checkable, so the stored values are 0,
// 1 or 3.
constexpr quint8 kMarcable = 1;
constexpr quint8 kMarcada = 2;
} // namespace

ModeloLista::ModeloLista(QObject *parent) : QAbstractTableModel(parent) {}

void ModeloLista::setCabeceras(const QStringList &cabeceras)
{
    beginResetModel();
    m_cabeceras = cabeceras;
    endResetModel();
}

void ModeloLista::setFilas(QList<QStringList> filas)
{
    beginResetModel();
    m_filas = std::move(filas);
    m_marcas = QList<quint8>(m_filas.size(), 0);
    // Default colours are invalid ones, which data() turns into "no colour of its own".
    m_fondos = QList<QColor>(m_filas.size());
    m_tintas = QList<QColor>(m_filas.size());
    endResetModel();
}

const QString &ModeloLista::celda(int fila, int columna) const
{
    // The return is by reference, so the empty text for a missing cell must outlive the call. The
    // row itself has to exist.
    static const QString vacia;
    const QStringList &f = m_filas.at(fila);
    return columna >= 0 && columna < f.size() ? f.at(columna) : vacia;
}

void ModeloLista::setCelda(int fila, int columna, const QString &valor)
{
    QStringList &f = m_filas[fila];
    // Short rows grow on demand: writing column 3 of a one-cell row first adds empty cells up to
    // four.
    while (f.size() <= columna)
        f.append(QString());
    f[columna] = valor;
    const QModelIndex i = index(fila, columna);
    Q_EMIT dataChanged(i, i);
}

void ModeloLista::setMarcable(int fila, bool valor)
{
    // Taking the check box away also clears the check; giving it again keeps a check already
    // there.
    m_marcas[fila] = valor ? (m_marcas[fila] | kMarcable) : 0;
}

bool ModeloLista::marcable(int fila) const
{
    return m_marcas.at(fila) & kMarcable;
}

bool ModeloLista::marcada(int fila) const
{
    return m_marcas.at(fila) & kMarcada;
}

void ModeloLista::setMarcada(int fila, bool valor)
{
    if (!marcable(fila) || marcada(fila) == valor)
        return;
    m_marcas[fila] = valor ? (m_marcas[fila] | kMarcada) : kMarcable;
    const QModelIndex i = index(fila, std::max(m_columnaMarca, 0));
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloLista::setFondo(int fila, const QColor &color)
{
    m_fondos[fila] = color;
    // The range ends at the last titled column, so the titles should be set before any colour.
    Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1), {Qt::BackgroundRole});
}

void ModeloLista::setTinta(int fila, const QColor &color)
{
    m_tintas[fila] = color;
    Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1), {Qt::ForegroundRole});
}

int ModeloLista::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

int ModeloLista::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cabeceras.size());
}

QVariant ModeloLista::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int fila = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return celda(fila, index.column());
    case Qt::CheckStateRole:
        // An empty answer, unlike Qt::Unchecked, makes the view draw no box at all.
        if (index.column() == m_columnaMarca && marcable(fila))
            return marcada(fila) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return m_fondos.at(fila).isValid() ? QVariant(m_fondos.at(fila)) : QVariant();
    case Qt::ForegroundRole:
        return m_tintas.at(fila).isValid() ? QVariant(m_tintas.at(fila)) : QVariant();
    default:
        return {};
    }
}

bool ModeloLista::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != m_columnaMarca || !marcable(index.row()))
        return false;
    const bool nueva =
        value.value<Qt::CheckState>() == Qt::Checked || value.toInt() == int(Qt::Checked);
    // Already in the wanted state: accepted, but without marcaCambiada, so listeners hear of real
    // changes only.
    if (nueva == marcada(index.row()))
        return true;
    setMarcada(index.row(), nueva);
    Q_EMIT marcaCambiada(index.row(), nueva);
    return true;
}

QVariant ModeloLista::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_cabeceras.size())
        return m_cabeceras.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ModeloLista::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Check boxes are shown but not toggled by the view itself: the pickers toggle a row on
    // any click on it, once, and run their rules after each change.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool Comparar(QStringView busqueda, QStringView celda)
{
    // "ab" finds "Abc". For "abc " and the cell "abc" the sizes are 4 and 3, so the test below
    // takes the last blank as the one after the cell. An empty search matches every cell.
    if (busqueda.size() <= celda.size())
        return celda.startsWith(busqueda, Qt::CaseInsensitive);
    // Only the blank that follows every cell can stand beyond its end.
    return busqueda.size() == celda.size() + 1 && busqueda.back() == u' ' &&
           celda.startsWith(busqueda.first(celda.size()), Qt::CaseInsensitive);
}

int PrimeraCoincidencia(const ModeloLista &modelo, int columna, QStringView busqueda)
{
    const int n = modelo.rowCount();
    for (int i = 0; i < n; ++i) {
        if (Comparar(busqueda, modelo.celda(i, columna)))
            return i;
    }
    return -1;
}

} // namespace qlm::listas
