#include "updater/PaqueteIns.h"

#include "updater/Red.h"
#include "updater/Versiones.h"
#include "updater/xml_respuesta.h"

#include "checks/UConversiones.h"
#include "core/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <memory>
#include <sys/stat.h>

namespace qlm::montador::paquete {

namespace {

class Fallo
{
public:
    Fallo(Resultado r, QString texto) : resultado(r), error(std::move(texto)) {}
    Resultado resultado;
    QString error;
};

[[noreturn]] void fallar(Resultado r, const QString &texto)
{
    throw Fallo(r, texto);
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
    static std::unique_ptr<Zip> deFichero(const QString &ruta, QString *error)
    {
        int codigo = 0;
        zip_t *z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &codigo);
        if (!z) {
            *error = textoZip(codigo);
            return nullptr;
        }
        return std::unique_ptr<Zip>(new Zip(z, {}));
    }

    static std::unique_ptr<Zip> deMemoria(const QByteArray &datos, QString *error)
    {
        zip_error_t e;
        zip_error_init(&e);
        // The buffer belongs to the Zip object, which keeps a copy alive as long as needed.
        auto guardado = std::make_shared<QByteArray>(datos);
        zip_source_t *fuente =
            zip_source_buffer_create(guardado->constData(), zip_uint64_t(guardado->size()), 0, &e);
        if (!fuente) {
            *error = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            return nullptr;
        }
        zip_t *z = zip_open_from_source(fuente, ZIP_RDONLY, &e);
        if (!z) {
            *error = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            zip_source_free(fuente);
            return nullptr;
        }
        zip_error_fini(&e);
        return std::unique_ptr<Zip>(new Zip(z, std::move(guardado)));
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
        if (zip_stat_index(m_zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fallar(Resultado::Error, textoZip(m_zip));
        Entrada e;
        e.indice = i;
        e.nombre = nombre(i);
        e.tamano = st.size > zip_uint64_t(std::numeric_limits<qint64>::max())
                       ? std::numeric_limits<qint64>::max()
                       : qint64(st.size);
        e.carpeta = e.nombre.endsWith(u'/');
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(m_zip, i, 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX) {
            const mode_t modo = mode_t(atributos >> 16);
            if (S_ISLNK(modo))
                fallar(Resultado::Corrupto,
                       QStringLiteral("la entrada «%1» es un enlace simbólico").arg(e.nombre));
            if (S_ISDIR(modo))
                e.carpeta = true;
            else if (modo != 0 && !S_ISREG(modo))
                fallar(Resultado::Corrupto,
                       QStringLiteral("la entrada «%1» no es un fichero").arg(e.nombre));
            e.ejecutable = (modo & S_IXUSR) != 0;
        }
        return e;
    }

    // The whole entry, at most `limite` bytes; a shorter or longer content than the archive
    // announced is an error.
    QByteArray leer(const Entrada &e, qint64 limite) const
    {
        if (e.tamano > limite)
            fallar(Resultado::Corrupto,
                   QStringLiteral("la entrada «%1» es demasiado grande").arg(e.nombre));
        zip_file_t *f = zip_fopen_index(m_zip, e.indice, 0);
        if (!f)
            fallar(Resultado::Error, textoZip(m_zip));
        QByteArray datos(e.tamano, Qt::Uninitialized);
        zip_int64_t leidos = 0;
        while (leidos < e.tamano) {
            const zip_int64_t n =
                zip_fread(f, datos.data() + leidos, zip_uint64_t(e.tamano - leidos));
            if (n <= 0)
                break;
            leidos += n;
        }
        char sobra = 0;
        const zip_int64_t extra = leidos == e.tamano ? zip_fread(f, &sobra, 1) : 0;
        const QString error = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(f)));
        zip_fclose(f);
        if (leidos != e.tamano || extra != 0)
            fallar(Resultado::Corrupto,
                   QStringLiteral("la entrada «%1» está dañada: %2").arg(e.nombre, error));
        return datos;
    }

private:
    Zip(zip_t *z, std::shared_ptr<QByteArray> datos) : m_zip(z), m_datos(std::move(datos)) {}
    zip_t *m_zip;
    std::shared_ptr<QByteArray> m_datos;
};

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
void planificar(const Zip &zip, const QString &destino, const Limites &limites, qint64 &total,
                QList<Escritura> &plan)
{
    const QFileInfo info(destino);
    if (!info.isDir() || info.isSymLink())
        fallar(Resultado::Error, QStringLiteral("No existe la carpeta %1").arg(destino));
    const zip_int64_t n = zip.cuenta();
    if (n < 0 || n > limites.maxEntradas)
        fallar(Resultado::Corrupto, QStringLiteral("el archivo tiene demasiadas entradas"));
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
                fallar(Resultado::Error, QStringLiteral("%1 está en el camino de «%2»")
                                             .arg(enDisco.filePath(), e.nombre));
        }
        // Damaged content only shows when it is read: it is read once here, so that a
        // damaged entry refuses the package before the first file is written.
        if (!e.carpeta)
            (void)zip.leer(e, limites.maxArchivo);
        Escritura w;
        w.ruta = QDir(destino).filePath(relativa);
        w.carpeta = e.carpeta;
        w.ejecutable = e.ejecutable;
        w.zip = &zip;
        w.entrada = e;
        plan.append(w);
    }
}

