// The attached documents of a report through the attachments page and its dialog: files
// added, changed, opened and removed, each a copy in the report's own folder; a copy that
// fails or a second file of the same name writes no row; the yes/no answer and the limit.

#include "tests/paginas/InformePrueba.h"
#include "tests/selectores/ModalPrueba.h"
#include "tests/support/AbridorFalso.h"
#include "tests/support/PistaMostrada.h"

#include "gui/Dialogos.h"
#include "listas/ModeloLista.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"
#include "report/paginas/UFc2_ctf.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/selectores/UFseleccion.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

using namespace qlm;

namespace {

// The message boxes shown, without the file dialogs.
QList<dialogos::Mostrado> mensajes()
{
    QList<dialogos::Mostrado> lista;
    for (const auto &m : dialogos::mostrados()) {
        if (m.icono != dialogos::Icono::Ninguno)
            lista.append(m);
    }
    return lista;
}

} // namespace

class TstPaginasAdjuntos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void anadirVariosYCancelar();
    void rechazado_data();
    void rechazado();
    void teclado();
    void alAbrir_data();
    void alAbrir();
    void tiposDeVia();
    void dialogoDeArranque();
    void botonesDesactivados_data();
    void botonesDesactivados();
    void copiaFallidaNoEscribeFila();
    void modificarYEliminar();
    void cerrarSinGuardar_data();
    void cerrarSinGuardar();
    void abrirAdjunto();
    void respuestaNo();
    void limite();
    void guardarYReabrir();
    void nadaAtraviesaUnEnlace_data();
    void nadaAtraviesaUnEnlace();
    void ficheroTrasEnlace_data();
    void ficheroTrasEnlace();
    void apartadoCambiadoPorEnlace_data();
    void apartadoCambiadoPorEnlace();

private:
    // Runs the page's command with `dentro` acting on the open dialog.
    void conDialogo(QAction *accion, const std::function<void(TFc2_ctf *)> &dentro);
    void anadir(TFc2_ctf *d, const QString &descripcion, const QString &fichero);
    // Modifies the first row, choosing `fichero` for it.
    void sustituirPrimera(const QString &fichero);
    QString fichero(const QString &nombre, const QByteArray &contenido = "datos");
    QString carpetaInforme() const;
    QStringList copias() const;
    // A folder outside the report's holding "importante.txt", which nothing may touch.
    QString carpetaDeFuera();
    static QByteArray leer(const QString &ruta);

    QTemporaryDir m_dir;
    QTemporaryDir m_usuario; // the user's own documents
    std::unique_ptr<prueba::PrincipalInforme> m_principal;
    QPointer<TFSolProgramas> m_ventana;
    TFrame_entidadespag5 *m_pagina = nullptr;
    QTableWidget *m_tabla = nullptr;
    prueba::AbridorFalso m_abridor;
};

void TstPaginasAdjuntos::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_principal = std::make_unique<prueba::PrincipalInforme>(m_dir.path());
    dialogos::setModoPrueba(true);
    QVERIFY(m_abridor.valido());
}

void TstPaginasAdjuntos::init()
{
    dialogos::limpiar();
    m_abridor.limpiar();
    QDir(m_principal->carpetaSolicitudes()).removeRecursively();
    QDir().mkpath(m_principal->carpetaSolicitudes());
    QVERIFY(m_principal->crearInforme(QStringLiteral("R1")));
    m_ventana = prueba::abrirVentana(QStringLiteral("R1"));
    m_ventana->PCPrincipal->setCurrentIndex(1);
    m_pagina = m_ventana->Frame_pag51;
    m_tabla = m_pagina->Tabla();
    QVERIFY(!m_tabla->isEnabled());
    QTest::mouseClick(m_pagina->Si(), Qt::LeftButton);
    QVERIFY(m_tabla->isEnabled());
    QVERIFY(m_pagina->Action1()->isEnabled());
}

void TstPaginasAdjuntos::cleanup()
{
    delete m_ventana.data();
}

QString TstPaginasAdjuntos::fichero(const QString &nombre, const QByteArray &contenido)
{
    const QString ruta = m_usuario.filePath(nombre);
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(contenido);
    return ruta;
}

QString TstPaginasAdjuntos::carpetaInforme() const
{
    return m_principal->carpetaSolicitudes() + QStringLiteral("R1");
}

