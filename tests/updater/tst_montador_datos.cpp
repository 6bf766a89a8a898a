/*
 * Tests the updater's data steps without a window or a network: comparing versions, building the
 * check request, reading the reply, judging names, verifying signatures and clearing the updates
 * folder. Tabled tests take their rows from the slot of the same name ending in _data, so a new
 * case is usually one more row. The signature tests make their own key pair and sign through the
 * update-server peer, so they hold no stored key. File tests work in temporary folders that vanish
 * with the test. The tests share no state, so they can run alone or in any order.
 */
#include "ajustes/DatosActualizacion.h"
#include "updater/FicheroNuevo.h"
#include "updater/FirmaSetup.h"
#include "updater/Limpieza.h"
#include "updater/PaqueteIns.h"
#include "updater/Red.h"
#include "updater/Textos.h"
#include "updater/Versiones.h"
#include "updater/xml_respuesta.h"

#include "checks/UConversiones.h"
#include "peers/servidor-actualizaciones/Preparados.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;
using namespace qlm::montador;

class TestMontadorDatos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versions_data();
    void versions();
    void versionNotANumber();
    void checkRequest();
    void replyDocument();
    void replyThatIsNotADocument_data();
    void replyThatIsNotADocument();
    void programNamedTwice_data();
    void programNamedTwice();
    void safeNames_data();
    void safeNames();
    void entryNames_data();
    void entryNames();
    void signature();
    void refusalInTheUsersLanguage_data();
    void refusalInTheUsersLanguage();
    void cleaningUpdatesFolder();
};

void TestMontadorDatos::versions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("orden");
    QTest::newRow("1.9 before 1.10") << "1.9"
                                     << "1.10" << -1;
    QTest::newRow("2.0 after 1.10") << "2.0"
                                    << "1.10" << 1;
    QTest::newRow("missing parts are 0") << "1.0"
                                         << "1" << 0;
    QTest::newRow("leading zeros") << "1.01"
                                   << "1.1" << 0;
    // A wholly empty version counts as 0, so it comes before 0.0.1. An empty part between dots is
    // another matter: versionNotANumber expects 1..2 to be refused.
    QTest::newRow("empty is 0") << ""
                                << "0.0.1" << -1;
    QTest::newRow("both empty") << ""
                                << "" << 0;
    // Both second parts are too long for a 64-bit integer, so a comparison that converted them
    // would overflow or fail. The nines are the smaller number because they have fewer digits than
    // the one with its zeros.
    QTest::newRow("longer than any integer") << "1.99999999999999999999999"
                                             << "1.100000000000000000000000" << -1;
    QTest::newRow("blanks around") << " 2.1 "
                                   << "2.1" << 0;
}

void TestMontadorDatos::versions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, orden);
    QCOMPARE(montador::CompararVersiones(a, b), orden);
    // Swapping the arguments must flip the result, so each row also covers the opposite order and
    // a row expecting 0 must give 0 both ways.
    QCOMPARE(montador::CompararVersiones(b, a), -orden);
}

void TestMontadorDatos::versionNotANumber()
{
    // A letter, an empty middle part, a comma, a minus sign and a leading v must each raise
    // EConversion rather than be read as some number. The other side is a valid 1, so the
    // exception can come only from the bad text.
    for (const char *malo : {"1.a", "1..2", "1,5", "-1", "v2"}) {
        try {
            montador::CompararVersiones(QString::fromLatin1(malo), u"1");
            // Reached only if nothing was thrown; QFAIL then leaves the test and names the text
            // that was accepted.
            QFAIL(malo);
        } catch (const EConversion &e) {
            QCOMPARE(e.mensaje(), QStringLiteral("1001"));
        }
    }
}

