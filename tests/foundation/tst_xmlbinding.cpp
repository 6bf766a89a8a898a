/*
 * Exercises the typed XML binding and the document under it: how missing elements are created, how
 * errors are raised, and above all that what is written can be read again with the same content.
 * The usual path is to parse a source, read or change it through Getsolicitud, Getini or the DOM,
 * write it with toBytes and parse the result once more. Several tests also compare a second write
 * with the first, because a stored digest stays valid only while the output is stable. Data rows
 * supply values and names that XML cannot carry, together with what must remain of them. The last
 * test takes the same path through an encrypted file.
 */
#include "core/DocumentoCifrado.h"
#include "core/FicheroDatos.h"
#include "core/TCrypto.h"
#include "core/Uxmlini.h"
#include "core/XmlBinding.h"
#include "core/XmlChars.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace qlm;
using namespace qlm::FicheroDatos;
using xml::XmlDocument;
using xml::XmlError;

// Each test builds its own documents, so none depends on another having run. The slots ending in
// _data supply the rows for the slots they are named after.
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
    void storableText_data();
    void storableText();
    void hostileValuesReadBack_data();
    void hostileValuesReadBack();
    void encodingIsKept_data();
    void encodingIsKept();
    void topLevelNodesReadBack_data();
    void topLevelNodesReadBack();
    void utf16NamesReadBack_data();
    void utf16NamesReadBack();
    void attributeNamesReadBack_data();
    void attributeNamesReadBack();
    void namesSetInCode_data();
    void namesSetInCode();
    void reportWithUnreadableNameSaves();
};

