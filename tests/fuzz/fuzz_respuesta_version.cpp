// The update server's reply to the version check. The updater reads every value it shows or
// uses (names, versions, descriptions, notices) in one step, inside the reply's own error
// handling: a reply is either refused with a message or gives all its values as text, and
// nothing read from it afterwards can fail.
#include "core/XmlBinding.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"
#include "updater/xml_respuesta.h"

using namespace qlm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        xml::XmlDocument documento = xml_respuesta::LeerRespuesta(fuzz::bytes(data, size));
        (void)xml_respuesta::LeerValores(xml_respuesta::Getapps(documento));
    } catch (const xml::XmlError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
    return 0;
}
