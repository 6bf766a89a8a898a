// The six fill operations of TDocumentoPDF on small forms built in memory.

#include "pdfform/DocumentoPDF.h"
#include "pdfform/UtilPDF.h"
#include "tests/pdfform/ConstruirPDF.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace qlm::pdf;
using namespace qlm::pdf::prueba;
using namespace Qt::StringLiterals;

namespace {

constexpr int kUltimoObjeto = 30;

// A form with one field of each kind the pages fill:
//  2 "nombre"           text, field and widget in one dictionary
//  3/13 "datos.dirección" text under a parent, two widgets
//  4 "provincia"        choice with options, multiple selection on
//  5 "tipo"             choice without options or flags
//  6 "acepta"           check box with Opt [(Sí)]
//  7 "conforme"         check box without Opt
//  8 "sexo"             radio group with Opt [(H) (M)], widgets 14 and 15
//  9 "turno"            radio group without Opt, two direct widgets
// 10 "unica"            check box whose Opt is a single string
// 11 "foto"             push button whose icon 16 holds a form 17 and the image 18
// 12 "sinimagen"        push button whose icon holds only a form
// 22 "sinicono"         push button without MK
// 23 "sintipo"          push button whose picture lacks Type /XObject
// 24 "cantidad"         text field whose value is a number
std::unique_ptr<TDocumentoPDF> formulario()
{
    // The objects go in first and the fields are indexed last, because putting an object empties
    // the field table.
    auto doc = std::make_unique<TDocumentoPDF>();
    // Builds an appearance dictionary with an "on" state and Off. The argument is an encoded name,
    // S#ED rather than Sí, and both states share the empty stream 20.
    auto estados = [](const char *encendido) {
        return dic(kv("N", dic(kv(encendido, ref(20)), kv("Off", ref(20)))));
    };

    // Lists the top-level fields. Objects 13, 14 and 15 are missing on purpose, as they are
    // reached through the Kids of 3 and 8.
    doc->PonerObjeto(
        1, dic(kv("Fields", arr(ref(2), ref(3), ref(4), ref(5), ref(6), ref(7), ref(8), ref(9),
                                ref(10), ref(11), ref(12), ref(22), ref(23), ref(24))),
               kv("DA", cad(u"/Helv 0 Tf 0 g"_s))));
    doc->PonerObjeto(2,
                     dic(kv("FT", nom("Tx")), kv("T", cad(u"nombre"_s)), kv("V", cad(u"viejo"_s)),
                         kv("F", num(4)), kv("Rect", rect(10, 10, 110, 30)),
                         kv("AP", dic(kv("N", ref(20)))), kv("DA", cad(u"/Helv 0 Tf 0 g"_s))));
    doc->PonerObjeto(3,
                     dic(kv("T", cad(u"datos"_s)), kv("FT", nom("Tx")), kv("Kids", arr(ref(13)))));
    // The type comes from the parent, since this dictionary has no FT. One widget has no F and the
    // other has 6, so both starting points are covered when hiding.
    doc->PonerObjeto(
        13, dic(kv("T", cad(u"dirección"_s)), kv("Parent", ref(3)), kv("V", cad(u"antigua"_s)),
                kv("Kids", arr(dic(kv("Subtype", nom("Widget")), kv("Rect", rect(0, 0, 200, 50)),
                                   kv("AP", dic(kv("N", ref(20))))),
                               dic(kv("Subtype", nom("Widget")), kv("Rect", rect(0, 100, 50, 300)),
                                   kv("AP", dic(kv("N", ref(20)))), kv("F", num(6)))))));
    doc->PonerObjeto(
        4, dic(kv("FT", nom("Ch")), kv("T", cad(u"provincia"_s)), kv("Ff", num(2097152 + 131072)),
               kv("Opt", arr(cad(u"Alicante"_s), cad(u"Valencia"_s))), kv("V", cad(u"Alicante"_s)),
               kv("DV", cad(u"Alicante"_s)), kv("I", arr(num(0))), kv("TI", num(1)),
               kv("AP", dic(kv("N", ref(20))))));
    doc->PonerObjeto(5, dic(kv("FT", nom("Ch")), kv("T", cad(u"tipo"_s)), kv("V", cad(u"x"_s)),
                            kv("AP", dic(kv("N", ref(20))))));
    doc->PonerObjeto(6, dic(kv("FT", nom("Btn")), kv("T", cad(u"acepta"_s)),
                            kv("Opt", arr(cad(u"Sí"_s))), kv("V", nom("Off")), kv("AS", nom("Off")),
                            kv("AP", estados("0"))));
    doc->PonerObjeto(7, dic(kv("FT", nom("Btn")), kv("T", cad(u"conforme"_s)), kv("V", nom("Off")),
                            kv("AS", nom("Off")), kv("AP", estados("S#ED"))));
    // 49152 is 32768 + 16384, bits 16 and 15. The first one marks a radio group.
    doc->PonerObjeto(8, dic(kv("FT", nom("Btn")), kv("Ff", num(49152)), kv("T", cad(u"sexo"_s)),
                            kv("Opt", arr(cad(u"H"_s), cad(u"M"_s))), kv("V", nom("Off")),
                            kv("Kids", arr(ref(14), ref(15)))));
    // The two widgets know one "on" state each, 0 and 1, which are the positions of H and M in
    // Opt.
    doc->PonerObjeto(14, dic(kv("Parent", ref(8)), kv("AS", nom("Off")), kv("AP", estados("0"))));
    doc->PonerObjeto(15, dic(kv("Parent", ref(8)), kv("AS", nom("Off")), kv("AP", estados("1"))));
    doc->PonerObjeto(9,
                     dic(kv("FT", nom("Btn")), kv("Ff", num(32768)), kv("T", cad(u"turno"_s)),
                         kv("Kids", arr(dic(kv("AS", nom("Off")), kv("AP", estados("Manana"))),
                                        dic(kv("AS", nom("Off")), kv("AP", estados("Tarde")))))));
    doc->PonerObjeto(10, dic(kv("FT", nom("Btn")), kv("T", cad(u"unica"_s)),
                             kv("Opt", cad(u"Sí"_s)), kv("AP", estados("0"))));
    // 65536 is bit 17, the push button flag. The 200 by 100 rectangle has a proportion of 2, which
    // the picture tests rely on.
    doc->PonerObjeto(11,
                     dic(kv("FT", nom("Btn")), kv("Ff", num(65536)), kv("T", cad(u"foto"_s)),
                         kv("Rect", rect(100, 100, 300, 200)), kv("MK", dic(kv("I", ref(16))))));
    // The form Fm0 comes before the picture Im0, so taking the first XObject without looking at
    // its Subtype would pick the wrong one.
    doc->PonerObjeto(
        16, flujo("q 200 0 0 100 0 0 cm /Im0 Do Q", kv("Type", nom("XObject")),
                  kv("Subtype", nom("Form")), kv("BBox", rect(0, 0, 200, 100)),
                  kv("Resources", dic(kv("XObject", dic(kv("Fm0", ref(17)), kv("Im0", ref(18)))))),
                  kv("Length", num(30))));
    doc->PonerObjeto(17, flujo("", kv("Type", nom("XObject")), kv("Subtype", nom("Form")),
                               kv("BBox", rect(0, 0, 1, 1)), kv("Length", num(0))));
    // Filter, DecodeParms and SMask describe the old data. They are here so that the tests see
    // them replaced or removed along with it.
    doc->PonerObjeto(18, flujo("abc", kv("Type", nom("XObject")), kv("Subtype", nom("Image")),
                               kv("Width", num(1)), kv("Height", num(1)),
                               kv("BitsPerComponent", num(8)), kv("ColorSpace", nom("DeviceGray")),
                               kv("Filter", nom("FlateDecode")),
                               kv("DecodeParms", dic(kv("Predictor", num(15)))),
                               kv("SMask", ref(19)), kv("Length", num(3))));
    doc->PonerObjeto(19, flujo("m", kv("Type", nom("XObject")), kv("Subtype", nom("Image"))));
    doc->PonerObjeto(20, flujo("", kv("Length", num(0))));
    doc->PonerObjeto(12, dic(kv("FT", nom("Btn")), kv("Ff", num(65536)),
                             kv("T", cad(u"sinimagen"_s)), kv("MK", dic(kv("I", ref(21))))));
    doc->PonerObjeto(21, flujo("", kv("Type", nom("XObject")), kv("Subtype", nom("Form")),
                               kv("Resources", dic(kv("XObject", dic(kv("Fm0", ref(17))))))));
    doc->PonerObjeto(22,
                     dic(kv("FT", nom("Btn")), kv("Ff", num(65536)), kv("T", cad(u"sinicono"_s))));
    // This picture sits directly in the dictionary, without a reference, and fits except for the
    // missing Type.
    auto sinTipo = flujo("x", kv("Subtype", nom("Image")));
    auto recursos = dic(kv("XObject", dic(kv("Im0", std::move(sinTipo)))));
    auto icono = flujo("", kv("Type", nom("XObject")), kv("Subtype", nom("Form")),
                       kv("Resources", std::move(recursos)));
    doc->PonerObjeto(23, dic(kv("FT", nom("Btn")), kv("Ff", num(65536)), kv("T", cad(u"sintipo"_s)),
                             kv("MK", dic(kv("I", std::move(icono))))));
    // V is a number here, for reading a value that is neither a string nor a name.
    doc->PonerObjeto(24, dic(kv("FT", nom("Tx")), kv("T", cad(u"cantidad"_s)), kv("V", num(12))));
    doc->IndexarCampos(doc->Objeto(1));
    return doc;
}

// The object must exist, because the result of Objeto is dereferenced without a check.
QByteArray texto(const TDocumentoPDF &doc, int numero)
{
    return TextoPDF(*doc.Objeto(numero));
}

// A snapshot of the whole document as text. Two equal snapshots show that an operation left the
// objects alone, and numbers not in use are skipped.
QByteArray todo(const TDocumentoPDF &doc)
{
    QByteArray bytes;
    for (int n = 1; n <= kUltimoObjeto; ++n) {
        if (doc.Objeto(n))
            bytes += QByteArray::number(n) + " 0 obj\n" + TextoPDF(*doc.Objeto(n));
    }
    return bytes;
}

// An unchecked cast: the number must belong to a plain dictionary, not to a stream.
TDiccionario &dicDe(const TDocumentoPDF &doc, int numero)
{
    return *static_cast<TDiccionario *>(doc.Objeto(numero));
}

// One entry per annotation, with "-" where the key is absent. A field without separate widgets
// gives one entry, its own dictionary. The field must exist.
QStringList anotaciones(const TDocumentoPDF &doc, const QString &campo, const char *clave)
{
    QStringList valores;
    for (TDiccionario *a : doc.Campo(campo)->Anotaciones()) {
        const TObjetoPDF *valor = a->Valor(clave);
        valores << (valor ? QString::fromLatin1(TextoPDF(*valor).trimmed()) : u"-"_s);
    }
    return valores;
}

QString errorDe(const std::function<void()> &accion)
{
    try {
        accion();
    } catch (const ErrorPDF &e) {
        return e.mensaje();
    }
    return u"<sin error>"_s;
}

// Start-of-frame marker and component count of a JPEG stream, or {0, 0}.
std::pair<int, int> marcoJPEG(const QByteArray &jpeg)
{
    // Starts after the two bytes that open a JPEG.
    qsizetype i = 2;
    // Nine more bytes must be there, as the component count is read at i + 9. Anything but 0xFF at
    // this place means there is no further marker to follow.
    while (i + 9 < jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int marca = uchar(jpeg[i + 1]);
        // The length is stored high byte first and counts its own two bytes but not the marker.
        const int largo = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // Codes C0 to CF start a frame except C4, C8 and CC, which have other uses. The count
        // follows marker (2), length (2), precision (1), height (2) and width (2), hence offset 9.
        if (marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC)
            return {marca, uchar(jpeg[i + 9])};
        // Jumps over the two marker bytes and the segment to the next marker.
        i += 2 + largo;
    }
    return {0, 0};
}

// Makes a noise picture. The fixed seed gives the same pixels on each run, and noise compresses
// badly, so a change of quality shows clearly in the size.
QImage imagenDePrueba(int ancho, int alto, QImage::Format formato = QImage::Format_RGB32)
{
    QImage imagen(ancho, alto, formato);
    QRandomGenerator azar(7);
    for (int y = 0; y < alto; ++y) {
        for (int x = 0; x < ancho; ++x)
            imagen.setPixel(x, y, azar.generate() | 0xFF000000u);
    }
    return imagen;
}

} // namespace

