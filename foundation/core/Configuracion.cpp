/*
 * Reads and changes the configuration files on top of the enciphered document functions. Reading,
 * fetching one value and changing all start with leer, which hands out only documents whose root
 * binds. A change is made on the document in memory, and escribir then stores it whole in the same
 * unpadded form that leer expects.
 */
#include "core/Configuracion.h"

#include "core/DocumentoCifrado.h"

namespace qlm::configuracion {

std::optional<xml::XmlDocument> leer(const QString &fichero, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<xml::XmlDocument> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    auto doc = cifrado::cargar(fichero, cifrado::Forma::SinRelleno, error);
    if (!doc)
        return std::nullopt;
    try {
        // The binding is thrown away: the call is made only so that a document with the wrong root
        // throws here.
        Uxmlini::Getini(*doc);
    } catch (const xml::XmlError &e) {
        return fail(e.message());
    }
    return doc;
}

QString leerValor(const QString &fichero,
                  const std::function<QString(const Uxmlini::TXMLIniType &)> &getter,
                  QString *error)
{
    auto doc = leer(fichero, error);
    if (!doc)
        return {};
    try {
        // An empty value and a failed read both return empty text; only `error`, which is written
        // on failure alone, tells them apart, so pass it in empty.
        return getter(Uxmlini::Getini(*doc));
    } catch (const xml::XmlError &e) {
        if (error)
            *error = e.message();
        return {};
    }
}

bool modificar(const QString &fichero,
               const std::function<void(const Uxmlini::TXMLIniType &)> &cambio, QString *error)
{
    auto doc = leer(fichero, error);
    if (!doc)
        return false;
    const QByteArray antes = doc->toBytes();
    try {
        cambio(Uxmlini::Getini(*doc));
    } catch (const xml::XmlError &e) {
        // Elements set before the throw are lost with the document in memory.
        if (error)
            *error = e.message();
        return false;
    }
    // Every start stores the language and the Java path again; an unchanged file is left
    // alone rather than rewritten and synced to disk each time.
    if (doc->toBytes() == antes)
        return true;
    return escribir(fichero, *doc, error);
}

bool escribir(const QString &fichero, const xml::XmlDocument &doc, QString *error)
{
    return cifrado::guardar(fichero, doc, cifrado::Forma::SinRelleno, error);
}

} // namespace qlm::configuracion
