// The update server's reply to the version check. A reply the reader accepts gives every
// value the updater shows or uses (names, versions, descriptions, notices) as text: no value
// of an accepted reply may fail when it is read.
#include "core/XmlBinding.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"
#include "updater/xml_respuesta.h"

using namespace qlm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::optional<xml::XmlDocument> documento;
    std::optional<xml_respuesta::TXMLAppsType> apps;
    try {
        documento = xml_respuesta::LeerRespuesta(fuzz::bytes(data, size));
        apps = xml_respuesta::Getapps(*documento);
    } catch (const xml::XmlError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    try {
        (void)apps->Get_sms_cas();
        (void)apps->Get_sms_val();
        const auto lista = apps->Get_app();
        for (int i = 0; i < lista.Count(); ++i) {
            const auto app = lista.Items(i);
            (void)app.Get_nombre();
            (void)app.Get_version();
            (void)app.Get_descripcion_cas();
            (void)app.Get_descripcion_val();
        }
    } catch (const xml::XmlError &e) {
        std::fprintf(stderr, "accepted reply fails on reading: %s\n", qPrintable(e.message()));
        std::abort();
    }
    return 0;
}
