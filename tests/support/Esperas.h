#pragma once

// Every wait of a test has its own limit and, past it, fails with what it waited for: a test
// that waits for a window that never comes, or for a modal loop nothing answers, must say so,
// not sit idle until CTest kills it without a word.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <type_traits>

namespace prueba {

// Far above what any single wait takes on a loaded machine under the sanitizers, far below
// CTest's limit for a whole test program.
inline constexpr int kLimiteEsperaMs = 30000;

// Closes every modal window, innermost first, so that the loops a failed test is stuck in end.
inline void cerrarModales()
{
    for (int i = 0; i < 20; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
        if (modal->isVisible())
            modal->close();
        if (modal->isVisible())
            modal->hide();
    }
}

namespace detalle {

// The test function and row a wait belongs to: a wait left behind by a finished test ends
// quietly rather than fail another.
inline QByteArray pruebaActual()
{
    const char *funcion = QTest::currentTestFunction();
    const char *fila = QTest::currentDataTag();
    return QByteArray(funcion ? funcion : "") + '/' + QByteArray(fila ? fila : "");
}

inline QString nombreVentana(const QWidget *w)
{
    QString nombre = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        nombre += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (!w->windowTitle().isEmpty())
        nombre += QStringLiteral(" (%1)").arg(w->windowTitle());
    return nombre;
}

// Watches the modal windows for the whole test program: one that stays open longer than the
// limit, with nothing in the test answering it, fails the test that opened it and is closed,
// so that the loop the test waits in ends.
class GuardaModales : public QObject
{
public:
    static void instalar()
    {
        static QPointer<GuardaModales> guarda;
        if (!guarda && qApp)
            guarda = new GuardaModales;
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_modal || pruebaActual() != m_prueba) {
            m_modal = modal;
            m_prueba = pruebaActual();
            m_desde.start();
            return;
        }
        if (!modal || m_desde.elapsed() < kLimiteEsperaMs)
            return;
        const QString texto =
            QStringLiteral("the modal window %1 stayed open %2 s with nothing answering it")
                .arg(nombreVentana(modal))
                .arg(kLimiteEsperaMs / 1000);
        QTest::qFail(qPrintable(texto), __FILE__, __LINE__);
        cerrarModales();
        m_desde.start();
    }

private:
    GuardaModales() : QObject(qApp)
    {
        m_desde.start();
        startTimer(100);
    }

    QPointer<QWidget> m_modal;
    QByteArray m_prueba;
    QElapsedTimer m_desde;
};

} // namespace detalle

// Runs `accion` on the first visible window of class T for which `listo` holds, once it shows
// (usually in the modal loop the test's next step starts), looked for every 5 ms. When none
// has shown within `limiteMs`, the test fails naming `que` and the modal windows are closed;
// so they are when `accion` fails the test, which would otherwise leave its window's loop
// running. Every modal window is watched meanwhile (`GuardaModales`).
template <class T>
void alAparecer(
    const QString &que, std::function<void(T *)> accion,
    std::function<bool(T *)> listo = [](T *) { return true; }, int limiteMs = kLimiteEsperaMs)
{
    detalle::GuardaModales::instalar();
    auto *t = new QTimer(qApp);
    t->setInterval(5);
    auto reloj = std::make_shared<QElapsedTimer>();
    reloj->start();
    const QByteArray prueba = detalle::pruebaActual();
    QObject::connect(t, &QTimer::timeout, t, [=] {
        if (detalle::pruebaActual() != prueba) {
            t->deleteLater();
            t->stop();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<T *>(w);
            if (d && d->isVisible() && listo(d)) {
                t->stop();
                t->deleteLater();
                accion(d);
                if (QTest::currentTestFailed())
                    cerrarModales();
                return;
            }
        }
        if (reloj->elapsed() > limiteMs) {
            t->stop();
            t->deleteLater();
            QTest::qFail(
                qPrintable(QStringLiteral("waited %1 s for %2").arg(limiteMs / 1000).arg(que)),
                __FILE__, __LINE__);
            cerrarModales();
        }
    });
    t->start();
}

} // namespace prueba
