#include "updater/PaqueteIns.h"

#include "updater/FicheroNuevo.h"
#include "updater/Red.h"
#include "updater/Textos.h"
#include "updater/Versiones.h"
#include "updater/xml_respuesta.h"

#include "checks/UConversiones.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <zip.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace qlm::montador::paquete {

namespace {

using textos::Par;

// A refusal. What the user reads (every `Error`) is a text of both languages, put into the
// user's one where the road ends; what only the log reads (why a package is corrupt) is
// plain text.
class Fallo
{
public:
    Fallo(Resultado r, QString texto) : resultado(r), error(std::move(texto)) {}
    Fallo(Resultado r, const Par &p, QStringList valores)
        : resultado(r), par(&p), argumentos(std::move(valores))
    {
    }
    QString texto(const QString &idioma) const
    {
        if (!par)
            return error;
        QString t = textos::en(idioma, *par);
        for (const QString &a : argumentos)
            t = t.arg(a);
        return t;
    }
    Resultado resultado;
    QString error;
    const Par *par = nullptr;
    QStringList argumentos;
};

[[noreturn]] void fallar(Resultado r, const QString &texto)
{
    throw Fallo(r, texto);
}

[[noreturn]] void fallar(Resultado r, const Par &texto, const QStringList &argumentos = {})
{
    throw Fallo(r, texto, argumentos);
}

// Decompressing a method whose dictionary the archive itself sizes (xz, zstd and the like)
// could take gigabytes: only these are read, each within a few hundred kilobytes.
bool metodoAdmitido(zip_int32_t metodo)
{
    return metodo == ZIP_CM_STORE || metodo == ZIP_CM_DEFLATE || metodo == ZIP_CM_BZIP2;
}

quint64 bytesLE(const QByteArray &b, qsizetype i, int n)
{
    quint64 v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = v << 8 | quint8(b[i + k]);
    return v;
}

// The largest number of entries any end record in the archive's tail announces. The zip
// reader sets aside room for every entry announced before it reads one, so an archive that
// announces millions of entries is refused before it is opened. -1 when the file cannot be
// read; 0 when no end record is found (the reader then refuses the file itself).
qint64 entradasAnunciadas(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    constexpr qint64 kFin = 22;                  // end record without its comment
    constexpr qint64 kCola = kFin + 0xFFFF + 20; // the longest comment, the zip64 locator
    const qint64 tamano = f.size();
    const qint64 cola = qMin(tamano, kCola);
    if (!f.seek(tamano - cola))
        return -1;
    const QByteArray b = f.read(cola);
    qint64 mayor = 0;
    for (qsizetype i = b.size() - kFin; i >= 0; --i) {
        if (!(b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 5 && b[i + 3] == 6))
            continue;
        quint64 n = qMax(bytesLE(b, i + 8, 2), bytesLE(b, i + 10, 2));
        // Zip64: the counts are in the record that the locator before the end record names.
        if (i >= 20 && b[i - 20] == 'P' && b[i - 19] == 'K' && b[i - 18] == 6 && b[i - 17] == 7) {
            const quint64 donde = bytesLE(b, i - 20 + 8, 8);
            if (donde < quint64(tamano) && f.seek(qint64(donde))) {
                const QByteArray z = f.read(56);
                if (z.size() == 56 && z.startsWith(QByteArrayLiteral("PK\x06\x06")))
                    n = std::max({n, bytesLE(z, 24, 8), bytesLE(z, 32, 8)});
            }
        }
        mayor = qMax(mayor, n > quint64(std::numeric_limits<qint64>::max())
                                ? std::numeric_limits<qint64>::max()
                                : qint64(n));
    }
    return mayor;
}

QString textoZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString t = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

QString textoZip(zip_t *z)
{
    return QString::fromLocal8Bit(zip_strerror(z));
}

struct Entrada
{
    QString nombre;
    qint64 tamano = 0;
    bool carpeta = false;
    bool ejecutable = false;
    zip_uint64_t indice = 0;
};

// One zip archive opened for reading, from a file or from memory.
class Zip
{
public:
    // Nothing (and why) when the file is no archive or announces more than `maxEntradas`
    // entries (`demasiadas` set).
    static std::unique_ptr<Zip> deFichero(const QString &ruta, int maxEntradas, QString *error,
                                          bool *demasiadas = nullptr)
    {
        if (demasiadas)
            *demasiadas = false;
        if (entradasAnunciadas(ruta) > maxEntradas) {
            *error = QStringLiteral("el archivo anuncia demasiadas entradas");
            if (demasiadas)
                *demasiadas = true;
            return nullptr;
        }
        int codigo = 0;
        zip_t *z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &codigo);
        if (!z) {
            *error = textoZip(codigo);
            return nullptr;
        }
        return std::unique_ptr<Zip>(new Zip(z));
    }

