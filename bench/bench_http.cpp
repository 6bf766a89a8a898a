// The submission's HTTP client reading large replies from a loopback server: bodies in chunks
// of one byte and of 64 KiB, and by their length, up to the largest body taken (64 MiB) and
// beyond it. For each, the processor time of the client's thread, the peak memory of the
// process while the request runs, and the most the socket took in ahead of the reader at once.
// Goals: reading stays linear (one-byte chunks cost per byte at four times the size what they
// cost at one), a reply beyond the limits is refused after work in proportion to what the
// limits allow, the memory of a body stays within 1.5 times the body (the larger one-byte-chunk
// body, and 64 MiB in 64 KiB chunks and by its length), and a server faster than its reader
// gets no more than a mebibyte ahead of it. Then the reader alone, fed three bytes at a time, on
// replies with long lines (a header line, a trailer line, of 7,500 and of 60,000 bytes, near
// the head's limit; chunk-size lines with extensions of 125 and 1,000 bytes): the cost at eight
// times the line length stays about eight times the cost (goal <= 12; a search that starts
// again from the line's first byte with every piece grows with the square of the length). The
// work is checked: an accepted body is the one sent, byte for byte in its pattern and size; a
// refused one ends the request as a reply that cannot be read. A wrong reply or a missed goal
// fails the run: every goal is a ratio between sizes or against the body, or a bound, which a
// faulty reader misses by far on any machine; the two sizes of each ratio are measured round by
// round in turn. Under the address sanitizer the memory is the heap the program holds, as the
// sanitizer's allocator tells it, not the resident memory its quarantine and shadow swell; the
// one-byte-chunk body is not judged there (see below).
//
//     bench_http [MiB]    (the body of the larger one-byte-chunk round; 16 unless told)

#include "net/LectorHttp.h"
#include "net/UThttpRTC.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                              void (*)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *);
}
#endif

using namespace qlm;

namespace {

constexpr int kRondas = 3;

// A reply made piece by piece as it is sent, so that the server holds no more than a piece.
struct Respuesta
{
    QByteArray cabecera;
    QByteArray pieza; // repeated
    qint64 veces = 0;
    QByteArray fin;
    qint64 cuerpo = 0; // the body it carries
};

// One-byte chunks "x"; `bytes` of body.
Respuesta unoAUno(qint64 bytes)
{
    const QByteArray trozo("1\r\nx\r\n");
    const qint64 porPieza = 10000;
    return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", trozo.repeated(porPieza),
            bytes / porPieza, "0\r\n\r\n", bytes / porPieza * porPieza};
}

// 64 KiB chunks of "y".
Respuesta enTrozos(qint64 trozos)
{
    return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
            "10000\r\n" + QByteArray(65536, 'y') + "\r\n", trozos, "0\r\n\r\n", trozos * 65536};
}

Respuesta porLongitud(qint64 bytes)
{
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bytes) + "\r\n\r\n",
            QByteArray(65536, 'z'),
            bytes / 65536,
            {},
            bytes / 65536 * 65536};
}

// Answers one connection with the reply, then closes; a client that goes away ends it.
class Servidor
{
public:
    Servidor()
    {
        m_escucha = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (bind(m_escucha, reinterpret_cast<sockaddr *>(&dir), largo) != 0 ||
            listen(m_escucha, 1) != 0 ||
            getsockname(m_escucha, reinterpret_cast<sockaddr *>(&dir), &largo) != 0)
            std::perror("listen");
        m_puerto = ntohs(dir.sin_port);
    }
    ~Servidor() { close(m_escucha); }
    QString puerto() const { return QString::number(m_puerto); }

