// The rule that ends a transfer too slow to ever finish, driven by made-up timelines of bytes
// arriving: no real time passes, so a 50 MB setup over a 64 kbit/s line takes no longer to
// check than a trickle.

#include "core/PlazoConRitmo.h"

#include <QTest>

using namespace qlm;

namespace {

constexpr qint64 kSegundo = 1000;
constexpr qint64 kMB = 1024 * 1024;

// A line: `porSegundo` bytes a second, delivered as one piece every `cadaMs`, for `duracionMs`
// (then silence), starting `pausaMs` after the transfer's start; or, with `porSegundo` 0,
// nothing at all.
struct Tramo
{
    qint64 porSegundo;
    qint64 cadaMs;
    qint64 duracionMs;
};

} // namespace

Q_DECLARE_METATYPE(Tramo)

namespace {

struct Resultado
{
    bool vencido = false;
    qint64 momento = 0; // of the failure, or of the last byte
    bool sinAvance = false;
    qint64 bytes = 0;
};

// Runs the pieces of `tramos`, one after the other, as a client's timer would see them: the
// transfer fails at the first moment the rule says so before the next piece has arrived.
Resultado recorrer(const PlazoConRitmo &inicial, const QList<Tramo> &tramos, qint64 horizonteMs)
{
    PlazoConRitmo plazo = inicial;
    plazo.empezar(0);
    Resultado r;
    qint64 t = 0;
    qint64 debido = 0; // bytes the line has carried so far, in whole pieces
    for (const Tramo &tramo : tramos) {
        const qint64 fin = t + tramo.duracionMs;
        const qint64 inicioTramo = t;
        for (t += tramo.cadaMs; t <= fin; t += tramo.cadaMs) {
            if (plazo.vence() < t) {
                r.vencido = true;
                r.momento = plazo.vence();
                r.sinAvance = plazo.sinAvance(r.momento);
                r.bytes = plazo.total();
                return r;
            }
            const qint64 llevado = tramo.porSegundo * (t - inicioTramo) / kSegundo;
            const qint64 pieza = llevado - debido;
            debido = llevado;
            plazo.avance(pieza, t);
        }
        t = fin;
        debido = 0;
    }
    r.bytes = plazo.total();
    r.momento = t;
    if (plazo.vence() <= horizonteMs) {
        r.vencido = true;
        r.momento = plazo.vence();
        r.sinAvance = plazo.sinAvance(r.momento);
    }
    return r;
}

} // namespace

class TstPlazoRitmo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The floor is about 1 KiB a second over every span of the limit.
    void lineas_data()
    {
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<QList<Tramo>>("tramos");
        QTest::addColumn<qint64>("bytes");   // all the transfer must carry to complete
        QTest::addColumn<bool>("completa");  // every byte arrives before the rule ends it
        QTest::addColumn<qint64>("desde");   // else: the failure comes no earlier than this
        QTest::addColumn<qint64>("hasta");   // and no later than this
        QTest::addColumn<bool>("sinAvance"); // with nothing at all over its last span
        const qint64 min = 60 * kSegundo;
        const qint64 setup = 50 * kMB;
        const qint64 respuesta = 5 * kMB;
        // 64 kbit/s: 8000 bytes a second.
        const qint64 linea = 8000;
        QTest::newRow("64 kbit/s: a 50 MB setup, one minute limit")
            << min << QList<Tramo>{{linea, 100, setup * kSegundo / linea + 100}} << setup << true
            << qint64(0) << qint64(0) << false;
        QTest::newRow("64 kbit/s in bursts of 16 KB every 2 s: a 50 MB setup")
            << min << QList<Tramo>{{linea, 2048, setup * kSegundo / linea + 2048}} << setup << true
            << qint64(0) << qint64(0) << false;
        QTest::newRow("64 kbit/s: a 5 MB reply, 20 s limit")
            << 20 * kSegundo << QList<Tramo>{{linea, 250, respuesta * kSegundo / linea + 250}}
            << respuesta << true << qint64(0) << qint64(0) << false;
        QTest::newRow("1.5 KiB/s: a 2 MB reply")
            << 20 * kSegundo << QList<Tramo>{{1536, 500, 2 * kMB * kSegundo / 1536 + 500}}
            << 2 * kMB << true << qint64(0) << qint64(0) << false;
        // Failures.
        QTest::newRow("nothing at all")
            << min << QList<Tramo>{} << qint64(1) << false << min << min << true;
        QTest::newRow("a byte a second, one minute limit")
            << min << QList<Tramo>{{1, 1000, 100 * min}} << qint64(1) << false << min
            << min + 3 * kSegundo << false;
        QTest::newRow("a byte a second, 20 s limit")
            << 20 * kSegundo << QList<Tramo>{{1, 1000, 100 * min}} << qint64(1) << false
            << 20 * kSegundo << 21 * kSegundo << false;
        QTest::newRow("just under the floor")
            << 20 * kSegundo << QList<Tramo>{{900, 100, 100 * min}} << qint64(1) << false
            << 20 * kSegundo << 21 * kSegundo << false;
        // What came before buys no time: the trickle ends about a limit after it began.
        QTest::newRow("5 MB at full speed, then a byte a second")
            << 20 * kSegundo << QList<Tramo>{{kMB, 10, 5 * kSegundo}, {1, 1000, 100 * min}}
            << qint64(1) << false << 25 * kSegundo << 27 * kSegundo << false;
        QTest::newRow("5 MB at full speed, then silence")
            << 20 * kSegundo << QList<Tramo>{{kMB, 10, 5 * kSegundo}} << qint64(1) << false
            << 25 * kSegundo << 25 * kSegundo << true;
    }
    void lineas()
    {
        QFETCH(qint64, limite);
        QFETCH(QList<Tramo>, tramos);
        QFETCH(qint64, bytes);
        QFETCH(bool, completa);
        QFETCH(qint64, desde);
        QFETCH(qint64, hasta);
        QFETCH(bool, sinAvance);
        qint64 horizonte = 0;
        for (const Tramo &t : tramos)
            horizonte += t.duracionMs;
        horizonte += 10 * limite;
        const Resultado r = recorrer(PlazoConRitmo(limite, 1024), tramos, horizonte);
        if (completa) {
            QVERIFY2(
                r.bytes >= bytes,
                qPrintable(
                    QStringLiteral("ended at %1 ms after %2 bytes").arg(r.momento).arg(r.bytes)));
            return;
        }
        QVERIFY(r.vencido);
        QVERIFY2(r.momento >= desde && r.momento <= hasta, qPrintable(QString::number(r.momento)));
        QCOMPARE(r.sinAvance, sinAvance);
    }

    // A timer armed from the rule waits exactly until its end, also after a fast line has
    // delivered a piece every millisecond.
    void esperaDelReloj()
    {
        PlazoConRitmo plazo(10 * kSegundo, 1024);
        plazo.empezar(5000);
        QCOMPARE(plazo.espera(5000), 10000);
        QCOMPARE(plazo.espera(20000), 0);
        for (qint64 t = 5001; t < 5000 + 60 * kSegundo; ++t)
            plazo.avance(64 * 1024, t);
        QCOMPARE(plazo.vence(), 5000 + 60 * kSegundo - 1 + 10 * kSegundo);
        QCOMPARE(plazo.espera(5000 + 60 * kSegundo), 10 * kSegundo - 1);
    }
};

QTEST_APPLESS_MAIN(TstPlazoRitmo)
#include "tst_plazo_ritmo.moc"
