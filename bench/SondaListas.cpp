// A probe that the benchmarks load into a program they start, through Qt's own list of generic
// plugins (QT_QPA_GENERIC_PLUGINS=sondalistas), so that what a list view holds is read from
// outside the code being timed. At every paint of a list view's viewport whose row count
// differs from the one it last saw in that view, it logs in the category "qlm.sonda" the
// view's window and the rows the view's model then holds:
//
//     <window's object name>: <rows> filas
//
// When QLM_SONDA_FILAS names a row count and a view reaches it, the probe then reads the first
// column of every row and logs how many distinct non-empty texts it found:
//
//     <window's object name>: <n> nombres
//
// The second line comes after the first, so the reading never delays the time it stamps.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QHash>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(lcSonda, "qlm.sonda")

class Sonda : public QObject
{
public:
    Sonda() : m_esperadas(qEnvironmentVariableIntValue("QLM_SONDA_FILAS"))
    {
        QCoreApplication::instance()->installEventFilter(this);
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
        const QAbstractItemModel *modelo = vista->model();
        const int filas = modelo->rowCount(vista->rootIndex());
        auto visto = m_vistas.find(vista);
        if (visto != m_vistas.end() && *visto == filas)
            return false;
        m_vistas.insert(vista, filas);
        const QByteArray ventana = vista->window()->objectName().toUtf8();
        qCInfo(lcSonda, "%s: %d filas", ventana.constData(), filas);
        if (filas > 0 && filas == m_esperadas) {
            QSet<QString> nombres;
            nombres.reserve(filas);
            for (int i = 0; i < filas; ++i) {
                const QString texto = modelo->index(i, 0, vista->rootIndex()).data().toString();
                if (!texto.isEmpty())
                    nombres.insert(texto);
            }
            qCInfo(lcSonda, "%s: %lld nombres", ventana.constData(),
                   static_cast<long long>(nombres.size()));
        }
        return false;
    }

private:
    const int m_esperadas;
    // Views are only compared, never reached through this table: a view that is gone and
    // whose address is reused merely logs its count once more.
    QHash<const QObject *, int> m_vistas;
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
