// The rules of the report pages that need no widget: required fields, the stored rows of a
// grid, attachment names, template pieces, text wrapping, field checks and key filters.

#include "checks/UAvisos.h"
#include "checks/UCadenas.h"
#include "report/Obligatorios.h"
#include "report/PlantillaHTML.h"
#include "report/SeccionesInforme.h"
#include "report/UComportamientos.h"

#include <QTest>

using namespace qlm;
using obligatorios::Control;
using obligatorios::Falta;
using obligatorios::Maestro;
using obligatorios::Miembro;

// Both list types become columns of the required-field table, and column values travel through
// QVariant, so the element lists are declared as meta-types here, before the first addColumn that
// names them.
Q_DECLARE_METATYPE(QList<Control>)
Q_DECLARE_METATYPE(QList<Falta>)

namespace {

// Builds an edit that is required unless told otherwise and leaves the remaining fields at the
// defaults of Control. The label is the name in capitals, so an expected fault for "a" reads {"A",
// "a"}: first the label shown to the user, then the name of the control that takes the focus.
Control edicion(const QString &nombre, bool vacio, bool obligado = true)
{
    Control c;
    c.clase = Control::Clase::Edicion;
    c.nombre = nombre;
    c.etiqueta = nombre.toUpper();
    c.vacio = vacio;
    c.obligado = obligado;
    return c;
}

// The initialiser order is kind, has text, is ticked. An edit master is judged by its text, so the
// tick is left false.
Maestro maestroEdicion(bool conTexto)
{
    return {Maestro::Clase::Edicion, conTexto, false};
}

Maestro maestroCasilla(bool marcado)
{
    return {Maestro::Clase::Casilla, false, marcado};
}

// Builds one box of a required group. The members describe the whole group, so boxes of the same
// group are given the same list. The label stays unset because a group fault carries nombreGrupo
// ("Sexo") instead.
Control casilla(const QString &nombre, bool primero, QList<Miembro> miembros)
{
    Control c;
    c.clase = Control::Clase::Casilla;
    c.nombre = nombre;
    c.primeroDeGrupo = primero;
    c.grupoObligado = true;
    c.nombreGrupo = QStringLiteral("Sexo");
    c.miembros = std::move(miembros);
    return c;
}

} // namespace

// Table-driven checks of functions that take plain values, so no window is built. Qt Test calls
// the slot with the _data suffix first, then runs the slot of the same name once per row. A new
// rule is usually tested by adding a row, without touching the checking slot.
class TstReportReglas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void obligatorios_data();
    void obligatorios();
    void mensajeVacio();
    void filasAGuardar_data();
    void filasAGuardar();
    void adjuntos_data();
    void adjuntos();
    void tablaPorIdTomaLaUltima();
    void bloqueMemo_data();
    void bloqueMemo();
    void filasPlantilla();
    void envolver_data();
    void envolver();
    void comprobaciones_data();
    void comprobaciones();
    void teclas_data();
    void teclas();
};