void DescomprimirPaquetes(const QList<Escritura> &plan, const Limites &limites)
{
    for (const Escritura &w : plan) {
        if (w.carpeta) {
            if (!QDir().mkpath(w.ruta))
                fallar(Resultado::Error,
                       QStringLiteral("No se puede crear la carpeta %1").arg(w.ruta));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(w.ruta).path()))
            fallar(Resultado::Error,
                   QStringLiteral("No se puede crear la carpeta %1").arg(QFileInfo(w.ruta).path()));
        const QByteArray datos = w.zip->leer(w.entrada, limites.maxArchivo);
        if (!writeFileAtomically(w.ruta, datos))
            fallar(Resultado::Error, QStringLiteral("No se puede escribir %1").arg(w.ruta));
        if (w.ejecutable)
            QFile::setPermissions(w.ruta, QFile::permissions(w.ruta) | QFile::ExeOwner);
    }
}

struct Programa
{
    QString nombre;
    QString version;
    QString entrada; // "<nombre>_<version>.zip"
    QByteArray archivo;
    QString ruta; // installation folder
};

} // namespace

QString ResumenSHA256(const QByteArray &datos)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex().toUpper());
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
                 const Carpetas &carpetas, const Limites &limites)
{
    Informe informe;
    try {
        QString error;
        const auto ins = Zip::deFichero(fichero, &error);
        if (!ins || ins->cuenta() < 1 || ins->nombre(0) != u"ap.xml")
            fallar(Resultado::NoEsPaquete, error);

        const QByteArray manifiesto = ins->leer(ins->entrada(0), limites.maxManifiesto);
        xml::XmlDocument doc;
        if (!doc.parse(manifiesto, &error))
            fallar(Resultado::Error, error);
        const auto apps = xml_respuesta::Getapps(doc).Get_app();
        if (apps.Count() > limites.maxProgramas)
            fallar(Resultado::Corrupto, QStringLiteral("el paquete anuncia demasiados programas"));

        // Every program's archive is checked before anything else happens.
        const QString vacio = ResumenSHA256({});
        QList<Programa> programas;
        for (int i = 0; i < apps.Count(); ++i) {
            const auto app = apps.Items(i);
            Programa p;
            p.nombre = app.Get_nombre();
            p.version = app.Get_version();
            p.entrada = p.nombre + u'_' + p.version + QStringLiteral(".zip");
            if (!NombreSeguro(p.entrada))
                fallar(Resultado::Corrupto,
                       QStringLiteral("nombre de programa no válido: %1").arg(p.entrada));
            const auto indice = ins->buscar(p.entrada);
            if (!indice)
                fallar(Resultado::Error, QStringLiteral("Falta %1 en el paquete.").arg(p.entrada));
            p.archivo = ins->leer(ins->entrada(*indice), limites.maxArchivo);
            if (ResumenSHA256(p.archivo) != app.Get_descripcion_cas() ||
                vacio != app.Get_descripcion_val())
                fallar(Resultado::Corrupto, QStringLiteral("resumen distinto: %1").arg(p.entrada));
            programas.append(p);
        }

        QList<Programa> elegidos;
        for (const Programa &p : programas) {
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
            fallar(Resultado::Error, QStringLiteral("Falta updates.zip en el paquete."));
        const QByteArray updates = ins->leer(ins->entrada(*indiceUpdates), limites.maxArchivo);

        // Plan every write, checking every entry and target, before the first one.
        std::vector<std::unique_ptr<Zip>> abiertos;
        QList<Escritura> plan;
        qint64 total = 0;
        for (const Programa &p : std::as_const(elegidos)) {
            auto zip = Zip::deMemoria(p.archivo, &error);
            if (!zip)
                fallar(Resultado::Corrupto, QStringLiteral("%1: %2").arg(p.entrada, error));
            planificar(*zip, p.ruta, limites, total, plan);
            abiertos.push_back(std::move(zip));
        }
        auto zipUpdates = Zip::deMemoria(updates, &error);
        if (!zipUpdates)
            fallar(Resultado::Corrupto, QStringLiteral("updates.zip: %1").arg(error));
        planificar(*zipUpdates, carpetas.montador, limites, total, plan);

        // The archives are kept in "updates/", as they were unpacked from.
        if (!QDir().mkpath(carpetas.updates))
            fallar(Resultado::Error,
                   QStringLiteral("No se puede crear la carpeta %1").arg(carpetas.updates));
        for (const Programa &p : std::as_const(elegidos)) {
            if (!writeFileAtomically(QDir(carpetas.updates).filePath(p.entrada), p.archivo))
                fallar(Resultado::Error, QStringLiteral("No se puede escribir %1").arg(p.entrada));
        }
        if (!writeFileAtomically(QDir(carpetas.updates).filePath(QStringLiteral("updates.zip")),
                                 updates))
            fallar(Resultado::Error, QStringLiteral("No se puede escribir updates.zip"));

        DescomprimirPaquetes(plan, limites);
        for (const Programa &p : std::as_const(elegidos))
            informe.instalados.append(p.nombre);
        informe.resultado = Resultado::Instalado;
    } catch (const Fallo &f) {
        informe.resultado = f.resultado;
        informe.error = f.error;
    } catch (const EConversion &e) {
        informe.resultado = Resultado::Error;
        informe.error = e.mensaje();
    } catch (const xml::XmlError &e) {
        informe.resultado = Resultado::Error;
        informe.error = e.message();
    }
    return informe;
}

} // namespace qlm::montador::paquete
