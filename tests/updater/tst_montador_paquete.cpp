/*
 * Exercises paquete::Instalar from end to end: packages are built in memory, saved in a temporary
 * folder and installed over a small installation on disk, then judged by the report returned and
 * the files left behind. Instalacion gives the test at hand a fresh installation, while
 * appsNormales and updatesNormal give the parts of a valid package, which the tests alter to
 * provoke a given outcome. Refusals are proved by comparing snapshots of the folders taken before
 * and after, so a package has to be saved before the folder it lies in is photographed. The memory
 * test measures only in builds with the address sanitizer.
 */
#include "updater/PaqueteIns.h"

#include "peers/servidor-actualizaciones/Preparados.h"
#include "tests/support/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro and Clang through __has_feature. The latter is asked
// in a nested #if because a compiler without __has_feature cannot parse the call, even behind a
// false defined().
#define CON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CON_ASAN 1
#endif
#endif
#ifdef CON_ASAN
// The sanitizer's allocator interface (GCC ships the functions without their header).
extern "C" {
size_t __sanitizer_get_current_allocated_bytes(void);
// Returns 0 when the pair could not be registered, which crecimientoDelMonton turns into -1.
int __sanitizer_install_malloc_and_free_hooks(void (*reservar)(const volatile void *, size_t),
                                              void (*liberar)(const volatile void *));
}
#endif

using namespace qlm;
using namespace qlm::montador;
using peers::AppPaquete;
using peers::EntradaZip;

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// tells a missing file from an empty one.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, since QFile does not. A failed QVERIFY returns from this
// helper only: the test is marked as failed, but its caller goes on. The file is closed, and so
// flushed, when f goes out of scope.
void escribir(const QString &ruta, const QByteArray &datos)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// An installation with two programs and Montador's folder, and the package to install.
struct Instalacion
{
    // Both folders are removed with their contents when the fixture is destroyed, so no run sees
    // what another one left.
    QTemporaryDir raiz;
    QTemporaryDir fuera; // where the package lies, and where escapes would land
    // Name, version and folder of each program, as handed to Instalar. Tests change a version here
    // to simulate another installed state without touching the disk.
    ajustes::Tmensaje instalados;
    paquete::Carpetas carpetas;

    Instalacion()
    {
        // The folder for the kept archives comes first, then Montador's own, where the contents of
        // updates.zip are unpacked.
        carpetas = {raiz.filePath("Montador/updates"), raiz.filePath("Montador")};
        QDir().mkpath(carpetas.updates);
        escribir(raiz.filePath("QUELM07/viejo.txt"), "version 1.9");
        escribir(raiz.filePath("Otro/otro.txt"), "otro 1.0");
        instalados = {{"QUELM07", "1.9", raiz.filePath("QUELM07")},
                      {"Otro", "1.0", raiz.filePath("Otro")}};
    }

    static QList<EntradaZip> programa()
    {
        // After name and content, the flags mark a folder, a symbolic link and an executable, in
        // that order. A sixth value, used further down, gives the permissions as a bare number.
        return {{"bin/", {}, true},
                {"bin/quelm07", "#!/bin/sh\n", false, false, true},
                {"Listas/cnaes.bd", "cnaes"}};
    }

    QString guardar(const QByteArray &paquete)
    {
        // The name is fixed, so a second call overwrites the first package; anything needed from
        // the earlier file must be read before. It lies outside raiz, which keeps it out of the
        // snapshots of the installation.
        const QString ruta = fuera.filePath("actualizacion.ins");
        escribir(ruta, paquete);
        return ruta;
    }

    paquete::Informe instalar(const QByteArray &paquete, const paquete::Limites &l = {})
    {
        return paquete::Instalar(guardar(paquete), instalados, carpetas, l);
    }
};

// QUELM07 goes from the installed 1.9 to 1.10, while Otro stays at 1.0. The archive of Otro holds
// a text different from the one on disk, so unpacking it by mistake would show. Callers may pass
// other entries for QUELM07 only.
QList<AppPaquete> appsNormales(const QList<EntradaZip> &quelm = Instalacion::programa())
{
    return {{"QUELM07", "1.10", peers::CrearZip(quelm), {}, {}},
            {"Otro", "1.0", peers::CrearZip({{"otro.txt", "otro 1.0 otra vez"}}), {}, {}}};
}

