// The towns picker as a user meets it: the time to decipher and read the towns list, and
// the time each keystroke of a town's name takes to narrow the list, select the first match
// and repaint. Goal: well under a frame (16 ms) per keystroke, printed, not judged: a time
// against a floor, which a loaded machine stretches. On the benchmarks' platform
// (bench/Plataforma.h), printed first; fails when typing a name does not find it.

#include "bench/Plataforma.h"
#include "core/TCrypto.h"
#include "listas/ListasTexto.h"
#include "listas/ModeloLista.h"
#include "report/selectores/Upobl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace qlm;

namespace {

const char *const kNombres[] = {"València", "Castelló de la Plana", "Madrid", "Torrevieja",
                                "San Vicente del Raspeig"};
constexpr int kCargas = 20;

struct Tiempos
{
    double total = 0;
    double maximo = 0;
    int veces = 0;
    void anotar(double ms)
    {
        total += ms;
        maximo = std::max(maximo, ms);
        ++veces;
    }
    double media() const { return veces ? total / veces : 0; }
};

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    std::printf("platform: %s\n", qPrintable(bench::plataformaDeBanco()));
    QTemporaryDir dir;
    const QString clave = dir.path() + QStringLiteral("/sistema.key");
    {
        QFile f(clave);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("Benchmark-passphrase-0123456789-abcdefghijklmnopqr");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("QLM_PASSPHRASE_FILE", clave.toLocal8Bit());
    QApplication app(argc, argv);

    QFile fuente(QStringLiteral(QLM_LISTAS_FUENTE "/MUNICIPIOS.bd.txt"));
    if (!fuente.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(fuente.fileName()));
        return 1;
    }
    const listas::Entorno entorno{dir.path() + QStringLiteral("/"), 0};
    if (!TCrypto().escribirCifrado(entorno.carpetaListas + QStringLiteral("MUNICIPIOS.bd"),
                                   fuente.readAll(), false))
        return 1;

    Tiempos carga;
    int filas = 0;
    for (int i = 0; i < kCargas; ++i) {
        QElapsedTimer t;
        t.start();
        const auto municipios = listas::CargarMunicipios(entorno);
        carga.anotar(ms(t));
        if (!municipios)
            return 1;
        filas = int(municipios->size());
    }

    // The search in the model alone, then the whole dialog with its repaint.
    TFpobl dialogo(nullptr, entorno);
    if (!dialogo.CargarMunicipios())
        return 1;
    Tiempos busqueda;
    {
        for (const char *n : kNombres) {
            const QString nombre = QString::fromUtf8(n);
            for (qsizetype k = 1; k <= nombre.size(); ++k) {
                QElapsedTimer t;
                t.start();
                if (listas::PrimeraCoincidencia(*dialogo.modelo(), 0, nombre.left(k)) < -1)
                    return 1;
                busqueda.anotar(ms(t));
            }
        }
    }
    dialogo.show();
    QApplication::processEvents();
    Tiempos tecla;
    int encontrados = 0;
    for (const char *n : kNombres) {
        const QString nombre = QString::fromUtf8(n);
        for (qsizetype k = 1; k <= nombre.size(); ++k) {
            QElapsedTimer t;
            t.start();
            dialogo.cajaBusqueda()->setText(nombre.left(k));
            dialogo.vista()->viewport()->repaint();
            QApplication::processEvents();
            tecla.anotar(ms(t));
        }
        if (dialogo.filaActual() >= 0 &&
            dialogo.modelo()->celda(dialogo.filaActual(), 0).startsWith(nombre))
            ++encontrados;
        dialogo.cajaBusqueda()->clear();
        QApplication::processEvents();
    }

    std::printf("towns list: %d rows\n", filas);
    std::printf("decipher and read the list: %.2f ms (mean of %d), max %.2f ms\n", carga.media(),
                carga.veces, carga.maximo);
    std::printf("per keystroke, search only: %.3f ms mean, %.3f ms max (%d keystrokes)\n",
                busqueda.media(), busqueda.maximo, busqueda.veces);
    std::printf("per keystroke, picker with repaint: %.3f ms mean, %.3f ms max (goal < 16 ms)\n",
                tecla.media(), tecla.maximo);
    std::printf("names found by typing them: %d of %d\n", encontrados, int(std::size(kNombres)));
    return encontrados == int(std::size(kNombres)) ? 0 : 1;
}
