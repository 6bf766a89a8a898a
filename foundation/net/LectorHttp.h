#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace qlm {

// Reads one HTTP/1.x response from the bytes of a connection, as they come. It is strict
// where a lenient reader would have to guess: a bad status line, a header line without a
// name, a length that is not a number, a chunk whose size is not hexadecimal or whose data
// is not followed by its line end, a coding it cannot undo. Such a reply cannot be read,
// and saying so at once is better than taking a part of it for the whole or waiting for an
// end that will never come. A reply that is only incomplete so far stays waiting for more.
class LectorHttp
{
public:
    enum class Estado {
        Cabecera, // waiting for the status line and the header
        Cuerpo,   // header read, body under way
        Completa, // the whole response is in
        Ilegible, // the bytes are no response this reader can take
    };

    // The largest head (with the trailer of a chunked body, which is more header fields) and
    // body taken, and the most a reply may take on the wire, chunk framing included; a reply
    // beyond them is refused. Together they bound every reply, so a server that keeps
    // sending cannot keep a request going: reaching a limit ends it as unreadable.
    static constexpr qsizetype kMaxCabecera = 64 * 1024;
    static constexpr qsizetype kMaxCuerpo = 64 * 1024 * 1024;
    static constexpr qint64 kMaxRecibido = 2 * qint64(kMaxCabecera) + 2 * qint64(kMaxCuerpo);

    // `sinCuerpo`: the response to a request that never has a body (a tunnel's CONNECT):
    // the response ends with its header whatever the header says.
    explicit LectorHttp(bool sinCuerpo = false) : m_sinCuerpo(sinCuerpo) {}

    // Adds bytes; returns the state after them. Bytes after a complete response are ignored.
    Estado leer(const QByteArray &datos);
    // The connection ended: a body that runs to the end of the connection is complete, any
    // other unfinished response cannot be read any more.
    Estado finDeConexion();

    Estado estado() const { return m_estado; }
    bool algoRecibido() const { return m_algoRecibido; }
    int codigo() const { return m_codigo; }
    // The announced body length, -1 when none was announced.
    qint64 longitudAnunciada() const { return m_longitud; }
    const QByteArray &cuerpo() const { return m_cuerpo; }
    // Why the reply cannot be read (for the log).
    const QByteArray &motivo() const { return m_motivo; }
    // Bytes the reader has looked at or moved so far, a measure of its work: every byte it
    // is given is worked on a bounded number of times, however the reply is cut up.
    qint64 trabajo() const { return m_trabajo; }

private:
    enum class Forma { Longitud, Troceada, HastaElCierre, Ninguno };
    enum class Trozo { Tamano, Datos, FinDatos, Cola };

    Estado fallo(const char *motivo);
    bool lineaCompleta(QByteArrayView *linea);
    qsizetype disponibles() const { return m_pendiente.size() - m_inicio; }
    QByteArrayView vistaPendiente() const { return QByteArrayView(m_pendiente).sliced(m_inicio); }
    void tomar(qsizetype n);
    void alCuerpo(qsizetype n);
    void compactar();
    Estado cabecera();
    Estado cuerpoLeido();
    Estado troceado();

    bool m_sinCuerpo;
    Estado m_estado = Estado::Cabecera;
    bool m_algoRecibido = false;
    // Bytes not taken yet: those of m_pendiente from m_inicio on. Taking bytes only moves
    // m_inicio; what is left is moved to the front once per leer(), so that no byte is moved
    // again for every line or chunk taken before it.
    QByteArray m_pendiente;
    qsizetype m_inicio = 0;
    qsizetype m_sinSalto = 0; // bytes from m_inicio already known to hold no line feed
    qsizetype m_leidoCabecera = 0;
    qint64 m_recibido = 0;
    qint64 m_trabajo = 0;
    bool m_lineaEstado = true;
    int m_codigo = 0;
    QList<QPair<QByteArray, QByteArray>> m_campos;
    Forma m_forma = Forma::Ninguno;
    qint64 m_longitud = -1;
    Trozo m_trozo = Trozo::Tamano;
    qint64 m_restoTrozo = 0;
    QByteArray m_cuerpo;
    QByteArray m_motivo;
};

} // namespace qlm