// The order of the controls in a row matters, because the faults are expected in that same order.
// An empty second column means that the controls shown must raise no fault.
void TstReportReglas::obligatorios_data()
{
    QTest::addColumn<QList<Control>>("controles");
    QTest::addColumn<QList<Falta>>("faltas");

    const auto n = [](const QString &s) { return s.toUpper(); };
    QTest::newRow("empty required edit")
        << QList<Control>{edicion(QStringLiteral("a"), true)}
        << QList<Falta>{{n(QStringLiteral("a")), QStringLiteral("a")}};
    QTest::newRow("filled or not required")
        << QList<Control>{edicion(QStringLiteral("a"), false),
                          edicion(QStringLiteral("b"), true, false)}
        << QList<Falta>{};
    {
        // The second edit is a copy of the disabled one and differs in name, label and the white
        // flag. One fault, on "b", therefore shows that the white flag alone makes a disabled edit
        // count as required.
        Control apagado = edicion(QStringLiteral("a"), true);
        apagado.habilitado = false;
        Control blanco = apagado;
        blanco.nombre = QStringLiteral("b");
        blanco.etiqueta = QStringLiteral("B");
        blanco.blanco = true;
        QTest::newRow("disabled edit only when white")
            << QList<Control>{apagado, blanco}
            << QList<Falta>{{QStringLiteral("B"), QStringLiteral("b")}};
    }
    {
        // compoFoco names another control to receive the focus, so the fault keeps the label "A"
        // but points to "Ba". The second row adds a ticked check-box master and leaves compoFoco
        // set: the fault then goes back to the edit "a", so the kind of master outranks the
        // button.
        Control conBoton = edicion(QStringLiteral("a"), true);
        conBoton.compoFoco = QStringLiteral("Ba");
        QTest::newRow("focus button takes the error")
            << QList<Control>{conBoton}
            << QList<Falta>{{QStringLiteral("A"), QStringLiteral("Ba")}};
        conBoton.maestro = maestroCasilla(true);
        QTest::newRow("check-box master focuses the edit")
            << QList<Control>{conBoton} << QList<Falta>{{QStringLiteral("A"), QStringLiteral("a")}};
    }
    {
        // Both edits are empty and required, and just their masters differ. The dependent of the
        // empty master is skipped and the dependent of the filled one is reported, so a missing
        // fault here comes from the master and not from the field.
        Control dep = edicion(QStringLiteral("a"), true);
        dep.maestro = maestroEdicion(false);
        Control dep2 = edicion(QStringLiteral("b"), true);
        dep2.maestro = maestroEdicion(true);
        QTest::newRow("edit master: only when it has text")
            << QList<Control>{dep, dep2}
            << QList<Falta>{{QStringLiteral("B"), QStringLiteral("b")}};
        dep.maestro = maestroCasilla(false);
        dep2.maestro = maestroCasilla(true);
        QTest::newRow("check-box master: only when ticked")
            << QList<Control>{dep, dep2}
            << QList<Falta>{{QStringLiteral("B"), QStringLiteral("b")}};
        // The dependent is still empty and required, but a master that is neither an edit nor a
        // check box gives no condition to test, and the field is left out.
        dep.maestro = {Maestro::Clase::Otro, false, false};
        QTest::newRow("master of another kind imposes nothing")
            << QList<Control>{dep} << QList<Falta>{};
    }
    {
        // The disabled white memo keeps the name "m" of the enabled one. If it were reported, a
        // second {"M", "m"} entry would appear and the list comparison would fail. This is where a
        // memo differs from an edit, for which the white flag does bring the fault back.
        Control memo = edicion(QStringLiteral("m"), true);
        memo.clase = Control::Clase::Memo;
        Control blanco = memo;
        blanco.habilitado = false;
        blanco.blanco = true;
        Control tabla = memo;
        tabla.clase = Control::Clase::Tabla;
        tabla.nombre = QStringLiteral("t");
        tabla.etiqueta = QStringLiteral("T");
        QTest::newRow("memo and table; a disabled memo never, white or not")
            << QList<Control>{memo, blanco, tabla}
            << QList<Falta>{{QStringLiteral("M"), QStringLiteral("m")},
                            {QStringLiteral("T"), QStringLiteral("t")}};
    }
    {
        // Three unticked members with a default master, which places no condition on them: the
        // group counts as unanswered. The three boxes share this list, and primeroDeGrupo decides
        // that "h" reports on behalf of the group, which keeps it to one fault instead of three.
        const QList<Miembro> ninguno{{false, {}}, {false, {}}, {false, {}}};
        QTest::newRow("required group with nothing ticked: one error on its first box")
            << QList<Control>{casilla(QStringLiteral("h"), true, ninguno),
                              casilla(QStringLiteral("m"), false, ninguno),
                              casilla(QStringLiteral("o"), false, ninguno)}
            << QList<Falta>{{QStringLiteral("Sexo"), QStringLiteral("h")}};
        QList<Miembro> uno = ninguno;
        // The ticked member is the last one, so the search has to go through the whole list and
        // not stop at the box being examined.
        uno[2].marcado = true;
        QTest::newRow("one ticked member answers the group")
            << QList<Control>{casilla(QStringLiteral("h"), true, uno)} << QList<Falta>{};
        // With no applicable member there is nothing the user could tick, so a required group
        // raises no fault.
        const QList<Miembro> noAplican{{false, maestroEdicion(false)},
                                       {false, maestroEdicion(false)}};
        QTest::newRow("members depending on an empty edit do not apply")
            << QList<Control>{casilla(QStringLiteral("h"), true, noAplican)} << QList<Falta>{};
        // One applicable member is enough to keep the group required: the first one depends on an
        // edit with text. Neither is ticked, so the fault falls on the first box again.
        const QList<Miembro> aplican{{false, maestroEdicion(true)}, {false, maestroCasilla(false)}};
        QTest::newRow("members whose master has text still apply")
            << QList<Control>{casilla(QStringLiteral("h"), true, aplican)}
            << QList<Falta>{{QStringLiteral("Sexo"), QStringLiteral("h")}};
        Control apagado = casilla(QStringLiteral("h"), true, ninguno);
        apagado.habilitado = false;
        QTest::newRow("disabled first member: no error")
            << QList<Control>{apagado} << QList<Falta>{};
    }
}

