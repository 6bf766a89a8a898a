#pragma once

// Every wait of a test has its own limit and, past it, fails with what it waited for: a test
// that waits for a window that never comes, or for a modal loop nothing answers, must say so,
// not sit idle until CTest kills it without a word.

#include "tests/support/Plazos.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>

namespace prueba {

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

// How long a modal window may stay open with nothing closing it.
inline int &limiteModales()
{
    static int limite = kLimiteEsperaMs;
    return limite;
}

// The windows a test's own steps are driving right now: not idle, whatever their time open.
inline QList<QPointer<QWidget>> &conducidas()
{
    static QList<QPointer<QWidget>> lista;
    return lista;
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
        if (modal != m_modal || pruebaActual() != m_prueba || conducidas().contains(modal)) {
            m_modal = modal;
            m_prueba = pruebaActual();
            m_desde.start();
            return;
        }
        if (!modal || m_desde.elapsed() < limiteModales())
            return;
        const QString texto = QStringLiteral("the modal window %1 stayed open %2 s and nothing "
                                             "in the test closed it")
                                  .arg(nombreVentana(modal))
                                  .arg(limiteModales() / 1000);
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

// From now on, a modal window open longer than the limit with nothing closing it fails the test
// that opened it and is closed: for tests that answer modal windows from a timer, or wait in a
// modal loop that the code under test should end.
inline void vigilarModales()
{
    detalle::GuardaModales::instalar();
}

// A longer limit for the modal windows while it lives, for a modal loop that rightly waits on
// something slow (a download at a set pace): tie it to what is awaited.
class PlazoModales
{
public:
    explicit PlazoModales(int limiteMs) : m_antes(detalle::limiteModales())
    {
        vigilarModales();
        detalle::limiteModales() = limiteMs;
    }
    ~PlazoModales() { detalle::limiteModales() = m_antes; }
    PlazoModales(const PlazoModales &) = delete;
    PlazoModales &operator=(const PlazoModales &) = delete;

private:
    int m_antes;
};

// Runs `accion` on the first visible window of class T for which `listo` holds, once it shows
// (usually in the modal loop the test's next step starts), looked for every `intervaloMs`. When
// none has shown within `limiteMs`, the test fails naming `que` and the modal windows are
// closed; so they are when `accion` fails the test, which would otherwise leave its window's
// loop running. Every modal window is watched meanwhile (`vigilarModales`), the one `accion`
// drives apart while it runs. Deleting the timer returned gives the wait up.
template <class T>
QPointer<QTimer> alAparecer(
    const QString &que, std::function<void(T *)> accion,
    std::function<bool(T *)> listo = [](T *) { return true; }, int limiteMs = kLimiteEsperaMs,
    int intervaloMs = 5)
{
    vigilarModales();
    auto *t = new QTimer(qApp);
    t->setInterval(intervaloMs);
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
                const QPointer<QWidget> conducida(d);
                detalle::conducidas().append(conducida);
                accion(d);
                detalle::conducidas().removeAll(conducida);
                if (QTest::currentTestFailed())
                    cerrarModales();
                return;
            }
        }
        if (reloj->elapsed() > limiteMs) {
            t->stop();
            t->deleteLater();
            QTest::qFail(qPrintable(textoEspera(limiteMs, que)), __FILE__, __LINE__);
            cerrarModales();
        }
    });
    t->start();
    return t;
}

// Runs `abrir`, which opens a modal window of class T, and `dentro` on that window once its
// loop runs (`alAparecer`, the window the active modal one and `listo`). False when `abrir`
// returned and no such window had come: a later one is left alone.
template <class T>
bool enVentanaModal(
    const QString &que, const std::function<void()> &abrir, std::function<void(T *)> dentro,
    std::function<bool(T *)> listo = [](T *) { return true; })
{
    auto visto = std::make_shared<bool>(false);
    const QPointer<QTimer> espera = alAparecer<T>(
        que,
        [visto, dentro = std::move(dentro)](T *d) {
            *visto = true;
            dentro(d);
        },
        [listo = std::move(listo)](T *d) {
            return d == QApplication::activeModalWidget() && listo(d);
        });
    abrir();
    delete espera.data();
    return *visto;
}

} // namespace prueba
