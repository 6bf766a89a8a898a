/*
 * Composes and splits the error list's lines and works out row heights. AltoDeFila takes the
 * larger of two line counts, one from a characters-per-line estimate and one from a real text
 * layout, then turns it into pixels.
 */
#include "shell/FilasErrores.h"

#include "checks/UCadenas.h"

#include <QFont>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace qlm::filaserrores {
QString LineaError(const QString &informe, const QString &mensaje)
{
    return QStringLiteral("[Error] ") + mensaje + QString::fromLatin1(kSeparadorInforme) + informe;
}

QString InformeDeLinea(const QString &linea)
{
    const QString separador = QString::fromLatin1(kSeparadorInforme);
    const qsizetype p = linea.indexOf(separador);
    return p < 0 ? QString() : linea.mid(p + separador.size());
}

int CaracteresPorLinea(int anchoRejilla)
{
    // Width 400 gives 375 / 7.2 = 52.08, so 52; below 25 the floor makes the result negative.
    return int(std::floor((anchoRejilla - 25) / 7.2));
}

int LineasDeFila(const QString &texto, int anchoRejilla)
{
    QString contado = texto;
    // Swapped one for one in a copy, so the length stays the same.
    contado.replace(u'\'', u'#').replace(u'"', u'#');
    return LineasTextoEnvuelto(contado, CaracteresPorLinea(anchoRejilla) + 1);
}

LineasEnvueltas Envolver(const QString &texto, const QFont &letra, int anchoTexto)
{
    // The grid breaks a cell's text at its line feeds as well as at word ends.
    QString partido = texto;
    // QTextLayout ends a line at this separator but not at a plain line feed.
    partido.replace(u'\n', QChar::LineSeparator);
    QTextLayout disposicion(partido, letra);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WordWrap);
    disposicion.setTextOption(opcion);
    disposicion.beginLayout();
    LineasEnvueltas r{0, 0};
    for (QTextLine linea = disposicion.createLine(); linea.isValid();
         linea = disposicion.createLine()) {
        linea.setLineWidth(std::max(1, anchoTexto));
        ++r.lineas;
        r.altoLinea = std::max(r.altoLinea, int(std::ceil(linea.height())));
    }
    disposicion.endLayout();
    r.lineas = std::max(1, r.lineas);
    return r;
}

int AltoDeFila(const QString &texto, int anchoRejilla, int anchoTexto, const QFont &letra)
{
    // The grid draws its line along the bottom of each row, inside the row.
    constexpr int kRaya = 1;
    const LineasEnvueltas medidas = Envolver(texto, letra, anchoTexto);
    const int lineas = std::max(LineasDeFila(texto, anchoRejilla), medidas.lineas);
    // Three lines of a 17 px font give max(45, 52) = 52; of a 14 px font, max(45, 43) = 45.
    return std::max(lineas * kAltoLinea, lineas * medidas.altoLinea + kRaya);
}

} // namespace qlm::filaserrores