namespace {

// The letter b keeps the two halves apart: side by side, D800 and DC00 would be the valid pair for
// U+10000 and nothing would have to be dropped.
QString withLoneSurrogates()
{
    QString s = QStringLiteral("a");
    s += QChar(0xD800);
    s += QStringLiteral("b");
    s += QChar(0xDC00);
    return s;
}

// The bytes of a literal, NUL characters included.
template <std::size_t N> QByteArray raw(const char (&text)[N])
{
    // N counts the closing NUL of the literal, hence N - 1: for "a\0b" N is 4 and the result has 3
    // bytes. Without the explicit length QByteArray would stop at the first NUL.
    return QByteArray(text, qsizetype(N - 1));
}

// True when a strict reader takes the bytes whole.
bool wellFormed(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    // atEnd is also true once an error has stopped the reader, so the loop ends on bad input and
    // only hasError tells the two cases apart.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

void TstXmlBinding::missingChildIsCreatedAtEnd()
{
    XmlDocument doc = XmlDocument::fromBytes(
        "<solicitud><cabecera><versionform>QUELM07</versionform></cabecera></solicitud>");
    // The getter alone changes the document: estado is missing, so it is added after versionform
    // and read as empty.
    const auto cab = Getsolicitud(doc).Get_cabecera();
    QCOMPARE(cab.Get_estado(), QString());
    QCOMPARE(QString::fromUtf8(doc.toBytes()),
             QStringLiteral("<solicitud><cabecera><versionform>QUELM07</versionform>"
                            "<estado></estado></cabecera></solicitud>"));
    // First match by name: a second `estado` is never seen.
    cab.Set_estado(QStringLiteral("Validada"));
    // The second estado has to go in through the DOM, as the setter would find and reuse the first
    // one.
    cab.element().appendChild(doc.dom().createElement(QStringLiteral("estado")));
    QCOMPARE(cab.Get_estado(), QStringLiteral("Validada"));
}

void TstXmlBinding::bindingEmptyAndWrongRoot()
{
    XmlDocument empty;
    // Binding a document without a root creates the root; only a root of another name is refused.
    QCOMPARE(Getsolicitud(empty).nodeName(), QStringLiteral("solicitud"));

    XmlDocument ini = XmlDocument::fromBytes("<ini/>");
    // A plain try is used where the message matters too. QFAIL returns from the test, so a call
    // that does not throw is reported as a failure.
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
        // The getter accepts an element that is empty or holds one text; here it holds an element,
        // and it throws instead of returning an empty string.
        Getsolicitud(doc).Get_cabecera().Get_estado();
        QFAIL("read the text of an element holding elements");
    } catch (const XmlError &e) {
        QCOMPARE(e.message(), QStringLiteral("Element does not contain a single text node"));
    }
}

void TstXmlBinding::collections()
{
    // The otro element sits between the items to show that counting and indexing skip it: a is 0,
    // b is 1 and c is 2.
    XmlDocument doc = XmlDocument::fromBytes(
        "<solicitud><datos><campos><campo><nombre>a</nombre></campo><otro/>"
        "<campo><nombre>b</nombre></campo><campo><nombre>c</nombre></campo></campos>"
        "</datos></solicitud>");
    const auto campos = Getsolicitud(doc).Get_datos().Get_campos();
    QCOMPARE(campos.Count(), 3);
    QCOMPARE(campos.Get_campo(1).Get_nombre(), QStringLiteral("b"));

    campos.Insert(0).Set_nombre(QStringLiteral("first"));
    // An index past the end appends: there are 4 items at this point, and 7 puts the new one last.
    // Reading and deleting are stricter and throw when out of range.
    campos.Insert(7).Set_nombre(QStringLiteral("last"));
    QStringList names;
    for (int i = 0; i < campos.Count(); ++i)
        names << campos.Get_campo(i).Get_nombre();
    QCOMPARE(names, QStringList({QStringLiteral("first"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("c"), QStringLiteral("last")}));

    try {
        // Five items are held, so 5 is the first index out of range.
        campos.Get_campo(5);
        QFAIL("index out of range accepted");
    } catch (const XmlError &e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (5)"));
    }
    QVERIFY_THROWS_EXCEPTION(XmlError, campos.Delete(-1));

    // The item first goes by reference, then a by index, which moves b down to position 0.
    campos.Remove(campos.Get_campo(0));
    campos.Delete(0);
    QCOMPARE(campos.Get_campo(0).Get_nombre(), QStringLiteral("b"));

    // Clear removes the items and nothing else.
    campos.Clear();
    QCOMPARE(campos.Count(), 0);
    QVERIFY(!campos.element().firstChildElement(QStringLiteral("otro")).isNull());

    // Add returns the new item, so the table and its row are made in one chain; columns take their
    // text directly.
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
    // An empty string must come back as an empty string, not as an error about a missing text
    // node.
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
    // Taken before any getter has touched the tree, as reading an empty element changes its nodes.
    const QString untouched = raiz.xml();
    raiz.Get_cabecera().Get_version(); // gives the element its empty text node
    QCOMPARE(raiz.xml(), untouched);
    // The serialised form is fixed: empty elements get both tags, and attributes are sorted by
    // name, so a precedes b although the source has them the other way round.
    QCOMPARE(untouched, QStringLiteral("<solicitud><cabecera><version></version><hash></hash>"
                                       "</cabecera><datos a=\"1 &amp; &quot;x&quot;\" b=\"2\">"
                                       "</datos></solicitud>"));
    XmlDocument again = XmlDocument::fromBytes(doc.toBytes());
    QCOMPARE(Getsolicitud(again).xml(), untouched);
}

void TstXmlBinding::windowsDeclarationKeepsItsBytes()
{
    // The accented letter is the single byte FA in the declared encoding. It has to be decoded to
    // text on reading and written as that same byte, not as a UTF-8 sequence.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><ini><Configuracion>"
                      "<idioma>val</idioma><menu>Men\xFA</menu></Configuracion></ini>";
    XmlDocument doc = XmlDocument::fromBytes(text);
    QCOMPARE(Uxmlini::Getini(doc).Get_Configuracion().Get_menu(), QStringLiteral("Menú"));
    const QByteArray out = doc.toBytes();
    QVERIFY(out.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
    QVERIFY(out.contains("Men\xFA<"));
}

void TstXmlBinding::storableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("storable");
    // Tab, CR and LF are the only control characters below U+0020 that XML 1.0 allows.
    QTest::newRow("plain") << QStringLiteral("Caída\t1\r\n") << QStringLiteral("Caída\t1\r\n");
    QTest::newRow("C0 controls") << QStringLiteral("a\u0001b\u000Bc\u000Cd\u001Be")
                                 << QStringLiteral("abcde");
    QTest::newRow("nul") << QString(QChar(0)) + u'x' << QStringLiteral("x");
    QTest::newRow("non-characters") << QStringLiteral("x\uFFFEy\uFFFF") << QStringLiteral("xy");
    QTest::newRow("lone surrogates") << withLoneSurrogates() << QStringLiteral("ab");
    // A full surrogate pair, U+0085 and U+FFFD are allowed by XML 1.0, so the filter must not be
    // widened to take them.
    QTest::newRow("pair and C1") << QStringLiteral("\U0001F600\u0085\uFFFD")
                                 << QStringLiteral("\U0001F600\u0085\uFFFD");
}

void TstXmlBinding::storableText()
{
    QFETCH(QString, text);
    QFETCH(QString, storable);
    QCOMPARE(xml::storableText(text), storable);
    // isStorable must hold exactly when storableText has nothing to remove.
    QCOMPARE(xml::isStorable(text), text == storable);
}

// Whatever a value holds, the stored document reads, and reads back the value (less what XML
// cannot carry) and the same serialisation the digest is taken over; as text and as CDATA.
void TstXmlBinding::hostileValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const auto same = [](const char *tag, const QString &v) { QTest::newRow(tag) << v << v; };
    QTest::newRow("controls") << QStringLiteral("a\u000Bb\u000C\u0001\u001B[0m")
                              << QStringLiteral("ab[0m");
    QTest::newRow("non-character") << QStringLiteral("x\uFFFE") << QStringLiteral("x");
    QTest::newRow("lone surrogates") << withLoneSurrogates() << QStringLiteral("ab");
    // Text made of blanks alone is easily taken for indentation and dropped; as a value it has to
    // be kept.
    same("blanks only", QStringLiteral("   "));
    same("line break only", QStringLiteral("\n"));
    same("CR LF only", QStringLiteral("\r\n"));
    same("tab only", QStringLiteral("\t"));
    same("section end", QStringLiteral("a]]>b"));
    // A CDATA section cannot contain its own end mark, so marks that repeat or overlap must be
    // split up or written another way.
    same("section ends", QStringLiteral("]]>]]]>>]]"));
    same("markup", QStringLiteral("<b>&amp;</b> \"q\" 'a'"));
    same("accents", QStringLiteral("Caída àéíòúç ñ € “ok” \U0001F600"));
    // A reader turns a bare CR into LF unless it is written as a character reference.
    same("bare CR", QStringLiteral("a\rb\r"));
}

void TstXmlBinding::hostileValuesReadBack()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The first source has no pwd, so one is created; the second already holds a CDATA section,
    // and the value is set over it.
    for (const bool cdata : {false, true}) {
        const QByteArray source = cdata ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy>"
                                          "<pwd><![CDATA[x]]></pwd></proxy></ini>"
                                        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini/>";
        XmlDocument doc = XmlDocument::fromBytes(source);
        const auto ini = Uxmlini::Getini(doc);
        ini.Get_proxy().Set_pwd(value);
        // The attribute is set on the DOM element, past the binding's setters. Literal tabs and
        // line breaks in an attribute are read as blanks, so it needs stricter escaping than
        // element text.
        ini.element().setAttribute(QStringLiteral("nota"), value);
        const QByteArray bytes = doc.toBytes();
        QVERIFY2(wellFormed(bytes), bytes.constData());
        XmlDocument back = XmlDocument::fromBytes(bytes);
        const auto backIni = Uxmlini::Getini(back);
        QCOMPARE(backIni.Get_proxy().Get_pwd(), expected);
        QCOMPARE(backIni.element().attribute(QStringLiteral("nota")), expected);
        // The tree in memory was given the raw value and the reloaded one has the cleaned value;
        // both must serialise alike or the digest would differ after a save.
        QCOMPARE(backIni.xml(), ini.xml());
        QCOMPARE(back.toBytes(), bytes);
    }
}

