/*
 * Checks the launcher's logic without a window: installed programs, menu decryption and titles,
 * argument building, program paths and calls into a library. Each slot feeds real files or literal
 * values to the functions under test and compares the results. initTestCase prepares the folder
 * and the test library that the path and library tests rely on, so it has to succeed first. The
 * library runs inside this process and reports back through a marker file, which is read at the
 * end to see which calls took effect.
 */
#include "tests/lanzador/InstalacionPrueba.h"

#include "ajustes/DatosActualizacion.h"
#include "launcher/Entradas.h"
#include "launcher/Lanzador.h"
#include "launcher/UCargaMenu.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;
using namespace qlm::lanzador;
using ajustes::Taplicacion;

namespace {

// Decodes as UTF-8, so expected texts with accents, such as "aquí", compare correctly.
QStringList lista(std::initializer_list<const char *> textos)
{
    QStringList l;
    for (const char *t : textos)
        l.append(QString::fromUtf8(t));
    return l;
}

// A file that cannot be opened gives an empty text, so a missing marker shows up as a failed
// comparison.
QString leer(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Qt Test runs initTestCase first and the other slots in the order declared; a slot with a "_data"
// partner runs once per row of that table.
class TstLanzador : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void programasDelRegistro();

    void titulos_data();
    void titulos();
    void ficheroMenu();
    void menu();
    void menuIlegible();

    void argumentos();
    void rutaPrograma();
    void ajusteDeTitulos_data();
    void ajusteDeTitulos();

    void localizarBiblioteca_data();
    void localizarBiblioteca();
    void llamadaBiblioteca();

private:
    // Owns everything the tests write; the folder is deleted together with this object.
    QTemporaryDir m_dir;
    QString m_carpeta; // the launcher's folder, holding the test library
    QString m_marca;
};

// Lays out one copy of the library inside the launcher's folder, one beside it in "fuera", and a
// link inside that points to the outer one. The location tests need all three to tell a file's
// name from the place it really lives.
void TstLanzador::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_carpeta = m_dir.filePath(QStringLiteral("Rivido"));
    QVERIFY(QDir().mkpath(m_carpeta));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fuera"))));
    // The built file's name is kept. The rows further down look for "libConfigurador.so", so
    // renaming the library in the build breaks them.
    const QString lib = QFileInfo(QStringLiteral(BIBLIOTECA_PRUEBA)).fileName();
    QVERIFY(QFile::copy(QStringLiteral(BIBLIOTECA_PRUEBA), m_carpeta + u'/' + lib));
    QVERIFY(QFile::copy(QStringLiteral(BIBLIOTECA_PRUEBA),
                        m_dir.filePath(QStringLiteral("fuera/") + lib)));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("fuera/") + lib),
                        m_carpeta + QStringLiteral("/libEnlace.so")));
    m_marca = m_dir.filePath(QStringLiteral("marca.txt"));
    // Must be set before any call into the library, which writes nothing when the variable is
    // absent.
    qputenv("QLM_PRUEBA_MARCA", m_marca.toLocal8Bit());
}

// Every change of QLM_REGISTRY_FILE is followed by a reset(), so that the next query works from
// the newly named file and not from the previous one.
void TstLanzador::programasDelRegistro()
{
    const QString registro = m_dir.filePath(QStringLiteral("registro.json"));
    QVERIFY(prueba::escribirRegistro(registro, QStringLiteral("/opt/k"), QStringLiteral("/m/")));
    qputenv("QLM_REGISTRY_FILE", registro.toLocal8Bit());
    platform::RegistryStore::reset();
    // In the order the key store enumerates them; a missing version is an empty text.
    const QList<Taplicacion> esperadas{
        {QStringLiteral("QUELM07"), QString(), QStringLiteral("/opt/Peña/QUELM07")},
        {QStringLiteral("Rivido"), QStringLiteral("2.1"), QStringLiteral("/opt/k")}};
    // The order counts in this comparison. Rivido's folder must be "/opt/k", from its Paths key,
    // and not the "/m/" stored under Menu.
    QCOMPARE(ajustes::AplicacionesInstaladas(), esperadas);

    // No branch of programs at all: no programs, and the text starts with the digit 0.
    QFile vacio(m_dir.filePath(QStringLiteral("vacio.json")));
    QVERIFY(vacio.open(QIODevice::WriteOnly));
    vacio.write(R"({"HKEY_LOCAL_MACHINE": {"SOFTWARE\\Otra": {}}})");
    // Closing flushes the text to disk before the store is pointed at the file.
    vacio.close();
    qputenv("QLM_REGISTRY_FILE", vacio.fileName().toLocal8Bit());
    platform::RegistryStore::reset();
    QVERIFY(ajustes::AplicacionesInstaladas().isEmpty());
    // Leaves the environment as the later tests expect it, without a store file of this test.
    qunsetenv("QLM_REGISTRY_FILE");
    platform::RegistryStore::reset();
}

