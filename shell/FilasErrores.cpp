#include "shell/FilasErrores.h"

#include "checks/UCadenas.h"

#include <QtMath>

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

} // namespace qlm::filaserrores