// A document is written back in the encoding it declares; where the encoding lacks a
// character, a reference stands for it.
void TstXmlBinding::encodingIsKept_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("stored"); // "Año " and the euro sign as stored
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("A\xF1o \x80");
    QTest::newRow("cp1252") << QByteArray("cp1252") << QByteArray("A\xF1o \x80");
    // ISO-8859-1 has no euro sign, so a reference is expected, while the n with tilde still fits
    // in one byte. ASCII, below, needs references for both.
    QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QByteArray("A\xF1o &#x20ac;");
    QTest::newRow("latin1") << QByteArray("latin1") << QByteArray("A\xF1o &#x20ac;");
    QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << QByteArray("A\xF1o \xA4");
    QTest::newRow("US-ASCII") << QByteArray("US-ASCII") << QByteArray("A&#xf1;o &#x20ac;");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("A\xC3\xB1o \xE2\x82\xAC");
}

void TstXmlBinding::encodingIsKept()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, stored);
    // The same declaration heads the source and the expected result, so aliases such as cp1252 or
    // latin1 must be written back as they were spelled.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
    // This menu lies directly under the root, not in Configuracion. The binding must leave it
    // alone and create its own Configuracion after it.
    XmlDocument doc = XmlDocument::fromBytes(declaration + "<ini><menu>x</menu></ini>");
    const QString value = QStringLiteral("Año €");
    Uxmlini::Getini(doc).Get_Configuracion().Set_menu(value);
    const QByteArray bytes = doc.toBytes();
    QCOMPARE(bytes, declaration + "<ini><menu>x</menu><Configuracion><menu>" + stored +
                        "</menu></Configuracion></ini>");
    XmlDocument back = XmlDocument::fromBytes(bytes);
    QCOMPARE(Uxmlini::Getini(back).Get_Configuracion().Get_menu(), value);
}