QByteArray updatesNormal()
{
    return peers::CrearZip({{"leeme.txt", "notas"}});
}

// An archive whose entry `sustituto` is renamed `nombre` in place: zip writers refuse to write
// one name twice, so the second entry is written under a name of the same length.
QByteArray conNombreRepetido(QByteArray zip, const QByteArray &sustituto, const QByteArray &nombre)
{
    // Equal lengths keep the offsets stored in the zip valid. The replacement reaches the local
    // header and the central directory alike, and the checksum of an entry covers its content, not
    // its name.
    Q_ASSERT(sustituto.size() == nombre.size());
    return zip.replace(sustituto, nombre);
}

#ifdef CON_ASAN
// The heap's peak while a piece of code runs, from the sanitizer's own count of the bytes in
// use, read at every allocation: the same allocations give the same figure on every run.
std::atomic<bool> g_midiendo{false};
// Highest count seen since the measurement began. It is atomic because the hook runs on whichever
// thread allocates.
std::atomic<qint64> g_pico{0};

// Runs inside the allocator, so it must not allocate memory itself.
void alReservar(const volatile void *, size_t)
{
    // The hooks stay registered after the measurement; this flag confines them to the code under
    // test.
    if (!g_midiendo.load(std::memory_order_relaxed))
        return;
    const qint64 ahora = qint64(__sanitizer_get_current_allocated_bytes());
    qint64 pico = g_pico.load();
    // A failed exchange reloads pico, so a higher peak stored by another thread is kept. With a
    // peak of 100 and 150 in use, if another thread stores 180 first, the exchange fails, pico
    // becomes 180 and the loop ends.
    while (ahora > pico && !g_pico.compare_exchange_weak(pico, ahora)) {
    }
}

// The hooks are registered as a pair. Freeing memory cannot raise the peak, so there is nothing to
// do.
void alLiberar(const volatile void *) {}

// Runs f and returns by how many bytes the heap rose above its level at the start, or -1 if the
// hooks could not be registered, in which case f does not run.
template <class F> qint64 crecimientoDelMonton(F &&f)
{
    // Static, so that further calls with the same callable type do not register the pair again.
    static const bool instalado = __sanitizer_install_malloc_and_free_hooks(alReservar, alLiberar);
    if (!instalado)
        return -1;
    const qint64 antes = qint64(__sanitizer_get_current_allocated_bytes());
    // The peak starts at the current level before the flag is raised. The result is therefore 0 or
    // more, even if f allocates nothing.
    g_pico = antes;
    g_midiendo = true;
    f();
    g_midiendo = false;
    return g_pico - antes;
}
#endif

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order of declaration. A
// slot ending in _data is not a test: it fills the table for the slot of the same name, which then
// runs once per row.
class TestMontadorPaquete : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void installsNewerProgramsAndUpdates();
    void versionSelection_data();
    void versionSelection();
    void refusedPackageLeavesEverythingUntouched_data();
    void refusedPackageLeavesEverythingUntouched();
    void existingLinkInTargetIsRefused();
    void entriesWithoutFileTypeAreRegularFiles();
    void linksInUpdatesAreReplacedNotFollowed();
    void unpackedSizeIsBoundByFreeSpace();
    void memoryStaysBoundedWhateverAnEntryHolds();
    void errorsInTheUsersLanguage_data();
    void errorsInTheUsersLanguage();
};