void TstLanzador::titulos_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("ejecutables");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<bool>("valida");

    QTest::newRow("fewer than listed") << "2"
                                       << "A$B$C" << lista({"A", "B"}) << true;
    // When the count exceeds the list, the last title fills the gap: 3 with "A$B" gives A, B, B.
    QTest::newRow("more than listed") << "3"
                                      << "A$B" << lista({"A", "B", "B"}) << true;
    // A count of zero is a valid answer with no titles, unlike the next two rows, where the count
    // cannot be read and no list comes back at all.
    QTest::newRow("none") << "0"
                          << "A$B" << QStringList{} << true;
    QTest::newRow("empty count") << ""
                                 << "A" << QStringList{} << false;
    QTest::newRow("not a number") << "dos"
                                  << "A" << QStringList{} << false;
}

void TstLanzador::titulos()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, ejecutables);
    QFETCH(QStringList, esperados);
    QFETCH(bool, valida);
    const auto t = TitulosProgramas(cuenta, ejecutables);
    QCOMPARE(t.has_value(), valida);
    // The optional may be read only when it holds a list; for the invalid rows the expected list
    // is ignored.
    if (t)
        QCOMPARE(*t, esperados);
}

void TstLanzador::ficheroMenu()
{
    // The stored folder carries its own separator; nothing is added between the two.
    QCOMPARE(FicheroMenu(QStringLiteral("C:\\Programas\\"), QStringLiteral("menu")),
             QStringLiteral("C:/Programas/menu.bd"));
    QCOMPARE(FicheroMenu(QStringLiteral("/opt/k/"), QStringLiteral("menu")),
             QStringLiteral("/opt/k/menu.bd"));
}

// Takes a menu through the whole path: encrypted to disk, read back by LeerMenu, then walked
// through its entries and subentries.
void TstLanzador::menu()
{
    const QString fichero = m_dir.filePath(QStringLiteral("menu.bd"));
    QVERIFY(prueba::escribirMenu(fichero, R"(<?xml version="1.0" encoding="UTF-8"?>
<Menu><Entradas><Entrada><Titulo><val>Programes</val><cas>Programas</cas></Titulo>
<Subentradas><Subentrada><Titulo><val>U</val><cas>Uno</cas></Titulo><modo>seguro</modo>
<tipo>exe</tipo><ruta>a.exe</ruta><Funcion><nombre/><Parametros>
<Parametro><valor>a</valor></Parametro><Parametro><valor>b c</valor></Parametro>
</Parametros></Funcion></Subentrada><Subentrada><Titulo><val>I</val><cas>I</cas></Titulo>
<modo/><tipo>funcion</tipo><ruta/><Funcion><nombre>cambiaridioma</nombre><Parametros>
<Parametro>valenciano</Parametro></Parametros></Funcion></Subentrada></Subentradas>
</Entrada></Entradas></Menu>)"));
    QString error;
    auto doc = LeerMenu(fichero, &error);
    // A failed check leaves the test here, so the dereference of doc below is reached only with a
    // loaded document.
    QVERIFY2(doc, qPrintable(error));
    const auto entradas = UCargaMenu::GetMenu(*doc).Get_Entradas();
    QCOMPARE(entradas.Count(), 1);
    const auto subs = entradas.Items(0).Get_Subentradas();
    QCOMPARE(subs.Count(), 2);
    // Only "es" selects the "cas" title. The loop below shows that "val", the unlisted "ca" and an
    // empty language all fall back to "val".
    QCOMPARE(TituloEnIdioma(entradas.Items(0).Get_Titulo(), QStringLiteral("es")), u"Programas");
    for (const char *otro : {"val", "ca", ""})
        QCOMPARE(TituloEnIdioma(entradas.Items(0).Get_Titulo(), QString::fromLatin1(otro)),
                 u"Programes");
    QCOMPARE(subs.Items(0).Get_modo(), u"seguro");
    QCOMPARE(ValoresParametros(subs.Items(0)), (lista({"a", "b c"})));
    // This parameter holds its text directly, without a "valor" child like those of the first
    // subentry, so it is read from the element itself.
    QCOMPARE(subs.Items(1).Get_Funcion().Get_Parametros().Items(0).Text(), u"valenciano");
    // Decrypted in memory only: no plain copy beside the file.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("menu.xml"))));
}

// Covers three ways to fail: no file, a file whose bytes do not decrypt to a menu, and a properly
// encrypted document with another root. The first error must name the file and the second must say
// it is damaged.
void TstLanzador::menuIlegible()
{
    QString error;
    QVERIFY(!LeerMenu(m_dir.filePath(QStringLiteral("no-hay.bd")), &error));
    QVERIFY(error.contains(QStringLiteral("no-hay.bd")));

    const QString danado = m_dir.filePath(QStringLiteral("danado.bd"));
    QFile f(danado);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, '\x5a'));
    f.close();
    QVERIFY(!LeerMenu(danado, &error));
    QVERIFY(error.contains(QStringLiteral("dañado")));

    const QString otraRaiz = m_dir.filePath(QStringLiteral("otra.bd"));
    // The encryption is valid here, so the refusal has to come from the root element being "ini"
    // and not "Menu".
    QVERIFY(prueba::escribirMenu(otraRaiz, "<ini/>"));
    QVERIFY(!LeerMenu(otraRaiz, &error));
}

