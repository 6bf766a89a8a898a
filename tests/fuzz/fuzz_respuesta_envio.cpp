// The agency's replies to the two submission requests, read as the submission reads them.
// Each input is the reply to both requests, in turn. A reading of the reply written here
// on its own (less the bytes up to the blank at both ends, the word before the first CR LF,
// compared byte for byte) decides what must happen:
// - the number request takes a number exactly when the word is "OK" and a number (every
//   line after the first, without control characters) follows: the number goes into the
//   report, survives its saving with a digest that still matches and travels to the
//   agency's form reader unchanged; any other reply is refused, nothing is stored, and the
//   user is told why ("version", "acceso" and any other word each in their own words);
// - the report request takes the report as presented exactly when the word is
//   "DECATEGORIA", and tells the user of "versió", "accés", "HASHROIN" or any other word.
#include "core/Configuracion.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "docs/Clock.h"
#include "net/UThttpRTC.h"
#include "peers/servidor-korvenat/Formulario.h"
#include "report/Principal.h"
#include "shell/RespuestaAgencia.h"
#include "shell/UEnvioDatos.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

using namespace qlm;

namespace {

// The submission enciphers the report with fresh random bytes and logs the time: in this
// target both are fixed, so that the same input takes the same road every time (the form
// encoder branches on the Base64 text of the enciphered report).
unsigned g_azar = 0;

} // namespace

// Stands in for the library's generator in this target only.
extern "C" int RAND_bytes(unsigned char *buf, int num)
{
    for (int i = 0; i < num; ++i)
        buf[i] = static_cast<unsigned char>((g_azar++ * 167u + 13u) >> 3);
    return 1;
}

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

struct Principal : IPrincipal
{
    QString carpeta;
    xml::XmlDocument textos;
    int Idioma() const override { return 0; }
    QString GetVersion() const override { return QStringLiteral("1.0"); }
    QString CarpetaPrograma() const override { return carpeta; }
    xml::XmlDocument &TextosInterfaz() override { return textos; }
    IErrores *Errores() override { return nullptr; }
    void HabilitarEnvio(bool) override {}
    void MostrarNavegacion(bool) override {}
    QString BuscarJava() const override { return {}; }
    QString VersionAcrobat() const override { return QStringLiteral("0"); }
};

// The agency answers every request with the input.
struct Interaccion : IInteraccionEnvio
{
    QByteArray respuesta;
    int conexiones = 0;
    QStringList avisos;
    void Aviso(const QString &texto) override { avisos.append(texto); }
    bool Pregunta(const QString &) override { return false; }
    bool Confirmar() override { return true; }
    void Conectar(tfConexion &conexion, const QString &) override
    {
        ++conexiones;
        conexion.Respuesta = respuesta;
    }
    void MostrarErrorPresentacion(const QString &) override {}
};

struct Ventana : IInformeEnvio
{
    QString estado;
    std::optional<QString> guardado;
    int presentaciones = 0;
    QString NombreInforme() const override { return QStringLiteral("R1"); }
    QString TextoControl(const QString &nombre) const override
    {
        return nombre == u"ipf" ? QStringLiteral("12345678Z") : QString();
    }
    void Validar() override {}
    bool Guardar() override { return true; }
    QString Estado() const override { return estado; }
    void SetEstado(const QString &e) override { estado = e; }
    QString Codigo() const override { return {}; }
    void SetCodigo(const QString &) override {}
    bool GuardarNumero(const QString &numero) override
    {
        guardado = numero;
        return true;
    }
    void MostrarCodigoInforme(const QString &) override { ++presentaciones; }
    void DeshabilitarEdicion() override {}
    void GenerarInforme() override {}
};

// The program's folder with both configuration files and one report, made once.
QString programa()
{
    static const QString carpeta = [] {
        fuzz::conClave();
        const QDir raiz(fuzz::carpeta());
        raiz.mkpath(QStringLiteral("prog/Solicitudes"));
        const QString prog = raiz.filePath(QStringLiteral("prog")) + u'/';
        xml::XmlDocument propia = xml::XmlDocument::fromBytes(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><servlet><servidor>127.0.0.1</servidor>"
            "<puerto>9</puerto><obtener>/korvenat/obtener</obtener><procesar>/korvenat/procesar"
            "</procesar><modo>no</modo></servlet></ini>");
        FUZZ_CHECK(configuracion::escribir(prog + QStringLiteral("conf.bd"), propia));
        xml::XmlDocument compartida = xml::XmlDocument::fromBytes(
            "<?xml version=\"1.0\" "
            "encoding=\"UTF-8\"?><ini><proxy><activo>no</activo></proxy></ini>");
        FUZZ_CHECK(configuracion::escribir(raiz.filePath(QStringLiteral("conf.bd")), compartida));
        FUZZ_CHECK(informe::crearInformeNuevo(
            prog + QStringLiteral("Solicitudes/R1.qlm"),
            {QStringLiteral("QUELM07"), QStringLiteral("06/09/2007"), QStringLiteral("1.0")}));
        return prog;
    }();
    return carpeta;
}