void TestMontadorPaquete::installsNewerProgramsAndUpdates()
{
    Instalacion in;
    const paquete::Informe r = in.instalar(peers::CrearPaquete(appsNormales(), updatesNormal()));
    QCOMPARE(r.error, QString());
    QCOMPARE(r.resultado, paquete::Resultado::Instalado);
    QCOMPARE(r.instalados, QStringList{"QUELM07"});
    QCOMPARE(leer(in.raiz.filePath("QUELM07/bin/quelm07")), QByteArray("#!/bin/sh\n"));
    QVERIFY(QFileInfo(in.raiz.filePath("QUELM07/bin/quelm07")).isExecutable());
    QCOMPARE(leer(in.raiz.filePath("QUELM07/Listas/cnaes.bd")), QByteArray("cnaes"));
    // Installing adds to the program's folder without emptying it: a file that the new archive
    // does not hold stays.
    QCOMPARE(leer(in.raiz.filePath("QUELM07/viejo.txt")), QByteArray("version 1.9"));
    // Same version installed: left alone.
    QCOMPARE(leer(in.raiz.filePath("Otro/otro.txt")), QByteArray("otro 1.0"));
    QCOMPARE(leer(in.raiz.filePath("Montador/leeme.txt")), QByteArray("notas"));
    // Only the archives that were used are kept: that of Otro, which was not newer, must not
    // appear.
    QCOMPARE(QDir(in.carpetas.updates).entryList(QDir::Files, QDir::Name),
             (QStringList{"QUELM07_1.10.zip", "updates.zip"}));
    // No temporary file is left beside the files written.
    QCOMPARE(QDir(in.raiz.filePath("QUELM07/Listas")).entryList(QDir::Files),
             QStringList{"cnaes.bd"});
}

void TestMontadorPaquete::versionSelection_data()
{
    QTest::addColumn<QString>("instalada");
    QTest::addColumn<QString>("empaquetada");
    QTest::addColumn<bool>("instala");
    // Versions are compared number by number. As text, "1.10" would sort before "1.9" and the
    // update would be missed.
    QTest::newRow("1.9 -> 1.10") << "1.9"
                                 << "1.10" << true;
    QTest::newRow("1.10 -> 2.0") << "1.10"
                                 << "2.0" << true;
    QTest::newRow("2.0 -> 1.10") << "2.0"
                                 << "1.10" << false;
    // A missing part counts as zero, so 1.10 and 1.10.0 are the same version.
    QTest::newRow("same") << "1.10"
                          << "1.10.0" << false;
    QTest::newRow("no installed version") << ""
                                          << "0.1" << true;
}

void TestMontadorPaquete::versionSelection()
{
    QFETCH(QString, instalada);
    QFETCH(QString, empaquetada);
    QFETCH(bool, instala);
    Instalacion in;
    // Otro keeps 1.0 on both sides, so QUELM07 alone decides whether there is anything new.
    in.instalados[0].Version = instalada;
    const auto antes = prueba::fotoCarpeta(in.raiz.path());
    QList<AppPaquete> apps = appsNormales();
    apps[0].version = empaquetada;
    const paquete::Informe r = in.instalar(peers::CrearPaquete(apps, updatesNormal()));
    QCOMPARE(r.resultado, instala ? paquete::Resultado::Instalado : paquete::Resultado::NadaNuevo);
    QCOMPARE(QFile::exists(in.raiz.filePath("QUELM07/bin/quelm07")), instala);
    // The snapshot covers Montador's folder too: with no newer program, the contents of
    // updates.zip are not unpacked either, and no archive is kept.
    if (!instala)
        QCOMPARE(prueba::fotoCarpeta(in.raiz.path()), antes);
}

