// The program's start until its main window has been shown and its first activation handled
// (the report manager is up), against a bare main window shown and activated; prints both
// times and their ratio (goal: at most 1.3). Runs offscreen unless told otherwise.

#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "shell/Tabla.h"
#include "shell/UFprincipal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRondas = 7;

bool cifrarDesde(const QString &fuente, const QString &destino)
{
    QFile f(fuente);
    return f.open(QIODevice::ReadOnly) &&
           qlm::TCrypto().escribirCifrado(destino, f.readAll(), false);
}

qint64 ventanaDesnuda()
{
    QElapsedTimer t;
    t.start();
    QMainWindow w;
    w.show();
    w.activateWindow();
    QTest::qWaitForWindowActive(&w);
    return t.nsecsElapsed();
}

qint64 programa(const QString &carpeta)
{
    QElapsedTimer t;
    t.start();
    qlm::TFPrincipal p(carpeta);
    if (!p.FormCreate())
        return -1;
    p.show();
    p.activateWindow();
    // The first activation opens the report manager: the start is over when it is up.
    // It runs its own modal loop, so it is watched from a timer inside that loop.
    qint64 fin = -1;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        auto *panel = qobject_cast<qlm::TUPanel *>(QApplication::activeModalWidget());
        if (panel && panel->isVisible() && fin < 0) {
            fin = t.nsecsElapsed();
            panel->reject();
        }
    });
    vigia.start();
    QElapsedTimer limite;
    limite.start();
    while (fin < 0 && limite.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return fin;
}

qint64 mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir raiz;
    const QString clave = raiz.filePath(QStringLiteral("sistema.key"));
    {
        QFile f(clave);
        f.open(QIODevice::WriteOnly);
        f.write("BenchPassphrase-0123456789-abcdefghijklmnopqrstuvw");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("QLM_PASSPHRASE_FILE", clave.toLocal8Bit());
    QApplication app(argc, argv);
    qlm::dialogos::setModoPrueba(true); // the Java notice and the like answer themselves

    const QString carpeta = raiz.filePath(QStringLiteral("QUELM07/"));
    QDir().mkpath(carpeta + QStringLiteral("Listas"));
    QDir().mkpath(carpeta + QStringLiteral("Solicitudes"));
    const QString datos = QStringLiteral(QLM_DATOS);
    bool ok = cifrarDesde(datos + QStringLiteral("/nombre_es.bd.xml"),
                          carpeta + QStringLiteral("nombre_es.bd")) &&
              cifrarDesde(datos + QStringLiteral("/nombre_val.bd.xml"),
                          carpeta + QStringLiteral("nombre_val.bd"));
    ok = ok && qlm::TCrypto().escribirCifrado(carpeta + QStringLiteral("Listas/comprueba.bd"),
                                              "LISTA\r\nnombre_es.bd\r\n", false);
    for (int i = 0; ok && i < 20; ++i)
        ok = cifrarDesde(datos + QStringLiteral("/Solicitudes/Ejemplo.qlm.xml"),
                         carpeta + QStringLiteral("Solicitudes/Informe%1.qlm").arg(i));
    if (!ok) {
        std::fprintf(stderr, "cannot lay out the installation\n");
        return 1;
    }

    QList<qint64> desnuda;
    QList<qint64> completa;
    ventanaDesnuda(); // first window of the process: fonts and style are loaded here
    programa(carpeta);
    for (int r = 0; r < kRondas; ++r) {
        desnuda.append(ventanaDesnuda());
        completa.append(programa(carpeta));
    }
    if (std::any_of(completa.begin(), completa.end(), [](qint64 v) { return v < 0; })) {
        std::fprintf(stderr, "the report manager did not open\n");
        return 1;
    }
    const qint64 d = mediana(desnuda);
    const qint64 c = mediana(completa);
    std::printf("bare main window shown and active: %8.2f ms\n", double(d) / 1e6);
    std::printf("QUELM07 start to report manager:   %8.2f ms\n", double(c) / 1e6);
    std::printf("ratio start/bare window: %.2f (goal <= 1.3)\n", double(c) / double(d));
    return 0;
}
