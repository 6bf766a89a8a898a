/*
 * Checks the interface texts and the files that supply them: finding a text by section and name in
 * an XML document, the codes of each language, line splitting, path resolution, loading an
 * enciphered text file, and the language kept in the shared configuration. Slots that need files
 * build their own InstalacionPrueba, so no slot depends on what another left behind. The last two
 * checks read the program's data folder directly and fail when a text or file the program asks for
 * is not there.
 */
#include "tests/support/InstalacionPrueba.h"

#include "instalacion/IdiomaCompartido.h"
#include "instalacion/Instalacion.h"
#include "instalacion/Rutas.h"
#include "shell/UFprincipal.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test: it fills the table for the slot of the same name, which then runs once per row.
class TstShellTextos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookups_data();
    void lookups();
    void codigos();
    void lineas_data();
    void lineas();
    void rutasSinMayusculas();
    void cargarDocumento();
    void idiomaCompartido();
    void ficherosDeTextosCompletos_data();
    void ficherosDeTextosCompletos();
    void listaDeLaInstalacion();
};

void TstShellTextos::lookups_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");

    // Two Principal sections, the first holding a text child also called Principal, so the rows
    // can tell which element is taken as the section.
    const QByteArray doc = "<xml><Principal>"
                           "<Nueva_Caption>uno</Nueva_Caption>"
                           "<Nueva_Caption>dos</Nueva_Caption>"
                           "<Anidado><x>a</x></Anidado>"
                           "<Vacio/>"
                           "<Luego>texto</Luego><Luego/>"
                           "<Principal>falso</Principal>"
                           "</Principal>"
                           "<Principal><Otra>segunda</Otra></Principal>"
                           "<Solicitud><Frame_pag11><AdvTab_caption>p</AdvTab_caption>"
                           "</Frame_pag11></Solicitud></xml>";
    // The second Principal is the section used, and it has no Nueva_Caption. The search does not
    // fall back to the first one, so the answer is empty and neither "uno" nor "dos".
    QTest::newRow("last of two") << doc << u"Principal"_s << u"Nueva_Caption"_s << u""_s;
    QTest::newRow("last section wins") << doc << u"Principal"_s << u"Otra"_s << u"segunda"_s;
    QTest::newRow("missing") << doc << u"Principal"_s << u"Enviar_Caption"_s << u""_s;
    // Tag names must match exactly: "principal" finds nothing although Principal holds Otra.
    QTest::newRow("case-sensitive") << doc << u"principal"_s << u"Otra"_s << u""_s;
    QTest::newRow("missing section") << doc << u"Cnae"_s << u"Cnae_a1"_s << u""_s;
    QTest::newRow("text element is not a section")
        << QByteArray("<xml><S>t</S></xml>") << u"S"_s << u"S"_s << u""_s;
    // With a single real section the last repeated element wins, so "dos" and not "uno". The inner
    // Principal holds only text; were it taken for the section, the result would be empty.
    QTest::newRow("one section, text child of its own name")
        << QByteArray("<xml><Principal><Nueva_Caption>uno</Nueva_Caption>"
                      "<Nueva_Caption>dos</Nueva_Caption><Principal>texto</Principal>"
                      "</Principal></xml>")
        << u"Principal"_s << u"Nueva_Caption"_s << u"dos"_s;
}

void TstShellTextos::lookups()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, seccion);
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    // A miss gives an empty string, not an error. QCOMPARE treats a null QString and an empty one
    // as equal, so either satisfies the rows that expect nothing.
    const auto doc = qlm::xml::XmlDocument::fromBytes(xml);
    QCOMPARE(qlm::textos::Texto(doc, seccion, nombre), texto);
}

