// The two page tables as the user reads them: the attached documents and the causes of the
// accident. Every cell shows its whole text, as the lines its row was measured for, one under
// another inside the cell, whatever fonts the machine has; the rows follow every change of the
// table at once, also while the attachment dialog is still open.

#include "tests/listas/ListasPrueba.h"
#include "tests/paginas/InformePrueba.h"
#include "tests/selectores/ModalPrueba.h"
#include "tests/support/TextoPintado.h"

#include "gui/Dialogos.h"
#include "report/UComportamientos.h"
#include "report/UFrame_base.h"
#include "report/paginas/UFc2_ctf.h"
#include "report/paginas/Uframe_entidadespag2.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/selectores/Ucausas.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace qlm;
using namespace Qt::StringLiterals;

namespace {

// The pieces of text painted inside one cell of the table.
QList<prueba::TrozoTexto> enCelda(const QList<prueba::TrozoTexto> &trozos, const QRect &celda)
{
    QList<prueba::TrozoTexto> dentro;
    for (const prueba::TrozoTexto &t : trozos) {
        if (celda.contains(t.caja.center().toPoint()))
            dentro.append(t);
    }
    return dentro;
}

// The cell's rectangle in the table's own coordinates.
QRect rectCelda(const QTableWidget *tabla, int fila, int columna)
{
    return tabla->visualRect(tabla->model()->index(fila, columna))
        .translated(tabla->viewport()->pos());
}

// Lines painted in each shown cell of the row; every cell reads its whole text, inside the
// cell, its lines one under another (data from the same left edge).
QList<int> comprobarFila(QTableWidget *tabla, int fila)
{
    const QList<prueba::TrozoTexto> trozos = prueba::textoPintado(tabla);
    QList<int> lineasPorCelda;
    for (int c = 0; c < tabla->columnCount(); ++c) {
        if (tabla->columnWidth(c) == 0)
            continue;
        const QRect celda = rectCelda(tabla, fila, c);
        const QString texto = textoCelda(tabla, fila, c);
        const QList<prueba::TrozoTexto> aqui = enCelda(trozos, celda);
        const auto lineas = prueba::lineasPintadas(aqui);
        const QString leido = prueba::textoLeido(lineas);
        const QString donde =
            u"row %1 column %2: \"%3\" read as \"%4\""_s.arg(fila).arg(c).arg(texto, leido);
        [&] {
            QVERIFY2(prueba::sinBlancos(leido) == prueba::sinBlancos(texto), qPrintable(donde));
            QVERIFY2(prueba::dentro(aqui, celda), qPrintable(donde));
            for (qsizetype i = 1; i < lineas.size(); ++i) {
                const QRectF antes = lineas.at(i - 1).first().caja;
                const QRectF ahora = lineas.at(i).first().caja;
                QVERIFY2(ahora.top() > antes.top() + antes.height() / 2, qPrintable(donde));
                if (fila > 0)
                    QVERIFY2(std::abs(ahora.left() - antes.left()) <= 1, qPrintable(donde));
            }
        }();
        if (QTest::currentTestFailed())
            return {};
        lineasPorCelda.append(int(lineas.size()));
    }
    return lineasPorCelda;
}

// Every row: its cells read whole and it is 18 pixels for each line of its tallest cell.
void comprobarTabla(QTableWidget *tabla)
{
    for (int f = 0; f < tabla->rowCount(); ++f) {
        const QList<int> lineas = comprobarFila(tabla, f);
        if (QTest::currentTestFailed())
            return;
        const int mas = std::max(1, *std::max_element(lineas.cbegin(), lineas.cend()));
        QVERIFY2(
            tabla->rowHeight(f) == 18 * mas,
            qPrintable(u"row %1: %2 px for %3 lines"_s.arg(f).arg(tabla->rowHeight(f)).arg(mas)));
    }
}

} // namespace

class TstPaginasTablas : public QObject
{
    Q_OBJECT

    // No blank, comma, hyphen or full stop in the program's folder: a path in it has no
    // place to break but the ones its file name brings, and it is too long for one line.
    QTemporaryDir m_dir{QDir::tempPath() + u"/tablasdelaspaginasdelinformeXXXXXX"_s};
    QTemporaryDir m_usuario;
    std::unique_ptr<prueba::PrincipalInforme> m_principal;
    QPointer<TFSolProgramas> m_ventana;

    QString fichero(const QString &nombre)
    {
        const QString ruta = m_usuario.filePath(nombre);
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write("datos");
        return ruta;
    }

    // Runs the attachments page's add command with `dentro` acting on the open dialog.
    void conDialogo(const std::function<void(TFc2_ctf *)> &dentro)
    {
        TFrame_entidadespag5 *pagina = m_ventana->Frame_pag51;
        QVERIFY2(prueba::enVentanaModal<TFc2_ctf>(
                     u"the attachment dialog"_s, [pagina] { pagina->Action1()->trigger(); },
                     [&dentro](TFc2_ctf *d) {
                         dentro(d);
                         if (d->isVisible())
                             d->Cancelar->trigger();
                     }),
                 "the attachment dialog did not open");
    }

