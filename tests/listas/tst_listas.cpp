/*
 * Checks the list loaders, the store of user-added causes and the picker's search against
 * enciphered list files in a temporary folder. init() empties that folder before a test and points
 * m_entorno at it, so a test that reads lists first puts them there: shipped ones with
 * copiarFuente(), short made-up ones with escribirLista(). The loaders then decipher them through
 * m_entorno, and the tests compare rows, codes and texts. Failures are seen as a result that tests
 * false together with an error text. FilasCnae, Comparar and PrimeraCoincidencia work on values in
 * memory and need no files.
 */
#include "tests/listas/ListasPrueba.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "listas/ListasTexto.h"
#include "listas/ModeloLista.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

using namespace qlm;
using namespace Qt::StringLiterals;
using prueba::escribirLista;
using namespace qlm::listas;

namespace {

// A file that cannot be opened and an empty one both come back as an empty array, so a caller that
// needs content has to check for it, as copiarFuente() does with plano.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shipped list, enciphered from its plain source into the folder.
void copiarFuente(const QString &carpeta, const QString &nombre)
{
    // The plain source carries the whole list name plus .txt: cnaes.bd is read from cnaes.bd.txt
    // under QLM_LISTAS_FUENTE, a path given at compile time.
    const QByteArray plano =
        leer(QStringLiteral(QLM_LISTAS_FUENTE "/") + nombre + QStringLiteral(".txt"));
    // Stops a source that was not found from being enciphered as an empty list. A failing QVERIFY
    // returns from this helper only; the calling test goes on with the failure already recorded.
    QVERIFY(!plano.isEmpty());
    QVERIFY(TCrypto().escribirCifrado(carpeta + nombre, plano, false));
}

// The fields and table rows of a plain sample report: field name to value, and the rows of
// every table by its id.
struct Muestra
{
    QHash<QString, QString> campos;
    // Rows keep document order and cells keep column order, which lets a test address a cell by
    // its column index.
    QHash<QString, QList<QStringList>> tablas;
};

// Walks the document once, remembering the latest nombre and the latest id. A valor belongs to the
// nombre before it and a fila to the id before it, so the result depends on the order of the
// elements, not on their nesting.
Muestra leerMuestra(const QString &ruta)
{
    Muestra m;
    QXmlStreamReader xml(leer(ruta));
    QString nombre, tabla;
    while (!xml.atEnd()) {
        // False here means an end tag or the end of the data, not that the search is over: going
        // on with the loop climbs out of the closed element and reaches its siblings. A parse
        // error makes atEnd() true, and whatever was gathered until then is returned.
        if (!xml.readNextStartElement())
            continue;
        // A view into the reader's own data, so it is compared before readElementText() moves the
        // reader on.
        const auto etiqueta = xml.name();
        if (etiqueta == u"nombre") {
            nombre = xml.readElementText();
        } else if (etiqueta == u"valor") {
            // A field name that appears twice keeps its last value.
            m.campos.insert(nombre, xml.readElementText());
        } else if (etiqueta == u"id") {
            tabla = xml.readElementText();
        } else if (etiqueta == u"fila") {
            // Opens an empty row for the columna elements that follow. Rows met before any id
            // would gather under an empty table name.
            m.tablas[tabla].append(QStringList());
        } else if (etiqueta == u"columna") {
            // Needs a fila already opened under the same id, because last() must not be called on
            // an empty list.
            m.tablas[tabla].last().append(xml.readElementText());
        }
    }
    return m;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// it is named after. init() runs again ahead of each row, so rows cannot see one another's files.
class TestListas : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the lists and language index, where 0 gives Spanish lists and messages and 1
    // Valencian ones.
    Entorno m_entorno;

private Q_SLOTS:
    void init()
    {
        // m_dir lasts for the whole run, so its content is cleared by hand. A MUNICIPIOS.bd left
        // by another test would make errores() fail, since it counts on that list being absent.
        // The folder itself goes too, and mkpath() creates it again along with Listas.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/Listas")));
        // The final slash is required: the helpers build a path by putting the list name straight
        // after the folder.
        m_entorno = {m_dir.path() + QStringLiteral("/Listas/"), 0};
    }

    // Lines are handed over as already read, the first being the header, which must not show up in
    // the result in any mode.
    void filasCnae_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("esperadas"); // "code|text"
        const QString cab = QStringLiteral("Código\tActividad");
        // A code is kept when it has five characters ending in 00 and is then cut to three: 01100
        // gives 011 and 02000 gives 020. 01110 is dropped for its ending, A and 01 for their
        // length, and the last line for having no tab.
        QTest::newRow("cnae93 keeps xxx00 as xxx")
            << int(ModoCnae::Cnae93)
            << QStringList{cab,
                           u"A\tSección"_s,
                           u"01\tDivisión"_s,
                           u"01100\tProducción agrícola"_s,
                           u"01110\tCultivo"_s,
                           u"02000\tSelvicultura"_s,
                           u"sin tabulador"_s}
            << QStringList{u"011|Producción agrícola"_s, u"020|Selvicultura"_s};
        // Of the codes of one, three, four, two and three characters, just 011 and 990 remain,
        // uncut. 990 stands on the final line, so a loop that stopped one line early would lose
        // it.
        QTest::newRow("cnae09 keeps three characters, last line included")
            << int(ModoCnae::Cnae09)
            << QStringList{cab,        u"A\tSección"_s,     u"011\tCultivos"_s, u"0111\tCereales"_s,
                           u"99\tX"_s, u"990\tOrganismos"_s}
            << QStringList{u"011|Cultivos"_s, u"990|Organismos"_s};
        // Nothing is trimmed or dropped here: the blanks around 20 and Golpe survive, and a line
        // without a tab becomes a row with an empty code and the whole line as its text.
        QTest::newRow("accident types keep every line, codes as they stand")
            << int(ModoCnae::TipoAccidente)
            << QStringList{cab, u"10\tContacto"_s, u" 20 \t Golpe "_s, u"sin tabulador"_s}
            << QStringList{u"10|Contacto"_s, u" 20 | Golpe "_s, u"|sin tabulador"_s};
        // A list with no rows is an empty result, not an error.
        QTest::newRow("header only") << int(ModoCnae::Cnae09) << QStringList{cab} << QStringList{};
    }
    void filasCnae()
    {
        QFETCH(int, modo);
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, esperadas);
        QStringList obtenidas;
        // Joining code and text lets one comparison check the number of rows, their order and both
        // fields.
        for (const FilaCodigo &f : FilasCnae(ModoCnae(modo), lineas))
            obtenidas << f.codigo + u'|' + f.texto;
        QCOMPARE(obtenidas, esperadas);
    }

    void muestrasEnSusListas_data()
    {
        QTest::addColumn<QString>("muestra");
        // The value is the stem of the file name: Ejemplo stands for Ejemplo.qlm.xml.
        QTest::newRow("filled report") << u"Ejemplo"_s;
        QTest::newRow("presented report") << u"Presentado"_s;
    }
    // Every coded value of a shipped sample report is one a user could have picked: the
    // activity group, accident type, town with its province, and each cause of page 2.
    void muestrasEnSusListas()
    {
        QFETCH(QString, muestra);
        const QString carpeta = m_entorno.carpetaListas;
        for (const QString &n : {u"cnaes.bd"_s, u"cnaes09.bd"_s, u"accidente.bd"_s, u"causes.bd"_s,
                                 u"MUNICIPIOS.bd"_s, u"PROVINCIAS.bd"_s})
            copiarFuente(carpeta, n);
        const Muestra m =
            leerMuestra(QStringLiteral(QLM_SOLICITUDES_FUENTE "/") + muestra + u".qlm.xml"_s);
        // An unreadable sample gives no fields, and the activity check below accepts an empty
        // code, so it has to be caught here.
        QVERIFY(!m.campos.isEmpty());

        // A null codigo asks for a match by text, and otherwise texto is ignored. The test is
        // isNull(), so an empty code that is not null is still looked up as a code.
        const auto contiene = [](const QList<FilaCodigo> &filas, const QString &codigo,
                                 const QString &texto) {
            return std::any_of(filas.cbegin(), filas.cend(), [&](const FilaCodigo &f) {
                return codigo.isNull() ? f.texto == texto : f.codigo == codigo;
            });
        };
        for (const auto &[campo, modo] : {std::pair{u"cnaeempresa"_s, ModoCnae::Cnae93},
                                          std::pair{u"cnae09empresa"_s, ModoCnae::Cnae09}}) {
            const QString codigo = m.campos.value(campo);
            // The list must load even when the sample leaves the code blank; only the lookup is
            // excused then.
            const auto filas = CargarCnae(modo, m_entorno);
            QVERIFY(filas);
            QVERIFY2(codigo.isEmpty() || contiene(*filas, codigo, {}), qPrintable(codigo));
        }
        const auto tipos = CargarCnae(ModoCnae::TipoAccidente, m_entorno);
        QVERIFY(tipos);
        // The report stores the accident type as its text, hence the null code.
        QVERIFY2(contiene(*tipos, QString(), m.campos.value(u"tipoac"_s)),
                 qPrintable(m.campos.value(u"tipoac"_s)));

        const auto municipios = CargarMunicipios(m_entorno);
        QVERIFY(municipios);
        const QString municipio = m.campos.value(u"municipioemp"_s);
        const QString codigo = m.campos.value(u"nmunicipioemp"_s);
        const QString provincia = m.campos.value(u"nprovinciaemp"_s);
        // All three values must meet in one row. Checked one by one, a town's name with the code
        // or province of another town would pass.
        QVERIFY2(std::any_of(municipios->cbegin(), municipios->cend(),
                             [&](const Municipio &t) {
                                 return t.nombre == municipio && t.codigo == codigo &&
                                        t.provincia == provincia;
                             }),
                 qPrintable(municipio + u' ' + codigo + u' ' + provincia));
        QCOMPARE(BuscarProvincia(m_entorno, provincia), m.campos.value(u"provinciaemp"_s));

        // Counted so that the test cannot pass by skipping the whole table; both samples are
        // expected to hold four coded causes.
        int causas = 0;
        for (const QStringList &fila : m.tablas.value(u"mem2_2"_s)) {
            // Going by the checks below, the columns are section title, heading text, cause text
            // and code. value() gives an empty string for a column the row lacks, so short rows
            // are skipped too, and cod.at(0) is sure to have a character.
            if (fila.value(3).trimmed().isEmpty())
                continue;
            ++causas;
            const QString cod = fila.value(3).trimmed();
            // The first digit of the code selects the section: 1201 is looked up in section 1.
            const auto apartado = CargarCausas(m_entorno, cod.at(0));
            QVERIFY(apartado);
            const auto esta = [&](const QString &c, const QString &texto) {
                return std::any_of(apartado->filas.cbegin(), apartado->filas.cend(),
                                   [&](const FilaCausa &f) {
                                       return f.codigo.trimmed() == c && f.texto == texto;
                                   });
            };
            // A heading code or an Otros code in the report fails here: neither is accepted as the
            // cause of a row.
            QVERIFY2(TipoDeCodigo(cod) == TipoCausa::Causa ||
                         TipoDeCodigo(cod) == TipoCausa::NoProceden,
                     qPrintable(cod));
            // The loaded title may end in a blank, as causasDeUnApartado() shows with "MATERIALES
            // ", so it is trimmed before the comparison.
            QCOMPARE(fila.value(0), apartado->titulo.trimmed());
            // The first two digits name the heading, so for 1201 the text in column 1 must be that
            // of row 12. For a two-digit code such as 19 this finds the row itself, which is why
            // the cause text is then checked for TipoCausa::Causa alone.
            QVERIFY2(esta(cod.left(2), fila.value(1)), qPrintable(fila.value(1)));
            if (TipoDeCodigo(cod) == TipoCausa::Causa)
                QVERIFY2(esta(cod, fila.value(2)), qPrintable(cod + u' ' + fila.value(2)));
        }
        QCOMPARE(causas, 4);
    }

    // Every shipped list deciphers into what its picker expects, in both languages.
    void listasInstaladas()
    {
        const QString carpeta = m_entorno.carpetaListas;
        for (const QString &n :
             {u"cnaes.bd"_s, u"cnaes09.bd"_s, u"accidente.bd"_s, u"accidenteval.bd"_s,
              u"causes.bd"_s, u"causesval.bd"_s, u"MUNICIPIOS.bd"_s, u"PROVINCIAS.bd"_s})
            copiarFuente(carpeta, n);

        const auto cnae09 = CargarCnae(ModoCnae::Cnae09, m_entorno);
        QVERIFY(cnae09);
        QCOMPARE(cnae09->size(), 272); // the groups of CNAE-2009
        // Codes are text, so the leading zero has to survive loading.
        QCOMPARE(cnae09->first().codigo, QStringLiteral("011"));
        QCOMPARE(cnae09->first().texto, QStringLiteral("Cultivos no perennes"));
        const auto cnae93 = CargarCnae(ModoCnae::Cnae93, m_entorno);
        QVERIFY(cnae93 && !cnae93->isEmpty());
        for (const FilaCodigo &f : *cnae93)
            QCOMPARE(f.codigo.size(), 3);

        const auto es = CargarCnae(ModoCnae::TipoAccidente, m_entorno);
        const auto val = CargarCnae(ModoCnae::TipoAccidente, {carpeta, 1});
        QVERIFY(es && val && !es->isEmpty());
        // Both languages must carry the same codes at the same positions. Comparing the sizes
        // first also keeps at(i) inside the second list.
        QCOMPARE(es->size(), val->size());
        for (qsizetype i = 0; i < es->size(); ++i)
            QCOMPARE(es->at(i).codigo, val->at(i).codigo);
        // The letter è does not occur in Spanish words, so it shows that language 1 opened the
        // Valencian list, and that accented letters survive deciphering and decoding.
        QVERIFY(val->first().texto.contains(u'è'));

        for (int idioma : {0, 1}) {
            for (QChar s : {u'1', u'2', u'3', u'4'}) {
                const auto apartado = CargarCausas({carpeta, idioma}, s);
                QVERIFY(apartado);
                QVERIFY(!apartado->titulo.trimmed().isEmpty());
                // The order inside a section matters as much as the content: a heading opens it
                // and the "no causes" row closes it. The Otros rows are only required to exist
                // somewhere between.
                QCOMPARE(apartado->filas.last().tipo, TipoCausa::NoProceden);
                QCOMPARE(apartado->filas.first().tipo, TipoCausa::Encabezado);
                const bool conOtros =
                    std::any_of(apartado->filas.begin(), apartado->filas.end(),
                                [](const FilaCausa &f) { return f.tipo == TipoCausa::Otros; });
                QVERIFY(conOtros);
            }
        }

        const auto municipios = CargarMunicipios(m_entorno);
        QVERIFY(municipios);
        QCOMPARE(municipios->size(), 8131);
        QCOMPARE(municipios->first().codigo, QStringLiteral("001"));
        // The second argument narrows the list to one province; left out, as above, it returns the
        // towns of all of them.
        const auto valencia = CargarMunicipios(m_entorno, QStringLiteral("46"));
        QVERIFY(valencia && !valencia->isEmpty());
        QCOMPARE(*BuscarProvincia(m_entorno, QStringLiteral("46")),
                 QStringLiteral("Valencia/València"));
        // Deciphered in memory only: nothing but the enciphered lists in the folder.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files).size(), 8);
    }

    void errores_data()
    {
        QTest::addColumn<QByteArray>("contenido"); // empty: no file at all
        QTest::addColumn<QString>("esperado");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("No se encuentra la lista");
        QTest::newRow("shorter than the header")
            << QByteArray("abc") << QStringLiteral("está dañada");
        // A well-formed list under a different passphrase has to be reported as damaged instead of
        // being shown as unreadable rows.
        QTest::newRow("another passphrase")
            << TCrypto(QStringLiteral("otra-frase-de-paso-de-otra-instalacion-0123456789x"))
                   .cifrar(
                       toWin1252(QString(
                           QStringLiteral("Código\tActividad\r\n011\tCultivos\r\n").repeated(4))),
                       false)
            << QStringLiteral("está dañada");
    }
    void errores()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, esperado);
        // The row without content writes no file, which is how the missing list is produced.
        if (!contenido.isEmpty()) {
            // Closed at the end of this block, so the bytes are on disk before CargarCnae() reads
            // them.
            QFile f(m_entorno.carpetaListas + QStringLiteral("cnaes09.bd"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        QString error;
        QVERIFY(!CargarCnae(ModoCnae::Cnae09, m_entorno, &error));
        QVERIFY2(error.contains(esperado), qPrintable(error));
        // The message must name the list as well as the reason, since several lists can fail in
        // the same way.
        QVERIFY(error.contains(QStringLiteral("cnaes09.bd")));

        QString errorMunicipios;
        // MUNICIPIOS.bd is written by none of the rows, so this load fails in each of them.
        QVERIFY(!CargarMunicipios(m_entorno, QString(), &errorMunicipios));
        QVERIFY(errorMunicipios.startsWith(QStringLiteral("Error al cargar datos de población: ")));
        Entorno val = m_entorno;
        val.idioma = 1;
        // The same string is passed again, so the call must replace the earlier Spanish message;
        // language 1 selects the Valencian one.
        QVERIFY(!BuscarProvincia(val, QStringLiteral("03"), &errorMunicipios));
        QVERIFY(
            errorMunicipios.startsWith(QStringLiteral("Error al carregar dades de província: ")));
    }

    void nombresSinDistinguirMayusculas()
    {
        // Stored in capitals while the loader asks for cnaes09.bd. On a case-sensitive file system
        // the file is found only if the lookup ignores case. The header here is just "h", because
        // its wording is not looked at.
        escribirLista(m_entorno.carpetaListas, QStringLiteral("CNAES09.BD"),
                      {QStringLiteral("h"), QStringLiteral("011\tCultivos")});
        const auto filas = CargarCnae(ModoCnae::Cnae09, m_entorno);
        QVERIFY(filas);
        QCOMPARE(filas->size(), 1);
    }

    void municipios()
    {
        // The three rows differ on purpose: a code to be padded, a four-digit code under province
        // "3", and a province outside the filter used below.
        escribirLista(m_entorno.carpetaListas, QStringLiteral("MUNICIPIOS.bd"),
                      {QStringLiteral("Provincia\tMunicipio\tNombre"),
                       QStringLiteral("03\t7\tAlcoi/Alcoy"), QStringLiteral("3\t1234\tAlbatera"),
                       QStringLiteral("46\t015\tAlboraia/Alboraya")});
        escribirLista(m_entorno.carpetaListas, QStringLiteral("PROVINCIAS.bd"),
                      {QStringLiteral("Código\tProvincia"), QStringLiteral("03\tAlicante/Alacant"),
                       QStringLiteral("46\tValencia/València")});
        const auto todos = CargarMunicipios(m_entorno);
        QVERIFY(todos);
        QCOMPARE(todos->size(), 3);
        // Town codes are padded to three digits, so 7 becomes 007. Longer ones are not cut, and
        // 1234 stays as it is.
        QCOMPARE(todos->at(0).codigo, QStringLiteral("007"));
        QCOMPARE(todos->at(1).codigo, QStringLiteral("1234"));
        QCOMPARE(todos->at(0).provincia, QStringLiteral("03"));
        const auto filtrados = CargarMunicipios(m_entorno, QStringLiteral("03"));
        // Albatera is left out because its province was written "3": provinces are neither padded
        // nor compared as numbers.
        QCOMPARE(filtrados->size(), 1);
        QCOMPARE(filtrados->at(0).nombre, QStringLiteral("Alcoi/Alcoy"));
        QCOMPARE(*BuscarProvincia(m_entorno, QStringLiteral("03")),
                 QStringLiteral("Alicante/Alacant"));
        // Codes are compared as written: "3" is not "03".
        QCOMPARE(*BuscarProvincia(m_entorno, QStringLiteral("3")), QString());
    }

    void causasDeUnApartado()
    {
        // The lines are out of order on purpose, and a second section follows, so both the sorting
        // and the selection by first digit are put to the test.
        escribirLista(m_entorno.carpetaListas, QStringLiteral("causes.bd"),
                      {QStringLiteral("Código\tCausa"), QStringLiteral("1\tMATERIALES"),
                       QStringLiteral("19\tNo proceden causas"), QStringLiteral("12\tMáquinas"),
                       QStringLiteral("1299\tOtros (especificar)."),
                       QStringLiteral("1201\tSin resguardo"), QStringLiteral("11\tLocales"),
                       QStringLiteral("1101\tSuelo"), QStringLiteral("2\tINDIVIDUALES"),
                       QStringLiteral("21\tActuaciones"), QStringLiteral("2101\tPrisa")});
        const auto apartado = CargarCausas(m_entorno, u'1');
        QVERIFY(apartado);
        // The one-digit line supplies the title, with a blank added at its end, and does not
        // appear among the rows.
        QCOMPARE(apartado->titulo, QStringLiteral("MATERIALES "));
        QStringList codigos;
        for (const FilaCausa &f : apartado->filas)
            codigos << f.codigo;
        // The codes sort as text, which puts each heading directly before its causes: 11, 1101,
        // 12, 1201. As numbers, 11, 12 and 19 would all come first.
        QCOMPARE(codigos,
                 (QStringList{u"11"_s, u"1101"_s, u"12"_s, u"1201"_s, u"1299"_s, u"19"_s}));
        QCOMPARE(apartado->filas.at(0).tipo, TipoCausa::Encabezado);
        QCOMPARE(apartado->filas.at(4).tipo, TipoCausa::Otros);
        QCOMPARE(apartado->filas.last().tipo, TipoCausa::NoProceden);
        // The section title is appended to this row's text, with its trailing blank included.
        QCOMPARE(apartado->filas.last().texto, QStringLiteral("No proceden causas MATERIALES "));

        // 21 and 2101 remain; the line with code 2 is the title.
        QCOMPARE(CargarCausas(m_entorno, u'2')->filas.size(), 2);
    }

    // The user's causes: numbered down from 98 per heading, stored without anything that
    // would forge a record, and offered with the shipped ones.
    void causasAnadidas()
    {
        escribirLista(m_entorno.carpetaListas, QStringLiteral("causes.bd"),
                      {QStringLiteral("Código\tCausa"), QStringLiteral("1\tMATERIALES"),
                       QStringLiteral("11\tLocales"), QStringLiteral("1199\tOtros (especificar)."),
                       QStringLiteral("19\tNo proceden causas")});
        // With no added list yet, heading 11 starts at 98, giving 1198. 1199 is taken by the Otros
        // row of the shipped list.
        QCOMPARE(*NuevoCodigo(m_entorno, QStringLiteral("11")), QStringLiteral("1198"));
        // Tabs and line ends separate fields and records, so they are removed from the text. Left
        // in, the second half would be read back as cause 2101 of another section.
        QVERIFY(GuardarCausaNueva(m_entorno, QStringLiteral("1198"),
                                  QStringLiteral(" Cable\tsuelto\r\n2101\tfalsa ")));
        QCOMPARE(*NuevoCodigo(m_entorno, QStringLiteral("11")), QStringLiteral("1197"));
        // Headings are numbered apart: the 1198 already stored does not move heading 12 from 1298.
        QCOMPARE(*NuevoCodigo(m_entorno, QStringLiteral("12")), QStringLiteral("1298"));
        QVERIFY(GuardarCausaNueva(m_entorno, QStringLiteral("1197"), QStringLiteral("Ñandú")));

        const auto lineas = LeerLineas(m_entorno, QStringLiteral("causesnoves.bd"));
        QVERIFY(lineas);
        // The empty entries are part of the stored form, and the section loaded below must pass
        // over them.
        QCOMPARE(*lineas,
                 (QStringList{u"1198\tCablesuelto2101falsa"_s, u""_s, u"1197\tÑandú"_s, u""_s}));
        // Each language keeps its own added causes.
        QVERIFY(!QFile::exists(m_entorno.carpetaListas + QStringLiteral("causesnovesval.bd")));

        const auto apartado = CargarCausas(m_entorno, u'1');
        QStringList codigos;
        for (const FilaCausa &f : apartado->filas)
            codigos << f.codigo;
        // Added causes are merged in code order, not in the order they were saved, so the later
        // 1197 comes before 1198.
        QCOMPARE(codigos, (QStringList{u"11"_s, u"1197"_s, u"1198"_s, u"1199"_s, u"19"_s}));
        QCOMPARE(apartado->filas.at(1).texto, QStringLiteral("Ñandú"));
        QCOMPARE(apartado->filas.at(1).tipo, TipoCausa::Causa);
    }

    void causasAnadidasAgotadas()
    {
        // 1100 is the end of the countdown for heading 11. One step further would be 1099, a code
        // of heading 10, so the request must fail with an error.
        escribirLista(m_entorno.carpetaListas, QStringLiteral("causesnoves.bd"),
                      {QStringLiteral("1100\tLa última"), QString()});
        QString error;
        QVERIFY(!NuevoCodigo(m_entorno, QStringLiteral("11"), &error));
        QVERIFY(!error.isEmpty());
    }

    // A list that cannot be read is never replaced: the user's causes would go with it.
    void listaIlegibleNoSeSobrescribe()
    {
        const QString ruta = m_entorno.carpetaListas + QStringLiteral("causesnoves.bd");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("corta");
        // Closed before the call so that the five bytes are on disk when the list is read; they do
        // not form an enciphered list.
        f.close();
        QString error;
        QVERIFY(!GuardarCausaNueva(m_entorno, QStringLiteral("1198"), QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(leer(ruta), QByteArray("corta"));
    }

    // A list edited outside the program may end without its line end: the next cause still
    // gets a record of its own, and the last one keeps its text.
    void causaTrasListaSinFinDeLinea_data()
    {
        QTest::addColumn<QByteArray>("plano");
        QTest::newRow("no line end") << QByteArray("1198\tPrimera");
        QTest::newRow("lone CR") << QByteArray("1198\tPrimera\r");
    }

    void causaTrasListaSinFinDeLinea()
    {
        QFETCH(QByteArray, plano);
        // Written without escribirLista(), which would end the line with CR LF and remove the very
        // case under test.
        QVERIFY(TCrypto().escribirCifrado(
            m_entorno.carpetaListas + QStringLiteral("causesnoves.bd"), plano, false));
        QVERIFY(GuardarCausaNueva(m_entorno, QStringLiteral("1197"), QStringLiteral("Nueva")));
        const auto lineas = LeerLineas(m_entorno, QStringLiteral("causesnoves.bd"));
        QVERIFY(lineas);
        // The records must neither run together as one line nor leave the lone CR at the end of
        // Primera.
        QCOMPARE(*lineas, (QStringList{u"1198\tPrimera"_s, u"1197\tNueva"_s, u""_s}));
    }

    void comparar_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("celda");
        QTest::addColumn<bool>("coincide");
        QTest::newRow("code prefix") << u"01"_s << u"011"_s << true;
        QTest::newRow("case ignored") << u"agri"_s << u"Agricultura"_s << true;
        QTest::newRow("accents count") << u"agri"_s << u"Ágricultura"_s << false;
        QTest::newRow("accented both") << u"ávila"_s << u"Ávila"_s << true;
        QTest::newRow("longer than the cell") << u"0111"_s << u"011"_s << false;
        // A blank at the end of the search asks for the whole cell: "011 " finds 011 but not 0111,
        // which plain "011" would also match as a prefix.
        QTest::newRow("trailing blank, exact") << u"011 "_s << u"011"_s << true;
        QTest::newRow("trailing blank, longer cell") << u"011 "_s << u"0111"_s << false;
        QTest::newRow("empty matches") << u""_s << u"x"_s << true;
    }
    void comparar()
    {
        QFETCH(QString, busqueda);
        QFETCH(QString, celda);
        QFETCH(bool, coincide);
        QCOMPARE(Comparar(busqueda, celda), coincide);
    }

    // The picker keeps every row: a search finds the first whose cell begins with it.
    void primeraCoincidencia()
    {
        ModeloLista modelo;
        modelo.setCabeceras({QStringLiteral("Nombre"), QStringLiteral("Código")});
        modelo.setFilas({{u"Valencia"_s, u"250"_s},
                         {u"Alzira"_s, u"017"_s},
                         {u"valle"_s, u"900"_s},
                         {u"Xàtiva"_s, u"145"_s}});
        QCOMPARE(modelo.rowCount(), 4);
        // Valencia and valle both begin with VAL when case is ignored, and the lower row wins; one
        // more letter moves the result to row 2.
        QCOMPARE(PrimeraCoincidencia(modelo, 0, u"VAL"), 0);
        QCOMPARE(PrimeraCoincidencia(modelo, 0, u"vall"), 2);
        // The column argument decides which cells are compared: 01 is found in the codes, at 017.
        QCOMPARE(PrimeraCoincidencia(modelo, 1, u"01"), 1);
        QCOMPARE(PrimeraCoincidencia(modelo, 0, u"xà"), 3);
        QCOMPARE(PrimeraCoincidencia(modelo, 0, u"z"), -1);
    }
};

// The model is used without a view, so no graphical application is needed. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestListas)
#include "tst_listas.moc"
