#pragma once

// Private to the message libraries: their texts are written here in UTF-8 for legibility
// and turned into Windows-1252 bytes by the compiler, so the libraries need neither Qt nor
// any conversion at run time. A character outside Latin-1 stops the build.

#include <cstddef>
#include <cstdint>

namespace qlm::avisos {

inline constexpr std::size_t kLongitudMaxima = 256;

struct Aviso
{
    std::int32_t numero;
    char texto[kLongitudMaxima]{};

    template <std::size_t N> consteval Aviso(std::int32_t n, const char8_t (&utf8)[N]) : numero(n)
    {
        static_assert(N <= kLongitudMaxima, "message text too long");
        std::size_t o = 0;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            const unsigned char c = utf8[i];
            if (c < 0x80) {
                texto[o++] = char(c);
                continue;
            }
            // Two-byte sequences for U+00A0 to U+00FF only: there Windows-1252 and
            // Latin-1 agree, and C1 controls have no place in a message.
            if ((c != 0xC2 && c != 0xC3) || i + 2 >= N)
                throw "character outside Windows-1252 Latin-1 range";
            const unsigned char c2 = utf8[++i];
            const unsigned code = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
            if ((c2 & 0xC0) != 0x80 || code < 0xA0)
                throw "character outside Windows-1252 Latin-1 range";
            texto[o++] = char(code);
        }
    }
};

// Pointer into a static table: it stays valid for the library's lifetime, which more than
// covers "until the next call".
template <std::size_t N> const char *buscar(const Aviso (&tabla)[N], std::int32_t numero)
{
    for (const Aviso &aviso : tabla) {
        if (aviso.numero == numero)
            return aviso.texto;
    }
    return "";
}

} // namespace qlm::avisos
