// The start as the user feels it, whole processes side by side: QUELM07 on a copy of the demo
// installation holding N reports, and a bare Qt program with one empty main window, started
// alternately. Prints the medians of the times from starting the process to the first paint
// of the main window, to the first paint of the report manager and to the manager's list
// complete, and their ratios to the bare program's first paint (goals: the list complete
// <= 2.5 x bare with 1,000 reports and <= 3 x bare with 10,000). A run whose list does not
// hold every report counts as failed.
//
// The paints are taken from Qt's own log of the widgets' flushes to the screen, and the list
// from the manager's own log line when it is whole, both stamped with the monotonic clock
// both processes share. Runs on the X display when there is one and
// QT_QPA_PLATFORM does not say otherwise (the manager opens on the main window's first
// activation, which needs a window manager), offscreen elsewhere.
//
//     bench_arranque [--otra DEMO] [N ...]        default: 1000 10000
//
// With --otra, the demo installation of another build (its KORVENAT folder) is laid out the
// same way and its QUELM07 runs in the same rounds, so that two builds compare side by side.

#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRondas = 7;

struct Pintados
{
    qint64 principal = -1; // ms from the start to the main window's first paint
    qint64 gestor = -1;    // to the report manager's
    qint64 lista = -1;     // to the manager's list complete
    qint64 filas = -1;     // the rows it then held
};

quint32 ahoraMs()
{
    // The clock of Qt's "%{time boot}" stamps.
    return quint32(QDeadlineTimer::current().deadline());
}

// Starts the program and waits for the paints it needs; the process is then ended.
Pintados lanzar(const QString &programa, const QProcessEnvironment &entorno, bool esQuelm)
{
    static const QRegularExpression linea(QStringLiteral(
        R"re(^\s*(\d+)\.(\d{3})\|qt\.widgets\.painting\|Flushing .* of .*name="(\w+)"\)$)re"));
    static const QRegularExpression completa(
        QStringLiteral(R"re(^\s*(\d+)\.(\d{3})\|qlm\.gestor\|lista completa: (\d+) filas$)re"));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setReadChannel(QProcess::StandardError);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    Pintados p;
    const quint32 inicio = ahoraMs();
    proceso.start(programa, {});
    QByteArray resto;
    QElapsedTimer limite;
    limite.start();
    auto listo = [&] {
        return esQuelm ? p.principal >= 0 && p.gestor >= 0 && p.lista >= 0 : p.principal >= 0;
    };
    while (!listo() && limite.elapsed() < 30000 && proceso.state() != QProcess::NotRunning) {
        proceso.waitForReadyRead(100);
        resto += proceso.readAllStandardError();
        qsizetype fin;
        while ((fin = resto.indexOf('\n')) >= 0) {
            const QString texto = QString::fromUtf8(resto.left(fin));
            resto.remove(0, fin + 1);
            const auto c = completa.match(texto);
            if (esQuelm && c.hasMatch() && p.lista < 0) {
                p.lista = qint64(c.captured(1).toLongLong() * 1000 + c.captured(2).toLongLong()) -
                          qint64(inicio);
                p.filas = c.captured(3).toLongLong();
                continue;
            }
            const auto m = linea.match(texto);
            if (!m.hasMatch())
                continue;
            const qint64 ms =
                qint64(m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong()) -
                qint64(inicio);
            const QString nombre = m.captured(3);
            if (nombre == (esQuelm ? u"FPrincipal" : u"Desnuda") && p.principal < 0)
                p.principal = ms;
            else if (esQuelm && nombre == u"UPanel" && p.gestor < 0)
                p.gestor = ms;
        }
    }
    proceso.kill();
    proceso.waitForFinished(5000);
    return p;
}

qint64 mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