    ~Zip() { zip_discard(m_zip); }

    zip_int64_t cuenta() const { return zip_get_num_entries(m_zip, 0); }

    QString nombre(zip_uint64_t i) const
    {
        const char *n = zip_get_name(m_zip, i, ZIP_FL_ENC_GUESS);
        return n ? QString::fromUtf8(n) : QString();
    }

    std::optional<zip_uint64_t> buscar(const QString &nombre) const
    {
        const zip_int64_t i = zip_name_locate(m_zip, nombre.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        if (i < 0)
            return std::nullopt;
        return zip_uint64_t(i);
    }

    Entrada entrada(zip_uint64_t i) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry the reader cannot describe is a damaged package.
        if (zip_stat_index(m_zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fallar(Resultado::Corrupto, textoZip(m_zip));
        Entrada e;
        e.indice = i;
        e.nombre = nombre(i);
        if (!(st.valid & ZIP_STAT_COMP_METHOD) || !metodoAdmitido(st.comp_method))
            fallar(Resultado::Corrupto,
                   QStringLiteral("la entrada «%1» usa un método de compresión no admitido")
                       .arg(e.nombre));
        e.tamano = st.size > zip_uint64_t(std::numeric_limits<qint64>::max())
                       ? std::numeric_limits<qint64>::max()
                       : qint64(st.size);
        e.carpeta = e.nombre.endsWith(u'/');
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(m_zip, i, 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX) {
            const mode_t modo = mode_t(atributos >> 16);
            // Common zip writers store the permissions alone: no type is a regular file.
            const mode_t tipo = modo & S_IFMT;
            if (tipo == S_IFLNK)
                fallar(Resultado::Corrupto,
                       QStringLiteral("la entrada «%1» es un enlace simbólico").arg(e.nombre));
            if (tipo == S_IFDIR)
                e.carpeta = true;
            else if (tipo != 0 && tipo != S_IFREG)
                fallar(Resultado::Corrupto,
                       QStringLiteral("la entrada «%1» no es un fichero").arg(e.nombre));
            e.ejecutable = (modo & S_IXUSR) != 0;
        }
        return e;
    }

    // Every entry name once: with a name twice, which of the two is unpacked would depend on
    // the reader, so such an archive is refused.
    void comprobarNombresUnicos(const QString &archivo) const
    {
        QSet<QString> vistos;
        const zip_int64_t n = cuenta();
        for (zip_uint64_t i = 0; n > 0 && i < zip_uint64_t(n); ++i) {
            const QString nombreEntrada = nombre(i);
            if (vistos.contains(nombreEntrada))
                fallar(Resultado::Corrupto, QStringLiteral("la entrada «%1» está dos veces en %2")
                                                .arg(nombreEntrada, archivo));
            vistos.insert(nombreEntrada);
        }
    }

    // The whole entry, at most `limite` bytes; a shorter or longer content than the archive
    // announced is an error. Goes to `destino` block by block, never whole into memory.
    void copiar(const Entrada &e, qint64 limite,
                const std::function<void(const char *, qint64)> &destino) const
    {
        if (e.tamano > limite)
            fallar(Resultado::Corrupto,
                   QStringLiteral("la entrada «%1» es demasiado grande").arg(e.nombre));
        zip_file_t *f = zip_fopen_index(m_zip, e.indice, 0);
        if (!f)
            fallar(Resultado::Corrupto,
                   QStringLiteral("la entrada «%1»: %2").arg(e.nombre, textoZip(m_zip)));
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> cierre(f, zip_fclose);
        QByteArray bloque(64 * 1024, Qt::Uninitialized);
        qint64 leidos = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(f, bloque.data(), zip_uint64_t(bloque.size()));
            if (n <= 0) {
                if (n < 0 || leidos != e.tamano)
                    fallar(Resultado::Corrupto,
                           QStringLiteral("la entrada «%1» está dañada: %2")
                               .arg(e.nombre, QString::fromLocal8Bit(
                                                  zip_error_strerror(zip_file_get_error(f)))));
                return;
            }
            leidos += n;
            if (leidos > e.tamano)
                fallar(Resultado::Corrupto,
                       QStringLiteral("la entrada «%1» está dañada").arg(e.nombre));
            destino(bloque.constData(), n);
        }
    }

    // Only for entries whose limit is small (the manifest).
    QByteArray leer(const Entrada &e, qint64 limite) const
    {
        QByteArray datos;
        copiar(e, limite, [&datos](const char *d, qint64 n) { datos.append(d, n); });
        return datos;
    }

private:
    explicit Zip(zip_t *z) : m_zip(z) {}
    zip_t *m_zip;
};

// Streams one entry into a new file of the folder; the file is in place only once confirmed.
void copiarA(const Zip &zip, const Entrada &e, qint64 limite, FicheroNuevo &fichero,
             QCryptographicHash *resumen = nullptr)
{
    QString error;
    if (!fichero.Abrir(&error))
        fallar(Resultado::Error, textos::kPaqueteEscribir, {error});
    zip.copiar(e, limite, [&](const char *d, qint64 n) {
        if (resumen)
            resumen->addData(QByteArrayView(d, n));
        if (QString texto; !fichero.Escribir(d, n, &texto))
            fallar(Resultado::Error, textos::kPaqueteEscribir, {texto});
    });
}

// A SHA-256 digest as the manifest writes it: 64 upper-case hexadecimal digits.
QString textoResumen(const QByteArray &resumen)
{
    return QString::fromLatin1(resumen.toHex().toUpper());
}

// The digest of an entry, read block by block.
QString resumenDe(const Zip &zip, const Entrada &e, qint64 limite)
{
    QCryptographicHash resumen(QCryptographicHash::Sha256);
    zip.copiar(e, limite, [&](const char *d, qint64 n) { resumen.addData(QByteArrayView(d, n)); });
    return textoResumen(resumen.result());
}

void confirmar(FicheroNuevo &fichero, mode_t modo)
{
    if (QString error; !fichero.Confirmar(modo, &error))
        fallar(Resultado::Error, textos::kPaqueteEscribir, {error});
}

// The free space of the file system that holds the folder.
qint64 espacioLibreReal(const QString &carpeta)
{
    const QStorageInfo info(carpeta);
    return info.isValid() ? info.bytesAvailable() : -1;
}

// A planned write: the file (or folder) and, for files, what goes into it.
struct Escritura
{
    QString ruta;
    bool carpeta = false;
    bool ejecutable = false;
    const Zip *zip = nullptr;
    Entrada entrada;
};

// Checks every entry of an archive against the folder it goes to and plans its writes.
void planificar(const Zip &zip, const QString &archivo, const QString &destino,
                const Limites &limites, qint64 &total, QList<Escritura> &plan)
{
    const QFileInfo info(destino);
    if (!info.isDir() || info.isSymLink())
        fallar(Resultado::Error, textos::kPaqueteSinCarpeta, {QDir::toNativeSeparators(destino)});
    const zip_int64_t n = zip.cuenta();
    if (n < 0 || n > limites.maxEntradas)
        fallar(Resultado::Corrupto, QStringLiteral("el archivo tiene demasiadas entradas"));
    zip.comprobarNombresUnicos(archivo);
    QSet<QString> ficheros;
    QSet<QString> carpetas;
    for (zip_uint64_t i = 0; i < zip_uint64_t(n); ++i) {
        const Entrada e = zip.entrada(i);
        if (const QString por = ComprobarNombreEntrada(e.nombre); !por.isEmpty())
            fallar(Resultado::Corrupto, por);
        if (e.tamano > limites.maxArchivo || (total += e.tamano) > limites.maxTotal)
            fallar(Resultado::Corrupto,
                   QStringLiteral("la entrada «%1» es demasiado grande").arg(e.nombre));
        QString relativa = e.nombre;
        if (relativa.endsWith(u'/'))
            relativa.chop(1);
        const QStringList partes = relativa.split(u'/');
        // Every folder on the way must be a real folder (an existing link could lead the
        // write anywhere), and what the entry itself names must be of its own kind.
        QString camino;
        for (qsizetype k = 0; k < partes.size(); ++k) {
            camino = camino.isEmpty() ? partes[k] : camino + u'/' + partes[k];
            const bool ultima = k == partes.size() - 1;
            const bool esCarpeta = !ultima || e.carpeta;
            if (esCarpeta ? ficheros.contains(camino) : carpetas.contains(camino))
                fallar(Resultado::Corrupto,
                       QStringLiteral("la entrada «%1» choca con otra").arg(e.nombre));
            (esCarpeta ? carpetas : ficheros).insert(camino);
            const QFileInfo enDisco(QDir(destino).filePath(camino));
            if (enDisco.isSymLink())
                fallar(Resultado::Corrupto,
                       QStringLiteral("%1 es un enlace simbólico").arg(enDisco.filePath()));
            if (enDisco.exists() && enDisco.isDir() != esCarpeta)
                fallar(Resultado::Error, textos::kPaqueteEnElCamino,
                       {QDir::toNativeSeparators(enDisco.filePath()), e.nombre});
        }
        // Damaged content only shows when it is read: it is read once here, so that a
        // damaged entry refuses the package before the first file is written. Block by
        // block: an entry may hold far more than memory.
        if (!e.carpeta)
            zip.copiar(e, limites.maxArchivo, [](const char *, qint64) {});
        Escritura w;
        w.ruta = QDir(destino).filePath(relativa);
        w.carpeta = e.carpeta;
        w.ejecutable = e.ejecutable;
        w.zip = &zip;
        w.entrada = e;
        plan.append(w);
    }
}

void DescomprimirPaquetes(const QList<Escritura> &plan, const Limites &limites,
                          const QString &idioma)
{
    for (const Escritura &w : plan) {
        if (w.carpeta) {
            if (!QDir().mkpath(w.ruta))
                fallar(Resultado::Error, textos::kPaqueteCrearCarpeta,
                       {QDir::toNativeSeparators(w.ruta)});
            continue;
        }
        if (!QDir().mkpath(QFileInfo(w.ruta).path()))
            fallar(Resultado::Error, textos::kPaqueteCrearCarpeta,
                   {QDir::toNativeSeparators(QFileInfo(w.ruta).path())});
        const QFileInfo info(w.ruta);
        FicheroNuevo fichero(info.path(), info.fileName(), idioma);
        copiarA(*w.zip, w.entrada, limites.maxArchivo, fichero);
        confirmar(fichero, w.ejecutable ? 0755 : 0644);
    }
}

struct Programa
{
    QString nombre;
    QString version;
    QString entrada; // "<nombre>_<version>.zip"
    QString resumen; // the digest the manifest gives
    zip_uint64_t indice = 0;
    QString ruta; // installation folder
};

// Everything planned must fit in the free space of the file systems it goes to.
void comprobarEspacio(const QList<std::pair<QString, qint64>> &necesidades, const Limites &limites)
{
    QHash<QString, std::pair<QString, qint64>> porSistema; // device -> a folder, bytes
    for (const auto &[carpeta, bytes] : necesidades) {
        const QStorageInfo info(carpeta);
        auto &suma =
            porSistema[info.isValid() ? QString::fromUtf8(info.device()) + u'|' + info.rootPath()
                                      : carpeta];
        if (suma.first.isEmpty())
            suma.first = carpeta;
        suma.second += bytes;
    }
    for (const auto &[carpeta, bytes] : std::as_const(porSistema)) {
        const qint64 libre =
            limites.espacioLibre ? limites.espacioLibre(carpeta) : espacioLibreReal(carpeta);
        if (libre >= 0 && bytes > libre)
            fallar(Resultado::Error, textos::kPaqueteEspacio,
                   {QDir::toNativeSeparators(carpeta), QString::number(bytes),
                    QString::number(libre)});
    }
}

} // namespace

