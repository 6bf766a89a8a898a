// The program's wait probe, as a benchmark turns it on through the log: it logs each long pass
// of the event loop, and costs nothing while the loop waits.

#include "shell/SondaEspera.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <ctime>

namespace {

struct Linea
{
    QString categoria;
    QString mensaje;
};
QList<Linea> g_lineas;

void recoger(QtMsgType, const QMessageLogContext &contexto, const QString &mensaje)
{
    const QString categoria = QString::fromLatin1(contexto.category);
    if (categoria.startsWith(u"qlm.espera"))
        g_lineas.append({categoria, mensaje});
}

// The process's processor time; the test's other threads do nothing.
qint64 procesadorUs()
{
    return qint64(std::clock()) * 1000000 / CLOCKS_PER_SEC;
}

// How long this thread has run or stood ready to run, in microseconds: a loop that never
// sleeps counts its whole time here however loaded the machine is, one that sleeps almost none.
// The processor time alone where the kernel keeps no such count.
qint64 ocupadoUs()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> campos = f.readAll().split(' ');
        if (campos.size() >= 2)
            return (campos[0].toLongLong() + campos[1].toLongLong()) / 1000;
    }
    return procesadorUs();
}

// Runs the loop for `ms` milliseconds.
void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

} // namespace

class TstShellSonda : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { g_lineas.clear(); }
    void reposoSinCoste();
    void paseLargo();
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }
};

void TstShellSonda::initTestCase()
{
    QLoggingCategory::setFilterRules(
        QStringLiteral("qlm.espera.debug=true\nqlm.espera.cpu.debug=true"));
    qInstallMessageHandler(recoger);
}

void TstShellSonda::reposoSinCoste()
{
    // Three seconds with nothing to do: a probe that wakes the loop at every turn holds the
    // thread the whole time, one that only looks at what comes next to nothing.
    qlm::SondaEspera sonda;
    girar(100);
    QElapsedTimer reloj;
    reloj.start();
    const qint64 antes = ocupadoUs();
    girar(3000);
    const qint64 ocupado = ocupadoUs() - antes;
    const qint64 pared = reloj.nsecsElapsed() / 1000;
    QVERIFY2(ocupado * 5 < pared, qPrintable(QStringLiteral("the idle loop ran %1 ms of %2 ms")
                                                 .arg(ocupado / 1000)
                                                 .arg(pared / 1000)));
}

void TstShellSonda::paseLargo()
{
    // A pass that works 30 ms of processor time: logged once, on the clock around the work and
    // with at least that much processor time.
    qlm::SondaEspera sonda;
    qint64 de = 0, hasta = 0;
    QTimer::singleShot(10, this, [&] {
        // The clock of the log's stamps.
        de = QDeadlineTimer::current().deadlineNSecs() / 1000;
        const qint64 cpu = procesadorUs();
        while (procesadorUs() - cpu < 30000) {
        }
        hasta = QDeadlineTimer::current().deadlineNSecs() / 1000;
    });
    girar(300);
    QVERIFY(hasta > 0);
    QList<QStringList> esperas, cpus;
    for (const Linea &l : std::as_const(g_lineas)) {
        const QStringList p = l.mensaje.split(u' ');
        if (l.categoria == u"qlm.espera" && p.size() == 3 && p[0] == u"espera")
            esperas.append(p.mid(1));
        else if (l.categoria == u"qlm.espera.cpu" && p.size() == 4 && p[0] == u"cpu")
            cpus.append(p.mid(1));
        else
            QFAIL(qPrintable(l.categoria + u": " + l.mensaje));
    }
    // Others may be logged on a loaded machine; one alone holds the work.
    QList<QStringList> conElTrabajo;
    for (const QStringList &e : std::as_const(esperas)) {
        if (e[0].toLongLong() <= de && e[1].toLongLong() >= hasta)
            conElTrabajo.append(e);
    }
    QCOMPARE(conElTrabajo.size(), 1);
    const QStringList &pase = conElTrabajo.first();
    const qint64 largo = pase[1].toLongLong() - pase[0].toLongLong();
    QCOMPARE(esperas.size(), cpus.size());
    for (const QStringList &c : std::as_const(cpus)) {
        if (c.mid(0, 2) != pase)
            continue;
        // Nearly all the process's work was this thread's.
        QVERIFY(c[2].toLongLong() >= 25000);
        // The clock is read just before the processor time at either end.
        QVERIFY(c[2].toLongLong() <= largo + 1000);
        return;
    }
    QFAIL("the long pass has no processor time");
}

QTEST_MAIN(TstShellSonda)
#include "tst_shell_sonda.moc"
