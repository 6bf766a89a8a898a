/*
 * Exercises the report file layer: building a report's path, creating a new file, loading,
 * editing, digesting, saving, and converting the older encrypted form. Tests that need a file
 * write a real one in a temporary folder of their own and read it back, as decrypted bytes or as a
 * document. The usual path is create, load, edit through the binding, update the digest, save and
 * load again. The digest has to be updated after the last edit and before the save, because the
 * reloaded tree is compared with it.
 */
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "tests/support/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;
using namespace qlm::FicheroDatos;
using xml::XmlDocument;

namespace {
// New reports carry these three values, and the byte strings expected further down repeat them
// literally, so they must change together.
const informe::Identidad kId{QStringLiteral("QUELM07"), QStringLiteral("06/09/2007"),
                             QStringLiteral("1.0.0")};
// The order is deliberately not numeric (51 comes before 21) and one name starts in lower case.
// The round trip compares ids by position, so sorting or tidying this list would no longer show
// that the stored order is kept as given.
const QStringList kSections = {QStringLiteral("Frame_pag11"), QStringLiteral("Frame_pag51"),
                               QStringLiteral("frame_pag21"), QStringLiteral("Frame_pag31"),
                               QStringLiteral("Frame_pag41")};

// Decrypts with a default TCrypto, as the tests here save with one, and dereferences the result at
// once: call it only on a file already in the padded form.
QByteArray plainOf(const QString &path)
{
    return *TCrypto().DescifrarFicheroRellenoAStream(path);
}
} // namespace

// A slot ending in _data fills the rows for the slot of the same name, which then runs once per
// row. No state is shared between tests, so they may run alone or in any order.
class TstInforme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reportNames_data();
    void reportNames();
    void newReportHoldsOnlyTheIdentity();
    void roundTripKeepsOrderAndCarriedElements();
    void digestIgnoresStoredHash();
    void olderFormIsConverted_data();
    void olderFormIsConverted();
    void unreadableFileIsLeftAlone();
    void hostileValuesSaveAndReopen_data();
    void hostileValuesSaveAndReopen();
};

void TstInforme::reportNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("Accidente obra 3") << true;
    QTest::newRow("accents") << QStringLiteral("Caída andamio") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("dotdot") << QStringLiteral("..") << false;
    // Both kinds of separator are refused, since either could make the name point to another
    // folder.
    QTest::newRow("slash") << QStringLiteral("../conf") << false;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("control") << QStringLiteral("a\nb") << false;
}

void TstInforme::reportNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QString error;
    const auto path = informe::rutaInforme(QStringLiteral("/inst/Solicitudes"), name,
                                           QStringLiteral(".qlm"), &error);
    // QCOMPARE leaves the function when it fails, so the dereference below is reached only when a
    // path exists.
    QCOMPARE(path.has_value(), valid);
    if (valid)
        QCOMPARE(*path, QStringLiteral("/inst/Solicitudes/") + name + QStringLiteral(".qlm"));
    else
        QVERIFY(!error.isEmpty());
}

void TstInforme::newReportHoldsOnlyTheIdentity()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R1.qlm"));
    QVERIFY(informe::crearInformeNuevo(path, kId));
    // Compared byte for byte: no line break after the declaration, and no datos element until
    // something asks for it.
    QCOMPARE(plainOf(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><cabecera>"
                        "<versionform>QUELM07</versionform><versionproy>06/09/2007</versionproy>"
                        "<version>1.0.0</version></cabecera></solicitud>"));
    // Padded form: the cipher text is a whole number of blocks.
    QCOMPARE((QFileInfo(path).size() - 24) % 16, 0);
    QString error;
    // Creating over an existing report must fail and say why.
    QVERIFY(!informe::crearInformeNuevo(path, kId, &error));
    QVERIFY(!error.isEmpty());
}