QString ResumenSHA256(const QByteArray &datos)
{
    return textoResumen(QCryptographicHash::hash(datos, QCryptographicHash::Sha256));
}

QString ComprobarNombreEntrada(const QString &nombre)
{
    const QString malo = QStringLiteral("la entrada «%1» quedaría fuera de su carpeta").arg(nombre);
    if (nombre.isEmpty() || nombre.startsWith(u'/') || nombre.contains(u'\\') ||
        nombre.contains(u':') || nombre.contains(QChar(0)))
        return malo;
    QString relativa = nombre;
    if (relativa.endsWith(u'/'))
        relativa.chop(1);
    for (const QString &parte : relativa.split(u'/')) {
        if (parte.isEmpty() || parte == u"." || parte == u"..")
            return malo;
    }
    return {};
}

Informe Instalar(const QString &fichero, const ajustes::Tmensaje &instalados,
                 const Carpetas &carpetas, const Limites &limites, const QString &idioma)
{
    Informe informe;
    try {
        QString error;
        bool demasiadas = false;
        const auto ins = Zip::deFichero(fichero, limites.maxEntradas, &error, &demasiadas);
        if (demasiadas)
            fallar(Resultado::Corrupto, error);
        if (!ins || ins->cuenta() < 1 || ins->nombre(0) != u"ap.xml")
            fallar(Resultado::NoEsPaquete, error);
        ins->comprobarNombresUnicos(QFileInfo(fichero).fileName());

        const QByteArray manifiesto = ins->leer(ins->entrada(0), limites.maxManifiesto);
        const auto leidas = xml_respuesta::LeerApps(manifiesto, idioma, &error);
        if (!leidas)
            fallar(Resultado::Error, textos::kManifiestoNoValido, {error});
        const auto &apps = leidas->apps;
        if (apps.size() > limites.maxProgramas)
            fallar(Resultado::Corrupto, QStringLiteral("el paquete anuncia demasiados programas"));

        // The manifest as a whole is checked before any archive is read. A program named
        // twice could install one version over the other, so that is refused too.
        static const QRegularExpression forma(QStringLiteral("^[0-9A-F]{64}$"));
        const QString vacio = ResumenSHA256({});
        QSet<QString> nombres;
        QList<Programa> programas;
        for (const xml_respuesta::AppLeida &app : apps) {
            Programa p;
            p.nombre = app.nombre;
            p.version = app.version;
            p.resumen = app.descripcion_cas;
            p.entrada = p.nombre + u'_' + p.version + QStringLiteral(".zip");
            if (!NombreSeguro(p.entrada))
                fallar(Resultado::Corrupto,
                       QStringLiteral("nombre de programa no válido: %1").arg(p.entrada));
            if (nombres.contains(p.nombre))
                fallar(
                    Resultado::Corrupto,
                    QStringLiteral("el programa «%1» está dos veces en el paquete").arg(p.nombre));
            nombres.insert(p.nombre);
            const auto indice = ins->buscar(p.entrada);
            if (!indice)
                fallar(Resultado::Error, textos::kPaqueteFalta, {p.entrada});
            p.indice = *indice;
            if (!forma.match(p.resumen).hasMatch() || vacio != app.descripcion_val)
                fallar(Resultado::Corrupto, QStringLiteral("resumen distinto: %1").arg(p.entrada));
            programas.append(p);
        }

        // Every archive of the package is checked before anything is chosen or written, those
        // of programs that will not be installed too: a package damaged anywhere is not
        // installed in part. Each is read block by block, whatever its size.
        for (const Programa &p : std::as_const(programas)) {
            if (resumenDe(*ins, ins->entrada(p.indice), limites.maxArchivo) != p.resumen)
                fallar(Resultado::Corrupto, QStringLiteral("resumen distinto: %1").arg(p.entrada));
        }

        QList<Programa> elegidos;
        for (const Programa &p : std::as_const(programas)) {
            const auto instalado =
                std::find_if(instalados.begin(), instalados.end(),
                             [&](const ajustes::Taplicacion &a) { return a.Nombre == p.nombre; });
            if (instalado == instalados.end())
                continue;
            if (CompararVersiones(instalado->Version, p.version) < 0) {
                Programa e = p;
                e.ruta = instalado->Ruta;
                elegidos.append(e);
            }
        }
        if (elegidos.isEmpty()) {
            informe.resultado = Resultado::NadaNuevo;
            return informe;
        }

        const auto indiceUpdates = ins->buscar(QStringLiteral("updates.zip"));
        if (!indiceUpdates)
            fallar(Resultado::Error, textos::kPaqueteFalta, {QStringLiteral("updates.zip")});
        const Entrada entradaUpdates = ins->entrada(*indiceUpdates);

        // The archives of the programs to install are copied, each straight to a new file in
        // "updates/", and checked against their digests once more as they are copied: what is
        // unpacked is what was checked. They are put in place under their own names only once
        // everything has been unpacked.
        if (!QDir().mkpath(carpetas.updates))
            fallar(Resultado::Error, textos::kPaqueteCrearCarpeta,
                   {QDir::toNativeSeparators(carpetas.updates)});
        QList<std::pair<QString, qint64>> archivos{{carpetas.updates, entradaUpdates.tamano}};
        QList<Entrada> entradas;
        for (const Programa &p : std::as_const(elegidos)) {
            entradas.append(ins->entrada(p.indice));
            archivos.append({carpetas.updates, entradas.last().tamano});
        }
        comprobarEspacio(archivos, limites);

        std::vector<std::unique_ptr<FicheroNuevo>> copias;
        std::vector<std::unique_ptr<Zip>> abiertos;
        for (qsizetype i = 0; i < elegidos.size(); ++i) {
            const Programa &p = elegidos[i];
            copias.push_back(std::make_unique<FicheroNuevo>(carpetas.updates, p.entrada, idioma));
            QCryptographicHash resumen(QCryptographicHash::Sha256);
            copiarA(*ins, entradas[i], limites.maxArchivo, *copias.back(), &resumen);
            if (textoResumen(resumen.result()) != p.resumen)
                fallar(Resultado::Corrupto, QStringLiteral("resumen distinto: %1").arg(p.entrada));
        }
        copias.push_back(std::make_unique<FicheroNuevo>(carpetas.updates,
                                                        QStringLiteral("updates.zip"), idioma));
        copiarA(*ins, entradaUpdates, limites.maxArchivo, *copias.back());

        // Plan every write, checking every entry and target, before the first one.
        QList<Escritura> plan;
        QList<std::pair<QString, qint64>> destinos;
        qint64 total = 0;
        for (qsizetype i = 0; i <= elegidos.size(); ++i) {
            const bool esUpdates = i == elegidos.size();
            const QString nombre = esUpdates ? QStringLiteral("updates.zip") : elegidos[i].entrada;
            auto zip =
                Zip::deFichero(copias[size_t(i)]->RutaTemporal(), limites.maxEntradas, &error);
            if (!zip)
                fallar(Resultado::Corrupto, QStringLiteral("%1: %2").arg(nombre, error));
            const QString destino = esUpdates ? carpetas.montador : elegidos[i].ruta;
            const qint64 antes = total;
            planificar(*zip, nombre, destino, limites, total, plan);
            destinos.append({destino, total - antes});
            abiertos.push_back(std::move(zip));
        }
        comprobarEspacio(destinos, limites);

        DescomprimirPaquetes(plan, limites, idioma);
        abiertos.clear();
        // The archives are kept in "updates/", as they were unpacked from.
        for (const auto &copia : copias)
            confirmar(*copia, 0644);
        for (const Programa &p : std::as_const(elegidos))
            informe.instalados.append(p.nombre);
        informe.resultado = Resultado::Instalado;
    } catch (const Fallo &f) {
        informe.resultado = f.resultado;
        informe.error = f.texto(idioma);
    } catch (const EConversion &e) {
        informe.resultado = Resultado::Error;
        informe.error = e.mensaje();
    } catch (const std::bad_alloc &) {
        informe.resultado = Resultado::Error;
        informe.error = textos::en(idioma, textos::kPaqueteMemoria);
    } catch (const std::exception &e) {
        // Whatever else goes wrong ends the road like any other error; the user is told in
        // words, the log keeps what it was.
        qWarning("Package installation failed: %s", e.what());
        informe.resultado = Resultado::Error;
        informe.error = textos::en(idioma, textos::kPaqueteInesperado);
    }
    return informe;
}

} // namespace qlm::montador::paquete