QStringList TstPaginasAdjuntos::copias() const
{
    return QDir(carpetaInforme()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void TstPaginasAdjuntos::conDialogo(QAction *accion, const std::function<void(TFc2_ctf *)> &dentro)
{
    QVERIFY2(prueba::enVentanaModal<TFc2_ctf>(
                 QStringLiteral("the attachment dialog"), [accion] { accion->trigger(); },
                 [&dentro](TFc2_ctf *d) {
                     dentro(d);
                     if (d->isVisible())
                         d->Cancelar->trigger();
                 }),
             "the attachment dialog did not open");
}

void TstPaginasAdjuntos::anadir(TFc2_ctf *d, const QString &descripcion, const QString &ruta)
{
    d->descripcion->setText(descripcion);
    dialogos::responderFichero(ruta);
    d->bt_ruta->click();
    d->Aceptar->trigger();
}

void TstPaginasAdjuntos::sustituirPrimera(const QString &ruta)
{
    m_tabla->setCurrentCell(1, 0);
    conDialogo(m_pagina->Action3(), [&](TFc2_ctf *d) {
        dialogos::responderFichero(ruta);
        d->bt_ruta->click();
        d->Aceptar->trigger();
    });
}

void TstPaginasAdjuntos::anadirVariosYCancelar()
{
    const QString a = fichero(QStringLiteral("parte.pdf"), "parte");
    const QString b = fichero(QStringLiteral("foto 1.jpg"), "foto");
    const QString c = fichero(QStringLiteral("acta.odt"), "acta");
    QFile::setPermissions(b, QFile::permissions(b) | QFileDevice::ExeOwner);
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        QCOMPARE(d->Aceptar->text(), QStringLiteral("Añadir"));
        anadir(d, QStringLiteral("Parte de accidente"), a);
        // Choosing a file and then another one attaches only the second.
        dialogos::responderFichero(c);
        d->bt_ruta->click();
        anadir(d, QStringLiteral("Foto del lugar"), b);
        anadir(d, QStringLiteral("Acta"), c);
        QVERIFY(d->descripcion->text().isEmpty());
    });
    QCOMPARE(m_tabla->rowCount(), 4);
    QCOMPARE(textoCelda(m_tabla, 1, 0), QStringLiteral("Parte de accidente"));
    QCOMPARE(textoCelda(m_tabla, 2, 1), carpetaInforme() + QStringLiteral("/foto 1.jpg"));
    QCOMPARE(copias(), (QStringList{QStringLiteral("acta.odt"), QStringLiteral("foto 1.jpg"),
                                    QStringLiteral("parte.pdf")}));
    QVERIFY(!(QFile::permissions(carpetaInforme() + QStringLiteral("/foto 1.jpg")) &
              QFileDevice::ExeOwner));
    // The user's own files are never touched.
    QVERIFY(QFile::exists(a) && QFile::exists(b) && QFile::exists(c));
    QVERIFY(mensajes().isEmpty());
}

void TstPaginasAdjuntos::rechazado_data()
{
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<QString>("nombre"); // named in the message
    // Two attachments of one name would share one copy.
    QTest::newRow("mismo nombre") << QStringLiteral("otra/INFORME.pdf")
                                  << QStringLiteral("INFORME.pdf");
    // A name that cannot be a file of the report's folder on every system.
    QTest::newRow("carácter de control")
        << QStringLiteral("otra/acta\u0001.pdf") << QStringLiteral("acta\u0001.pdf");
    // The path enters the report: the agency would receive "?" for the letter.
    QTest::newRow("letra sin byte en el código de envío")
        << QStringLiteral("otra/\u0141\u00f3d\u017a.pdf")
        << QStringLiteral("\u0141\u00f3d\u017a.pdf");
}

void TstPaginasAdjuntos::rechazado()
{
    QFETCH(QString, segundo);
    QFETCH(QString, nombre);
    const QString a = fichero(QStringLiteral("informe.pdf"), "uno");
    QDir().mkpath(m_usuario.filePath(QStringLiteral("otra")));
    const QString b = fichero(segundo, "dos");
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        anadir(d, QStringLiteral("Primero"), a);
        anadir(d, QStringLiteral("Segundo"), b);
        // Refused, and the dialog keeps what the user gave.
        QCOMPARE(d->descripcion->text(), QStringLiteral("Segundo"));
    });
    QCOMPARE(m_tabla->rowCount(), 2);
    QCOMPARE(copias(), QStringList{QStringLiteral("informe.pdf")});
    QFile copia(carpetaInforme() + QStringLiteral("/informe.pdf"));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    QCOMPARE(copia.readAll(), QByteArray("uno"));
    const auto mostrados = mensajes();
    QCOMPARE(mostrados.size(), 1);
    QVERIFY(mostrados.first().texto.contains(nombre));
}

void TstPaginasAdjuntos::teclado()
{
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        // The offscreen platform does not hand activation to a dialog by itself.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->descripcion->setFocus();
        QVERIFY(d->descripcion->hasFocus());
        QTest::keyClick(d->descripcion, Qt::Key_Return);
        QVERIFY(d->bt_ruta->hasFocus());
        QTest::keyClick(d->bt_ruta, Qt::Key_Return);
        QVERIFY(d->bt_visor->hasFocus());
        // Enter on the viewer accepts: with nothing given, the required-field message.
        QTest::keyClick(d->bt_visor, Qt::Key_Return);
        QCOMPARE(mensajes().size(), 1);
        QCOMPARE(mensajes().first().texto, QStringLiteral("Campo de introducción obligatoria"));
        QVERIFY(d->isVisible());
    });
    QCOMPARE(m_tabla->rowCount(), 2);
}

// The dialog opens with the description taking what the user types at once; a path too long
// for its field shows its file name.
void TstPaginasAdjuntos::alAbrir_data()
{
    QTest::addColumn<bool>("modificar");
    QTest::newRow("add") << false;
    QTest::newRow("modify a row with a long path") << true;
}

