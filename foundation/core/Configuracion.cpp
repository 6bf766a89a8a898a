#include "core/Configuracion.h"

#include "core/TCrypto.h"

#include <QFileInfo>

namespace qlm::configuracion {

std::optional<xml::XmlDocument> leer(const QString &fichero, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<xml::XmlDocument> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!QFileInfo::exists(fichero))
        return fail(QStringLiteral("No existe el fichero %1").arg(fichero));
    TCrypto crypto;
    const auto plano = crypto.DescifrarFicheroAStream(fichero);
    if (!plano)
        return fail(QStringLiteral("No se puede leer el fichero %1").arg(fichero));
    xml::XmlDocument doc;
    QString parseError;
    if (!doc.parse(*plano, &parseError))
        return fail(parseError);
    try {
        Uxmlini::Getini(doc);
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
    try {
        cambio(Uxmlini::Getini(*doc));
    } catch (const xml::XmlError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    if (!escribir(fichero, *doc)) {
        if (error)
            *error = QStringLiteral("No se puede escribir el fichero %1").arg(fichero);
        return false;
    }
    return true;
}

bool escribir(const QString &fichero, const xml::XmlDocument &doc)
{
    TCrypto crypto;
    return crypto.escribirCifrado(fichero, doc.toBytes(), false);
}

} // namespace qlm::configuracion
