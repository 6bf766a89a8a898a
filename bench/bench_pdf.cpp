// A draft of a fully filled report, from the draft command to the written PDF, against the
// document converter alone on the same input: what the generation adds to the converter. The
// two are timed in turn, round after round, and every PDF either writes must hold the
// report's values as pdftotext reads them; a PDF missing or without them fails the run.
// On the benchmarks' platform (bench/Plataforma.h), printed first; the time added is printed,
// not judged: it is held against another program's.

#include "bench/Plataforma.h"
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

// Values typed into the report that its draft shows, as pdftotext reads them.
const QStringList &valoresInforme()
{
    static const QStringList valores{QStringLiteral("José"),
                                     QStringLiteral("Pérez"),
                                     QStringLiteral("Añón"),
                                     QStringLiteral("12345678Z"),
                                     QStringLiteral("B12345674"),
                                     QStringLiteral("València"),
                                     QStringLiteral("Caída desde la escalera."),
                                     QStringLiteral("El encargado."),
                                     QStringLiteral("Marta"),
                                     QStringLiteral("Soler"),
                                     QStringLiteral("Técnica de prevención")};
    return valores;
}

// What the PDF lacks of the report, or why it cannot be read; empty when it holds it all.
QString faltaEnPdf(const QString &pdf)
{
    QProcess lector;
    lector.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!lector.waitForFinished(60000) || lector.exitStatus() != QProcess::NormalExit ||
        lector.exitCode() != 0)
        return QStringLiteral("pdftotext cannot read %1").arg(pdf);
    // Lines broken by the layout are joined again.
    const QString texto = QString::fromUtf8(lector.readAllStandardOutput()).simplified();
    QStringList faltan;
    for (const QString &valor : valoresInforme()) {
        if (!texto.contains(valor))
            faltan.append(valor);
    }
    return faltan.isEmpty()
               ? QString()
               : QStringLiteral("%1 lacks %2").arg(pdf, faltan.join(QStringLiteral(", ")));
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
    std::printf("platform: %s\n", qPrintable(bench::plataformaDeBanco()));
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
    if (!prueba::rellenarInforme(ventana.get())) {
        std::fprintf(stderr, "cannot fill the report\n");
        return 1;
    }

    // The draft as the user makes it; its converter input is kept for the converter alone.
    const QString entrada = tmp.filePath(QStringLiteral("entrada.xml"));
    QString pdfBorrador;
    auto borrador = [&]() -> qint64 {
        if (!pdfBorrador.isEmpty())
            QFile::remove(pdfBorrador);
        QElapsedTimer reloj;
        reloj.start();
        ventana->GenerarBorrador();
        qlm::TGeneracionPDF *g = qlm::TGeneracionPDF::EnCurso();
        if (!g) {
            std::fprintf(stderr, "no generation started\n");
            return -1;
        }
        pdfBorrador = g->Rutas().salida;
        if (!QFile::exists(entrada))
            QFile::copy(g->Rutas().entrada, entrada);
        QEventLoop espera;
        bool generado = false;
        QObject::connect(g, &qlm::TGeneracionPDF::Terminada, &espera, [&](bool hecho) {
            generado = hecho;
            espera.quit();
        });
        espera.exec();
        const qint64 ns = reloj.nsecsElapsed();
        if (!generado) {
            std::fprintf(stderr, "draft failed\n");
            return -1;
        }
        return ns;
    };
    // The converter alone, on the same input, as a child process of its own.
    const QString salida = tmp.filePath(QStringLiteral("solo.pdf"));
    auto solo = [&]() -> qint64 {
        QFile::remove(salida);
        QElapsedTimer reloj;
        reloj.start();
        QProcess proceso;
        proceso.start(conversor, qlm::conversion::argumentos(entrada, salida));
        proceso.waitForFinished(60000);
        const qint64 ns = reloj.nsecsElapsed();
        if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
            std::fprintf(stderr, "converter failed\n");
            return -1;
        }
        return ns;
    };

    // One draft first, for the converter's input and so that both find the fonts cached.
    if (borrador() < 0)
        return 1;
    QList<qint64> generacion;
    QList<qint64> aislado;
    for (int r = 0; r < kRounds; ++r) {
        // Each starts every other round, so that neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const bool esBorrador = (r + k) % 2 == 0;
            const qint64 ns = esBorrador ? borrador() : solo();
            if (ns < 0)
                return 1;
            if (const QString falta = faltaEnPdf(esBorrador ? pdfBorrador : salida);
                !falta.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(falta));
                return 1;
            }
            (esBorrador ? generacion : aislado).append(ns);
        }
    }

    const double msGeneracion = double(mediana(generacion)) / 1e6;
    const double msSolo = double(mediana(aislado)) / 1e6;
    std::printf("draft from the command to the PDF: %8.1f ms (median of %d alternate rounds)\n",
                msGeneracion, kRounds);
    std::printf("converter alone, same input:       %8.1f ms (median of %d)\n", msSolo, kRounds);
    std::printf("added by the generation:           %+7.1f %% (goal: at most +20 %%)\n",
                100.0 * (msGeneracion - msSolo) / msSolo);
    return 0;
}