void TstPaginasAdjuntos::alAbrir()
{
    QFETCH(bool, modificar);
    const QString nombre = QStringLiteral("informe médico.pdf");
    const QString ruta = QStringLiteral("/datos/") + QString(40, u'c') +
                         QStringLiteral("/una carpeta con un nombre muy largo/") +
                         QString(60, u'x') + u'/' + nombre;
    if (modificar) {
        ponerCelda(m_tabla, 1, 0, QStringLiteral("Antes"));
        ponerCelda(m_tabla, 1, 1, ruta);
        m_tabla->setCurrentCell(1, 0);
    }
    conDialogo(modificar ? m_pagina->Action3() : m_pagina->Action1(), [&](TFc2_ctf *d) {
        // The offscreen platform does not hand activation to a dialog by itself.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        for (const char c : QByteArrayLiteral("Parte"))
            QTest::keyClick(d->windowHandle(), c);
        QCOMPARE(d->descripcion->text(), QStringLiteral("Parte"));
        if (!modificar)
            return;
        QCOMPARE(d->ruta->text(), ruta);
        const QString mostrado = d->ruta->TextoMostrado();
        QVERIFY2(mostrado.endsWith(nombre), qPrintable(mostrado));
        QVERIFY(mostrado.startsWith(u'…'));
        QVERIFY(QFontMetrics(d->ruta->font()).horizontalAdvance(mostrado) <= d->ruta->width());
        // The whole path is in the tip, as its characters.
        QCOMPARE(prueba::sinBlancos(prueba::pistaMostrada(d->ruta)),
                 prueba::sinBlancos(QDir::toNativeSeparators(ruta)));
    });
}

// The dialog's street-type picker: the shipped list of the lists folder, searched and
// accepted, and nothing of the dialog or the page changes.
void TstPaginasAdjuntos::tiposDeVia()
{
    const QString lista = m_principal->carpeta + QStringLiteral("Listas/Tipos_via.xml");
    QFile::remove(lista);
    QVERIFY(QFile::copy(QStringLiteral(QLM_DATOS_PROGRAMA "/Listas/Tipos_via.xml"), lista));
    QStringList visto;
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        d->descripcion->setText(QStringLiteral("Parte"));
        prueba::cuandoModal([&](QDialog *modal) {
            auto *s = qobject_cast<TFseleccion *>(modal);
            QVERIFY(s);
            QTest::keyClicks(s->cajaBusqueda(), QStringLiteral("cl"));
            visto = QStringList{s->windowTitle(), QString::number(s->modelo()->rowCount()),
                                s->modelo()->celda(s->filaActual(), 1)};
            QTest::keyClick(s->cajaBusqueda(), Qt::Key_Return);
            QVERIFY(s->Aceptado());
        });
        d->SeleccionarTipoVia();
        QCOMPARE(d->descripcion->text(), QStringLiteral("Parte"));
        QVERIFY(d->ruta->text().isEmpty());
        QVERIFY(d->isVisible());
    });
    QCOMPARE(visto, (QStringList{QStringLiteral("Tipos de vía"), QStringLiteral("76"),
                                 QStringLiteral("Calle")}));
    QCOMPARE(m_tabla->rowCount(), 2);
    QVERIFY(textoCelda(m_tabla, 1, 0).isEmpty());
    QVERIFY(mensajes().isEmpty());
}

// The instance made at the program's start has no page: its modes show nothing and accepting
// writes nothing anywhere, and its owner frees it.
void TstPaginasAdjuntos::dialogoDeArranque()
{
    auto propietario = std::make_unique<QWidget>();
    QPointer<TFc2_ctf> d = new TFc2_ctf(propietario.get());
    QVERIFY(d->parent() == propietario.get());
    bool mostrado = false;
    // Any window that shows is closed at once; one that will not close fails the test.
    prueba::vigilarModales();
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            mostrado = true;
            modal->close();
        }
    });
    vigia.start(0);
    QVERIFY(!d->ModoAnadir());
    QVERIFY(!d->ModoModificar());
    vigia.stop();
    QVERIFY(!mostrado);
    QVERIFY(!d->isVisible());
    const QString fichero = m_principal->carpeta + QStringLiteral("nota.txt");
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    f.close();
    const auto contenido = [this] {
        QStringList todo;
        QDirIterator i(m_principal->carpetaSolicitudes(), QDir::AllEntries | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
        while (i.hasNext())
            todo.append(i.next());
        return todo;
    };
    const QStringList antes = contenido();
    d->descripcion->setText(QStringLiteral("Parte"));
    d->ruta->setText(fichero);
    d->AceptarExecute();
    QVERIFY(mensajes().isEmpty());
    QVERIFY(QFile::exists(fichero));
    QCOMPARE(contenido(), antes);
    QCOMPARE(m_tabla->rowCount(), 2);
    propietario.reset();
    QVERIFY(d.isNull());
}

namespace {

// The darkest grey of the picture a tool button shows beside its text (the button as drawn,
// inside its frame and before its caption).
int grisMasOscuroDelDibujo(QToolButton *boton)
{
    const QImage imagen = boton->grab().toImage();
    const int margen = 3;
    const QRect zona(margen, margen, boton->iconSize().width() + 4, boton->height() - 2 * margen);
    int minimo = 255;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            minimo = std::min(minimo, qGray(imagen.pixel(x, y)));
    return minimo;
}

} // namespace

// With "No" ticked the page's buttons cannot be pressed, and their pictures say so: no dark
// stroke is left in them.
void TstPaginasAdjuntos::botonesDesactivados_data()
{
    QTest::addColumn<QString>("boton");
    QTest::newRow("Añadir") << QStringLiteral("SpeedButton1");
    QTest::newRow("Eliminar") << QStringLiteral("SpeedButton2");
    QTest::newRow("Editar") << QStringLiteral("SpeedButton3");
}

