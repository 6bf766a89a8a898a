// Opening a filled report in its window with the five pages, from the command until the
// window is painted (goal: 120 ms, printed, not judged: a time against a floor, which a loaded
// machine stretches), as the median of several rounds. On the benchmarks' platform
// (bench/Plataforma.h), printed first. After each opening, outside the time, the fields of every
// page must show what was typed into the report before it was saved: a window that opened faster by
// not filling them fails.

#include "bench/Plataforma.h"
#include "tests/paginas/InformePrueba.h"

#include "gui/Dialogos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRondas = 15;

// What rellenarInforme typed, as the fields show it once the report is opened again.
struct Campo
{
    const char *nombre;
    const char *valor;
};
constexpr Campo kCampos[] = {
    {"nombreac", "José"},
    {"apellido1ac", "Pérez"},
    {"apellido2ac", "Añón"},
    {"ipf", "12345678Z"},
    {"fechaan", "01/03/1999"},
    {"fechaac", "10/05/2007"},
    {"cifempresa", "B12345674"},
    {"mem1", "Caída desde la escalera."},
    {"tipoac", "Aplastamiento sobre o contra un objeto inmóvil (trabajador en movimiento)"},
    {"municipioemp", "València"},
    {"nmunicipioemp", "250"},
    {"cnae09empresa", "521"},
    // Enter moves on to the next field: the memo keeps no line break.
    {"mem3", "Barandilla nueva.Formación del personal."},
    {"fechainv", "15/05/2007"},
    {"mem4", "El encargado."},
    {"nifpres", "12345678Z"},
    {"nombrepres", "Marta"},
    {"apellido1pres", "Soler"},
    {"telefonopres", "961234567"},
    {"emailpres", "marta@empresa.es"},
    {"cargopres", "Técnica de prevención"},
};

QString textoDe(const QWidget *campo)
{
    if (const auto *linea = qobject_cast<const QLineEdit *>(campo))
        return linea->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(campo))
        return memo->toPlainText();
    return QStringLiteral("(no field)");
}

// What the opened window does not show of the saved report; empty when it shows all of it.
QStringList diferencias(const qlm::TFSolProgramas &ventana)
{
    QStringList fallos;
    for (const Campo &c : kCampos) {
        const QString nombre = QString::fromLatin1(c.nombre);
        const QString texto = textoDe(ventana.findChild<QWidget *>(nombre));
        if (texto != QString::fromUtf8(c.valor))
            fallos.append(nombre + QStringLiteral(": \"") + texto + u'"');
    }
    // The causes picked in each of the four sections, one row each, and the "no documents"
    // answer of the last page.
    const QTableWidget *causas = ventana.frame_pag21->Tabla();
    QStringList codigos;
    for (int fila = 0; fila < causas->rowCount(); ++fila) {
        for (int columna = 0; columna < causas->columnCount(); ++columna) {
            const QTableWidgetItem *celda = causas->item(fila, columna);
            if (celda && celda->text().startsWith(QStringLiteral("Causa ")))
                codigos.append(celda->text());
        }
    }
    const QStringList esperadas{QStringLiteral("Causa 11"), QStringLiteral("Causa 21"),
                                QStringLiteral("Causa 31"), QStringLiteral("Causa 41")};
    if (codigos != esperadas)
        fallos.append(QStringLiteral("causes: ") + codigos.join(QStringLiteral(", ")));
    if (!ventana.Frame_pag51->No()->isChecked())
        fallos.append(QStringLiteral("attached documents: \"No\" not checked"));
    return fallos;
}

struct Apertura
{
    qint64 ns = -1; // until painted; -1 when the window was not shown
    QStringList fallos;
};

Apertura abrirYPintar(const QString &nombre)
{
    Apertura a;
    QElapsedTimer reloj;
    reloj.start();
    std::unique_ptr<qlm::TFSolProgramas> ventana(qlm::CrearFSolProgramas());
    ventana->Abrir(nombre);
    ventana->show();
    if (!QTest::qWaitForWindowExposed(ventana.get()))
        return a;
    // The paint itself.
    ventana->repaint();
    a.ns = reloj.nsecsElapsed();
    a.fallos = diferencias(*ventana);
    return a;
}

} // namespace

int main(int argc, char *argv[])
{
    std::printf("platform: %s\n", qPrintable(bench::plataformaDeBanco()));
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
        if (!prueba::rellenarInforme(ventana.get()) || !ventana->Guardar()) {
            std::fprintf(stderr, "cannot fill and save the report\n");
            return 1;
        }
    }
    abrirYPintar(QStringLiteral("Banco")); // fonts and styles are loaded here
    QList<qint64> tiempos;
    for (int r = 0; r < kRondas; ++r) {
        const Apertura a = abrirYPintar(QStringLiteral("Banco"));
        if (a.ns < 0) {
            std::fprintf(stderr, "the window was not shown\n");
            return 1;
        }
        if (!a.fallos.isEmpty()) {
            std::fprintf(stderr, "the opened report does not show what was saved: %s\n",
                         qPrintable(a.fallos.join(QStringLiteral("; "))));
            return 1;
        }
        tiempos.append(a.ns);
    }
    std::sort(tiempos.begin(), tiempos.end());
    std::printf("opening a filled report with its five pages: %.1f ms median (%.1f to %.1f; "
                "goal <= 120)\n",
                double(tiempos[kRondas / 2]) / 1e6, double(tiempos.first()) / 1e6,
                double(tiempos.last()) / 1e6);
    return 0;
}