// Each test builds its own document, so changes made by one never reach another and the order of
// the tests does not matter.
class TstPdfFormDocumento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexaLosCampos_data();
    void indexaLosCampos();
    void escribeTexto();
    void escribeTextoConVariosWidgets();
    void escribeEleccion_data();
    void escribeEleccion();
    void escribeBotones_data();
    void escribeBotones();
    void campoDesconocidoNoCambiaNada();
    void leeCampos_data();
    void leeCampos();
    void ocultaYMuestra_data();
    void ocultaYMuestra();
    void ocultaEnCadaWidget();
    void ajustaProporcion_data();
    void ajustaProporcion();
    void ajustaCadaWidget();
    void insertaImagen();
    void insertaImagenSegunCalidad();
    void insertaImagenSinColorOTransparente_data();
    void insertaImagenSinColorOTransparente();
    void imagenQueNoExiste_data();
    void imagenQueNoExiste();
    void reemplazarUnObjetoVaciaLaTabla();
    void formularioDeOtroEscritor();
};

void TstPdfFormDocumento::indexaLosCampos_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("boton");
    QTest::addColumn<int>("widgets");

    // 0 widgets means that the field dictionary is its own annotation.
    QTest::newRow("texto") << u"nombre"_s << QByteArray("Tx") << QByteArray() << 0;
    // The full name joins parent and child with a dot, and the type is inherited from object 3.
    QTest::newRow("hijo con widgets")
        << u"datos.dirección"_s << QByteArray("Tx") << QByteArray() << 2;
    QTest::newRow("eleccion") << u"provincia"_s << QByteArray("Ch") << QByteArray() << 0;
    QTest::newRow("casilla") << u"acepta"_s << QByteArray("Btn") << QByteArray("Check") << 0;
    QTest::newRow("radio") << u"sexo"_s << QByteArray("Btn") << QByteArray("Radio") << 2;
    QTest::newRow("radio directo") << u"turno"_s << QByteArray("Btn") << QByteArray("Radio") << 2;
    // A push button is recorded as Check: its flag 65536 does not include the radio bit 32768.
    QTest::newRow("pulsador") << u"foto"_s << QByteArray("Btn") << QByteArray("Check") << 0;
}

