#include "net/LectorHttp.h"

#include "core/DigitoHex.h"

namespace qlm {

namespace {

bool esToken(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool soloDigitos(const QByteArray &texto)
{
    if (texto.isEmpty())
        return false;
    for (char c : texto) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

LectorHttp::Estado LectorHttp::fallo(const char *motivo)
{
    m_estado = Estado::Ilegible;
    m_motivo = motivo;
    m_pendiente.clear();
    m_inicio = 0;
    m_sinSalto = 0;
    return m_estado;
}

void LectorHttp::tomar(qsizetype n)
{
    m_inicio += n;
    m_sinSalto = 0;
}

// The next n pending bytes are body data.
void LectorHttp::alCuerpo(qsizetype n)
{
    // A body that has grown past its first mebibyte is likely a large one: it gets the room of
    // the largest body at once (only what is written of it takes memory). Grown step by step
    // it would be copied again at every step, and each copy holds it twice over.
    constexpr qsizetype kCrecidoYa = 1024 * 1024;
    const qsizetype nuevo = m_cuerpo.size() + n;
    if (nuevo > m_cuerpo.capacity() && nuevo > kCrecidoYa && nuevo <= kMaxCuerpo)
        m_cuerpo.reserve(kMaxCuerpo);
    m_cuerpo.append(vistaPendiente().first(n));
    m_trabajo += n;
    tomar(n);
}

// What is left goes to the front of a buffer of its own size, and the bytes taken are freed:
// a large piece read at once is not kept for a line end that waits for the next one.
void LectorHttp::compactar()
{
    if (m_inicio == 0)
        return;
    if (m_inicio >= m_pendiente.size()) {
        m_pendiente = QByteArray();
    } else {
        m_trabajo += disponibles();
        m_pendiente = m_pendiente.sliced(m_inicio);
    }
    m_inicio = 0;
}

// One line of the head or of the chunk framing, without its line end (CR LF, or a bare LF,
// which servers of old still send). False while the line is not whole; the bytes searched
// are not searched again when more come.
bool LectorHttp::lineaCompleta(QByteArrayView *linea)
{
    const QByteArrayView resto = vistaPendiente();
    const qsizetype fin = resto.sliced(m_sinSalto).indexOf('\n');
    if (fin < 0) {
        m_trabajo += resto.size() - m_sinSalto;
        m_sinSalto = resto.size();
        return false;
    }
    const qsizetype largo = m_sinSalto + fin;
    m_trabajo += fin + 1 + largo;
    // A view: it stays valid until leer() moves what is left, after the line is worked on.
    *linea = resto.first(largo);
    tomar(largo + 1);
    if (linea->endsWith('\r'))
        linea->chop(1);
    return true;
}

LectorHttp::Estado LectorHttp::leer(const QByteArray &datos)
{
    if (m_estado == Estado::Completa || m_estado == Estado::Ilegible)
        return m_estado;
    if (datos.isEmpty())
        return m_estado;
    m_algoRecibido = true;
    m_recibido += datos.size();
    if (m_recibido > kMaxRecibido)
        return fallo("the reply takes too many bytes");
    if (disponibles() == 0) {
        // Shares the caller's bytes: nothing is copied for a piece that is taken whole.
        m_pendiente = datos;
        m_inicio = 0;
    } else {
        m_pendiente += datos;
        m_trabajo += datos.size();
    }
    if (m_estado == Estado::Cabecera)
        cabecera();
    if (m_estado == Estado::Cuerpo)
        cuerpoLeido();
    if (m_estado == Estado::Completa) {
        m_pendiente.clear();
        m_inicio = 0;
    }
    compactar();
    return m_estado;
}

LectorHttp::Estado LectorHttp::finDeConexion()
{
    if (m_estado == Estado::Cuerpo && m_forma == Forma::HastaElCierre) {
        m_estado = Estado::Completa;
        return m_estado;
    }
    if (m_estado == Estado::Cabecera || m_estado == Estado::Cuerpo)
        return fallo("the connection ended before the reply was whole");
    return m_estado;
}

LectorHttp::Estado LectorHttp::cabecera()
{
    QByteArrayView vista;
    while (m_estado == Estado::Cabecera) {
        const qsizetype antes = m_inicio;
        if (!lineaCompleta(&vista)) {
            if (m_leidoCabecera + disponibles() > kMaxCabecera)
                return fallo("the reply's header is too long");
            return m_estado;
        }
        m_leidoCabecera += m_inicio - antes;
        if (m_leidoCabecera > kMaxCabecera)
            return fallo("the reply's header is too long");

        const QByteArray linea = vista.toByteArray();
        if (m_lineaEstado) {
            // "HTTP/1.x 200 Reason"; the reason may be empty.
            if (linea.size() < 12 || !linea.startsWith("HTTP/1.") || linea[7] < '0' ||
                linea[7] > '9' || linea[8] != ' ' || !soloDigitos(linea.mid(9, 3)) ||
                (linea.size() > 12 && linea[12] != ' '))
                return fallo("the reply's status line is not HTTP");
            m_codigo = linea.mid(9, 3).toInt();
            if (m_codigo < 100)
                return fallo("the reply's status is out of range");
            m_lineaEstado = false;
            continue;
        }
        if (!linea.isEmpty()) {
            const qsizetype dos = linea.indexOf(':');
            if (dos <= 0)
                return fallo("a header line of the reply has no name");
            const QByteArray nombre = linea.left(dos);
            for (char c : nombre) {
                if (!esToken(c))
                    return fallo("a header name of the reply is not a name");
            }
            m_campos.append({nombre.toLower(), linea.mid(dos + 1).trimmed()});
            continue;
        }

        // The end of the head. An interim response (100 Continue) is followed by the real one.
        if (m_codigo < 200 && m_codigo != 101) {
            m_lineaEstado = true;
            m_campos.clear();
            continue;
        }
        QByteArray longitud;
        QByteArray transferencia;
        for (const auto &[nombre, valor] : std::as_const(m_campos)) {
            if (nombre == "content-length") {
                if (!soloDigitos(valor) || valor.size() > 18)
                    return fallo("the reply's length is not a number");
                if (!longitud.isNull() && longitud.toLongLong() != valor.toLongLong())
                    return fallo("the reply announces two lengths");
                longitud = valor;
            } else if (nombre == "transfer-encoding") {
                transferencia += (transferencia.isEmpty() ? "" : ",") + valor.toLower();
            } else if (nombre == "content-encoding") {
                // The request asks for no coding: a coded body is one this reader cannot undo.
                if (!valor.isEmpty() && valor.compare("identity", Qt::CaseInsensitive) != 0)
                    return fallo("the reply's body is coded");
            }
        }
        transferencia.replace(' ', QByteArray());
        if (transferencia == "identity")
            transferencia.clear();

        if (m_sinCuerpo || m_codigo == 204 || m_codigo == 304) {
            m_forma = Forma::Ninguno;
        } else if (!transferencia.isEmpty()) {
            if (transferencia != "chunked")
                return fallo("the reply's transfer coding is unknown");
            m_forma = Forma::Troceada;
        } else if (!longitud.isNull()) {
            m_longitud = longitud.toLongLong();
            if (m_longitud > kMaxCuerpo)
                return fallo("the reply is too long");
            m_forma = Forma::Longitud;
        } else {
            m_forma = Forma::HastaElCierre;
        }
        if (!longitud.isNull() && m_forma != Forma::Longitud && m_longitud < 0)
            m_longitud = longitud.toLongLong();
        m_estado = Estado::Cuerpo;
    }
    return m_estado;
}

LectorHttp::Estado LectorHttp::cuerpoLeido()
{
    switch (m_forma) {
    case Forma::Ninguno:
        m_estado = Estado::Completa;
        break;
    case Forma::Longitud: {
        // The announced length is within the limit: the body gets its room at once.
        if (m_cuerpo.capacity() < m_longitud)
            m_cuerpo.reserve(m_longitud);
        const qint64 falta = m_longitud - m_cuerpo.size();
        alCuerpo(qsizetype(qMin<qint64>(falta, disponibles())));
        if (m_cuerpo.size() == m_longitud)
            m_estado = Estado::Completa;
        break;
    }
    case Forma::HastaElCierre:
        if (m_cuerpo.size() + disponibles() > kMaxCuerpo)
            return fallo("the reply is too long");
        alCuerpo(disponibles());
        break;
    case Forma::Troceada:
        return troceado();
    }
    return m_estado;
}

LectorHttp::Estado LectorHttp::troceado()
{
    QByteArrayView linea;
    while (m_estado == Estado::Cuerpo) {
        switch (m_trozo) {
        case Trozo::Tamano: {
            if (!lineaCompleta(&linea)) {
                if (disponibles() > 1024)
                    return fallo("a chunk size line of the reply is too long");
                return m_estado;
            }
            // Hexadecimal digits, then optional extensions after ";".
            const qsizetype fin = linea.indexOf(';');
            const QByteArrayView cifras = (fin < 0 ? linea : linea.first(fin)).trimmed();
            if (cifras.isEmpty() || cifras.size() > 8)
                return fallo("a chunk size of the reply is not a number");
            qint64 tamano = 0;
            for (char c : cifras) {
                const int v = valorHex(c);
                if (v < 0)
                    return fallo("a chunk size of the reply is not a number");
                tamano = tamano * 16 + v;
            }
            if (m_cuerpo.size() + tamano > kMaxCuerpo)
                return fallo("the reply is too long");
            m_restoTrozo = tamano;
            m_trozo = tamano == 0 ? Trozo::Cola : Trozo::Datos;
            break;
        }
        case Trozo::Datos: {
            const qsizetype n = qsizetype(qMin<qint64>(m_restoTrozo, disponibles()));
            alCuerpo(n);
            m_restoTrozo -= n;
            if (m_restoTrozo > 0)
                return m_estado;
            m_trozo = Trozo::FinDatos;
            break;
        }
        case Trozo::FinDatos: {
            // The chunk's data ends exactly where its size says: its line end follows.
            const QByteArrayView resto = vistaPendiente();
            if (resto.isEmpty())
                return m_estado;
            if (resto.startsWith("\r\n")) {
                tomar(2);
            } else if (resto.startsWith('\n')) {
                tomar(1);
            } else if (resto == "\r") {
                return m_estado;
            } else {
                return fallo("a chunk of the reply is longer than its size");
            }
            m_trozo = Trozo::Tamano;
            break;
        }
        case Trozo::Cola: {
            // Trailer fields, then an empty line. They are header fields sent late, and the
            // head's limit holds for both together.
            const qsizetype antes = m_inicio;
            if (!lineaCompleta(&linea)) {
                if (m_leidoCabecera + disponibles() > kMaxCabecera)
                    return fallo("the reply's trailer is too long");
                return m_estado;
            }
            m_leidoCabecera += m_inicio - antes;
            if (m_leidoCabecera > kMaxCabecera)
                return fallo("the reply's trailer is too long");
            if (linea.isEmpty()) {
                m_estado = Estado::Completa;
                return m_estado;
            }
            if (linea.indexOf(':') <= 0)
                return fallo("a trailer line of the reply has no name");
            break;
        }
        }
    }
    return m_estado;
}

} // namespace qlm
