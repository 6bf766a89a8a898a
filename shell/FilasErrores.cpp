#include "shell/FilasErrores.h"

#include "checks/UCadenas.h"

#include <QFontMetrics>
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
    return int(std::floor((anchoRejilla - 25) / 7.2));
}

int LineasDeFila(const QString &texto, int anchoRejilla)
{
    QString contado = texto;
    contado.replace(u'\'', u'#').replace(u'"', u'#');
    return LineasTextoEnvuelto(contado, CaracteresPorLinea(anchoRejilla) + 1);
}

int AltoDeFila(const QString &texto, int anchoRejilla, int anchoColumna, const QFont &letra)
{
    // What the cell's painting keeps on each side of the text.
    constexpr int kMargen = 4;
    const QFontMetrics medidas(letra);
    const int alto = std::max(kAltoLinea, medidas.lineSpacing());
    const QRect ocupado = medidas.boundingRect(
        QRect(0, 0, std::max(1, anchoColumna - 2 * kMargen), 1 << 20), Qt::TextWordWrap, texto);
    const int lineasMedidas =
        (ocupado.height() + medidas.lineSpacing() - 1) / std::max(1, medidas.lineSpacing());
    const int lineas = std::max(LineasDeFila(texto, anchoRejilla), lineasMedidas);
    return lineas * alto + kMargen;
}

} // namespace qlm::filaserrores
