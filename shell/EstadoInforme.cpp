#include "shell/EstadoInforme.h"

#include "core/DigitoHex.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/XmlBinding.h"

#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qlm::gestor {

namespace {

using Byte = unsigned char;

// What a byte of character data asks of the quick pass.
enum Clase : Byte { Normal, Menor, Ampersand, Mayor, NoAscii, Control };

constexpr std::array<Byte, 256> tablaTexto()
{
    std::array<Byte, 256> t{};
    for (int c = 0; c < 256; ++c) {
        Byte k = Normal;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            k = Control;
        else if (c == '<')
            k = Menor;
        else if (c == '&')
            k = Ampersand;
        else if (c == '>')
            k = Mayor;
        else if (c >= 0x80)
            k = NoAscii;
        t[size_t(c)] = k;
    }
    return t;
}
constexpr auto kTexto = tablaTexto();

// Bit 1: may start a name; bit 2: may follow in one. ASCII only, without the colon: any other
// name goes to the full reading.
constexpr std::array<Byte, 256> tablaNombre()
{
    std::array<Byte, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool otro = (c >= '0' && c <= '9') || c == '-' || c == '.';
        t[size_t(c)] = Byte((letra ? 3 : 0) | (otro ? 2 : 0));
    }
    return t;
}
constexpr auto kNombre = tablaNombre();

constexpr int kProfundidad = 256;

// Character data and names are skipped sixteen bytes at a time where the processor allows:
// the texts are short, and a byte loop pays a mispredicted exit for every one of them.

// The first byte from `p` that plain character data cannot hold as it is: one of "<&>", a
// control (tab and line breaks included, which the caller lets through) or a non-ASCII byte.
[[gnu::always_inline]] inline const Byte *finDeTexto(const Byte *p, const Byte *fin)
{
#if defined(__SSE2__)
    const __m128i menor = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i mayor = _mm_set1_epi8('>');
    const __m128i espacio = _mm_set1_epi8(0x20);
    while (fin - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Signed: the bytes from 0x80 up count as below the space too.
        const __m128i m =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, menor), _mm_cmpeq_epi8(v, amp)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, mayor), _mm_cmplt_epi8(v, espacio)));
        if (const int mascara = _mm_movemask_epi8(m))
            return p + __builtin_ctz(unsigned(mascara));
        p += 16;
    }
#endif
    while (p < fin && kTexto[*p] == Normal && *p >= 0x20)
        ++p;
    return p;
}