void TestMontadorDatos::checkRequest()
{
    ajustes::DatosActualizacion a;
    a.servidor = "https://upd.example";
    a.puerto = "8443";
    a.url = "/instalador";
    a.p_comprobar = "/comprobar";
    a.p_descarga = "/descarga";
    // The address is server, colon, port, base path and action path joined as they stand, so the
    // slashes must come from the settings themselves.
    QCOMPARE(DireccionComprobacion(a),
             QStringLiteral("https://upd.example:8443/instalador/comprobar"));
    // The blank in the program's name stays as it is in this text; no percent-encoding is expected
    // at this step.
    QCOMPARE(DireccionDescarga(a, "Mi Programa"),
             QStringLiteral("https://upd.example:8443/instalador/descarga?ap=Mi Programa"));
    // numap gives the number of programs and the numbering of ap_ and apv_ starts at 1. The third
    // value of each entry, here /a and /b, is not sent.
    QCOMPARE(CuerpoComprobacion({{"A", "1.0", "/a"}, {"B", "2.1", "/b"}}),
             QByteArray("numap=2&ap_1=A&apv_1=1.0&ap_2=B&apv_2=2.1"));
    // With no programs the ampersand after the count remains, so the body is not the same as a
    // plain numap=0.
    QCOMPARE(CuerpoComprobacion({}), QByteArray("numap=0&"));

    // Without a proxy server in the settings the result still holds a value, an explicit NoProxy,
    // rather than being empty.
    QCOMPARE(ProxyDe(a)->type(), QNetworkProxy::NoProxy);
    a.proxyServidor = "http://proxy.local";
    a.proxyPuerto = "3128";
    a.proxyUsuario = "ana";
    a.proxyClave = "secreta";
    const QNetworkProxy p = ProxyDe(a).value();
    QCOMPARE(p.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(p.hostName(), QStringLiteral("proxy.local"));
    QCOMPARE(p.port(), quint16(3128));
    QCOMPARE(p.user(), QStringLiteral("ana"));
    QCOMPARE(p.password(), QStringLiteral("secreta"));
}

void TestMontadorDatos::replyDocument()
{
    // ISO-8859-1 without declaration, as the server sends it.
    const QByteArray respuesta =
        "<apps><sms_cas>Versi\xf3n nueva</sms_cas><sms_val></sms_val>"
        "<app><nombre>QUELM07</nombre><version>1.10</version>"
        "<descripcion_cas>Correcci\xf3n</descripcion_cas><descripcion_val>Correcci\xf3</"
        "descripcion_val></app>"
        "<app><nombre></nombre><version>1</version></app>"
        "<otro><app><nombre>no</nombre></app></otro></apps>";
    xml::XmlDocument doc = xml_respuesta::LeerRespuesta(respuesta);
    const auto apps = xml_respuesta::Getapps(doc);
    QCOMPARE(apps.Get_sms_cas(), QString::fromUtf8("Versión nueva"));
    // Two, not three: the app inside otro is not a direct child of apps and must not be counted,
    // while the one with an empty name is.
    QCOMPARE(apps.Get_app().Count(), 2);
    QCOMPARE(apps.Get_app().Items(0).Get_descripcion_cas(), QString::fromUtf8("Corrección"));
    QCOMPARE(apps.Get_app().Items(1).Get_nombre(), QString());
}

void TestMontadorDatos::replyThatIsNotADocument_data()
{
    // What the user reads (after the lead-in naming the reply), in Spanish and in Valencian.
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("es");
    QTest::addColumn<QString>("val");
    QTest::newRow("empty body") << QByteArray()
                                << "el documento termina antes de tiempo (línea 2, columna 1)."
                                << "el document acaba abans d'hora (línia 2, columna 1).";
    QTest::newRow("html error page")
        << QByteArray("<html><body>Error</body>")
        << "el documento termina antes de tiempo (línea 2, columna 24)."
        << "el document acaba abans d'hora (línia 2, columna 24).";
    QTest::newRow("two roots") << QByteArray("<apps/><apps/>")
                               << "hay contenido tras el final del documento (línea 2, columna 14)."
                               << "hi ha contingut després del final del document (línia 2, "
                                  "columna 14).";
    QTest::newRow("tags that do not match")
        << QByteArray("<apps>\n<app></apps>")
        << "la etiqueta de cierre no corresponde a la de apertura (línea 3, columna 12)."
        << "l'etiqueta de tancament no correspon a la d'obertura (línia 3, columna 12).";
    QTest::newRow("attribute without its value")
        << QByteArray("<apps a></apps>")
        << "se esperaba «=» y se ha encontrado «>» (línea 2, columna 8)."
        << "s'esperava «=» i s'ha trobat «>» (línia 2, columna 8).";
    // Well-formed XML with the wrong root, so the text names no place and the test skips its check
    // of the position.
    QTest::newRow("another document")
        << QByteArray("<html/>") << "el documento no es una lista de programas («apps»)."
        << "el document no és una llista de programes («apps»).";
    // Well formed, but a value is not plain text: once an abort of the updater.
    QTest::newRow("comment inside a name")
        << QByteArray("<apps><app><nombre>QUELM07<!----></nombre></app></apps>")
        << "el elemento «nombre» no contiene solo texto."
        << "l'element «nombre» no conté només text.";
    QTest::newRow("markup inside a description")
        << QByteArray("<apps><app><nombre>QUELM07</nombre>"
                      "<descripcion_cas>a<br/>b</descripcion_cas></app></apps>")
        << "el elemento «descripcion_cas» no contiene solo texto."
        << "l'element «descripcion_cas» no conté només text.";
    QTest::newRow("markup inside a notice")
        << QByteArray("<apps><sms_val><b>Nou</b></sms_val></apps>")
        << "el elemento «sms_val» no contiene solo texto."
        << "l'element «sms_val» no conté només text.";
}

void TestMontadorDatos::replyThatIsNotADocument()
{
    QFETCH(QByteArray, respuesta);
    QFETCH(QString, es);
    QFETCH(QString, val);
    // Malformed replies and well-formed ones with unusable content go through the same block:
    // whichever of the three calls objects, it must do so with an XmlError. The chopped(1) below
    // drops the closing full stop, which the exception's message does not have.
    try {
        xml::XmlDocument doc = xml_respuesta::LeerRespuesta(respuesta);
        xml_respuesta::LeerValores(xml_respuesta::Getapps(doc));
        QFAIL("parsed");
    } catch (const xml::XmlError &e) {
        QVERIFY(!e.message().isEmpty());
        // The place told is where the document's own reader stopped.
        if (const qsizetype donde = es.indexOf("(línea"); donde >= 0)
            QVERIFY2(e.message().endsWith(es.mid(donde).chopped(1)), qPrintable(e.message()));
    }
    // The same reply through the other way in: LeerApps tells a failure by its result and a text
    // in the language asked for, with no exception reaching the caller. It takes the document with
    // its declaration already added, whereas LeerRespuesta is given the bare reply.
    const QByteArray documento = xml_respuesta::ConDeclaracion(respuesta);
    QString error;
    QVERIFY(!xml_respuesta::LeerApps(documento, "es", &error));
    QCOMPARE(error, es);
    QVERIFY(!xml_respuesta::LeerApps(documento, "val", &error));
    QCOMPARE(error, val);
}

void TestMontadorDatos::programNamedTwice_data()
{
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QString>("repetido");
    QTest::newRow("each once") << QStringList{"QUELM07", "Rivido", "Otro"} << QString();
    QTest::newRow("same name") << QStringList{"QUELM07", "Rivido", "QUELM07"} << "QUELM07";
    // Names differing only in case count as the same program, and the one told is the repeat as it
    // was written, not the first spelling.
    QTest::newRow("other case") << QStringList{"QUELM07", "quelm07"} << "quelm07";
    // The list is read from the front: b is the first entry that matches an earlier one, so it is
    // told although A is also repeated further on.
    QTest::newRow("first repeat told") << QStringList{"A", "B", "b", "a"} << "b";
    // Empty names are passed over; otherwise two nameless entries would be told as a repeat.
    QTest::newRow("entries without a name") << QStringList{"", "QUELM07", ""} << QString();
}

void TestMontadorDatos::programNamedTwice()
{
    QFETCH(QStringList, nombres);
    QFETCH(QString, repetido);
    xml_respuesta::AppsLeidas leidas;
    for (const QString &nombre : std::as_const(nombres))
        leidas.apps.append({nombre, QStringLiteral("1.0"), {}, {}});
    QCOMPARE(xml_respuesta::ProgramaRepetido(leidas), repetido);
}

// A program's name must work as a single file name: separators, a colon, a leading dot, control
// characters and an empty text are refused, but a blank inside is allowed.
void TestMontadorDatos::safeNames_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("seguro");
    QTest::newRow("plain") << "QUELM07" << true;
    QTest::newRow("blank inside") << "Mi Programa" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "../bin/sh" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("drive") << "C:x" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("hidden") << ".profile" << false;
    QTest::newRow("control") << QStringLiteral("a\nb") << false;
}

