/*
 * Checks the typed wrappers over the program's XML documents: the barcode reader's map, the
 * navigation list, the selection lists and the two report lists. A test either reads a literal
 * sample through the wrappers or builds a document with them, then compares the serialized result
 * with the expected text. The wrappers work on the document itself, so a change made through one
 * appears in the output, and some reads add elements too. Comparisons of whole documents go
 * through bodyOf(), which removes differences that depend on the DOM writer, while asWritten()
 * puts a hand-written sample into the same form.
 */
#include "docs/UCamposLectora.h"
#include "docs/UNavegador.h"
#include "docs/UXMLseleccion.h"
#include "docs/Uinformes.h"
#include "docs/Uinformesdev.h"

#include "core/TCrypto.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qlm::xml::XmlDocument;
using qlm::xml::XmlError;

namespace {

// The DOM writes attributes in hash order, which changes from one process to the next:
// put them in name order before comparing.
QString sortAttributes(const QString &text)
{
    // Matches only start tags that carry at least one double-quoted attribute. The XML declaration
    // is left alone because a question mark follows its opening bracket, and so are end tags and
    // tags without attributes.
    static const QRegularExpression tag(u"<(\\w+)((?:\\s+\\w+=\"[^\"]*\")+)(/?)>"_s);
    static const QRegularExpression attribute(u"\\w+=\"[^\"]*\""_s);
    QString out;
    qsizetype last = 0;
    // Copies the text between matches untouched and rebuilds each matched tag with single spaces,
    // so <codpunto tipo="fijo" num="1"> becomes <codpunto num="1" tipo="fijo">. Here last marks
    // the end of the part already copied, and the return adds what follows the final match.
    for (const auto &m : tag.globalMatch(text)) {
        QStringList attributes;
        for (const auto &a : attribute.globalMatch(m.captured(2)))
            attributes << a.captured();
        attributes.sort();
        out += text.mid(last, m.capturedStart() - last) + u'<' + m.captured(1) + u' ' +
               attributes.join(u' ') + m.captured(3) + u'>';
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// Whether a line break follows the declaration is the document writer's business.
QString bodyOf(const XmlDocument &doc)
{
    // Both sides of a comparison need the same treatment: expected text written by hand must list
    // its attributes in name order and have nothing between the declaration and the root element.
    QString text = QString::fromUtf8(doc.toBytes()).trimmed();
    text.replace(u"?>\n"_s, u"?>"_s);
    return sortAttributes(text);
}

// Runs the callable at once and returns the message of the XmlError it throws, or an empty string
// when it throws none. Other exception types are not caught and would fail the test by themselves.
template <class F> QString errorOf(F &&f)
{
    try {
        f();
    } catch (const XmlError &e) {
        return e.message();
    }
    return {};
}

// The sample as the document writes it back: no white space between elements, empty
// elements as start and end tag.
// The sample as it is written back: white space between elements is kept, the one between
// the declaration and the root element is not, and empty elements get an end tag.
QString asWritten(const char *sample)
{
    static const QRegularExpression between(u"\\?>\\s+<"_s);
    // Group 1 is the element name and group 2 its attributes, so <Apartados/> turns into
    // <Apartados></Apartados> and an element with attributes keeps them in the start tag.
    static const QRegularExpression emptyTag(u"<([\\w:.-]+)([^<>]*?)\\s*/>"_s);
    return sortAttributes(QString::fromUtf8(sample)
                              .trimmed()
                              .replace(between, u"?><"_s)
                              .replace(emptyTag, u"<\\1\\2></\\1>"_s));
}

// Opening with WriteOnly alone truncates, so a test can call this again on the same path to
// replace the content. It has to return void because the QVERIFY and QCOMPARE macros leave the
// function with a plain return.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

} // namespace

class TstDocs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void camposLectoraRead();
    void camposLectoraWrite();
    void navegadorRead();
    void navegadorWrite();
    void navegadorEncrypted();
    void wrongRoot_data();
    void wrongRoot();
    void seleccionRead();
    void seleccionWrite();
    void informesWrite();
    void informesdevRead();
    void resultadoFile();
    void tiposVia();
};

// The gaps are deliberate test data: the first codpunto has no campoempresa, its first field has
// an empty descripcion, and the second codpunto has no fields at all.
static const char kCamposLectora[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><datoslectora><codigopuntos>"
    "<codpunto num=\"1\" tipo=\"fijo\"><campo><nombre>numerooi</nombre><tipo>0</tipo>"
    "<descripcion/></campo><campo><nombre>fechaac</nombre><tipo>0</tipo>"
    "<descripcion>Fecha</descripcion></campo></codpunto>"
    "<codpunto num=\"50\" tipo=\"variable\" campoempresa=\"nifemp\"/>"
    "</codigopuntos></datoslectora>";

void TstDocs::camposLectoraRead()
{
    XmlDocument doc = XmlDocument::fromBytes(kCamposLectora);
    using namespace qlm::UCamposLectora;
    const IXMLDatoslectoraType root = Getdatoslectora(doc);
    const IXMLCodigopuntosType puntos = root.Get_codigopuntos();
    QCOMPARE(puntos.Count(), 2);
    const IXMLCodpuntoType primero = puntos.Get_codpunto(0);
    QCOMPARE(primero.Get_num(), u"1"_s);
    QCOMPARE(primero.Get_tipo(), u"fijo"_s);
    // An absent attribute reads as an empty string, the same as an empty one; only hasAttribute()
    // on the element tells the two apart.
    QCOMPARE(primero.Get_campoempresa(), QString());
    QVERIFY(!primero.element().hasAttribute(u"campoempresa"_s)); // reading adds nothing
    QCOMPARE(primero.Count(), 2);
    QCOMPARE(primero.Get_campo(0).Get_descripcion(), QString());
    QCOMPARE(primero.Get_campo(1).Get_nombre(), u"fechaac"_s);
    QCOMPARE(primero.Get_campo(1).Get_descripcion(), u"Fecha"_s);
    QCOMPARE(puntos.Get_codpunto(1).Get_campoempresa(), u"nifemp"_s);
    QCOMPARE(puntos.Get_codpunto(1).Count(), 0);
    // Valid indexes run from 0 to Count() - 1. With two fields, index 2 is the first one refused,
    // and the message quotes the index asked for.
    QCOMPARE(errorOf([&] { primero.Get_campo(2); }), u"List index out of bounds (2)"_s);

    // Written back unchanged but for the text node that reading gave the empty element.
    QCOMPARE(
        bodyOf(doc),
        asWritten(kCamposLectora).replace(u"<descripcion/>"_s, u"<descripcion></descripcion>"_s));
}

void TstDocs::camposLectoraWrite()
{
    // The developer command's way: empty document with the declaration, groups in order.
    XmlDocument doc = XmlDocument::withDeclaration();
    using namespace qlm::UCamposLectora;
    // On a document holding only the declaration, asking for the root and for codigopuntos creates
    // both elements. The const on these variables covers the wrapper alone; Add() and the setters
    // still change the document.
    const auto puntos = Getdatoslectora(doc).Get_codigopuntos();
    const auto p1 = puntos.Add();
    p1.Set_num(u"1"_s);
    p1.Set_tipo(u"fijo"_s);
    const auto c = p1.Add();
    c.Set_nombre(u"numerooi"_s);
    c.Set_tipo(u"0"_s);
    c.Set_descripcion(u"Nº & <orden>"_s);
    const auto p50 = puntos.Add();
    p50.Set_num(u"50"_s);
    // Insert before the first field; the attributes set afterwards still come first.
    p50.Add().Set_nombre(u"b"_s);
    p50.Insert(0).Set_nombre(u"a"_s);
    p50.Set_tipo(u"variable"_s);

    // The writer escapes the ampersand and the opening angle bracket in text but leaves the
    // closing bracket as it is, hence "&lt;orden>". Field a stands before b although it was
    // created second.
    const QString expected =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><datoslectora><codigopuntos>"
        "<codpunto num=\"1\" tipo=\"fijo\"><campo><nombre>numerooi</nombre><tipo>0</tipo>"
        "<descripcion>Nº &amp; &lt;orden></descripcion></campo></codpunto>"
        "<codpunto num=\"50\" tipo=\"variable\"><campo><nombre>a</nombre></campo>"
        "<campo><nombre>b</nombre></campo></codpunto></codigopuntos></datoslectora>"_s;
    QCOMPARE(bodyOf(doc), expected);

    // Parsing the written bytes again must give back the original characters, which shows that the
    // escaping is undone on reading.
    XmlDocument back = XmlDocument::fromBytes(doc.toBytes());
    const auto c0 = Getdatoslectora(back).Get_codigopuntos().Get_codpunto(0).Get_campo(0);
    QCOMPARE(c0.Get_descripcion(), u"Nº & <orden>"_s);
}

// The line breaks and indents stay in the parsed document as text between the elements, so the
// counts checked against this sample also show that such text is not counted as an item. The page
// "Causas" and the form "TFOtro" supply empty lists.
static const char kNavegacion[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Navegador>\n"
    " <Formulario><Tipo>TFSolProgramas</Tipo><Nombre>Investigación</Nombre>\n"
    "  <Paginas>\n"
    "   <Pagina><Nombre>Accidente</Nombre><Apartados>\n"
    "    <Apartado><Nombre>Datos</Nombre><Nodos>\n"
    "     <Nodo><Nombre>Fecha</Nombre><Referencia>fechaac</Referencia></Nodo>\n"
    "     <Nodo><Nombre>Hora</Nombre><Referencia>horaac</Referencia></Nodo>\n"
    "    </Nodos></Apartado>\n"
    "   </Apartados></Pagina>\n"
    "   <Pagina><Nombre>Causas</Nombre><Apartados/></Pagina>\n"
    "  </Paginas>\n"
    " </Formulario>\n"
    " <Formulario><Tipo>TFOtro</Tipo><Nombre>Vacío</Nombre><Paginas/></Formulario>\n"
    "</Navegador>\n";

void TstDocs::navegadorRead()
{
    XmlDocument doc = XmlDocument::fromBytes(kNavegacion);
    using namespace qlm::UNavegador;
    const IXMLNavegadorType nav = GetNavegador(doc);
    QCOMPARE(nav.Count(), 2);
    const auto f = nav.Get_Formulario(0);
    QCOMPARE(f.Get_Tipo(), u"TFSolProgramas"_s);
    QCOMPARE(f.Get_Nombre(), u"Investigación"_s);
    QCOMPARE(f.Get_Paginas().Count(), 2);
    const auto p = f.Get_Paginas().Get_Pagina(0);
    QCOMPARE(p.Get_Nombre(), u"Accidente"_s);
    const auto a = p.Get_Apartados().Get_Apartado(0);
    QCOMPARE(a.Get_Nombre(), u"Datos"_s);
    QCOMPARE(a.Get_Nodos().Count(), 2);
    QCOMPARE(a.Get_Nodos().Get_Nodo(1).Get_Nombre(), u"Hora"_s);
    QCOMPARE(a.Get_Nodos().Get_Nodo(1).Get_Referencia(), u"horaac"_s);
    QCOMPARE(f.Get_Paginas().Get_Pagina(1).Get_Apartados().Count(), 0);
    QCOMPARE(nav.Get_Formulario(1).Get_Paginas().Count(), 0);
    // Reading must leave the document as it was, white space included. That holds here because
    // each element the test asks for already exists in the sample.
    QCOMPARE(bodyOf(doc), asWritten(kNavegacion));
}

void TstDocs::navegadorWrite()
{
    XmlDocument doc = XmlDocument::withDeclaration();
    using namespace qlm::UNavegador;
    const auto f = GetNavegador(doc).Add();
    // Set out of order on purpose: elements appear in the order first touched, so the
    // writer touches them in document order.
    f.Set_Tipo(u"TFSolProgramas"_s);
    f.Set_Nombre(u"Form"_s);
    const auto p = f.Get_Paginas().Add();
    p.Set_Nombre(u"Página 1"_s);
    const auto a = p.Get_Apartados().Add();
    a.Set_Nombre(u"Apartado"_s);
    const auto n = a.Get_Nodos().Add();
    n.Set_Nombre(u"Campo"_s);
    n.Set_Referencia(u"c1"_s);
    // Inserted ahead of the node already there and given a reference but no name; the check at the
    // end of this test depends on that missing name.
    a.Get_Nodos().Insert(0).Set_Referencia(u"c0"_s);

    // The whole document has to be compared before the name of the first node is read, since that
    // read adds an empty Nombre element to it.
    QCOMPARE(bodyOf(doc),
             u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Navegador><Formulario>"
             "<Tipo>TFSolProgramas</Tipo><Nombre>Form</Nombre><Paginas><Pagina>"
             "<Nombre>Página 1</Nombre><Apartados><Apartado><Nombre>Apartado</Nombre><Nodos>"
             "<Nodo><Referencia>c0</Referencia></Nodo>"
             "<Nodo><Nombre>Campo</Nombre><Referencia>c1</Referencia></Nodo>"
             "</Nodos></Apartado></Apartados></Pagina></Paginas></Formulario></Navegador>"_s);

    // A node without a name reads as empty and gets its element at the end.
    const auto first = a.Get_Nodos().Get_Nodo(0);
    // Unlike an absent attribute, an absent child element is created by reading it. It is
    // appended, so Nombre ends up after Referencia, the reverse of the order in the other node.
    QCOMPARE(first.Get_Nombre(), QString());
    QCOMPARE(first.xml(), u"<Nodo><Referencia>c0</Referencia><Nombre></Nombre></Nodo>"_s);
}

void TstDocs::navegadorEncrypted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Navegacion.bd"_s);
    XmlDocument doc = XmlDocument::fromBytes(kNavegacion);
    QVERIFY(qlm::UNavegador::GuardarNavegacion(doc, path));

    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The root element's name would be visible in the bytes if the list had been stored as plain
    // text.
    QVERIFY(!bytes.contains("Navegador"));
    // The encrypted file is a header of fixed size followed by exactly as many bytes as the plain
    // XML, with no padding.
    QCOMPARE(bytes.size(), qlm::TCrypto::kHeaderSize + doc.toBytes().size());

    QString error;
    auto loaded = qlm::UNavegador::CargarNavegacion(path, &error);
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(qlm::UNavegador::GetNavegador(*loaded).Count(), 2);
    // Decrypted in memory: nothing but the encrypted list in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Navegacion.bd"_s});

    // A file that does not exist gives an empty result and a message, not an exception.
    QVERIFY(!qlm::UNavegador::CargarNavegacion(dir.filePath(u"no.bd"_s), &error));
    QVERIFY(!error.isEmpty());
    // Encrypted garbage does not parse.
    QVERIFY(qlm::TCrypto().escribirCifrado(path, "<Navegador><", false));
    // Cleared because the message from the missing file is still in the variable and would satisfy
    // the last check even if this load reported nothing.
    error.clear();
    QVERIFY(!qlm::UNavegador::CargarNavegacion(path, &error));
    QVERIFY(!error.isEmpty());
}

// The numbers select the case in wrongRoot(). A new binding needs a row here and a case there; a
// row without its case throws nothing, so the comparison fails on an empty message.
void TstDocs::wrongRoot_data()
{
    QTest::addColumn<int>("binding");
    QTest::newRow("datoslectora") << 0;
    QTest::newRow("Navegador") << 1;
    QTest::newRow("form") << 2;
    QTest::newRow("INFORMES") << 3;
    QTest::newRow("INFORMESDEV") << 4;
}

void TstDocs::wrongRoot()
{
    QFETCH(int, binding);
    // Well-formed XML whose root belongs to none of the five bindings, so the refusal comes from
    // the check of the root's name and not from the parser.
    XmlDocument doc = XmlDocument::fromBytes("<ini/>");
    const QString error = errorOf([&] {
        switch (binding) {
        case 0:
            qlm::UCamposLectora::Getdatoslectora(doc);
            break;
        case 1:
            qlm::UNavegador::GetNavegador(doc);
            break;
        case 2:
            qlm::UXMLseleccion::Getform(doc);
            break;
        case 3:
            qlm::Uinformes::GetINFORMES(doc);
            break;
        case 4:
            qlm::Uinformesdev::GetINFORMESDEV(doc);
            break;
        }
    });
    QCOMPARE(error, u"Interface not supported"_s);
}

// The flags mix upper and lower case, and the rows have different shapes: two cells, a single
// cell, and two cells of which the last is empty.
static const char kSeleccion[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<form>\n<config>\n"
    "<caption>Municipios</caption><idioma>cat</idioma><duplicados>s</duplicados>\n"
    "<columnas>\n"
    "<columna><nombre>Código</nombre><tamanyo>50</tamanyo><exportacion>s</exportacion>"
    "<busqueda>S</busqueda><oculto>n</oculto></columna>\n"
    "<columna><nombre>Nombre</nombre><tamanyo>200</tamanyo><exportacion>S</exportacion>"
    "<busqueda>S</busqueda><oculto>N</oculto></columna>\n"
    "</columnas>\n</config>\n<datos>\n"
    "<fila><col>46001</col><col>Ademuz</col></fila>\n"
    "<fila><col>46002</col></fila>\n"
    "<fila><col>(vacio)</col><col/></fila>\n"
    "</datos>\n</form>\n";

void TstDocs::seleccionRead()
{
    XmlDocument doc = XmlDocument::fromBytes(kSeleccion);
    using namespace qlm::UXMLseleccion;
    const IXMLFormType form = Getform(doc);
    const auto config = form.Get_config();
    QCOMPARE(config.Get_caption(), u"Municipios"_s);
    QCOMPARE(config.Get_idioma(), u"cat"_s);
    QCOMPARE(config.Get_duplicados(), u"s"_s); // as written; callers compare in upper case
    const auto columnas = config.Get_columnas();
    QCOMPARE(columnas.Count(), 2);
    QCOMPARE(columnas.Get_columna(0).Get_nombre(), u"Código"_s);
    QCOMPARE(columnas.Get_columna(0).Get_tamanyo(), u"50"_s);
    QCOMPARE(columnas.Get_columna(0).Get_exportacion(), u"s"_s);
    QCOMPARE(columnas.Get_columna(0).Get_oculto(), u"n"_s);
    QCOMPARE(columnas.Get_columna(1).Get_busqueda(), u"S"_s);

    const auto datos = form.Get_datos();
    QCOMPARE(datos.Count(), 3);
    QCOMPARE(datos.Get_fila(0).Get_col(1), u"Ademuz"_s);
    // A short row: the reader sees its count and leaves the other cells empty.
    QCOMPARE(datos.Get_fila(1).Count(), 1);
    // A missing cell is an error, while the empty cell in the third row reads as an empty string.
    // Code that walks the columns must therefore check the row's Count() first.
    QCOMPARE(errorOf([&] { datos.Get_fila(1).Get_col(1); }), u"List index out of bounds (1)"_s);
    // The marker comes back as the literal text; the wrapper does not turn it into an empty value.
    QCOMPARE(datos.Get_fila(2).Get_col(0), u"(vacio)"_s);
    QCOMPARE(datos.Get_fila(2).Get_col(1), QString());
    QCOMPARE(bodyOf(doc), asWritten(kSeleccion).replace(u"<col/>"_s, u"<col></col>"_s));
}

void TstDocs::seleccionWrite()
{
    XmlDocument doc = XmlDocument::withDeclaration();
    using namespace qlm::UXMLseleccion;
    const auto form = Getform(doc);
    const auto config = form.Get_config();
    config.Set_caption(u"Vías"_s);
    config.Set_idioma(u"es"_s);
    config.Set_duplicados(u"S"_s);
    const auto col = config.Get_columnas().Add();
    col.Set_nombre(u"Código"_s);
    col.Set_tamanyo(u"60"_s);
    col.Set_exportacion(u"S"_s);
    col.Set_busqueda(u"S"_s);
    col.Set_oculto(u"N"_s);
    const auto datos = form.Get_datos();
    const auto fila = datos.Add();
    // The row grows from CL to AV, CL and then to AV, CL, PZ: an insert position past the end,
    // here 9 with two cells present, appends instead of failing as a read at that index would.
    fila.Add(u"CL"_s);
    fila.Insert(0, u"AV"_s);
    fila.Insert(9, u"PZ"_s);
    // The new row goes before the one filled above, so AG is written first.
    datos.Insert(0).Add(u"AG"_s);

    QCOMPARE(bodyOf(doc),
             u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><form><config><caption>Vías</caption>"
             "<idioma>es</idioma><duplicados>S</duplicados><columnas><columna>"
             "<nombre>Código</nombre><tamanyo>60</tamanyo><exportacion>S</exportacion>"
             "<busqueda>S</busqueda><oculto>N</oculto></columna></columnas></config><datos>"
             "<fila><col>AG</col></fila><fila><col>AV</col><col>CL</col><col>PZ</col></fila>"
             "</datos></form>"_s);
}

void TstDocs::informesWrite()
{
    // This starting document already carries the declaration and counts zero reports.
    XmlDocument doc = qlm::Uinformes::NuevoINFORMES();
    using namespace qlm::Uinformes;
    const IXMLINFORMESType lista = GetINFORMES(doc);
    QCOMPARE(lista.Count(), 0);
    const auto a = lista.Add();
    a.Set_codigo(u"2007/000123"_s);
    a.Set_nif(u"12345678Z"_s);
    a.Set_fecha(u"14/12/2007"_s);
    // Inserted at position 0, so the report created second is index 0 from here on and the first
    // one moves to index 1.
    const auto b = lista.Insert(0);
    b.Set_codigo(u"2007/000001"_s);
    // Setting an empty value still creates the element, so nif appears in the output as an empty
    // pair of tags and the three elements stay in order.
    b.Set_nif(QString());
    b.Set_fecha(u"01/01/2007"_s);

    QCOMPARE(lista.xml(), u"<INFORMES><INFORME><codigo>2007/000001</codigo><nif></nif>"
                          "<fecha>01/01/2007</fecha></INFORME><INFORME><codigo>2007/000123</codigo>"
                          "<nif>12345678Z</nif><fecha>14/12/2007</fecha></INFORME></INFORMES>"_s);
    QVERIFY(doc.toBytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    XmlDocument back = XmlDocument::fromBytes(doc.toBytes());
    const auto again = GetINFORMES(back);
    QCOMPARE(again.Count(), 2);
    QCOMPARE(again.Get_INFORME(1).Get_nif(), u"12345678Z"_s);
    QCOMPARE(again.Get_INFORME(0).Get_fecha(), u"01/01/2007"_s);
}

// Code A1 appears twice with different states, which lets the tests tell whether a look-up takes
// the first entry or the last.
static const char kResultadoXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<INFORMESDEV>\n"
    "<INFORMEDEV><codigo>A1</codigo><estado>Presentadac</estado><retorno>ok</retorno>"
    "</INFORMEDEV>\n"
    "<INFORMEDEV><codigo>B2</codigo><estado>Presentadanc</estado><retorno/></INFORMEDEV>\n"
    "<INFORMEDEV><codigo>A1</codigo><estado>Presentadanc</estado><retorno>rev</retorno>"
    "</INFORMEDEV>\n"
    "</INFORMESDEV>\n";

void TstDocs::informesdevRead()
{
    XmlDocument doc = XmlDocument::fromBytes(kResultadoXml);
    using namespace qlm::Uinformesdev;
    const IXMLINFORMESDEVType lista = GetINFORMESDEV(doc);
    QCOMPARE(lista.Count(), 3);
    QCOMPARE(lista.Get_INFORMEDEV(0).Get_retorno(), u"ok"_s);
    QCOMPARE(lista.Get_INFORMEDEV(1).Get_retorno(), QString());
    QCOMPARE(EstadoDevuelto(lista, u"A1"_s), u"Presentadanc"_s); // the later entry wins
    QCOMPARE(EstadoDevuelto(lista, u"B2"_s), u"Presentadanc"_s);
    // A code that is not in the list gives an empty state, not an exception.
    QCOMPARE(EstadoDevuelto(lista, u"C3"_s), QString());

    // The look-up further down finds C3 through the same lista variable, so it searches the
    // current document and not a copy taken when the list was obtained.
    const auto added = lista.Add();
    added.Set_codigo(u"C3"_s);
    added.Set_estado(u"Presentadac"_s);
    added.Set_retorno(u"x"_s);
    QCOMPARE(added.xml(), u"<INFORMEDEV><codigo>C3</codigo><estado>Presentadac</estado>"
                          "<retorno>x</retorno></INFORMEDEV>"_s);
    QCOMPARE(EstadoDevuelto(lista, u"C3"_s), u"Presentadac"_s);
    // The added entry is expected directly before the root's end tag, after the sample's last line
    // break, because Add() puts no white space around what it appends.
    QCOMPARE(bodyOf(doc), asWritten(kResultadoXml)
                              .replace(u"<retorno/>"_s, u"<retorno></retorno>"_s)
                              .replace(u"</INFORMESDEV>"_s, added.xml() + u"</INFORMESDEV>"));
}

void TstDocs::resultadoFile()
{
    using namespace qlm::Uinformesdev;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Filled beforehand so that the check after the first call proves LeerResultado() empties the
    // message itself when there is no file.
    QString error = u"stale"_s;

    // Absent: nothing, and no error.
    QVERIFY(!LeerResultado(dir.path(), &error));
    QVERIFY(error.isEmpty());
    // Deleting when there is nothing to delete counts as success.
    QVERIFY(BorrarResultado(dir.path()));

    const QString xmlPath = dir.filePath(u"resultado.xml"_s);
    const QString htmlPath = dir.filePath(u"resultado.html"_s);
    writeFile(xmlPath, kResultadoXml);
    auto doc = LeerResultado(dir.path(), &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(EstadoDevuelto(GetINFORMESDEV(*doc), u"A1"_s), u"Presentadanc"_s);

    // Both elements are left open, so this one fails in the parser and must leave a message.
    writeFile(xmlPath, "<INFORMESDEV><INFORMEDEV>");
    QVERIFY(!LeerResultado(dir.path(), &error));
    QVERIFY(!error.isEmpty());

    // This one parses but has the root of the other report list. The binding's refusal reaches the
    // caller as an empty result with the message, not as an exception.
    writeFile(xmlPath, "<INFORMES/>");
    QVERIFY(!LeerResultado(dir.path(), &error));
    QCOMPARE(error, u"Interface not supported"_s);

    writeFile(htmlPath, "<html/>");
    // A neighbouring file that must survive: the clean-up removes resultado.xml and resultado.html
    // by name, not whatever XML the folder holds.
    writeFile(dir.filePath(u"otro.xml"_s), "<x/>");
    QVERIFY(BorrarResultado(dir.path()));
    QVERIFY(!QFile::exists(xmlPath));
    QVERIFY(!QFile::exists(htmlPath));
    QVERIFY(QFile::exists(dir.filePath(u"otro.xml"_s)));
}

// Checks the shipped list of street types itself, not just the wrappers, so adding or removing a
// row or column in that file means changing the numbers here.
void TstDocs::tiposVia()
{
    QFile file(QStringLiteral(QLM_DATA_DIR "/KORVENAT/QUELM07/Listas/Tipos_via.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    XmlDocument doc = XmlDocument::fromBytes(file.readAll());
    using namespace qlm::UXMLseleccion;
    const auto form = Getform(doc);
    const auto config = form.Get_config();
    QCOMPARE(config.Get_idioma(), u"es"_s);
    const auto columnas = config.Get_columnas();
    QCOMPARE(columnas.Count(), 3);
    int shown = 0, exported = 0, searched = 0;
    for (int i = 0; i < columnas.Count(); ++i) {
        const auto c = columnas.Get_columna(i);
        if (c.Get_oculto().toUpper() == u"N"_s) {
            ++shown;
            bool ok = false;
            // A visible column needs a width that is a whole number above zero. toInt() gives 0
            // for text that is no number, so such a width fails as well.
            QVERIFY(c.Get_tamanyo().toInt(&ok) > 0 && ok);
        }
        // The comparison is evaluated first and adds 1 or 0 to the counter. The flags are put in
        // upper case because both cases occur in these lists.
        exported += c.Get_exportacion().toUpper() == u"S"_s;
        searched += c.Get_busqueda().toUpper() == u"S"_s;
    }
    QCOMPARE(shown, 2);
    QCOMPARE(exported, 2);
    QCOMPARE(searched, 2);

    const auto datos = form.Get_datos();
    QCOMPARE(datos.Count(), 76);
    QSet<QString> codes;
    for (int i = 0; i < datos.Count(); ++i) {
        const auto fila = datos.Get_fila(i);
        QCOMPARE(fila.Count(), 3);
        QCOMPARE(fila.Get_col(0).size(), 2);
        QVERIFY(!fila.Get_col(1).isEmpty());
        QVERIFY(!fila.Get_col(2).isEmpty());
        codes.insert(fila.Get_col(0));
    }
    // As many distinct codes as rows means that no code is repeated.
    QCOMPARE(codes.size(), 76);
    QCOMPARE(datos.Get_fila(0).Get_col(0), u"AG"_s);
    QCOMPARE(datos.Get_fila(0).Get_col(1), u"Agregado"_s);
    QCOMPARE(datos.Get_fila(75).Get_col(0), u"VR"_s);
    // Stays false if there is no CL row or if either of its two names differs, so one check covers
    // both cases.
    bool calle = false;
    for (int i = 0; i < datos.Count(); ++i) {
        const auto fila = datos.Get_fila(i);
        if (fila.Get_col(0) == u"CL"_s) {
            calle = fila.Get_col(1) == u"Calle"_s && fila.Get_col(2) == u"Carrer"_s;
        }
    }
    QVERIFY(calle);
}

// Starts a QCoreApplication only, so these tests need no display; a test that creates a widget
// would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TstDocs)
#include "tst_docs.moc"
