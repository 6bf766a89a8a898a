// Window-message frames from a peer, checked against a reader of the wire format written
// here on its own: a 32-bit big-endian payload length (1 byte to 1 MiB), then the payload:
// 'W', version 1, the kind, and the kind's big-endian fields (post: message 32 bits, wParam
// and lParam 64 bits; copy-data: wParam and dwData 64 bits, a 32-bit size and that many
// bytes; reply: the 64-bit result), with nothing after them. The decoder must give the same
// status and fields; a complete frame encodes back to the same bytes, and none of its
// prefixes passes for a whole frame.
#include "tests/fuzz/FuzzCheck.h"
#include "winmsg/Framing.h"

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace qlm::winmsg::detail;

namespace {

constexpr std::uint64_t kMaximo = 1u << 20;

std::uint64_t numero(const std::uint8_t *p, int bytes)
{
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i)
        n = (n << 8) | p[i];
    return n;
}

struct Esperado
{
    Decoded::Status status = Decoded::Status::NeedMore;
    std::optional<Frame> frame;
    std::size_t consumido = 0;
};

Esperado modelo(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return {};
    const std::uint64_t longitud = numero(data, 4);
    if (longitud == 0 || longitud > kMaximo)
        return {Decoded::Status::Invalid, {}, 0};
    if (size - 4 < longitud)
        return {};
    const std::uint8_t *p = data + 4;
    const Esperado invalido{Decoded::Status::Invalid, {}, 0};
    if (longitud < 3 || p[0] != 'W' || p[1] != 1)
        return invalido;
    const std::uint64_t cuerpo = longitud - 3;
    const std::uint8_t *c = p + 3;
    Frame frame;
    switch (p[2]) {
    case 1:
        if (cuerpo != 20)
            return invalido;
        frame = PostFrame{quint32(numero(c, 4)), numero(c + 4, 8), qint64(numero(c + 12, 8))};
        break;
    case 2: {
        if (cuerpo < 20 || cuerpo - 20 != numero(c + 16, 4))
            return invalido;
        CopyDataFrame copia{
            numero(c, 8), numero(c + 8, 8),
            QByteArray(reinterpret_cast<const char *>(c + 20), qsizetype(cuerpo - 20))};
        frame = copia;
        break;
    }
    case 3:
        if (cuerpo != 8)
            return invalido;
        frame = ReplyFrame{qint64(numero(c, 8))};
        break;
    default:
        return invalido;
    }
    return {Decoded::Status::Complete, frame, std::size_t(4 + longitud)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const Decoded decoded = decodeFrame(input);
    const Esperado esperado = modelo(data, size);
    FUZZ_CHECK(decoded.status == esperado.status);
    switch (decoded.status) {
    case Decoded::Status::Complete: {
        FUZZ_CHECK(decoded.consumed == qsizetype(esperado.consumido));
        FUZZ_CHECK(decoded.frame == *esperado.frame);
        FUZZ_CHECK(encodeFrame(decoded.frame) == input.first(decoded.consumed));
        const Decoded shorter = decodeFrame(input.first(decoded.consumed - 1));
        FUZZ_CHECK(shorter.status == Decoded::Status::NeedMore);
        break;
    }
    case Decoded::Status::Invalid:
        FUZZ_CHECK(!decoded.error.isEmpty());
        break;
    case Decoded::Status::NeedMore:
        break;
    }
    return 0;
}