void TstPdfFormDocumento::indexaLosCampos()
{
    QFETCH(QString, nombre);
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, boton);
    QFETCH(int, widgets);

    auto doc = formulario();
    // Fourteen entries in Fields give fourteen fields, because "datos" counts through its single
    // child.
    QCOMPARE(doc->Campos().Cuenta(), 14);
    QCOMPARE(doc->Campo(u"datos"), nullptr); // a parent is no field of its own
    const TCampoPDF *campo = doc->Campo(nombre);
    QVERIFY(campo);
    QCOMPARE(campo->Tipo, tipo);
    QCOMPARE(campo->TipoBoton, boton);
    QCOMPARE(int(campo->Widgets.size()), widgets);
}

void TstPdfFormDocumento::escribeTexto()
{
    auto doc = formulario();
    // The text mixes parentheses, a backslash, the euro and a line end, which each need their own
    // treatment when encoded.
    doc->EscribirCampo(u"nombre", u"Ana (Pérez) \\ 5 €\r\nfin");
    // V keeps its place between T and F, while AP is gone. Left in place, the stored appearance
    // would go on showing the old text.
    QCOMPARE(texto(*doc, 2),
             QByteArray("<<\n/FT\n/Tx\n/T\n(nombre)\n/V\n(Ana \\(P\xE9rez\\) \\\\ 5 \xA0\\rfin)\n"
                        "/F\n4\n/Rect\n[\n10\n10\n110\n30\n]\n/DA\n(/Helv 0 Tf 0 g)\n>>\n"));
    QCOMPARE(doc->LeerCampo(u"nombre"), u"Ana (Pérez) \\ 5 €\r\nfin"_s);
}