void TstShellTextos::codigos()
{
    using namespace qlm::textos;
    // Language 0 is Spanish; 1 and 2 share the Valencian file. The code for that same language
    // depends on its use: "cat" for windows, "val" in the configuration, "ca" for translations, so
    // the functions are not interchangeable.
    QCOMPARE(FicheroTextos(0), u"nombre_es.bd"_s);
    QCOMPARE(FicheroTextos(1), u"nombre_val.bd"_s);
    QCOMPARE(FicheroTextos(2), u"nombre_val.bd"_s);
    QCOMPARE(CodigoVentanas(0), u"es"_s);
    QCOMPARE(CodigoVentanas(1), u"cat"_s);
    QCOMPARE(CodigoConfiguracion(1), u"val"_s);
    QCOMPARE(CodigoTraduccion(1), u"ca"_s);
    // Only the exact "es" gives 0 here; the empty string and upper-case "ES" give 1 like the
    // Valencian codes.
    QCOMPARE(IdiomaDeCodigo(u"es"_s), 0);
    for (const QString &otro : {u"val"_s, u"ca"_s, u"cat"_s, QString(), u"ES"_s})
        QCOMPARE(IdiomaDeCodigo(otro), 1);

    // Within a section, elements holding text are never taken for a section, and a section
    // (or an empty element) gives no text.
    const auto doc = qlm::xml::XmlDocument::fromBytes("<xml><A><B>t</B><B><c/></B><D/></A></xml>");
    const QDomElement a = qlm::obNodoElement(u"A"_s, doc.dom().documentElement());
    // The first B holds text and the second holds an element, so asking for a section skips to the
    // second.
    QCOMPARE(qlm::obNodoElement(u"B"_s, a).firstChildElement().tagName(), u"c"_s);
    QCOMPARE(qlm::obTextoElemento(u"B"_s, a), QString());
    QCOMPARE(qlm::obTextoElemento(u"D"_s, a), QString());
    // A null parent is accepted and gives no text, so a failed section lookup can be passed
    // straight on.
    QCOMPARE(qlm::obTextoElemento(u"B"_s, QDomNode()), QString());
    QVERIFY(qlm::obNodoElement(u"X"_s, a).isNull());
}

void TstShellTextos::lineas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("lineas");
    // A break ends a line and does not start another: two breaks give two lines, with no empty
    // third. CR LF counts as one break.
    QTest::newRow("CR LF") << u"a\r\nb\r\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("no final break") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("LF and CR") << u"a\nb\rc"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("empty line kept") << u"a\r\n\r\nb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("blanks kept") << u" a \r\n"_s << QStringList{u" a "_s};
    QTest::newRow("nothing") << QString() << QStringList();
}

void TstShellTextos::lineas()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, lineas);
    QCOMPARE(qlm::instalacion::LineasDeTexto(texto), lineas);
}

void TstShellTextos::rutasSinMayusculas()
{
    InstalacionPrueba inst;
    QVERIFY(inst.valida());
    // This path already ends in a separator, so names are appended directly; datosPrograma() is
    // joined with an explicit slash.
    const QString p = inst.programa();
    // Backslashes become slashes, and each part takes the case it has on disk.
    QCOMPARE(qlm::rutas::Resolver(p, u"AYUDA\\SALIR.HTML"_s), p + u"ayuda/salir.html"_s);
    QCOMPARE(qlm::rutas::Resolver(p, u"Listas/Comprueba.bd"_s), p + u"Listas/comprueba.bd"_s);
    // The folder is still matched to its real case when the file is missing; the file name stays
    // as asked.
    QCOMPARE(qlm::rutas::Resolver(p, u"Ayuda\\falta.html"_s), p + u"ayuda/falta.html"_s);
    QVERIFY(!QFileInfo(qlm::rutas::Resolver(p, u"ayuda\\"_s)).isFile());
    QVERIFY(!QFileInfo(qlm::rutas::Resolver(p, QString())).isFile());
}