// QCOMPARE on the lists checks length, order and both parts of each fault, so a duplicate or a
// swapped pair fails as well as a missing one.
void TstReportReglas::obligatorios()
{
    QFETCH(QList<Control>, controles);
    QFETCH(QList<Falta>, faltas);
    QCOMPARE(obligatorios::comprobar(controles), faltas);
}

// The first argument is the language index: 0 gives Spanish and 1 Valencian. Index 2 is expected
// to give the same sentence as 1, so a message table indexed by language must cover it.
void TstReportReglas::mensajeVacio()
{
    QCOMPARE(obligatorios::mensajeVacio(0, QStringLiteral("NIF")),
             QStringLiteral("El campo \"NIF\" no puede estar vacío."));
    QCOMPARE(obligatorios::mensajeVacio(1, QStringLiteral("NIF")),
             QStringLiteral("El camp \"NIF\" no pot estar buit."));
    QCOMPARE(obligatorios::mensajeVacio(2, QStringLiteral("NIF")),
             QStringLiteral("El camp \"NIF\" no pot estar buit."));
}

// The title row is dropped and one empty row is added at the end, so the number of stored rows
// equals the number of grid rows: 3 gives 3, 1 gives 1. A grid without rows stores nothing, not
// even the empty row.
void TstReportReglas::filasAGuardar_data()
{
    QTest::addColumn<QList<QStringList>>("rejilla");
    QTest::addColumn<QList<QStringList>>("guardadas");
    const QStringList titulo{QStringLiteral("Descripción"), QStringLiteral("Ruta")};
    const QStringList vacia{QString(), QString()};
    const QStringList a{QStringLiteral("a"), QStringLiteral("a.pdf")};
    const QStringList b{QStringLiteral("b"), QStringLiteral("b.pdf")};
    QTest::newRow("title and two rows: three stored, the last empty")
        << QList<QStringList>{titulo, a, b} << QList<QStringList>{a, b, vacia};
    QTest::newRow("title and one empty row: two empty")
        << QList<QStringList>{titulo, vacia} << QList<QStringList>{vacia, vacia};
    QTest::newRow("title only: one empty")
        << QList<QStringList>{titulo} << QList<QStringList>{vacia};
    QTest::newRow("no rows") << QList<QStringList>{} << QList<QStringList>{};
}

// The 2 is the width of the grid. With a title alone there is no data row to copy, and the added
// row must still come out with two empty cells.
void TstReportReglas::filasAGuardar()
{
    QFETCH(QList<QStringList>, rejilla);
    QFETCH(QList<QStringList>, guardadas);
    QCOMPARE(seccion::filasAGuardar(rejilla, 2), guardadas);
}