    std::thread atender(const Respuesta &r)
    {
        return std::thread([this, r] {
            const int s = accept(m_escucha, nullptr, nullptr);
            if (s < 0)
                return;
            QByteArray pedido;
            char buf[4096];
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t n = recv(s, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                pedido.append(buf, n);
            }
            bool sigue = enviar(s, r.cabecera);
            for (qint64 i = 0; sigue && i < r.veces; ++i)
                sigue = enviar(s, r.pieza);
            if (sigue)
                enviar(s, r.fin);
            close(s);
        });
    }

private:
    static bool enviar(int s, const QByteArray &datos)
    {
        qsizetype hecho = 0;
        while (hecho < datos.size()) {
            const ssize_t n =
                send(s, datos.constData() + hecho, size_t(datos.size() - hecho), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            hecho += n;
        }
        return true;
    }

    int m_escucha = -1;
    quint16 m_puerto = 0;
};

double segundosDelHilo()
{
    rusage uso{};
    getrusage(RUSAGE_THREAD, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer the resident memory says little of the reader's: freed blocks
// wait in its quarantine and every byte has its shadow. The sanitizer's allocator then tells
// each block given and taken back, and the peak is that of the bytes the program holds.
std::atomic<qint64> g_vivos{0};
std::atomic<qint64> g_pico{0};

void alReservar(const volatile void *, size_t bytes)
{
    const qint64 vivos = g_vivos.fetch_add(qint64(bytes)) + qint64(bytes);
    qint64 pico = g_pico.load();
    while (vivos > pico && !g_pico.compare_exchange_weak(pico, vivos)) {
    }
}

void alLiberar(const volatile void *bloque)
{
    if (bloque)
        g_vivos.fetch_sub(qint64(__sanitizer_get_allocated_size(bloque)));
}

const char *const kMedidaMemoria = "heap held (the sanitizer's allocator)";
constexpr bool kMemoriaReservada = true;

void empezarMedidaMemoria()
{
    __sanitizer_install_malloc_and_free_hooks(alReservar, alLiberar);
}

double picoMiB()
{
    return double(g_pico.load()) / (1 << 20);
}

void reiniciarPico()
{
    g_pico.store(g_vivos.load());
}
#else
const char *const kMedidaMemoria = "resident memory";
constexpr bool kMemoriaReservada = false;

void empezarMedidaMemoria() {}

// Peak resident memory of the process, MiB; resettable where the kernel allows it.
double picoMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void reiniciarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
#endif

// The pieces of body the reader is handed, one per read of the socket: the largest is what the
// socket took in ahead of the reader. `pausaUs` holds the reader after each piece, as the
// submission window drawing its progress does, so that a server faster than the reading is
// seen as one: the operating system then has the reply's bytes ready whenever the socket reads.
class Piezas : public IhttpGrafico
{
public:
    explicit Piezas(int pausaUs) : m_pausaUs(pausaUs) {}
    void recibirDatos(qint64 recibidos, qint64, bool) override
    {
        m_mayor = std::max(m_mayor, recibidos - m_antes);
        m_antes = recibidos;
        if (m_pausaUs > 0)
            usleep(useconds_t(m_pausaUs));
    }
    void enviarDatos(qint64) override {}
    qint64 mayor() const { return m_mayor; }

private:
    int m_pausaUs;
    qint64 m_antes = 0;
    qint64 m_mayor = 0;
};

struct Medida
{
    qint64 piezaMayor = 0;
    double segundos = 1e9; // the best round
    double picoMiB = 0;    // the largest growth of the peak over the rounds
    bool correcta = true;
};

// Runs the request once into `m`; checks that an accepted body is the reply's and a refused one
// ends as a reply that cannot be read.
void ronda(Servidor &servidor, const Respuesta &r, bool aceptada, const char *motivo, int pausaUs,
           Medida &m)
{
    {
        std::thread hilo = servidor.atender(r);
        reiniciarPico();
        const double base = picoMiB();
        const double antes = segundosDelHilo();
        bool ok = false;
        qint64 recibido = -1;
        QByteArray muestra;
        qint64 piezaRonda = 0;
        {
            ThttpRTC http;
            Piezas piezas(pausaUs);
            http.SetGrafico(&piezas);
            ok = http.Post(QStringLiteral("127.0.0.1"), servidor.puerto(), {QStringLiteral("a=1")},
                           QStringLiteral("/korvenat/obtener"));
            piezaRonda = piezas.mayor();
            if (http.Respuesta()) {
                recibido = http.Respuesta()->size();
                muestra = http.Respuesta()->right(1);
            }
            if (aceptada) {
                const char esperado =
                    r.pieza.endsWith("\r\n") ? r.pieza.at(r.pieza.size() - 3) : r.pieza.back();
                m.correcta =
                    m.correcta && ok && recibido == r.cuerpo && muestra == QByteArray(1, esperado);
            } else {
                m.correcta = m.correcta && !ok && !http.Respuesta() &&
                             http.CodigoError() == QStringLiteral("0") &&
                             http.Detalle() == QString::fromLatin1(motivo);
            }
        }
        m.segundos = std::min(m.segundos, segundosDelHilo() - antes);
        m.picoMiB = std::max(m.picoMiB, picoMiB() - base);
        m.piezaMayor = std::max(m.piezaMayor, piezaRonda);
        hilo.join();
    }
}

Medida medir(Servidor &servidor, const Respuesta &r, bool aceptada, const char *motivo,
             int pausaUs = 0)
{
    Medida m;
    for (int i = 0; i < kRondas; ++i)
        ronda(servidor, r, aceptada, motivo, pausaUs, m);
    return m;
}

// Replies with long lines: one with a header line of `largo` bytes, one with a trailer line of
// as many, one whose 20 one-byte chunks carry size lines with an extension of largo / 60.
QList<QByteArray> lineasLargas(qsizetype largo)
{
    return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Largo: " + QByteArray(largo, 'h') +
                "\r\n\r\n" + QByteArray("1\r\nx\r\n").repeated(20) + "0\r\n\r\n",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                QByteArray("1\r\nx\r\n").repeated(20) + "0\r\nX-Cola: " + QByteArray(largo, 't') +
                "\r\n\r\n",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                QByteArray("1;ext=" + QByteArray(largo / 60, 'e') + "\r\nx\r\n").repeated(20) +
                "0\r\n\r\n"};
}

// The reader alone, given each reply three bytes at a time, many times over, into `m`.
void rondaLineas(const QList<QByteArray> &respuestas, Medida &m)
{
    constexpr int kVeces = 100;
    constexpr qsizetype kPaso = 3;
    {
        const double antes = segundosDelHilo();
        for (int vez = 0; vez < kVeces; ++vez) {
            for (const QByteArray &r : respuestas) {
                LectorHttp lector;
                LectorHttp::Estado estado = LectorHttp::Estado::Cabecera;
                for (qsizetype i = 0; i < r.size(); i += kPaso) {
                    estado = lector.leer(
                        QByteArray::fromRawData(r.constData() + i, qMin(kPaso, r.size() - i)));
                    if (estado == LectorHttp::Estado::Completa ||
                        estado == LectorHttp::Estado::Ilegible)
                        break;
                }
                m.correcta = m.correcta && estado == LectorHttp::Estado::Completa &&
                             lector.codigo() == 200 && lector.cuerpo() == QByteArray(20, 'x');
            }
        }
        m.segundos = std::min(m.segundos, segundosDelHilo() - antes);
    }
}

// Two sizes of the same work, round by round in turn, so that a change in the machine's load
// falls on both alike; the best round of each.
template <typename Ronda> std::pair<Medida, Medida> aLaPar(Ronda ronda)
{
    constexpr int kRondasPar = 7;
    Medida a, b;
    for (int i = 0; i < kRondasPar; ++i) {
        ronda(false, a);
        ronda(true, b);
    }
    return {a, b};
}

void linea(const char *nombre, qint64 cuerpo, const Medida &m)
{
    std::printf("%-44s %8.1f MiB  %8.3f s  %7.1f ns/byte  peak +%6.1f MiB  piece %6lld KiB  %s\n",
                nombre, double(cuerpo) / (1 << 20), m.segundos, m.segundos * 1e9 / double(cuerpo),
                m.picoMiB, static_cast<long long>(m.piezaMayor / 1024),
                m.correcta ? "ok" : "WRONG");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    empezarMedidaMemoria();
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 16;
    if (mib < 4) {
        std::fprintf(stderr, "usage: bench_http [MiB >= 4]\n");
        return 2;
    }
    ThttpRTC::Tiempos tiempos;
    tiempos.recepcionMs = 120000;
    ThttpRTC::setTiemposPorDefecto(tiempos);
    Servidor servidor;

    const qint64 grande = mib << 20;
    const qint64 pequeno = grande / 4;
    const auto [uno, cuatro] = aLaPar([&](bool mayor, Medida &m) {
        ronda(servidor, unoAUno(mayor ? grande : pequeno), true, nullptr, 0, m);
    });
    linea("one-byte chunks", unoAUno(pequeno).cuerpo, uno);
    linea("one-byte chunks, four times as much", unoAUno(grande).cuerpo, cuatro);
    // 64 MiB of one-byte chunks: refused once it has taken the most a
    // reply may take on the wire.
    const qint64 limite = LectorHttp::kMaxCuerpo;
    const Medida sobre =
        medir(servidor, unoAUno(limite + (1 << 20)), false, "the reply takes too many bytes");
    linea("one-byte chunks beyond the limit (refused)", unoAUno(limite + (1 << 20)).cuerpo, sobre);
    // The largest bodies come from a server faster than their reader.
    constexpr int kPausaUs = 1000;
    const Medida trozos = medir(servidor, enTrozos(limite / 65536), true, nullptr, kPausaUs);
    linea("64 KiB chunks, the largest body", limite, trozos);
    const Medida trozosSobre =
        medir(servidor, enTrozos(limite / 65536 + 1), false, "the reply is too long");
    linea("64 KiB chunks beyond the limit (refused)", limite + 65536, trozosSobre);
    const Medida longitud = medir(servidor, porLongitud(limite), true, nullptr, kPausaUs);
    linea("by its length, the largest body", limite, longitud);

    const QList<QByteArray> conCortas = lineasLargas(7500);
    const QList<QByteArray> conLargas = lineasLargas(60000);
    const auto [cortas, largas] =
        aLaPar([&](bool mayor, Medida &m) { rondaLineas(mayor ? conLargas : conCortas, m); });
    std::printf("%-44s %8.3f s  %s\n", "lines of 7,500 bytes, 3 bytes at a time", cortas.segundos,
                cortas.correcta ? "ok" : "WRONG");
    std::printf("%-44s %8.3f s  %s\n", "lines of 60,000 bytes, 3 bytes at a time", largas.segundos,
                largas.correcta ? "ok" : "WRONG");

    // Each goal here is a ratio whose sound and faulty figures lie far apart on any machine
    // (a cost that grows with the square of the length, a body held twice over): a missed
    // one fails the run.
    bool cumplidas = true;
    // `falla`, when given, is where a judged figure fails the run: past the goal by more than
    // a loaded machine moves it, short of what the fault it guards against gives.
    const auto meta = [&](const char *que, double cifra, double tope, const char *unidad,
                          const char *nota = "", bool juzgada = true, double falla = 0) {
        const bool cumple = cifra <= tope;
        cumplidas = cumplidas && (cifra <= std::max(tope, falla) || !juzgada);
        std::printf("%s: %.2f %s (goal <= %.1f%s) %s\n", que, cifra, unidad, tope, nota,
                    !juzgada ? "not judged in this build"
                    : cumple ? "ok"
                             : "MISSED");
    };
    std::printf("\n");
    meta("one-byte chunks, cost per byte at 4x the size",
         (cuatro.segundos / double(unoAUno(grande).cuerpo)) /
             (uno.segundos / double(unoAUno(pequeno).cuerpo)),
         1.5, "x", "; 1 is linear, a reader quadratic in the body 4; the run fails past 2.5", true,
         2.5);
    meta("long lines 3 bytes at a time, cost at 8x the line length",
         largas.segundos / cortas.segundos, 12, "x", "; 8 is linear");
    // What the socket holds ahead of a slower reader is bounded whatever the reply; without a
    // bound it takes what the operating system has buffered, megabytes.
    meta("most taken in ahead of the reader at once, 64 KiB chunks",
         double(trozos.piezaMayor) / (1 << 20), 1, "MiB");
    meta("most taken in ahead of the reader at once, by its length",
         double(longitud.piezaMayor) / (1 << 20), 1, "MiB");
    std::printf("memory measured: %s\n", kMedidaMemoria);
    // The one-byte-chunk body grows past a mebibyte, and the reader reserves room for the
    // largest body then, of which only what is written takes memory: the heap the sanitizer
    // counts holds the whole reserve.
    meta("peak memory of the larger body in one-byte chunks",
         cuatro.picoMiB * (1 << 20) / double(unoAUno(grande).cuerpo), 1.5, "x the body", "",
         !kMemoriaReservada);
    meta("peak memory of the largest body in 64 KiB chunks",
         trozos.picoMiB * (1 << 20) / double(limite), 1.5, "x the body");
    meta("peak memory of the largest body by its length",
         longitud.picoMiB * (1 << 20) / double(limite), 1.5, "x the body");

    const bool todas = uno.correcta && cuatro.correcta && sobre.correcta && trozos.correcta &&
                       trozosSobre.correcta && longitud.correcta && cortas.correcta &&
                       largas.correcta;
    if (!todas)
        std::fprintf(stderr, "bench_http: a reply was not read as it should be\n");
    if (!cumplidas)
        std::fprintf(stderr, "bench_http: a goal was missed\n");
    return todas && cumplidas ? 0 : 1;
}