void TstShellTextos::cargarDocumento()
{
    InstalacionPrueba inst;
    QVERIFY(inst.valida());
    QString error;
    auto doc = qlm::textos::CargarDocumento(inst.programa() + u"nombre_val.bd"_s, &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(qlm::textos::Texto(*doc, u"Municipios"_s, u"cancelar_caption"_s), u"Cancel·la"_s);
    // Deciphered in memory: no plain copy is left beside the program.
    QVERIFY(QDir(inst.programa()).entryList({u"*.xml"_s}).isEmpty());

    QVERIFY(!qlm::textos::CargarDocumento(inst.programa() + u"no_hay.bd"_s, &error));
    QVERIFY(!error.isEmpty());
    // Enciphered like a good file but with XML left unclosed, so the load has to fail on the
    // content as well as on a missing file.
    inst.cifrar(inst.programa() + u"roto.bd"_s, "<xml><sin cerrar>");
    QVERIFY(!qlm::textos::CargarDocumento(inst.programa() + u"roto.bd"_s));
}

void TstShellTextos::idiomaCompartido()
{
    InstalacionPrueba inst;
    QVERIFY(inst.valida());
    const QString conf = qlm::idioma::FicheroCompartido(inst.programa());
    QCOMPARE(conf, inst.confCompartida());

    QCOMPARE(qlm::idioma::LeerCodigo(conf), u"es"_s);
    // Writing changes an existing file and does not create one: while it is absent, reading gives
    // "es" and writing returns false.
    QVERIFY(!qlm::idioma::EscribirCodigo(conf, u"val"_s));
    QVERIFY(!QFileInfo::exists(conf));

    inst.ponerIdioma(u"ca"_s);
    // The stored code comes back as written, "ca", without being turned into "val".
    QCOMPARE(qlm::idioma::LeerCodigo(conf), u"ca"_s);
    QVERIFY(qlm::idioma::EscribirCodigo(conf, u"val"_s));
    QCOMPARE(inst.idiomaGuardado(), u"val"_s);
    // Everything else of the shared file survives, still enciphered.
    const auto doc = qlm::configuracion::leer(conf);
    QVERIFY(doc);
    auto copia = *doc;
    QCOMPARE(qlm::Uxmlini::Getini(copia).Get_update().Get_puerto(), u"18080"_s);
    QVERIFY(!inst.bytes(conf).contains("proxy"));

    // A damaged file is neither read as Valencian nor overwritten.
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("basura");
    f.close();
    QCOMPARE(qlm::idioma::LeerCodigo(conf), u"es"_s);
    // Even writing the code that reading just returned is refused, because the file cannot be
    // parsed and its other settings would be lost.
    QVERIFY(!qlm::idioma::EscribirCodigo(conf, u"es"_s));
    QCOMPARE(inst.bytes(conf), QByteArray("basura"));
}

void TstShellTextos::ficherosDeTextosCompletos_data()
{
    QTest::addColumn<QString>("fichero");
    QTest::newRow("es") << u"nombre_es.bd.xml"_s;
    QTest::newRow("val") << u"nombre_val.bd.xml"_s;
}

void TstShellTextos::ficherosDeTextosCompletos()
{
    QFETCH(QString, fichero);
    // The data folder holds the plain source, with .xml after the program's file name, so nothing
    // is deciphered here.
    QFile f(InstalacionPrueba::datosPrograma() + u'/' + fichero);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto doc = qlm::xml::XmlDocument::fromBytes(f.readAll());

    // Every caption and hint of the main window, as its own dump names them.
    qlm::TFPrincipal principal(InstalacionPrueba::datosPrograma());
    // The names come from the window itself, so a caption added there without a text in both
    // languages fails here.
    const auto volcado = qlm::xml::XmlDocument::fromBytes(principal.VolcarTextos());
    const QDomElement seccion = qlm::obNodoElement(u"Principal"_s, volcado.dom().documentElement());
    int comprobados = 0;
    for (QDomElement e = seccion.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString nombre = e.tagName();
        if (nombre.endsWith(u"_Seccion"_s))
            continue;
        QVERIFY2(!qlm::textos::Texto(doc, u"Principal"_s, nombre).isEmpty(), qPrintable(nombre));
        ++comprobados;
    }
    // Guards against a dump that is empty or cut short, which would pass the loop unchecked. The
    // total is 49 and must change along with the window's texts.
    QCOMPARE(comprobados, 23 * 2 + 3);

    const QList<QPair<QString, QStringList>> otras = {
        {u"Acercade"_s, {u"Quant_caption"_s, u"aceptar_caption"_s, u"aceptar_hint"_s, u"memo"_s}},
        {u"Cnae"_s,
         {u"Cnae_label1"_s, u"Cnae_a1"_s, u"Cnae_a2"_s, u"Cnae_aceptar"_s, u"Cnae_cancelar"_s}},
        {u"Municipios"_s,
         {u"Municipios_caption"_s, u"label1_caption"_s, u"aceptar_caption"_s,
          u"cancelar_caption"_s}},
        {u"Mensajes"_s, {u"Mensaje_agrupacion_cadena"_s}},
        {u"Solicitud"_s,
         {u"AdvTabS1_caption"_s, u"AdvTabS2_caption"_s, u"AdvTabS3_caption"_s,
          u"AdvTabS4_caption"_s, u"AdvTabS5_caption"_s}},
        {u"Panel"_s,
         {u"Tabla_Caption"_s, u"Nova_Caption"_s, u"Obrir_Caption"_s, u"Eliminar_Caption"_s,
          u"Importar_Caption"_s, u"Exportar_Caption"_s, u"Salir_Caption"_s, u"Duplicar_Caption"_s,
          u"Renombrar_Caption"_s, u"Buscar_Caption"_s, u"cuadro_Columns0"_s, u"cuadro_Columns1"_s,
          u"cuadro_Columns2"_s, u"bnliquidacion_Caption"_s, u"bspasivo_Caption"_s,
          u"ayuda_Caption"_s}},
    };
    for (const auto &[nombreSeccion, elementos] : otras) {
        for (const QString &e : elementos)
            QVERIFY2(!qlm::textos::Texto(doc, nombreSeccion, e).isEmpty(),
                     qPrintable(nombreSeccion + u'/' + e));
    }
    // Each page frame has its own section inside the report window's.
    const QDomElement solicitud = qlm::obNodoElement(u"Solicitud"_s, doc.dom().documentElement());
    for (const QString &frame :
         {u"Frame_pag11"_s, u"frame_pag21"_s, u"Frame_pag31"_s, u"Frame_pag41"_s, u"Frame_pag51"_s})
        QVERIFY2(!qlm::obNodoElement(frame, solicitud).isNull(), qPrintable(frame));
    // The report manager's help page is shipped.
    const QString pagina = qlm::textos::Texto(doc, u"Panel"_s, u"ayuda_Caption"_s);
    QVERIFY(QFileInfo::exists(InstalacionPrueba::datosPrograma() + u"/ayuda/"_s + pagina));
}

void TstShellTextos::listaDeLaInstalacion()
{
    // Every file the shipped list demands is shipped: from the data folder (enciphered
    // ones under their source name) or built beside the program.
    QFile f(InstalacionPrueba::datosPrograma() + u"/Listas/comprueba.bd.txt"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lineas = qlm::instalacion::LineasDeTexto(qlm::fromWin1252(f.readAll()));
    QVERIFY(lineas.size() > 1);
    // The first line is not a path, so checking starts at the second; the size test above ensures
    // there is at least one.
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QString rel = QString(lineas[i]).replace(u'\\', u'/');
        const QString fuente = InstalacionPrueba::datosPrograma() + u'/' + rel;
        // An entry Listas/comprueba.bd, for example, is found as Listas/comprueba.bd.txt.
        const bool enDatos = QFileInfo::exists(fuente) || QFileInfo::exists(fuente + u".xml"_s) ||
                             QFileInfo::exists(fuente + u".txt"_s);
        const bool construido = QFileInfo::exists(QStringLiteral(QLM_BIN_DIR) + u'/' + rel);
        QVERIFY2(enDatos || construido, qPrintable(lineas[i]));
    }
}

QTEST_MAIN(TstShellTextos)
#include "tst_shell_textos.moc"
