// A whole "conf.bd" as the programs read it: the input is the deciphered text, stored
// enciphered the way the installation lays the file out. Whatever it holds:
// - the file is read exactly when its text is XML whose element is `ini` (or that has
//   none), and refused with a reason otherwise;
// - every setting reads as the reading rules of the bindings say (checked on a copy of the
//   document read by those rules alone), or fails with them, and reading changes the
//   document only by the missing elements those rules create;
// - the shared language is the stored `idioma`, "es" when the file cannot be read, and the
//   updaters' settings carry the stored server values and the proxy only when `activo` is
//   exactly "si";
// - changing the language writes the file again, enciphered without padding, with the new
//   value and every other setting as it was, and no plain copy beside it; a change that
//   cannot be made leaves the file as it was, and setting the value it already has does not
//   write at all.
#include "ajustes/DatosActualizacion.h"
#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "instalacion/IdiomaCompartido.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"
#include "tests/fuzz/ModeloXml.h"

#include <functional>

using namespace qlm;
using Uxmlini::TXMLIniType;

namespace {

struct Ajuste
{
    const char *grupo;
    const char *nombre;
    std::function<QString(const TXMLIniType &)> leer;
};

#define AJUSTE(grupo, nombre)                                                                      \
    Ajuste                                                                                         \
    {                                                                                              \
#grupo, #nombre, [](const TXMLIniType &i) { return i.Get_##grupo().Get_##nombre(); }       \
    }

// Every setting, group by group in the document's order.
const QList<Ajuste> &ajustes()
{
    static const QList<Ajuste> lista{AJUSTE(proxy, activo),
                                     AJUSTE(proxy, server),
                                     AJUSTE(proxy, pport),
                                     AJUSTE(proxy, autentificacion),
                                     AJUSTE(proxy, user),
                                     AJUSTE(proxy, pwd),
                                     AJUSTE(Configuracion, color),
                                     AJUSTE(Configuracion, menu),
                                     AJUSTE(Configuracion, nejecutables),
                                     AJUSTE(Configuracion, ejecutables),
                                     AJUSTE(Configuracion, dllconfN),
                                     AJUSTE(Configuracion, dllconfF),
                                     AJUSTE(Configuracion, rutaBase),
                                     AJUSTE(Configuracion, idioma),
                                     AJUSTE(Configuracion, Anyo),
                                     AJUSTE(update, servidor),
                                     AJUSTE(update, puerto),
                                     AJUSTE(update, url),
                                     AJUSTE(update, p_comprobar),
                                     AJUSTE(update, p_descarga),
                                     AJUSTE(install, servidor),
                                     AJUSTE(install, puerto),
                                     AJUSTE(install, url),
                                     AJUSTE(install, p_comprobar),
                                     AJUSTE(install, p_descarga),
                                     AJUSTE(servlet, servidor),
                                     AJUSTE(servlet, puerto),
                                     AJUSTE(servlet, obtener),
                                     AJUSTE(servlet, procesar),
                                     AJUSTE(servlet, registrar),
                                     AJUSTE(servlet, modo),
                                     AJUSTE(acrobat, valor),
                                     AJUSTE(java, valor)};
    return lista;
}

using Valores = QList<std::optional<QString>>;

// The settings read by the rules alone, on `doc` (which they change as reading does).
Valores porLasReglas(QDomDocument &doc)
{
    QDomElement raiz = doc.documentElement();
    if (raiz.isNull())
        raiz = doc.appendChild(doc.createElement(QStringLiteral("ini"))).toElement();
    Valores valores;
    for (const Ajuste &a : ajustes()) {
        const QDomElement grupo = modelo::hijo(raiz, QString::fromLatin1(a.grupo));
        valores.append(modelo::texto(modelo::hijo(grupo, QString::fromLatin1(a.nombre))));
    }
    return valores;
}

Valores porLasLigaduras(xml::XmlDocument &doc)
{
    const TXMLIniType ini = Uxmlini::Getini(doc);
    Valores valores;
    for (const Ajuste &a : ajustes()) {
        try {
            valores.append(a.leer(ini));
        } catch (const xml::XmlError &e) {
            FUZZ_CHECK(e.message() == u"Element does not contain a single text node");
            valores.append(std::nullopt);
        }
    }
    return valores;
}

qsizetype indice(const char *grupo, const char *nombre)
{
    for (qsizetype i = 0; i < ajustes().size(); ++i) {
        if (qstrcmp(ajustes()[i].grupo, grupo) == 0 && qstrcmp(ajustes()[i].nombre, nombre) == 0)
            return i;
    }
    std::abort();
}

QByteArray contenido(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sin fichero)");
}

