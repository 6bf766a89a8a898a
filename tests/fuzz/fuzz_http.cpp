// The submission's HTTP client reading whatever a server sends back. A loopback server reads
// the whole request and answers, then closes. Whatever it sends, the request ends (no hang,
// no crash), its result agrees with its error fields, and a request that succeeds holds the
// reply body and reports its completion once with its real size.
//
// Whatever the server sends is also read here, apart from the client, by the plainest rules
// of HTTP/1.1: a reply that is whole and well formed by them (a status line, header lines
// with CR LF, a body delimited by one length, by chunks without extensions or trailer, or
// by the end of the connection, and nothing after it) gives its status and body; a reply
// that stops before its end (inside the head, short of its length, inside the chunks) or
// that does not begin with "HTTP/" is no reply. The request then succeeds exactly for a
// whole reply of status 200; a whole reply of another status is the failure with that code
// and its text; the body received is the body sent, byte for byte, whatever the status; and
// no reply is a failure that holds no body. Anything else (bare LF line ends, interim
// replies, codings, two lengths...) is left to the client's own rules.
//
// An input that starts with byte 1 is not sent as it is: it chooses a status, how the body
// is delimited (its length, chunks, or the end of the connection) and the body, and the
// server sends that reply well formed, which must then read as a whole reply of that status
// and body.
#include "net/UThttpRTC.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace qlm;

namespace {

// The server's side is left out of the coverage: how the request's bytes happen to arrive
// (in one read or several) must not count as a new road of the code under test.
#if defined(__clang__)
#define SIN_COBERTURA __attribute__((no_sanitize("coverage")))
#else
#define SIN_COBERTURA
#endif

class Servidor : public QTcpServer
{
public:
    QByteArray respuesta;
    int conexiones = 0;
    int abiertas = 0;

    SIN_COBERTURA Servidor()
    {
        connect(this, &QTcpServer::newConnection, this, &Servidor::aceptar);
    }

private:
    SIN_COBERTURA void aceptar()
    {
        while (QTcpSocket *s = nextPendingConnection()) {
            ++conexiones;
            ++abiertas;
            connect(s, &QTcpSocket::readyRead, this, &Servidor::alLeer);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, &Servidor::alCerrar);
            leer(s);
        }
    }

    SIN_COBERTURA void alLeer() { leer(qobject_cast<QTcpSocket *>(sender())); }

    SIN_COBERTURA void alCerrar() { --abiertas; }

    // Answers once the request's header and its announced body are all in.
    SIN_COBERTURA void leer(QTcpSocket *s)
    {
        if (!s)
            return;
        // Kept on the socket itself: a table keyed by the socket's address would iterate in
        // an order that depends on where the allocator put it.
        const QByteArray recibido = s->property("recibido").toByteArray() + s->readAll();
        s->setProperty("recibido", recibido);
        const qsizetype fin = recibido.indexOf("\r\n\r\n");
        if (fin < 0 || s->property("respondido").toBool())
            return;
        qsizetype longitud = 0;
        for (const QByteArray &linea : recibido.left(fin).split('\n')) {
            if (linea.toLower().startsWith("content-length:"))
                longitud = linea.mid(15).trimmed().toLongLong();
        }
        if (recibido.size() < fin + 4 + longitud)
            return;
        s->setProperty("respondido", true);
        s->write(respuesta);
        s->disconnectFromHost();
    }
};

struct Progreso : IhttpGrafico
{
    int completos = 0;
    qint64 recibidosAlFinal = -1;
    void recibirDatos(qint64 recibidos, qint64, bool completo) override
    {
        if (completo) {
            ++completos;
            recibidosAlFinal = recibidos;
        }
    }
    void enviarDatos(qint64) override {}
};

struct Respuesta
{
    int estado = 0;
    QByteArray bytes;
    QByteArray cuerpo;
};

// Statuses a server may answer with a body of its own; a challenge (401, 407), a reply
// without a body (204, 304) and informational ones have rules of their own.
constexpr int kEstados[] = {200, 200, 200, 201, 202, 203, 206, 299, 301, 302, 400,
                            403, 404, 405, 410, 418, 500, 502, 503, 504, 599};