// The first byte from `p` that cannot follow in a name.
[[gnu::always_inline]] inline const Byte *finDeNombre(const Byte *p, const Byte *fin)
{
#if defined(__SSE2__)
    const auto enRango = [](__m128i v, char desde, int cuantos) {
        // Shifted so that the range starts at the lowest signed byte.
        const __m128i d = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - desde)));
        return _mm_cmplt_epi8(d, _mm_set1_epi8(char(-128 + cuantos)));
    };
    while (fin - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i letra = enRango(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);
        const __m128i otro =
            _mm_or_si128(_mm_or_si128(enRango(v, '0', 10), _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
        const unsigned fuera = ~unsigned(_mm_movemask_epi8(_mm_or_si128(letra, otro))) & 0xFFFF;
        if (fuera)
            return p + __builtin_ctz(fuera);
        p += 16;
    }
#endif
    while (p < fin && (kNombre[*p] & 2))
        ++p;
    return p;
}

// True when the `largo` bytes at `a` and at `b` (later in the same text) are the same.
[[gnu::always_inline]] inline bool mismosBytes(const Byte *a, const Byte *b, qsizetype largo,
                                               const Byte *fin)
{
#if defined(__SSE2__)
    if (largo <= 16 && fin - b >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
        const unsigned iguales = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        const unsigned importan = (1u << largo) - 1;
        return (iguales & importan) == importan;
    }
#endif
    return std::memcmp(a, b, size_t(largo)) == 0;
}

bool blanco(Byte c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool caracterXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at `p`, whose first byte is not ASCII; 0 when it is no
// character the quick pass takes (malformed, a surrogate, a control of the upper range, a
// non-character).
int secuencia(const Byte *p, const Byte *fin)
{
    const auto sigue = [&](int i) { return fin - p > i && (p[i] & 0xC0) == 0x80; };
    const Byte b = p[0];
    char32_t c = 0;
    int n = 0;
    if (b >= 0xC2 && b <= 0xDF && sigue(1)) {
        c = char32_t(b & 0x1F) << 6 | char32_t(p[1] & 0x3F);
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF && sigue(1) && sigue(2)) {
        c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | char32_t(p[2] & 0x3F);
        n = c >= 0x800 ? 3 : 0;
    } else if (b >= 0xF0 && b <= 0xF4 && sigue(1) && sigue(2) && sigue(3)) {
        c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
            char32_t(p[3] & 0x3F);
        n = c >= 0x10000 ? 4 : 0;
    }
    if (n == 0 || c < 0xA0 || (c >= 0xD800 && c <= 0xDFFF) || !caracterXml(c))
        return 0;
    return n;
}

// A reference at `p` (its "&"): the character it stands for and the byte after it, or null
// when it is none the quick pass takes (an entity that would need a declaration).
const Byte *referencia(const Byte *p, const Byte *fin, char32_t *c)
{
    ++p;
    if (p < fin && *p == '#') {
        ++p;
        const bool hex = p < fin && *p == 'x';
        if (hex)
            ++p;
        char32_t v = 0;
        int cifras = 0;
        for (; p < fin && *p != ';'; ++p) {
            const int d = hex ? valorHex(char(*p)) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            if (d < 0)
                return nullptr;
            if (++cifras > 8)
                return nullptr;
            v = v * (hex ? 16 : 10) + char32_t(d);
        }
        if (p == fin || cifras == 0 || !caracterXml(v))
            return nullptr;
        *c = v;
        return p + 1;
    }
    static constexpr std::pair<std::string_view, char> kEntidades[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto &[nombre, valor] : kEntidades) {
        if (size_t(fin - p) >= nombre.size() && std::memcmp(p, nombre.data(), nombre.size()) == 0) {
            *c = char32_t(valor);
            return p + nombre.size();
        }
    }
    return nullptr;
}

// The text of `estado`, as far as telling the two states apart needs it.
struct Valor
{
    char bytes[12] = {};
    int largo = 0;
    bool otro = false; // longer, or not ASCII: neither state

    void anadir(char32_t c)
    {
        if (c >= 0x80 || largo == int(sizeof bytes))
            otro = true;
        else
            bytes[largo++] = char(c);
    }
    bool es(std::string_view v) const
    {
        return !otro && std::string_view(bytes, size_t(largo)) == v;
    }
};

// Character data inside the root from `p` on: where it ends (its '<', or the end of the
// text), or null when it holds what the quick pass does not take. `valor`, when given,
// collects it.
[[gnu::always_inline]] inline const Byte *finDeDatos(const Byte *p, const Byte *fin, Valor *valor)
{
    const Byte *const inicio = p;
    const bool recoger = valor != nullptr;
    while (p < fin) {
        if (!recoger) {
            p = finDeTexto(p, fin);
            if (p == fin)
                break;
        }
        const Byte c = *p;
        const Byte clase = kTexto[c];
        if (clase == Menor)
            break;
        if (clase == Normal) {
            if (recoger)
                valor->anadir(c);
            ++p;
        } else if (clase == Ampersand) {
            char32_t c32 = 0;
            const Byte *tras = referencia(p, fin, &c32);
            if (!tras)
                return nullptr;
            if (recoger)
                valor->anadir(c32);
            p = tras;
        } else if (clase == Mayor) {
            // "]]>" may not stand in character data.
            if (p - inicio >= 2 && p[-1] == ']' && p[-2] == ']')
                return nullptr;
            if (recoger)
                valor->anadir(c);
            ++p;
        } else if (clase == NoAscii) {
            const int n = secuencia(p, fin);
            if (n == 0)
                return nullptr;
            if (recoger)
                valor->otro = true;
            p += n;
        } else {
            return nullptr;
        }
    }
    return p;
}

bool igual(const Byte *nombre, qsizetype largo, std::string_view v)
{
    return size_t(largo) == v.size() && std::memcmp(nombre, v.data(), v.size()) == 0;
}

// The header elements that opening reads; each must hold a text only.
constexpr std::string_view kCabecera[] = {"versionform", "versionproy",    "version",
                                          "estado",      "codigoKORVENAT", "hash"};
constexpr int kEstado = 3;

// A field as this program writes it: its name, then its value.
constexpr std::string_view kCampo = "<campo><nombre>";
constexpr std::string_view kCampoValor = "</nombre><valor>";
constexpr std::string_view kCampoFin = "</valor></campo>";
// A table's cell.
constexpr std::string_view kColumna = "<columna>";
constexpr std::string_view kColumnaFin = "</columna>";

bool empieza(const Byte *p, const Byte *fin, std::string_view v)
{
    return size_t(fin - p) >= v.size() && std::memcmp(p, v.data(), v.size()) == 0;
}

constexpr std::string_view kDeclaraciones[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<?xml version="1.0" encoding="utf-8"?>)",
    R"(<?xml version="1.0"?>)",
};

} // namespace