// What the launcher hands an updater, against the stored values.
void paraActualizadores(xml::XmlDocument &doc, const Valores &v)
{
    for (const ajustes::Grupo grupo : {ajustes::Grupo::Instalador, ajustes::Grupo::Actualizador}) {
        const char *g = grupo == ajustes::Grupo::Instalador ? "install" : "update";
        QList<std::optional<QString>> debe{
            v[indice(g, "servidor")],    v[indice(g, "puerto")],     v[indice(g, "url")],
            v[indice(g, "p_comprobar")], v[indice(g, "p_descarga")], v[indice("proxy", "activo")]};
        const bool conProxy = v[indice("proxy", "activo")] == u"si";
        if (conProxy) {
            for (const char *n : {"server", "pport", "user", "pwd"})
                debe.append(v[indice("proxy", n)]);
        }
        const bool legible =
            std::all_of(debe.begin(), debe.end(), [](const auto &x) { return x.has_value(); });
        try {
            const ajustes::DatosActualizacion d =
                ajustes::DesdeConfiguracion(Uxmlini::Getini(doc), grupo, QStringLiteral("Rivido"));
            FUZZ_CHECK(legible);
            FUZZ_CHECK(d.programaAlCerrar == u"Rivido");
            FUZZ_CHECK(d.servidor == *debe[0] && d.puerto == *debe[1] && d.url == *debe[2] &&
                       d.p_comprobar == *debe[3] && d.p_descarga == *debe[4]);
            if (conProxy) {
                FUZZ_CHECK(d.proxyServidor == *debe[6] && d.proxyPuerto == *debe[7] &&
                           d.proxyUsuario == *debe[8] && d.proxyClave == *debe[9]);
            } else {
                FUZZ_CHECK(d.proxyServidor.isEmpty() && d.proxyPuerto.isEmpty() &&
                           d.proxyUsuario.isEmpty() && d.proxyClave.isEmpty());
            }
        } catch (const xml::XmlError &) {
            FUZZ_CHECK(!legible);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::conClave();
    static const TCrypto crypto;
    const QByteArray plano = fuzz::bytes(data, size);
    QDir carpeta(QDir(fuzz::carpeta()).filePath(QStringLiteral("conf")));
    carpeta.removeRecursively();
    FUZZ_CHECK(QDir().mkpath(carpeta.path()));
    const QString fichero = carpeta.filePath(QStringLiteral("conf.bd"));
    {
        QFile f(fichero);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        // A fixed salt and vector: the same input takes the same road every time.
        f.write(crypto.cifrarCon(plano, false, QByteArray(8, 's'), QByteArray(16, 'v')));
    }

    xml::XmlDocument referencia;
    const bool esXml = referencia.parse(plano);
    const QDomElement elemento = referencia.dom().documentElement();
    const bool esIni = esXml && (elemento.isNull() || elemento.tagName() == u"ini");
    QString error;
    std::optional<xml::XmlDocument> doc = configuracion::leer(fichero, &error);
    FUZZ_CHECK(doc.has_value() == esIni);
    if (!doc) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(idioma::LeerCodigo(fichero) == u"es");
        return 0;
    }

    QDomDocument copia = doc->dom().cloneNode(true).toDocument();
    const Valores debe = porLasReglas(copia);
    const Valores leidos = porLasLigaduras(*doc);
    FUZZ_CHECK(leidos == debe);
    FUZZ_CHECK(modelo::iguales(doc->dom(), copia));
    // A second reading finds what the first one made.
    FUZZ_CHECK(porLasLigaduras(*doc) == debe);
    FUZZ_CHECK(modelo::iguales(doc->dom(), copia));

    const std::optional<QString> idioma = debe[indice("Configuracion", "idioma")];
    FUZZ_CHECK(idioma::LeerCodigo(fichero) == (idioma ? *idioma : QStringLiteral("es")));
    paraActualizadores(*doc, debe);

    // The language actions.
    const QByteArray antes = contenido(fichero);
    const QString nuevo = idioma == u"es" ? QStringLiteral("val") : QStringLiteral("es");
    const bool escrito = idioma::EscribirCodigo(fichero, nuevo);
    FUZZ_CHECK(escrito == idioma.has_value());
    FUZZ_CHECK(carpeta.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
               QStringList{QStringLiteral("conf.bd")});
    if (!escrito) {
        FUZZ_CHECK(contenido(fichero) == antes);
        return 0;
    }
    const QByteArray guardado = contenido(fichero);
    const std::optional<QByteArray> texto = crypto.descifrar(guardado, false);
    FUZZ_CHECK(texto && guardado.size() == TCrypto::kHeaderSize + texto->size());
    std::optional<xml::XmlDocument> otra = configuracion::leer(fichero, &error);
    FUZZ_CHECK(otra);
    Valores ahora = porLasLigaduras(*otra);
    Valores esperados = debe;
    esperados[indice("Configuracion", "idioma")] = nuevo;
    FUZZ_CHECK(ahora == esperados);
    FUZZ_CHECK(idioma::EscribirCodigo(fichero, nuevo));
    FUZZ_CHECK(contenido(fichero) == guardado);
    return 0;
}
