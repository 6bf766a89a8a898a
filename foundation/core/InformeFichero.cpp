/*
 * Builds report paths and creates, digests, loads and saves report files, leaving the cipher to
 * TCrypto and the cifrado functions. Loading asks for the padded form, so a file that may still be
 * unpadded has to go through ComprobarFormatoFichero before cargarInforme. The digest functions
 * change the document in memory, not the file: a save that must carry a fresh digest needs
 * actualizarResumen before guardarInforme, which takes the document as const.
 */
#include "core/InformeFichero.h"

#include "core/DocumentoCifrado.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qlm::informe {

bool nombreValido(const QString &nombre)
{
    if (nombre.isEmpty() || nombre == u"." || nombre == u"..")
        return false;
    for (QChar c : nombre) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<QString> rutaInforme(const QString &carpeta, const QString &nombre,
                                   const QString &extension, QString *error)
{
    if (!nombreValido(nombre)) {
        if (error)
            *error = QStringLiteral("El nombre del informe no es válido: %1").arg(nombre);
        return std::nullopt;
    }
    return QDir(carpeta).filePath(nombre + extension);
}

QString calcularResumen(const FicheroDatos::TXMLSolicitudType &raiz)
{
    // The digest must not depend on its own earlier value. The change reaches the caller's
    // document through the const handle, so whoever wants to compare with the stored digest has to
    // read it before this call.
    raiz.Get_cabecera().Set_hash(QString());
    return TCrypto::ResumenSHA256Texto(raiz.xml());
}

QString actualizarResumen(const FicheroDatos::TXMLSolicitudType &raiz)
{
    QString resumen;
    try {
        resumen = calcularResumen(raiz);
    } catch (const xml::XmlError &) {
        resumen.clear();
    }
    raiz.Get_cabecera().Set_hash(resumen);
    return resumen;
}

bool crearInformeNuevo(const QString &ruta, const Identidad &identidad, QString *error)
{
    if (QFileInfo::exists(ruta)) {
        if (error)
            *error = QStringLiteral("Ya existe el informe %1").arg(ruta);
        return false;
    }
    xml::XmlDocument doc = xml::XmlDocument::withDeclaration();
    const auto cabecera = FicheroDatos::Getsolicitud(doc).Get_cabecera();
    cabecera.Set_versionform(identidad.versionform);
    cabecera.Set_versionproy(identidad.versionproy);
    cabecera.Set_version(identidad.version);
    TCrypto crypto;
    if (!guardarInforme(ruta, doc, crypto)) {
        if (error)
            *error = QStringLiteral("No se ha podido escribir el informe %1").arg(ruta);
        return false;
    }
    return true;
}

CabeceraLeida leerCabecera(const FicheroDatos::TXMLSolicitudType &raiz)
{
    // Without a header this is a null element, whose children are null too, so all six fields come
    // back empty.
    const QDomElement cabecera = raiz.element().firstChildElement(QStringLiteral("cabecera"));
    auto texto = [&cabecera](const QString &nombre) {
        const QDomElement e = cabecera.firstChildElement(nombre);
        return e.isNull() ? QString() : xml::XmlNode::textOf(e);
    };
    CabeceraLeida c;
    c.versionform = texto(QStringLiteral("versionform"));
    c.versionproy = texto(QStringLiteral("versionproy"));
    c.version = texto(QStringLiteral("version"));
    c.estado = texto(QStringLiteral("estado"));
    c.codigo = texto(QStringLiteral("codigoKORVENAT"));
    c.hash = texto(QStringLiteral("hash"));
    return c;
}

Formato ComprobarFormatoFichero(const QString &ruta, const TCrypto &crypto)
{
    QFile file(ruta);
    if (!file.exists())
        return Formato::NoExiste;
    if (!file.open(QIODevice::ReadOnly))
        throw xml::XmlError(QStringLiteral("No se puede leer el informe %1").arg(ruta));
    const QByteArray cifrado = file.readAll();
    // Closed here because the conversion below replaces the file at this same path.
    file.close();

    // The pad check comes before the parse: the tail rule deciphers an unpadded file
    // correctly in either form, so a parse alone would take many older files for current ones.
    xml::XmlDocument probe;
    // Padded text always fills whole blocks and is never empty: 30 bytes of XML get 2 pad bytes
    // and give a body of 32. The test for a positive body also keeps back() off an empty array.
    const qsizetype body = cifrado.size() - TCrypto::kHeaderSize;
    const auto completo = crypto.descifrar(cifrado, false);
    if (completo && body > 0 && body % 16 == 0) {
        const int pad = static_cast<unsigned char>(completo->back());
        // The last byte alone proves little: unpadded XML ending in a newline (10) passes the
        // range test too. Parsing then decides, because dropping ten bytes normally cuts into the
        // closing tag.
        if (pad >= 1 && pad <= 16 && probe.parse(TCrypto::QuitarRelleno(*completo)))
            return Formato::Actual;
    }
    // The whole deciphered text is tried as the unpadded form. A missing passphrase or a file
    // shorter than its header also ends here, with nothing written.
    if (!completo || !probe.parse(*completo))
        return Formato::Ilegible;
    if (!crypto.escribirCifrado(ruta, *completo, true))
        throw xml::XmlError(QStringLiteral("No se ha podido convertir el informe %1").arg(ruta));
    return Formato::Convertido;
}

xml::XmlDocument cargarInforme(const QString &ruta, const TCrypto &crypto)
{
    QString error;
    auto documento = cifrado::cargar(ruta, cifrado::Forma::ConRelleno, &error, &crypto);
    if (!documento)
        throw xml::XmlError(error);
    // The optional's content is not moved implicitly on return, so without the move the document
    // would be copied.
    return std::move(*documento);
}

bool guardarInforme(const QString &ruta, const xml::XmlDocument &doc, const TCrypto &crypto,
                    QString *error)
{
    return cifrado::guardar(ruta, doc, cifrado::Forma::ConRelleno, error, &crypto);
}

} // namespace qlm::informe