void TestMontadorPaquete::refusedPackageLeavesEverythingUntouched_data()
{
    QTest::addColumn<QByteArray>("paquete");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<qint64>("limite");

    // The extra entry goes last, behind valid ones. An installer that wrote entries as it met them
    // would already have changed the disk on reaching it.
    const auto conEntrada = [](const EntradaZip &e) {
        QList<EntradaZip> programa = Instalacion::programa();
        programa.append(e);
        return peers::CrearPaquete(appsNormales(programa), updatesNormal());
    };
    // The outcomes travel as int, a type that Qt Test can already store in a column and print.
    const int corrupto = int(paquete::Resultado::Corrupto);
    QTest::newRow("parent folder entry")
        << conEntrada({"bin/../../fuera.txt", "x"}) << corrupto << 0ll;
    QTest::newRow("absolute entry") << conEntrada({"/tmp/qlm-fuera.txt", "x"}) << corrupto << 0ll;
    QTest::newRow("backslash entry") << conEntrada({"..\\fuera.txt", "x"}) << corrupto << 0ll;
    QTest::newRow("drive entry") << conEntrada({"C:/fuera.txt", "x"}) << corrupto << 0ll;
    QTest::newRow("symbolic link")
        << conEntrada({"enlace", "/etc", false, true}) << corrupto << 0ll;
    // The archive already has bin/quelm07 as a file, and this entry would need it to be a folder.
    QTest::newRow("file and folder of one name")
        << conEntrada({"bin/quelm07/x", "x"}) << corrupto << 0ll;
    // The limit is 8 bytes and the script in bin/quelm07 has 10. In the other rows 0 stands for
    // the default limits.
    QTest::newRow("entry over the size limit")
        << peers::CrearPaquete(appsNormales(), updatesNormal()) << corrupto << 8ll;
    QTest::newRow("traversal in updates.zip")
        << peers::CrearPaquete(appsNormales(), peers::CrearZip({{"../../fuera.txt", "x"}}))
        << corrupto << 0ll;

    QList<AppPaquete> apps = appsNormales();
    // The digest is the right one for the archive, only in lower case, so the refusal is for its
    // form.
    apps[0].descripcionCas = peers::Sha256Texto(apps[0].zip).toLower();
    QTest::newRow("digest in lower case")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    apps[0].descripcionCas = peers::Sha256Texto("otra cosa");
    QTest::newRow("wrong digest of the program to install")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    apps[1].descripcionCas = "no es un resumen";
    QTest::newRow("digest not of its form, program not installed now")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    // Every program's archive is checked, not only those that would be installed: a package
    // damaged anywhere installs nothing.
    apps = appsNormales();
    apps[1].descripcionCas = peers::Sha256Texto("otra cosa");
    QTest::newRow("wrong digest of a program that is not newer")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    apps[1].zip = "no es un zip";
    // Ajeno is not in the list of installed programs, so it would be skipped; its digest belongs
    // to another text.
    apps.append({"Ajeno", "3.0", "tampoco", peers::Sha256Texto("nada"), {}});
    QTest::newRow("wrong digest of a program not installed here")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    // Now both programs have the installed versions. The result must still be Corrupto and not
    // NadaNuevo, so the digests are checked before deciding that there is nothing to do.
    apps[0].version = "1.9";
    apps[1].descripcionCas = peers::Sha256Texto("otra cosa");
    QTest::newRow("wrong digest, nothing newer")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    // The second one would win, whichever it is: a downgrade when it is the older.
    apps = appsNormales();
    // 1.9.5 is also above the installed 1.9, so either entry would pass the version comparison by
    // itself.
    apps.append({"QUELM07", "1.9.5", peers::CrearZip({{"bin/quelm07", "viejo"}}), {}, {}});
    QTest::newRow("program named twice")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    apps.append({"QUELM07", "1.10", peers::CrearZip({{"bin/quelm07", "otro"}}), {}, {}});
    // An archive is named with the program, an underscore, the version and ".zip". This name gives
    // "QUELM0__1.10.zip", as long as the "QUELM07_1.10.zip" it is then turned into.
    apps[2].nombre = "QUELM0_";
    QTest::newRow("archive twice in the package")
        << conNombreRepetido(peers::CrearPaquete(apps, updatesNormal()), "QUELM0__1.10.zip",
                             "QUELM07_1.10.zip")
        << corrupto << 0ll;
    QList<EntradaZip> doble = Instalacion::programa();
    doble << EntradaZip{"Listas/cnaes.b_", "segundo"};
    apps = appsNormales();
    apps[0].zip = conNombreRepetido(peers::CrearZip(doble), "Listas/cnaes.b_", "Listas/cnaes.bd");
    QTest::newRow("entry twice in a program's archive")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    // Even the true digest of the archive is refused in this second field.
    apps[0].descripcionVal = peers::Sha256Texto(apps[0].zip);
    QTest::newRow("second digest not of empty input")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    // The digests match the archive as it is; its last entry's bytes are damaged, which only
    // shows when they are read, after the entries before it could have been written.
    QList<EntradaZip> conDanada = Instalacion::programa();
    conDanada.append({"zz/ultimo.txt", QByteArray(64, 'z')});
    QByteArray danado = peers::CrearZip(conDanada);
    // A zip's local header has 30 fixed bytes before the name. The first match is the local one,
    // because the central directory, which repeats the names, comes at the end.
    const qsizetype cabecera = danado.indexOf("zz/ultimo.txt") - 30;
    // Reads a 16-bit little-endian number from the header. The cast to quint8 stops a byte above
    // 127 from extending its sign over the upper bits.
    const auto campo = [&](qsizetype i) {
        return int(quint8(danado[cabecera + i])) | int(quint8(danado[cabecera + i + 1])) << 8;
    };
    // Offsets 26 and 28 hold the lengths of the name and of the extra field; the content follows
    // both. The name has 13 bytes, so without an extra field the changed byte is at cabecera + 43.
    danado[cabecera + 30 + campo(26) + campo(28)] ^= 0x55;
    apps = appsNormales(conDanada);
    apps[0].zip = danado;
    QTest::newRow("damaged content of the last entry")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;
    apps = appsNormales();
    apps[0].zip = "not a zip";
    QTest::newRow("inner archive not a zip")
        << peers::CrearPaquete(apps, updatesNormal()) << corrupto << 0ll;

    // A package is recognised by having its manifest as the first entry. Without that it is not a
    // damaged package but another kind of file.
    const int noEsPaquete = int(paquete::Resultado::NoEsPaquete);
    QTest::newRow("manifest not first")
        << peers::CrearPaquete(appsNormales(), updatesNormal(), {false, true}) << noEsPaquete
        << 0ll;
    QTest::newRow("plain zip") << peers::CrearZip({{"leeme.txt", "x"}}) << noEsPaquete << 0ll;
    // The length is given because the text holds a zero byte, where the array would otherwise end.
    QTest::newRow("not a zip") << QByteArray("MZ\x90\0 not a zip", 14) << noEsPaquete << 0ll;

    // These packages are recognised as such, but lack a part or have one that cannot be
    // understood.
    const int error = int(paquete::Resultado::Error);
    QTest::newRow("no updates.zip")
        << peers::CrearPaquete(appsNormales(), {}, {true, false}) << error << 0ll;
    apps = appsNormales();
    apps[0].version = "1.x";
    QTest::newRow("version not a number")
        << peers::CrearPaquete(apps, updatesNormal()) << error << 0ll;
    // Built by hand with ap.xml first, so it passes as a package and fails only when the manifest
    // is parsed.
    QList<EntradaZip> malManifiesto{{"ap.xml", "<apps><app>"}, {"updates.zip", updatesNormal()}};
    QTest::newRow("manifest not well formed") << peers::CrearZip(malManifiesto) << error << 0ll;
}