void TstPaginasAdjuntos::botonesDesactivados()
{
    QFETCH(QString, boton);
    auto *b = m_pagina->findChild<QToolButton *>(boton);
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    const int activo = grisMasOscuroDelDibujo(b);
    QVERIFY2(activo < 110, qPrintable(QString::number(activo)));
    dialogos::responderSiguiente(QMessageBox::Yes);
    QTest::mouseClick(m_pagina->No(), Qt::LeftButton);
    QVERIFY(!b->isEnabled());
    const int desactivado = grisMasOscuroDelDibujo(b);
    QVERIFY2(desactivado > 160, qPrintable(QString::number(desactivado)));
}

void TstPaginasAdjuntos::copiaFallidaNoEscribeFila()
{
    // A file where the report's folder must go: nothing can be copied there.
    QFile estorbo(carpetaInforme());
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    const QString a = fichero(QStringLiteral("parte.pdf"));
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) { anadir(d, QStringLiteral("Parte"), a); });
    QCOMPARE(m_tabla->rowCount(), 2);
    QVERIFY(textoCelda(m_tabla, 1, 0).isEmpty());
    const auto mostrados = mensajes();
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(mostrados.first().texto, QStringLiteral("No s'ha pogut afegir el fitxer."));
    QVERIFY(QFileInfo(carpetaInforme()).isFile());
}

void TstPaginasAdjuntos::modificarYEliminar()
{
    const QString a = fichero(QStringLiteral("a.pdf"));
    const QString b = fichero(QStringLiteral("b.pdf"));
    const QString c = fichero(QStringLiteral("c.pdf"));
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        anadir(d, QStringLiteral("A"), a);
        anadir(d, QStringLiteral("B"), b);
    });
    QCOMPARE(m_tabla->rowCount(), 3);

    // Only the description: no file copied or deleted.
    m_tabla->setCurrentCell(1, 0);
    conDialogo(m_pagina->Action3(), [&](TFc2_ctf *d) {
        QCOMPARE(d->Aceptar->text(), QStringLiteral("Modificar"));
        QCOMPARE(d->ruta->text(), carpetaInforme() + QStringLiteral("/a.pdf"));
        d->descripcion->setText(QStringLiteral("A nueva"));
        d->Aceptar->trigger();
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(textoCelda(m_tabla, 1, 0), QStringLiteral("A nueva"));
    QCOMPARE(copias(), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));

    // Another file: the new copy comes, the old one goes when the report is saved; the
    // user's file stays.
    m_tabla->setCurrentCell(1, 0);
    conDialogo(m_pagina->Action3(), [&](TFc2_ctf *d) {
        dialogos::responderFichero(c);
        d->bt_ruta->click();
        d->Aceptar->trigger();
    });
    QCOMPARE(textoCelda(m_tabla, 1, 1), carpetaInforme() + QStringLiteral("/c.pdf"));
    QCOMPARE(copias(), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"),
                                    QStringLiteral("c.pdf")}));
    QVERIFY(m_ventana->Guardar());
    QCOMPARE(copias(), (QStringList{QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}));
    QVERIFY(QFile::exists(a));

    // Deleting removes the row, and its copy with the next save; the last row is only
    // emptied.
    m_tabla->setCurrentCell(1, 0);
    m_pagina->Action2()->trigger();
    QCOMPARE(m_tabla->rowCount(), 2);
    QCOMPARE(textoCelda(m_tabla, 1, 0), QStringLiteral("B"));
    m_tabla->setCurrentCell(1, 0);
    m_pagina->Action2()->trigger();
    QCOMPARE(m_tabla->rowCount(), 2);
    QVERIFY(textoCelda(m_tabla, 1, 0).isEmpty());
    QCOMPARE(copias(), (QStringList{QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}));
    QVERIFY(m_ventana->Guardar());
    QVERIFY(copias().isEmpty());
}

void TstPaginasAdjuntos::cerrarSinGuardar_data()
{
    QTest::addColumn<QString>("accion");
    QTest::newRow("delete a row") << QStringLiteral("eliminar");
    QTest::newRow("replace by a file of the same name") << QStringLiteral("modificar");
    QTest::newRow("answer yes to removing all") << QStringLiteral("todos");
    QTest::newRow("add another") << QStringLiteral("anadir");
}