// The name is what follows the last separator, whether slash or backslash. The path is a separate
// decision: "..", an empty name and a name with a control character still have a defined name but
// get no path.
void TstReportReglas::adjuntos_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("ruta"); // relative to the reports folder; "-" for none

    QTest::newRow("windows path") << QStringLiteral("C:\\docs\\a.pdf") << QStringLiteral("a.pdf")
                                  << QStringLiteral("R1/a.pdf");
    QTest::newRow("bare name") << QStringLiteral("a b.pdf") << QStringLiteral("a b.pdf")
                               << QStringLiteral("R1/a b.pdf");
    QTest::newRow("climbing out is cut to the name")
        << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd")
        << QStringLiteral("R1/passwd");
    QTest::newRow("mixed separators") << QStringLiteral("x/..\\..\\y.txt")
                                      << QStringLiteral("y.txt") << QStringLiteral("R1/y.txt");
    QTest::newRow("parent folder")
        << QStringLiteral("..") << QStringLiteral("..") << QStringLiteral("-");
    QTest::newRow("ends in a separator")
        << QStringLiteral("docs\\") << QString() << QStringLiteral("-");
    QTest::newRow("control character")
        << QStringLiteral("a\nb") << QStringLiteral("a\nb") << QStringLiteral("-");
}

// Joins the reports folder, the report name and the attachment name. For R1 and "C:\docs\a.pdf"
// the result is "/p/Solicitudes/R1/a.pdf": the stored folders are discarded, so the path stays
// inside the folder of the report.
void TstReportReglas::adjuntos()
{
    QFETCH(QString, guardado);
    QFETCH(QString, nombre);
    QFETCH(QString, ruta);
    QCOMPARE(seccion::nombreAdjunto(guardado), nombre);
    const auto completa =
        seccion::rutaAdjunto(QStringLiteral("/p/Solicitudes/"), QStringLiteral("R1"), guardado);
    // The function returns an optional. value_or turns a missing path into an empty string, so the
    // row fails with a readable difference instead of reading an optional that holds nothing.
    if (ruta == u"-")
        QVERIFY(!completa);
    else
        QCOMPARE(completa.value_or(QString()), QStringLiteral("/p/Solicitudes/") + ruta);
    // A report name that is no folder name gives no path at all.
    QVERIFY(!seccion::rutaAdjunto(QStringLiteral("/p/Solicitudes/"), QStringLiteral(".."),
                                  QStringLiteral("a.pdf")));
}

// Two tables may carry the same id, and then the later one is the one used. Looking up an unknown
// id is not a pure read: it appends a table with that id, which takes the count from 2 to 3.
void TstReportReglas::tablaPorIdTomaLaUltima()
{
    xml::XmlDocument doc = xml::XmlDocument::withDeclaration();
    const auto tablas = FicheroDatos::Getsolicitud(doc).Get_datos().Get_tablas();
    tablas.Add().Set_id(QStringLiteral("t"));
    tablas.Add().Set_id(QStringLiteral("t"));
    const auto tabla = seccion::tablaPorId(tablas, QStringLiteral("t"));
    // Both tables have the id "t", so comparing ids could not tell them apart. Comparing the
    // elements shows that the node at index 1 was returned.
    QCOMPARE(tabla.element(), tablas.Get_tabla(1).element());
    QCOMPARE(tablas.Count(), 2);
    seccion::tablaPorId(tablas, QStringLiteral("u"));
    QCOMPARE(tablas.Count(), 3);
    QCOMPARE(tablas.Get_tabla(2).Get_id(), QStringLiteral("u"));
}

// textos is one less than lineas because the first line completes a paragraph that is already
// open. vacios depends on the memo: three lines leave 13 empty paragraphs in mem4 and none in
// mem2. Text longer than the box is kept whole, so 50 lines in mem3 give 49 further paragraphs.
void TstReportReglas::bloqueMemo_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<int>("textos");
    QTest::addColumn<int>("vacios");
    QTest::newRow("mem4, 3 lines") << QStringLiteral("mem4") << 3 << 2 << 13;
    QTest::newRow("mem2, 3 lines") << QStringLiteral("mem2") << 3 << 2 << 0;
    QTest::newRow("mem1 empty") << QStringLiteral("mem1") << 0 << 0 << 30;
    QTest::newRow("mem3 over its box") << QStringLiteral("mem3") << 50 << 49 << 0;
}

