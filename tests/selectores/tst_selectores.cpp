/*
 * Drives the picker dialogs for activity codes, accident types, towns, accident causes, dates,
 * selection lists and company size, through real key presses, mouse clicks and painted pixels.
 * Before each test, init() rebuilds a temporary lists folder, points m_entorno at it, empties the
 * recorded messages and fixes the clock, so the expected rows and dates follow from the data
 * written here. A picker is exercised either by building its dialog and showing it, or through the
 * blocking calls the pages use. For a blocking call the steps must be handed to cuandoModal()
 * first, because the call returns only once the dialog has closed. Tests of calls that take no
 * Entorno build a PrincipalMinima beforehand, which supplies the folder and the language.
 */
#include "tests/listas/ListasPrueba.h"
#include "tests/selectores/ModalPrueba.h"
#include "tests/support/TextoPintado.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "core/XmlBinding.h"
#include "docs/Clock.h"
#include "gui/Dialogos.h"
#include "listas/ModeloLista.h"
#include "report/Principal.h"
#include "report/UControlesEx.h"
#include "report/selectores/Calendario.h"
#include "report/selectores/Selectores.h"
#include "report/selectores/UCnae.h"
#include "report/selectores/UFCalendario.h"
#include "report/selectores/UFTamanyoEmpresas.h"
#include "report/selectores/UFseleccion.h"
#include "report/selectores/Ucausas.h"
#include "report/selectores/Upobl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qlm;
using namespace qlm::listas;
using namespace Qt::StringLiterals;
using prueba::cuandoModal;
using prueba::escribirLista;

namespace {

// The key goes to the widget given, whether or not it has the focus. A test can therefore press
// Enter in the search box and then in the grid, and tell apart what each of them does with it.
void pulsar(QWidget *w, Qt::Key tecla)
{
    QTest::keyClick(w, tecla);
}

// Types a text key by key, accented letters too (the test library's key clicks know ASCII
// only).
void teclear(QWidget *w, const QString &texto)
{
    // One press and one release per UTF-16 unit, so a search that runs on each change runs once
    // per letter, as with a real keyboard. For "árb" the first letter takes the event path below
    // and the other two go through keyClick().
    for (const QChar c : texto) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        // Key code 0 with the letter as the event's text: a line edit inserts the text and needs
        // no key code. sendEvent() delivers at once and does not take ownership, so both events
        // can live on the stack.
        QKeyEvent pulsada(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent soltada(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsada);
        QApplication::sendEvent(w, &soltada);
    }
}

// Clicks the middle of a cell. visualRect() answers in viewport coordinates and a table view takes
// its mouse events through the viewport, so the click is sent there and not to the view. The row
// has to be scrolled into sight, or the point falls outside the viewport. Column 1 is the default;
// in the causes picker column 0 holds the check boxes.
void clicFila(QTableView *vista, int filaVista, int columna = 1, bool doble = false)
{
    const QModelIndex i = vista->model()->index(filaVista, columna);
    const QPoint punto = vista->visualRect(i).center();
    if (doble) {
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    } else {
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
    }
}

class PrincipalMinima : public IPrincipal
{
public:
    // Registers itself as the main window for as long as it lives, and the destructor clears the
    // registration. It must be declared before the call that looks the main window up, and only
    // one should exist at a time, since the first one destroyed would leave the other
    // unregistered. The folder is passed with its trailing slash.
    explicit PrincipalMinima(const QString &c) : carpeta(c) { setFPrincipal(this); }
    ~PrincipalMinima() override { setFPrincipal(nullptr); }
    int Idioma() const override { return idioma; }
    QString GetVersion() const override { return u"1.0.0"_s; }
    QString CarpetaPrograma() const override { return carpeta; }
    xml::XmlDocument &TextosInterfaz() override { return textos; }
    IErrores *Errores() override { return nullptr; }
    void HabilitarEnvio(bool) override {}
    void MostrarNavegacion(bool) override {}
    QString BuscarJava() const override { return {}; }
    QString VersionAcrobat() const override { return u"0"_s; }

    QString carpeta;
    // 0 gives the Spanish texts and 1 the Valencian ones, as in Entorno. A test may change it
    // after construction, because Idioma() reads it at each call.
    int idioma = 0;
    xml::XmlDocument textos = xml::XmlDocument::withDeclaration();
};

// Each oddity here is checked by a test: "s" and "n" in lower case count like the capitals, an
// empty <oculto> hides its column, and the width "x" of that hidden column must not stop the load.
// The cell "(vacio)" and the missing third cell of "PZ" both have to come out as empty values. Two
// rows share the code "AV", for the colouring by change of code.
const QString kSeleccion = uR"(<?xml version="1.0" encoding="UTF-8"?>
<form><config><caption>Tipos de vía</caption><idioma>es</idioma><duplicados>N</duplicados>
<columnas>
<columna><nombre>Código</nombre><tamanyo>60</tamanyo><exportacion>S</exportacion><busqueda>S</busqueda><oculto>N</oculto></columna>
<columna><nombre>Nombre</nombre><tamanyo>200</tamanyo><exportacion>s</exportacion><busqueda>S</busqueda><oculto>n</oculto></columna>
<columna><nombre>Clave</nombre><tamanyo>x</tamanyo><exportacion>S</exportacion><busqueda>N</busqueda><oculto></oculto></columna>
</columnas></config>
<datos>
<fila><col>AV</col><col>Avenida</col><col>k1</col></fila>
<fila><col>AV</col><col>Avinguda</col><col>(vacio)</col></fila>
<fila><col>CL</col><col>Calle</col><col>k3</col></fila>
<fila><col>PZ</col><col>Plaza</col></fila>
</datos></form>)"_s;

// A selection list of `filas` rows: codes "C01".., names "Nombre 01"...
QString listaSeleccion(int filas)
{
    // Only the first column can be searched, so the tests that use this list search by code. Both
    // columns are visible and both widths are numbers, which leaves the number of rows as the one
    // thing that varies.
    QString texto = uR"(<?xml version="1.0" encoding="UTF-8"?>
<form><config><caption>Lista</caption><idioma>es</idioma><duplicados>S</duplicados>
<columnas>
<columna><nombre>Código</nombre><tamanyo>60</tamanyo><exportacion>S</exportacion><busqueda>S</busqueda><oculto>N</oculto></columna>
<columna><nombre>Nombre</nombre><tamanyo>200</tamanyo><exportacion>N</exportacion><busqueda>N</busqueda><oculto>N</oculto></columna>
</columnas></config><datos>)"_s;
    // Both %1 marks are filled by the single arg() call, padded with zeros to two digits: i = 7
    // gives "C07" and "Nombre 07". The padding keeps a search for "C10" from stopping at an
    // earlier row, for the lists of up to 60 rows used here.
    for (int i = 1; i <= filas; ++i)
        texto += u"<fila><col>C%1</col><col>Nombre %1</col></fila>"_s.arg(i, 2, 10, QChar(u'0'));
    return texto + u"</datos></form>"_s;
}

// Replaces what the file held, as opening with WriteOnly truncates it. An empty text counts as a
// failure because zero bytes are written. The file is closed when f goes out of scope, so its
// contents are on disk before the caller loads it.
bool escribir(const QString &ruta, const QString &texto)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) > 0;
}

// Counts the paints of the waiting window's caption while it reads "Cargando listas ...".
class ContadorEspera : public QObject
{
public:
    // Installed on the application object, the filter sees the events of its widgets, including a
    // window created and destroyed inside the call under test. That is the only way to observe the
    // waiting window, as it is gone when the load returns.
    int pintadas = 0;
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // The cheap tests on the event type and the object name come first, since this runs for
        // each event of the application. The window's name and the caption are compared too, so a
        // label called "etiqueta" in a picker is not counted.
        if (evento->type() == QEvent::Paint && objeto->objectName() == u"etiqueta") {
            const auto *l = qobject_cast<QLabel *>(objeto);
            if (l && l->window()->objectName() == u"FEspera" &&
                l->text() == u"Cargando listas ..."_s)
                ++pintadas;
        }
        // Returning false lets the event go on to the label; true would swallow the paint and the
        // caption would not be drawn.
        return false;
    }
};

} // namespace

// The test library runs the private slots as tests, with init() before and cleanup() after each
// data row. The helpers above the slots section are ordinary members, so they are not taken for
// tests. A failed check returns from the function it stands in: inside a lambda it leaves only the
// lambda, and the test goes on with the lines after it.
class TestSelectores : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder and language handed to the pickers. init() assigns it afresh, so a test may set
    // idioma to 1 without affecting the next one.
    Entorno m_entorno;

    // The path ends in a slash, so file names are appended to it directly.
    QString listas() const { return m_entorno.carpetaListas; }

    // Writes the lists in Spanish only; the tests in Valencian add their own files, and one of
    // them relies on the Valencian accident list being absent. Changing a row here moves the
    // expected values of many tests, because searches take the first match in file order.
    void escribirListas()
    {
        // Enough rows around the searched ones for the grid to scroll them to its top.
        QStringList cnaes09{u"Código\tActividad"_s,
                            u"A\tAgricultura, ganadería"_s,
                            u"01\tAgricultura, ganadería, caza"_s,
                            u"011\tCultivos no perennes"_s,
                            u"0111\tCereales"_s,
                            u"012\tCultivos perennes"_s,
                            u"02\tSilvicultura"_s,
                            u"021\tSilvicultura y otras actividades forestales"_s,
                            u"101\tProcesado y conservación de carne"_s};
        // Codes 200 to 229, thirty rows of filler between the low codes and the 30x ones.
        for (int i = 0; i < 30; ++i)
            cnaes09.append(u"2%1\tFabricación %1"_s.arg(i, 2, 10, QChar(u'0')));
        cnaes09 << u"301\tAgricultura ecológica"_s << u"302\tÁrboles frutales"_s
                << u"303\tArboles de sombra"_s;
        // Codes 400 to 429. With this filler after them, the 30x rows can be scrolled up to the
        // top of the grid; as the last rows of the list they would stop lower down.
        for (int i = 0; i < 30; ++i)
            cnaes09.append(u"4%1\tConstrucción %1"_s.arg(i, 2, 10, QChar(u'0')));
        // 71 rows are written and the picker is expected to show 67, those whose code has three
        // characters: 4 from the head of the list (011, 012, 021, 101), 30, 3 and 30. "A", "01",
        // "02" and "0111" drop out, which is why a search for "01" lands on 011.
        escribirLista(listas(), u"cnaes09.bd"_s, cnaes09);
        // The older list has five-digit codes: three rows are written, two are expected in the
        // grid, and 01200 is expected back as 012.
        escribirLista(listas(), u"cnaes.bd"_s,
                      {u"Código\tActividad"_s, u"01100\tProducción agrícola"_s,
                       u"01110\tCultivo de cereales"_s, u"01200\tProducción ganadera"_s});
        escribirLista(listas(), u"accidente.bd"_s,
                      {u"Código\tTipo de accidente"_s, u"10\tContacto con corriente"_s,
                       u"20\tAhogamiento"_s, u"50\tContacto con agente cortante"_s});
        // The file gives province, town and name, while the grid puts the name first. The codes
        // are uneven on purpose: town "7" must come back as "007", and province "3" must not be
        // taken for "03". The two names that begin with "Castelló" stand with the longer one
        // first, so a search by beginning finds that one before the exact name.
        escribirLista(listas(), u"MUNICIPIOS.bd"_s,
                      {u"Provincia\tMunicipio\tNombre"_s, u"46\t015\tAlboraia/Alboraya"_s,
                       u"03\t7\tAlcoi/Alcoy"_s, u"03\t009\tAlbatera"_s, u"3\t100\tAlmoradí"_s,
                       u"06\t145\tValencia de las Torres"_s, u"46\t251\tValència d'Albaida"_s,
                       u"46\t250\tValència"_s, u"12\t040\tCastelló de la Plana"_s,
                       u"46\t257\tCastelló"_s});
        escribirLista(listas(), u"PROVINCIAS.bd"_s,
                      {u"Código\tProvincia"_s, u"03\tAlicante/Alacant"_s, u"06\tBadajoz"_s,
                       u"12\tCastellón/Castelló"_s, u"46\tValencia/València"_s});
        // The length of a code sets its role: one digit is a section, two a group heading, four a
        // cause. Codes ending in 99 are the "other" causes whose text the user types, and the
        // section's digit followed by 9 is the no-causes entry. Section 1 gives eight grid rows,
        // from 11 in row 0 to 19 in row 7, as the section itself becomes the window title.
        escribirLista(listas(), u"causes.bd"_s,
                      {u"Código\tCausa"_s, u"1\tMATERIALES"_s, u"11\tLocales"_s,
                       u"1101\tSuelo resbaladizo"_s, u"1102\tHuecos sin proteger"_s,
                       u"1199\tOtros (especificar)."_s, u"12\tMáquinas"_s, u"1201\tSin resguardo"_s,
                       u"1299\tOtros (especificar)."_s, u"19\tNo proceden causas"_s,
                       u"2\tINDIVIDUALES"_s, u"21\tActuaciones"_s, u"2101\tPrisa"_s,
                       u"29\tNo proceden causas"_s});
    }

    // The row of the causes picker that holds a code.
    static int filaDe(const TFcausas &d, const QString &codigo)
    {
        // Searches the rows in their present order, so a result is good only until the picker is
        // sorted another way or loads again. A code that is not there gives -1, which the callers
        // that use uncertain codes check.
        for (int i = 0; i < d.Filas().size(); ++i) {
            if (d.Filas().at(i).codigo == codigo)
                return i;
        }
        return -1;
    }

    // Opens the picker without blocking, so a test can act on it line by line. Returns null when
    // the section does not load or the window does not appear, and callers check that first. The
    // picker takes its initial ticks from the list and writes the choice back to it on accepting,
    // so the list must outlive the dialog; null will do when the choice is not looked at.
    std::unique_ptr<TFcausas> abrirCausas(const QString &seccion, QList<CausaElegida> *lista)
    {
        auto d = std::make_unique<TFcausas>(nullptr, m_entorno);
        if (!d->CargarCausas(seccion, lista))
            return nullptr;
        d->show();
        if (!QTest::qWaitForWindowExposed(d.get()))
            return nullptr;
        return d;
    }