// The reply the structured input describes.
Respuesta bienFormada(const std::uint8_t *data, std::size_t size)
{
    Respuesta r;
    r.estado = kEstados[data[1] % std::size(kEstados)];
    r.cuerpo = fuzz::bytes(data + 4, size - 4);
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + " Motivo\r\n";
    salida += "Content-Type: text/plain; charset=windows-1252\r\nConnection: close\r\n";
    switch (data[2] % 3) {
    case 0:
        salida += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n\r\n";
        salida += r.cuerpo;
        break;
    case 1: {
        salida += "Transfer-Encoding: chunked\r\n\r\n";
        const qsizetype trozo = data[3] % 16 + 1;
        for (qsizetype i = 0; i < r.cuerpo.size(); i += trozo) {
            const QByteArray parte = r.cuerpo.mid(i, trozo);
            salida += QByteArray::number(parte.size(), 16) + "\r\n" + parte + "\r\n";
        }
        salida += "0\r\n\r\n";
        break;
    }
    default:
        salida += "\r\n" + r.cuerpo;
        break;
    }
    r.bytes = salida;
    return r;
}

// The text of a failed status, as the submission shows it.
QString textoDe(int estado)
{
    switch (estado) {
    case 400:
        return QStringLiteral("Petición erronea");
    case 401:
        return QStringLiteral("Es necesario autentificarse");
    case 403:
        return QStringLiteral("Acceso no permitido");
    case 404:
        return QStringLiteral("No se ha encontrado la dirección indicada");
    case 407:
        return QStringLiteral("Es necesario autentificarse con el servidor proxy");
    case 500:
        return QStringLiteral("Error interno en el servidor");
    case 502:
        return QStringLiteral("No se ha encontrado la dirección indicada (gateway o proxy)");
    case 503:
        return QStringLiteral("Servicio no disponible");
    default:
        return QString();
    }
}

// What the bytes a server sends are, read by the plain rules above.
struct Lectura
{
    enum Tipo {
        Entera, // a whole, well-formed reply: `estado` and `cuerpo`
        NoLo,   // cut short, or not a reply at all: the request must fail without a body
        Dudosa, // outside the plain rules: the client's own rules decide
    } tipo = Dudosa;
    int estado = 0;
    QByteArray cuerpo;
};