void TstPdfFormDocumento::escribeTextoConVariosWidgets()
{
    auto doc = formulario();
    const QByteArray padre = texto(*doc, 3);
    doc->EscribirCampo(u"datos.dirección", u"C/ Mayor, 1");
    QCOMPARE(doc->LeerCampo(u"datos.dirección"), u"C/ Mayor, 1"_s);
    // AP has to go from both widgets, or one of them would still show the old address.
    QCOMPARE(anotaciones(*doc, u"datos.dirección"_s, "AP"), (QStringList{u"-"_s, u"-"_s}));
    // The value belongs to the child, so the parent dictionary stays byte for byte the same.
    QCOMPARE(texto(*doc, 3), padre);
    // Writing text sets V alone. Setting DV as well is done for choice fields.
    QVERIFY(!dicDe(*doc, 13).TieneClave("DV"));
}

void TstPdfFormDocumento::escribeEleccion_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("objeto");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("esperado");

    // Ff drops from 2228224 to 131072 as bit 22 is cleared. I, TI and AP disappear, since they
    // describe the old selection, and DV takes the new value too.
    QTest::newRow("con opciones y multiple")
        << u"provincia"_s << 4 << u"Valencia"_s
        << QByteArray("<<\n/FT\n/Ch\n/T\n(provincia)\n/Ff\n131072\n/Opt\n[\n(Alicante)\n"
                      "(Valencia)\n]\n/V\n(Valencia)\n/DV\n(Valencia)\n>>\n");
    // A value missing from Opt is written all the same and is not added to the options.
    QTest::newRow("valor fuera de las opciones")
        << u"provincia"_s << 4 << u"Castelló"_s
        << QByteArray("<<\n/FT\n/Ch\n/T\n(provincia)\n/Ff\n131072\n/Opt\n[\n(Alicante)\n"
                      "(Valencia)\n]\n/V\n(Castell\xF3)\n/DV\n(Castell\xF3)\n>>\n");
    // No Ff is created when the field had none, but DV is added.
    QTest::newRow("sin opciones ni flags")
        << u"tipo"_s << 5 << u"nuevo"_s
        << QByteArray("<<\n/FT\n/Ch\n/T\n(tipo)\n/V\n(nuevo)\n/DV\n(nuevo)\n>>\n");
}

void TstPdfFormDocumento::escribeEleccion()
{
    QFETCH(QString, campo);
    QFETCH(int, objeto);
    QFETCH(QString, valor);
    QFETCH(QByteArray, esperado);

    auto doc = formulario();
    doc->EscribirCampo(campo, valor);
    QCOMPARE(texto(*doc, objeto), esperado);
    QCOMPARE(doc->LeerCampo(campo), valor);
}

// v is the value stored in the field, and as lists the state of each annotation in order.
void TstPdfFormDocumento::escribeBotones_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("v");
    QTest::addColumn<QStringList>("as");

    // With Opt the stored name is the position of the text in the list: "Sí" is at 0, so V and AS
    // become /0.
    QTest::newRow("Opt: coincide")
        << u"acepta"_s << u"Sí"_s << QByteArray("/0\n") << QStringList{u"/0"_s};
    QTest::newRow("Opt: no coincide")
        << u"acepta"_s << u"No"_s << QByteArray("/Off\n") << QStringList{u"/Off"_s};
    QTest::newRow("Opt: vacio") << u"acepta"_s << QString() << QByteArray("/Off\n")
                                << QStringList{u"/Off"_s};
    // Without Opt the text itself becomes the state name, encoded as S#ED to match the key in AP.
    QTest::newRow("sin Opt: nombre")
        << u"conforme"_s << u"Sí"_s << QByteArray("/S#ED\n") << QStringList{u"/S#ED"_s};
    // V takes the name even though no such state exists, while AS falls back to Off, because a
    // widget can show just the states it has.
    QTest::newRow("sin Opt: estado ajeno")
        << u"conforme"_s << u"No"_s << QByteArray("/No\n") << QStringList{u"/Off"_s};
    QTest::newRow("sin Opt: vacio")
        << u"conforme"_s << QString() << QByteArray("/Off\n") << QStringList{u"/Off"_s};
    // "M" is at position 1. The first widget has no state 1 and goes to Off, and the second shows
    // it.
    QTest::newRow("radio Opt: segundo")
        << u"sexo"_s << u"M"_s << QByteArray("/1\n") << QStringList{u"/Off"_s, u"/1"_s};
    QTest::newRow("radio Opt: primero")
        << u"sexo"_s << u"H"_s << QByteArray("/0\n") << QStringList{u"/0"_s, u"/Off"_s};
    // A text outside Opt gives no position, so the whole group is switched off.
    QTest::newRow("radio Opt: ninguno")
        << u"sexo"_s << u"X"_s << QByteArray("/Off\n") << QStringList{u"/Off"_s, u"/Off"_s};
    QTest::newRow("radio sin Opt") << u"turno"_s << u"Tarde"_s << QByteArray("/Tarde\n")
                                   << QStringList{u"/Off"_s, u"/Tarde"_s};
    // An Opt that is a single string counts as a list of one, so a match gives position 0.
    QTest::newRow("Opt de una cadena")
        << u"unica"_s << u"Sí"_s << QByteArray("/0\n") << QStringList{u"/0"_s};
}