// The number goes first and each value stays a separate argument, so "c d" is not split at its
// space.
void TstLanzador::argumentos()
{
    const QStringList valores{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c d")};
    QCOMPARE(ArgumentosPrograma(77, valores), (lista({"77", "a", "b", "c d"})));
    QCOMPARE(ArgumentosPrograma(77, {}), lista({"77"}));
    QCOMPARE(TextoParametrosBiblioteca(valores), QByteArray("a,b,c d"));
    // The library receives one byte per character here: "ñ" is F1, not the UTF-8 pair C3 B1.
    QCOMPARE(TextoParametrosBiblioteca({QStringLiteral("ñ")}), QByteArray("\xF1"));
    QCOMPARE(ArgumentosInstalador(5, QStringLiteral("val")),
             lista({"5", "oculto", "val",
                    "Hay nuevos programas disponibles. Pulse aquí para instalarlos o "
                    "ejecute el instalador.",
                    "4"}));
    // An empty language still takes up its place, so the final "4" does not shift. The updater
    // gets no message text, hence four arguments against the installer's five.
    QCOMPARE(ArgumentosActualizador(5, QString()), (lista({"5", "oculto", "", "4"})));
}

void TstLanzador::rutaPrograma()
{
    // Written for a case-insensitive system with ".exe"; found under the name it has here.
    QVERIFY(QDir().mkpath(m_carpeta + QStringLiteral("/QUELM07")));
    // Only the file's existence matters to the lookup, so it is left empty.
    QFile programa(m_carpeta + QStringLiteral("/QUELM07/QUELM07"));
    QVERIFY(programa.open(QIODevice::WriteOnly));
    programa.close();
    const QString esperado = m_carpeta + QStringLiteral("/QUELM07/QUELM07");
    QCOMPARE(RutaPrograma(m_carpeta, QStringLiteral("QUELM07\\QUELM07.exe")), esperado);
    QCOMPARE(RutaPrograma(m_carpeta, QStringLiteral("quelm07/Quelm07.EXE")), esperado);
    // An absolute path is returned as it is, whatever folder is passed.
    QCOMPARE(RutaPrograma(QStringLiteral("/otra"), esperado), esperado);
}

void TstLanzador::ajusteDeTitulos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("limite");
    QTest::addColumn<bool>("variasLineas");

    // The limit is inclusive: 16 + 1 + 16 = 33 characters stay on one line, while 16 + 1 + 17 = 34
    // are broken. The button rows do the same around 29.
    QTest::newRow("page, 33") << QString(16, u'a') + u' ' + QString(16, u'b') << 33 << false;
    QTest::newRow("page, 34") << QString(16, u'a') + u' ' + QString(17, u'b') << 33 << true;
    QTest::newRow("button, 29") << QString(14, u'a') + u' ' + QString(14, u'b') << 29 << false;
    QTest::newRow("button, 30") << QString(14, u'a') + u' ' + QString(15, u'b') << 29 << true;
}

