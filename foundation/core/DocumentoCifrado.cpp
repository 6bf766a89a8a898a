/*
 * Moves XML documents between enciphered files and memory. Loading goes through leer, which reads
 * and deciphers, and then cargar, which parses; saving goes through guardar, which serialises, and
 * then guardarTexto, which parses the text as a trial before enciphering it. The same Forma must
 * be used to write and to read a file, as it decides the padding. On failure each step leaves a
 * finished message in `error`, so the step above passes it on unchanged.
 */
#include "core/DocumentoCifrado.h"

#include "core/TCrypto.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace qlm::cifrado {

QString textoNoExiste(const QString &fichero)
{
    return QStringLiteral("No existe el fichero %1").arg(fichero);
}

QString textoNoSeLee(const QString &fichero)
{
    return QStringLiteral("No se puede leer el fichero %1").arg(fichero);
}

QString textoNoSeDescifra(const QString &fichero)
{
    return QStringLiteral("No se puede descifrar el fichero %1").arg(fichero);
}

QString textoNoEsXml(const QString &fichero, const QString &motivo)
{
    // One arg call fills both places: with two chained calls, a "%2" inside the file name would
    // itself be taken for a place to fill.
    return QStringLiteral("El fichero %1 no es un documento válido: %2").arg(fichero, motivo);
}

QString textoNoSeEscribe(const QString &fichero, const QString &motivo)
{
    if (motivo.isEmpty())
        return QStringLiteral("No se puede escribir el fichero %1").arg(fichero);
    return QStringLiteral("No se puede escribir el fichero %1 (%2)").arg(fichero, motivo);
}

// Serves both refusals before writing: a document that cannot be serialised and a text that does
// not parse again.
QString textoNoSeReleeria(const QString &fichero, const QString &motivo)
{
    return QStringLiteral("No se ha escrito el fichero %1: no se podría volver a leer (%2)")
        .arg(fichero, motivo);
}

namespace {

// Returns false so that the writers can report and leave in one statement; the readers ignore the
// result and return nullopt themselves.
bool fallo(QString *error, const QString &motivo)
{
    if (error)
        *error = motivo;
    return false;
}

// The caller's cipher, or one made for this call from the installation's passphrase.
class Cifrado
{
public:
    // m_propio must stay declared before m_crypto: members are initialised in that order, and
    // m_crypto takes its pointer from m_propio when the caller gives no cipher.
    explicit Cifrado(const TCrypto *crypto)
        : m_propio(crypto ? nullptr : std::make_unique<TCrypto>()),
          m_crypto(crypto ? crypto : m_propio.get())
    {
    }
    const TCrypto &operator*() const { return *m_crypto; }

private:
    std::unique_ptr<TCrypto> m_propio;
    const TCrypto *m_crypto;
};

} // namespace

std::optional<QByteArray> leer(const QString &fichero, Forma forma, QString *error,
                               const TCrypto *crypto)
{
    // A folder of that name also gets the "No existe" text, while a link to a file passes, since
    // isFile follows links.
    if (!QFileInfo(fichero).isFile()) {
        fallo(error, textoNoExiste(fichero));
        return std::nullopt;
    }
    QFile file(fichero);
    if (!file.open(QIODevice::ReadOnly)) {
        fallo(error, textoNoSeLee(fichero));
        return std::nullopt;
    }
    const QByteArray cifrado = file.readAll();
    // readAll cannot report a failure by itself and returns whatever it got, so without this test
    // a partly read file would go on to be deciphered.
    if (file.error() != QFileDevice::NoError) {
        fallo(error, textoNoSeLee(fichero));
        return std::nullopt;
    }
    // The temporary Cifrado lives until the end of this statement, so the reference it gives must
    // not be kept beyond it.
    auto plano = (*Cifrado(crypto)).descifrar(cifrado, forma == Forma::ConRelleno);
    if (!plano)
        fallo(error, textoNoSeDescifra(fichero));
    return plano;
}

std::optional<xml::XmlDocument> cargar(const QString &fichero, Forma forma, QString *error,
                                       const TCrypto *crypto)
{
    const auto plano = leer(fichero, forma, error, crypto);
    if (!plano)
        return std::nullopt;
    xml::XmlDocument documento;
    QString motivo;
    // Deciphered bytes that are not XML are noticed only here; a caller of leer alone gets them as
    // they are.
    if (!documento.parse(*plano, &motivo)) {
        fallo(error, textoNoEsXml(fichero, motivo));
        return std::nullopt;
    }
    return documento;
}

bool guardar(const QString &fichero, const xml::XmlDocument &documento, Forma forma, QString *error,
             const TCrypto *crypto)
{
    QByteArray texto;
    try {
        texto = documento.toBytes();
    } catch (const xml::XmlError &e) {
        // The writer refuses what it cannot write: the old file stays.
        return fallo(error, textoNoSeReleeria(fichero, e.message()));
    }
    return guardarTexto(fichero, texto, forma, error, crypto);
}

bool guardarTexto(const QString &fichero, const QByteArray &texto, Forma forma, QString *error,
                  const TCrypto *crypto)
{
    // A document that would not parse again must never replace one that does: the user
    // would lose the whole file, not just the change.
    xml::XmlDocument relectura;
    QString motivo;
    if (!relectura.parse(texto, &motivo))
        return fallo(error, textoNoSeReleeria(fichero, motivo));
    QString razon;
    // The reason goes to a local first, so that `error` receives the full message with the file
    // name around it.
    if (!(*Cifrado(crypto)).escribirCifrado(fichero, texto, forma == Forma::ConRelleno, &razon))
        return fallo(error, textoNoSeEscribe(fichero, razon));
    return true;
}

} // namespace qlm::cifrado
