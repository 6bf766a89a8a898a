// A probe that the benchmarks load into a program they start, through Qt's own list of generic
// plugins (QT_QPA_GENERIC_PLUGINS=sondalistas), so that what a list view holds is read from
// outside the code being timed. At every paint of a list view's viewport whose row count
// differs from the one it last saw in that view, it logs in the category "qlm.sonda" the
// view's window and the rows the view's model then holds:
//
//     <window's object name>: <rows> filas
//
// The rows themselves are read only when the benchmark asks, by writing a line to the
// program's standard input once it has timed what it needed: the reading never delays a
// paint or its way to the screen. Every list view that holds rows then logs each of its rows,
// the texts of all its columns (hidden ones too) after a tab each, and last how many rows it
// logged:
//
//     <window's object name>: fila<TAB><column 0><TAB><column 1>...
//     <window's object name>: <rows> leidas

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QHash>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <cstring>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcSonda, "qlm.sonda")

class Sonda : public QObject
{
public:
    Sonda()
    {
        QCoreApplication::instance()->installEventFilter(this);
        auto *entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(entrada, &QSocketNotifier::activated, this, [this, entrada] {
            char bytes[256];
            const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            // The benchmark closed its end, or there is none: nothing more will be asked.
            if (n <= 0)
                entrada->setEnabled(false);
            else if (std::memchr(bytes, '\n', size_t(n)))
                leerFilas();
        });
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Paint || !objeto->isWidgetType())
            return false;
        auto *vista = qobject_cast<QAbstractItemView *>(objeto->parent());
        // A header is a view of its table's model too, but shows no rows.
        if (!vista || vista->viewport() != objeto || !vista->model() ||
            qobject_cast<QHeaderView *>(vista))
            return false;
        const int filas = vista->model()->rowCount(vista->rootIndex());
        auto visto = m_cuentas.find(vista);
        if (visto != m_cuentas.end() && *visto == filas)
            return false;
        if (!m_vistas.contains(vista))
            m_vistas.append(vista);
        m_cuentas.insert(vista, filas);
        const QByteArray ventana = vista->window()->objectName().toUtf8();
        qCInfo(lcSonda, "%s: %d filas", ventana.constData(), filas);
        return false;
    }

private:
    void leerFilas()
    {
        for (const QPointer<QAbstractItemView> &vista : std::as_const(m_vistas)) {
            if (!vista || !vista->model())
                continue;
            const QAbstractItemModel *modelo = vista->model();
            const int filas = modelo->rowCount(vista->rootIndex());
            if (filas == 0)
                continue;
            const QByteArray ventana = vista->window()->objectName().toUtf8();
            const int columnas = modelo->columnCount(vista->rootIndex());
            for (int i = 0; i < filas; ++i) {
                QString texto;
                for (int c = 0; c < columnas; ++c)
                    texto += u'\t' + modelo->index(i, c, vista->rootIndex()).data().toString();
                qCInfo(lcSonda, "%s: fila%s", ventana.constData(), qUtf8Printable(texto));
            }
            qCInfo(lcSonda, "%s: %d leidas", ventana.constData(), filas);
        }
    }

    // Counts are only compared, never reached through this table: a view that is gone and
    // whose address is reused merely logs its count once more.
    QHash<const QObject *, int> m_cuentas;
    QList<QPointer<QAbstractItemView>> m_vistas;
};

class SondaListas : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "SondaListas.json")
public:
    QObject *create(const QString &, const QString &) override { return new Sonda; }
};

} // namespace

#include "SondaListas.moc"