void TstLanzador::ajusteDeTitulos()
{
    QFETCH(QString, texto);
    QFETCH(int, limite);
    QFETCH(bool, variasLineas);
    const QString ajustado = AjustarTitulo(texto, limite);
    QCOMPARE(ajustado.contains(u'\n'), variasLineas);
    // Turning breaks back into spaces must restore the title, which proves that a break replaces a
    // space and that no character is added or lost.
    QCOMPARE(QString(ajustado).replace(u'\n', u' '), texto);
}

void TstLanzador::localizarBiblioteca_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("estado");

    using E = BibliotecaLocalizada::Estado;
    // Rows carry the state as an int, so the enum itself is not needed as a column type.
    QTest::newRow("installation name") << "Configurador.dll" << int(E::Encontrada);
    QTest::newRow("other case") << "CONFIGURADOR.DLL" << int(E::Encontrada);
    QTest::newRow("own file name") << "libConfigurador.so" << int(E::Encontrada);
    QTest::newRow("missing") << "Nada.dll" << int(E::NoExiste);
    // An empty name must not resolve to the folder itself.
    QTest::newRow("empty") << "" << int(E::NoExiste);
    // The library does exist at this place, so the expected state reflects where it lies and not a
    // failed search. The next row asks the same with backslashes.
    QTest::newRow("parent folder") << "../fuera/libConfigurador.so" << int(E::FueraDeCarpeta);
    QTest::newRow("windows parent") << "..\\fuera\\Configurador.dll" << int(E::FueraDeCarpeta);
    QTest::newRow("link leading out") << "libEnlace.so" << int(E::FueraDeCarpeta);
}

void TstLanzador::localizarBiblioteca()
{
    QFETCH(QString, nombre);
    QFETCH(int, estado);
    const BibliotecaLocalizada b = LocalizarBiblioteca(m_carpeta, nombre);
    QCOMPARE(int(b.estado), estado);
    // The path is compared only when a library was found. Both sides are resolved, since the
    // temporary folder may itself be reached through a link.
    if (b.estado == BibliotecaLocalizada::Estado::Encontrada)
        QCOMPARE(QFileInfo(b.ruta).absolutePath(), QFileInfo(m_carpeta).canonicalFilePath());

    // An absolute path elsewhere is refused alike.
    const QString fuera =
        QFileInfo(m_dir.filePath(QStringLiteral("fuera/libConfigurador.so"))).canonicalFilePath();
    QCOMPARE(LocalizarBiblioteca(m_carpeta, fuera).estado,
             BibliotecaLocalizada::Estado::FueraDeCarpeta);
}

void TstLanzador::llamadaBiblioteca()
{
    // The library appends to the marker, so lines from an earlier call would spoil the exact
    // comparison at the end.
    QFile::remove(m_marca);
    const QString lib = QStringLiteral("Configurador.dll");
    QCOMPARE(CridaDll(m_carpeta, lib, QStringLiteral("abrirConfigurador")),
             ResultadoLlamada::Llamada);
    QCOMPARE(CridaDllParametre(m_carpeta, lib, QStringLiteral("conTexto"),
                               TextoParametrosBiblioteca({QStringLiteral("a"), QStringLiteral("b"),
                                                          QStringLiteral("c")})),
             ResultadoLlamada::Llamada);
    QString error;
    // The library loads but lacks this procedure, which must be told apart from a library that is
    // not there, as in the next call.
    QCOMPARE(CridaDll(m_carpeta, lib, QStringLiteral("noExiste"), &error),
             ResultadoLlamada::SinProcedimiento);
    QVERIFY(!error.isEmpty());
    QCOMPARE(CridaDll(m_carpeta, QStringLiteral("Nada.dll"), QStringLiteral("abrirConfigurador")),
             ResultadoLlamada::NoCargada);
    QCOMPARE(
        CridaDll(m_carpeta, QStringLiteral("libEnlace.so"), QStringLiteral("abrirConfigurador")),
        ResultadoLlamada::FueraDeCarpeta);
    // Exactly two lines, in call order, show that the three failed calls ran nothing. The linked
    // library does export abrirConfigurador, so running it would have added a second "sin".
    QCOMPARE(leer(m_marca), QStringLiteral("sin\ncon:a,b,c\n"));
}

// Creates a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TstLanzador)
#include "tst_lanzador.moc"