    static void anadir(TFc2_ctf *d, const QString &descripcion, const QString &ruta)
    {
        d->descripcion->setText(descripcion);
        dialogos::responderFichero(ruta);
        d->bt_ruta->click();
        d->Aceptar->trigger();
    }

    // Every cause of the list picked in the picker, as the user does.
    static void elegirCausas(Tframe_entidadespag2 *pagina)
    {
        prueba::cuandoModal([](QDialog *d) {
            auto *c = qobject_cast<TFcausas *>(d);
            QVERIFY(c);
            for (int f = 0; f < c->Filas().size(); ++f) {
                if (c->Filas().at(f).codigo.size() == 4)
                    c->Marcar(f);
            }
            QTest::mouseClick(c->botonAceptar(), Qt::LeftButton);
        });
        QTest::mouseClick(prueba::control<QPushButton>(pagina, u"Bcausa1"_s), Qt::LeftButton);
    }

    // The causes list of the tests. Texts with slashes and long words: places where a word
    // processor would break a line and the grids' count does not.
    void escribirCausas()
    {
        prueba::escribirLista(
            m_principal->carpeta + u"Listas/"_s, u"causes.bd"_s,
            {u"Código\tCausa"_s, u"1\tCONDICIONES MATERIALES DE TRABAJO"_s,
             u"11\tLugar de trabajo"_s,
             u"1101\tSuperficie/suelo/pavimento/resbaladizo/irregular/inestable"_s,
             u"12\tEspacios de trabajo/zonas de paso/escaleras/rampas/plataformas y "
             u"pasarelas"_s,
             u"1201\tHuecos sin proteger"_s,
             u"1202\tFalta de orden y limpieza en la zona de trabajo, con materiales, "
             u"herramientas y restos de embalajes por el suelo (también en zonas de paso)"_s,
             u"19\tNo proceden causas"_s});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_principal = std::make_unique<prueba::PrincipalInforme>(m_dir.path());
        dialogos::setModoPrueba(true);
        escribirCausas();
    }
    void init()
    {
        dialogos::limpiar();
        QDir(m_principal->carpetaSolicitudes()).removeRecursively();
        QDir().mkpath(m_principal->carpetaSolicitudes());
        QVERIFY(m_principal->crearInforme(u"Nuevoinforme"_s));
        m_ventana = prueba::abrirVentana(u"Nuevoinforme"_s);
    }

    void cleanup() { delete m_ventana.data(); }

