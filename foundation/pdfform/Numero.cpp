/*
 * Turns a double into exponent-free PDF digits or a truncated integer.
 */
#include "pdfform/Numero.h"

#include <cmath>

namespace qlm::pdf {

qint64 TNumero::Entero() const
{
    // Casting a double outside the qint64 range is undefined, so NaN, infinities and magnitudes
    // above 9.0e18, just under 2^63, give 0.
    if (!std::isfinite(m_valor) || std::fabs(m_valor) > 9.0e18)
        return 0;
    return qint64(m_valor);
}

QByteArray TNumero::Formatear(double valor)
{
    // Negative zero also compares equal to 0 and so loses its sign.
    if (!std::isfinite(valor) || valor == 0)
        return QByteArrayLiteral("0");
    QByteArray general = QByteArray::number(valor, 'g', 15);
    const qsizetype e = general.indexOf('e');
    if (e < 0)
        return general;

    // Move the decimal point by hand so that the digits stay those of the general format.
    const bool negativo = general.startsWith('-');
    const int exponente = general.mid(e + 1).toInt();
    QByteArray digitos = general.left(e);
    if (negativo)
        digitos.remove(0, 1);
    digitos.replace(".", "");
    // Digits before the decimal point: 1.2e-05 has digits "12" and punto -4, giving "0." plus four
    // zeros plus "12"; 1.5e+20 has punto 21, so "15" gains 19 zeros.
    const qsizetype punto = 1 + exponente;
    QByteArray texto = negativo ? QByteArrayLiteral("-") : QByteArray();
    if (punto <= 0)
        texto.append("0.").append(QByteArray(-punto, '0')).append(digitos);
    else if (punto >= digitos.size())
        texto.append(digitos).append(QByteArray(punto - digitos.size(), '0'));
    else
        texto.append(digitos.left(punto)).append('.').append(digitos.mid(punto));
    if (texto.contains('.')) {
        while (texto.endsWith('0'))
            texto.chop(1);
        if (texto.endsWith('.'))
            texto.chop(1);
    }
    return texto;
}

void TNumero::Escribir(QIODevice &flujo) const
{
    EscribirLinea(flujo, Formatear(m_valor));
}

std::unique_ptr<TObjetoPDF> TNumero::Copiar() const
{
    return std::make_unique<TNumero>(m_valor);
}

} // namespace qlm::pdf
