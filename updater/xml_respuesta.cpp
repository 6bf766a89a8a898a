/*
 * Turns the bytes of an `apps` document into plain structs and, when that fails, into a reason the
 * user can read. LeerApps parses, checks the root and copies the values out through the typed
 * bindings. Its failure paths look at the document a second time: DescribirErrorLectura rereads
 * the bytes with a stream reader to find where they break, and elementoNoTexto searches the DOM
 * for the element that is not plain text. LeerApps takes its bytes as they are, so a reply without
 * its declaration has to pass through ConDeclaracion first.
 */
#include "updater/xml_respuesta.h"

#include "updater/Textos.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace qlm::xml_respuesta {

TXMLAppsType Getapps(xml::XmlDocument &doc)
{
    return TXMLAppsType(doc.bindRoot(QStringLiteral("apps")));
}

AppsLeidas LeerValores(const TXMLAppsType &apps)
{
    AppsLeidas leidas;
    leidas.sms_cas = apps.Get_sms_cas();
    leidas.sms_val = apps.Get_sms_val();
    const TXMLAppTypeList lista = apps.Get_app();
    for (int i = 0; i < lista.Count(); ++i) {
        const TXMLAppType app = lista.Items(i);
        // Filled by position: the order must match the fields of AppLeida, and as all four are
        // QString the compiler would not notice a swap.
        leidas.apps.append({app.Get_nombre(), app.Get_version(), app.Get_descripcion_cas(),
                            app.Get_descripcion_val()});
    }
    return leidas;
}

QByteArray ConDeclaracion(const QByteArray &respuesta)
{
    // An empty body is read as a single blank, which the parser then refuses.
    const QByteArray cuerpo = respuesta.isEmpty() ? QByteArray(" ") : respuesta;
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n") + cuerpo;
}

xml::XmlDocument LeerRespuesta(const QByteArray &respuesta)
{
    return xml::XmlDocument::fromBytes(ConDeclaracion(respuesta));
}

QString ProgramaRepetido(const AppsLeidas &leidas)
{
    QSet<QString> nombres;
    for (const AppLeida &app : leidas.apps) {
        if (app.nombre.isEmpty())
            continue;
        // The folded name is only the key, so "Foo" and "FOO" collide while the entry's own
        // spelling is returned. No blanks are trimmed here.
        const QString clave = app.nombre.toCaseFolded();
        if (nombres.contains(clave))
            return app.nombre;
        nombres.insert(clave);
    }
    return {};
}