// A copy of the demo installation with `n` reports more in its reports folder, enciphered
// with the installation's own passphrase; `total` is then the number of reports it holds.
bool preparar(const QString &demo, const QString &destino, int n, int *total)
{
    if (QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-a"), demo + QStringLiteral("/."), destino}) != 0)
        return false;
    QString error;
    const auto clave =
        qlm::SystemPassphrase::readFile(destino + QStringLiteral("/sistema.key"), &error);
    QFile muestra(QStringLiteral(QLM_MUESTRA));
    if (!clave || !muestra.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the demo: %s\n", qPrintable(error));
        return false;
    }
    const QByteArray texto = muestra.readAll();
    const qlm::TCrypto crypto(*clave);
    const QString carpeta = destino + QStringLiteral("/QUELM07/Solicitudes/");
    *total = n + int(QDir(carpeta)
                         .entryList({QStringLiteral("*.qlm"), QStringLiteral("*.bd")}, QDir::Files)
                         .size());
    for (int i = 0; i < n; ++i) {
        // Written plainly: the program's synced writes would make 10,000 files take minutes.
        QFile f(carpeta + QStringLiteral("Informe%1.qlm").arg(i, 5, 10, QChar(u'0')));
        const QByteArray cifrado = crypto.cifrar(texto, true);
        if (!f.open(QIODevice::WriteOnly) || f.write(cifrado) != cifrado.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QList<int> tamanos;
    QString otra;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--otra" && i + 1 < args.size())
            otra = args[++i];
        else
            tamanos.append(args[i].toInt());
    }
    if (tamanos.isEmpty())
        tamanos = {1000, 10000};

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QLM_PASSPHRASE_FILE"));
    // The log costs both programs a little, QUELM07 with its many widgets somewhat more.
    entorno.insert(
        QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("qt.widgets.painting.info=true;qlm.gestor.info=true;qt.qpa.*=false"));
    entorno.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                   QStringLiteral("%{time boot}|%{category}|%{message}"));
    std::printf(
        "platform: %s; medians of %d alternate runs\n",
        qPrintable(entorno.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default"))),
        kRondas);

    // This build's program first, then the other one's when there is one.
    QStringList demos{QStringLiteral(QLM_DEMO_ROOT)};
    if (!otra.isEmpty())
        demos.append(otra);
    bool fallo = false;
    for (int n : tamanos) {
        QTemporaryDir raiz;
        QStringList programas;
        int total = 0;
        for (qsizetype d = 0; d < demos.size(); ++d) {
            const QString instalacion = raiz.filePath(QStringLiteral("%1/KORVENAT").arg(d));
            if (!QDir().mkpath(instalacion) || !preparar(demos[d], instalacion, n, &total)) {
                std::fprintf(stderr, "cannot lay out the installation\n");
                return 1;
            }
            programas.append(instalacion + QStringLiteral("/QUELM07/QUELM07"));
        }
        const QString desnuda = QStringLiteral(QLM_DESNUDA);
        // One of each first, so that all find the libraries and fonts in the page cache.
        lanzar(desnuda, entorno, false);
        for (const QString &quelm : programas)
            lanzar(quelm, entorno, true);
        QList<qint64> base;
        QList<QList<qint64>> principal(programas.size());
        QList<QList<qint64>> gestor(programas.size());
        QList<QList<qint64>> lista(programas.size());
        for (int r = 0; r < kRondas; ++r) {
            base.append(lanzar(desnuda, entorno, false).principal);
            for (qsizetype q = 0; q < programas.size(); ++q) {
                const Pintados p = lanzar(programas[q], entorno, true);
                principal[q].append(p.principal);
                gestor[q].append(p.gestor);
                // A list without every report is no list complete.
                lista[q].append(p.filas == total ? p.lista : -1);
                if (p.lista >= 0 && p.filas != total)
                    std::fprintf(stderr, "the manager listed %lld of %d reports\n",
                                 static_cast<long long>(p.filas), total);
            }
        }
        if (std::count(base.begin(), base.end(), -1)) {
            std::fprintf(stderr, "the bare program did not paint its window\n");
            return 1;
        }
        const double b = double(mediana(base));
        std::printf("%5d reports: bare window %lld ms\n", n, static_cast<long long>(mediana(base)));
        for (qsizetype q = 0; q < programas.size(); ++q) {
            const char *cual = q == 0 ? "QUELM07" : "other QUELM07";
            if (std::count(principal[q].begin(), principal[q].end(), -1)) {
                std::fprintf(stderr, "%s did not paint its window\n", cual);
                return 1;
            }
            std::printf("%5d reports: %s main window %lld ms (%.2f x), ", n, cual,
                        static_cast<long long>(mediana(principal[q])),
                        double(mediana(principal[q])) / b);
            if (std::count(gestor[q].begin(), gestor[q].end(), -1)) {
                std::printf("report manager not seen (no window manager to activate the "
                            "window?)\n");
                continue;
            }
            std::printf("report manager %lld ms (%.2f x)\n",
                        static_cast<long long>(mediana(gestor[q])), double(mediana(gestor[q])) / b);
            if (std::count(lista[q].begin(), lista[q].end(), -1)) {
                std::printf("%5d reports: %s's list was not seen complete\n", n, cual);
                fallo = true;
                continue;
            }
            std::printf("%5d reports: %s list complete %lld ms (%.2f x; goal <= %s)\n", n, cual,
                        static_cast<long long>(mediana(lista[q])), double(mediana(lista[q])) / b,
                        n <= 1000 ? "2.5" : "3");
        }
    }
    return fallo ? 1 : 0;
}