// Comments and instructions outside and inside the root element come back where they were,
// in a form the reader still takes.
void TstXmlBinding::topLevelNodesReadBack_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("written");
    // The target only begins with the letters xml; it must not be mistaken for the declaration and
    // lost.
    QTest::newRow("instruction named like the declaration")
        << QByteArray("<?xmlfoo a?><a/>") << QByteArray("<?xmlfoo a?><a></a>");
    // The line break after the declaration is not kept. Blanks between target and data shrink to
    // one, but a blank at the end of the data belongs to it and stays.
    QTest::newRow("instruction without data")
        << QByteArray("<?xml version=\"1.0\"?>\n<?pi?><a><?pi ?><?x-y  d ?></a><?z?>")
        << QByteArray("<?xml version=\"1.0\"?><?pi?><a><?pi?><?x-y d ?></a><?z?>");
    // Entities become their text, so the document type is not needed any more.
    QTest::newRow("comments and entities")
        << QByteArray("<!--c--><!DOCTYPE a [<!ENTITY e \"v&#37;\">]><a>x&e;y<!-- d --></a><!--f-->")
        << QByteArray("<!--c--><a>xv%y<!-- d --></a><!--f-->");
    // Blanks inside the root are content and survive; the line break after the closing tag does
    // not.
    QTest::newRow("indentation") << QByteArray("<a>\n  <b> </b>\n</a>\n")
                                 << QByteArray("<a>\n  <b> </b>\n</a>");
}

void TstXmlBinding::topLevelNodesReadBack()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, written);
    const QByteArray bytes = XmlDocument::fromBytes(source).toBytes();
    QCOMPARE(bytes, written);
    // The written form must be stable: reading and writing it again changes nothing.
    QCOMPARE(XmlDocument::fromBytes(bytes).toBytes(), written);
}