bool esToken(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Tabs, spaces, visible characters and bytes from 128 up.
bool esTextoDeCampo(const QByteArray &texto)
{
    for (const char c : texto) {
        const auto u = static_cast<unsigned char>(c);
        if (u != '\t' && u < 0x20)
            return false;
        if (u == 0x7F)
            return false;
    }
    return true;
}

bool esHexadecimal(const QByteArray &texto)
{
    for (const char c : texto) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// The chunks from `resto` on to the last one and its empty line, and nothing after it.
Lectura trozos(QByteArray resto, Lectura l)
{
    const Lectura cortada{Lectura::NoLo, 0, {}};
    while (true) {
        const qsizetype fin = resto.indexOf("\r\n");
        if (fin < 0) {
            // A size line under way, or its CR come without its LF yet.
            const QByteArray linea = resto.endsWith('\r') ? resto.chopped(1) : resto;
            return esHexadecimal(linea) && linea.size() <= 6 ? cortada : Lectura{};
        }
        const QByteArray linea = resto.left(fin);
        if (linea.isEmpty() || linea.size() > 6 || !esHexadecimal(linea) ||
            (linea.size() > 1 && linea.startsWith('0')))
            return {};
        const qsizetype tamano = linea.toLongLong(nullptr, 16);
        resto.remove(0, fin + 2);
        if (tamano == 0) {
            if (resto.isEmpty() || resto == "\r")
                return cortada;
            if (resto != "\r\n")
                return {}; // a trailer, or bytes after the reply
            l.tipo = Lectura::Entera;
            return l;
        }
        if (resto.size() < tamano)
            return cortada;
        l.cuerpo += resto.left(tamano);
        resto.remove(0, tamano);
        if (resto.isEmpty() || resto == "\r")
            return cortada;
        if (resto.startsWith('\n'))
            return {}; // a bare LF, which old servers send
        if (!resto.startsWith("\r\n"))
            return {Lectura::NoLo, 0, {}}; // the data runs on past the chunk's size
        resto.remove(0, 2);
    }
}

Lectura leerRespuesta(const QByteArray &bytes)
{
    if (!bytes.startsWith("HTTP/"))
        return {Lectura::NoLo, 0, {}};
    const qsizetype finCabecera = bytes.indexOf("\r\n\r\n");
    const QByteArray cabecera = finCabecera < 0 ? bytes : bytes.left(finCabecera);
    // Every line end of the head is CR LF; one that is not leaves the reply to the client.
    for (qsizetype i = 0; i < cabecera.size(); ++i) {
        if ((cabecera[i] == '\n' && (i == 0 || cabecera[i - 1] != '\r')) ||
            (cabecera[i] == '\r' && i + 1 < cabecera.size() && cabecera[i + 1] != '\n'))
            return {};
    }
    if (cabecera.size() > 8192)
        return {};
    if (finCabecera < 0)
        return {Lectura::NoLo, 0, {}};

    const QList<QByteArray> lineas = cabecera.split('\n');
    const QByteArray estado = lineas[0].chopped(lineas.size() > 1 ? 1 : 0);
    if (estado.size() < 12 || !(estado.startsWith("HTTP/1.1 ") || estado.startsWith("HTTP/1.0 ")))
        return {};
    const QByteArray codigo = estado.mid(9, 3);
    if (!std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (estado.size() > 12 && estado[12] != ' ') || !esTextoDeCampo(estado.mid(12)))
        return {};
    Lectura l;
    l.estado = codigo.toInt();
    if (l.estado < 200 || l.estado > 599 || l.estado == 204 || l.estado == 304)
        return {};

    QList<QByteArray> longitudes;
    QList<QByteArray> transferencias;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray linea = lineas[i].chopped(i + 1 < lineas.size() ? 1 : 0);
        const qsizetype dos = linea.indexOf(':');
        if (dos <= 0 || !std::all_of(linea.begin(), linea.begin() + dos, esToken) ||
            !esTextoDeCampo(linea.mid(dos + 1)))
            return {};
        const QByteArray nombre = linea.left(dos).toLower();
        const QByteArray valor = linea.mid(dos + 1).trimmed();
        if (nombre == "content-length")
            longitudes.append(valor);
        else if (nombre == "transfer-encoding")
            transferencias.append(valor.toLower());
        else if (nombre == "content-encoding")
            return {};
    }

    const QByteArray resto = bytes.mid(finCabecera + 4);
    if (!transferencias.isEmpty()) {
        if (transferencias != QList<QByteArray>{"chunked"} || !longitudes.isEmpty())
            return {};
        return trozos(resto, l);
    }
    if (!longitudes.isEmpty()) {
        const QByteArray &longitud = longitudes[0];
        if (longitudes.size() > 1 || longitud.isEmpty() || longitud.size() > 9 ||
            !std::all_of(longitud.begin(), longitud.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        const qsizetype n = longitud.toLongLong();
        if (resto.size() < n)
            return {Lectura::NoLo, 0, {}};
        if (resto.size() > n)
            return {};
        l.cuerpo = resto;
    } else {
        l.cuerpo = resto; // up to the end of the connection
    }
    l.tipo = Lectura::Entera;
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char nombre[] = "fuzz_http";
    static char *argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
    static Servidor servidor;
    static const bool escucha = [] {
        // Generous limits: the server always closes, so none of them decides the outcome.
        ThttpRTC::setTiemposPorDefecto({10000, 10000, 10000, 1000});
        return servidor.listen(QHostAddress::LocalHost);
    }();
    FUZZ_CHECK(escucha);

    std::optional<Respuesta> esperada;
    if (size >= 4 && data[0] == 1)
        esperada = bienFormada(data, size);
    servidor.respuesta = esperada ? esperada->bytes : fuzz::bytes(data, size);
    servidor.conexiones = 0;
    // One client for the whole run, as the connection dialog uses one per request: each
    // request starts from a clean state.
    static ThttpRTC cliente;
    Progreso progreso;
    cliente.SetGrafico(&progreso);
    const bool ok =
        cliente.Post(QStringLiteral("127.0.0.1"), QString::number(servidor.serverPort()),
                     {QStringLiteral("proyecto=KORVENAT_2007"), QStringLiteral("origen=00001234A")},
                     QStringLiteral("/korvenat/obtener"));
    FUZZ_CHECK(!cliente.Ocupado());
    FUZZ_CHECK(ok == !cliente.HayError());
    // The request is posted again at most once.
    FUZZ_CHECK(servidor.conexiones <= 2);
    if (ok) {
        FUZZ_CHECK(cliente.CodigoError().isEmpty());
        FUZZ_CHECK(cliente.Respuesta().has_value());
    } else {
        FUZZ_CHECK(!cliente.CodigoError().isEmpty());
    }
    if (cliente.Respuesta()) {
        FUZZ_CHECK(progreso.completos == 1);
        FUZZ_CHECK(progreso.recibidosAlFinal == cliente.Respuesta()->size());
    } else {
        FUZZ_CHECK(progreso.completos <= 1);
    }
    const Lectura lectura = leerRespuesta(servidor.respuesta);
    if (lectura.tipo != Lectura::Dudosa &&
        (ok != (lectura.tipo == Lectura::Entera && lectura.estado == 200) ||
         cliente.Respuesta() != (lectura.tipo == Lectura::Entera
                                     ? std::optional<QByteArray>(lectura.cuerpo)
                                     : std::nullopt)))
        std::fprintf(stderr, "%s reply of status %d: code \"%s\", %s (%s), %d connections\n",
                     lectura.tipo == Lectura::Entera ? "whole" : "no", lectura.estado,
                     qPrintable(cliente.CodigoError()), qPrintable(cliente.TextoError()),
                     qPrintable(cliente.Detalle()), servidor.conexiones);
    if (lectura.tipo == Lectura::Entera) {
        FUZZ_CHECK(ok == (lectura.estado == 200));
        FUZZ_CHECK(cliente.Respuesta() && *cliente.Respuesta() == lectura.cuerpo);
        if (!ok) {
            FUZZ_CHECK(cliente.CodigoError() == QString::number(lectura.estado));
            FUZZ_CHECK(cliente.TextoError() == textoDe(lectura.estado));
        }
    } else if (lectura.tipo == Lectura::NoLo) {
        FUZZ_CHECK(!ok && !cliente.Respuesta());
    }
    if (esperada) {
        // The reply as described reads as a whole one of its own status and body.
        FUZZ_CHECK(lectura.tipo == Lectura::Entera && lectura.estado == esperada->estado &&
                   lectura.cuerpo == esperada->cuerpo);
        // What the client made of it, for whoever reads a finding.
        if (ok != (esperada->estado == 200) || cliente.Respuesta() != esperada->cuerpo)
            std::fprintf(stderr, "status %d: code \"%s\", %s (%s), %d connections\n",
                         esperada->estado, qPrintable(cliente.CodigoError()),
                         qPrintable(cliente.TextoError()), qPrintable(cliente.Detalle()),
                         servidor.conexiones);
        FUZZ_CHECK(ok == (esperada->estado == 200));
        FUZZ_CHECK(cliente.Respuesta() && *cliente.Respuesta() == esperada->cuerpo);
        if (!ok) {
            FUZZ_CHECK(cliente.CodigoError() == QString::number(esperada->estado));
            FUZZ_CHECK(cliente.TextoError() == textoDe(esperada->estado));
        }
    }
    cliente.SetGrafico(nullptr);
    // Every connection is closed and let go of before the next input, so that no input's
    // leftovers reach the next one at a moment that depends on the machine.
    for (int i = 0; i < 2000 && servidor.abiertas > 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