// The folder changes only when the report is saved: a window closed without saving leaves it
// as the saved report names it, whatever was removed, replaced or added meanwhile.
void TstPaginasAdjuntos::cerrarSinGuardar()
{
    QFETCH(QString, accion);
    const QString a = fichero(QStringLiteral("a.pdf"), "uno");
    const QString b = fichero(QStringLiteral("b.pdf"), "dos");
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        anadir(d, QStringLiteral("A"), a);
        anadir(d, QStringLiteral("B"), b);
    });
    QVERIFY(m_ventana->Guardar());

    m_tabla->setCurrentCell(1, 0);
    if (accion == u"eliminar") {
        m_pagina->Action2()->trigger();
    } else if (accion == u"modificar") {
        QDir().mkpath(m_usuario.filePath(QStringLiteral("otra")));
        const QString otra = fichero(QStringLiteral("otra/a.pdf"), "otro");
        conDialogo(m_pagina->Action3(), [&](TFc2_ctf *d) {
            dialogos::responderFichero(otra);
            d->bt_ruta->click();
            d->Aceptar->trigger();
        });
    } else if (accion == u"todos") {
        dialogos::responderSiguiente(QMessageBox::Yes);
        QTest::mouseClick(m_pagina->No(), Qt::LeftButton);
        QCOMPARE(m_tabla->rowCount(), 2);
    } else {
        const QString c = fichero(QStringLiteral("c.pdf"), "tres");
        conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) { anadir(d, QStringLiteral("C"), c); });
        QCOMPARE(copias().size(), 3);
    }
    dialogos::responderSiguiente(QMessageBox::No); // do not save
    QVERIFY(m_ventana->close());
    QTRY_VERIFY(!m_ventana);

    QCOMPARE(copias(), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));
    QFile copia(carpetaInforme() + QStringLiteral("/a.pdf"));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    QCOMPARE(copia.readAll(), QByteArray("uno"));
    // Reopened, every row opens its document.
    m_ventana = prueba::abrirVentana(QStringLiteral("R1"));
    m_pagina = m_ventana->Frame_pag51;
    m_tabla = m_pagina->Tabla();
    QCOMPARE(m_tabla->rowCount(), 3);
    dialogos::limpiar();
    Q_EMIT m_tabla->cellDoubleClicked(1, 0);
    Q_EMIT m_tabla->cellDoubleClicked(2, 0);
    QTRY_COMPARE(m_abridor.recibidos().size(), 2);
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QVERIFY(mensajes().isEmpty());
}

void TstPaginasAdjuntos::abrirAdjunto()
{
    const QString a = fichero(QStringLiteral("plano.pdf"));
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) { anadir(d, QStringLiteral("Plano"), a); });
    Q_EMIT m_tabla->cellDoubleClicked(1, 0);
    QTRY_COMPARE(m_abridor.abiertos(),
                 QList<QUrl>{QUrl::fromLocalFile(carpetaInforme() + QStringLiteral("/plano.pdf"))});
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QVERIFY(m_abridor.callado());

    // Removed by hand: the warning names the report's folder; nothing is opened.
    QFile::remove(carpetaInforme() + QStringLiteral("/plano.pdf"));
    Q_EMIT m_tabla->cellDoubleClicked(1, 0);
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QCOMPARE(m_abridor.recibidos().size(), 1);
    const auto mostrados = mensajes();
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(mostrados.first().icono, dialogos::Icono::Aviso);
    QVERIFY(mostrados.first().texto.endsWith(QDir::toNativeSeparators(carpetaInforme())));

    // A path that is not a file of the report's folder is never opened.
    ponerCelda(m_tabla, 1, 1, a);
    Q_EMIT m_tabla->cellDoubleClicked(1, 0);
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QCOMPARE(m_abridor.recibidos().size(), 1);
}

void TstPaginasAdjuntos::respuestaNo()
{
    const QString a = fichero(QStringLiteral("a.pdf"));
    const QString b = fichero(QStringLiteral("b.pdf"));
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        anadir(d, QStringLiteral("A"), a);
        anadir(d, QStringLiteral("B"), b);
    });
    dialogos::responderSiguiente(QMessageBox::No);
    QTest::mouseClick(m_pagina->No(), Qt::LeftButton);
    QVERIFY(m_pagina->Si()->isChecked());
    QVERIFY(!m_pagina->No()->isChecked());
    QCOMPARE(m_tabla->rowCount(), 3);
    QCOMPARE(copias().size(), 2);
    QCOMPARE(mensajes().size(), 1);

    dialogos::responderSiguiente(QMessageBox::Yes);
    QTest::mouseClick(m_pagina->Si(), Qt::LeftButton);
    QVERIFY(!m_pagina->Si()->isChecked());
    QCOMPARE(m_tabla->rowCount(), 2);
    QCOMPARE(copias().size(), 2);
    QVERIFY(m_ventana->Guardar());
    QVERIFY(copias().isEmpty());
    QVERIFY(!m_tabla->isEnabled());
    QVERIFY(!m_pagina->Action1()->isEnabled());
}

void TstPaginasAdjuntos::limite()
{
    QStringList rutas;
    for (int i = 1; i <= 9; ++i)
        rutas << fichero(QStringLiteral("doc%1.pdf").arg(i));
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
        for (const QString &r : std::as_const(rutas))
            anadir(d, QFileInfo(r).baseName(), r);
        // The ninth document closes the dialog with its message.
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(m_tabla->rowCount(), 10);
    QCOMPARE(mensajes().size(), 1);
    QCOMPARE(mensajes().first().texto,
             QStringLiteral("Se ha llegado al límite máximo de líneas permitidas. La ventana se "
                            "cerrará"));
    dialogos::limpiar();
    m_pagina->Action1()->trigger();
    QCOMPARE(mensajes().size(), 1);
    QCOMPARE(mensajes().first().texto,
             QStringLiteral("Se ha llegado al límite máximo de lineas permitidas."));
    QVERIFY(!m_pagina->findChild<TFc2_ctf *>());
}