private Q_SLOTS:
    // Has to come before the first picker that may show a message. The tests then read the
    // messages from mostrados() and give the answers in advance with responderSiguiente(), as
    // nobody is there to click.
    void initTestCase() { dialogos::setModoPrueba(true); }

    void init()
    {
        // The whole tree goes, not just the files: one test renames the lists folder and another
        // puts a directory where a file belongs. This removes the temporary folder itself too, and
        // the mkpath() below creates both levels again.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + u"/Listas"_s));
        m_entorno = {m_dir.path() + u"/Listas/"_s, 0};
        escribirListas();
        // Messages left by the previous test would spoil the counts of mostrados().
        dialogos::limpiar();
        // Makes 17 December 2026 "today", the upper bound and the opening day that the calendar
        // tests expect.
        Clock::setOverride(QDateTime(QDate(2026, 12, 17), QTime(12, 0)));
    }

    // Runs after a failed test as well, so the fixed time does not stay behind.
    void cleanup() { Clock::clearOverride(); }

    // Typing moves to the first row, in list order, whose cell begins with the text; every
    // row stays in the grid and the match is scrolled to its top.
    void cnae_data()
    {
        // The code column is searched unless porTexto is set. An empty tecleado leaves the picker
        // as it opened, so those rows check the page's value alone.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("actual");   // the page field's value
        QTest::addColumn<QString>("tecleado"); // typed in the open picker
        QTest::addColumn<bool>("porTexto");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        const int cnae09 = int(ModoCnae::Cnae09);
        QTest::newRow("01, first code in list order")
            << cnae09 << QString() << u"01"_s << false << 67 << u"011"_s
            << u"Cultivos no perennes"_s;
        QTest::newRow("agri by text, case ignored") << cnae09 << QString() << u"agri"_s << true
                                                    << 67 << u"301"_s << u"Agricultura ecológica"_s;
        QTest::newRow("accented search finds the accented word")
            << cnae09 << QString() << u"árb"_s << true << 67 << u"302"_s << u"Árboles frutales"_s;
        QTest::newRow("plain search passes the accented word")
            << cnae09 << QString() << u"arb"_s << true << 67 << u"303"_s << u"Arboles de sombra"_s;
        QTest::newRow("typing replaces the page's code")
            << cnae09 << u"021"_s << u"10"_s << false << 67 << u"101"_s
            << u"Procesado y conservación de carne"_s;
        // "3" and "30" both stop at 301. The blank then asks for a code that is exactly "30", none
        // exists, and the current row stays where "30" had left it.
        QTest::newRow("a trailing blank wants the whole value")
            << cnae09 << QString() << u"30 "_s << false << 67 << u"301"_s
            << u"Agricultura ecológica"_s;
        QTest::newRow("whole value and its blank") << cnae09 << QString() << u"303 "_s << false
                                                   << 67 << u"303"_s << u"Arboles de sombra"_s;
        QTest::newRow("no match leaves the current row")
            << cnae09 << u"021"_s << u"zz"_s << false << 67 << u"021"_s
            << u"Silvicultura y otras actividades forestales"_s;
        // The rows are 2 because the older list drops one of its three; 012 is the second, so a
        // picker that ignored the page's value would give the wrong code.
        QTest::newRow("cnae93 opens on the page's code")
            << int(ModoCnae::Cnae93) << u"012"_s << QString() << false << 2 << u"012"_s
            << u"Producción ganadera"_s;
        // For accident types the page holds the text and not the code, and the beginning of it is
        // enough: "Contacto con agente" passes over "Contacto con corriente" and opens on code 50.
        QTest::newRow("accident type opens on the page's text")
            << int(ModoCnae::TipoAccidente) << u"Contacto con agente"_s << QString() << false << 3
            << u"50"_s << u"Contacto con agente cortante"_s;
    }
    void cnae()
    {
        QFETCH(int, modo);
        QFETCH(QString, actual);
        QFETCH(QString, tecleado);
        QFETCH(bool, porTexto);
        QFETCH(int, filas);
        QFETCH(QString, codigo);
        QFETCH(QString, texto);
        // The starting values cannot pass the checks further down: arriba and actualEnVista
        // differ, and the two flags hold the wrong answer. If the steps never ran, the test would
        // fail rather than compare leftovers.
        int enGrid = -1;
        int arriba = -1;
        int actualEnVista = -2;
        bool busquedaVisible = true;
        bool abiertoTrasIntroEnBusqueda = false;
        // Runs inside ElegirCnae() below, while this function waits there, so capturing the locals
        // by reference is sound. The values are only collected here and are compared after the
        // dialog has closed.
        cuandoModal([&](QDialog *d) {
            auto *cnae = qobject_cast<TFCnae *>(d);
            QVERIFY(cnae);
            busquedaVisible = cnae->cajaBusqueda()->isVisible();
            // The column has to be chosen before typing: a change of column does not search again
            // for the text already in the box.
            if (porTexto)
                cnae->opcion2()->setChecked(true);
            if (!tecleado.isEmpty())
                teclear(cnae->cajaBusqueda(), tecleado);
            enGrid = cnae->vista()->model()->rowCount();
            arriba = cnae->vista()->rowAt(0);
            actualEnVista = cnae->vista()->currentIndex().row();
            // Enter in the search box takes nothing: the row is taken in the grid.
            pulsar(cnae->cajaBusqueda(), Qt::Key_Return);
            // The row is compared as well as the visibility, since Enter in the box must neither
            // close the picker nor move the row that the next Enter takes.
            abiertoTrasIntroEnBusqueda =
                cnae->isVisible() && cnae->vista()->currentIndex().row() == actualEnVista;
            pulsar(cnae->vista(), Qt::Key_Return);
        });
        const auto eleccion = ElegirCnae(nullptr, ModoCnae(modo), actual, m_entorno);
        QVERIFY(eleccion);
        QCOMPARE(eleccion->codigo, codigo);
        QCOMPARE(eleccion->texto, texto);
        QCOMPARE(enGrid, filas);
        // Holds for the 67-row list, where the current row is brought to the top of the grid. The
        // lists of 2 and 3 rows keep row 0 at the top wherever the current row is.
        if (filas > 30) // shorter lists fit the grid and never scroll
            QCOMPARE(arriba, actualEnVista);
        QCOMPARE(busquedaVisible, ModoCnae(modo) != ModoCnae::TipoAccidente);
        QVERIFY(abiertoTrasIntroEnBusqueda);
    }

    // Each row is 18 pixels a line, its lines counted at the characters the grid's width
    // gives; every line of every row shows whole, in the current row's bold too, with the
    // fonts this machine has for "Courier New".
    void cnaeFilas_data()
    {
        // Line counts depend on the grid's width, so the width is checked along with them: the
        // same kind of text gets 722 pixels for activities and 330 for accident types.
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("ancho"); // the grid's designed width
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QSize>("dialogo");
        const int cnae09 = int(ModoCnae::Cnae09);
        const int accidente = int(ModoCnae::TipoAccidente);
        const QSize actividad(722, 402);
        const QSize tipos(350, 250);
        QTest::newRow("short activity") << cnae09 << 722 << u"011"_s << 1 << actividad;
        QTest::newRow("016 on two lines") << cnae09 << 722 << u"016"_s << 2 << actividad;
        QTest::newRow("longest activity") << cnae09 << 722 << u"151"_s << 2 << actividad;
        QTest::newRow("short accident type") << accidente << 330 << u"10"_s << 1 << tipos;
        QTest::newRow("accident type on three lines") << accidente << 330 << u"70"_s << 3 << tipos;
    }
    void cnaeFilas()
    {
        QFETCH(int, modo);
        QFETCH(int, ancho);
        QFETCH(QString, codigo);
        QFETCH(int, lineas);
        QFETCH(QSize, dialogo);
        // Replaces the lists written by init() with short ones whose texts need one, two or three
        // lines. Every code keeps the length its picker shows.
        escribirLista(
            listas(), u"cnaes09.bd"_s,
            {u"Código\tActividad"_s, u"011\tCultivos no perennes"_s,
             u"016\tActividades de apoyo a la agricultura, a la ganadería y de preparación "
             u"posterior a la cosecha"_s,
             u"151\tPreparación, curtido y acabado del cuero; fabricación de artículos de "
             u"marroquinería, viaje y de guarnicionería y talabartería; preparación y teñido "
             u"de pieles"_s,
             u"161\tAserrado y cepillado de la madera"_s});
        escribirLista(listas(), u"accidente.bd"_s,
                      {u"Código\tTipo de accidente"_s, u"10\tContacto con corriente"_s,
                       u"70\tAplastamiento sobre o contra un objeto inmóvil (trabajador en "
                       u"movimiento)"_s,
                       u"80\tGolpe contra un objeto en movimiento"_s});
        TFCnae d(nullptr, m_entorno);
        // Hidden before loading, the order in which the page does it; the dialog size expected for
        // this mode, 350 by 250, is the one without the search box.
        if (ModoCnae(modo) == ModoCnae::TipoAccidente)
            d.OcultarBusqueda(); // as page 1 opens it
        QVERIFY(d.Cargar(ModoCnae(modo)));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.size(), dialogo);
        QCOMPARE(d.vista()->width(), ancho);
        int fila = -1;
        for (int f = 0; f < d.modelo()->rowCount(); ++f) {
            if (d.modelo()->celda(f, 0) == codigo)
                fila = f;
        }
        QVERIFY(fila >= 0);
        // The row is made current before its height is read, so the height holds for the current
        // row too.
        d.irAFila(fila);
        QCOMPARE(d.vista()->rowHeight(fila), 18 * lineas);

        QAbstractItemDelegate *delegado = d.vista()->itemDelegate();
        for (int f = 0; f < d.modelo()->rowCount(); ++f) {
            // Both drawings are measured for each row, because bold letters are wider and may
            // break the lines elsewhere, while the row height stays the same.
            for (const bool actual : {false, true}) {
                const QModelIndex i = d.modelo()->index(f, 1);
                const QRect celda = d.vista()->visualRect(i);
                const auto disp = d.Disposicion(f, 1, celda, actual);
                const QString texto = d.modelo()->celda(f, 1);
                // Joining the lines must give back the whole text. Blanks are left out on both
                // sides because one may disappear where a line breaks; a lost, repeated or
                // shortened word still shows.
                QCOMPARE(disp.lineas.join(QString()).remove(u' '), QString(texto).remove(u' '));
                const QFontMetrics medidas(disp.fuente);
                QVERIFY(celda.contains(disp.area));
                // All the lines together must fit the height and each one the width, measured in
                // the very font the drawing uses.
                QVERIFY(int(disp.lineas.size()) * medidas.lineSpacing() <= disp.area.height());
                for (const QString &l : disp.lineas)
                    QVERIFY2(medidas.horizontalAdvance(l) <= disp.area.width(), qPrintable(l));

                // Painted with nothing to clip it, no ink falls outside the cell.
                QImage imagen(celda.size() + QSize(80, 80), QImage::Format_RGB32);
                // The image is 80 pixels wider and taller than the cell, which leaves a white
                // margin of 40 on each side. For a cell of 300 by 36 it measures 380 by 116.
                imagen.fill(Qt::white);
                QPainter pintor(&imagen);
                // Moves the cell's corner to (40, 40) wherever the cell lies in the grid: a cell
                // starting at x = 60 is shifted by -20.
                pintor.translate(40 - celda.left(), 40 - celda.top());
                QStyleOptionViewItem opcion;
                opcion.rect = celda;
                opcion.widget = d.vista();
                opcion.state = QStyle::State_Enabled;
                // The current row is passed to the delegate as the selected state, so both looks
                // can be painted without moving the current row.
                if (actual)
                    opcion.state |= QStyle::State_Selected;
                delegado->paint(&pintor, opcion, i);
                pintor.end();
                const QRect dentro(QPoint(40, 40), celda.size());
                // Looks at each pixel of the margin. A single one that is not white means that a
                // letter or the background went past the cell, which the grid's own clipping would
                // have hidden on screen.
                for (int y = 0; y < imagen.height(); ++y) {
                    for (int x = 0; x < imagen.width(); ++x) {
                        if (!dentro.contains(x, y))
                            QCOMPARE(imagen.pixel(x, y), QColor(Qt::white).rgb());
                    }
                }
            }
        }
    }

    void cnaeTitulosPorIdioma()
    {
        // Set before the dialog is built, which takes its language from the Entorno it is given.
        m_entorno.idioma = 1;
        TFCnae d(nullptr, m_entorno);
        // The picker reports the missing file and does not fall back on the Spanish list, although
        // that one is in the folder. The same dialog must then load once the file is there.
        QVERIFY(!d.CargarTiposAccidente()); // no Valencian accident list in this folder
        escribirLista(listas(), u"accidenteval.bd"_s,
                      {u"Codi\tTipus"_s, u"10\tContacte amb corrent elèctric"_s});
        QVERIFY(d.CargarTiposAccidente());
        QCOMPARE(d.windowTitle(), u"Classificació tipus d'accident"_s);
        // The file's own heading for this column is "Tipus", so this shows that the titles come
        // from the picker and not from the list's first line.
        QCOMPARE(d.modelo()->headerData(1, Qt::Horizontal).toString(), u"Tipo d'accident"_s);
        QCOMPARE(d.modelo()->celda(0, 1), u"Contacte amb corrent elèctric"_s);
        d.opcion2()->setChecked(true);
        QCOMPARE(d.etiqueta()->text(), u"Activitat"_s);
    }

    // The title row as the lists' grids draw it: one line of 18 pixels, the button face
    // inside black lines, each title whole, 10 pixels in and 2 down from the corner inside
    // the lines.
    void cnaeCabecera()
    {
        TFCnae d(nullptr, m_entorno);
        QVERIFY(d.CargarCnae09());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QHeaderView *cabecera = d.vista()->horizontalHeader();
        QCOMPARE(cabecera->height(), 18);
        const QImage imagen = cabecera->grab().toImage();
        const QList<prueba::TrozoTexto> trozos = prueba::textoPintado(cabecera);
        const QColor cara = QApplication::palette().color(QPalette::Button);
        const QStringList titulos{u"Código"_s, u"Actividad"_s};
        for (int seccion = 0; seccion < 2; ++seccion) {
            const QRect r(cabecera->sectionViewportPosition(seccion), 0,
                          cabecera->sectionSize(seccion), cabecera->height());
            // The first section has a line on its left edge; the next one shares the right line of
            // the section before it. With a section 0 of 60 by 18 pixels, the inside runs from (1,
            // 1) to (58, 16).
            const QRect dentro = r.adjusted(seccion == 0 ? 1 : 0, 1, -1, -1);
            // Four pixels in is left of the title, which starts at ten, so the colour read is the
            // button face and not a letter.
            QCOMPARE(QColor(imagen.pixel(dentro.left() + 4, dentro.center().y())), cara);
            QCOMPARE(QColor(imagen.pixel(r.right(), r.center().y())), QColor(Qt::black));
            QCOMPARE(QColor(imagen.pixel(dentro.left() + 4, r.top())), QColor(Qt::black));
            QCOMPARE(QColor(imagen.pixel(dentro.left() + 4, r.bottom())), QColor(Qt::black));
            QList<prueba::TrozoTexto> enSeccion;
            for (const prueba::TrozoTexto &t : trozos) {
                // A piece of text belongs to the section that holds its centre, so a title that
                // spilled over its lines is still found here and then fails the check that it lies
                // inside.
                if (r.contains(t.caja.center().toPoint()))
                    enSeccion.append(t);
            }
            QVERIFY(!enSeccion.isEmpty());
            QCOMPARE(prueba::textoLeido(prueba::lineasPintadas(enSeccion)), titulos.at(seccion));
            QVERIFY(prueba::dentro(enSeccion, dentro));
            // One pixel of tolerance, as the painted box may start slightly off the point where
            // the text was placed.
            QVERIFY(std::abs(enSeccion.first().caja.left() - (dentro.left() + 10)) <= 1);
            QVERIFY(enSeccion.first().caja.top() >= dentro.top() + 1);
        }
    }

    // Ticking the other search column does not search the typed text again: the list starts
    // from its first row, at the top of the grid.
    void cnaeCambioDeColumna()
    {
        TFCnae d(nullptr, m_entorno);
        QVERIFY(d.CargarCnae09());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The first match is 400, in row 37: 4 low codes, 30 filler rows and 3 more come before
        // it. There are 29 rows after it, enough to scroll it to the top.
        teclear(d.cajaBusqueda(), u"40"_s);
        QCOMPARE(d.modelo()->celda(d.filaActual(), 0), u"400"_s);
        QCOMPARE(d.vista()->rowAt(0), d.filaActual());
        d.opcion2()->click();
        QCOMPARE(d.etiqueta()->text(), u"Actividad"_s);
        QCOMPARE(d.filaActual(), 0);
        QCOMPARE(d.vista()->rowAt(0), 0);
        QCOMPARE(d.cajaBusqueda()->text(), u"40"_s);
        // No activity here begins with "40X" or with "X", so the list stays on its first row.
        teclear(d.cajaBusqueda(), u"X"_s); // the next key searches the text column
        QCOMPARE(d.filaActual(), 0);
        // Setting the text from code searches just as typing does. Buscar() then gives the row of
        // the match, the same as the current row, or -1 when nothing begins with the text.
        d.cajaBusqueda()->setText(u"agri"_s);
        QCOMPARE(d.modelo()->celda(d.filaActual(), 0), u"301"_s);
        QCOMPARE(d.Buscar(), d.filaActual());
        d.cajaBusqueda()->setText(u"zz"_s);
        QCOMPARE(d.Buscar(), -1);
    }

    // The note on a three-part list is there but never shown, and the grid is not drawn by
    // the three-part drawing, which draws a part's row as a heading.
    void cnaeNotaYTresPartes()
    {
        // Codes of one digit are the parts and "10" is an accident type, so rows 0 and 2 would be
        // headings and row 1 an ordinary one.
        escribirLista(listas(), u"accidente.bd"_s,
                      {u"Código\tTipo de accidente"_s, u"1\tPrimera parte"_s,
                       u"10\tContacto con corriente"_s, u"2\tSegunda parte"_s});
        TFCnae d(nullptr, m_entorno);
        QVERIFY(d.CargarTiposAccidente());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(!d.panelNota()->isVisible());
        auto *nota = d.panelNota()->findChild<QLabel *>(u"nota"_s);
        QVERIFY(nota && nota->text().startsWith(u"NOTA: "_s));
        QVERIFY(d.vista()->itemDelegate() != d.DibujoTresPartes());
        const QColor encabezado(0xE3, 0xCF, 0xCE);
        for (const int fila : {0, 1, 2}) {
            const QModelIndex i = d.modelo()->index(fila, 1);
            const QRect celda = d.vista()->visualRect(i);
            QImage imagen(celda.size(), QImage::Format_RGB32);
            QPainter pintor(&imagen);
            // Brings the cell's corner to the image's origin, since the image is only as large as
            // the cell.
            pintor.translate(-celda.topLeft());
            QStyleOptionViewItem opcion;
            opcion.rect = celda;
            opcion.widget = d.vista();
            opcion.state = QStyle::State_Enabled;
            d.DibujoTresPartes()->paint(&pintor, opcion, i);
            pintor.end();
            // Reads a point near the right edge at half height, clear of these short texts, so
            // that it is the background that decides. Rows 0 and 2 must have the heading colour
            // and row 1 must not.
            QCOMPARE(QColor(imagen.pixel(celda.width() - 4, celda.height() / 2)) == encabezado,
                     fila != 1);
        }
    }

    void cancelarNoCambiaNada_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("cancel button") << u"cancelar"_s;
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("window border") << u"cerrar"_s;
        QTest::newRow("accept with no row") << u"ninguna"_s;
    }
    void cancelarNoCambiaNada()
    {
        QFETCH(QString, como);
        // Captures the way of closing by value and works on the base class the list pickers share,
        // so the same steps serve the activity, town and causes pickers.
        const auto cerrar = [como](selectores::DialogoLista *d) {
            if (como == u"cancelar") {
                QTest::mouseClick(d->botonCancelar(), Qt::LeftButton);
            } else if (como == u"escape") {
                pulsar(d->vista(), Qt::Key_Escape);
            } else if (como == u"cerrar") {
                d->close();
            } else {
                // Both are cleared: with a current row left, accepting would return that row.
                // Without one the picker closes and hands back nothing, the same as a cancel.
                d->vista()->clearSelection();
                d->vista()->setCurrentIndex(QModelIndex());
                QTest::mouseClick(d->botonAceptar(), Qt::LeftButton);
            }
        };
        cuandoModal([&](QDialog *d) { cerrar(qobject_cast<selectores::DialogoLista *>(d)); });
        QVERIFY(!ElegirCnae(nullptr, ModoCnae::Cnae09, u"011"_s, m_entorno));
        // Each call of cuandoModal() serves one dialog, so the steps are handed over again before
        // each picker.
        cuandoModal([&](QDialog *d) { cerrar(qobject_cast<selectores::DialogoLista *>(d)); });
        QVERIFY(!ElegirMunicipio(nullptr, u"Alcoi"_s, m_entorno));
        const QList<CausaElegida> antes{
            {u"MATERIALES"_s, u"Locales"_s, u"Suelo resbaladizo"_s, u"1101"_s}};
        QList<CausaElegida> lista = antes;
        cuandoModal([&](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            // A tick is added before leaving, so that a picker writing to the list too early would
            // show up as a second cause or another code.
            c->Marcar(filaDe(*c, u"1102"_s));
            if (como == u"ninguna")
                c->cancelar(); // the causes picker never accepts "no row": see its own test
            else
                cerrar(c);
        });
        QVERIFY(!ElegirCausas(nullptr, u"1"_s, lista, m_entorno));
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().codigo, antes.first().codigo);
        // None of the ways out is a mistake of the user, so no message may have been shown by the
        // three pickers.
        QVERIFY(dialogos::mostrados().isEmpty());
    }

    void listaQueNoCarga_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::newRow("cnae") << u"cnae"_s;
        QTest::newRow("towns") << u"municipios"_s;
        QTest::newRow("causes") << u"causas"_s;
        QTest::newRow("selection list") << u"seleccion"_s;
    }
    void listaQueNoCarga()
    {
        QFETCH(QString, selector);
        // Empties the folder, so the activity, causes and selection lists are missing. The towns
        // list is then put back with unreadable contents, to cover a file that exists but cannot
        // be loaded.
        QDir(listas()).removeRecursively();
        QDir().mkpath(listas());
        QFile danada(listas() + u"MUNICIPIOS.bd"_s);
        QVERIFY(danada.open(QIODevice::WriteOnly));
        danada.write(QByteArray(64, '\x01'));
        danada.close();
        bool abierto = false;
        cuandoModal([&](QDialog *) { abierto = true; });
        if (selector == u"cnae") {
            QVERIFY(!ElegirCnae(nullptr, ModoCnae::Cnae09, u"011"_s, m_entorno));
        } else if (selector == u"municipios") {
            QVERIFY(!ElegirMunicipio(nullptr, QString(), m_entorno));
        } else if (selector == u"causas") {
            QList<CausaElegida> lista{{u"T"_s, u"G"_s, u"C"_s, u"1101"_s}};
            QVERIFY(!ElegirCausas(nullptr, u"1"_s, lista, m_entorno));
            // A failed load must leave the page's causes as they were, not clear them.
            QCOMPARE(lista.size(), 1);
        } else {
            QVERIFY(!ElegirDeLista(nullptr, listas() + u"Tipos_via.xml"_s));
        }
        // Lets pending events run for a moment, so that steps still waiting for a dialog get their
        // turn before the flag is read.
        QTest::qWait(20);
        QVERIFY(!abierto);
        // One message for each failure: the picker that reports the error must not be followed by
        // the calling function reporting it again.
        QCOMPARE(dialogos::mostrados().size(), 1);
        QVERIFY(!dialogos::mostrados().first().texto.isEmpty());
        if (selector == u"municipios")
            QVERIFY(dialogos::mostrados().first().texto.startsWith(
                u"Error al cargar datos de población: "_s));
    }

    void municipios_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("bajar");
        QTest::addColumn<bool>("dobleClicBusqueda");
        QTest::addColumn<QStringList>("esperado"); // name, code, province code, province name
        // Albatera also begins with "alb" and comes earlier in the alphabet, but Alboraia stands
        // first in the file. Its row is 0, so the arrow in the next case moves to row 1, Alcoi.
        QTest::newRow("typed in lower case, first in file order")
            << QString() << u"alb"_s << 0 << false
            << QStringList{u"Alboraia/Alboraya"_s, u"015"_s, u"46"_s, u"Valencia/València"_s};
        QTest::newRow("arrow down from the search box: the next row of the list")
            << QString() << u"alb"_s << 1 << false
            << QStringList{u"Alcoi/Alcoy"_s, u"007"_s, u"03"_s, u"Alicante/Alacant"_s};
        QTest::newRow("short code padded, double click on the box")
            << QString() << u"ALCO"_s << 0 << true
            << QStringList{u"Alcoi/Alcoy"_s, u"007"_s, u"03"_s, u"Alicante/Alacant"_s};
        QTest::newRow("accents kept: a plain a is not à")
            << QString() << u"Valencia"_s << 0 << false
            << QStringList{u"Valencia de las Torres"_s, u"145"_s, u"06"_s, u"Badajoz"_s};
        // Shows that È and è count as the same letter. The match is by beginning, so "València
        // d'Albaida" in row 5 is taken before the exact "València" in row 6.
        QTest::newRow("accented search, case ignored")
            << QString() << u"VALÈNCIA"_s << 0 << false
            << QStringList{u"València d'Albaida"_s, u"251"_s, u"46"_s, u"Valencia/València"_s};
        // The provinces list has "03" and the town's row says "3". The code is handed back as
        // written, and no province name is found for it.
        QTest::newRow("opens on the page's town")
            << u"Almoradí"_s << QString() << 0 << false
            << QStringList{u"Almoradí"_s, u"100"_s, u"3"_s, QString()}; // "3" is not "03"
    }
    void municipios()
    {
        QFETCH(QString, actual);
        QFETCH(QString, tecleado);
        QFETCH(int, bajar);
        QFETCH(bool, dobleClicBusqueda);
        QFETCH(QStringList, esperado);
        cuandoModal([&](QDialog *d) {
            auto *p = qobject_cast<TFpobl *>(d);
            QVERIFY(p);
            // Only the name is shown; the town and province codes travel in hidden columns, from
            // which the result is filled.
            QVERIFY(!p->vista()->isColumnHidden(0));
            QVERIFY(p->vista()->isColumnHidden(1) && p->vista()->isColumnHidden(2));
            teclear(p->cajaBusqueda(), tecleado);
            // The arrow is pressed in the search box yet moves the grid's current row, so the user
            // need not leave the box.
            for (int i = 0; i < bajar; ++i)
                pulsar(p->cajaBusqueda(), Qt::Key_Down);
            if (dobleClicBusqueda)
                QTest::mouseDClick(p->cajaBusqueda(), Qt::LeftButton);
            else
                pulsar(p->cajaBusqueda(), Qt::Key_Return);
        });
        const auto e = ElegirMunicipio(nullptr, actual, m_entorno);
        QVERIFY(e);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces. The order is name, town code, province code and province name.
        QCOMPARE((QStringList{e->nombre, e->codigo, e->codigoProvincia, e->nombreProvincia}),
                 esperado);
        QVERIFY(dialogos::mostrados().isEmpty());
    }

    // Without the provinces list the town is still handed back, with the reason shown.
    void municipioSinProvincias()
    {
        // Only the province's name depends on this file. The codes come from the towns list, so
        // the choice remains usable without it.
        QVERIFY(QFile::remove(listas() + u"PROVINCIAS.bd"_s));
        cuandoModal([](QDialog *d) {
            auto *p = qobject_cast<TFpobl *>(d);
            QTest::keyClicks(p->cajaBusqueda(), u"Alco"_s);
            pulsar(p->vista(), Qt::Key_Return);
        });
        const auto e = ElegirMunicipio(nullptr, QString(), m_entorno);
        QVERIFY(e);
        QCOMPARE(e->codigo, u"007"_s);
        QCOMPARE(e->codigoProvincia, u"03"_s);
        QVERIFY(e->nombreProvincia.isEmpty());
        QCOMPARE(dialogos::mostrados().size(), 1);
        QVERIFY(dialogos::mostrados().first().texto.startsWith(
            u"Error al cargar datos de provincia: "_s));
    }

    void causasCargaYNoProceden()
    {
        auto d = abrirCausas(u"1"_s, nullptr);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), u"MATERIALES "_s);
        QVERIFY(!d->panelBusqueda()->isVisible());
        const int nf = d->FilaNoProceden();
        // The no-causes entry is the last of the eight rows while the order is by code. Its text
        // has the section's title added, with the same trailing blank as the window title.
        QCOMPARE(nf, d->Filas().size() - 1);
        QCOMPARE(d->Filas().at(nf).texto, u"No proceden causas MATERIALES "_s);
        QVERIFY(d->NoProcedenVisible());

        // Ticking a cause hides the no-causes entry; unticking every cause shows it again.
        clicFila(d->vista(), filaDe(*d, u"1101"_s));
        QVERIFY(d->modelo()->marcada(filaDe(*d, u"1101"_s)));
        QVERIFY(!d->NoProcedenVisible());
        // A click on the check-box column unticks just as a click on the text ticks.
        clicFila(d->vista(), filaDe(*d, u"1101"_s), 0);
        QVERIFY(!d->modelo()->marcada(filaDe(*d, u"1101"_s)));
        QVERIFY(d->NoProcedenVisible());

        // A heading never stays the current row.
        clicFila(d->vista(), filaDe(*d, u"12"_s));
        // The move off the heading happens once events are processed, not within the click itself.
        // Code 12 then gives way to the next row, 1201, and the heading gets no tick.
        QCoreApplication::processEvents();
        QCOMPARE(d->filaActual(), filaDe(*d, u"1201"_s));
        QVERIFY(!d->modelo()->marcada(filaDe(*d, u"12"_s)));

        // With "no causes" ticked, a cause asks first.
        clicFila(d->vista(), nf);
        QVERIFY(d->modelo()->marcada(nf));
        // The answer has to be set before the click, because the question is asked and answered
        // while the click is being handled. No leaves everything as it was; Yes removes the
        // no-causes tick and ticks the cause.
        dialogos::responderSiguiente(QMessageBox::No);
        clicFila(d->vista(), filaDe(*d, u"1201"_s));
        QVERIFY(!d->modelo()->marcada(filaDe(*d, u"1201"_s)));
        QVERIFY(d->modelo()->marcada(nf));
        dialogos::responderSiguiente(QMessageBox::Yes);
        clicFila(d->vista(), filaDe(*d, u"1201"_s));
        QVERIFY(d->modelo()->marcada(filaDe(*d, u"1201"_s)));
        QVERIFY(!d->modelo()->marcada(nf));
        QVERIFY(!d->NoProcedenVisible());
        QCOMPARE(dialogos::mostrados().size(), 2);
        QVERIFY(dialogos::mostrados().first().texto.contains(u"No proceden causas"_s));
    }

    void causasAceptarExigeEleccion()
    {
        // The list holds a cause of section 2, so nothing is ticked when section 1 opens.
        // Accepting must then warn and stay open, without clearing what the page already had.
        QList<CausaElegida> lista{{u"X"_s, u"Y"_s, u"Z"_s, u"2101"_s}};
        auto d = abrirCausas(u"1"_s, &lista);
        QVERIFY(d);
        d->aceptar();
        QVERIFY(d->isVisible());
        QVERIFY(!d->Aceptado());
        QCOMPARE(dialogos::mostrados().size(), 1);
        QCOMPARE(dialogos::mostrados().first().icono, dialogos::Icono::Aviso);
        QCOMPARE(lista.first().codigo, u"2101"_s);
    }

    // Causes are taken from the grid: Enter in the search box only finds, and takes nothing.
    void causasIntroSoloEnLaRejilla()
    {
        QList<CausaElegida> lista;
        auto d = abrirCausas(u"1"_s, &lista);
        QVERIFY(d);
        // With the no-causes entry ticked, accepting would succeed. Had Enter in the search box
        // accepted, the dialog would have closed, so its staying open proves something.
        d->Marcar(filaDe(*d, u"19"_s));
        d->cajaBusqueda()->setFocus();
        QTest::keyClicks(d->cajaBusqueda(), u"Pri"_s);
        pulsar(d->cajaBusqueda(), Qt::Key_Return);
        QVERIFY(d->isVisible());
        QVERIFY(!d->Aceptado());
        QVERIFY(dialogos::mostrados().isEmpty());
        pulsar(d->vista(), Qt::Key_Return);
        QVERIFY(d->Aceptado());
    }

    // An "other" cause: its text is asked for, stored in the user's list under a new code,
    // handed to the page, and offered again, ticked, when the section is opened once more.
    void causasOtrasSobrevivenAlReabrir()
    {
        QList<CausaElegida> lista;
        {
            auto d = abrirCausas(u"1"_s, &lista);
            QVERIFY(d);
            // The row number is kept because typing the text changes the row's contents in place;
            // the order by code does not move.
            const int otros = filaDe(*d, u"1199"_s);
            clicFila(d->vista(), otros);
            QVERIFY(d->panelOtro()->isVisible());
            QVERIFY(!d->panelBotones()->isVisible());
            QVERIFY(d->cajaOtro()->text().isEmpty());
            // Accepting while the text is missing is refused.
            d->aceptar();
            QVERIFY(d->isVisible());
            QCOMPARE(dialogos::mostrados().size(), 1);
            QTest::keyClicks(d->cajaOtro(), u"Cable suelto"_s);
            QTest::mouseClick(d->botonAceptarOtro(), Qt::LeftButton);
            QVERIFY(!d->panelOtro()->isVisible());
            QCOMPARE(d->Filas().at(otros).texto, u"Cable suelto"_s);
            clicFila(d->vista(), filaDe(*d, u"1201"_s));
            QTest::mouseClick(d->botonAceptar(), Qt::LeftButton);
            QVERIFY(d->Aceptado());
        }
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(0).titulo, u"MATERIALES"_s);
        QCOMPARE(lista.at(0).grupo, u"Locales"_s);
        QCOMPARE(lista.at(0).texto, u"Cable suelto"_s);
        // New causes are numbered downwards from the "other" code of their group: 1199 gives 1198
        // for the first and 1197 for the second.
        QCOMPARE(lista.at(0).codigo, u"1198"_s);
        QCOMPARE(lista.at(1).codigo, u"1201"_s);
        QCOMPARE(lista.at(1).grupo, u"Máquinas"_s);
        // The user's causes go to a file of their own and the list that comes with the program is
        // left alone. The first dialog is already destroyed here, so the next block must read the
        // cause back from disk.
        QVERIFY(QFile::exists(listas() + u"causesnoves.bd"_s));

        {
            auto d = abrirCausas(u"1"_s, &lista);
            QVERIFY(d);
            const int anadida = filaDe(*d, u"1198"_s);
            QVERIFY(anadida >= 0);
            QCOMPARE(d->Filas().at(anadida).texto, u"Cable suelto"_s);
            QVERIFY(d->modelo()->marcada(anadida));
            QVERIFY(d->modelo()->marcada(filaDe(*d, u"1201"_s)));
            // The "other" row is offered again without a tick, ready for another text, while the
            // tick belongs to the stored cause 1198.
            QVERIFY(!d->modelo()->marcada(filaDe(*d, u"1199"_s)));
            QVERIFY(!d->NoProcedenVisible());
            clicFila(d->vista(), filaDe(*d, u"1199"_s));
            QTest::keyClicks(d->cajaOtro(), u"Escalera rota"_s);
            pulsar(d->cajaOtro(), Qt::Key_Return);
            QTest::mouseClick(d->botonAceptar(), Qt::LeftButton);
            QVERIFY(d->Aceptado());
        }
        QStringList codigos;
        for (const CausaElegida &c : lista)
            codigos << c.codigo;
        // In the grid's order: the new cause takes the place of the "other" row it came from.
        QCOMPARE(codigos, (QStringList{u"1198"_s, u"1197"_s, u"1201"_s}));

        // The Valencian interface keeps its own added causes.
        escribirLista(listas(), u"causesval.bd"_s,
                      {u"Codi\tCausa"_s, u"1\tMATERIALS"_s, u"11\tLocals"_s,
                       u"1199\tAltres (especificar)."_s, u"19\tNo procedeixen causes"_s});
        // The Valencian list has the same group 11, so 1198 would have a place in it if the added
        // causes were shared between languages.
        m_entorno.idioma = 1;
        auto d = abrirCausas(u"1"_s, nullptr);
        QVERIFY(d);
        QCOMPARE(filaDe(*d, u"1198"_s), -1);
    }

    void causasOtraSinTexto()
    {
        auto d = abrirCausas(u"1"_s, nullptr);
        QVERIFY(d);
        const int otros = filaDe(*d, u"1199"_s);
        clicFila(d->vista(), otros);
        // No to the question means going on with the text, so the box stays open and the row stays
        // ticked and current. Yes, further down, gives the "other" cause up.
        dialogos::responderSiguiente(QMessageBox::No);
        d->aceptarOtro();
        QVERIFY(d->panelOtro()->isVisible());
        // Another row cannot be ticked until the other cause has its text (leaving the box
        // asks again, and again the answer is No).
        dialogos::responderSiguiente(QMessageBox::No);
        clicFila(d->vista(), filaDe(*d, u"1101"_s));
        // Forgets the messages so far and any answer not used, so that the Yes set next is the one
        // given to the next question.
        dialogos::limpiar();
        QVERIFY(!d->modelo()->marcada(filaDe(*d, u"1101"_s)));
        QCOMPARE(d->filaActual(), otros);
        dialogos::responderSiguiente(QMessageBox::Yes);
        d->aceptarOtro();
        QVERIFY(!d->modelo()->marcada(otros));
        QVERIFY(d->panelBotones()->isVisible());
        QVERIFY(d->NoProcedenVisible());
    }

    void causasSinCausasAlReabrir()
    {
        // The no-causes entry has no group, and the page writes "0" in its place. Code 19 ticks it
        // on opening, and accepting at once must give the same single entry back.
        QList<CausaElegida> lista{{u"MATERIALES"_s, u"0"_s, u"No proceden causas"_s, u"19"_s}};
        auto d = abrirCausas(u"1"_s, &lista);
        QVERIFY(d);
        QVERIFY(d->NoProcedenVisible());
        QVERIFY(d->modelo()->marcada(d->FilaNoProceden()));
        QTest::mouseClick(d->botonAceptar(), Qt::LeftButton);
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().codigo, u"19"_s);
    }

    // When the user's list cannot be stored, nothing reaches the page and the dialog stays.
    void causasFalloAlGuardar()
    {
        // A directory with the file's name makes the write fail on any platform, without touching
        // permissions.
        QVERIFY(QDir().mkpath(listas() + u"causesnoves.bd"_s));
        QList<CausaElegida> lista;
        auto d = abrirCausas(u"1"_s, &lista);
        QVERIFY(d);
        clicFila(d->vista(), filaDe(*d, u"1101"_s));
        // The "other" cause is what forces the user's list to be written; with 1101 alone nothing
        // would need storing. Both are ticked to show that the page gets all of the choice or none
        // of it.
        clicFila(d->vista(), filaDe(*d, u"1199"_s));
        QTest::keyClicks(d->cajaOtro(), u"Algo"_s);
        pulsar(d->cajaOtro(), Qt::Key_Return);
        d->aceptar();
        QVERIFY(d->isVisible());
        QVERIFY(!d->Aceptado());
        QVERIFY(lista.isEmpty());
        QCOMPARE(dialogos::mostrados().size(), 1);
        QCOMPARE(dialogos::mostrados().first().icono, dialogos::Icono::Error);
    }

    // Every row of the causes picker is 18 pixels a line of its cause, the lines counted as
    // the activity-code picker counts them (the check-box column first), and every text is
    // painted whole inside its cell, on the current row's bold too.
    void causasFilas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("actual"); // the row is the current one
        QTest::newRow("heading on two lines") << u"31"_s << 2 << false;
        QTest::newRow("short cause") << u"3101"_s << 1 << false;
        QTest::newRow("short cause, current") << u"3101"_s << 1 << true;
        QTest::newRow("cause on three lines") << u"3102"_s << 3 << false;
        QTest::newRow("cause on three lines, current") << u"3102"_s << 3 << true;
        // No place to break: it breaks where the line is full, at the font's own size.
        QTest::newRow("cause of 150 characters without a blank") << u"3103"_s << 2 << false;
        QTest::newRow("cause of 150 characters without a blank, current") << u"3103"_s << 2 << true;
        QTest::newRow("other cause") << u"3199"_s << 1 << true;
        QTest::newRow("no causes") << u"39"_s << 1 << false;
        QTest::newRow("no causes, current") << u"39"_s << 1 << true;
    }
    void causasFilas()
    {
        QFETCH(QString, codigo);
        QFETCH(int, lineas);
        QFETCH(bool, actual);
        // A list with section 3 alone, whose texts cover a long heading, causes of one and three
        // lines, and one word of 150 letters. It replaces the causes written by init(), so the
        // other sections do not exist in this test.
        escribirLista(
            listas(), u"causes.bd"_s,
            {u"Código\tCausa"_s, u"3\tORGANIZACIÓN DEL TRABAJO"_s,
             u"31\tMétodo de trabajo inexistente, inadecuado o insuficiente para la tarea que "
             u"se realizaba en el momento del accidente"_s,
             u"3101\tPrisa"_s,
             u"3102\tInstrucciones de trabajo inexistentes, contradictorias o insuficientes, "
             u"no adaptadas a la tarea, al puesto o a la persona trabajadora, incluidas las "
             u"que llegan por escrito, de palabra o por señales de cualquier clase y las que "
             u"nadie revisó"_s,
             u"3103\t"_s + QString(150, u'x'), u"3199\tOtros (especificar)."_s,
             u"39\tNo proceden causas"_s});
        auto d = abrirCausas(u"3"_s, nullptr);
        QVERIFY(d);
        // The line counts in the data hold for this width only, so it is checked first: a changed
        // layout then fails here and not in a less telling place.
        QCOMPARE(d->vista()->width(), 763);
        const int fila = filaDe(*d, codigo);
        QVERIFY(fila >= 0);
        QCOMPARE(d->vista()->rowHeight(fila), 18 * lineas);
        QCOMPARE(d->vista()->horizontalHeader()->height(), 18);
        if (actual)
            d->irAFila(fila);
        else
            d->irAFila(filaDe(*d, fila == filaDe(*d, u"3101"_s) ? u"3199"_s : u"3101"_s));
        QCoreApplication::processEvents();
        QCOMPARE(d->filaActual() == fila, actual);

        const QList<prueba::TrozoTexto> trozos = prueba::textoPintado(d->vista());
        // The painted pieces are measured from the view's corner and visualRect() from the
        // viewport's, which lies below the header. Without this shift the pieces would be matched
        // with the wrong rows.
        const QPoint origen = d->vista()->viewport()->pos();
        for (const int columna : {1, 2}) {
            const QRect celda =
                d->vista()->visualRect(d->modelo()->index(fila, columna)).translated(origen);
            QList<prueba::TrozoTexto> enCelda;
            for (const prueba::TrozoTexto &t : trozos) {
                if (celda.contains(t.caja.center().toPoint()))
                    enCelda.append(t);
            }
            // A heading shows its text alone.
            const QString esperado = columna == 2 ? d->Filas().at(fila).texto
                                     : codigo.size() == 2 && codigo != u"39" ? QString()
                                                                             : codigo;
            QCOMPARE(prueba::sinBlancos(prueba::textoLeido(prueba::lineasPintadas(enCelda))),
                     prueba::sinBlancos(esperado));
            QVERIFY2(prueba::dentro(enCelda, celda), qPrintable(esperado));
            // Lines are counted in the text column only; the code takes one line however tall the
            // row is.
            if (columna == 2 && !esperado.isEmpty())
                QCOMPARE(prueba::lineasPintadas(enCelda).size(), lineas);
        }
    }

    // The rows' colours in the text columns: a heading on its own colour, the no-causes entry
    // in red, a cause cream or white; the current row on its colour, the no-causes entry black
    // there.
    void causasColores_data()
    {
        // White stands for "not a special colour" here; the test turns it into cream for the odd
        // rows.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("actual");
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<bool>("rojo");
        const QColor encabezado = selectores::colorNumero(13553635);
        QTest::newRow("heading") << u"11"_s << false << encabezado << false;
        QTest::newRow("no causes") << u"19"_s << false << QColor(Qt::white) << true;
        QTest::newRow("no causes, current")
            << u"19"_s << true << selectores::colorFilaActual() << false;
        QTest::newRow("cause") << u"1101"_s << false << QColor(Qt::white) << false;
        QTest::newRow("cause, current")
            << u"1101"_s << true << selectores::colorFilaActual() << false;
    }
    void causasColores()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, actual);
        QFETCH(QColor, fondo);
        QFETCH(bool, rojo);
        auto d = abrirCausas(u"1"_s, nullptr);
        QVERIFY(d);
        const int fila = filaDe(*d, codigo);
        QVERIFY(fila >= 0);
        // With section 1, cause 1101 is row 1 and the no-causes entry row 7, both odd, so both are
        // expected in cream when not current. Headings and the current row have the same colour on
        // odd and even rows.
        const QColor esperado =
            fondo == QColor(Qt::white) && fila % 2 != 0 ? selectores::colorCrema() : fondo;
        for (const int columna : {1, 2}) {
            const QModelIndex i = d->modelo()->index(fila, columna);
            const QRect celda = d->vista()->visualRect(i);
            QImage imagen(celda.size(), QImage::Format_RGB32);
            imagen.fill(Qt::white);
            QPainter pintor(&imagen);
            pintor.translate(-celda.left(), -celda.top());
            QStyleOptionViewItem opcion;
            opcion.rect = celda;
            opcion.widget = d->vista();
            opcion.state = QStyle::State_Enabled;
            if (actual)
                opcion.state |= QStyle::State_Selected;
            d->vista()->itemDelegate()->paint(&pintor, opcion, i);
            pintor.end();
            // The corner pixel is background, as no text starts at the cell's edge.
            QCOMPARE(imagen.pixel(0, 0), esperado.rgb());
            bool hayRojo = false;
            for (int y = 0; y < imagen.height(); ++y) {
                for (int x = 0; x < imagen.width(); ++x) {
                    const QColor c(imagen.pixel(x, y));
                    // Takes only strong red as red, so the softened edges of black letters and the
                    // cream and heading backgrounds do not count. One such pixel is enough.
                    hayRojo = hayRojo || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
                }
            }
            // A heading shows no code, so only the no-causes entry's text is red.
            QCOMPARE(hayRojo, rojo);
        }
    }

    // Searching by cause sorts the rows by their text, and by code back again; the ticks
    // and the no-causes entry's place out of view stay, and the first row becomes current.
    void causasPorCausa()
    {
        auto d = abrirCausas(u"1"_s, nullptr);
        QVERIFY(d);
        clicFila(d->vista(), filaDe(*d, u"1201"_s));
        QVERIFY(!d->NoProcedenVisible());
        // Reads the rows afresh at each call, as they are compared before and after the sorting.
        const auto textos = [&d] {
            QStringList t;
            for (const FilaCausa &f : d->Filas())
                t.append(f.texto);
            return t;
        };
        const QStringList porCodigo = textos();
        d->opcion2()->setChecked(true);
        QCOMPARE(d->etiqueta()->text(), u"Causa"_s);
        QStringList ordenados = porCodigo;
        // QString's own order goes by character value, with no language rules: capitals come
        // before small letters and accented letters after the plain ones, so "Máquinas" would
        // follow a word beginning with "Mz". The picker is expected to sort in the same way.
        std::sort(ordenados.begin(), ordenados.end());
        QCOMPARE(textos(), ordenados);
        QCOMPARE(d->filaActual(), 0);
        QCOMPARE(d->modelo()->celda(0, 2), u"Huecos sin proteger"_s);
        // The row of 1201 has to be looked up again, as the sorting moved it; the tick must follow
        // the cause and not the row number.
        QVERIFY(d->modelo()->marcada(filaDe(*d, u"1201"_s)));
        QVERIFY(!d->NoProcedenVisible());
        QCOMPARE(d->vista()->rowHeight(0), 18);

        d->opcion1()->setChecked(true);
        QCOMPARE(d->etiqueta()->text(), u"Código"_s);
        QCOMPARE(textos(), porCodigo);
        QVERIFY(d->modelo()->marcada(filaDe(*d, u"1201"_s)));
        QVERIFY(!d->NoProcedenVisible());
        // Row 0 is the heading 11 again, and the move past it to 1101 waits for the events. In the
        // order by text no such step was needed, because row 0 held a cause.
        QCoreApplication::processEvents();
        QCOMPARE(d->filaActual(), 1); // the first row is a heading: the selection moves past it
    }

    void calendarioNavegacion_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QDate>("esperada");
        QTest::addColumn<QString>("mes");
        // A shorter month takes its last day: 31 January 2007 goes to 28 February. A step that
        // leaves the bounds is dropped whole, not cut to the bound: 17 January 2027 is past the
        // maximum, so 17 December 2026 stays.
        QTest::newRow("day clamped to February")
            << u"31/01/2007"_s << u"Siguiente"_s << QDate(2007, 2, 28) << u"Febrero"_s;
        QTest::newRow("year back from a leap day")
            << u"29/02/2008"_s << u"AnteriorAny"_s << QDate(2007, 2, 28) << u"Febrero"_s;
        QTest::newRow("no month past today")
            << u"17/12/2026"_s << u"Siguiente"_s << QDate(2026, 12, 17) << u"Diciembre"_s;
        QTest::newRow("a month back within bounds")
            << u"5/3/2001"_s << u"Anterior"_s << QDate(2001, 2, 5) << u"Febrero"_s;
        QTest::newRow("no year before 1900")
            << u"10/06/1900"_s << u"AnteriorAny"_s << QDate(1900, 6, 10) << u"Junio"_s;
    }
    void calendarioNavegacion()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, boton);
        QFETCH(QDate, esperada);
        QFETCH(QString, mes);
        QLineEdit campo(inicio);
        campo.show();
        TFCalendario d;
        d.SetIdioma(u"es"_s);
        QVERIFY(d.Preparar(&campo, QDate(1900, 1, 1), QDate(2026, 12, 17)));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The four arrows are found by their object names, so renaming one in the dialog breaks
        // this lookup, which would then give null.
        QTest::mouseClick(d.findChild<QPushButton *>(boton), Qt::LeftButton);
        QCOMPARE(d.FechaElegida(), esperada);
        QCOMPARE(d.Calendario1()->Fecha(), esperada);
        QCOMPARE(d.Mes()->text(), mes);
        QCOMPARE(d.Anyo()->text(), QString::number(esperada.year()));
    }

    void calendarioInicio_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("inicio");
        // An empty field opens on today's date, from the fixed clock. A date out of bounds opens
        // on the minimum on either side: 01/01/2027 goes to 1 January 1900, not to the maximum.
        QTest::newRow("empty opens on today") << QString() << QDate(2026, 12, 17);
        QTest::newRow("a date in range") << u"10-05-2001"_s << QDate(2001, 5, 10);
        QTest::newRow("before 1900") << u"15/03/1899"_s << QDate(1900, 1, 1);
        QTest::newRow("after today") << u"01/01/2027"_s << QDate(1900, 1, 1);
    }
    void calendarioInicio()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, inicio);
        QLineEdit campo(texto);
        TFCalendario d;
        QVERIFY(d.Preparar(&campo, QDate(1900, 1, 1), QDate(2026, 12, 17)));
        QCOMPARE(d.FechaElegida(), inicio);
        // Preparing the dialog only reads the field; the text changes when a day is picked.
        QCOMPARE(campo.text(), texto);
    }

    void calendarioTextoQueNoEsFecha()
    {
        QLineEdit campo(u"32/13/2001"_s);
        TFCalendario d;
        // A text that is no date is refused before anything is shown. The field is emptied, so the
        // next try opens on today.
        QVERIFY(!d.MostrarCalendario(&campo, QDate(1900, 1, 1), QDate(2026, 12, 17)));
        QVERIFY(campo.text().isEmpty());
        QVERIFY(!d.isVisible());
    }

    // The month menus nothing opens: an item moves the calendar to its month, within bounds.
    void calendarioMenusDeMes_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("mes");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QDate>("esperada");
        QTest::addColumn<QString>("cabecera");
        QTest::newRow("Spanish March")
            << u"MesesSP"_s << 3 << u"15/01/2007"_s << QDate(2007, 3, 15) << u"Marzo"_s;
        // The month's name follows the menu used and not the dialog's language, which is Spanish
        // in this test. 2008 is a leap year, so 31 January goes to 29 February.
        QTest::newRow("Valencian, day clamped")
            << u"MesesCAT"_s << 2 << u"31/01/2008"_s << QDate(2008, 2, 29) << u"Febrer"_s;
        QTest::newRow("past the upper bound")
            << u"MesesSP"_s << 12 << u"20/11/2026"_s << QDate(2026, 11, 20) << u"Noviembre"_s;
    }
    void calendarioMenusDeMes()
    {
        QFETCH(QString, menu);
        QFETCH(int, mes);
        QFETCH(QString, inicio);
        QFETCH(QDate, esperada);
        QFETCH(QString, cabecera);
        QLineEdit campo(inicio);
        TFCalendario d;
        d.SetIdioma(u"es"_s);
        QVERIFY(d.Preparar(&campo, QDate(1900, 1, 1), QDate(2026, 12, 17)));
        const QList<QAction *> items = d.findChild<QMenu *>(menu)->actions();
        QCOMPARE(items.size(), 12);
        // trigger() runs the item without opening the menu. The items are in month order from
        // index 0, so March, month 3, is item 2.
        items.at(mes - 1)->trigger();
        QCOMPARE(d.Calendario1()->Fecha(), esperada);
        QCOMPARE(d.FechaElegida(), esperada);
        QCOMPARE(d.Mes()->text(), cabecera);
    }

    // The hidden year box follows the bounds; it and the menus stay out of sight.
    void calendarioCajaDeAnyos()
    {
        TFCalendario d;
        QSpinBox *anys = d.UpDown();
        QCOMPARE(d.findChild<QSpinBox *>(u"UpDown"_s), anys);
        // The range before any bounds are set. With bounds the box takes their years, and a null
        // date stands for no bound and opens that side to 0 or 3000.
        QCOMPARE(std::pair(anys->minimum(), anys->maximum()), std::pair(1000, 3000));
        QLineEdit campo;
        QVERIFY(d.Preparar(&campo, QDate(1900, 1, 1), QDate(2026, 12, 17)));
        QCOMPARE(std::pair(anys->minimum(), anys->maximum()), std::pair(1900, 2026));
        d.FijarMinimo(QDate());
        d.FijarMaximo(QDate());
        QCOMPARE(std::pair(anys->minimum(), anys->maximum()), std::pair(0, 3000));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(!anys->isEnabled());
        QVERIFY(!anys->isVisible());
        QVERIFY(!d.findChild<QLineEdit *>(u"Anys"_s)->isVisible());
        QVERIFY(!d.MesesSP()->isVisible() && !d.MesesCAT()->isVisible());
    }

    // What the user sees, with any font: every month name fits its label and the line naming
    // today sits whole just below the calendar, inside the dialog.
    void calendarioDisposicion()
    {
        TFCalendario d;
        d.SetIdioma(u"val"_s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QFontMetrics medida(d.Mes()->font());
        // Both languages are measured in the label's font, since the label shows names from either
        // menu whatever the dialog's language is.
        for (QMenu *menu : {d.MesesSP(), d.MesesCAT()})
            for (QAction *item : menu->actions())
                QVERIFY2(medida.horizontalAdvance(item->text()) <= d.Mes()->contentsRect().width(),
                         qPrintable(item->text()));
        QVERIFY(medida.horizontalAdvance(u"2026"_s) <= d.Anyo()->contentsRect().width());
        const TCalendario *c = d.Calendario1();
        const QLabel *hoy = c->Etiqueta();
        QCOMPARE(hoy->parentWidget(), &d);
        QVERIFY(hoy->isVisible());
        // QRect::bottomLeft() is the last pixel still inside, so one pixel further down is the
        // first one below the calendar, with no gap and no overlap.
        QCOMPARE(hoy->geometry().topLeft(), c->geometry().bottomLeft() + QPoint(0, 1));
        QCOMPARE(hoy->width(), c->width());
        QVERIFY(d.rect().contains(hoy->geometry()));
        QVERIFY(QFontMetrics(hoy->font()).horizontalAdvance(hoy->text()) <= hoy->width());
        QVERIFY(QFontMetrics(hoy->font()).height() <= hoy->height());
    }

    // The line follows the control to a new parent; once someone destroys it, it is forgotten.
    void calendarioEtiqueta()
    {
        // Must be declared before the calendar, which becomes its child: locals are destroyed in
        // reverse order, so the calendar leaves its parent first and the window does not delete an
        // object on the stack.
        QWidget ventana;
        TCalendario c;
        QVERIFY(!c.Etiqueta()->parentWidget());
        c.setParent(&ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        c.move(10, 20);
        QCOMPARE(c.Etiqueta()->parentWidget(), &ventana);
        QVERIFY(c.Etiqueta()->isVisible());
        QCOMPARE(c.Etiqueta()->geometry().topLeft(), QPoint(10, 20 + c.height()));
        // The label belongs to the parent window and may go before the calendar does. Afterwards
        // the calendar must report null, and resizing or changing the language must not touch the
        // old label.
        delete c.Etiqueta();
        QVERIFY(!c.Etiqueta());
        c.resize(200, 140);
        c.SetcIdioma(TCalendario::idCatalan);
        QCOMPARE(c.NombresDias().first(), u"dl"_s);
    }

    void calendarioRejilla()
    {
        TCalendario c;
        c.resize(197, 150);
        c.SetFecha(QDate(2026, 12, 9)); // December 2026 begins on a Tuesday
        // Arguments are column and row, with Monday as column 0 and the weeks from row 1. The 1st
        // falls in column 1, so a cell's day is (row - 1) * 7 + column: (3, 5) gives 31, while (4,
        // 5) would give 32 and is empty, as is (0, 1).
        QCOMPARE(c.DiaDeCelda(0, 1), -1);
        QCOMPARE(c.DiaDeCelda(1, 1), 1);
        QCOMPARE(c.DiaDeCelda(3, 5), 31);
        QCOMPARE(c.DiaDeCelda(4, 5), -1);
        QVERIFY(c.EsHoy(3, 3)); // Thursday 17
        QVERIFY(c.EsSeleccionada(2, 2));
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QSignalSpy cambios(&c, &TCalendario::cambiado);
        // The cell before the 1st is empty: the click changes nothing and emits no signal.
        QTest::mouseClick(&c, Qt::LeftButton, {}, c.RectCelda(0, 1).center());
        QCOMPARE(c.Fecha(), QDate(2026, 12, 9));
        QCOMPARE(cambios.size(), 0);
        // Column 4 of row 3 is 2 * 7 + 4 = 18, a day after "today", so the control on its own sets
        // no upper bound.
        QTest::mouseClick(&c, Qt::LeftButton, {}, c.RectCelda(4, 3).center());
        QCOMPARE(c.Fecha(), QDate(2026, 12, 18));
        QCOMPARE(c.NombresDias().first(), u"lun"_s);
        c.SetcIdioma(TCalendario::idCatalan);
        QCOMPARE(c.NombresDias().first(), u"dl"_s);
        QCOMPARE(c.Etiqueta()->text(), u"Avuí es: 17/12/2026"_s);
    }

    // The date button of a page: the picked day lands in the field as "dd/mm/yyyy" and the
    // field's exit check runs after any closing, so a picked date is checked like a typed one.
    void calendarioDesdeUnCampo_data()
    {
        QTest::addColumn<bool>("elegir");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("double click on a day") << true << u"05/12/2026"_s;
        QTest::newRow("closed by its border") << false << u"1/12/2026"_s;
    }
    void calendarioDesdeUnCampo()
    {
        QFETCH(bool, elegir);
        QFETCH(QString, esperado);
        QWidget pagina;
        auto *campo = new TPBEditEx(&pagina);
        // Written with one digit for the day, so an untouched field can be told from one rewritten
        // as "dd/mm/yyyy".
        campo->setObjectName(u"fechaac"_s);
        campo->setText(u"1/12/2026"_s);
        pagina.show();
        // The spy must be in place before the calendar opens, because the exit check is made
        // before AbrirCalendario() returns.
        QSignalSpy salidas(campo, &TPBEditEx::salida);
        QString mes;
        cuandoModal([&](QDialog *d) {
            auto *cal = qobject_cast<TFCalendario *>(d);
            QVERIFY(cal);
            mes = cal->Mes()->text();
            if (elegir) {
                TCalendario *c = cal->Calendario1();
                // Column 5 of the first week is Saturday 5 December 2026. The double click picks
                // the day and closes the dialog in one go.
                QTest::mouseDClick(c, Qt::LeftButton, {}, c->RectCelda(5, 1).center());
            } else {
                d->close();
            }
        });
        AbrirCalendario(campo, u"val"_s);
        QCOMPARE(campo->text(), esperado);
        QCOMPARE(salidas.size(), 1);
        QCOMPARE(mes, u"Desembre"_s);
    }

    void seleccion()
    {
        const QString ruta = listas() + u"Tipos_via.xml"_s;
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kSeleccion.toUtf8());
        f.close();
        TFseleccion d;
        QVERIFY(d.CargarLista(ruta)); // a hidden column's width is never read
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), u"Tipos de vía"_s);
        QVERIFY(!d.vista()->isColumnHidden(1)); // "n" shows the column
        QVERIFY(d.vista()->isColumnHidden(2));  // empty hides it
        // The middle column is marked "s" for export and still counts. The third takes part in the
        // export although it is hidden, but not in the search, where it is marked "N".
        QCOMPARE(d.ColumnasExportacion, (QList<int>{0, 1, 2}));
        QCOMPARE(d.ColumnasBusqueda, (QList<int>{0, 1}));
        QVERIFY(d.opcion1()->isVisible() && d.opcion2()->isVisible());
        QCOMPARE(d.opcion2()->text(), u"Por Nombre"_s);
        QCOMPARE(d.etiqueta()->text(), u"Código:"_s);
        QCOMPARE(d.botonAceptar()->text(), u"&Aceptar"_s);
        // Coloured by change of the first column: the repeated "AV" stays white.
        const auto fondo = [&](int fila) {
            // Reads the colour from the model, so the row needs no painting and may be out of
            // sight.
            return d.modelo()->index(fila, 0).data(Qt::BackgroundRole).value<QColor>();
        };
        QCOMPARE(fondo(0), selectores::colorCrema());
        QCOMPARE(fondo(1), QColor(Qt::white));
        QCOMPARE(fondo(2), selectores::colorCrema());

        d.opcion2()->setChecked(true);
        QCOMPARE(d.etiqueta()->text(), u"Nombre:"_s);
        // "av" matches Avenida in row 0 and "avi" moves on to Avinguda in row 1, so the result
        // shows that the search ran on the name.
        QTest::keyClicks(d.cajaBusqueda(), u"avin"_s);
        pulsar(d.cajaBusqueda(), Qt::Key_Return);
        QVERIFY(d.Aceptado());
        // The values come in column order, hidden ones included, and "(vacio)" has become an empty
        // text.
        QCOMPARE(d.Valores, (QStringList{u"AV"_s, u"Avinguda"_s, QString()}));
    }

    // A short list never leaves its first row: the grid shows every row however small the
    // dialog is made, and a search only moves the current row. A longer one brings the
    // match to the top.
    void seleccionListaCorta_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<bool>("desplaza");
        // Ten rows is the limit between the two behaviours: up to ten the grid keeps them all in
        // sight, from eleven it scrolls.
        QTest::newRow("nine rows") << 9 << u"C08"_s << false;
        QTest::newRow("ten rows") << 10 << u"c10"_s << false;
        QTest::newRow("eleven rows") << 11 << u"C10"_s << true;
        QTest::newRow("forty rows") << 40 << u"C30"_s << true;
    }
    void seleccionListaCorta()
    {
        QFETCH(int, filas);
        QFETCH(QString, buscado);
        QFETCH(bool, desplaza);
        const QString ruta = listas() + u"corta.xml"_s;
        QVERIFY(escribir(ruta, listaSeleccion(filas)));
        TFseleccion d;
        QVERIFY(d.CargarLista(ruta));
        // Asks for a height too small for the rows before showing, so a short list is seen whole
        // only if the picker keeps its grid tall enough.
        d.resize(d.width(), 120);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClicks(d.cajaBusqueda(), buscado);
        // The number in the code gives the row: "C08" is 8, so row 7. That works because the codes
        // are consecutive from C01.
        const int fila = buscado.mid(1).toInt() - 1;
        QCOMPARE(d.filaActual(), fila);
        const QRect visible = d.vista()->viewport()->rect();
        QVERIFY(visible.contains(d.vista()->visualRect(d.modelo()->index(fila, 0))));
        if (desplaza) {
            QVERIFY(d.vista()->rowAt(0) > 0);
        } else {
            QCOMPARE(d.vista()->rowAt(0), 0);
            // With row 0 at the top and the last row inside the viewport, the whole list is in
            // sight.
            QVERIFY(visible.contains(d.vista()->visualRect(d.modelo()->index(filas - 1, 0))));
        }
    }

    // The towns' selection list of the lists folder, and only that one, loads behind the
    // waiting window, repainted as the rows come; the window goes with the load.
    void seleccionMunicipiosConEspera_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("espera");
        QTest::newRow("Municipios.xml") << u"Municipios.xml"_s << true;
        QTest::newRow("written in another case") << u"MUNICIPIOS.XML"_s << true;
        QTest::newRow("another list") << u"Provincias.xml"_s << false;
    }
    void seleccionMunicipiosConEspera()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, espera);
        // Needed because the waiting window depends on the file being in the main window's lists
        // folder, and this object is what names that folder.
        PrincipalMinima principal(m_dir.path() + u"/"_s);
        QVERIFY(escribir(listas() + nombre, listaSeleccion(60)));
        ContadorEspera contador;
        qApp->installEventFilter(&contador);
        TFseleccion d;
        // The result is kept and checked only after the filter is removed, since a failed check
        // returns at once.
        const bool cargada = d.CargarLista(listas() + nombre);
        qApp->removeEventFilter(&contador);
        QVERIFY(cargada);
        QCOMPARE(d.modelo()->rowCount(), 60);
        // Shown with its caption, and repainted at least once the rows are in.
        if (espera)
            QVERIFY2(contador.pintadas >= 2, qPrintable(QString::number(contador.pintadas)));
        else
            QCOMPARE(contador.pintadas, 0);
        // The load must take its waiting window with it: it may still exist, but not visibly.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != u"FEspera" || !w->isVisible());
    }

    void seleccionUnaColumnaYErrores()
    {
        QString una = kSeleccion;
        // The lower-case "n" makes this match the second column alone, because replace() minds the
        // case. Only the code can then be searched, and with nothing to choose between, the option
        // buttons are hidden.
        una.replace(u"<busqueda>S</busqueda><oculto>n</oculto>"_s,
                    u"<busqueda>N</busqueda><oculto>n</oculto>"_s);
        const QString ruta = listas() + u"una.xml"_s;
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(una.toUtf8());
        f.close();
        cuandoModal([](QDialog *d) {
            auto *s = qobject_cast<TFseleccion *>(d);
            QVERIFY(s->panelBusqueda()->isVisible());
            QVERIFY(!s->opcion1()->isVisible() && !s->opcion2()->isVisible());
            QTest::keyClicks(s->cajaBusqueda(), u"pz"_s);
            pulsar(s->cajaBusqueda(), Qt::Key_Return);
        });
        const auto valores = ElegirDeLista(nullptr, ruta);
        QVERIFY(valores);
        // The row of "PZ" has two cells in the file, and the missing third is filled with an empty
        // text, so the result has one value per column.
        QCOMPARE(*valores, (QStringList{u"PZ"_s, u"Plaza"_s, QString()}));

        QFile mal(listas() + u"mal.xml"_s);
        QVERIFY(mal.open(QIODevice::WriteOnly));
        // The elements are left open, so the file exists but does not parse. The caller gets
        // nothing and the user one message.
        mal.write("<form><config>");
        mal.close();
        QVERIFY(!ElegirDeLista(nullptr, mal.fileName()));
        QCOMPARE(dialogos::mostrados().size(), 1);
    }

    void tamanyoEmpresa()
    {
        TFTamanyoempresas d(1);
        QCOMPARE(d.windowTitle(), u"Grandària de l'empresa/entitat"_s);
        QCheckBox autonoma;
        QCheckBox seleccion;
        d.SetCasillas(&autonoma, &seleccion);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // With neither of the page's boxes ticked the picker opens on its first choice, so there
        // is a choice from the start.
        QVERIFY(d.Cempresa_auto()->isChecked() && !d.Cempresa_sel()->isChecked());
        // The two boxes behave as a pair with one of them ticked: ticking the second clears the
        // first, and unticking it brings the first back. The third click leaves the second ticked
        // for the accept below.
        QTest::mouseClick(d.Cempresa_sel(), Qt::LeftButton);
        QVERIFY(!d.Cempresa_auto()->isChecked());
        QTest::mouseClick(d.Cempresa_sel(), Qt::LeftButton);
        QVERIFY(d.Cempresa_auto()->isChecked());
        QTest::mouseClick(d.Cempresa_sel(), Qt::LeftButton);
        QTest::mouseClick(d.findChild<QPushButton *>(u"Aceptar"_s), Qt::LeftButton);
        QVERIFY(d.Aceptado());
        // The page's boxes are written on accepting, both of them, so the pair on the page agrees
        // with the picker's.
        QVERIFY(seleccion.isChecked() && !autonoma.isChecked());
        QCOMPARE(TFTamanyoempresas(0).windowTitle(), u"Tamaño de la empresa/entidad"_s);
    }

    // What the page buttons call: the page's fields preset the picker and receive the choice;
    // a cancel leaves them as they were.
    void rellenarCamposDeLaPagina()
    {
        // These calls take no Entorno and get folder and language from the main window, so it must
        // exist before the first of them.
        PrincipalMinima principal(m_dir.path() + u"/"_s);
        QWidget pagina;
        QLineEdit cnae09(u"011"_s, &pagina);
        QLineEdit tipoac(&pagina);
        QLineEdit municipioemp(u"Vieja"_s, &pagina), provinciaemp(u"Vieja"_s, &pagina);
        QLineEdit nmunicipioemp(u"001"_s, &pagina), nprovinciaemp(u"01"_s, &pagina);
        pagina.show();

        cuandoModal([](QDialog *d) {
            auto *c = qobject_cast<TFCnae *>(d);
            pulsar(c->vista(), Qt::Key_Down);
            pulsar(c->vista(), Qt::Key_Return);
        });
        QVERIFY(RellenarCnae(&cnae09, ModoCnae::Cnae09));
        QCOMPARE(cnae09.text(), u"012"_s); // from the page's 011, one row down
        cuandoModal([](QDialog *d) { d->reject(); });
        QVERIFY(!RellenarCnae(&cnae09, ModoCnae::Cnae09));
        QCOMPARE(cnae09.text(), u"012"_s);

        // The page's field is empty, so the picker opens on its first row, code 10, and Enter
        // takes that one.
        cuandoModal([](QDialog *d) { pulsar(qobject_cast<TFCnae *>(d)->vista(), Qt::Key_Return); });
        QVERIFY(RellenarCnae(&tipoac, ModoCnae::TipoAccidente));
        QCOMPARE(tipoac.text(), u"Contacto con corriente"_s); // the text, never the code

        cuandoModal([](QDialog *d) { d->reject(); });
        QVERIFY(!RellenarMunicipio(&municipioemp, &provinciaemp, &nmunicipioemp, &nprovinciaemp));
        // Joins the four fields in one comparison: two names and the codes "001" and "01", as the
        // page had them.
        QCOMPARE(municipioemp.text() + provinciaemp.text() + nmunicipioemp.text() +
                     nprovinciaemp.text(),
                 u"ViejaVieja00101"_s);
        cuandoModal([](QDialog *d) {
            auto *p = qobject_cast<TFpobl *>(d);
            QTest::keyClicks(p->cajaBusqueda(), u"alco"_s);
            pulsar(p->cajaBusqueda(), Qt::Key_Return);
        });
        QVERIFY(RellenarMunicipio(&municipioemp, &provinciaemp, &nmunicipioemp, &nprovinciaemp));
        QCOMPARE((QStringList{municipioemp.text(), provinciaemp.text(), nmunicipioemp.text(),
                              nprovinciaemp.text()}),
                 (QStringList{u"Alcoi/Alcoy"_s, u"Alicante/Alacant"_s, u"007"_s, u"03"_s}));

        const QStringList cabecera{u"Apartado"_s, u"Grupo"_s, u"Causa"_s, u"Código"_s};
        // The page keeps a section as a table whose first row is the headings; the causes follow
        // from row 1. The call has to keep that row and replace the rest.
        QList<QStringList> seccion{cabecera, {u"INDIVIDUALES"_s, u"0"_s, u"x"_s, u"29"_s}};
        cuandoModal([](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            QVERIFY(c->modelo()->marcada(c->FilaNoProceden()));
            // Code 29 is ticked on opening, so ticking 2101 asks first. The Yes is set inside the
            // steps, just before the question can come up.
            dialogos::responderSiguiente(QMessageBox::Yes);
            c->Marcar(filaDe(*c, u"2101"_s));
            QTest::mouseClick(c->botonAceptar(), Qt::LeftButton);
        });
        QVERIFY(RellenarCausas(&pagina, 2, seccion));
        QCOMPARE(seccion.size(), 2);
        QCOMPARE(seccion.at(0), cabecera);
        QCOMPARE(seccion.at(1),
                 (QStringList{u"INDIVIDUALES"_s, u"Actuaciones"_s, u"Prisa"_s, u"2101"_s}));
    }

    // The page's town opens as the current row when the list holds it with the page's codes;
    // accepting at once keeps it. A name alone opens on the first town that begins so.
    void municipioDeLaPagina_data()
    {
        QTest::addColumn<QStringList>("pagina");   // name, town code, province code
        QTest::addColumn<QStringList>("abierto");  // current row on opening: name, town code
        QTest::addColumn<QStringList>("aceptado"); // the page after Enter: name, province, codes
        // Row 7, "Castelló de la Plana", begins with the same name and comes first, so only the
        // codes can lead to row 8.
        QTest::newRow("the report's own town")
            << QStringList{u"Castelló"_s, u"257"_s, u"46"_s} << QStringList{u"Castelló"_s, u"257"_s}
            << QStringList{u"Castelló"_s, u"Valencia/València"_s, u"257"_s, u"46"_s};
        QTest::newRow("a name without codes")
            << QStringList{u"Castelló"_s, QString(), QString()}
            << QStringList{u"Castelló de la Plana"_s, u"040"_s}
            << QStringList{u"Castelló de la Plana"_s, u"Castellón/Castelló"_s, u"040"_s, u"12"_s};
        // One code alone is not enough: province 46 agrees but town 999 is not in the list, so the
        // picker falls back on the search by beginning.
        QTest::newRow("codes the list does not hold")
            << QStringList{u"Castelló"_s, u"999"_s, u"46"_s}
            << QStringList{u"Castelló de la Plana"_s, u"040"_s}
            << QStringList{u"Castelló de la Plana"_s, u"Castellón/Castelló"_s, u"040"_s, u"12"_s};
        QTest::newRow("the first of its name")
            << QStringList{u"Castelló de la Plana"_s, u"040"_s, u"12"_s}
            << QStringList{u"Castelló de la Plana"_s, u"040"_s}
            << QStringList{u"Castelló de la Plana"_s, u"Castellón/Castelló"_s, u"040"_s, u"12"_s};
    }
    void municipioDeLaPagina()
    {
        QFETCH(QStringList, pagina);
        QFETCH(QStringList, abierto);
        QFETCH(QStringList, aceptado);
        PrincipalMinima principal(m_dir.path() + u"/"_s);
        QWidget ventana;
        // The province's field starts with a text that no case expects back, so it shows whether
        // accepting fills it in.
        QLineEdit municipioemp(pagina.at(0), &ventana), provinciaemp(u"Castelló"_s, &ventana);
        QLineEdit nmunicipioemp(pagina.at(1), &ventana), nprovinciaemp(pagina.at(2), &ventana);
        ventana.show();
        QStringList alAbrir;
        cuandoModal([&](QDialog *d) {
            auto *p = qobject_cast<TFpobl *>(d);
            QVERIFY(p);
            const int fila = p->filaActual();
            alAbrir = QStringList{p->modelo()->celda(fila, 0), p->modelo()->celda(fila, 1)};
            // The search box shows the page's name without searching for it, otherwise the first
            // case would have moved from row 8 to row 7.
            QCOMPARE(p->cajaBusqueda()->text(), pagina.at(0));
            pulsar(p->cajaBusqueda(), Qt::Key_Return);
        });
        QVERIFY(RellenarMunicipio(&municipioemp, &provinciaemp, &nmunicipioemp, &nprovinciaemp));
        QCOMPARE(alAbrir, abierto);
        QCOMPARE((QStringList{municipioemp.text(), provinciaemp.text(), nmunicipioemp.text(),
                              nprovinciaemp.text()}),
                 aceptado);
    }

    // The pickers find the main window's lists folder whatever case it is written in.
    void entornoDeLaVentanaPrincipal()
    {
        // The main window's folder is still the parent one, so the pickers have to find "listas"
        // where they would expect "Listas", also on file systems that tell the two apart.
        QVERIFY(QDir().rename(m_dir.path() + u"/Listas"_s, m_dir.path() + u"/listas"_s));
        PrincipalMinima principal(m_dir.path() + u"/"_s);
        principal.idioma = 1;
        const Entorno e = selectores::EntornoPrincipal();
        QCOMPARE(e.idioma, 1);
        // Compares resolved paths, since the folder may be given with a trailing slash or through
        // a link.
        QCOMPARE(QDir(e.carpetaListas).canonicalPath(),
                 QDir(m_dir.path() + u"/listas"_s).canonicalPath());
        // Built with no arguments, the picker must take its Entorno from the main window. The
        // activity list loads with language 1 as well, with the usual 67 rows.
        TFCnae d;
        QVERIFY(d.CargarCnae09());
        QCOMPARE(d.modelo()->rowCount(), 67);
    }
};

// Creates the QApplication that the widgets need and runs the slots of the class. The class
// carries Q_OBJECT in a .cpp file, so its generated code has to be included after it, in this same
// file.
QTEST_MAIN(TestSelectores)
#include "tst_selectores.moc"