void TestMontadorPaquete::refusedPackageLeavesEverythingUntouched()
{
    QFETCH(QByteArray, paquete);
    QFETCH(int, resultado);
    QFETCH(qint64, limite);
    Instalacion in;
    const QString ruta = in.guardar(paquete);
    const auto antes = prueba::fotoCarpeta(in.raiz.path());
    const auto fueraAntes = prueba::fotoCarpeta(in.fuera.path());
    // The local variable paquete does not hide the namespace here: a name before :: is looked up
    // only among namespaces and types.
    paquete::Limites limites;
    if (limite > 0)
        limites.maxArchivo = limite;
    const paquete::Informe r = paquete::Instalar(ruta, in.instalados, in.carpetas, limites);
    QCOMPARE(int(r.resultado), resultado);
    // A file that is not a package may come back without a message; the other refusals must
    // explain themselves.
    if (r.resultado != paquete::Resultado::NoEsPaquete)
        QVERIFY(!r.error.isEmpty());
    QCOMPARE(prueba::fotoCarpeta(in.raiz.path()), antes);
    QCOMPARE(prueba::fotoCarpeta(in.fuera.path()), fueraAntes);
    // The target of the absolute entry lies outside both temporary folders, so the snapshots would
    // not show it.
    QVERIFY(!QFile::exists("/tmp/qlm-fuera.txt"));
    if (QTest::currentDataTag() == QByteArray("version not a number"))
        QCOMPARE(r.error, QStringLiteral("1001"));
}

void TestMontadorPaquete::existingLinkInTargetIsRefused()
{
    // A folder of the installation replaced by a link must not carry the unpacking elsewhere.
    Instalacion in;
    // The link leads to fuera. Written through it, bin/quelm07 would land there and the second
    // snapshot would differ.
    QVERIFY(QFile::link(in.fuera.path(), in.raiz.filePath("QUELM07/bin")));
    const QString ruta = in.guardar(peers::CrearPaquete(appsNormales(), updatesNormal()));
    const auto antes = prueba::fotoCarpeta(in.raiz.path());
    const auto fueraAntes = prueba::fotoCarpeta(in.fuera.path());
    const paquete::Informe r = paquete::Instalar(ruta, in.instalados, in.carpetas);
    QCOMPARE(r.resultado, paquete::Resultado::Corrupto);
    QCOMPARE(prueba::fotoCarpeta(in.raiz.path()), antes);
    QCOMPARE(prueba::fotoCarpeta(in.fuera.path()), fueraAntes);
}