    // The first document added is shown whole while the dialog is still open for the next,
    // and after it closes; so are the documents added after it.
    void adjuntos_data()
    {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("lineas"); // of its row at least
        QTest::newRow("file name without extension")
            << u"Foto"_s << u"fotoaccidentesinextension"_s << 1;
        QTest::newRow("description on two lines")
            << u"Fotografía del lugar del accidente, desde la puerta"_s << u"foto.jpg"_s << 2;
        QTest::newRow("file name with blanks and a comma")
            << u"Informe"_s << u"informe del servicio de prevención ajeno, mediciones de ruido"_s
            << 2;
    }
    void adjuntos()
    {
        QFETCH(QString, descripcion);
        QFETCH(QString, nombre);
        QFETCH(int, lineas);
        m_ventana->PCPrincipal->setCurrentIndex(1);
        TFrame_entidadespag5 *pagina = m_ventana->Frame_pag51;
        QTest::mouseClick(pagina->Si(), Qt::LeftButton);
        QTableWidget *tabla = pagina->Tabla();
        const QString copia = m_principal->carpetaSolicitudes() + u"Nuevoinforme/"_s + nombre;
        conDialogo([&](TFc2_ctf *d) {
            anadir(d, descripcion, fichero(nombre));
            QVERIFY(d->isVisible());
            QCOMPARE(textoCelda(tabla, 1, 1), copia);
            QVERIFY(tabla->rowHeight(1) >= 18 * lineas);
            comprobarTabla(tabla);
            if (QTest::currentTestFailed())
                return;
            anadir(d, u"Segundo documento"_s, fichero(u"segundo-" + nombre));
            comprobarTabla(tabla);
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(tabla->rowCount(), 3);
        comprobarTabla(tabla);
        // The current row in bold still shows its whole text.
        tabla->setCurrentCell(1, 0);
        comprobarTabla(tabla);
        QVERIFY(prueba::sinBlancos(
                    prueba::textoLeido(prueba::lineasPintadas(prueba::textoPintado(tabla))))
                    .contains(prueba::sinBlancos(nombre)));
    }

    // Text without a place to break, longer than its column: it breaks at the column's width,
    // the row grows, and every line is drawn in the table's own font, the current row too.
    void sinRupturas_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("actual"); // the row is the current one
        QTest::newRow("cause of 100 characters") << u"causas"_s << false;
        QTest::newRow("path of 138 characters") << u"adjuntos"_s << false;
        QTest::newRow("path of 138 characters, current row in bold") << u"adjuntos"_s << true;
    }
    void sinRupturas()
    {
        QFETCH(QString, tabla);
        QFETCH(bool, actual);
        QTableWidget *t = nullptr;
        int fila = 1;
        int columna = 1;
        QString texto;
        if (tabla == u"causas") {
            // The cause picked in the picker from the list, as the user does.
            const QString causa = QString(100, u'x').replace(7, 1, u'/');
            prueba::escribirLista(m_principal->carpeta + u"Listas/"_s, u"causes.bd"_s,
                                  {u"Código\tCausa"_s, u"1\tCONDICIONES MATERIALES"_s,
                                   u"11\tLugar de trabajo"_s, u"1101\t"_s + causa});
            m_ventana->PCPrincipal->setCurrentIndex(2);
            Tframe_entidadespag2 *pagina = m_ventana->frame_pag21;
            elegirCausas(pagina);
            escribirCausas(); // the shared list back for the other tests
            t = pagina->Tabla();
            columna = 2;
            texto = causa;
        } else {
            m_ventana->PCPrincipal->setCurrentIndex(1);
            TFrame_entidadespag5 *pagina = m_ventana->Frame_pag51;
            QTest::mouseClick(pagina->Si(), Qt::LeftButton);
            t = pagina->Tabla();
            const QString carpeta = m_principal->carpetaSolicitudes() + u"Nuevoinforme/"_s;
            const QString nombre = QString(138 - carpeta.size(), u'y');
            conDialogo([&](TFc2_ctf *d) { anadir(d, u"Foto"_s, fichero(nombre)); });
            texto = carpeta + nombre;
            QCOMPARE(texto.size(), 138);
        }
        QCOMPARE(textoCelda(t, fila, columna), texto);
        t->setCurrentCell(actual ? fila : 0, 0);
        QCOMPARE(bool(t->selectionModel()->isRowSelected(fila)), actual);
        comprobarTabla(t);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(t->rowHeight(fila) >= 2 * 18, qPrintable(QString::number(t->rowHeight(fila))));
        // Every line in the cell's own font, at its own size.
        const auto *delegado = qobject_cast<const DelegadoTablaPagina *>(t->itemDelegate());
        QVERIFY(delegado);
        const QFontMetricsF propia(delegado->Fuente(t->font(), false, actual));
        const auto lineas =
            prueba::lineasPintadas(enCelda(prueba::textoPintado(t), rectCelda(t, fila, columna)));
        QVERIFY(lineas.size() >= 2);
        for (const auto &linea : lineas) {
            for (const prueba::TrozoTexto &trozo : linea)
                QCOMPARE(qRound(trozo.caja.height()), qRound(propia.ascent() + propia.descent()));
        }
    }

    // A change of a column's width, or of a cell, gives the rows their heights at once.
    void filasSiguenLosCambios()
    {
        m_ventana->PCPrincipal->setCurrentIndex(1);
        TFrame_entidadespag5 *pagina = m_ventana->Frame_pag51;
        QTest::mouseClick(pagina->Si(), Qt::LeftButton);
        QTableWidget *tabla = pagina->Tabla();
        conDialogo([&](TFc2_ctf *d) {
            anadir(d, u"Parte de lesiones del servicio médico"_s, fichero(u"parte"_s));
        });
        // The path, without a place to break, takes two lines; the description one.
        QCOMPARE(tabla->rowHeight(1), 36);
        tabla->setColumnWidth(0, 120);
        QCOMPARE(tabla->rowHeight(1), 54);
        comprobarTabla(tabla);
        ponerCelda(tabla, 1, 0, u"Parte"_s);
        QCOMPARE(tabla->rowHeight(1), 36);
        comprobarTabla(tabla);
    }

    // The causes chosen in the picker: section, heading and cause each read whole.
    void causas()
    {
        m_ventana->PCPrincipal->setCurrentIndex(2);
        Tframe_entidadespag2 *pagina = m_ventana->frame_pag21;
        elegirCausas(pagina);
        QTableWidget *tabla = pagina->Tabla();
        QCOMPARE(tabla->rowCount(), 4);
        QCOMPARE(textoCelda(tabla, 1, 2),
                 u"Superficie/suelo/pavimento/resbaladizo/irregular/inestable"_s);
        // Lines broken after a blank, comma, hyphen or full stop, and a stretch without one
        // where a line is full: the first cause, slashes only, takes two lines (34 characters
        // a line), the second heading three and the last cause five.
        QCOMPARE(tabla->rowHeight(1), 2 * 18);
        QCOMPARE(tabla->rowHeight(2), 3 * 18);
        QCOMPARE(tabla->rowHeight(3), 5 * 18);
        comprobarTabla(tabla);
    }
};

QTEST_MAIN(TstPaginasTablas)
#include "tst_paginas_tablas.moc"
