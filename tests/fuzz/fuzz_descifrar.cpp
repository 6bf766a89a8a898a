// Deciphering arbitrary bytes: never a crash, and the forms stay consistent with enciphering.
#include "core/TCrypto.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const qlm::TCrypto crypto(
        QStringLiteral("Fuzz-passphrase-0123456789-abcdefghijklmnopqrstuvw"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto plain = crypto.descifrar(input, false);
    FUZZ_CHECK(plain.has_value() == (input.size() >= qlm::TCrypto::kHeaderSize));
    if (!plain)
        return 0;
    // The unpadded form keeps the length, and enciphering with the same salt and IV gives
    // the input back.
    FUZZ_CHECK(plain->size() == input.size() - qlm::TCrypto::kHeaderSize);
    const QByteArray salt = input.left(qlm::TCrypto::kSaltSize);
    const QByteArray iv = input.mid(qlm::TCrypto::kSaltSize, qlm::TCrypto::kIvSize);
    FUZZ_CHECK(crypto.cifrarCon(*plain, false, salt, iv) == input);
    // The padded form drops as many bytes as the last one says when it says 1 to 16 and the
    // text is that long, and nothing otherwise; what it gives survives its own round trip.
    const auto padded = crypto.descifrar(input, true);
    const int ultimo = plain->isEmpty() ? 0 : static_cast<unsigned char>(plain->back());
    const qsizetype esperado = ultimo >= 1 && ultimo <= 16 && ultimo <= plain->size()
                                   ? plain->size() - ultimo
                                   : plain->size();
    FUZZ_CHECK(padded && *padded == plain->left(esperado));
    FUZZ_CHECK(crypto.descifrar(crypto.cifrarCon(*padded, true, salt, iv), true) == padded);
    return 0;
}