void TstPdfFormDocumento::escribeBotones()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QByteArray, v);
    QFETCH(QStringList, as);

    auto doc = formulario();
    // Taken before the write and used after it, so writing must neither rebuild the table nor
    // replace the field dictionary.
    TCampoPDF *registro = doc->Campo(campo);
    const QByteArray opt = registro->Diccionario->TieneClave("Opt")
                               ? TextoPDF(*registro->Diccionario->Valor("Opt"))
                               : QByteArray();
    doc->EscribirCampo(campo, valor);
    QCOMPARE(TextoPDF(*registro->Diccionario->Valor("V")), v);
    // V and AS are checked separately, because the field holds the value and each widget its own
    // state.
    QCOMPARE(anotaciones(*doc, campo, "AS"), as);
    // Buttons keep their appearances and options.
    QCOMPARE(int(anotaciones(*doc, campo, "AP").count(u"-"_s)), 0);
    if (!opt.isEmpty())
        QCOMPARE(TextoPDF(*registro->Diccionario->Valor("Opt")), opt);
}

void TstPdfFormDocumento::campoDesconocidoNoCambiaNada()
{
    auto doc = formulario();
    // One snapshot covers all the calls below, so a change made by any of them would be seen at
    // the end.
    const QByteArray antes = todo(*doc);
    doc->EscribirCampo(u"nada", u"x");
    doc->EscribirCampo(u"datos", u"x"); // the parent is not a field
    doc->OcultarCampo(u"nada");
    doc->MostrarCampo(u"nada");
    doc->AjustarProporcion(u"nada", 2);
    // With an unknown field this does nothing. A known field without a picture is an error, as
    // imagenQueNoExiste shows.
    doc->InsertarImagen(imagenDePrueba(4, 4), u"nada", 0.9);
    QCOMPARE(todo(*doc), antes);
    // Reading is the one operation that reports an unknown field, as it has no value to return.
    QCOMPARE(errorDe([&] { doc->LeerCampo(u"nada"); }), u"Campo no encontrado."_s);
}

void TstPdfFormDocumento::leeCampos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");

    QTest::newRow("cadena") << u"nombre"_s << u"viejo"_s;
    // A name object reads as its decoded text, so an unticked box gives "Off" and not an empty
    // text.
    QTest::newRow("nombre") << u"conforme"_s << u"Off"_s;
    QTest::newRow("sin V") << u"foto"_s << QString();
    // The stored number 12 is not turned into text: a V that is neither string nor name reads as
    // empty.
    QTest::newRow("numero") << u"cantidad"_s << QString();
}

void TstPdfFormDocumento::leeCampos()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    auto doc = formulario();
    QCOMPARE(doc->LeerCampo(campo), valor);
}

// The value 2 in F means hidden and 4 means printable. Hiding sets the first and clears the
// second, and showing does the reverse.
void TstPdfFormDocumento::ocultaYMuestra_data()
{
    QTest::addColumn<double>("inicial"); // negative: no F at all
    QTest::addColumn<double>("oculto");
    QTest::addColumn<double>("visible");

    QTest::newRow("sin F") << -1.0 << 2.0 << 4.0;
    QTest::newRow("imprimible") << 4.0 << 2.0 << 4.0;
    QTest::newRow("ya oculto") << 2.0 << 2.0 << 4.0;
    // 133 becomes 131 and then 133 again: bits 1 and 128 are left alone.
    QTest::newRow("conserva otros bits") << 1.0 + 4 + 128 << 1.0 + 2 + 128 << 1.0 + 4 + 128;
}

void TstPdfFormDocumento::ocultaYMuestra()
{
    QFETCH(double, inicial);
    QFETCH(double, oculto);
    QFETCH(double, visible);

    // The dictionary is changed in place, so the reference taken next stays good and the field
    // table is not emptied.
    auto doc = formulario();
    TDiccionario &campo = dicDe(*doc, 2);
    if (inicial < 0)
        campo.Borrar("F");
    else
        campo.Poner("F", num(inicial));

    doc->OcultarCampo(u"nombre");
    QCOMPARE(TextoPDF(*campo.Valor("F")), TNumero::Formatear(oculto) + '\n');
    // Hides a second time to check that the bits are set and not toggled.
    doc->OcultarCampo(u"nombre");
    QCOMPARE(TextoPDF(*campo.Valor("F")), TNumero::Formatear(oculto) + '\n');
    doc->MostrarCampo(u"nombre");
    QCOMPARE(TextoPDF(*campo.Valor("F")), TNumero::Formatear(visible) + '\n');
}

void TstPdfFormDocumento::ocultaEnCadaWidget()
{
    auto doc = formulario();
    doc->OcultarCampo(u"datos.dirección");
    // The widgets start with no F and with 6. Both end at 2, because the second one loses its
    // print bit.
    QCOMPARE(anotaciones(*doc, u"datos.dirección"_s, "F"), (QStringList{u"2"_s, u"2"_s}));
    // The flag goes on the widgets. The field dictionary above them is no annotation and gets
    // none.
    QVERIFY(!dicDe(*doc, 13).TieneClave("F"));
    doc->MostrarCampo(u"datos.dirección");
    QCOMPARE(anotaciones(*doc, u"datos.dirección"_s, "F"), (QStringList{u"4"_s, u"4"_s}));
}

