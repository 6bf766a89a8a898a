// A document read, written and read again keeps every value and the digest, and what is
// written always reads; a text set into a report field is stored less only the characters
// XML cannot carry, and the report still matches its digest.
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/XmlBinding.h"
#include "core/XmlChars.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace qlm;
using xml::XmlDocument;
using xml::XmlNode;

namespace {

QString rootXml(const XmlDocument &doc)
{
    return XmlNode(doc.dom().documentElement()).xml();
}

QString digestOf(XmlDocument &doc)
{
    if (doc.dom().documentElement().tagName() != u"solicitud")
        return {};
    try {
        return informe::calcularResumen(FicheroDatos::Getsolicitud(doc));
    } catch (const xml::XmlError &) {
        return QStringLiteral("unbound");
    }
}

void loadSaveReload(const QByteArray &input)
{
    XmlDocument doc;
    if (!doc.parse(input))
        return;
    const QString before = rootXml(doc);
    const QByteArray saved = doc.toBytes();
    XmlDocument back;
    FUZZ_CHECK(back.parse(saved));
    FUZZ_CHECK(rootXml(back) == before);
    FUZZ_CHECK(back.toBytes() == saved);
    FUZZ_CHECK(digestOf(back) == digestOf(doc));
}

void storeField(const QString &value)
{
    XmlDocument doc = XmlDocument::withDeclaration();
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    const auto campos = raiz.Get_datos().Get_campos();
    const auto texto = campos.Add();
    texto.Set_nombre(QStringLiteral("texto"));
    texto.Set_valor(value);
    // A value kept in a CDATA section, as older files may hold them.
    const auto seccion = campos.Add();
    seccion.Set_nombre(QStringLiteral("seccion"));
    seccion.element()
        .appendChild(doc.dom().createElement(QStringLiteral("valor")))
        .appendChild(doc.dom().createCDATASection(value));
    raiz.Get_cabecera().element().setAttribute(QStringLiteral("nota"), value);
    const QString stored = informe::actualizarResumen(raiz);

    XmlDocument back;
    FUZZ_CHECK(back.parse(doc.toBytes()));
    const auto backRaiz = FicheroDatos::Getsolicitud(back);
    const QString expected = xml::storableText(value);
    const auto backCampos = backRaiz.Get_datos().Get_campos();
    FUZZ_CHECK(backCampos.Get_campo(0).Get_valor() == expected);
    FUZZ_CHECK(backCampos.Get_campo(1).Get_valor() == expected);
    FUZZ_CHECK(backRaiz.Get_cabecera().element().attribute(QStringLiteral("nota")) == expected);
    FUZZ_CHECK(informe::calcularResumen(backRaiz) == stored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    loadSaveReload(input);
    // The same bytes as UTF-16 units: controls, lone surrogates and non-characters included.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, (size / 2) * 2);
    storeField(units);
    return 0;
}