void TstPaginasAdjuntos::guardarYReabrir()
{
    const QString a = fichero(QStringLiteral("parte.pdf"));
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) { anadir(d, QStringLiteral("Parte"), a); });
    QVERIFY(m_ventana->Guardar());
    delete m_ventana.data();
    m_ventana = prueba::abrirVentana(QStringLiteral("R1"));
    m_pagina = m_ventana->Frame_pag51;
    m_tabla = m_pagina->Tabla();
    QVERIFY(m_pagina->Si()->isChecked());
    QVERIFY(m_tabla->isEnabled());
    QCOMPARE(textoCelda(m_tabla, 1, 0), QStringLiteral("Parte"));
    QCOMPARE(textoCelda(m_tabla, 1, 1), carpetaInforme() + QStringLiteral("/parte.pdf"));
    QCOMPARE(textoCelda(m_tabla, 0, 1), QStringLiteral(" Ruta"));
}

void TstPaginasAdjuntos::nadaAtraviesaUnEnlace_data()
{
    QTest::addColumn<QString>("enlace"); // what stands in place of the report's folder or copy
    QTest::addColumn<QString>("accion");
    // The report's folder a link to a folder elsewhere that holds a file of the copy's name.
    QTest::newRow("folder link, add") << QStringLiteral("carpeta") << QStringLiteral("anadir");
    QTest::newRow("folder link, modify")
        << QStringLiteral("carpeta") << QStringLiteral("modificar");
    QTest::newRow("folder link, delete a row and save")
        << QStringLiteral("carpeta") << QStringLiteral("eliminar");
    QTest::newRow("folder link, answer no and save")
        << QStringLiteral("carpeta") << QStringLiteral("todos");
    QTest::newRow("folder link, close unsaved after adding")
        << QStringLiteral("carpeta") << QStringLiteral("descartarNuevo");
    QTest::newRow("folder link, close unsaved after replacing")
        << QStringLiteral("carpeta") << QStringLiteral("descartarSustituido");
    QTest::newRow("folder link, open") << QStringLiteral("carpeta") << QStringLiteral("abrir");
    // The folder the report's own, one copy a link to a file elsewhere.
    QTest::newRow("copy link, add") << QStringLiteral("copia") << QStringLiteral("anadir");
    QTest::newRow("copy link, delete a row and save")
        << QStringLiteral("copia") << QStringLiteral("eliminar");
    // A link to nothing in the folder's place: the road the others follow.
    QTest::newRow("dangling folder link, add")
        << QStringLiteral("roto") << QStringLiteral("anadir");
}

// The report window never writes or deletes through a link in place of the report's folder
// or of one of its copies, whenever the link was put there: the link is no folder or file of
// the report's, a copy into it is refused as into a link to nothing, and a row removed or a
// change undone leaves it and what it points to alone.
void TstPaginasAdjuntos::nadaAtraviesaUnEnlace()
{
    QFETCH(QString, enlace);
    QFETCH(QString, accion);
    const QString fuera = m_usuario.filePath(QStringLiteral("fuera"));
    QDir(fuera).removeRecursively();
    QVERIFY(QDir().mkpath(fuera));
    const QString importante = fuera + QStringLiteral("/importante.txt");
    {
        QFile f(importante);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("lo que no se puede perder");
    }
    QDir().mkpath(m_usuario.filePath(QStringLiteral("mio")));
    const QString propio = fichero(QStringLiteral("mio/importante.txt"), "del usuario");
    const QString otro = fichero(QStringLiteral("otro.txt"), "otro");
    const QString carpeta = carpetaInforme();
    const QString copia = carpeta + QStringLiteral("/importante.txt");

    // A report whose saved rows name the file, and the link put in place afterwards.
    const bool conFila = accion != u"anadir" && accion != u"descartarNuevo";
    if (conFila) {
        conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) {
            anadir(d, QStringLiteral("Importante"), propio);
            if (accion == u"descartarSustituido")
                anadir(d, QStringLiteral("Otro"), otro);
        });
        QCOMPARE(textoCelda(m_tabla, 1, 1), copia);
        QVERIFY(m_ventana->Guardar());
    }
    if (accion == u"descartarNuevo") {
        // The copy is written into the report's own folder, and the link comes afterwards.
        conDialogo(m_pagina->Action1(),
                   [&](TFc2_ctf *d) { anadir(d, QStringLiteral("Importante"), propio); });
        QCOMPARE(textoCelda(m_tabla, 1, 1), copia);
    }
    if (accion == u"descartarSustituido") {
        // The saved copy replaced by another file of its name, kept aside until the save.
        QDir().mkpath(m_usuario.filePath(QStringLiteral("nuevo")));
        sustituirPrimera(fichero(QStringLiteral("nuevo/importante.txt"), "nuevo"));
        QCOMPARE(textoCelda(m_tabla, 1, 1), copia);
    }
    if (enlace == u"copia") {
        QVERIFY(QDir().mkpath(carpeta));
        QFile::remove(copia);
        QVERIFY(QFile::link(importante, copia));
    } else {
        QVERIFY(QDir(carpeta).removeRecursively() || !QFileInfo::exists(carpeta));
        const QString destino =
            enlace == u"roto" ? m_usuario.filePath(QStringLiteral("nada")) : fuera;
        QVERIFY(QFile::link(destino, carpeta));
    }
    dialogos::limpiar();

    if (accion == u"anadir" || accion == u"modificar") {
        if (accion == u"modificar")
            m_tabla->setCurrentCell(1, 0);
        const int filas = m_tabla->rowCount();
        const QString antes = textoCelda(m_tabla, 1, 0);
        conDialogo(accion == u"anadir" ? m_pagina->Action1() : m_pagina->Action3(),
                   [&](TFc2_ctf *d) {
                       if (accion == u"anadir") {
                           anadir(d, QStringLiteral("Otra"), propio);
                       } else {
                           dialogos::responderFichero(propio);
                           d->bt_ruta->click();
                           d->descripcion->setText(QStringLiteral("Cambiada"));
                           d->Aceptar->trigger();
                       }
                   });
        const auto mostrados = mensajes();
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto, QStringLiteral("No s'ha pogut afegir el fitxer."));
        QCOMPARE(m_tabla->rowCount(), filas);
        QCOMPARE(textoCelda(m_tabla, 1, 0), antes);
        QVERIFY(m_ventana->Guardar());
    } else if (accion == u"eliminar") {
        m_tabla->setCurrentCell(1, 0);
        m_pagina->Action2()->trigger();
        QVERIFY(textoCelda(m_tabla, 1, 0).isEmpty());
        QVERIFY(m_ventana->Guardar());
    } else if (accion == u"todos") {
        dialogos::responderSiguiente(QMessageBox::Yes);
        QTest::mouseClick(m_pagina->No(), Qt::LeftButton);
        QCOMPARE(m_tabla->rowCount(), 2);
        QVERIFY(m_ventana->Guardar());
    } else if (accion == u"abrir") {
        Q_EMIT m_tabla->cellDoubleClicked(1, 0);
        QVERIFY(prueba::AbridorFalso::esperarFin());
        QVERIFY(m_abridor.recibidos().isEmpty());
        QCOMPARE(mensajes().size(), 1);
        QCOMPARE(mensajes().first().icono, dialogos::Icono::Aviso);
    } else {
        dialogos::responderSiguiente(QMessageBox::No); // do not save
        QVERIFY(m_ventana->close());
        QTRY_VERIFY(!m_ventana);
    }

    // The link and what it points to stay as they were; the user's own file too.
    QFile f(importante);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("lo que no se puede perder"));
    QCOMPARE(QDir(fuera).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("importante.txt")});
    QVERIFY(QFileInfo(enlace == u"copia" ? copia : carpeta).isSymLink());
    QVERIFY(!QFileInfo::exists(m_usuario.filePath(QStringLiteral("nada"))));
    QFile mio(propio);
    QVERIFY(mio.open(QIODevice::ReadOnly));
    QCOMPARE(mio.readAll(), QByteArray("del usuario"));
}