std::optional<Estado> estadoSinDocumento(const QByteArray &texto)
{
    const Byte *p = reinterpret_cast<const Byte *>(texto.constData());
    const Byte *const fin = p + texto.size();
    if (texto.startsWith("<?xml")) {
        const Byte *tras = nullptr;
        for (std::string_view d : kDeclaraciones) {
            if (size_t(fin - p) >= d.size() && std::memcmp(p, d.data(), d.size()) == 0)
                tras = p + d.size();
        }
        if (!tras)
            return std::nullopt;
        p = tras;
    }

    struct Abierto
    {
        const Byte *nombre;
        qsizetype largo;
    };
    std::array<Abierto, kProfundidad> pila;
    int prof = 0;
    bool raizVista = false;
    bool raizInforme = false;
    bool cabeceraVista = false;
    bool enCabecera = false; // inside the first `cabecera` of the root
    int campo = -1;          // the header element being read, first of its name
    bool vistos[std::size(kCabecera)] = {};
    bool compuesto = false; // one of them holds an element
    Valor estado;

    while (p < fin) {
        if (*p != '<') {
            if (prof == 0) {
                // Only blanks around the root element.
                while (p < fin && blanco(*p))
                    ++p;
                if (p < fin && *p != '<')
                    return std::nullopt;
                continue;
            }
            const bool recoger = campo == kEstado && prof == 3;
            p = finDeDatos(p, fin, recoger ? &estado : nullptr);
            if (!p)
                return std::nullopt;
            continue;
        }

        // A field, the element most of a report is made of, and a table's cell, each in one
        // step: their texts are checked as any other, and their tags need no stack (nor
        // touch the header's).
        if (prof >= 1 && campo < 0 && prof + 2 <= kProfundidad && empieza(p, fin, kCampo)) {
            const Byte *const nombre = finDeDatos(p + kCampo.size(), fin, nullptr);
            if (!nombre)
                return std::nullopt;
            if (empieza(nombre, fin, kCampoValor)) {
                const Byte *const valor = finDeDatos(nombre + kCampoValor.size(), fin, nullptr);
                if (!valor)
                    return std::nullopt;
                if (empieza(valor, fin, kCampoFin)) {
                    p = valor + kCampoFin.size();
                    continue;
                }
            }
        }
        if (prof >= 1 && campo < 0 && prof + 1 <= kProfundidad && empieza(p, fin, kColumna)) {
            const Byte *const cierre = finDeDatos(p + kColumna.size(), fin, nullptr);
            if (!cierre)
                return std::nullopt;
            if (empieza(cierre, fin, kColumnaFin)) {
                p = cierre + kColumnaFin.size();
                continue;
            }
        }

        ++p;
        if (p == fin)
            return std::nullopt;
        if (*p == '/') {
            if (prof == 0)
                return std::nullopt;
            ++p;
            // The end tag must repeat the open element's name, which was checked when it
            // opened: the bytes are compared, and the next one must end the name.
            const Abierto &a = pila[size_t(prof - 1)];
            if (fin - p <= a.largo || !mismosBytes(a.nombre, p, a.largo, fin))
                return std::nullopt;
            p += a.largo;
            while (p < fin && blanco(*p))
                ++p;
            if (p == fin || *p != '>')
                return std::nullopt;
            ++p;
            --prof;
            if (prof == 2)
                campo = -1;
            else if (prof == 1)
                enCabecera = false;
            continue;
        }
        // Comments, sections, instructions and declarations go to the full reading.
        if (!(kNombre[*p] & 1))
            return std::nullopt;
        const Byte *const nombre = p;
        p = finDeNombre(p + 1, fin);
        const qsizetype largo = p - nombre;
        while (p < fin && blanco(*p))
            ++p;
        const bool vacio = p < fin && *p == '/';
        if (vacio)
            ++p;
        // An attribute, or anything else before the end of the tag.
        if (p == fin || *p != '>')
            return std::nullopt;
        ++p;

        if (prof == 0) {
            if (raizVista)
                return std::nullopt;
            raizVista = true;
            raizInforme = igual(nombre, largo, "solicitud");
        } else if (prof == 1) {
            if (!cabeceraVista && igual(nombre, largo, "cabecera")) {
                cabeceraVista = true;
                enCabecera = !vacio;
            }
        } else if (prof == 2 && enCabecera) {
            for (size_t i = 0; i < std::size(kCabecera); ++i) {
                if (!vistos[i] && igual(nombre, largo, kCabecera[i])) {
                    vistos[i] = true;
                    campo = vacio ? -1 : int(i);
                    break;
                }
            }
        } else if (prof == 3 && campo >= 0) {
            compuesto = true;
        }
        if (vacio)
            continue;
        if (prof == kProfundidad)
            return std::nullopt;
        pila[size_t(prof++)] = {nombre, largo};
    }

    if (prof != 0 || !raizVista)
        return std::nullopt;
    // A report that would not open: the full reading says so, with its reason.
    if (!raizInforme || compuesto)
        return std::nullopt;
    if (estado.es("Presentada"))
        return Estado::Presentada;
    if (estado.es("Validada"))
        return Estado::Validada;
    return Estado::Ninguno;
}

Estado estadoDeDocumento(xml::XmlDocument &documento)
{
    try {
        const QString estado = informe::leerCabecera(FicheroDatos::Getsolicitud(documento)).estado;
        if (estado == u"Presentada")
            return Estado::Presentada;
        if (estado == u"Validada")
            return Estado::Validada;
        return Estado::Ninguno;
    } catch (const xml::XmlError &) {
        return Estado::Danado;
    }
}

Estado estadoAlAbrir(const QByteArray &texto)
{
    if (const auto estado = estadoSinDocumento(texto))
        return *estado;
    xml::XmlDocument documento;
    if (!documento.parse(texto))
        return Estado::Danado;
    return estadoDeDocumento(documento);
}

} // namespace qlm::gestor
