#include "FilasErrores.h"

#include <QtMath>

namespace qlm::filaserrores {
namespace {

bool esRuptura(QChar c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'.';
}

} // namespace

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

QString EnvolverTexto(const QString &texto, int maxColumnas, const QString &salto)
{
    maxColumnas = qMax(1, maxColumnas);
    QString resultado;
    const qsizetype n = texto.size();
    qsizetype pos = 0;
    while (pos < n) {
        // A line break already in the text ends the line where it stands.
        qsizetype fin = pos;
        while (fin < n && texto[fin] != u'\n' && texto[fin] != u'\r')
            ++fin;
        if (fin - pos <= maxColumnas) {
            resultado += texto.mid(pos, fin - pos);
            pos = fin;
            if (pos < n) {
                resultado += salto;
                if (texto[pos] == u'\r' && pos + 1 < n && texto[pos + 1] == u'\n')
                    ++pos;
                ++pos;
            }
            continue;
        }
        // The last break that keeps the line within the limit, else the first one beyond.
        qsizetype corte = -1;
        for (qsizetype i = pos; i < pos + maxColumnas; ++i) {
            if (esRuptura(texto[i]))
                corte = i;
        }
        if (corte < 0) {
            for (qsizetype i = pos + maxColumnas; i < fin; ++i) {
                if (esRuptura(texto[i])) {
                    corte = i;
                    break;
                }
            }
        }
        if (corte < 0 || corte + 1 >= fin) {
            resultado += texto.mid(pos, fin - pos);
            pos = fin;
            continue;
        }
        resultado += texto.mid(pos, corte + 1 - pos);
        pos = corte + 1;
        while (pos < fin && texto[pos] == u' ')
            ++pos;
        if (pos < fin)
            resultado += salto;
    }
    return resultado;
}

int LineasDeFila(const QString &texto, int anchoRejilla)
{
    QString contado = texto;
    contado.replace(u'\'', u'#').replace(u'"', u'#');
    const QString salto = QStringLiteral("\r\n");
    const QString envuelto = EnvolverTexto(contado, CaracteresPorLinea(anchoRejilla) + 1, salto);
    return int(envuelto.count(salto)) + 1;
}

} // namespace qlm::filaserrores