namespace {

using namespace montador::textos;

// The reader's own words for what it met, in the user's language. Its texts are fixed, so
// each known one has its counterpart; any other is told by its kind alone.
QString motivoLectura(const QXmlStreamReader &lector, const QString &idioma)
{
    const QString ingles = lector.errorString();
    static const QRegularExpression esperado(QStringLiteral("^Expected (.*), but got '(.*)'\\.$"));
    static const QRegularExpression inesperado(QStringLiteral("^Unexpected '(.*)'\\.$"));
    static const QRegularExpression entidad(QStringLiteral("^Entity '(.*)' not declared\\.$"));
    static const QRegularExpression atributo(QStringLiteral("^Attribute '(.*)' redefined\\.$"));
    // Decided by the kind of error, before any wording is compared.
    if (lector.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return en(idioma, kXmlFinPrematuro);
    if (ingles == u"Opening and ending tag mismatch.")
        return en(idioma, kXmlEtiquetas);
    if (ingles == u"Extra content at end of document.")
        return en(idioma, kXmlContenidoExtra);
    if (ingles == u"Invalid XML character." || ingles == u"Invalid character reference." ||
        ingles == u"Encountered incorrectly encoded content.")
        return en(idioma, kXmlCaracter);
    if (ingles == u"Start tag expected.")
        return en(idioma, kXmlEtiquetaEsperada);
    if (ingles.startsWith(u"Encoding ") || ingles.endsWith(u" is an invalid encoding name."))
        return en(idioma, kXmlCodificacion);
    if (const auto m = esperado.match(ingles); m.hasMatch()) {
        // The tokens expected come as "'a', 'b', or 'c'": only the joining word is English.
        QString lista = m.captured(1);
        // ", or " has to go first: replacing " or " alone would turn "'b', or 'c'" into "'b', o
        // 'c'" and leave the comma behind.
        lista.replace(QStringLiteral(", or "), QStringLiteral(" o "));
        lista.replace(QStringLiteral(" or "), QStringLiteral(" o "));
        // Exactly two quotes mean a single token, so 'a' becomes «a»; a longer list keeps its own
        // quotes.
        if (lista.startsWith(u'\'') && lista.endsWith(u'\'') && lista.count(u'\'') == 2)
            lista = u'«' + lista.mid(1, lista.size() - 2) + u'»';
        // Both values go in with one arg() call, so a "%2" inside the first is not taken for a
        // placeholder.
        return en(idioma, kXmlEsperado).arg(lista, m.captured(2));
    }
    if (const auto m = inesperado.match(ingles); m.hasMatch())
        return en(idioma, kXmlInesperado).arg(m.captured(1));
    if (const auto m = entidad.match(ingles); m.hasMatch())
        return en(idioma, kXmlEntidad).arg(m.captured(1));
    if (const auto m = atributo.match(ingles); m.hasMatch())
        return en(idioma, kXmlAtributoRepetido).arg(m.captured(1));
    return en(idioma, kXmlMalFormado);
}

// The first text element of the reply that holds more than one text: its name.
QString elementoNoTexto(const QDomElement &apps)
{
    const auto malo = [](const QDomElement &padre, const QString &nombre) {
        const QDomElement e = padre.firstChildElement(nombre);
        // A missing or empty element is acceptable and simply has no text.
        if (e.isNull() || !e.hasChildNodes())
            return false;
        const QDomNodeList hijos = e.childNodes();
        // Only a lone text or CDATA node passes: "a<b/>c" has three children and is reported.
        return hijos.count() != 1 || !(hijos.at(0).isText() || hijos.at(0).isCDATASection());
    };
    for (const char *n : {"sms_cas", "sms_val"}) {
        if (malo(apps, QString::fromLatin1(n)))
            return QString::fromLatin1(n);
    }
    for (QDomElement app = apps.firstChildElement(QStringLiteral("app")); !app.isNull();
         app = app.nextSiblingElement(QStringLiteral("app"))) {
        for (const char *n : {"nombre", "version", "descripcion_cas", "descripcion_val"}) {
            if (malo(app, QString::fromLatin1(n)))
                return QString::fromLatin1(n);
        }
    }
    return {};
}

} // namespace

QString DescribirErrorLectura(const QByteArray &documento, const QString &idioma)
{
    // Read as XmlDocument reads it, so that the reader stops at the same place.
    QXmlStreamReader lector(documento);
    lector.setNamespaceProcessing(false);
    // Notes whether any element was seen, so that input ending without an error but also without a
    // root still gets a reason.
    bool elemento = false;
    while (!lector.atEnd()) {
        if (lector.readNext() == QXmlStreamReader::StartElement)
            elemento = true;
    }
    if (!lector.hasError() && elemento)
        return {};
    const QString motivo =
        lector.hasError() ? motivoLectura(lector, idioma) : en(idioma, kXmlEtiquetaEsperada);
    // The reader counts lines from 1 but columns from 0.
    return en(idioma, kEnLineaColumna)
        .arg(motivo)
        .arg(lector.lineNumber())
        .arg(lector.columnNumber());
}

// On failure the reason is written through `error` without a null test, so the caller must pass a
// valid pointer; on success it is left untouched.
std::optional<AppsLeidas> LeerApps(const QByteArray &documento, const QString &idioma,
                                   QString *error)
{
    xml::XmlDocument doc;
    if (!doc.parse(documento)) {
        QString motivo = DescribirErrorLectura(documento, idioma);
        // The stream reader may accept what the parser refused; the user then gets the general
        // text instead of an empty one.
        if (motivo.isEmpty())
            motivo = en(idioma, kXmlMalFormado) + u'.';
        *error = motivo;
        return std::nullopt;
    }
    const QDomElement raiz = doc.dom().documentElement();
    // Compared exactly, case included, and before binding, so a different root gets its own
    // message.
    if (raiz.tagName() != u"apps") {
        *error = en(idioma, kXmlNoEsApps) + u'.';
        return std::nullopt;
    }
    try {
        return LeerValores(Getapps(doc));
    } catch (const xml::XmlError &) {
        // The exception does not say here which element failed, so the tree is searched for it; if
        // none is found, the general text is used.
        const QString nombre = elementoNoTexto(raiz);
        *error = nombre.isEmpty() ? en(idioma, kXmlMalFormado) + u'.'
                                  : en(idioma, kXmlNoEsTexto).arg(nombre) + u'.';
        return std::nullopt;
    }
}

} // namespace qlm::xml_respuesta
