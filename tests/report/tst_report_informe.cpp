/*
 * Exercises a report object that has no window: loading a file, editing its document, saving it,
 * and telling whether it differs from what was last saved. Before each test, init makes a fresh
 * folder with a new R1.qlm of version 1.0.0, while saves pass an identity with 2.0.1, so reading
 * 2.0.1 back shows that the save wrote it. Edits go through the section helpers into the live
 * document, and sinCambios then judges the content against the digest of the last save. Failing
 * saves and loads must leave both the digest and the files as they were.
 */
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "report/Informe.h"
#include "report/SeccionesInforme.h"
#include "tests/support/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;

// The open report without a window: what submission and PDF work on.
class TstReportInforme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void saveWritesHeaderAndDigestAndReadsBack();
    void changedUntilSaved();
    void missingElementsComeInReadingOrder();
    void failedSaveKeepsFileAndDigest();
    void unreadableFilesDoNotOpen_data();
    void unreadableFilesDoNotOpen();

private:
    const informe::Identidad m_identidad{QStringLiteral("QUELM07"), QStringLiteral("06/09/2007"),
                                         QStringLiteral("2.0.1")};
    // Held by pointer so that init can swap it; replacing the old QTemporaryDir also deletes its
    // folder, and m_ruta then points into the new one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ruta;
};

void TstReportInforme::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_ruta = m_dir->filePath(QStringLiteral("R1.qlm"));
    QVERIFY(
        informe::crearInformeNuevo(m_ruta, {QStringLiteral("QUELM07"), QStringLiteral("06/09/2007"),
                                            QStringLiteral("1.0.0")}));
}

// A second object loads the same path, so what it reports has to come from the file and not from
// the memory of the first.
void TstReportInforme::saveWritesHeaderAndDigestAndReadsBack()
{
    Informe r;
    QVERIFY(!r.abierto());
    r.cargar(m_ruta, QStringLiteral("R1"));
    QVERIFY(r.abierto());
    QCOMPARE(r.nombre(), QStringLiteral("R1"));
    QVERIFY(r.hash().isEmpty()); // never saved: always "changed"
    QVERIFY(!r.sinCambios());

    // The final true empties the section before writing, which is why exactly one field is read
    // back below.
    seccion::escribirCampos(r.raiz().Get_datos().Get_campos(),
                            {{QStringLiteral("nif"), QStringLiteral("12345678Z")}}, true);
    r.setEstado(QStringLiteral("Validada"));
    r.setCodigo(QStringLiteral("QLM-0001"));
    QString error;
    QVERIFY2(r.guardar(m_ruta, m_identidad, true, &error), qPrintable(error));
    QCOMPARE(r.hash().size(), 64);
    QCOMPARE(r.version(), QStringLiteral("2.0.1"));
    QVERIFY(r.sinCambios());

    Informe otro;
    otro.cargar(m_ruta, QStringLiteral("R1"));
    QCOMPARE(otro.estado(), QStringLiteral("Validada"));
    QCOMPARE(otro.estadoGuardado(), QStringLiteral("Validada"));
    QCOMPARE(otro.codigo(), QStringLiteral("QLM-0001"));
    QCOMPARE(otro.version(), QStringLiteral("2.0.1"));
    QCOMPARE(otro.hash(), r.hash());
    QVERIFY(otro.sinCambios());
    QCOMPARE(otro.raiz().Get_cabecera().Get_versionform(), QStringLiteral("QUELM07"));
    const auto campos = seccion::leerCampos(otro.raiz().Get_datos().Get_campos());
    QCOMPARE(campos.size(), 1);
    QCOMPARE(campos.first().valor, QStringLiteral("12345678Z"));
}

