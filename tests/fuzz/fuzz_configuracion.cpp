// Writing the configuration: whatever the values and the declared encoding, the enciphered
// document deciphers to what was written, reads, and gives back every value less only the
// characters XML cannot carry.
#include "core/TCrypto.h"
#include "core/Uxmlini.h"
#include "core/XmlChars.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

using namespace qlm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const qlm::TCrypto crypto(
        QStringLiteral("Fuzz-passphrase-0123456789-abcdefghijklmnopqrstuvw"));
    static const char *const kEncodings[] = {
        "UTF-8", "windows-1252", "ISO-8859-1", "ISO-8859-15", "US-ASCII", "latin1", "cp1252"};
    const QByteArray encoding = kEncodings[data[0] % std::size(kEncodings)];
    // With the selector's high bit the rest is UTF-8 (what a settings window gives), without
    // it UTF-16 units (any QString at all).
    QString value;
    if (data[0] & 0x80) {
        value = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    } else {
        value.resize(qsizetype((size - 1) / 2));
        std::memcpy(value.data(), data + 1, std::size_t(value.size()) * 2);
    }

    xml::XmlDocument doc = xml::XmlDocument::fromBytes(
        "<?xml version=\"1.0\" encoding=\"" + encoding +
        "\"?><ini><proxy><activo>si</activo><user>u</user><pwd><![CDATA[p]]></pwd></proxy>"
        "<Configuracion><menu>m</menu></Configuracion></ini>");
    const auto ini = Uxmlini::Getini(doc);
    ini.Get_proxy().Set_pwd(value);
    ini.Get_proxy().Set_user(value);
    ini.Get_Configuracion().Set_menu(value);

    // What configuracion::escribir stores, in memory; with a fixed salt and vector, so that
    // the same input takes the same road every time.
    const QByteArray written = doc.toBytes();
    const auto deciphered = crypto.descifrar(
        crypto.cifrarCon(written, false, QByteArray(8, 's'), QByteArray(16, 'v')), false);
    FUZZ_CHECK(deciphered && *deciphered == written);

    xml::XmlDocument back;
    FUZZ_CHECK(back.parse(*deciphered));
    const auto backIni = Uxmlini::Getini(back);
    const QString expected = xml::storableText(value);
    FUZZ_CHECK(backIni.Get_proxy().Get_pwd() == expected);
    FUZZ_CHECK(backIni.Get_proxy().Get_user() == expected);
    FUZZ_CHECK(backIni.Get_Configuracion().Get_menu() == expected);
    FUZZ_CHECK(backIni.Get_proxy().Get_activo() == u"si");
    return 0;
}