struct Leida
{
    QByteArray palabra;
    QByteArray texto;
};

Leida leer(const QByteArray &bytes)
{
    qsizetype i = 0;
    qsizetype f = bytes.size();
    while (i < f && quint8(bytes.at(i)) <= 32)
        ++i;
    while (f > i && quint8(bytes.at(f - 1)) <= 32)
        --f;
    const QByteArray texto = bytes.mid(i, f - i);
    const qsizetype salto = texto.indexOf("\r\n");
    return {salto < 0 ? texto : texto.left(salto), texto};
}

std::optional<QString> numeroDe(const QByteArray &texto)
{
    const qsizetype salto = texto.indexOf("\r\n");
    if (salto < 0)
        return std::nullopt;
    const QString numero = fromWin1252(texto.mid(salto + 2));
    if (numero.isEmpty())
        return std::nullopt;
    for (const QChar c : numero) {
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return numero;
}

void envio(const QByteArray &respuesta)
{
    Principal principal;
    principal.carpeta = programa();
    QFile::remove(principal.carpeta + QStringLiteral("log.bd"));
    Interaccion interaccion;
    interaccion.respuesta = respuesta;
    Ventana ventana;
    TEnvioDatos envio(principal, interaccion);
    const Leida r = leer(respuesta);
    const QString texto = fromWin1252(r.texto);

    const bool obtenido = envio.ObtenerNumero(ventana);
    FUZZ_CHECK(interaccion.conexiones == 1 && interaccion.avisos.isEmpty());
    const std::optional<QString> numero = r.palabra == "OK" ? numeroDe(r.texto) : std::nullopt;
    FUZZ_CHECK(obtenido == numero.has_value());
    FUZZ_CHECK(ventana.guardado == numero);
    if (numero) {
        FUZZ_CHECK(envio.UltimoError().isEmpty());
        numeroGuardado(*numero);
    } else if (r.palabra == "version") {
        FUZZ_CHECK(envio.UltimoError().startsWith(
            QStringLiteral("Usted tiene instalada la versión 1.0 es necesario que se descargue")));
    } else if (r.palabra == "acceso") {
        FUZZ_CHECK(envio.UltimoError().startsWith(
            QStringLiteral("Usted no tiene autorización para usar este servicio.")));
    } else if (r.palabra != "OK") {
        FUZZ_CHECK(envio.UltimoError() ==
                   QStringLiteral("Se ha producido el siguiente error:.") + texto);
    } else {
        FUZZ_CHECK(!envio.UltimoError().isEmpty());
    }

    envio.EnviarDatos(ventana);
    FUZZ_CHECK(interaccion.conexiones == 2 && interaccion.avisos.isEmpty());
    const bool presentada = r.palabra == "DECATEGORIA";
    FUZZ_CHECK((ventana.estado == u"Presentada") == presentada);
    FUZZ_CHECK(ventana.presentaciones == (presentada ? 1 : 0));
    if (presentada)
        FUZZ_CHECK(envio.UltimoError().isEmpty());
    else if (r.palabra == "versi\xF3")
        FUZZ_CHECK(envio.UltimoError().startsWith(QStringLiteral("Usted tiene instalada")));
    else if (r.palabra == "acc\xE9s")
        FUZZ_CHECK(envio.UltimoError().startsWith(QStringLiteral("Usted no esta autorizado")));
    else if (r.palabra == "HASHROIN")
        FUZZ_CHECK(envio.UltimoError().startsWith(QStringLiteral("Error al comprobar los datos")));
    else
        FUZZ_CHECK(envio.UltimoError() ==
                   QStringLiteral("Error al contactar con el servidor, por favor, intentarlo más "
                                  "tarde. Error: ") +
                       texto);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    g_azar = 0;
    Clock::setOverride(QDateTime(QDate(2007, 9, 6), QTime(10, 30)));
    const QByteArray bytes = fuzz::bytes(data, size);
    const respuesta_agencia::Respuesta r = respuesta_agencia::Leer(bytes);
    FUZZ_CHECK(r.texto.startsWith(r.palabra));
    FUZZ_CHECK(!r.palabra.contains(QStringLiteral("\r\n")));
    if (!r.texto.isEmpty())
        FUZZ_CHECK(!blanco(r.texto.front()) && !blanco(r.texto.back()));
    envio(bytes);
    return 0;
}
