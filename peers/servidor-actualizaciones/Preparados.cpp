/*
 * Prepares in memory the material of an update server: ZIP archives, packages that join
 * application archives with an XML manifest, detached signatures of installers, and a short-lived
 * certificate authority with one server certificate. Entries listed from a folder can feed the
 * archive builder, whose output can serve as an application's archive inside a package. The
 * private key from the key generator is the PEM that the signing function expects. Nothing is
 * shared between calls, and failures surface as std::runtime_error.
 */
#include "peers/servidor-actualizaciones/Preparados.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace qlm::peers {

namespace {

// Unwinding releases the smart pointers, but not a raw handle: callers holding a zip_t must
// discard it before coming here.
[[noreturn]] void fallar(const QString &texto)
{
    throw std::runtime_error(texto.toStdString());
}

// The entities this produces (for &, <, > and the double quote) are all predefined in XML, so the
// result needs no DTD.
QByteArray escaparXml(const QString &t)
{
    QString s = t.toHtmlEscaped();
    return s.toUtf8();
}

// The free function is a template argument, so the deleter has no state and a null pointer never
// reaches it through unique_ptr.
template <class T, void (*F)(T *)> struct Borrar
{
    void operator()(T *p) const { F(p); }
};
using Clave = std::unique_ptr<EVP_PKEY, Borrar<EVP_PKEY, EVP_PKEY_free>>;
using Bio = std::unique_ptr<BIO, Borrar<BIO, BIO_free_all>>;
using Certificado = std::unique_ptr<X509, Borrar<X509, X509_free>>;

// The pointer obtained belongs to the BIO; the QByteArray copies the bytes, so the result outlives
// it.
QByteArray leerBio(BIO *b)
{
    char *datos = nullptr;
    const long n = BIO_get_mem_data(b, &datos);
    return QByteArray(datos, n);
}

// With neither cipher nor password the PEM comes out unencrypted, which lets FirmarSetup load it
// without asking for a passphrase.
QByteArray privadaPem(EVP_PKEY *k)
{
    Bio b(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(b.get(), k, nullptr, nullptr, 0, nullptr, nullptr))
        fallar(QStringLiteral("no se puede escribir la clave"));
    return leerBio(b.get());
}

QByteArray publicaPem(EVP_PKEY *k)
{
    Bio b(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PUBKEY(b.get(), k))
        fallar(QStringLiteral("no se puede escribir la clave pública"));
    return leerBio(b.get());
}

QByteArray certificadoPem(X509 *c)
{
    Bio b(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(b.get(), c))
        fallar(QStringLiteral("no se puede escribir el certificado"));
    return leerBio(b.get());
}

Clave claveEc()
{
    Clave k(EVP_EC_gen("P-256"));
    if (!k)
        fallar(QStringLiteral("no se puede crear una clave"));
    return k;
}

// Must run before the certificate is signed, since the signature covers the extensions. `valor`
// uses OpenSSL's configuration syntax, where a leading "critical," sets the critical flag.
void extension(X509 *c, X509 *emisor, int nid, const char *valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emisor, c, nullptr, nullptr, 0);
    X509_EXTENSION *e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!e)
        fallar(QStringLiteral("extensión no válida"));
    // X509_add_ext stores a copy, at the end because of the -1, so this one is still ours to free.
    X509_add_ext(c, e, -1);
    X509_EXTENSION_free(e);
}

// A null `emisor` makes a self-signed certificate: the subject is also the issuer, and
// `claveEmisor` must then be the same key as `clave`.
Certificado certificado(EVP_PKEY *clave, const char *nombre, X509 *emisor, EVP_PKEY *claveEmisor,
                        long serie, bool autoridad)
{
    Certificado c(X509_new());
    // The field counts from zero: 2 means X.509 v3, the version that admits extensions.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serie);
    // Starting an hour in the past tolerates a client whose clock runs slightly behind; the end is
    // seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 7L * 24 * 3600);
    X509_set_pubkey(c.get(), clave);
    X509_NAME *n = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(nombre), -1, -1, 0);
    X509_set_issuer_name(c.get(), emisor ? X509_get_subject_name(emisor) : n);
    X509 *firmante = emisor ? emisor : c.get();
    if (autoridad) {
        extension(c.get(), firmante, NID_basic_constraints, "critical,CA:TRUE");
        extension(c.get(), firmante, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        extension(c.get(), firmante, NID_basic_constraints, "critical,CA:FALSE");
        // Clients check the host against these names, so both the loopback address and "localhost"
        // must be listed.
        extension(c.get(), firmante, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        extension(c.get(), firmante, NID_ext_key_usage, "serverAuth");
    }
    // Comes last: changing any signed field afterwards would invalidate the signature.
    if (!X509_sign(c.get(), claveEmisor, EVP_sha256()))
        fallar(QStringLiteral("no se puede firmar el certificado"));
    return c;
}

} // namespace