// The proportion is width divided by height. The first corner stays and one side shrinks, so the
// new rectangle fits inside the old one.
void TstPdfFormDocumento::ajustaProporcion_data()
{
    QTest::addColumn<QList<double>>("rect"); // empty: no Rect
    QTest::addColumn<double>("proporcion");
    QTest::addColumn<QList<double>>("esperado");

    // 200 by 50 is too wide for 2: the width becomes 50 * 2 = 100, so x2 = 10 + 100 = 110.
    QTest::newRow("ancho: encoge x2")
        << QList<double>{10, 20, 210, 70} << 2.0 << QList<double>{10, 20, 110, 70};
    // 50 by 200 is too tall for 2: the height becomes 50 / 2 = 25, so y2 = 20 + 25 = 45.
    QTest::newRow("alto: encoge y2")
        << QList<double>{10, 20, 60, 220} << 2.0 << QList<double>{10, 20, 60, 45};
    QTest::newRow("igual: rama de y2")
        << QList<double>{0, 0, 100, 50} << 2.0 << QList<double>{0, 0, 100, 50};
    // 90 by 90 at 1.5 keeps the width, and the height becomes 90 / 1.5 = 60.
    QTest::newRow("proporcion fraccionaria")
        << QList<double>{0, 0, 90, 90} << 1.5 << QList<double>{0, 0, 90, 60};
    // The second corner lies to the left, so the new width of 100 is subtracted: 210 - 100 = 110.
    // Adding it would move the button out of its place.
    QTest::newRow("invertido: x1 se queda")
        << QList<double>{210, 70, 10, 20} << 2.0 << QList<double>{210, 70, 110, 20};
    // The same downwards: the height of 25 gives y2 = 220 - 25 = 195.
    QTest::newRow("invertido: y1 se queda")
        << QList<double>{60, 220, 10, 20} << 2.0 << QList<double>{60, 220, 10, 195};
    // With a height of 0 there is no proportion to correct, and the rectangle stays as it is.
    QTest::newRow("plano: sin cambio")
        << QList<double>{0, 10, 100, 10} << 2.0 << QList<double>{0, 10, 100, 10};
    QTest::newRow("proporcion cero: sin cambio")
        << QList<double>{0, 0, 100, 50} << 0.0 << QList<double>{0, 0, 100, 50};
    QTest::newRow("proporcion negativa: sin cambio")
        << QList<double>{0, 0, 100, 50} << -1.0 << QList<double>{0, 0, 100, 50};
    // A field without Rect must not be given one.
    QTest::newRow("sin Rect") << QList<double>{} << 2.0 << QList<double>{};
}

void TstPdfFormDocumento::ajustaProporcion()
{
    // This local name hides the builder of the same name, which is why the calls below write
    // prueba::rect.
    QFETCH(QList<double>, rect);
    QFETCH(double, proporcion);
    QFETCH(QList<double>, esperado);

    auto doc = formulario();
    TDiccionario &campo = dicDe(*doc, 2);
    if (rect.isEmpty())
        campo.Borrar("Rect");
    else
        campo.Poner("Rect", prueba::rect(rect[0], rect[1], rect[2], rect[3]));

    doc->AjustarProporcion(u"nombre", proporcion);
    if (esperado.isEmpty()) {
        QVERIFY(!campo.TieneClave("Rect"));
    } else {
        QCOMPARE(TextoPDF(*campo.Valor("Rect")),
                 TextoPDF(*prueba::rect(esperado[0], esperado[1], esperado[2], esperado[3])));
    }
}

void TstPdfFormDocumento::ajustaCadaWidget()
{
    auto doc = formulario();
    doc->AjustarProporcion(u"datos.dirección", 1);
    // Each widget is shaped from its own rectangle: 200 by 50 loses width and 50 by 200 loses
    // height, and both end as 50 by 50 at their own corner.
    QCOMPARE(anotaciones(*doc, u"datos.dirección"_s, "Rect"),
             (QStringList{u"[\n0\n0\n50\n50\n]"_s, u"[\n0\n100\n50\n150\n]"_s}));
}