// Opening reads the body's fields, then the header: a file that lacks both gets them in that
// order, at the end of their parents.
void TstReportInforme::missingElementsComeInReadingOrder()
{
    const QString plano = m_dir->filePath(QStringLiteral("plano.xml"));
    QFile f(plano);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><nota>x</nota></solicitud>");
    // Closing flushes the text to disk; cargar opens the path separately and could otherwise find
    // an incomplete file.
    f.close();
    Informe r;
    r.cargar(plano, QStringLiteral("plano"), false);
    const auto nombres = [](const QDomElement &padre) {
        QStringList lista;
        for (QDomElement e = padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            lista.append(e.tagName());
        return lista;
    };
    // Nothing has been saved here, so elements found in this DOM were added by loading alone.
    const QDomElement raiz = r.documento().dom().documentElement();
    QCOMPARE(nombres(raiz), (QStringList{QStringLiteral("nota"), QStringLiteral("datos"),
                                         QStringLiteral("cabecera")}));
    QCOMPARE(nombres(raiz.firstChildElement(QStringLiteral("datos"))),
             QStringList{QStringLiteral("campos")});
    QCOMPARE(nombres(raiz.firstChildElement(QStringLiteral("cabecera"))),
             (QStringList{QStringLiteral("estado"), QStringLiteral("codigoKORVENAT"),
                          QStringLiteral("hash"), QStringLiteral("version")}));
}

void TstReportInforme::changedUntilSaved()
{
    Informe r;
    r.cargar(m_ruta, QStringLiteral("R1"));
    // A report that was never saved counts as changed, so the checks below need this save to have
    // a digest to compare with.
    QVERIFY(r.guardar(m_ruta, m_identidad));
    const auto campos = r.raiz().Get_datos().Get_campos();
    seccion::escribirCampos(campos, {{QStringLiteral("a"), QStringLiteral("x")}}, true);
    QVERIFY(!r.sinCambios());
    // Back to what was saved: unchanged again, whatever the document went through.
    seccion::escribirCampos(campos, {}, true);
    QVERIFY(r.sinCambios());
    // State and number alone are not the document: they count once written by a save.
    r.setEstado(QStringLiteral("Validada"));
    QVERIFY(r.sinCambios());
}

void TstReportInforme::failedSaveKeepsFileAndDigest()
{
    Informe r;
    r.cargar(m_ruta, QStringLiteral("R1"));
    QVERIFY(r.guardar(m_ruta, m_identidad));
    const QString hash = r.hash();
    const QByteArray antes = prueba::leerBytes(m_ruta);

    // The edit makes the content differ from the saved digest; a failed save that still took over
    // the new digest would then show up in both later checks.
    seccion::escribirCampos(r.raiz().Get_datos().Get_campos(),
                            {{QStringLiteral("a"), QStringLiteral("x")}}, true);
    QString error;
    // The folders in this path do not exist, so the file cannot be created there.
    const QString sinCarpeta = m_dir->filePath(QStringLiteral("no/hay/R1.qlm"));
    QVERIFY(!r.guardar(sinCarpeta, m_identidad, true, &error));
    QVERIFY(error.contains(sinCarpeta));
    QCOMPARE(r.hash(), hash);
    QVERIFY(!r.sinCambios());
    QCOMPARE(prueba::leerBytes(m_ruta), antes);
}

void TstReportInforme::unreadableFilesDoNotOpen_data()
{
    QTest::addColumn<QByteArray>("contenido"); // empty: no file
    QTest::addColumn<QString>("motivo");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("No existe el fichero");
    // These 40 bytes get past the check for a missing file and fail only when read as a document.
    QTest::newRow("garbage") << QByteArray(40, '\x7f') << QStringLiteral("no es un documento");
}

void TstReportInforme::unreadableFilesDoNotOpen()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QString, motivo);
    const QString ruta = m_dir->filePath(QStringLiteral("R2.qlm"));
    // init creates only R1.qlm, so skipping the write leaves this path without a file.
    if (!contenido.isEmpty())
        QVERIFY(prueba::escribirBytes(ruta, contenido));
    Informe r;
    try {
        r.cargar(ruta, QStringLiteral("R2"));
        QFAIL("opened");
    } catch (const xml::XmlError &e) {
        QVERIFY2(e.message().contains(motivo), qPrintable(e.message()));
    }
    QVERIFY(!r.abierto());
    // A report whose load failed must also refuse to save.
    QVERIFY(!r.guardar(ruta, m_identidad));
}

QTEST_GUILESS_MAIN(TstReportInforme)
#include "tst_report_informe.moc"