// The archive is built in a temporary folder and read back whole; the folder disappears on return
// or on an exception.
QByteArray CrearZip(const QList<EntradaZip> &entradas)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fallar(QStringLiteral("sin carpeta temporal"));
    const QString ruta = dir.filePath(QStringLiteral("a.zip"));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        fallar(QStringLiteral("no se puede crear el archivo"));
    for (const EntradaZip &e : entradas) {
        const QByteArray nombre = e.nombre.toUtf8();
        zip_int64_t i = -1;
        if (e.carpeta) {
            i = zip_dir_add(z, nombre.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip keeps the pointer until the archive is written: copy into its care.
            void *copia = std::malloc(size_t(qMax<qsizetype>(1, e.datos.size())));
            std::memcpy(copia, e.datos.constData(), size_t(e.datos.size()));
            // The final 1 hands `copia` to the source, which frees it from then on; only when no
            // source was created is it freed here.
            zip_source_t *s = zip_source_buffer(z, copia, zip_uint64_t(e.datos.size()), 1);
            if (!s) {
                std::free(copia);
                zip_discard(z);
                fallar(QStringLiteral("sin memoria"));
            }
            // Success passes the source to the archive, while failure leaves it with us. Without
            // an overwrite flag a repeated name is refused, so duplicate entries end in an
            // exception.
            i = zip_file_add(z, nombre.constData(), s, ZIP_FL_ENC_UTF_8);
            if (i < 0)
                zip_source_free(s);
        }
        if (i < 0) {
            // The message belongs to the archive, so it is copied before zip_discard destroys it.
            const QString texto = QString::fromLocal8Bit(zip_strerror(z));
            zip_discard(z);
            fallar(texto);
        }
        // Precedence, from weakest to strongest: folder or plain file, executable, link, and an
        // explicit nonzero `modo`, which must carry the file type bits too.
        mode_t modo = e.carpeta ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        if (e.enlace)
            modo = S_IFLNK | 0777;
        else if (e.ejecutable)
            modo = S_IFREG | 0755;
        if (e.modo != 0)
            modo = mode_t(e.modo);
        // Unix permissions live in the upper 16 bits of the attributes: a plain file, octal 100644
        // or 0x81A4, is stored as 0x81A40000.
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(modo) << 16);
    }
    // The contents are really written here. A failed close leaves the archive open, hence the
    // discard.
    if (zip_close(z) != 0) {
        const QString texto = QString::fromLocal8Bit(zip_strerror(z));
        zip_discard(z);
        fallar(texto);
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        fallar(f.errorString());
    return f.readAll();
}

// Symbolic links are not kept as such: one to a file yields the content of its target, one to a
// folder an empty folder entry.
QList<EntradaZip> EntradasDeCarpeta(const QString &carpeta)
{
    QList<EntradaZip> out;
    const QDir base(carpeta);
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QStringList rutas;
    while (it.hasNext())
        rutas << it.next();
    // The iterator promises no order; sorting makes the result repeatable and puts each folder
    // ahead of its contents.
    rutas.sort();
    for (const QString &ruta : rutas) {
        const QFileInfo info(ruta);
        EntradaZip e;
        e.nombre = base.relativeFilePath(ruta);
        if (info.isDir()) {
            e.carpeta = true;
            e.nombre += u'/';
        } else {
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                fallar(f.errorString());
            e.datos = f.readAll();
            e.ejecutable = info.isExecutable();
        }
        out.append(e);
    }
    return out;
}

