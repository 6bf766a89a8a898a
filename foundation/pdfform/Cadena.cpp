/*
 * Converts text to and from the encoded form in which a PDF string is kept; writing and copying
 * pass those bytes on as they stand, and only Texto() decodes them.
 */
#include "pdfform/Cadena.h"

#include "core/Win1252.h"
#include "pdfform/UtilPDF.h"

namespace qlm::pdf {

std::unique_ptr<TCadena> TCadena::DesdeTexto(QStringView texto)
{
    return std::make_unique<TCadena>(CodificarCadena(texto));
}

QString TCadena::Texto() const
{
    // The opening character alone selects the decoder, so the delimiters must stay in m_cadena.
    if (m_cadena.startsWith('<'))
        return DecodificarCadenaHex(m_cadena);
    return DecodificarCadena(m_cadena);
}

void TCadena::Escribir(QIODevice &flujo) const
{
    EscribirLinea(flujo, m_cadena);
}

std::unique_ptr<TObjetoPDF> TCadena::Copiar() const
{
    return std::make_unique<TCadena>(m_cadena);
}

void TCadena::Describir(QIODevice &flujo) const
{
    QByteArray texto("TCadena.cadena = ");
    texto.append(m_cadena).append(" Descodificada = ").append(toWin1252(Texto())).append("\r\n");
    EscribirBytes(flujo, texto);
}

} // namespace qlm::pdf