// A UTF-16 text may carry lone surrogates where the reader does not look for them: in an
// instruction's target and in attribute names. What is written from it always reads again,
// in every byte order, with or without a byte-order mark.
void TstXmlBinding::utf16NamesReadBack_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("written");
    const auto text = [](const char16_t *units) { return QString::fromUtf16(units); };
    QTest::newRow("instruction target") << text(u"<?\xDD00?><a/>") << QByteArray("<a></a>");
    QTest::newRow("attribute name") << text(u"<a b\xDD00=\"1\"/>") << QByteArray("<a b=\"1\"></a>");
    QTest::newRow("attribute name of a surrogate only")
        << text(u"<a \xDD00=\"1\"/>") << QByteArray("<a></a>");
    // Without the surrogate the name would be b: with nothing after the colon, so the attribute is
    // dropped whole; its neighbour c stays.
    QTest::newRow("attribute prefix without a name once written")
        << text(u"<a b:\xDD00=\"1\" c=\"2\"/>") << QByteArray("<a c=\"2\"></a>");
    // Cleaned, the second name becomes b, which is taken; writing both would give a duplicate
    // attribute, and the first one wins.
    QTest::newRow("attribute name taken once written")
        << text(u"<a b=\"1\" b\xDD00=\"2\"/>") << QByteArray("<a b=\"1\"></a>");
    // The digit is written \x31 because a plain 1 would be read as part of the hex escape. What
    // remains is a name starting with a digit, which is not allowed.
    QTest::newRow("attribute name no name once written")
        << text(u"<a \xDD00\x31=\"1\"/>") << QByteArray("<a></a>");
    // The first comment would end in a dash and so close with three, which XML forbids; it is
    // dropped. The second is harmless once cleaned and stays.
    QTest::newRow("comment ending in a dash once written")
        << text(u"<a><!--x-\xDD00--><!--y\xDD00--></a>") << QByteArray("<a><!--y--></a>");
    // Removing the surrogate joins the question mark and the angle bracket into an early end of
    // the instruction, so that one is left out.
    QTest::newRow("instruction data closing once written")
        << text(u"<a><?p ?\xDD00>?><?q r\xDD00?></a>") << QByteArray("<a><?q r?></a>");
}

void TstXmlBinding::utf16NamesReadBack()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, written);
    for (const auto order : {QSysInfo::LittleEndian, QSysInfo::BigEndian}) {
        for (const bool mark : {true, false}) {
            QByteArray bytes;
            // The mark is an ordinary first unit, so the loop below gives it the right byte order
            // too.
            const QString units = mark ? QChar(QChar::ByteOrderMark) + source : source;
            for (const QChar c : units) {
                // Each unit is split by hand: the character < (003C) gives 3C 00 in little endian
                // and 00 3C in big endian.
                const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
                bytes += order == QSysInfo::LittleEndian ? low : high;
                bytes += order == QSysInfo::LittleEndian ? high : low;
            }
            const QByteArray saved = XmlDocument::fromBytes(bytes).toBytes();
            // One expected result serves all four combinations: byte order and mark must leave no
            // trace in what is saved.
            QCOMPARE(saved, written);
            QCOMPARE(XmlDocument::fromBytes(saved).toBytes(), written);
        }
    }
}

// The reader takes controls inside an attribute name, where the writer leaves them out: what
// is left is written only when the reader takes it back, whatever the XML name rule says.
void TstXmlBinding::attributeNamesReadBack_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("written");
    // These sources go through raw because an ordinary literal would be cut at the NUL.
    QTest::newRow("colon last, then a NUL")
        << raw("<a b:\0=\"1\" c=\"2\"/>") << QByteArray("<a c=\"2\"></a>");
    QTest::newRow("colon last, then a control")
        << raw("<a b:\x01=\"1\"/>") << QByteArray("<a></a>");
    QTest::newRow("xmlns prefix without a name")
        << raw("<a xmlns:\0=\"1\"/>") << QByteArray("<a></a>");
    // Here the control goes and what is left, b:c, is a name the reader takes, so the attribute is
    // kept under the cleaned name.
    QTest::newRow("NUL before the colon")
        << raw("<a b\0:c=\"1\"/>") << QByteArray("<a b:c=\"1\"></a>");
    QTest::newRow("NUL after the colon")
        << raw("<a b:\0c=\"1\"/>") << QByteArray("<a b:c=\"1\"></a>");
    QTest::newRow("NUL after xmlns")
        << raw("<a xmlns\0=\"1\"/>") << QByteArray("<a xmlns=\"1\"></a>");
    // p:1 has a local part starting with a digit, yet it is kept because the reader accepts it.
    // The result is sorted by name, so _:x comes first.
    QTest::newRow("names the reader takes")
        << QByteArray("<a xmlns=\"u\" xmlns:p=\"v\" xml:lang=\"es\" p:1=\"w\" _:x=\"y\"/>")
        << QByteArray("<a _:x=\"y\" p:1=\"w\" xml:lang=\"es\" xmlns=\"u\" xmlns:p=\"v\"></a>");
}

