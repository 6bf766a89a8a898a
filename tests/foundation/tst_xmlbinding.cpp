#include "core/FicheroDatos.h"
#include "core/Uxmlini.h"
#include "core/XmlBinding.h"

#include <QTest>

using namespace qlm;
using namespace qlm::FicheroDatos;
using xml::XmlDocument;
using xml::XmlError;

class TstXmlBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingChildIsCreatedAtEnd();
    void bindingEmptyAndWrongRoot();
    void textErrors();
    void collections();
    void escapingRoundTrip();
    void serialisationIsStable();
    void windowsDeclarationKeepsItsBytes();
};

void TstXmlBinding::missingChildIsCreatedAtEnd()
{
    XmlDocument doc = XmlDocument::fromBytes(
        "<solicitud><cabecera><versionform>QUELM07</versionform></cabecera></solicitud>");
    const auto cab = Getsolicitud(doc).Get_cabecera();
    QCOMPARE(cab.Get_estado(), QString());
    QCOMPARE(QString::fromUtf8(doc.toBytes()),
             QStringLiteral("<solicitud><cabecera><versionform>QUELM07</versionform>"
                            "<estado></estado></cabecera></solicitud>"));
    // First match by name: a second `estado` is never seen.
    cab.Set_estado(QStringLiteral("Validada"));
    cab.element().appendChild(doc.dom().createElement(QStringLiteral("estado")));
    QCOMPARE(cab.Get_estado(), QStringLiteral("Validada"));
}

void TstXmlBinding::bindingEmptyAndWrongRoot()
{
    XmlDocument empty;
    QCOMPARE(Getsolicitud(empty).nodeName(), QStringLiteral("solicitud"));

    XmlDocument ini = XmlDocument::fromBytes("<ini/>");
    try {
        Getsolicitud(ini);
        QFAIL("bound a document of another root");
    } catch (const XmlError &e) {
        QCOMPARE(e.message(), QStringLiteral("Interface not supported"));
    }
    QVERIFY_THROWS_EXCEPTION(XmlError, XmlDocument::fromBytes("<ini><broken></ini>"));
}

void TstXmlBinding::textErrors()
{
    XmlDocument doc =
        XmlDocument::fromBytes("<solicitud><cabecera><estado><b/></estado></cabecera></solicitud>");
    try {
        Getsolicitud(doc).Get_cabecera().Get_estado();
        QFAIL("read the text of an element holding elements");
    } catch (const XmlError &e) {
        QCOMPARE(e.message(), QStringLiteral("Element does not contain a single text node"));
    }
}

void TstXmlBinding::collections()
{
    XmlDocument doc = XmlDocument::fromBytes(
        "<solicitud><datos><campos><campo><nombre>a</nombre></campo><otro/>"
        "<campo><nombre>b</nombre></campo><campo><nombre>c</nombre></campo></campos>"
        "</datos></solicitud>");
    const auto campos = Getsolicitud(doc).Get_datos().Get_campos();
    QCOMPARE(campos.Count(), 3);
    QCOMPARE(campos.Get_campo(1).Get_nombre(), QStringLiteral("b"));

    campos.Insert(0).Set_nombre(QStringLiteral("first"));
    campos.Insert(7).Set_nombre(QStringLiteral("last"));
    QStringList names;
    for (int i = 0; i < campos.Count(); ++i)
        names << campos.Get_campo(i).Get_nombre();
    QCOMPARE(names, QStringList({QStringLiteral("first"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("c"), QStringLiteral("last")}));

    try {
        campos.Get_campo(5);
        QFAIL("index out of range accepted");
    } catch (const XmlError &e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (5)"));
    }
    QVERIFY_THROWS_EXCEPTION(XmlError, campos.Delete(-1));

    campos.Remove(campos.Get_campo(0));
    campos.Delete(0);
    QCOMPARE(campos.Get_campo(0).Get_nombre(), QStringLiteral("b"));

    // Clear removes the items and nothing else.
    campos.Clear();
    QCOMPARE(campos.Count(), 0);
    QVERIFY(!campos.element().firstChildElement(QStringLiteral("otro")).isNull());

    const auto fila = Getsolicitud(doc).Get_datos().Get_tablas().Add().Get_filas().Add();
    fila.Add(QStringLiteral("x"));
    fila.Insert(0, QStringLiteral("w"));
    QCOMPARE(fila.Count(), 2);
    QCOMPARE(fila.Get_columna(0), QStringLiteral("w"));
}

void TstXmlBinding::escapingRoundTrip()
{
    const QString value = QStringLiteral("a & b < c > d \"q\"\r\nline 2 àéíòúç€");
    XmlDocument doc = XmlDocument::withDeclaration();
    Getsolicitud(doc).Get_cabecera().Set_dsdestino(value);
    Getsolicitud(doc).Get_cabecera().Set_hash(QString());
    XmlDocument back = XmlDocument::fromBytes(doc.toBytes());
    QCOMPARE(Getsolicitud(back).Get_cabecera().Get_dsdestino(), value);
    QCOMPARE(Getsolicitud(back).Get_cabecera().Get_hash(), QString());
    QVERIFY(doc.toBytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// The digest is taken over this text: it must not change when a tree is written and read
// back, whether or not its empty elements were touched, nor with the attributes' order.
void TstXmlBinding::serialisationIsStable()
{
    XmlDocument doc = XmlDocument::fromBytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><cabecera><version/><hash/>"
        "</cabecera><datos b=\"2\" a=\"1 &amp; &quot;x&quot;\"/></solicitud>");
    const auto raiz = Getsolicitud(doc);
    const QString untouched = raiz.xml();
    raiz.Get_cabecera().Get_version(); // gives the element its empty text node
    QCOMPARE(raiz.xml(), untouched);
    QCOMPARE(untouched, QStringLiteral("<solicitud><cabecera><version></version><hash></hash>"
                                       "</cabecera><datos a=\"1 &amp; &quot;x&quot;\" b=\"2\">"
                                       "</datos></solicitud>"));
    XmlDocument again = XmlDocument::fromBytes(doc.toBytes());
    QCOMPARE(Getsolicitud(again).xml(), untouched);
}

void TstXmlBinding::windowsDeclarationKeepsItsBytes()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><ini><Configuracion>"
                      "<idioma>val</idioma><menu>Men\xFA</menu></Configuracion></ini>";
    XmlDocument doc = XmlDocument::fromBytes(text);
    QCOMPARE(Uxmlini::Getini(doc).Get_Configuracion().Get_menu(), QStringLiteral("Menú"));
    const QByteArray out = doc.toBytes();
    QVERIFY(out.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
    QVERIFY(out.contains("Men\xFA<"));
}

QTEST_GUILESS_MAIN(TstXmlBinding)
#include "tst_xmlbinding.moc"
