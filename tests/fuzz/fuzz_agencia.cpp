// The agency stand-in's service, fed as the report editor feeds it. The first byte chooses:
//   0  a form body read by the service: a body it accepts is the one the editor's encoder
//      writes for the same fields, and any values the editor encodes are read back as sent.
//      Sent to the number request, the body gets "OK" and a new eight-digit number exactly
//      when it holds the four fields the editor sends, in order, with this project and
//      program and a nine-character origin; a form it cannot read, other fields or another
//      origin get "ERROR", another project or program "acceso". Sent to the report request
//      it is never taken as a report: no number was handed out for it.
//   1  a report document the editor accepts, submitted the way the editor submits it (a
//      number asked for, then the report enciphered with its state and digest): the service
//      accepts it once; the same report again, or with one character of its text or of its
//      check value changed, is refused.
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

QString palabra(const agencia::Agencia::Respuesta &r)
{
    const QString texto = fromWin1252(r.cuerpo);
    return texto.left(texto.indexOf(QStringLiteral("\r\n")));
}

bool numeroNuevo(const QString &texto, int esperado)
{
    return texto == QStringLiteral("OK\r\n%1").arg(esperado, 8, 10, QLatin1Char('0'));
}

void formulario(const QByteArray &cuerpo)
{
    QString error;
    const auto campos = agencia::leerFormulario(cuerpo, &error);
    if (campos)
        FUZZ_CHECK(ThttpRTC::CodificarParametros(lineas(*campos)) == cuerpo);
    else
        FUZZ_CHECK(!error.isEmpty());

    // What the number request must answer.
    QString debe = QStringLiteral("ERROR");
    if (campos && campos->size() == 4 && campos->at(0).first == u"proyecto" &&
        campos->at(1).first == u"aplicacion" && campos->at(2).first == u"version" &&
        campos->at(3).first == u"origen") {
        if (campos->at(0).second != u"KORVENAT_2007" || campos->at(1).second != u"QUELM07")
            debe = QStringLiteral("acceso");
        else if (campos->at(3).second.size() == 9)
            debe = QStringLiteral("OK");
    }
    agencia::Agencia servicio({});
    for (int vez = 1; vez <= 2; ++vez) {
        const auto r =
            servicio.atender(QStringLiteral("/korvenat/obtener"), "POST", kFormulario, cuerpo);
        FUZZ_CHECK(r.estado == 200 && palabra(r) == debe);
        if (debe == u"OK")
            FUZZ_CHECK(numeroNuevo(fromWin1252(r.cuerpo), vez));
    }
    const auto r =
        servicio.atender(QStringLiteral("/korvenat/procesar"), "POST", kFormulario, cuerpo);
    FUZZ_CHECK(r.estado == 200 && palabra(r) != u"DECATEGORIA");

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

    // What the editor refuses to number or present (a header it cannot write) is not sent.
    try {
        const auto cabecera = raiz->Get_cabecera();
        cabecera.Set_codigoKORVENAT(codigo);
        cabecera.Set_estado(QStringLiteral("Presentada"));
    } catch (const xml::XmlError &) {
        return;
    }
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
    const QByteArray formularioEnvio = ThttpRTC::CodificarParametros(envio);
    const auto r2 = servicio.atender(QStringLiteral("/korvenat/procesar"), "POST", kFormulario,
                                     formularioEnvio);
    if (palabra(r2) != u"DECATEGORIA") {
        std::fprintf(stderr, "report refused: %s\n", r2.cuerpo.constData());
        std::abort();
    }
    // Once only.
    const auto otra = servicio.atender(QStringLiteral("/korvenat/procesar"), "POST", kFormulario,
                                       formularioEnvio);
    FUZZ_CHECK(palabra(otra) == u"ERROR");

    // Changed on the way: one character of the report text, or of the check value. Sent to
    // a service that has just handed out the same number.
    const qsizetype base64 = formularioEnvio.indexOf("&xml=") + 5;
    const qsizetype md5 = formularioEnvio.indexOf("&comprobacion=") + 14;
    for (const qsizetype lugar : {base64 + (plano.size() * 7) % ((md5 - 14 - base64) / 2), md5}) {
        agencia::Agencia otroServicio({});
        const auto r3 = otroServicio.atender(QStringLiteral("/korvenat/obtener"), "POST",
                                             kFormulario, ThttpRTC::CodificarParametros(numero));
        FUZZ_CHECK(fromWin1252(r3.cuerpo).mid(4) == codigo);
        QByteArray cambiado = formularioEnvio;
        // Another character the form carries as it is.
        cambiado[lugar] = cambiado.at(lugar) == 'A' ? 'B' : 'A';
        const auto r4 = otroServicio.atender(QStringLiteral("/korvenat/procesar"), "POST",
                                             kFormulario, cambiado);
        FUZZ_CHECK(palabra(r4) != u"DECATEGORIA");
    }

    // A report whose digest does not match its text, enciphered and checked as sent.
    xml::XmlDocument otro;
    FUZZ_CHECK(otro.parse(documento.toBytes()));
    FicheroDatos::Getsolicitud(otro).Get_cabecera().Set_hash(QString(64, u'0'));
    const QByteArray otroCifrado =
        crypto.cifrarCon(otro.toBytes(), true, QByteArray(8, 's'), QByteArray(16, 'v'));
    QStringList otroEnvio = envio;
    otroEnvio[4] = QStringLiteral("xml=") + QString::fromLatin1(otroCifrado.toBase64());
    otroEnvio[5] = QStringLiteral("comprobacion=") + TCrypto::ResumenMD5(otroCifrado);
    agencia::Agencia otroServicio({});
    (void)otroServicio.atender(QStringLiteral("/korvenat/obtener"), "POST", kFormulario,
                               ThttpRTC::CodificarParametros(numero));
    const auto r5 = otroServicio.atender(QStringLiteral("/korvenat/procesar"), "POST", kFormulario,
                                         ThttpRTC::CodificarParametros(otroEnvio));
    FUZZ_CHECK(palabra(r5) == u"HASHROIN");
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
