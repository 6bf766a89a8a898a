// The pickers and the calendar opened from the buttons of the report's pages: each finds by
// typing, hands its choice to the page's fields and changes nothing when cancelled; the
// causes chosen for a section, a user's "other" cause among them, survive a save and reopen.

#include "tests/listas/ListasPrueba.h"
#include "tests/paginas/InformePrueba.h"
#include "tests/selectores/ModalPrueba.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "docs/Clock.h"
#include "gui/Dialogos.h"
#include "listas/ModeloLista.h"
#include "report/paginas/Uframe_entidadespag1.h"
#include "report/paginas/Uframe_entidadespag2.h"
#include "report/paginas/Uframe_entidadespag4.h"
#include "report/selectores/Calendario.h"
#include "report/selectores/UCnae.h"
#include "report/selectores/UFCalendario.h"
#include "report/selectores/Ucausas.h"
#include "report/selectores/Upobl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace qlm;
using namespace Qt::StringLiterals;
using prueba::control;
using prueba::cuandoModal;
using prueba::escribirLista;

namespace {

// Takes the row the search leaves current: the text goes to the search box, but Return goes to the
// list itself. QVERIFY needs a function returning void, and when it fails it leaves only this
// helper, not the test that called it.
void aceptarEscribiendo(QDialog *d, const QString &texto)
{
    auto *lista = qobject_cast<selectores::DialogoLista *>(d);
    QVERIFY(lista);
    QTest::keyClicks(lista->cajaBusqueda(), texto);
    QTest::keyClick(lista->vista(), Qt::Key_Return);
}

// Finds a cause by its code with a linear search and gives -1 when the list lacks it. The index
// serves both for Filas() and as the row of the picker's view, of Marcar and of marcada.
int filaDe(const TFcausas &d, const QString &codigo)
{
    for (int i = 0; i < d.Filas().size(); ++i) {
        if (d.Filas().at(i).codigo == codigo)
            return i;
    }
    return -1;
}

// Reads the codes from column 3 in table order, starting at row 1 because row 0 holds no cause.
// Every later row must have an item in column 3, since its text is read without a check for null.
QStringList codigos(const QTableWidget *tabla)
{
    QStringList lista;
    for (int f = 1; f < tabla->rowCount(); ++f)
        lista << tabla->item(f, 3)->text();
    return lista;
}

} // namespace