void TstXmlBinding::attributeNamesReadBack()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, written);
    XmlDocument doc;
    QString error;
    // parse returns false with a message where fromBytes throws, which lets the failure text show
    // the reason.
    QVERIFY2(doc.parse(source, &error), qPrintable(error));
    const QByteArray saved = doc.toBytes();
    QCOMPARE(saved, written);
    QCOMPARE(XmlDocument::fromBytes(saved).toBytes(), written);
}

// Names the program itself sets: those the reader would refuse are not written, wherever
// their colons stand.
void TstXmlBinding::namesSetInCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("attributeKept");
    QTest::addColumn<bool>("targetKept");
    // Each row gives the fate of one name in two roles, as an attribute and as an instruction
    // target. In these rows no target with a colon is kept, while an attribute may have one colon
    // with something on both sides.
    const auto row = [](const char *name, bool attribute, bool target) {
        QTest::newRow(name) << QString::fromUtf8(name) << attribute << target;
    };
    row("b", true, true);
    row("b:", false, false);
    row(":b", false, false);
    row(":", false, false);
    row("a:b", true, false);
    row("a::b", false, false);
    row("a:b:c", false, false);
    row("a:1", true, false);
    row("xmlns", true, true);
    row("xmlns:", false, false);
    row("xmlns:a", true, false);
    row("xml:lang", true, false);
    row("é:ñ", true, false);
    row("b c", false, false);
    row("1b", false, false);
}

void TstXmlBinding::namesSetInCode()
{
    QFETCH(QString, name);
    QFETCH(bool, attributeKept);
    QFETCH(bool, targetKept);
    XmlDocument doc = XmlDocument::fromBytes("<a/>");
    QDomElement root = doc.dom().documentElement();
    // Both names are set straight on the DOM, so only the writer stands between a bad name and the
    // file.
    root.setAttribute(name, QStringLiteral("v"));
    root.appendChild(doc.dom().createProcessingInstruction(name, QStringLiteral("d")));
    XmlDocument back;
    QString error;
    QVERIFY2(back.parse(doc.toBytes(), &error), qPrintable(error));
    const QDomElement backRoot = back.dom().documentElement();
    // The count also catches a refused attribute written under some altered name, which looking it
    // up by name would miss.
    QCOMPARE(backRoot.attributes().count(), attributeKept ? 1 : 0);
    QCOMPARE(backRoot.attribute(name), attributeKept ? QStringLiteral("v") : QString());
    const QDomNode child = backRoot.firstChild();
    // The instruction is the root's only child. When it is left out, firstChild gives a null node,
    // for which this test is false.
    QCOMPARE(child.isProcessingInstruction(), targetKept);
    if (targetKept)
        QCOMPARE(child.nodeName(), name);
}

// The report that opens is saved again, and the saved file opens.
void TstXmlBinding::reportWithUnreadableNameSaves()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("informe.qlm.xml"));
    // The same object is passed to every write, load and save below, so all of them use one key.
    const TCrypto crypto(QString(50, u'k'));
    const QByteArray text =
        raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><cabecera "
            "b:\0=\"\"><estado>Validada</estado></cabecera><datos/></solicitud>");
    // Passing true writes the padded form, which has to match the ConRelleno given when loading.
    QVERIFY(crypto.escribirCifrado(file, text, true));
    QString error;
    auto doc = cifrado::cargar(file, cifrado::Forma::ConRelleno, &error, &crypto);
    QVERIFY2(doc, qPrintable(error));
    QVERIFY2(cifrado::guardar(file, *doc, cifrado::Forma::ConRelleno, &error, &crypto),
             qPrintable(error));
    auto back = cifrado::cargar(file, cifrado::Forma::ConRelleno, &error, &crypto);
    QVERIFY2(back, qPrintable(error));
    // The attribute that cannot be written is lost, but the content of its element must not be
    // lost with it.
    QCOMPARE(Getsolicitud(*back).Get_cabecera().Get_estado(), QStringLiteral("Validada"));
}

QTEST_GUILESS_MAIN(TstXmlBinding)
#include "tst_xmlbinding.moc"