// Opening reads the body and the header in a fixed order, then saving writes the sections
// in the window's frame order; elements nobody writes survive.
void TstInforme::roundTripKeepsOrderAndCarriedElements()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R1.qlm"));
    QVERIFY(informe::crearInformeNuevo(path, kId));
    TCrypto crypto;
    {
        // The inner scope ends this document before the file is loaded again, so the later checks
        // see only what was stored.
        XmlDocument doc = informe::cargarInforme(path, crypto);
        const auto raiz = Getsolicitud(doc);
        // These getters are called for their side effect: reading a missing element creates it,
        // empty, at the end of its parent. The order of the calls therefore becomes the order in
        // the file, giving campos, tablas, anexos, and estado, codigoKORVENAT, hash. Reordering
        // them breaks the byte checks at the end.
        raiz.Get_datos().Get_campos();
        raiz.Get_cabecera().Get_estado();
        raiz.Get_cabecera().Get_codigoKORVENAT();
        raiz.Get_cabecera().Get_hash();
        raiz.Get_cabecera().Set_fcregistro(QStringLiteral("carried"));
        raiz.Get_datos().Get_tablas();
        const auto anexos = raiz.Get_datos().Get_anexos();
        for (const QString &id : kSections) {
            const auto anexo = anexos.Add();
            anexo.Set_id(id);
            const auto campo = anexo.Get_datos_anexo().Get_campos().Add();
            campo.Set_nombre(QStringLiteral("ipf"));
            campo.Set_valor(id + QStringLiteral(" & <valor>"));
        }
        // Must follow the last change and precede the save; an edit made after it would leave a
        // stored digest that no longer matches.
        const auto hash = informe::actualizarResumen(raiz);
        QCOMPARE(hash.size(), 64);
        QVERIFY(informe::guardarInforme(path, doc, crypto));
    }
    XmlDocument doc = informe::cargarInforme(path, crypto);
    const auto raiz = Getsolicitud(doc);
    // A stored report hashes, untouched, to the digest it carries.
    const QString stored = raiz.Get_cabecera().Get_hash();
    QCOMPARE(informe::calcularResumen(raiz), stored);
    raiz.Get_cabecera().Set_hash(stored);
    QCOMPARE(raiz.Get_cabecera().Get_fcregistro(), QStringLiteral("carried"));
    const auto anexos = raiz.Get_datos().Get_anexos();
    QCOMPARE(anexos.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(anexos.Get_anexo(i).Get_id(), kSections[i]);
        QCOMPARE(anexos.Get_anexo(i).Get_datos_anexo().Get_campos().Get_campo(0).Get_valor(),
                 kSections[i] + QStringLiteral(" & <valor>"));
    }
    const QByteArray plain = plainOf(path);
    QVERIFY(plain.contains("<cabecera><versionform>QUELM07</versionform><versionproy>06/09/2007"
                           "</versionproy><version>1.0.0</version><estado></estado>"
                           "<codigoKORVENAT></codigoKORVENAT><hash>"));
    QVERIFY(plain.contains("<datos><campos></campos><tablas></tablas><anexos>"));
}

void TstInforme::digestIgnoresStoredHash()
{
    XmlDocument doc = XmlDocument::withDeclaration();
    const auto raiz = Getsolicitud(doc);
    raiz.Get_cabecera().Set_versionform(QStringLiteral("QUELM07"));
    // Writes the digest into the header as well as returning it, so the tree has changed by the
    // time the next digest is taken.
    const QString first = informe::actualizarResumen(raiz);
    QCOMPARE(raiz.Get_cabecera().Get_hash(), first);
    // Recomputing over a document that already holds its digest gives the same digest.
    QCOMPARE(informe::calcularResumen(raiz), first);
    raiz.Get_cabecera().Set_estado(QStringLiteral("Validada"));
    QVERIFY(informe::calcularResumen(raiz) != first);
}

void TstInforme::olderFormIsConverted_data()
{
    QTest::addColumn<QByteArray>("xml");
    const QByteArray base = "<?xml version=\"1.0\"?><solicitud><cabecera><estado>Validada</estado>"
                            "</cabecera></solicitud>";
    QTest::newRow("closing tag") << base;
    QTest::newRow("line break") << base + "\r\n";
    // Blanks after the root fill the text to whole blocks: base has 90 bytes, 90 % 16 is 10, so 6
    // blanks make 96.
    QTest::newRow("block multiple") << base + QByteArray(16 - base.size() % 16, ' ');
    // A last byte of 1 to 16 looks like a pad count: the older form must still be recognised.
    for (const char last : {'\t', '\n', '\r'}) {
        QByteArray text = base + last;
        // The filling goes inside the declaration so that the control character stays last. Here
        // text has 91 bytes: (91 + 15) % 16 is 10, 15 - 10 gives 5 blanks, 96 in all. A text
        // already a multiple of 16 would get none.
        text.insert(text.indexOf("?>"), QByteArray(15 - (text.size() + 15) % 16, ' '));
        QTest::newRow(qPrintable(QStringLiteral("block multiple ending in %1").arg(int(last))))
            << text;
    }
}

