// The agency's replies to the two submission requests, read as the submission reads them. A
// number the submission accepts from an "OK" reply is stored in the report and survives
// its saving (with a digest that still matches), and travels in the report request to the
// agency's form reader unchanged.
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "net/UThttpRTC.h"
#include "peers/servidor-korvenat/Formulario.h"
#include "shell/RespuestaAgencia.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

using namespace qlm;

namespace {

bool blanco(QChar c)
{
    return c.unicode() <= 32;
}

void numeroGuardado(const QString &numero)
{
    xml::XmlDocument doc = xml::XmlDocument::withDeclaration();
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    raiz.Get_cabecera().Set_codigoKORVENAT(numero);
    const QString resumen = informe::actualizarResumen(raiz);
    FUZZ_CHECK(!resumen.isEmpty());

    xml::XmlDocument leido;
    FUZZ_CHECK(leido.parse(doc.toBytes()));
    const auto leidaRaiz = FicheroDatos::Getsolicitud(leido);
    FUZZ_CHECK(leidaRaiz.Get_cabecera().Get_codigoKORVENAT() == numero);
    FUZZ_CHECK(informe::calcularResumen(leidaRaiz) == resumen);

    QString error;
    const auto campos = agencia::leerFormulario(
        ThttpRTC::CodificarParametros({QStringLiteral("codTEVRO=") + numero}), &error);
    FUZZ_CHECK(campos && campos->size() == 1 && campos->at(0).second == numero);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const respuesta_agencia::Respuesta r = respuesta_agencia::Leer(fuzz::bytes(data, size));
    FUZZ_CHECK(r.texto.startsWith(r.palabra));
    FUZZ_CHECK(!r.palabra.contains(QStringLiteral("\r\n")));
    if (!r.texto.isEmpty())
        FUZZ_CHECK(!blanco(r.texto.front()) && !blanco(r.texto.back()));
    if (r.palabra != u"OK")
        return 0;
    if (const auto numero = respuesta_agencia::Numero(r.texto))
        numeroGuardado(*numero);
    return 0;
}