QString TstPaginasAdjuntos::carpetaDeFuera()
{
    const QString fuera = m_usuario.filePath(QStringLiteral("fuera"));
    QDir(fuera).removeRecursively();
    QDir().mkpath(fuera);
    QFile f(fuera + QStringLiteral("/importante.txt"));
    if (f.open(QIODevice::WriteOnly))
        f.write("lo que no se puede perder");
    return fuera;
}

QByteArray TstPaginasAdjuntos::leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstPaginasAdjuntos::ficheroTrasEnlace_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("enlace"); // what stands in place of the report's folder or copy
    QTest::addColumn<int>("idioma");
    for (const QString &accion : {QStringLiteral("abrir"), QStringLiteral("visualizar"),
                                  QStringLiteral("eliminar"), QStringLiteral("eliminar todos")}) {
        for (const QString &enlace :
             {QStringLiteral("carpeta"), QStringLiteral("copia"), QStringLiteral("copia rota")})
            QTest::addRow("%s, %s", qPrintable(accion), qPrintable(enlace))
                << accion << enlace << 0;
        QTest::addRow("%s, carpeta, Valencian", qPrintable(accion))
            << accion << QStringLiteral("carpeta") << 1;
    }
}

// A row whose file is reached through a link (the report's folder, or the copy in it, a link
// to elsewhere or to nothing) is no document of the report's: it is neither opened nor
// deleted, and the user is told that, not that the file was removed by hand. The row still
// goes when the user deletes it.
void TstPaginasAdjuntos::ficheroTrasEnlace()
{
    QFETCH(QString, accion);
    QFETCH(QString, enlace);
    QFETCH(int, idioma);
    m_principal->idioma = idioma;
    const auto devolver = qScopeGuard([this] { m_principal->idioma = 0; });
    const QString fuera = carpetaDeFuera();
    QDir().mkpath(m_usuario.filePath(QStringLiteral("mio")));
    const QString propio = fichero(QStringLiteral("mio/importante.txt"), "del usuario");
    conDialogo(m_pagina->Action1(),
               [&](TFc2_ctf *d) { anadir(d, QStringLiteral("Importante"), propio); });
    const QString carpeta = carpetaInforme();
    const QString copia = carpeta + QStringLiteral("/importante.txt");
    QCOMPARE(textoCelda(m_tabla, 1, 1), copia);
    if (enlace == u"carpeta") {
        QVERIFY(QDir(carpeta).removeRecursively());
        QVERIFY(QFile::link(fuera, carpeta));
    } else {
        QVERIFY(QFile::remove(copia));
        QVERIFY(QFile::link(enlace == u"copia" ? fuera + QStringLiteral("/importante.txt")
                                               : m_usuario.filePath(QStringLiteral("nada")),
                            copia));
    }
    dialogos::limpiar();

    m_tabla->setCurrentCell(1, 0);
    if (accion == u"abrir") {
        Q_EMIT m_tabla->cellDoubleClicked(1, 0);
    } else if (accion == u"visualizar") {
        // The attachment dialog's viewer, on the row being modified.
        conDialogo(m_pagina->Action3(), [](TFc2_ctf *d) { d->bt_visor->click(); });
    } else if (accion == u"eliminar") {
        m_pagina->Action2()->trigger();
    } else {
        dialogos::responderSiguiente(QMessageBox::Yes);
        QTest::mouseClick(m_pagina->No(), Qt::LeftButton);
    }
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QVERIFY(m_abridor.recibidos().isEmpty());
    QList<dialogos::Mostrado> avisos;
    for (const auto &m : mensajes()) {
        if (m.icono == dialogos::Icono::Aviso)
            avisos.append(m);
    }
    QCOMPARE(avisos.size(), 1);
    const bool abrir = accion == u"abrir" || accion == u"visualizar";
    const QString esperado =
        (idioma == 0
             ? (abrir ? QStringLiteral("El fichero no se abre porque no está en el directorio "
                                       "del informe: en su lugar hay un enlace a otro sitio. "
                                       "Ubicado en: ")
                      : QStringLiteral("El fichero no se ha borrado porque no está en el "
                                       "directorio del informe: en su lugar hay un enlace a "
                                       "otro sitio. Ubicado en: "))
             : (abrir ? QStringLiteral("El fitxer no s'obri perquè no està en el directori de "
                                       "l'informe: en el seu lloc hi ha un enllaç a un altre "
                                       "lloc. Ubicat en: ")
                      : QStringLiteral("El fitxer no s'ha esborrat perquè no està en el "
                                       "directori de l'informe: en el seu lloc hi ha un enllaç "
                                       "a un altre lloc. Ubicat en: "))) +
        QDir::toNativeSeparators(carpeta);
    QCOMPARE(avisos.first().texto, esperado);
    QCOMPARE(textoCelda(m_tabla, 1, 0).isEmpty(), !abrir);

    // Saved: the link and what it points to stay as they were.
    QVERIFY(m_ventana->Guardar());
    QCOMPARE(leer(fuera + QStringLiteral("/importante.txt")),
             QByteArray("lo que no se puede perder"));
    QVERIFY(QFileInfo(enlace == u"carpeta" ? carpeta : copia).isSymLink());
    QCOMPARE(leer(propio), QByteArray("del usuario"));
}