void TstInforme::olderFormIsConverted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.qlm"));
    // Older files end in a line break or in the closing tag; both forms are recognised.
    QFETCH(QByteArray, xml);
    TCrypto crypto;
    // Passing false writes the older form without padding, which is what the check below has to
    // detect.
    QVERIFY(crypto.escribirCifrado(path, xml, false));
    // The first call rewrites the file in place, keeping its text; the second must find nothing
    // left to convert.
    QCOMPARE(informe::ComprobarFormatoFichero(path, crypto), informe::Formato::Convertido);
    QCOMPARE(plainOf(path), xml);
    const QByteArray converted = prueba::leerBytes(path);
    QCOMPARE(informe::ComprobarFormatoFichero(path, crypto), informe::Formato::Actual);
    QCOMPARE(prueba::leerBytes(path), converted); // a current file is left byte for byte
    // Only the report itself may remain: the conversion leaves no temporary or backup file behind,
    // hidden ones included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(informe::ComprobarFormatoFichero(dir.filePath(QStringLiteral("none.qlm")), crypto),
             informe::Formato::NoExiste);
}

void TstInforme::unreadableFileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("garbage.qlm"));
    const QByteArray junk = QByteArray(200, '\x5A');
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(junk);
    // Closing flushes the bytes to disk before the check reads them, and lets the same QFile be
    // reopened for reading.
    f.close();
    QCOMPARE(informe::ComprobarFormatoFichero(path, TCrypto()), informe::Formato::Ilegible);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), junk);
    QVERIFY_THROWS_EXCEPTION(xml::XmlError, informe::cargarInforme(path, TCrypto()));
}

// Whatever a field holds, the saved report opens again with the value (less what XML cannot
// carry) and still matches the digest stored with it, so it does not read as changed.
void TstInforme::hostileValuesSaveAndReopen_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const auto same = [](const char *tag, const QString &v) { QTest::newRow(tag) << v << v; };
    // The low surrogate comes before the high one on purpose; the other way round they would form
    // a valid pair and be kept.
    QString surrogates = QStringLiteral("x");
    surrogates += QChar(0xDC01);
    surrogates += QChar(0xD801);
    QTest::newRow("pasted controls")
        << QStringLiteral("Obra\u000Bnorte\u000C\u0001\u001B") << QStringLiteral("Obranorte");
    QTest::newRow("U+FFFE") << QStringLiteral("\uFFFEa\uFFFF") << QStringLiteral("a");
    QTest::newRow("lone surrogates") << surrogates << QStringLiteral("x");
    same("blanks only", QStringLiteral("  "));
    same("lone line break", QStringLiteral("\n"));
    // An XML reader turns a literal CR LF into LF, so this value survives only if the CR is stored
    // in another way.
    same("CR LF", QStringLiteral("\r\n"));
    same("section end", QStringLiteral("a]]>b"));
    same("accents", QStringLiteral("Caída de altura: andamio (3ª planta) — 25 € ñ"));
}

void TstInforme::hostileValuesSaveAndReopen()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R1.qlm"));
    QVERIFY(informe::crearInformeNuevo(path, kId));
    TCrypto crypto;
    {
        XmlDocument doc = informe::cargarInforme(path, crypto);
        const auto raiz = Getsolicitud(doc);
        const auto campo = raiz.Get_datos().Get_campos().Add();
        campo.Set_nombre(QStringLiteral("descripcion"));
        campo.Set_valor(value);
        // Taken while the tree was given the raw value, control characters included, whereas the
        // check after reloading works on the cleaned one. The two digests agree only if characters
        // that cannot be stored are left out of the digest too.
        QVERIFY(!informe::actualizarResumen(raiz).isEmpty());
        QVERIFY(informe::guardarInforme(path, doc, crypto));
    }
    XmlDocument doc = informe::cargarInforme(path, crypto);
    const auto raiz = Getsolicitud(doc);
    QCOMPARE(raiz.Get_datos().Get_campos().Get_campo(0).Get_valor(), expected);
    const QString stored = raiz.Get_cabecera().Get_hash();
    QCOMPARE(informe::calcularResumen(raiz), stored);
}

QTEST_GUILESS_MAIN(TstInforme)
#include "tst_informe.moc"
