// A document read, written and read again keeps every value and the digest, and what is
// written always reads; a text set into a report field is stored less only the characters
// XML cannot carry, and the report still matches its digest. Opened as a report file, the
// document is read as the report window reads it first (`campos` of `datos`, then `estado`,
// `codigoKORVENAT`, `hash` and `version` of `cabecera`): the values are those the reading
// rules give on a copy, a header value that is not text refuses the file with its reason,
// and the only change to the document is the missing elements the rules create, in that
// order; the report is unchanged exactly when its stored digest is its own.
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/XmlBinding.h"
#include "report/Informe.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"
#include "tests/fuzz/ModeloXml.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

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

// What a document can carry of a text, by the XML 1.0 character production written out
// here: TAB, LF, CR, U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF, a
// supplementary character being a high surrogate followed by a low one. Everything else is
// left out, one unit at a time.
QString carried(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value.at(i).unicode();
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < value.size()) {
            const char16_t next = value.at(i + 1).unicode();
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out += value.at(i);
                out += value.at(i + 1);
                ++i;
                continue;
            }
        }
        if (u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
            (u >= 0xE000 && u <= 0xFFFD))
            out += value.at(i);
    }
    return out;
}

// The saved bytes read by a plain stream reader, apart from the document's own reading: the
// text of every `valor` in order and the attribute `nota` of `cabecera`; nothing when the
// bytes are not well-formed XML.
std::optional<QStringList> streamRead(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    QStringList values;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"cabecera") {
            values.append(reader.attributes().value(QStringLiteral("nota")).toString());
        } else if (reader.name() == u"valor") {
            values.append(reader.readElementText());
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return values;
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

    const QByteArray saved = doc.toBytes();
    const QString expected = carried(value);
    const std::optional<QStringList> read = streamRead(saved);
    FUZZ_CHECK(read && *read == (QStringList{expected, expected, expected}));

    XmlDocument back;
    FUZZ_CHECK(back.parse(saved));
    const auto backRaiz = FicheroDatos::Getsolicitud(back);
    const auto backCampos = backRaiz.Get_datos().Get_campos();
    FUZZ_CHECK(backCampos.Get_campo(0).Get_valor() == expected);
    FUZZ_CHECK(backCampos.Get_campo(1).Get_valor() == expected);
    FUZZ_CHECK(backRaiz.Get_cabecera().element().attribute(QStringLiteral("nota")) == expected);
    FUZZ_CHECK(informe::calcularResumen(backRaiz) == stored);
}

void primeraLectura(const QByteArray &input)
{
    fuzz::conClave();
    static const TCrypto crypto;
    const QString ruta = QDir(fuzz::carpeta()).filePath(QStringLiteral("R1.qlm"));
    {
        QFile f(ruta);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(crypto.cifrarCon(input, true, QByteArray(8, 's'), QByteArray(16, 'v')));
    }
    XmlDocument referencia;
    const bool esXml = referencia.parse(input);
    const QDomElement elemento = referencia.dom().documentElement();
    const bool esInforme = esXml && (elemento.isNull() || elemento.tagName() == u"solicitud");

    // The reading on a copy, by the rules alone.
    QDomDocument copia = referencia.dom().cloneNode(true).toDocument();
    std::optional<QString> estado, codigo, hash, version;
    if (esInforme) {
        QDomElement raiz = copia.documentElement();
        if (raiz.isNull())
            raiz = copia.appendChild(copia.createElement(QStringLiteral("solicitud"))).toElement();
        modelo::hijo(modelo::hijo(raiz, QStringLiteral("datos")), QStringLiteral("campos"));
        const QDomElement cabecera = modelo::hijo(raiz, QStringLiteral("cabecera"));
        estado = modelo::texto(modelo::hijo(cabecera, QStringLiteral("estado")));
        if (estado)
            codigo = modelo::texto(modelo::hijo(cabecera, QStringLiteral("codigoKORVENAT")));
        if (codigo)
            hash = modelo::texto(modelo::hijo(cabecera, QStringLiteral("hash")));
        if (hash)
            version = modelo::texto(modelo::hijo(cabecera, QStringLiteral("version")));
    }

    Informe informe;
    try {
        informe.cargar(ruta, QStringLiteral("R1"));
    } catch (const xml::XmlError &e) {
        FUZZ_CHECK(!e.message().isEmpty() && !informe.abierto());
        FUZZ_CHECK(!version);
        if (esInforme)
            FUZZ_CHECK(e.message() == u"Element does not contain a single text node");
        return;
    }
    FUZZ_CHECK(version && informe.abierto());
    FUZZ_CHECK(informe.estado() == *estado && informe.codigo() == *codigo &&
               informe.hash() == *hash && informe.version() == *version);
    FUZZ_CHECK(modelo::iguales(informe.documento().dom(), copia));
    // Read again, nothing more comes into being.
    const auto raiz = informe.raiz();
    (void)raiz.Get_datos().Get_campos();
    (void)raiz.Get_cabecera().Get_estado();
    (void)raiz.Get_cabecera().Get_version();
    FUZZ_CHECK(modelo::iguales(informe.documento().dom(), copia));

    bool propio = false;
    if (!hash->isEmpty()) {
        XmlDocument otra;
        otra.dom() = copia.cloneNode(true).toDocument();
        propio = informe::calcularResumen(FicheroDatos::Getsolicitud(otra)) == *hash;
    }
    FUZZ_CHECK(informe.sinCambios() == propio);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    loadSaveReload(input);
    primeraLectura(input);
    // The same bytes as UTF-16 units: controls, lone surrogates and non-characters included.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, (size / 2) * 2);
    storeField(units);
    return 0;
}