void TestMontadorDatos::safeNames()
{
    QFETCH(QString, nombre);
    QFETCH(bool, seguro);
    QCOMPARE(NombreSeguro(nombre), seguro);
}

// Entry names are relative paths inside a package, so unlike program names they may contain
// slashes. Dots are judged part by part: a..b.txt passes because no whole part is a dot or two
// dots. A slash at the end marks a folder, but an empty part in the middle is refused.
void TestMontadorDatos::entryNames_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("valida");
    QTest::newRow("file") << "bin/QUELM07" << true;
    QTest::newRow("folder") << "Listas/" << true;
    QTest::newRow("dotted name") << "a..b.txt" << true;
    QTest::newRow("parent") << "../fuera.txt" << false;
    QTest::newRow("parent inside") << "Listas/../../fuera" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "Listas\\..\\x" << false;
    QTest::newRow("drive") << "C:/x" << false;
    QTest::newRow("dot") << "./x" << false;
    QTest::newRow("empty part") << "a//b" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMontadorDatos::entryNames()
{
    QFETCH(QString, nombre);
    QFETCH(bool, valida);
    // The function returns the reason for a refusal, so an empty text means the name was accepted.
    QCOMPARE(paquete::ComprobarNombreEntrada(nombre).isEmpty(), valida);
}