void TstReportReglas::bloqueMemo()
{
    QFETCH(QString, memo);
    QFETCH(int, lineas);
    QFETCH(int, textos);
    QFETCH(int, vacios);
    QStringList texto;
    for (int i = 0; i < lineas; ++i)
        texto << QStringLiteral("linea %1").arg(i);
    const QString bloque = plantilla::bloqueMemo(texto, plantilla::lineasMemo(memo));
    QCOMPARE(
        bloque.count(QStringLiteral("<span class=\"texto0\" xml:space=\"preserve\"></span>"
                                    "<span class=\"textomio1\" xml:space=\"preserve\"> linea ")),
        textos);
    QCOMPARE(
        bloque.count(QStringLiteral(
            "<p class=\"parrafo0\"><span class=\"textomio1\" xml:space=\"preserve\"></span></p>")),
        vacios);
    QVERIFY(bloque.startsWith(lineas ? QStringLiteral("linea 0 </span></p>")
                                     : QStringLiteral(" </span></p>")));
}

// The model row holds one #field# mark per column, and filling the grid repeats the row with the
// cells in their place. The exact comparison includes the CRLF line ends, since the rows are
// pasted into a larger page as they are.
void TstReportReglas::filasPlantilla()
{
    const QString modelo = plantilla::filaModelo(plantilla::Rejilla::Adjuntos, false);
    QCOMPARE(modelo,
             QStringLiteral("<tr>\r\n"
                            "<td class=\"celda42\"><p class=\"parrafo49\"><span class=\"texto0\" "
                            "xml:space=\"preserve\"></span><span class=\"texto98\" "
                            "xml:space=\"preserve\">#c2_ctf1#</span></p>\r\n</td>\r\n"
                            "<td class=\"celda43\"><p class=\"parrafo50\"><span class=\"texto0\" "
                            "xml:space=\"preserve\"></span><span class=\"texto99\" "
                            "xml:space=\"preserve\">#c2_ctf2#</span></p>\r\n</td>\r\n"
                            "</tr>\r\n"));
    const QString borrador = plantilla::filaModelo(plantilla::Rejilla::Causas, true);
    QVERIFY(borrador.contains(u"celda55\"><p class=\"parrafo57\""));
    QVERIFY(borrador.contains(u"texto112\" xml:space=\"preserve\">#mem2_23#"));
    // The ampersand must arrive escaped or the page would stop being well formed. The fourth cell,
    // "19", has no place in the printed row and is dropped. The last check searches the whole
    // markup, so a style class number containing 19 would trip it too.
    const QString filas = plantilla::filasRejilla(
        plantilla::Rejilla::Causas, false,
        {{QStringLiteral("a & b"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("19")},
         {QStringLiteral("c"), QString(), QString(), QString()}});
    QCOMPARE(filas.count(u"<tr>"), 2);
    QVERIFY(filas.contains(u">a &amp; b</span>"));
    QVERIFY(!filas.contains(u"19"));
}

// The result is a count of lines, and empty text counts as one. "aaaa bbbb" has nine characters:
// width 9 keeps it whole and width 8 breaks at the blank. A word longer than the width overflows
// instead of being cut.
void TstReportReglas::envolver_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("columnas");
    QTest::addColumn<int>("lineas");
    QTest::newRow("empty") << QString() << 10 << 1;
    QTest::newRow("exactly fits") << QString(100, u'a') << 100 << 1;
    QTest::newRow("fits with blanks") << QStringLiteral("aaaa bbbb") << 9 << 1;
    QTest::newRow("one break") << QStringLiteral("aaaa bbbb") << 8 << 2;
    QTest::newRow("no break character is never broken") << QString(50, u'x') << 10 << 1;
    // With width 4 the pieces are "aaa,", "bbb-", "ccc." and "ddd". The break comes after the
    // mark, which stays on its line and uses up the fourth column.
    QTest::newRow("breaks after comma, hyphen, stop")
        << QStringLiteral("aaa,bbb-ccc.ddd") << 4 << 4;
    QTest::newRow("quotes are letters") << QStringLiteral("'aa' \"bb\" cc") << 5 << 3;
    // CR LF counts as a single break and a lone LF as another, which gives the three lines a, b
    // and c.
    QTest::newRow("existing line breaks") << QStringLiteral("a\r\nb\nc") << 10 << 3;
    QTest::newRow("three lines") << QStringLiteral("uno dos tres cuatro cinco seis") << 12 << 3;
}

