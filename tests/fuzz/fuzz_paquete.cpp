// The updater's offline package reader, run on a scratch installation. The input is either a
// package as it stands (it begins with "PK") or a description the target builds a package
// from, with the digests the manifest must hold:
//
//   program name
//   program version
//   entries of the program's archive, one a line: a kind letter and a name, then "=" and
//   the content (for a link: where it points). Kinds: f file, x executable, d folder,
//   l symbolic link, c a file whose stored bytes are damaged after its checksum was taken
//   --
//   entries of "updates.zip", the same way
//
// Whatever the package, nothing is written outside the program's folder, the updater's
// folder and "updates/"; no link is followed (the program's folder holds one to a folder
// outside); and a package that is refused leaves every folder as it was.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"
#include "tests/support/Ficheros.h"
#include "updater/PaqueteIns.h"

#include <QFileInfo>
#include <QMap>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace qlm;
using namespace qlm::montador;

namespace {

struct Entrada
{
    char tipo = 'f';
    QByteArray nombre;
    QByteArray contenido;
};

// One moment for every entry: 1 January 2007, midnight, in the archive's own form.
constexpr zip_uint16_t kFechaDos = ((2007 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kHoraDos = 0;

// Writes an archive of the entries, stored uncompressed so that damage can be placed.
QByteArray archivo(const QList<Entrada> &entradas)
{
    const QString ruta = QDir(fuzz::carpeta()).filePath(QStringLiteral("archivo.zip"));
    QFile::remove(ruta);
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    FUZZ_CHECK(z);
    QList<QByteArray> vivos; // the buffers must live until the archive is closed
    for (const Entrada &e : entradas) {
        if (e.nombre.isEmpty())
            continue;
        zip_int64_t i = -1;
        if (e.tipo == 'd') {
            i = zip_dir_add(z, e.nombre.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            vivos.append(e.contenido);
            zip_source_t *s = zip_source_buffer(z, vivos.last().constData(),
                                                zip_uint64_t(vivos.last().size()), 0);
            i = zip_file_add(z, e.nombre.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (i < 0)
                zip_source_free(s);
        }
        if (i < 0)
            continue;
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
        // libzip dates an entry by the clock when it is added: the same description must
        // give the same bytes (and digests) on any day, or a run's road follows the date.
        zip_file_set_dostime(z, zip_uint64_t(i), kHoraDos, kFechaDos, 0);
        mode_t modo = e.tipo == 'd' ? S_IFDIR | 0755 : S_IFREG | 0644;
        if (e.tipo == 'x')
            modo = S_IFREG | 0755;
        if (e.tipo == 'l')
            modo = S_IFLNK | 0777;
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(modo) << 16);
    }
    if (zip_close(z) != 0)
        zip_discard(z);
    QFile f(ruta);
    QByteArray datos = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    for (const Entrada &e : entradas) {
        if (e.tipo != 'c' || e.contenido.isEmpty())
            continue;
        // The stored bytes follow the entry's local header, which ends with its name.
        const qsizetype i = datos.indexOf(QByteArray(e.nombre + e.contenido));
        if (i >= 0)
            datos[i + e.nombre.size()] = char(datos[i + e.nombre.size()] ^ 0x55);
    }
    return datos;
}

QByteArray escapado(const QByteArray &texto)
{
    return QString::fromUtf8(texto).toHtmlEscaped().toUtf8();
}

QByteArray construirPaquete(const QByteArray &descripcion)
{
    const QList<QByteArray> lineas = descripcion.split('\n');
    QList<Entrada> programa, updates;
    QList<Entrada> *actual = &programa;
    for (qsizetype i = 2; i < lineas.size() && i < 66; ++i) {
        const QByteArray &l = lineas[i];
        if (l == "--") {
            actual = &updates;
            continue;
        }
        if (l.size() < 2)
            continue;
        const qsizetype igual = l.indexOf('=');
        Entrada e;
        e.tipo = l[0];
        e.nombre = igual < 0 ? l.mid(1) : l.mid(1, igual - 1);
        e.contenido = igual < 0 ? QByteArray() : l.mid(igual + 1);
        actual->append(e);
    }
    const QByteArray interno = archivo(programa);
    const QByteArray propio = archivo(updates);
    const QByteArray entradaPrograma = lineas.value(0) + '_' + lineas.value(1) + ".zip";
    const QByteArray manifiesto =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><apps><sms_cas/><sms_val/><app><nombre>" +
        escapado(lineas.value(0)) + "</nombre><version>" + escapado(lineas.value(1)) +
        "</version><descripcion_cas>" + paquete::ResumenSHA256(interno).toLatin1() +
        "</descripcion_cas><descripcion_val>" + paquete::ResumenSHA256({}).toLatin1() +
        "</descripcion_val></app></apps>";
    return archivo({{'f', "ap.xml", manifiesto},
                    {'f', entradaPrograma, interno},
                    {'f', "updates.zip", propio}});
}

bool dentro(const QString &relativa)
{
    for (const char *carpeta : {"prog/", "montador/", "updates/"}) {
        if (relativa.startsWith(QLatin1StringView(carpeta)))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray entrada = fuzz::bytes(data, size);
    const QString raiz = QDir(fuzz::carpeta()).filePath(QStringLiteral("instalacion"));
    QDir(raiz).removeRecursively();
    const QDir r(raiz);
    for (const char *c : {"prog/datos", "montador", "updates", "fuera"})
        FUZZ_CHECK(r.mkpath(QString::fromLatin1(c)));
    QFile viejo(r.filePath(QStringLiteral("prog/datos/viejo.txt")));
    FUZZ_CHECK(viejo.open(QIODevice::WriteOnly) && viejo.write("antes") == 5);
    viejo.close();
    FUZZ_CHECK(
        ::symlink("../fuera",
                  QFile::encodeName(r.filePath(QStringLiteral("prog/enlace"))).constData()) == 0);

    const QByteArray ins = entrada.startsWith("PK") ? entrada : construirPaquete(entrada);
    const QString fichero = QDir(fuzz::carpeta()).filePath(QStringLiteral("paquete.ins"));
    {
        QFile f(fichero);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ins);
    }

    const auto antes = prueba::fotoCarpeta(raiz);
    paquete::Limites limites;
    limites.maxArchivo = 1 << 20;
    limites.maxTotal = 4 << 20;
    limites.maxEntradas = 200;
    // The installation holds QUELM07 1.0: a package of another program installs nothing.
    const paquete::Informe informe = paquete::Instalar(
        fichero,
        {{QStringLiteral("QUELM07"), QStringLiteral("1.0"), r.filePath(QStringLiteral("prog"))}},
        {r.filePath(QStringLiteral("updates")), r.filePath(QStringLiteral("montador"))}, limites);
    const auto despues = prueba::fotoCarpeta(raiz);

    if (informe.resultado != paquete::Resultado::Instalado) {
        if (antes != despues) {
            std::fprintf(stderr, "refused package (%d: %s) wrote:\n", int(informe.resultado),
                         qPrintable(informe.error));
            for (auto it = despues.begin(); it != despues.end(); ++it) {
                if (antes.value(it.key()) != it.value())
                    std::fprintf(stderr, "  %s\n", qPrintable(it.key()));
            }
            std::abort();
        }
        return 0;
    }
    for (auto it = despues.begin(); it != despues.end(); ++it) {
        if (antes.value(it.key()) != it.value())
            FUZZ_CHECK(dentro(it.key()));
    }
    for (auto it = antes.begin(); it != antes.end(); ++it)
        FUZZ_CHECK(despues.contains(it.key()));
    FUZZ_CHECK(despues.value(QStringLiteral("prog/enlace")) ==
               antes.value(QStringLiteral("prog/enlace")));
    FUZZ_CHECK(QDir(r.filePath(QStringLiteral("fuera"))).isEmpty());
    return 0;
}