void TestMontadorDatos::signature()
{
    // A new pair on each run; the private half signs and the public half verifies.
    const peers::ParClaves claves = peers::GenerarClaves();
    const QByteArray setup = "#!/bin/sh\necho instalado\n";
    const QByteArray digest = QCryptographicHash::hash(setup, QCryptographicHash::Sha256);
    const QByteArray firma =
        LeerFirma(peers::FirmarSetup(claves.privadaPem, "QUELM07", "1.10", setup));
    // LeerFirma gives back the decoded bytes, and 64 is the only length it is expected to accept.
    // The signed message joins name, version and the setup's SHA-256 digest, so changing any of
    // the three must make verification fail.
    QCOMPARE(firma.size(), 64);
    QVERIFY(VerificarFirma(claves.publicaPem, MensajeFirmado("QUELM07", "1.10", digest), firma));

    QString error;
    // Another setup, the same setup under another program's name, or offered as another
    // version (an older signed setup replayed as the version on offer).
    const QByteArray otro =
        QCryptographicHash::hash(QByteArray(setup + ' '), QCryptographicHash::Sha256);
    QVERIFY(
        !VerificarFirma(claves.publicaPem, MensajeFirmado("QUELM07", "1.10", otro), firma, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!VerificarFirma(claves.publicaPem, MensajeFirmado("Rivido", "1.10", digest), firma));
    QVERIFY(!VerificarFirma(claves.publicaPem, MensajeFirmado("QUELM07", "1.11", digest), firma));
    // All the data matches here but the key belongs to another pair.
    QVERIFY(!VerificarFirma(peers::GenerarClaves().publicaPem,
                            MensajeFirmado("QUELM07", "1.10", digest), firma));
    // An empty key, and below it a private key given where the public one belongs, must end in a
    // plain false.
    QVERIFY(!VerificarFirma(QByteArray(), MensajeFirmado("QUELM07", "1.10", digest), firma));
    QVERIFY(!VerificarFirma(claves.privadaPem, MensajeFirmado("QUELM07", "1.10", digest), firma));
    QCOMPARE(LeerFirma("not base64 at all!"), QByteArray());
    // Valid base64 that decodes to 63 bytes, one short, so it is the length that is refused and
    // not the encoding.
    QCOMPARE(LeerFirma(QByteArray(63, 'a').toBase64()), QByteArray());
}

void TestMontadorDatos::refusalInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("esperado"); // %1: the path, where the text names one
    // Pointers to the text pairs, so the expected wording comes from the same table the code uses
    // and a reworded text needs no change here.
    const QList<std::pair<const char *, const textos::Par *>> casos{
        {"signature of the wrong form", &textos::kFirmaForma},
        {"no public key", &textos::kClaveNoValida},
        {"signature of another setup", &textos::kFirmaNoCorresponde},
        {"folder that is a file", &textos::kNoEsCarpeta},
        {"file confirmed unopened", &textos::kNoAbierto},
    };
    for (const auto &[caso, par] : casos) {
        for (const char *idioma : {"es", "val"})
            QTest::addRow("%s, %s", caso, idioma)
                << QString::fromLatin1(caso) << QString::fromLatin1(idioma)
                << textos::en(QString::fromLatin1(idioma), *par);
    }
}

