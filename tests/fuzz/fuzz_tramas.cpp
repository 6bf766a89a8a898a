// Window-message frames from a peer: never a crash, a complete frame is exactly what its
// encoding gives, and none of its prefixes passes for a whole frame.
#include "tests/fuzz/FuzzCheck.h"
#include "winmsg/Framing.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using namespace qlm::winmsg::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const Decoded decoded = decodeFrame(input);
    switch (decoded.status) {
    case Decoded::Status::Complete: {
        FUZZ_CHECK(decoded.consumed > 4 && decoded.consumed <= input.size());
        FUZZ_CHECK(encodeFrame(decoded.frame) == input.first(decoded.consumed));
        const Decoded shorter = decodeFrame(input.first(decoded.consumed - 1));
        FUZZ_CHECK(shorter.status == Decoded::Status::NeedMore);
        break;
    }
    case Decoded::Status::Invalid:
        FUZZ_CHECK(!decoded.error.isEmpty());
        break;
    case Decoded::Status::NeedMore:
        FUZZ_CHECK(input.size() < 4 || qFromBigEndian<quint32>(data) > input.size() - 4);
        break;
    }
    return 0;
}
