// The agency stand-in's service, fed as the report editor feeds it. The first byte chooses:
//   0  a form body read by the service: a body it accepts is the one the editor's encoder
//      writes for the same fields, and any values the editor encodes are read back as sent;
//   1  a report document submitted the way the editor submits it (a number asked for, then
//      the report enciphered with its state and digest): the service accepts it.
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "net/UThttpRTC.h"
#include "peers/servidor-korvenat/Agencia.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

using namespace qlm;

namespace {

const QByteArray kFormulario = "application/x-www-form-urlencoded";

QStringList lineas(const agencia::Campos &campos)
{
    QStringList out;
    for (const auto &[nombre, valor] : campos)
        out.append(nombre + u'=' + valor);
    return out;
}

void formulario(const QByteArray &cuerpo)
{
    QString error;
    if (const auto campos = agencia::leerFormulario(cuerpo, &error))
        FUZZ_CHECK(ThttpRTC::CodificarParametros(lineas(*campos)) == cuerpo);
    else
        FUZZ_CHECK(!error.isEmpty());

    agencia::Agencia servicio({});
    for (const QString ruta :
         {QStringLiteral("/korvenat/obtener"), QStringLiteral("/korvenat/procesar")}) {
        const auto r = servicio.atender(ruta, "POST", kFormulario, cuerpo);
        FUZZ_CHECK(r.estado == 200 && !r.cuerpo.isEmpty());
    }

    // The same bytes as values the editor sends.
    const QStringList valores = QString::fromUtf8(cuerpo).split(u'\n');
    QStringList enviadas;
    for (qsizetype i = 0; i < valores.size(); ++i)
        enviadas.append(QStringLiteral("c%1=").arg(i) + valores[i]);
    const auto leidos = agencia::leerFormulario(ThttpRTC::CodificarParametros(enviadas), &error);
    FUZZ_CHECK(leidos && leidos->size() == valores.size());
    for (qsizetype i = 0; i < valores.size(); ++i)
        FUZZ_CHECK(leidos->at(i).second == fromWin1252(toWin1252(valores[i])));
}

QString palabra(const agencia::Agencia::Respuesta &r)
{
    const QString texto = fromWin1252(r.cuerpo);
    return texto.left(texto.indexOf(QStringLiteral("\r\n")));
}

void informePresentado(const QByteArray &plano)
{
    fuzz::conClave();
    xml::XmlDocument documento;
    if (!documento.parse(plano))
        return;
    // A document whose own text does not read back is the document writer's finding, not
    // the service's.
    if (xml::XmlDocument copia; !copia.parse(documento.toBytes()))
        return;
    std::optional<FicheroDatos::TXMLSolicitudType> raiz;
    try {
        raiz = FicheroDatos::Getsolicitud(documento);
    } catch (const xml::XmlError &) {
        return;
    }

    agencia::Agencia servicio({});
    const QStringList numero{QStringLiteral("proyecto=KORVENAT_2007"),
                             QStringLiteral("aplicacion=QUELM07"), QStringLiteral("version=1.0"),
                             QStringLiteral("origen=00001234A")};
    const auto r1 = servicio.atender(QStringLiteral("/korvenat/obtener"), "POST", kFormulario,
                                     ThttpRTC::CodificarParametros(numero));
    const QString texto = fromWin1252(r1.cuerpo);
    FUZZ_CHECK(texto.startsWith(QStringLiteral("OK\r\n")));
    const QString codigo = texto.mid(4);

    const auto cabecera = raiz->Get_cabecera();
    cabecera.Set_codigoKORVENAT(codigo);
    cabecera.Set_estado(QStringLiteral("Presentada"));
    informe::actualizarResumen(*raiz);
    // A fixed salt and vector: the same input must take the same road every time.
    static const TCrypto crypto;
    const QByteArray cifrado =
        crypto.cifrarCon(documento.toBytes(), true, QByteArray(8, 's'), QByteArray(16, 'v'));
    const QStringList envio{QStringLiteral("proyecto=KORVENAT_2007"),
                            QStringLiteral("aplicacion=QUELM07"),
                            QStringLiteral("version=1.0"),
                            QStringLiteral("codTEVRO=") + codigo,
                            QStringLiteral("xml=") + QString::fromLatin1(cifrado.toBase64()),
                            QStringLiteral("comprobacion=") + TCrypto::ResumenMD5(cifrado)};
    const auto r2 = servicio.atender(QStringLiteral("/korvenat/procesar"), "POST", kFormulario,
                                     ThttpRTC::CodificarParametros(envio));
    if (palabra(r2) != u"DECATEGORIA") {
        std::fprintf(stderr, "report refused: %s\n", r2.cuerpo.constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray resto = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2 == 0)
        formulario(resto);
    else
        informePresentado(resto);
    return 0;
}