// Why a signature does not check or a file cannot be written is told in the user's language.
void TestMontadorDatos::refusalInTheUsersLanguage()
{
    QFETCH(QString, caso);
    QFETCH(QString, idioma);
    QFETCH(QString, esperado);
    QTemporaryDir dir;
    const peers::ParClaves claves = peers::GenerarClaves();
    const QByteArray setup = "#!/bin/sh\n";
    const QByteArray digest = QCryptographicHash::hash(setup, QCryptographicHash::Sha256);
    const QByteArray firma =
        LeerFirma(peers::FirmarSetup(claves.privadaPem, "QUELM07", "1.10", setup));
    const QByteArray mensaje = MensajeFirmado("QUELM07", "1.10", digest);
    QString error;
    // Each branch sets up one cause by the start of the row's name, and the last else takes
    // whatever is left, the unopened file. A new case therefore needs its own branch before that
    // one.
    if (caso.startsWith("signature of the wrong form")) {
        // Key and message are right and only the length is wrong, so the error must speak of the
        // signature's form and not of a mismatch.
        QVERIFY(!VerificarFirma(claves.publicaPem, mensaje, firma.left(10), &error, idioma));
    } else if (caso.startsWith("no public key")) {
        QVERIFY(!VerificarFirma(QByteArray(), mensaje, firma, &error, idioma));
    } else if (caso.startsWith("signature of another setup")) {
        // The digest has the usual 32 bytes but belongs to no setup, so key and signature are well
        // formed and only the match fails.
        QVERIFY(!VerificarFirma(claves.publicaPem,
                                MensajeFirmado("QUELM07", "1.10", QByteArray(32, 'x')), firma,
                                &error, idioma));
    } else if (caso.startsWith("folder that is a file")) {
        // An ordinary file takes the place of the updates folder, so Abrir cannot create anything
        // inside it.
        const QString fichero = dir.filePath("updates");
        QFile f(fichero);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FicheroNuevo nuevo(fichero, "QUELM07.exe", idioma);
        QVERIFY(!nuevo.Abrir(&error));
        // The path is filled in here because the temporary folder's name is known only at run
        // time; the signature texts are compared as they are.
        esperado = esperado.arg(QDir::toNativeSeparators(fichero));
    } else {
        FicheroNuevo nuevo(dir.path(), "QUELM07.exe", idioma);
        // Abrir is left out on purpose: confirming a file that was not opened must fail with its
        // own message.
        QVERIFY(!nuevo.Confirmar(0644, &error));
        esperado = esperado.arg(QDir::toNativeSeparators(nuevo.Ruta()));
    }
    QCOMPARE(error, esperado);
}

void TestMontadorDatos::cleaningUpdatesFolder()
{
    QTemporaryDir dir;
    QTemporaryDir fuera;
    const QString ajeno = fuera.filePath("ajeno.txt");
    // A mix of what must go and what must stay. Of the ordinary files, setup.exe,
    // QUELM07.exe.Ab12Cd and .montador-x1Y2z3 go; SETUP.EXE stays, so case matters, and the test
    // needs a file system that tells the two apart. The last file lies outside the folder and
    // serves as a link's target.
    for (const QString &n :
         {dir.filePath("setup.exe"), dir.filePath("SETUP.EXE"), dir.filePath("Renovador.exe"),
          dir.filePath("QUELM07_1.1.zip"), dir.filePath("b.exe.part"),
          dir.filePath("QUELM07.exe.Ab12Cd"), dir.filePath(".montador-x1Y2z3"), ajeno}) {
        QFile f(n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QVERIFY(QDir(dir.path()).mkdir("carpeta"));
    // Links left there would carry the next write elsewhere: every one goes, never its target.
    QVERIFY(QFile::link(ajeno, dir.filePath("Cuarto.exe")));
    QVERIFY(QFile::link(ajeno, dir.filePath("updates.zip")));
    // A link to a folder is the delicate one: following it while deleting would empty the folder
    // outside.
    QVERIFY(QFile::link(fuera.path(), dir.filePath("enlace-carpeta")));
    // The target of this link does not exist, so a cleaning that first asks whether the file
    // exists would pass it over.
    QVERIFY(QFile::link(fuera.filePath("no-existe"), dir.filePath("roto")));
    QVERIFY(LimpiarUpdates(dir.path()));
    QDir d(dir.path());
    // Hidden and System are needed for the check to mean anything: without them a dotted file or a
    // broken link left behind would not be listed. The order is case-sensitive, with capitals
    // before small letters.
    QCOMPARE(
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDir::Name),
        (QStringList{"QUELM07_1.1.zip", "Renovador.exe", "SETUP.EXE", "b.exe.part", "carpeta"}));
    // Two links pointed at this file and one at its folder, so its survival shows that only the
    // links were removed.
    QCOMPARE(QDir(fuera.path()).entryList(QDir::Files), QStringList{"ajeno.txt"});
    // A folder that does not exist counts as already cleaned, not as a failure.
    QVERIFY(LimpiarUpdates(dir.filePath("missing")));
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestMontadorDatos)
#include "tst_montador_datos.moc"