void TstPdfFormDocumento::insertaImagen()
{
    auto doc = formulario();
    // Snapshots of the icon form and of the other XObject, taken before the insert to compare
    // afterwards.
    const QByteArray icono = texto(*doc, 16);
    const QByteArray otroFormulario = texto(*doc, 17);
    const QImage imagen = imagenDePrueba(40, 20);
    doc->InsertarImagen(imagen, u"foto", 0.9);

    // Fetched after the insert, because the stream stored under 18 before it may no longer be the
    // same one.
    const auto *flujoImagen = static_cast<TFlujo *>(doc->Objeto(18));
    const QByteArray jpeg = flujoImagen->Datos();
    // A JPEG opens with FF D8 and closes with FF D9, so these two checks catch cut or padded data.
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    QVERIFY(jpeg.endsWith("\xFF\xD9"));
    QCOMPARE(marcoJPEG(jpeg), std::make_pair(0xC0, 3)); // baseline, three components
    QCOMPARE(QImage::fromData(jpeg, "JPEG").size(), QSize(40, 20));

    // The dictionary matches the new data: size, filter and Length are new, and SMask and
    // DecodeParms are gone. Left over, they would make a viewer treat the JPEG bytes as predicted
    // or masked data.
    QCOMPARE(TextoPDF(flujoImagen->Diccionario()),
             "<<\n/Type\n/XObject\n/Subtype\n/Image\n/Name\n/Im0\n/Width\n40\n/Height\n20\n"
             "/Filter\n/DCTDecode\n/BitsPerComponent\n8\n/ColorSpace\n/DeviceRGB\n/Length\n" +
                 QByteArray::number(jpeg.size()) + "\n>>\n");
    QVERIFY(texto(*doc, 18).endsWith(QByteArray("stream\n" + jpeg + "\nendstream\n")));
    // Only the picture changes: the icon form and the other XObject stay as they were.
    QCOMPARE(texto(*doc, 16), icono);
    QCOMPARE(texto(*doc, 17), otroFormulario);

    // Shaping the button to the picture, as the pages do after inserting it.
    doc->AjustarProporcion(u"foto", double(imagen.width()) / imagen.height());
    // 40 by 20 is a proportion of 2, which the 200 by 100 button already has, so nothing moves.
    QCOMPARE(TextoPDF(*dicDe(*doc, 11).Valor("Rect")), TextoPDF(*rect(100, 100, 300, 200)));
    // A second insert must find the picture again, so the dictionary written by the first one has
    // to keep its Type and Subtype.
    doc->InsertarImagen(imagenDePrueba(30, 30), u"foto", 0.9);
    doc->AjustarProporcion(u"foto", 1);
    // Proportion 1 cuts the width from 200 to 100, so x2 = 100 + 100 = 200.
    QCOMPARE(TextoPDF(*dicDe(*doc, 11).Valor("Rect")), TextoPDF(*rect(100, 100, 200, 200)));
}

void TstPdfFormDocumento::insertaImagenSegunCalidad()
{
    auto doc = formulario();
    const QImage imagen = imagenDePrueba(64, 64);
    doc->InsertarImagen(imagen, u"foto", 0.9);
    // Kept as a separate value, so the next insert cannot change the bytes that are compared.
    const QByteArray alta = static_cast<TFlujo *>(doc->Objeto(18))->Datos();
    doc->InsertarImagen(imagen, u"foto", 0.1);
    const QByteArray baja = static_cast<TFlujo *>(doc->Objeto(18))->Datos();
    // Asks for less than half the size, a wide margin that does not depend on the exact output of
    // the encoder.
    QVERIFY2(baja.size() < alta.size() / 2,
             qPrintable(u"%1 / %2"_s.arg(baja.size()).arg(alta.size())));
    // Quality 0.9 is 90 exactly: the same bytes as the writer gives for 90.
    QCOMPARE(alta, CodificarJPEG(imagen, 90));
}