void TstReportReglas::envolver()
{
    QFETCH(QString, texto);
    QFETCH(int, columnas);
    QFETCH(int, lineas);
    QCOMPARE(LineasTextoEnvuelto(texto, columnas), lineas);
}

// The enumerators travel as int and are cast back in the test, so they need no meta-type of their
// own. An accepted text comes back in its normal form and with no message; a refused one comes
// back with a message code.
void TstReportReglas::comprobaciones_data()
{
    QTest::addColumn<int>("comprobacion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("mensaje");
    const int nif = int(Comprobacion::NIF);
    const int fecha = int(Comprobacion::Fecha);
    QTest::newRow("empty is left alone") << nif << QString() << true << QString() << QString();
    QTest::newRow("nif lower case")
        << nif << QStringLiteral("12345678z") << true << QStringLiteral("12345678Z") << QString();
    QTest::newRow("nif with signs keeps them") << nif << QStringLiteral("12.345.678-z") << true
                                               << QStringLiteral("12.345.678-Z") << QString();
    // The letter of a NIF follows from its number: 12345678 leaves 14 when divided by 23, which
    // stands for Z. A is therefore refused, while the lower-case z above is accepted and put in
    // capitals.
    QTest::newRow("bad nif") << nif << QStringLiteral("12345678A") << false << QString()
                             << QStringLiteral("2005");
    QTest::newRow("date rewritten")
        << fecha << QStringLiteral("1-2-2007") << true << QStringLiteral("01/02/2007") << QString();
    QTest::newRow("no date") << fecha << QStringLiteral("31/02/2007") << false << QString()
                             << QStringLiteral("2008");
    QTest::newRow("telephone unchanged")
        << int(Comprobacion::Telefono) << QStringLiteral("961234567") << true
        << QStringLiteral("961234567") << QString();
    QTest::newRow("amount in stored form") << int(Comprobacion::Importe) << QStringLiteral("1234,5")
                                           << true << QStringLiteral("1.234,50") << QString();
}

// The returned text is compared for accepted values alone, so the empty result in a refused row
// makes no promise about what the text holds. The message is compared in both cases and must be
// empty after success.
void TstReportReglas::comprobaciones()
{
    QFETCH(int, comprobacion);
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(QString, resultado);
    QFETCH(QString, mensaje);
    const ResultadoComprobacion r = comprobarTexto(Comprobacion(comprobacion), texto);
    QCOMPARE(r.valido, valido);
    if (valido)
        QCOMPARE(r.texto, resultado);
    QCOMPARE(r.mensaje, mensaje);
}

// Backspace (\b) arrives as a character like the others and must pass both filters, or the user
// could not correct a mistake. Dates let digits, slash and hyphen through; telephones let digits
// through and drop both signs.
void TstReportReglas::teclas_data()
{
    QTest::addColumn<int>("filtro");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("pasan");
    QTest::newRow("date") << int(FiltroTeclas::Fecha) << QStringLiteral("01/2-x a.\b")
                          << QStringLiteral("01/2-\b");
    QTest::newRow("telephone") << int(FiltroTeclas::Telefono) << QStringLiteral("96-12 a/3\b")
                               << QStringLiteral("96123\b");
}

// Each key is judged by itself, without the text typed so far. The filter therefore limits the
// characters, and whether they form a date is left to the field check.
void TstReportReglas::teclas()
{
    QFETCH(int, filtro);
    QFETCH(QString, teclas);
    QFETCH(QString, pasan);
    QString dejadas;
    for (QChar c : teclas) {
        if (teclaPermitida(FiltroTeclas(filtro), c))
            dejadas += c;
    }
    QCOMPARE(dejadas, pasan);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it;
// without that include its meta-object code would not be linked.
QTEST_MAIN(TstReportReglas)
#include "tst_report_reglas.moc"