void TstPaginasAdjuntos::apartadoCambiadoPorEnlace_data()
{
    QTest::addColumn<QString>("enlace"); // where the link put in place of the kept copy points
    QTest::newRow("to a file elsewhere") << QStringLiteral("fichero");
    QTest::newRow("to a folder elsewhere") << QStringLiteral("carpeta");
    QTest::newRow("to nothing") << QStringLiteral("nada");
}

// A copy replaced by another file of its name is kept aside, in a private temporary folder,
// until the report is saved; closing without saving puts it back. A link put in its place
// there is not followed: nothing from elsewhere enters the report's folder.
void TstPaginasAdjuntos::apartadoCambiadoPorEnlace()
{
    QFETCH(QString, enlace);
    const QString fuera = carpetaDeFuera();
    const QString a = fichero(QStringLiteral("a.pdf"), "uno");
    conDialogo(m_pagina->Action1(), [&](TFc2_ctf *d) { anadir(d, QStringLiteral("A"), a); });
    QVERIFY(m_ventana->Guardar());

    // The copy kept aside goes into the temporary folder, here one of the test's own.
    QTemporaryDir temporal;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporal.path()));
    const auto devolver = qScopeGuard([&antes] {
        if (antes.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", antes);
    });
    QDir().mkpath(m_usuario.filePath(QStringLiteral("otra")));
    sustituirPrimera(fichero(QStringLiteral("otra/a.pdf"), "otro"));
    QCOMPARE(leer(carpetaInforme() + QStringLiteral("/a.pdf")), QByteArray("otro"));
    QStringList apartados;
    QDirIterator it(temporal.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        apartados.append(it.next());
    QCOMPARE(apartados.size(), 1);
    QCOMPARE(leer(apartados.first()), QByteArray("uno"));

    QVERIFY(QFile::remove(apartados.first()));
    const QString destino = enlace == u"fichero"   ? fuera + QStringLiteral("/importante.txt")
                            : enlace == u"carpeta" ? fuera
                                                   : m_usuario.filePath(QStringLiteral("nada"));
    QVERIFY(QFile::link(destino, apartados.first()));
    dialogos::responderSiguiente(QMessageBox::No); // do not save
    QVERIFY(m_ventana->close());
    QTRY_VERIFY(!m_ventana);

    QCOMPARE(leer(fuera + QStringLiteral("/importante.txt")),
             QByteArray("lo que no se puede perder"));
    QCOMPARE(QDir(fuera).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("importante.txt")});
    // The report's folder holds its plain copy, with no byte of what the link led to.
    const QDir carpeta(carpetaInforme());
    const auto entradas = carpeta.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
    QCOMPARE(entradas.size(), 1);
    QCOMPARE(entradas.first().fileName(), QStringLiteral("a.pdf"));
    QVERIFY(!entradas.first().isSymLink());
    QVERIFY(entradas.first().isFile());
    QVERIFY(leer(entradas.first().filePath()) != QByteArray("lo que no se puede perder"));
}

QTEST_MAIN(TstPaginasAdjuntos)
#include "tst_paginas_adjuntos.moc"
