// Opening a filled report in its window with the five pages, from the command until the
// window is painted (goal: 120 ms), as the median of several rounds. Offscreen unless told
// otherwise.

#include "tests/paginas/InformePrueba.h"

#include "gui/Dialogos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRondas = 15;

qint64 abrirYPintar(const QString &nombre)
{
    QElapsedTimer reloj;
    reloj.start();
    std::unique_ptr<qlm::TFSolProgramas> ventana(qlm::CrearFSolProgramas());
    ventana->Abrir(nombre);
    ventana->show();
    if (!QTest::qWaitForWindowExposed(ventana.get()))
        return -1;
    // The paint itself.
    ventana->repaint();
    return reloj.nsecsElapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qlm::dialogos::setModoPrueba(true);
    QTemporaryDir tmp;
    prueba::PrincipalInforme principal(tmp.filePath(QStringLiteral("Programa")));
    principal.cargarTextos();
    if (!principal.crearInforme(QStringLiteral("Banco"))) {
        std::fprintf(stderr, "cannot lay out the installation\n");
        return 1;
    }
    {
        std::unique_ptr<qlm::TFSolProgramas> ventana(prueba::abrirVentana(QStringLiteral("Banco")));
        prueba::rellenarInforme(ventana.get());
        ventana->Guardar();
    }
    abrirYPintar(QStringLiteral("Banco")); // fonts and styles are loaded here
    QList<qint64> tiempos;
    for (int r = 0; r < kRondas; ++r)
        tiempos.append(abrirYPintar(QStringLiteral("Banco")));
    std::sort(tiempos.begin(), tiempos.end());
    if (tiempos.first() < 0) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    std::printf("opening a filled report with its five pages: %.1f ms median (%.1f to %.1f; "
                "goal <= 120)\n",
                double(tiempos[kRondas / 2]) / 1e6, double(tiempos.first()) / 1e6,
                double(tiempos.last()) / 1e6);
    return 0;
}
