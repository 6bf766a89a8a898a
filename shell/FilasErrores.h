#pragma once

#include <QString>

// The arithmetic of the error list's rows, apart from the grid that shows them.
namespace qlm::filaserrores {

inline constexpr int kAltoLinea = 15;
inline constexpr char kSeparadorInforme[] = "-Informe: ";

// "[Error] " + message + "-Informe: " + report.
QString LineaError(const QString &informe, const QString &mensaje);

// The report a line names: everything after the first "-Informe: " (empty when absent).
QString InformeDeLinea(const QString &linea);

// Characters that fit on one line of a grid this wide: whole part of (width - 25) / 7.2.
int CaracteresPorLinea(int anchoRejilla);

// Lines a row needs in a grid this wide (quotes count like any other character).
int LineasDeFila(const QString &texto, int anchoRejilla);

inline int AltoDeFila(const QString &texto, int anchoRejilla)
{
    return LineasDeFila(texto, anchoRejilla) * kAltoLinea;
}

} // namespace qlm::filaserrores