void TstPdfFormDocumento::insertaImagenSinColorOTransparente_data()
{
    QTest::addColumn<QImage>("imagen");

    // One bit per pixel: the values given to fill and setPixel are colour table positions, not
    // colours.
    QImage mono(24, 12, QImage::Format_Mono);
    mono.fill(0);
    for (int x = 0; x < 24; x += 2)
        mono.setPixel(x, 3, 1);
    QTest::newRow("blanco y negro") << mono;
    // A grey picture could be stored with one component, but the dictionary says DeviceRGB, so
    // three are expected.
    QImage gris(24, 12, QImage::Format_Grayscale8);
    gris.fill(128);
    QTest::newRow("gris") << gris;
    // JPEG has no transparency. Without a white ground, fully transparent pixels, which hold
    // black, would come out black.
    QImage transparente(24, 12, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    QTest::newRow("transparente") << transparente;
}

void TstPdfFormDocumento::insertaImagenSinColorOTransparente()
{
    QFETCH(QImage, imagen);
    auto doc = formulario();
    doc->InsertarImagen(imagen, u"foto", 0.9);
    const QByteArray jpeg = static_cast<TFlujo *>(doc->Objeto(18))->Datos();
    QCOMPARE(marcoJPEG(jpeg), std::make_pair(0xC0, 3));
    const QImage leida = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(leida.size(), QSize(24, 12));
    // The limit is 245 and not 255, because JPEG is lossy and white may come back slightly darker.
    if (imagen.hasAlphaChannel())
        QVERIFY(qGray(leida.pixel(5, 5)) > 245); // transparent parts are white paper
}

void TstPdfFormDocumento::imagenQueNoExiste_data()
{
    QTest::addColumn<QString>("campo");
    // The rows stop the search at different points: an icon holding just a form, no MK at all, a
    // picture without Type, and a field that is no button.
    QTest::newRow("icono sin imagen") << u"sinimagen"_s;
    QTest::newRow("sin MK") << u"sinicono"_s;
    QTest::newRow("imagen sin Type") << u"sintipo"_s;
    QTest::newRow("campo de texto") << u"nombre"_s;
}

void TstPdfFormDocumento::imagenQueNoExiste()
{
    QFETCH(QString, campo);
    auto doc = formulario();
    const QByteArray antes = todo(*doc);
    QCOMPARE(errorDe([&] { doc->InsertarImagen(imagenDePrueba(4, 4), campo, 0.9); }),
             u"Imagen "_s + campo + u" no existe."_s);
    // The error must come before the first change, so a failed insert leaves no half-written
    // picture.
    QCOMPARE(todo(*doc), antes);
}

void TstPdfFormDocumento::reemplazarUnObjetoVaciaLaTabla()
{
    auto doc = formulario();
    QVERIFY(doc->Campo(u"nombre"));
    // The record would point into the freed dictionary; the table must not keep it.
    doc->PonerObjeto(2, dic(kv("FT", nom("Tx")), kv("T", cad(u"nombre"_s))));
    // The whole table is emptied, not just the record of the replaced object.
    QCOMPARE(doc->Campos().Cuenta(), 0);
    // The field is unknown at this point, so the call does nothing. It must not reach the freed
    // dictionary.
    doc->EscribirCampo(u"nombre", u"x");
    // The index has to be built again before fields can be written.
    doc->IndexarCampos(doc->Objeto(1));
    doc->EscribirCampo(u"nombre", u"nuevo");
    QCOMPARE(doc->LeerCampo(u"nombre"), u"nuevo"_s);
    QCOMPARE(doc->AnadirObjeto(num(1)), 25); // one past the highest number in use
}

// A form as other writers leave it: names and values outside PDFDocEncoding in UTF-16 with
// the byte-order mark, as hexadecimal strings, raw bytes or octal escapes. Its fields are found
// by their names, read as their text, and written as the system writes.
void TstPdfFormDocumento::formularioDeOtroEscritor()
{
    TDocumentoPDF doc;
    // Stores bytes that are already encoded. cad would encode the text itself and so never produce
    // these forms.
    auto cadena = [](QByteArray codificada) { return std::make_unique<TCadena>(codificada); };
    doc.PonerObjeto(1, dic(kv("Fields", arr(ref(2), ref(3), ref(5), ref(6)))));
    // "titular" = "Aña", both in hexadecimal UTF-16.
    doc.PonerObjeto(2,
                    dic(kv("FT", nom("Tx")), kv("T", cadena("<FEFF0074006900740075006C00610072>")),
                        kv("V", cadena("<FEFF004100F10061>")), kv("AP", dic())));
    // "datos" > "dirección" = "Plaça č", the name in octal escapes, the value raw with a CR
    // half-character escaped.
    doc.PonerObjeto(3, dic(kv("FT", nom("Tx")), kv("T", cad(u"datos"_s)), kv("Kids", arr(ref(4)))));
    // The length is given because the zero bytes would end a plain C string early. It is 19: two
    // parentheses, the mark, six characters of two bytes, and č as 01 followed by the two
    // characters of \r.
    doc.PonerObjeto(
        4, dic(kv("T", cadena("(\\376\\377\\000d\\000i\\000r\\000e\\000c\\000c\\000i\\000\\363"
                              "\\000n)")),
               kv("Parent", ref(3)),
               kv("V", cadena(QByteArray("(\xFE\xFF\0P\0l\0a\0\xE7\0a\0 \x01\\r)", 19)))));
    // The report number read into the barcode texts.
    doc.PonerObjeto(5, dic(kv("FT", nom("Tx")), kv("T", cad(u"numeroi"_s)),
                           kv("V", cadena(QByteArray("(\xFE\xFF\0"
                                                     "2\0"
                                                     "0\0"
                                                     "0\0"
                                                     "7\0/\0"
                                                     "0\0"
                                                     "1)",
                                                     18)))));
    // A check box whose one option is "Sí" in UTF-16.
    doc.PonerObjeto(6, dic(kv("FT", nom("Btn")), kv("T", cad(u"acepta"_s)),
                           kv("Opt", arr(cadena("<FEFF005300ED>"))), kv("V", nom("Off"))));
    // Builds the index from encoded names, so T has to be decoded here for the searches by plain
    // text below to succeed.
    doc.IndexarCampos(doc.Objeto(1));

    QCOMPARE(doc.LeerCampo(u"titular"_s), u"Aña"_s);
    // The last two bytes are 01 and the escape \r, which is 0D. Together they are 010D, the letter
    // č, with no line end added.
    QCOMPARE(doc.LeerCampo(u"datos.dirección"_s), u"Plaça č"_s);
    // The literal of this value is cut into pieces because \0 followed by a digit would be read as
    // one longer octal escape.
    QCOMPARE(doc.LeerCampo(u"numeroi"_s), u"2007/01"_s);

    doc.EscribirCampo(u"titular"_s, u"José Núñez"_s);
    // The new value is written in PDFDocEncoding, while the name in T keeps the hexadecimal form
    // it came with. The empty AP is removed too.
    QCOMPARE(texto(doc, 2), QByteArray("<<\n/FT\n/Tx\n/T\n<FEFF0074006900740075006C00610072>\n/V\n"
                                       "(Jos\xE9 N\xFA\xF1"
                                       "ez)\n>>\n"));
    QCOMPARE(doc.LeerCampo(u"titular"_s), u"José Núñez"_s);
    doc.EscribirCampo(u"datos.dirección"_s, u"Calle (Mayor)"_s);
    // The parentheses in the text are escaped, although the old value in the same place was raw
    // UTF-16.
    QCOMPARE(TextoPDF(*dicDe(doc, 4).Valor("V")), QByteArray("(Calle \\(Mayor\\))\n"));
    doc.EscribirCampo(u"acepta"_s, u"Sí"_s);
    // The option is compared by its decoded text, so "Sí" matches position 0. Reading gives the
    // stored state name "0", not the option's text.
    QCOMPARE(doc.LeerCampo(u"acepta"_s), u"0"_s);
}

// Unlike the object model tests, this program starts with the application object that suits the
// linked Qt modules, since it works with pictures.
QTEST_MAIN(TstPdfFormDocumento)

#include "tst_pdfform_documento.moc"