void TestMontadorPaquete::entriesWithoutFileTypeAreRegularFiles()
{
    // What common zip writers store: the permissions alone, no file type.
    Instalacion in;
    // With the file type a regular file would carry 0100755; here there is only 0755. The two
    // modes differ so that the test also shows the execute permission being applied to the right
    // file.
    const QList<EntradaZip> programa{{"bin/quelm07", "#!/bin/sh\n", false, false, false, 0755},
                                     {"Listas/cnaes.bd", "cnaes", false, false, false, 0644}};
    const paquete::Informe r =
        in.instalar(peers::CrearPaquete(appsNormales(programa), updatesNormal()));
    QCOMPARE(r.error, QString());
    QCOMPARE(r.resultado, paquete::Resultado::Instalado);
    QCOMPARE(leer(in.raiz.filePath("QUELM07/Listas/cnaes.bd")), QByteArray("cnaes"));
    QVERIFY(QFileInfo(in.raiz.filePath("QUELM07/bin/quelm07")).isExecutable());
    QVERIFY(!QFileInfo(in.raiz.filePath("QUELM07/Listas/cnaes.bd")).isExecutable());
}

void TestMontadorPaquete::linksInUpdatesAreReplacedNotFollowed()
{
    // Links left in "updates/" under the names the archives are kept by.
    Instalacion in;
    const QString ajeno = in.fuera.filePath("ajeno.txt");
    escribir(ajeno, "del usuario");
    // Opening this path for writing would follow the link and overwrite the user's file. The link
    // itself has to be replaced by a new file.
    QVERIFY(QFile::link(ajeno, in.carpetas.updates + "/updates.zip"));
    QVERIFY(QFile::link(ajeno, in.carpetas.updates + "/QUELM07_1.10.zip"));
    const QByteArray updates = updatesNormal();
    const paquete::Informe r = in.instalar(peers::CrearPaquete(appsNormales(), updates));
    QCOMPARE(r.resultado, paquete::Resultado::Instalado);
    QCOMPARE(leer(ajeno), QByteArray("del usuario"));
    QVERIFY(!QFileInfo(in.carpetas.updates + "/updates.zip").isSymLink());
    QCOMPARE(leer(in.carpetas.updates + "/updates.zip"), updates);
}

void TestMontadorPaquete::unpackedSizeIsBoundByFreeSpace()
{
    Instalacion in;
    const QString ruta = in.guardar(peers::CrearPaquete(appsNormales(), updatesNormal()));
    const auto antes = prueba::fotoCarpeta(in.raiz.path());
    // Room for the archives, not for what they hold.
    const qint64 archivos = QFileInfo(ruta).size();
    paquete::Limites limites;
    limites.espacioLibre = [archivos](const QString &) { return archivos; };
    QList<EntradaZip> grande = Instalacion::programa();
    // Zeros compress to very little, so the package stays small while this entry alone needs four
    // times the free space reported.
    grande.append({"grande.bin", QByteArray(4 * archivos, '\0')});
    const QString rutaGrande =
        in.guardar(peers::CrearPaquete(appsNormales(grande), updatesNormal()));
    const paquete::Informe r = paquete::Instalar(rutaGrande, in.instalados, in.carpetas, limites);
    QCOMPARE(r.resultado, paquete::Resultado::Error);
    QVERIFY2(r.error.contains("espacio"), qPrintable(r.error));
    QCOMPARE(prueba::fotoCarpeta(in.raiz.path()), antes);
}