// Uppercase matters: FirmarSetup signs this very text, so whoever verifies must build it with the
// same case.
QString Sha256Texto(const QByteArray &datos)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex().toUpper());
}

// Unless given, `descripcion_cas` carries the hash of the application's archive and
// `descripcion_val` the hash of no bytes. A given text replaces the hash unchecked, so the
// manifest may disagree with the archive.
QByteArray Manifiesto(const QList<AppPaquete> &apps)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<apps><sms_cas></sms_cas><sms_val></sms_val>";
    for (const AppPaquete &a : apps) {
        xml += "<app><nombre>" + escaparXml(a.nombre) + "</nombre><version>" +
               escaparXml(a.version) + "</version><descripcion_cas>" +
               escaparXml(a.descripcionCas.value_or(Sha256Texto(a.zip))) +
               "</descripcion_cas><descripcion_val>" +
               escaparXml(a.descripcionVal.value_or(Sha256Texto({}))) + "</descripcion_val></app>";
    }
    return xml + "</apps>\n";
}

// An application "Visor" with version "1.2" becomes the entry "Visor_1.2.zip"; two with the same
// name and version make CrearZip throw. `updatesZip` is ignored unless `conUpdates` is set.
QByteArray CrearPaquete(const QList<AppPaquete> &apps, const QByteArray &updatesZip,
                        const OpcionesPaquete &opciones)
{
    QList<EntradaZip> entradas;
    for (const AppPaquete &a : apps)
        entradas.append({a.nombre + u'_' + a.version + QStringLiteral(".zip"), a.zip});
    if (opciones.conUpdates)
        entradas.append({QStringLiteral("updates.zip"), updatesZip});
    const EntradaZip manifiesto{QStringLiteral("ap.xml"), Manifiesto(apps)};
    if (opciones.manifiestoPrimero)
        entradas.prepend(manifiesto);
    else
        entradas.append(manifiesto);
    return CrearZip(entradas);
}

ParClaves GenerarClaves()
{
    Clave k(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!k)
        fallar(QStringLiteral("no se puede crear la clave"));
    return {privadaPem(k.get()), publicaPem(k.get())};
}

// The signed message is name, version and uppercase hash joined by single newlines, with none at
// the end. The result is Base64 text: 64 signature bytes give 88 characters plus a newline.
QByteArray FirmarSetup(const QByteArray &privada, const QString &nombre, const QString &version,
                       const QByteArray &setup)
{
    const QByteArray mensaje =
        nombre.toUtf8() + '\n' + version.toUtf8() + '\n' + Sha256Texto(setup).toLatin1();
    // This BIO reads straight from `privada` without copying it.
    Bio b(BIO_new_mem_buf(privada.constData(), int(privada.size())));
    Clave k(PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr));
    if (!k)
        fallar(QStringLiteral("clave privada no válida"));
    std::unique_ptr<EVP_MD_CTX, Borrar<EVP_MD_CTX, EVP_MD_CTX_free>> ctx(EVP_MD_CTX_new());
    unsigned char firma[64];
    size_t n = sizeof firma;
    // Ed25519 hashes internally, so no digest is named and the message is signed in one call, not
    // in pieces.
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1 ||
        EVP_DigestSign(ctx.get(), firma, &n,
                       reinterpret_cast<const unsigned char *>(mensaje.constData()),
                       size_t(mensaje.size())) != 1)
        fallar(QStringLiteral("no se puede firmar"));
    return QByteArray(reinterpret_cast<const char *>(firma), qsizetype(n)).toBase64() + '\n';
}

// The authority's private key is dropped on return, so no further certificate can be issued under
// it; each call creates a new authority that clients must be given.
Certificados CrearCertificados()
{
    Clave claveCa = claveEc();
    Certificado ca =
        certificado(claveCa.get(), "Autoridad de pruebas", nullptr, claveCa.get(), 1, true);
    Clave claveServidor = claveEc();
    Certificado servidor =
        certificado(claveServidor.get(), "localhost", ca.get(), claveCa.get(), 2, false);
    return {certificadoPem(ca.get()), certificadoPem(servidor.get()),
            privadaPem(claveServidor.get())};
}

} // namespace qlm::peers