// The program folder and its lists are made once for the class, while the report R1 and the clock
// are set again before each test. A test opens its windows through abrir(), arms cuandoModal with
// what to do in the picker, then clicks the page's button and reads the page's fields or table.
class TstPaginasSelectores : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the temporary folder it works in is removed.
    std::unique_ptr<prueba::PrincipalInforme> m_principal;
    // QPointer turns null when a window is destroyed elsewhere, so cleanup() can delete every
    // entry, even that of a window a test has already closed.
    QList<QPointer<TFSolProgramas>> m_ventanas;

    // Each call opens another window on the same report, which lets a test save, close and read
    // the report back. The window is noted for cleanup(), so tests don't delete it themselves.
    TFSolProgramas *abrir()
    {
        TFSolProgramas *v = prueba::abrirVentana(u"R1"_s);
        m_ventanas.append(v);
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_principal = std::make_unique<prueba::PrincipalInforme>(m_dir.path());
        dialogos::setModoPrueba(true);
        const QString listas = m_principal->carpeta + u"Listas/"_s;
        // Each list is a line of headings and then one entry per line, its columns split by tabs.
        // Only 412 begins with 41, so typing those two digits can settle on one activity.
        escribirLista(listas, u"cnaes09.bd"_s,
                      {u"Código\tActividad"_s, u"011\tCultivos no perennes"_s,
                       u"021\tSilvicultura y otras actividades forestales"_s,
                       u"412\tConstrucción de edificios"_s});
        // The order matters: the accident type test accepts without typing and expects the first
        // entry, code 10.
        escribirLista(listas, u"accidente.bd"_s,
                      {u"Código\tTipo de accidente"_s, u"10\tContacto con corriente"_s,
                       u"20\tAhogamiento"_s});
        // The town code is written as a bare 9, while page 1 is expected to show 009. The province
        // code 03 ties the town to its name in the list written next.
        escribirLista(
            listas, u"MUNICIPIOS.bd"_s,
            {u"Provincia\tMunicipio\tNombre"_s, u"46\t250\tValència"_s, u"03\t9\tAlcoi/Alcoy"_s});
        escribirLista(
            listas, u"PROVINCIAS.bd"_s,
            {u"Código\tProvincia"_s, u"03\tAlicante/Alacant"_s, u"46\tValencia/València"_s});
        // The length of the code gives the level: 1 is a section, 11 a heading and 1101 a cause.
        // Codes 19 and 29 are the "No proceden causas" of sections 1 and 2, and 1199 is the entry
        // for a cause the user writes.
        escribirLista(listas, u"causes.bd"_s,
                      {u"Código\tCausa"_s, u"1\tMATERIALES"_s, u"11\tLocales"_s,
                       u"1101\tSuelo resbaladizo"_s, u"1102\tHuecos sin proteger"_s,
                       u"1199\tOtros (especificar)."_s, u"19\tNo proceden causas"_s,
                       u"2\tINDIVIDUALES"_s, u"21\tActuaciones"_s, u"2101\tPrisa"_s,
                       u"29\tNo proceden causas"_s});
    }

    void init()
    {
        dialogos::limpiar();
        m_principal->cargarTextos();
        // The old reports go before R1 is created, so what one test saved is not read by the next.
        QDir(m_principal->carpetaSolicitudes()).removeRecursively();
        QDir().mkpath(m_principal->carpetaSolicitudes());
        QVERIFY(m_principal->crearInforme(u"R1"_s));
        // Without this, a cause written by the user in one test would still be on the list of new
        // causes in the next.
        QFile::remove(m_principal->carpeta + u"Listas/causesnoves.bd"_s);
        // Fixes today as 17 December 2026; the calendar test relies on it for the month shown and
        // for the cell it clicks.
        Clock::setOverride(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    }

    // Qt Test runs this after a failed test too, so windows left open by an early return are also
    // deleted and the clock override never reaches the next test.
    void cleanup()
    {
        Clock::clearOverride();
        for (const auto &v : std::as_const(m_ventanas))
            delete v.data();
        m_ventanas.clear();
    }

    void paginaUno_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("tecleado"); // empty: cancel the picker
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QStringList>("esperados");
        // Paired by position with the expected texts: town name, province name, town code,
        // province code.
        const QStringList municipio{u"municipioemp"_s, u"provinciaemp"_s, u"nmunicipioemp"_s,
                                    u"nprovinciaemp"_s};
        QTest::newRow("town") << u"Bsoli"_s << u"alc"_s << municipio
                              << QStringList{u"Alcoi/Alcoy"_s, u"Alicante/Alacant"_s, u"009"_s,
                                             u"03"_s};
        QTest::newRow("town cancelled")
            << u"Bsoli"_s << QString() << municipio
            << QStringList{u"Vieja"_s, u"Vieja"_s, u"Vieja"_s, u"Vieja"_s};
        QTest::newRow("activity code") << u"Bcnae09empresa"_s << u"41"_s
                                       << QStringList{u"cnae09empresa"_s} << QStringList{u"412"_s};
        QTest::newRow("activity code cancelled")
            << u"Bcnae09empresa"_s << QString() << QStringList{u"cnae09empresa"_s}
            << QStringList{u"Vieja"_s};
        // The "x" is never typed, as this picker's search box is hidden; it only keeps the row
        // from being run as a cancelled one.
        QTest::newRow("accident type, its text")
            << u"Btipoac"_s << u"x"_s << QStringList{u"tipoac"_s}
            << QStringList{u"Contacto con corriente"_s};
    }
    void paginaUno()
    {
        QFETCH(QString, boton);
        QFETCH(QString, tecleado);
        QFETCH(QStringList, campos);
        QFETCH(QStringList, esperados);
        TFSolProgramas *v = abrir();
        v->PCPrincipal->setCurrentIndex(0);
        // A known old text tells a field left alone from one that was emptied or rewritten, which
        // is what the cancelled rows check.
        for (const QString &c : campos)
            control<QLineEdit>(v->Frame_pag11, c)->setText(u"Vieja"_s);
        // This field starts empty instead, and Return then takes the first accident type of the
        // list.
        if (boton == u"Btipoac")
            control<QLineEdit>(v->Frame_pag11, u"tipoac"_s)->clear();
        auto *b = control<QPushButton>(v->Frame_pag11, boton);
        // A click on a disabled button does nothing, so the picker would not open and a cancelled
        // row would pass without having tested it.
        QVERIFY(b->isEnabled());
        // Armed before the click, because the click does not return until the modal picker has
        // closed. The captures by reference are therefore still alive when this runs.
        cuandoModal([&](QDialog *d) {
            if (tecleado.isEmpty())
                QTest::mouseClick(qobject_cast<selectores::DialogoLista *>(d)->botonCancelar(),
                                  Qt::LeftButton);
            else if (boton == u"Btipoac") // its search box is hidden
                QTest::keyClick(qobject_cast<TFCnae *>(d)->vista(), Qt::Key_Return);
            else
                aceptarEscribiendo(d, tecleado);
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QStringList valores;
        for (const QString &c : campos)
            valores << control<QLineEdit>(v->Frame_pag11, c)->text();
        QCOMPARE(valores, esperados);
        QVERIFY(dialogos::mostrados().isEmpty());
    }

    // A picked date lands in the field and goes through the field's own exit rules: on
    // page 1 the accepted accident date is also copied into the empty leave date.
    void calendarios()
    {
        TFSolProgramas *v = abrir();
        v->PCPrincipal->setCurrentIndex(0);
        auto *fechaac = control<QLineEdit>(v->Frame_pag11, u"fechaac"_s);
        auto *fechabaja = control<QLineEdit>(v->Frame_pag11, u"fechabaja"_s);
        // Takes the column and row of the calendar's grid and double-clicks the centre of that
        // cell, which chooses the day and closes the dialog.
        const auto dobleClicEnDia = [](QDialog *d, int columna, int fila) {
            TCalendario *c = qobject_cast<TFCalendario *>(d)->Calendario1();
            QTest::mouseDClick(c, Qt::LeftButton, {}, c->RectCelda(columna, fila).center());
        };
        cuandoModal([&](QDialog *d) {
            // The test has put no date in the field, so the calendar opens on the overridden
            // clock's day.
            QCOMPARE(qobject_cast<TFCalendario *>(d)->FechaElegida(), QDate(2026, 12, 17));
            // 1 December 2026 is a Tuesday, so the week from 30 November to 6 December is row 1,
            // and its Saturday is column 5 counting Monday as 0.
            dobleClicEnDia(d, 5, 1); // Saturday 5 December 2026
        });
        QTest::mouseClick(control<QPushButton>(v->Frame_pag11, u"bt_fechaac"_s), Qt::LeftButton);
        QCOMPARE(fechaac->text(), u"05/12/2026"_s);
        QCOMPARE(fechabaja->text(), u"05/12/2026"_s);

        v->PCPrincipal->setCurrentIndex(4);
        auto *fechainv = control<QLineEdit>(v->Frame_pag41, u"fechainv"_s);
        // A loosely written date is read as day, month, year: 3 February 2010. The next-month
        // button keeps the day and gives 3 March, and Return accepts it, written back padded as
        // 03/03/2010.
        fechainv->setText(u"3-2-2010"_s);
        cuandoModal([&](QDialog *d) {
            auto *cal = qobject_cast<TFCalendario *>(d);
            QCOMPARE(cal->FechaElegida(), QDate(2010, 2, 3));
            QTest::mouseClick(cal->Siguiente(), Qt::LeftButton);
            QTest::keyClick(cal->Calendario1(), Qt::Key_Return);
        });
        QTest::mouseClick(control<QPushButton>(v->Frame_pag41, u"bt_fechainv"_s), Qt::LeftButton);
        QCOMPARE(fechainv->text(), u"03/03/2010"_s);
        QVERIFY(dialogos::mostrados().isEmpty());
    }

    void causasSobrevivenAGuardarYReabrir()
    {
        TFSolProgramas *v = abrir();
        v->PCPrincipal->setCurrentIndex(2);
        auto *pagina = v->frame_pag21;
        cuandoModal([](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            QTableView *vista = c->vista();
            // visualRect gives viewport coordinates, so the click must go to the viewport and not
            // to the view.
            const auto clic = [&](int fila) {
                QTest::mouseClick(vista->viewport(), Qt::LeftButton, {},
                                  vista->visualRect(vista->model()->index(fila, 2)).center());
            };
            clic(filaDe(*c, u"1101"_s));
            clic(filaDe(*c, u"1199"_s));
            // The cause goes to the agency and the list of new causes in Windows-1252: a
            // letter it has no byte for is not taken.
            prueba::teclear(c->cajaOtro(), u"Cable suelto\u0141"_s);
            // The written cause has to be accepted in its own box first; only then does accepting
            // the picker carry it to the page.
            QTest::mouseClick(c->botonAceptarOtro(), Qt::LeftButton);
            QTest::mouseClick(c->botonAceptar(), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(pagina, u"Bcausa1"_s), Qt::LeftButton);
        cuandoModal([](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            c->Marcar(c->FilaNoProceden());
            QTest::mouseClick(c->botonAceptar(), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(pagina, u"Bcausa2"_s), Qt::LeftButton);
        // 1199 was ticked, but the table gets 1198: the written cause receives a code of its own
        // and 1199 stays as the entry for writing others. The 29 comes from the second section's
        // picker.
        QCOMPARE(codigos(pagina->Tabla()), (QStringList{u"1101"_s, u"1198"_s, u"29"_s}));
        QCOMPARE(pagina->Tabla()->item(2, 2)->text(), u"Cable suelto"_s);
        QVERIFY(pagina->ApartadoConCausas(1) && pagina->ApartadoConCausas(2));
        QVERIFY(!pagina->ApartadoConCausas(3));
        // Saved before closing, as the second window knows the causes only from the report and the
        // lists on disk.
        QVERIFY(v->Guardar());
        v->close();

        TFSolProgramas *w = abrir();
        w->PCPrincipal->setCurrentIndex(2);
        auto *otra = w->frame_pag21;
        QCOMPARE(codigos(otra->Tabla()), (QStringList{u"1101"_s, u"1198"_s, u"29"_s}));
        // Stays false if the picker never opens, so the check after the click fails in that case
        // as well.
        bool marcadas = false;
        cuandoModal([&](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            const int anadida = filaDe(*c, u"1198"_s);
            // The test for a negative row comes first, so that at() is not reached with -1. The
            // written cause must be back as a ticked entry with its text, and 1199 unticked.
            marcadas = anadida >= 0 && c->Filas().at(anadida).texto == u"Cable suelto" &&
                       c->modelo()->marcada(anadida) &&
                       c->modelo()->marcada(filaDe(*c, u"1101"_s)) &&
                       !c->modelo()->marcada(filaDe(*c, u"1199"_s)) && !c->NoProcedenVisible();
            QTest::mouseClick(c->botonCancelar(), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(otra, u"Bcausa1"_s), Qt::LeftButton);
        QVERIFY(marcadas);
        QCOMPARE(codigos(otra->Tabla()), (QStringList{u"1101"_s, u"1198"_s, u"29"_s}));
        QVERIFY(dialogos::mostrados().isEmpty());
    }

    // The page's hidden "Editar" and "Eliminar", run as the actions they are: editing opens
    // the picker on the row's section and refuses a "No proceden causas" beside another cause
    // of it, or a cause the table already holds.
    void accionesOcultasDeCausas_data()
    {
        QTest::addColumn<QString>("accion");
        // Counted with the heading row as 0, so 1, 2 and 3 are the causes 1101, 1198 and 2101.
        QTest::addColumn<int>("fila");
        QTest::addColumn<QStringList>("quitar"); // codes unticked in the picker
        QTest::addColumn<QString>("poner");      // code ticked, "19" for no causes
        QTest::addColumn<QStringList>("quedan");
        QTest::addColumn<QString>("aviso");
        const QStringList todas{u"1101"_s, u"1198"_s, u"2101"_s};
        QTest::newRow("edit to another cause")
            << u"Editar"_s << 1 << QStringList{u"1101"_s} << u"1102"_s
            << QStringList{u"1102"_s, u"1198"_s, u"2101"_s} << QString();
        // Unticking 1101 still leaves 1198 in section 1, so code 19 is refused and the whole edit
        // is dropped: 1101 stays in the table too.
        QTest::newRow("no causes beside another cause")
            << u"Editar"_s << 1 << QStringList{u"1101"_s} << u"19"_s << todas
            << u"En este apartado ya se ha escogido otra causa diferente a \"No proceden "
               u"causas\", si desea introducir \"No proceden causas\" usted deberá eliminar "
               u"todas las causas referentes a este apartado, y posteriormente añadir el "
               u"apartado señalando que \"No proceden causas\"."_s;
        // Row 2 is 1198, and the 1101 ticked for it is already in row 1.
        QTest::newRow("a cause the table holds")
            << u"Editar"_s << 2 << QStringList{} << u"1101"_s << todas
            << u"En este apartado ya se ha escogido una causa igual a la escogida."_s;
        QTest::newRow("edit cancelled")
            << u"Editar"_s << 1 << QStringList{} << QString() << todas << QString();
        QTest::newRow("delete") << u"Eliminar"_s << 2 << QStringList{} << QString()
                                << QStringList{u"1101"_s, u"2101"_s} << QString();
    }
    void accionesOcultasDeCausas()
    {
        QFETCH(QString, accion);
        QFETCH(int, fila);
        QFETCH(QStringList, quitar);
        QFETCH(QString, poner);
        QFETCH(QStringList, quedan);
        QFETCH(QString, aviso);
        TFSolProgramas *v = abrir();
        v->PCPrincipal->setCurrentIndex(2);
        auto *pagina = v->frame_pag21;
        // Fills section 1 directly, without the picker. Each cause is its section, heading, text
        // and code, in the order of the table's columns.
        pagina->AplicarApartado(1,
                                {{u"MATERIALES"_s, u"Locales"_s, u"Suelo resbaladizo"_s, u"1101"_s},
                                 {u"MATERIALES"_s, u"Locales"_s, u"Cable suelto"_s, u"1198"_s}});
        pagina->AplicarApartado(2, {{u"INDIVIDUALES"_s, u"Actuaciones"_s, u"Prisa"_s, u"2101"_s}});
        // No command shows them.
        QVERIFY(!pagina->findChild<QWidget *>(u"SpeedButton2"_s)->isVisible());
        QVERIFY(!pagina->findChild<QWidget *>(u"SpeedButton3"_s)->isVisible());
        // Both actions work on the table's current row, so it has to be set before either is
        // triggered.
        pagina->Tabla()->setCurrentCell(fila, 0);
        // Read before the action runs, because a successful edit replaces the code in this row.
        const QString editado = pagina->Tabla()->item(fila, 3)->text();
        QString buscado;
        cuandoModal([&](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            buscado = c->cajaBusqueda()->text();
            if (poner.isEmpty()) {
                QTest::mouseClick(c->botonCancelar(), Qt::LeftButton);
                return;
            }
            // Marcar switches a tick over, so the same call unticks these codes and ticks the new
            // one below.
            for (const QString &codigo : quitar)
                c->Marcar(filaDe(*c, codigo));
            c->Marcar(poner == u"19" ? c->FilaNoProceden() : filaDe(*c, poner));
            QTest::mouseClick(c->botonAceptar(), Qt::LeftButton);
        });
        (accion == u"Editar" ? pagina->Action3() : pagina->Action2())->trigger();
        QCOMPARE(codigos(pagina->Tabla()), quedan);
        if (accion == u"Editar") // the picker searched by the row's code
            QCOMPARE(buscado, editado);
        const auto mostrados = dialogos::mostrados();
        // Runs before the text is compared: a wrong count ends the test here, so first() is not
        // called on an empty list.
        QCOMPARE(mostrados.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty())
            QCOMPARE(mostrados.first().texto, aviso);
    }
};

QTEST_MAIN(TstPaginasSelectores)
#include "tst_paginas_selectores.moc"