void TestMontadorPaquete::memoryStaysBoundedWhateverAnEntryHolds()
{
#ifndef CON_ASAN
    // The slot is declared in every build, so without the sanitizer the test reports itself as
    // skipped.
    QSKIP("the heap's peak is read from the address sanitizer's count");
#else
    // A package of a few hundred kilobytes whose archives unpack to 64 MiB each: the program
    // to install, a program that is not newer, and Montador's own files. Checked, planned and
    // unpacked, the heap grows by a few blocks, not by what an entry holds.
    constexpr qsizetype kCeros = 64 * 1024 * 1024;
    // Built in an inner block so that the 64 MiB buffers are released before the heap's starting
    // level is taken.
    QByteArray paquete;
    {
        QList<EntradaZip> programa = Instalacion::programa();
        programa.append({"ceros.bin", QByteArray(kCeros, '\0')});
        QList<AppPaquete> apps = appsNormales(programa);
        apps[1].zip = peers::CrearZip({{"ceros.bin", QByteArray(kCeros, '\0')}});
        paquete = peers::CrearPaquete(
            apps,
            peers::CrearZip({{"leeme.txt", "notas"}, {"ceros.bin", QByteArray(kCeros, '\0')}}));
    }
    QVERIFY2(paquete.size() < 1024 * 1024, QByteArray::number(paquete.size()));
    Instalacion in;
    const QString ruta = in.guardar(paquete);
    paquete::Informe r;
    const qint64 crecimiento =
        crecimientoDelMonton([&] { r = paquete::Instalar(ruta, in.instalados, in.carpetas); });
    // A negative value means that the hooks were not registered and nothing was installed.
    QVERIFY(crecimiento >= 0);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.resultado, paquete::Resultado::Instalado);
    QCOMPARE(QFileInfo(in.raiz.filePath("QUELM07/ceros.bin")).size(), kCeros);
    QCOMPARE(QFileInfo(in.raiz.filePath("Montador/ceros.bin")).size(), kCeros);
    // The bound is a sixteenth of one entry: holding even one of them whole in memory would exceed
    // it.
    QVERIFY2(crecimiento < 4 * 1024 * 1024, QByteArray::number(crecimiento));
#endif
}

void TestMontadorPaquete::errorsInTheUsersLanguage_data()
{
    QTest::addColumn<QByteArray>("paquete");
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("error");
    const QByteArray sinUpdates = peers::CrearPaquete(appsNormales(), {}, {true, false});
    QTest::newRow("no updates.zip, Spanish")
        << sinUpdates << "es" << QString::fromUtf8("Falta «updates.zip» en el paquete.");
    QTest::newRow("no updates.zip, Valencian")
        << sinUpdates << "val" << QString::fromUtf8("Falta «updates.zip» en el paquet.");
    const QByteArray corto = peers::CrearZip(
        {{"ap.xml", "<apps><app><nombre>QUELM07</nombre>\n<version>"}, {"updates.zip", "x"}});
    QTest::newRow("manifest cut short, Spanish")
        << corto << "es"
        << QString::fromUtf8("El índice «ap.xml» del paquete no es válido: el documento termina "
                             "antes de tiempo (línea 2, columna 9).");
    QTest::newRow("manifest cut short, Valencian")
        << corto << "val"
        << QString::fromUtf8("L'índex «ap.xml» del paquet no és vàlid: el document acaba abans "
                             "d'hora (línia 2, columna 9).");
    // Well-formed XML, so the parser has no complaint: what fails is the root element, "app"
    // instead of "apps".
    const QByteArray otraRaiz = peers::CrearZip({{"ap.xml", "<app/>"}, {"updates.zip", "x"}});
    QTest::newRow("manifest of another kind")
        << otraRaiz << "es"
        << QString::fromUtf8("El índice «ap.xml» del paquete no es válido: el documento no es "
                             "una lista de programas («apps»).");
}

void TestMontadorPaquete::errorsInTheUsersLanguage()
{
    QFETCH(QByteArray, paquete);
    QFETCH(QString, idioma);
    QFETCH(QString, error);
    Instalacion in;
    // Default limits; the language goes last and selects the text of the error, not the outcome.
    const paquete::Informe r =
        paquete::Instalar(in.guardar(paquete), in.instalados, in.carpetas, {}, idioma);
    QCOMPARE(r.resultado, paquete::Resultado::Error);
    QCOMPARE(r.error, error);
}

// Runs with a QCoreApplication, so no display is needed. The .moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMontadorPaquete)
#include "tst_montador_paquete.moc"
