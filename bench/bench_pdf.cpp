// A draft of a fully filled report, from the draft command to the written PDF, against the
// document converter alone on the same input: what the generation adds to the converter.
// Run with QT_QPA_PLATFORM=offscreen.

#include "tests/paginas/InformePrueba.h"
#include "tests/support/AbridorFalso.h"

#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "gui/Dialogos.h"
#include "report/GeneracionPDF.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 15;

qint64 mediana(QList<qint64> tiempos)
{
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos.at(tiempos.size() / 2);
}

bool cifrarDesde(const QString &fuente, const QString &destino)
{
    QFile f(fuente);
    return f.open(QIODevice::ReadOnly) &&
           qlm::TCrypto().escribirCifrado(destino, f.readAll(), false);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qlm::dialogos::setModoPrueba(true);
    // The desktop's opener stands aside: nothing is shown while the rounds run.
    prueba::AbridorFalso abridor;

    const QString datos = QStringLiteral(QLM_DATOS_PROGRAMA);
    const QString conversor = QStringLiteral(QLM_CONVERSOR);
    QTemporaryDir tmp;
    prueba::PrincipalInforme principal(tmp.filePath(QStringLiteral("Programa")));
    principal.cargarTextos();
    principal.lectorPdf = QStringLiteral("acrobat");
    principal.java = conversor;
    const QString p = principal.carpeta;
    QDir().mkpath(p + QStringLiteral("Plantillas"));
    bool ok =
        cifrarDesde(datos + QStringLiteral("/conf.bd.xml"), p + QStringLiteral("conf.bd")) &&
        qlm::configuracion::modificar(p + QStringLiteral("conf.bd"),
                                      [&](const auto &i) { i.Get_java().Set_valor(conversor); }) &&
        cifrarDesde(datos + QStringLiteral("/Plantillas/PlantillaBorrador.bd.xml"),
                    p + QStringLiteral("Plantillas/PlantillaBorrador.bd")) &&
        principal.crearInforme(QStringLiteral("Banco"));
    if (!ok) {
        std::fprintf(stderr, "cannot lay out the installation\n");
        return 1;
    }
    std::unique_ptr<qlm::TFSolProgramas> ventana(prueba::abrirVentana(QStringLiteral("Banco")));
    prueba::rellenarInforme(ventana.get());

    // The draft as the user makes it; its converter input is kept for the second run.
    const QString entrada = tmp.filePath(QStringLiteral("entrada.xml"));
    QList<qint64> generacion;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer reloj;
        reloj.start();
        ventana->GenerarBorrador();
        qlm::TGeneracionPDF *g = qlm::TGeneracionPDF::EnCurso();
        if (!g) {
            std::fprintf(stderr, "no generation started\n");
            return 1;
        }
        if (r == 0)
            QFile::copy(g->Rutas().entrada, entrada);
        QEventLoop espera;
        bool generado = false;
        QObject::connect(g, &qlm::TGeneracionPDF::Terminada, &espera, [&](bool hecho) {
            generado = hecho;
            espera.quit();
        });
        espera.exec();
        generacion.append(reloj.nsecsElapsed());
        if (!generado) {
            std::fprintf(stderr, "draft failed\n");
            return 1;
        }
    }

    // The converter alone, on the same input, as a child process of its own.
    const QString salida = tmp.filePath(QStringLiteral("solo.pdf"));
    QList<qint64> solo;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer reloj;
        reloj.start();
        QProcess proceso;
        proceso.start(conversor, qlm::conversion::argumentos(entrada, salida));
        proceso.waitForFinished(60000);
        solo.append(reloj.nsecsElapsed());
        if (proceso.exitCode() != 0) {
            std::fprintf(stderr, "converter failed\n");
            return 1;
        }
    }

    const double msGeneracion = double(mediana(generacion)) / 1e6;
    const double msSolo = double(mediana(solo)) / 1e6;
    std::printf("draft from the command to the PDF: %8.1f ms (median of %d)\n", msGeneracion,
                kRounds);
    std::printf("converter alone, same input:       %8.1f ms (median of %d)\n", msSolo, kRounds);
    std::printf("added by the generation:           %+7.1f %% (goal: at most +20 %%)\n",
                100.0 * (msGeneracion - msSolo) / msSolo);
    return 0;
}
