// A clerk at the real windows (offscreen): the main window's actions, the report manager
// with its dialogs, and the section tree leading to a field of the open report.

#include "tests/gestor/CierrePrincipal.h"
#include "tests/gestor/InformesPrueba.h"
#include "tests/support/AbridorFalso.h"
#include "tests/support/Esperas.h"
#include "tests/support/InstalacionPrueba.h"
#include "tests/support/PistaMostrada.h"
#include "tests/support/PortapapelesSinTexto.h"
#include "tests/support/TextoPintado.h"

#include "gui/Dialogos.h"
#include "report/AyudasCampo.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"
#include "report/paginas/UFc2_ctf.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/selectores/UCnae.h"
#include "report/selectores/Ucausas.h"
#include "report/solprogramas/UFSolProgramas.h"
#include "shell/OperacionesInforme.h"
#include "shell/Tabla.h"
#include "shell/UDialogosInforme.h"
#include "shell/UFJava.h"
#include "shell/UFprincipal.h"
#include "shell/UHint.h"
#include "shell/UInfoErrores2.h"
#include "shell/UNavegacion.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace qlm;

namespace {

// Acts on the first visible window of that class once a modal loop shows it (the report
// manager once its list is whole); fails, and ends the loop, when none comes.
template <class T> void cuandoAparezca(std::function<void(T *)> accion)
{
    if constexpr (std::is_same_v<T, TUPanel>)
        prueba::alAparecer<T>(u"the report manager with its list complete"_s, std::move(accion),
                              [](TUPanel *d) { return !d->Rellenando(); });
    else
        prueba::alAparecer<T>(
            u"a window %1"_s.arg(QLatin1StringView(T::staticMetaObject.className())),
            std::move(accion));
}

// Types any character, accented letters included, as key events.
void teclear(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        QKeyEvent pulsar(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &pulsar);
        QKeyEvent soltar(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &soltar);
    }
}

QStringList filas(const TUPanel *panel)
{
    QStringList n;
    for (const auto &e : panel->Lista())
        n.append(e.nombre);
    return n;
}

void seleccionar(TUPanel *panel, const QStringList &nombres)
{
    panel->cuadro->clearSelection();
    for (int i = 0; i < panel->cuadro->topLevelItemCount(); ++i) {
        // By the report each row stands for: a damaged one's row shows its mark too.
        if (nombres.contains(panel->Lista()[i].nombre))
            panel->cuadro->topLevelItem(i)->setSelected(true);
    }
}

QStringList textos()
{
    QStringList t;
    for (const auto &m : dialogos::mostrados())
        t.append(m.texto);
    return t;
}

// Every entry under a folder with what it is: a file's bytes, "->" and the target for a link,
// "/" for a folder. Links are listed, never entered.
QMap<QString, QByteArray> arbol(const QString &carpeta)
{
    QMap<QString, QByteArray> a;
    const QDir dir(carpeta);
    const auto entradas =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entradas) {
        if (e.isSymLink()) {
            a.insert(e.fileName(), "-> " + e.symLinkTarget().toUtf8());
        } else if (e.isDir()) {
            a.insert(e.fileName(), "/");
            const auto dentro = arbol(e.filePath());
            for (auto it = dentro.cbegin(); it != dentro.cend(); ++it)
                a.insert(e.fileName() + u'/' + it.key(), it.value());
        } else {
            a.insert(e.fileName(), prueba::bytesDe(e.filePath()));
        }
    }
    return a;
}

bool enlazar(const QString &destino, const QString &enlace)
{
    return QFile::link(destino, enlace) || ::symlink(QFile::encodeName(destino).constData(),
                                                     QFile::encodeName(enlace).constData()) == 0;
}

} // namespace

class TstGestorVentanas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { dialogos::setModoPrueba(true); }
    void init();
    void cleanup();
    void oficinista();
    void dialogosDeNombre_data();
    void dialogosDeNombre();
    void carpetaDeExportacion();
    void accionesSinVentana();
    void accionesConInforme();
    void pegarSinTexto_data();
    void pegarSinTexto();
    void textoCompuesto_data();
    void textoCompuesto();
    void caracteresNombrados_data();
    void caracteresNombrados();
    void importarNombres_data();
    void importarNombres();
    void importarRechazos_data();
    void importarRechazos();
    void documentosSiguenAlInforme();
    void seccionesEnOtroOrden();
    void ayudaSoloWeb_data();
    void ayudaSoloWeb();
    void ayudaPorElEscritorio_data();
    void ayudaPorElEscritorio();
    void arbolDeApartados();
    void primeraActivacion();
    void aperturaEnPaseAparte();
    void comandosALaVista_data();
    void comandosALaVista();
    void botonesSinResaltar_data();
    void botonesSinResaltar();
    void listaEnTramos();
    void edicionesDeBusqueda();
    void textosDelGestor();
    void enlacesNoSeSiguen_data();
    void enlacesNoSeSiguen();
    void diarioQueNoEsFichero_data();
    void diarioQueNoEsFichero();
    void motivoDeNombreOcupado_data();
    void motivoDeNombreOcupado();
    void marcaDanado_data();
    void marcaDanado();
    void textoDeFueraSinMarcas_data();
    void textoDeFueraSinMarcas();

private:
    QString solicitudes() const { return m_inst->programa() + u"Solicitudes/"_s; }
    // Runs `accion` on the report manager that the main window's command opens.
    void enGestor(const std::function<void(TUPanel *)> &accion)
    {
        bool hecho = false;
        cuandoAparezca<TUPanel>([&](TUPanel *panel) {
            accion(panel);
            hecho = true;
            if (panel->isVisible())
                panel->reject();
        });
        m_principal->Accion(u"Panel"_s)->trigger();
        QVERIFY(hecho);
    }

    // Renames a report in the manager, answering the dialog with the new name, and checks the
    // rows left.
    void renombrarEnGestor(const QString &nombre, const QString &nuevo, const QStringList &quedan)
    {
        cuandoAparezca<TFRenombre>([nuevo](TFRenombre *d) {
            QTest::keyClicks(d->nombre(), nuevo);
            QTest::keyClick(d->nombre(), Qt::Key_Return);
        });
        enGestor([&](TUPanel *panel) {
            seleccionar(panel, {nombre});
            panel->Accion(u"Renombrar"_s)->trigger();
            QCOMPARE(filas(panel), quedan);
        });
    }

    // Gives `texto` to a text field of a real window by one road (typed, an input method's
    // commit, pasted, dropped, middle-clicked) and returns what the field holds and the tip it
    // showed (empty when none). `campo` names the field: a line and a memo of an open report,
    // the causes picker's own-cause line, the new-report name.
    std::pair<QString, QString> darTexto(const QString &campo, const QString &camino,
                                         const QString &texto);
    // The row of a filasDeCaminos table given to its field by its road, and checked.
    void darPorCamino();

    TFSolProgramas *ventanaActiva() const
    {
        return qobject_cast<TFSolProgramas *>(m_principal->VentanaActiva());
    }

    std::unique_ptr<InstalacionPrueba> m_inst;
    std::unique_ptr<TFPrincipal> m_principal;
    QTemporaryDir m_fuera;
};

void TstGestorVentanas::init()
{
    dialogos::limpiar();
    m_inst = std::make_unique<InstalacionPrueba>();
    QVERIFY(m_inst->valida());
    QFile navegacion(QStringLiteral(QLM_NAVEGACION_XML));
    QVERIFY(navegacion.open(QIODevice::ReadOnly));
    m_inst->cifrar(m_inst->programa() + u"Listas/Navegacion.bd"_s, navegacion.readAll());
    QVERIFY(QDir().mkpath(solicitudes()));
    m_principal = std::make_unique<TFPrincipal>(m_inst->programa());
    QVERIFY(m_principal->FormCreate());
    TFPrincipal *p = m_principal.get();
    p->CrearVentanaInforme = [p](const QString &nombre) -> IVentanaInforme * {
        TFSolProgramas *v = CrearFSolProgramas();
        try {
            v->Abrir(nombre);
        } catch (const std::exception &) {
            delete v;
            return nullptr;
        }
        p->AnadirVentana(v);
        v->showMaximized();
        return v;
    };
    p->resize(1200, 900);
    // The first activation's report manager, out of the way of the tests.
    bool visto = false;
    cuandoAparezca<TUPanel>([&visto](TUPanel *panel) {
        panel->reject();
        visto = true;
    });
    p->FormActivate();
    QTRY_VERIFY(visto);
}

void TstGestorVentanas::cleanup()
{
    prueba::cerrarPrincipal(m_principal);
    m_inst.reset();
}

void TstGestorVentanas::oficinista()
{
    TFPrincipal *p = m_principal.get();

    // A new report from the main window: what is not a name letter never reaches the field.
    cuandoAparezca<TNsolicitud>([](TNsolicitud *d) {
        teclear(d->Edit1, u"Obra 1.é"_s);
        QCOMPARE(d->Edit1->text(), u"Obra1"_s);
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    p->Accion(u"Nueva"_s)->trigger();
    TFSolProgramas *ventana = ventanaActiva();
    QVERIFY(ventana);
    QCOMPARE(ventana->NombreInforme, u"Obra1"_s);
    {
        auto doc = prueba::leerInforme(solicitudes() + u"Obra1.qlm"_s);
        const auto raiz = doc.dom().documentElement();
        QCOMPARE(raiz.tagName(), u"solicitud"_s);
        QCOMPARE(raiz.childNodes().count(), 1);
        const auto cab = FicheroDatos::Getsolicitud(doc).Get_cabecera();
        QCOMPARE(cab.element().childNodes().count(), 3);
        QCOMPARE(cab.Get_versionform(), u"QUELM07"_s);
        QCOMPARE(cab.Get_versionproy(), u"06/09/2007"_s);
        QCOMPARE(cab.Get_version(), u"7.0.1"_s);
    }
    QVERIFY(QDir().mkpath(solicitudes() + u"Obra1"_s));
    QVERIFY(prueba::escribirBytes(solicitudes() + u"Obra1/plano.pdf"_s, "pdf"));
    QVERIFY(prueba::escribirBytes(solicitudes() + u"Roto.qlm"_s, "no es un informe"));

    const QString exportados = m_fuera.path();
    bool terminado = false;
    cuandoAparezca<TUPanel>([&](TUPanel *panel) {
        QCOMPARE(filas(panel), (QStringList{u"Obra1"_s, u"Roto"_s}));
        QCOMPARE(panel->Ltotales->text(), u"2"_s);
        QCOMPARE(panel->windowTitle(), u"Panel de control de informes"_s);
        QCOMPARE(panel->cuadro->columnWidth(0), 265);

        // The open report cannot be deleted; nothing is removed.
        seleccionar(panel, {u"Obra1"_s});
        dialogos::responderSiguiente(QMessageBox::Yes);
        panel->Accion(u"Eliminar"_s)->trigger();
        QVERIFY(textos().contains(u"No se puede eliminar un informe mientras esté abierto."_s));
        QVERIFY(QFileInfo::exists(solicitudes() + u"Obra1.qlm"_s));

        // Duplicated with its attachments, then the copy renamed.
        seleccionar(panel, {u"Obra1"_s});
        panel->Accion(u"Duplicar"_s)->trigger();
        QVERIFY(filas(panel).contains(u"Copia de Obra1"_s));
        QVERIFY(QFileInfo::exists(solicitudes() + u"Copia de Obra1/plano.pdf"_s));
        cuandoAparezca<TFRenombre>([](TFRenombre *d) {
            QCOMPARE(d->windowTitle(), u"Renombrar - Copia de Obra1"_s);
            // The report's own name is taken too.
            QTest::keyClicks(d->nombre(), u"Obra1"_s);
            QTest::keyClick(d->nombre(), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(textos().contains(u"Ya existe una solicitud con este nombre."_s));
            d->nombre()->clear();
            QTest::keyClicks(d->nombre(), u"Obra2"_s);
            QTest::keyClick(d->nombre(), Qt::Key_Return);
        });
        seleccionar(panel, {u"Copia de Obra1"_s});
        panel->Accion(u"Renombrar"_s)->trigger();
        QVERIFY(filas(panel).contains(u"Obra2"_s));
        QVERIFY(!QFileInfo::exists(solicitudes() + u"Copia de Obra1.qlm"_s));
        QVERIFY(QFileInfo::exists(solicitudes() + u"Obra2/plano.pdf"_s));

        // Exported, the damaged one too.
        cuandoAparezca<TSelDir>([&](TSelDir *d) {
            d->Ruta->setText(exportados);
            d->Aceptar->trigger();
        });
        seleccionar(panel, {u"Obra2"_s, u"Roto"_s});
        panel->Accion(u"Exportar"_s)->trigger();
        QCOMPARE(prueba::bytesDe(exportados + u"/Obra2.QLM"_s),
                 prueba::bytesDe(solicitudes() + u"Obra2.qlm"_s));
        QCOMPARE(prueba::bytesDe(exportados + u"/Roto.QLM"_s), QByteArray("no es un informe"));

        // Deleted with its attachment folder; the damaged report goes too.
        seleccionar(panel, {u"Obra2"_s, u"Roto"_s});
        dialogos::responderSiguiente(QMessageBox::Yes);
        panel->Accion(u"Eliminar"_s)->trigger();
        QCOMPARE(filas(panel), QStringList{u"Obra1"_s});
        QVERIFY(!QFileInfo::exists(solicitudes() + u"Obra2"_s));
        QVERIFY(!QFileInfo::exists(solicitudes() + u"Roto.qlm"_s));

        // Imported back, stored with its extension in lower case.
        dialogos::responderFichero(exportados + u"/Obra2.QLM"_s);
        panel->Accion(u"Importar"_s)->trigger();
        QVERIFY(QFileInfo::exists(solicitudes() + u"Obra2.qlm"_s));
        // Again: the existing report stays unless the user says yes; another name instead.
        const QByteArray importado = prueba::bytesDe(solicitudes() + u"Obra2.qlm"_s);
        dialogos::responderFichero(exportados + u"/Obra2.QLM"_s);
        dialogos::responderSiguiente(QMessageBox::No);
        cuandoAparezca<TForm4>([](TForm4 *d) {
            QTest::keyClicks(d->Edit1, u"Obra3"_s);
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        });
        panel->Accion(u"Importar"_s)->trigger();
        QCOMPARE(filas(panel).size(), 3);
        QCOMPARE(prueba::bytesDe(solicitudes() + u"Obra3.qlm"_s), importado);
        // A file of another program is refused.
        QVERIFY(prueba::escribirBytes(exportados + u"/otro.txt"_s, "x"));
        dialogos::responderFichero(exportados + u"/otro.txt"_s);
        panel->Accion(u"Importar"_s)->trigger();
        QVERIFY(textos().contains(u"El fichero no pertenece al programa."_s));

        // Opened from the list: the manager closes over the new window.
        seleccionar(panel, {u"Obra3"_s});
        panel->Accion(u"Obrir"_s)->trigger();
        QVERIFY(!panel->isVisible());
        terminado = true;
    });
    p->Accion(u"Panel"_s)->trigger();
    QVERIFY(terminado);
    QCOMPARE(p->VentanasHijas().size(), 2);
    QCOMPARE(ventanaActiva()->NombreInforme, u"Obra3"_s);
}

void TstGestorVentanas::dialogosDeNombre_data()
{
    QTest::addColumn<int>("dialogo");
    QTest::addColumn<int>("maximo");
    QTest::newRow("new report") << 0 << 50;
    QTest::newRow("import name") << 1 << 40;
    QTest::newRow("rename") << 2 << 50;
}

void TstGestorVentanas::dialogosDeNombre()
{
    QFETCH(int, dialogo);
    QFETCH(int, maximo);
    std::unique_ptr<DialogoNombre> d;
    if (dialogo == 0)
        d = std::make_unique<TNsolicitud>(m_principal.get());
    else if (dialogo == 1)
        d = std::make_unique<TForm4>(m_principal.get());
    else
        d = std::make_unique<TFRenombre>(u"Viejo"_s, m_principal.get());
    d->show();
    QVERIFY(!d->Accepta->isEnabled());
    // Enter in an empty field does nothing.
    QTest::keyClick(d->Edit1, Qt::Key_Return);
    QVERIFY(d->isVisible());
    teclear(d->Edit1, u" .-/ñÁ"_s);
    QVERIFY(d->Edit1->text().isEmpty());
    QTest::keyClicks(d->Edit1, QString(maximo + 1, u'x'));
    QCOMPARE(d->Edit1->text().size(), maximo);
    QVERIFY(d->Accepta->isEnabled());
    // A pasted name with a separator does not get in either.
    d->Edit1->clear();
    d->Edit1->insert(u"../fuera"_s);
    QVERIFY(d->Edit1->text().isEmpty());
}

void TstGestorVentanas::carpetaDeExportacion()
{
    TSelDir d(m_principal.get());
    d.show();
    d.Ruta->setText(m_fuera.path() + u"/no_existe"_s);
    d.AceptarExecute();
    QVERIFY(!d.Aceptado);
    QVERIFY(d.isVisible());
    QVERIFY(textos().contains(u"La ruta especificada no es válida."_s));
    d.Ruta->setText(m_fuera.path());
    d.AceptarExecute();
    QVERIFY(d.Aceptado);
    QVERIFY(!d.isVisible());
}

void TstGestorVentanas::accionesSinVentana()
{
    TFPrincipal *p = m_principal.get();
    for (const char *nombre : {"Guardar", "Borrador", "Validar", "Imprimir", "Enviar", "Action1"})
        p->Accion(QString::fromLatin1(nombre))->trigger();
    QVERIFY(dialogos::mostrados().isEmpty());
    QVERIFY(!p->Accion(u"Enviar"_s)->isEnabled());
    // Pegar is ready while there is text to paste.
    QGuiApplication::clipboard()->setText(u"Ana"_s);
    for (const char *nombre : {"Nueva", "Panel", "Guardar", "Validar", "Salir", "Contenidos",
                               "Acercade", "EditCut1", "EditCopy1", "EditPaste1"})
        QVERIFY2(p->Accion(QString::fromLatin1(nombre))->isEnabled(), nombre);
    QVERIFY(!p->Accion(u"WindowCascade1"_s)->isEnabled());

    // Actualizar asks and closes only on yes.
    p->show();
    dialogos::responderSiguiente(QMessageBox::No);
    p->Accion(u"Actualizar"_s)->trigger();
    QVERIFY(p->isVisible());
    dialogos::responderSiguiente(QMessageBox::Yes);
    dialogos::responderSiguiente(QMessageBox::Yes);
    p->Accion(u"Actualizar"_s)->trigger();
    QVERIFY(!p->isVisible());
    QCOMPARE(textos().count(u"Se va a cerrar la aplicación para actualizar. ¿Desea continuar?"_s),
             2);
}

void TstGestorVentanas::accionesConInforme()
{
    TFPrincipal *p = m_principal.get();
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Caso.qlm"_s));
    p->show();
    QVERIFY(QTest::qWaitForWindowActive(p) || true);
    QVERIFY(p->CrearVentanaInforme(u"Caso"_s));
    TFSolProgramas *v = ventanaActiva();
    QVERIFY(v);
    QVERIFY(p->Accion(u"WindowCascade1"_s)->isEnabled());

    // Ctrl+A inside a text field validates instead of selecting the text.
    auto *campo = v->findChild<QLineEdit *>(u"nombreac"_s);
    QVERIFY(campo);
    v->PCPrincipal->setCurrentIndex(0);
    campo->setFocus();
    QTest::keyClicks(campo, u"Ana"_s);
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!campo->hasSelectedText());
    QVERIFY(p->FErrores()->TieneErrores());
    QVERIFY(p->FErrores()->EstaVisible());
    QVERIFY(!p->Accion(u"Enviar"_s)->isEnabled());
    QCOMPARE(p->FErrores()->CodIdioma, u"es"_s);

    // Saving writes the field; the window confirms its edit first.
    p->Accion(u"Guardar"_s)->trigger();
    auto doc = prueba::leerInforme(solicitudes() + u"Caso.qlm"_s);
    QVERIFY(doc.toBytes().contains("Ana"));

    // A presented report is not validated again: printing is offered instead.
    dialogos::limpiar();
    v->informe().setEstado(u"Presentada"_s);
    p->FErrores()->Limpiar();
    dialogos::responderSiguiente(QMessageBox::No);
    p->Accion(u"Validar"_s)->trigger();
    QCOMPARE(textos(),
             QStringList{u"El informe ya ha sido validado con éxito, ¿desea imprimirlo?"_s});
    QVERIFY(!p->FErrores()->TieneErrores());
    dialogos::limpiar();
    p->Accion(u"Action1"_s)->trigger();
    QCOMPARE(textos(), QStringList{u"El informe ya ha estado entregado i validado."_s});
    v->informe().setEstado(QString());

    // Window arrangement.
    p->Accion(u"WindowTileVertical1"_s)->trigger();
    p->Accion(u"WindowCascade1"_s)->trigger();
}

namespace {

// What the clipboard, the mouse selection or a drag may hold: text, data with no text of its
// own, or a list of files as file managers and Qt programs offer it, with its text twin.
QMimeData *portapapeles(const QString &contenido)
{
    auto *datos = new QMimeData;
    if (contenido == u"texto") {
        datos->setText(u"Pegado"_s);
    } else if (contenido == u"imagen") {
        QImage imagen(8, 8, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        datos->setImageData(imagen);
    } else if (contenido.startsWith(u"ficheros")) {
        datos->setUrls({QUrl::fromLocalFile(u"/home/ana/parte.pdf"_s)});
        if (contenido == u"ficheros con texto")
            datos->setText(u"file:///home/ana/parte.pdf"_s);
    }
    return datos; // "vacio": no format at all, as X gives when no program owns the clipboard
}

} // namespace

void TstGestorVentanas::pegarSinTexto_data()
{
    QTest::addColumn<QString>("contenido");
    QTest::addColumn<QString>("camino");
    for (const QString &contenido :
         {u"texto"_s, u"vacio"_s, u"imagen"_s, u"ficheros"_s, u"ficheros con texto"_s}) {
        for (const QString &camino :
             {u"Ctrl+V"_s, u"Shift+Insert"_s, u"Pegar"_s, u"soltar"_s, u"clic central"_s})
            QTest::addRow("%s, %s", qPrintable(contenido), qPrintable(camino))
                << contenido << camino;
    }
}

// Pasting into a memo and a line edit of an open report, by the keys, by the main window's
// Pegar, by a drop and by the middle click that pastes the mouse selection: text comes in;
// anything else, a list of files with its text twin included, leaves the field as it was, and
// the program runs on.
void TstGestorVentanas::pegarSinTexto()
{
    QFETCH(QString, contenido);
    QFETCH(QString, camino);
    if (camino == u"clic central" && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("no mouse selection on this platform (run under X)");
    TFPrincipal *p = m_principal.get();
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Caso.qlm"_s));
    p->show();
    QVERIFY(p->CrearVentanaInforme(u"Caso"_s));
    TFSolProgramas *v = ventanaActiva();
    QVERIFY(v);
    v->PCPrincipal->setCurrentIndex(0);
    auto *memo = v->findChild<QPlainTextEdit *>(u"mem1"_s);
    auto *linea = v->findChild<QLineEdit *>(u"nombreac"_s);
    QVERIFY(memo && linea);

    const auto pegar = [&](QWidget *campo) {
        QWidget *raton = campo == memo ? memo->viewport() : campo;
        if (camino == u"soltar") {
            const std::unique_ptr<QMimeData> datos(portapapeles(contenido));
            prueba::soltar(raton, datos.get());
        } else if (camino == u"clic central") {
            QGuiApplication::clipboard()->setMimeData(portapapeles(contenido),
                                                      QClipboard::Selection);
            QTest::mouseClick(raton, Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
        } else {
            QGuiApplication::clipboard()->setMimeData(portapapeles(contenido));
            if (camino == u"Ctrl+V")
                QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
            else if (camino == u"Shift+Insert")
                QTest::keyClick(campo, Qt::Key_Insert, Qt::ShiftModifier);
            else
                p->Accion(u"EditPaste1"_s)->trigger();
        }
    };
    // Text replaces the selection when pasted, lands where the mouse is when dropped or
    // middle-clicked.
    const bool conTexto = contenido == u"texto";
    const bool enSeleccion = camino != u"soltar" && camino != u"clic central";
    const auto comprobar = [&](const QString &queda, const QString &antes) {
        if (!conTexto)
            QCOMPARE(queda, antes);
        else if (enSeleccion)
            QCOMPARE(queda, u"Pegado"_s);
        else
            QVERIFY2(queda.contains(u"Pegado"_s) && queda.size() == antes.size() + 6,
                     qPrintable(queda));
    };

    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    teclear(memo, u"Cayó de la escalera"_s);
    memo->selectAll();
    pegar(memo);
    comprobar(memo->toPlainText(), u"Cayó de la escalera"_s);

    // A field entered by the keyboard has its whole text selected.
    linea->setFocus();
    QTRY_VERIFY(linea->hasFocus());
    QTest::keyClicks(linea, u"Ana"_s);
    linea->selectAll();
    pegar(linea);
    comprobar(linea->text(), u"Ana"_s);

    // Its context menu offers no Paste either.
    if (contenido.startsWith(u"ficheros") && camino == u"Pegar") {
        QGuiApplication::clipboard()->setMimeData(portapapeles(contenido));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2),
                               linea->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(linea, &menu);
        QMenu *abierto = nullptr;
        QTRY_VERIFY((abierto = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        // Qt's own texts, in the program's language.
        const QString pegarTexto = QCoreApplication::translate("QLineEdit", "&Paste");
        const QAction *pegarAccion = nullptr;
        for (const QAction *accion : abierto->actions()) {
            if (accion->text().section(u'\t', 0, 0) == pegarTexto)
                pegarAccion = accion;
        }
        const bool ofrecida = pegarAccion && pegarAccion->isEnabled();
        abierto->close();
        QVERIFY(pegarAccion);
        QVERIFY(!ofrecida);
    }
}

namespace {

// The rows of a table of roads into a text field: every field and road in the columns "campo"
// and "camino", with what `fila` gives for them: the text given, what the field holds then and
// the tip it shows.
struct Fila
{
    QString texto, queda, aviso;
};
void filasDeCaminos(const std::function<Fila(const QString &, const QString &)> &fila)
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("aviso");
    for (const QString &campo :
         {u"línea del informe"_s, u"memo del informe"_s, u"causa propia"_s, u"nombre nuevo"_s}) {
        for (const QString &camino :
             {u"tecleado"_s, u"método de entrada"_s, u"Ctrl+V"_s, u"soltar"_s, u"clic central"_s}) {
            const Fila f = fila(campo, camino);
            QTest::newRow(qPrintable(campo + u", "_s + camino))
                << campo << camino << f.texto << f.queda << f.aviso;
        }
    }
}

} // namespace

void TstGestorVentanas::darPorCamino()
{
    QFETCH(QString, campo);
    QFETCH(QString, camino);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, aviso);
    if (camino == u"clic central" && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("no mouse selection on this platform (run under X)");
    const auto [valor, tip] = darTexto(campo, camino, texto);
    QCOMPARE(valor, queda);
    QCOMPARE(tip, aviso);
}

std::pair<QString, QString> TstGestorVentanas::darTexto(const QString &campo, const QString &camino,
                                                        const QString &texto)
{
    TFPrincipal *p = m_principal.get();
    p->show();
    QWidget *destino = nullptr;
    std::unique_ptr<QWidget> dialogo;
    if (campo == u"nombre nuevo") {
        auto *d = new TNsolicitud(p);
        dialogo.reset(d);
        destino = d->Edit1;
    } else if (campo == u"causa propia") {
        auto *d = new TFcausas(p, {m_inst->programa() + u"Listas/"_s, 0});
        dialogo.reset(d);
        destino = d->cajaOtro();
        destino->parentWidget()->show();
    } else {
        if (!prueba::escribirInforme(solicitudes() + u"Caso.qlm"_s) ||
            !p->CrearVentanaInforme(u"Caso"_s) || !ventanaActiva())
            return {u"no report window"_s, {}};
        ventanaActiva()->PCPrincipal->setCurrentIndex(0);
        destino = ventanaActiva()->findChild<QWidget *>(
            campo == u"memo del informe" ? u"mem1"_s : u"nombreac"_s);
    }
    if (dialogo) {
        dialogo->show();
        if (!QTest::qWaitForWindowExposed(dialogo.get()))
            return {u"no dialog"_s, {}};
    }
    auto *memo = qobject_cast<QPlainTextEdit *>(destino);
    QWidget *raton = memo ? memo->viewport() : destino;
    destino->setFocus();
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return QToolTip::text().isEmpty(); }))
        return {u"an earlier tip stays"_s, {}};

    if (camino == u"tecleado") {
        // One key for each character the user sees: a letter with its accent is one key.
        QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, texto);
        for (qsizetype desde = 0, hasta = letras.toNextBoundary(); hasta > 0;
             desde = hasta, hasta = letras.toNextBoundary())
            QTest::sendKeyEvent(QTest::Click, destino, Qt::Key_unknown,
                                texto.mid(desde, hasta - desde), Qt::NoModifier);
    } else if (camino == u"método de entrada") {
        QInputMethodEvent composicion;
        composicion.setCommitString(texto);
        QCoreApplication::sendEvent(destino, &composicion);
    } else if (camino == u"Ctrl+V") {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(destino, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == u"soltar") {
        QMimeData datos;
        datos.setText(texto);
        prueba::soltar(raton, &datos);
    } else {
        QGuiApplication::clipboard()->setText(texto, QClipboard::Selection);
        QTest::mouseClick(raton, Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
    }
    const QString tip = QToolTip::text();
    return {memo ? memo->toPlainText() : static_cast<QLineEdit *>(destino)->text(), tip};
}

void TstGestorVentanas::textoCompuesto_data()
{
    filasDeCaminos([](const QString &campo, const QString &camino) -> Fila {
        // Copied from a PDF: each accent apart from its letter.
        if (campo != u"nombre nuevo")
            return {u"Jose\u0301 Mun\u0303oz"_s, u"José Muñoz"_s, QString()};
        // A name takes no accented letter: the composed one is named, not its accent.
        return {u"Jose\u0301"_s, camino == u"tecleado" ? u"Jos"_s : QString(),
                u"El carácter \"é\" no puede formar parte del nombre de un informe: use letras "
                u"sin acento, cifras y \"_\"."_s};
    });
}

// A letter and its accent given apart, as text copied from many PDFs arrives, enter every
// field as the one accented letter the code page of the submission has: the agency receives
// "é", never "e?".
void TstGestorVentanas::textoCompuesto()
{
    darPorCamino();
}

void TstGestorVentanas::caracteresNombrados_data()
{
    const QString cara = QString(QChar(0xD83D)) + QChar(0xDE00);
    const QString envio = u" enviar al KORVENAT ni imprimir en el formulario."_s;
    filasDeCaminos([&](const QString &campo, const QString &camino) -> Fila {
        if (campo == u"nombre nuevo")
            return {u"Ștefan"_s, camino == u"tecleado" ? u"tefan"_s : QString(),
                    u"El carácter \"Ș\" no puede formar parte del nombre de un informe: use "
                    u"letras sin acento, cifras y \"_\"."_s};
        const QString texto = u"Ștefan Łukasz "_s + cara;
        const QString todos = u"Los caracteres \"Ș\", \"Ł\" y \""_s + cara + u"\" no se pueden"_s;
        // Each key is refused as it comes; the latest one is in sight.
        if (camino == u"tecleado")
            return {texto, u"tefan ukasz "_s,
                    u"El carácter \""_s + cara + u"\" no se puede"_s + envio};
        if (camino == u"método de entrada")
            return {texto, u"tefan ukasz "_s, todos + envio};
        return {texto, u"?tefan ?ukasz ?"_s, todos + envio + u" En su lugar quedan \"?\"."_s};
    });
}

// A character a field cannot take is never left out or replaced unseen: whatever the road,
// the field names every character it refused or replaced by "?".
void TstGestorVentanas::caracteresNombrados()
{
    darPorCamino();
}

void TstGestorVentanas::importarNombres_data()
{
    QTest::addColumn<QString>("fichero");    // the imported file's name
    QTest::addColumn<bool>("abierto");       // "Ejemplo" is open in a window
    QTest::addColumn<QString>("otro");       // typed when another name is asked for
    QTest::addColumn<QString>("mensaje");    // the start of what the user is told
    QTest::addColumn<QStringList>("quedan"); // the report files afterwards
    QTest::addColumn<QString>("importado");  // the one holding the imported report
    const QString ejemplo = u"Ejemplo.qlm"_s;
    QTest::newRow("dot in the name")
        << u"a.b.qlm"_s << false << u"ab"_s << u"El nombre 'a.b' no es válido"_s
        << QStringList{ejemplo, u"ab.qlm"_s} << u"ab.qlm"_s;
    QTest::newRow("longer than the dialogs allow")
        << QString(QString(250, u'n') + u".qlm"_s) << false << u"Largo"_s << u"El nombre '"_s
        << QStringList{ejemplo, u"Largo.qlm"_s} << u"Largo.qlm"_s;
    QTest::newRow("open report in another case")
        << u"ejemplo.qlm"_s << true << u"Otro"_s
        << u"No se puede sustituir el informe 'ejemplo' mientras esté abierto"_s
        << QStringList{ejemplo, u"Otro.qlm"_s} << u"Otro.qlm"_s;
    QTest::newRow("closed report in another case")
        << u"ejemplo.qlm"_s << false << QString()
        << u"Ya hay un informe con el nombre 'ejemplo'. ¿Desea sobreescribirlo?"_s
        << QStringList{ejemplo} << ejemplo;
}

void TstGestorVentanas::importarRechazos_data()
{
    QTest::addColumn<QString>("fichero");  // the second of three files chosen
    QTest::addColumn<QByteArray>("bytes"); // its content; empty: a report of another program
    QTest::addColumn<QString>("mensaje");
    const QString error = u"Ha ocurrido un error importando los documentos."_s;
    const QString ajeno = u"El fichero no pertenece al programa."_s;
    QTest::newRow("unreadable report") << u"Dos.qlm"_s << QByteArray("no es un informe") << error;
    QTest::newRow("empty report file") << u"Dos.qlm"_s << QByteArray("") << error;
    QTest::newRow("report of another program") << u"Dos.qlm"_s << QByteArray() << ajeno;
    QTest::newRow("other extension") << u"Dos.txt"_s << QByteArray("x") << ajeno;
}

// Three files chosen, the second refused: what stops the import is told for what it is (a
// file that cannot be read is an error, one of another program is not the program's), the
// first stays imported and the third is not.
void TstGestorVentanas::importarRechazos()
{
    QFETCH(QString, fichero);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mensaje);
    QVERIFY(prueba::escribirInforme(m_fuera.filePath(u"Uno.qlm"_s)));
    QVERIFY(prueba::escribirInforme(m_fuera.filePath(u"Tres.qlm"_s)));
    if (bytes.isNull()) {
        prueba::Cabecera otro;
        otro.versionform = u"OTRO01"_s;
        QVERIFY(prueba::escribirInforme(m_fuera.filePath(fichero), otro));
    } else {
        QVERIFY(prueba::escribirBytes(m_fuera.filePath(fichero), bytes));
    }
    enGestor([&](TUPanel *panel) {
        dialogos::responderFichero(QStringList{m_fuera.filePath(u"Uno.qlm"_s),
                                               m_fuera.filePath(fichero),
                                               m_fuera.filePath(u"Tres.qlm"_s)}
                                       .join(u'\n'));
        panel->Accion(u"Importar"_s)->trigger();
    });
    const QStringList dichos = textos();
    QCOMPARE(dichos.last(), mensaje);
    QCOMPARE(dichos.count(u"Ha ocurrido un error importando los documentos."_s) +
                 dichos.count(u"El fichero no pertenece al programa."_s),
             1);
    QCOMPARE(QDir(solicitudes()).entryList(QDir::Files), QStringList{u"Uno.qlm"_s});
}

// An imported report gets a name the manager can open, is never split from another report by
// the case of its name, and never replaces a report behind its window.
void TstGestorVentanas::importarNombres()
{
    QFETCH(QString, fichero);
    QFETCH(bool, abierto);
    QFETCH(QString, otro);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, quedan);
    QFETCH(QString, importado);
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Ejemplo.qlm"_s, {QString(), u"1"_s}));
    const QString fuente = m_fuera.filePath(fichero);
    QVERIFY(prueba::escribirInforme(fuente, {QString(), u"2"_s}));
    if (abierto)
        QVERIFY(m_principal->CrearVentanaInforme(u"Ejemplo"_s));

    bool pedido = false;
    if (!otro.isEmpty()) {
        cuandoAparezca<TForm4>([&pedido, otro](TForm4 *d) {
            pedido = true;
            QTest::keyClicks(d->Edit1, otro);
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        });
    }
    bool hecho = false;
    cuandoAparezca<TUPanel>([&](TUPanel *panel) {
        dialogos::responderFichero(fuente);
        panel->Accion(u"Importar"_s)->trigger();
        hecho = true;
        panel->reject();
    });
    m_principal->Accion(u"Panel"_s)->trigger();
    QVERIFY(hecho);
    QCOMPARE(pedido, !otro.isEmpty());
    const QStringList vistos = textos();
    QVERIFY2(std::any_of(vistos.begin(), vistos.end(),
                         [&mensaje](const QString &t) { return t.startsWith(mensaje); }),
             qPrintable(vistos.join(u'|')));

    QStringList ficheros = QDir(solicitudes()).entryList(QDir::Files);
    ficheros.sort();
    QCOMPARE(ficheros, quedan);
    auto codigo = [this](const QString &f) {
        auto doc = prueba::leerInforme(solicitudes() + f);
        return FicheroDatos::Getsolicitud(doc).Get_cabecera().Get_codigoKORVENAT();
    };
    QCOMPARE(codigo(importado), u"2"_s);
    if (importado != u"Ejemplo.qlm")
        QCOMPARE(codigo(u"Ejemplo.qlm"_s), u"1"_s);
}

// A report whose sections lie in another order than the window writes them (the page classes'
// order of earlier versions) is listed with its state and opens whole; it stays byte for byte
// as it was, its digest included, until the user saves it.
void TstGestorVentanas::seccionesEnOtroOrden()
{
    const QString ejemplo = InstalacionPrueba::datosPrograma() + u"/Solicitudes/Ejemplo.qlm.xml"_s;
    auto doc = xml::XmlDocument::fromBytes(prueba::bytesDe(ejemplo));
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    QDomElement anexos = raiz.Get_datos().Get_anexos().element();
    QStringList ids;
    for (QDomElement a = anexos.firstChildElement(); !a.isNull(); a = a.nextSiblingElement())
        ids << a.firstChildElement(u"id"_s).text();
    // The shipped example is written as the window writes.
    QCOMPARE(ids, (QStringList{u"Frame_pag11"_s, u"Frame_pag51"_s, u"frame_pag21"_s,
                               u"Frame_pag31"_s, u"Frame_pag41"_s}));
    anexos.appendChild(anexos.childNodes().at(1));
    informe::actualizarResumen(raiz);
    const QString ruta = solicitudes() + u"Antiguo.qlm"_s;
    QVERIFY(TCrypto().escribirCifrado(ruta, doc.toBytes(), true));
    const QByteArray antes = prueba::bytesDe(ruta);

    enGestor([](TUPanel *panel) {
        QCOMPARE(filas(panel), QStringList{u"Antiguo"_s});
        QCOMPARE(panel->Lista().first().estado, gestor::Estado::Validada);
    });
    QVERIFY(m_principal->CrearVentanaInforme(u"Antiguo"_s));
    TFSolProgramas *v = ventanaActiva();
    QVERIFY(v);
    QCOMPARE(v->informe().estado(), u"Validada"_s);
    QVERIFY(m_principal->Accion(u"Enviar"_s)->isEnabled());
    QVERIFY(v->Frame_pag51->No()->isChecked());
    QCOMPARE(v->findChild<QLineEdit *>(u"nombrepres"_s)->text(), u"Marta"_s);
    QVERIFY(v->SinCambios());
    QVERIFY(v->close());
    QVERIFY(dialogos::mostrados().isEmpty());
    QCOMPARE(prueba::bytesDe(ruta), antes);
}

// Renaming moves report, attachment folder and generated PDFs together, or nothing when the
// new name's folder is taken; deleting takes the PDFs along too.
void TstGestorVentanas::documentosSiguenAlInforme()
{
    const QString programa = m_inst->programa();
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Uno.qlm"_s));
    QVERIFY(QDir().mkpath(solicitudes() + u"Uno"_s));
    QVERIFY(prueba::escribirBytes(solicitudes() + u"Uno/foto.jpg"_s, "foto"));
    QVERIFY(QDir().mkpath(solicitudes() + u"ocupada"_s));
    QVERIFY(QDir().mkpath(programa + u"Solicitudes_generadas"_s));
    QVERIFY(QDir().mkpath(programa + u"Borradores"_s));
    const QStringList pdfs{u"Solicitudes_generadas/%1.pdf"_s,
                           u"Solicitudes_generadas/%1.pdf.origen"_s,
                           u"Borradores/Borrador_%1.pdf"_s};
    for (const QString &f : pdfs)
        QVERIFY(prueba::escribirBytes(programa + f.arg(u"Uno"_s), "pdf"));

    // Open meanwhile: the window follows the report and its documents.
    QVERIFY(m_principal->CrearVentanaInforme(u"Uno"_s));
    QPointer<TFSolProgramas> ventana = ventanaActiva();
    QVERIFY(ventana);
    QTableWidget *tabla = ventana->Frame_pag51->Tabla();
    ponerCelda(tabla, 1, 0, u"Foto"_s);
    ponerCelda(tabla, 1, 1, solicitudes() + u"Uno/foto.jpg"_s);

    auto renombrar = [this](const QString &nuevo) {
        cuandoAparezca<TFRenombre>([nuevo](TFRenombre *d) {
            QTest::keyClicks(d->nombre(), nuevo);
            QTest::keyClick(d->nombre(), Qt::Key_Return);
        });
    };
    bool hecho = false;
    cuandoAparezca<TUPanel>([&](TUPanel *panel) {
        renombrar(u"Ocupada"_s);
        seleccionar(panel, {u"Uno"_s});
        panel->Accion(u"Renombrar"_s)->trigger();
        QVERIFY(textos().contains(u"Ya existe una carpeta de documentos adjuntos con el nombre "
                                  u"'Ocupada'. El informe no se ha renombrado."_s));
        QCOMPARE(filas(panel), QStringList{u"Uno"_s});

        renombrar(u"Dos"_s);
        seleccionar(panel, {u"Uno"_s});
        panel->Accion(u"Renombrar"_s)->trigger();
        QCOMPARE(filas(panel), QStringList{u"Dos"_s});
        hecho = true;
        panel->reject();
    });
    m_principal->Accion(u"Panel"_s)->trigger();
    QVERIFY(hecho);
    QCOMPARE(prueba::bytesDe(solicitudes() + u"Dos/foto.jpg"_s), QByteArray("foto"));
    QVERIFY(!QFileInfo::exists(solicitudes() + u"Uno"_s));
    for (const QString &f : pdfs) {
        QVERIFY(!QFileInfo::exists(programa + f.arg(u"Uno"_s)));
        QVERIFY(QFileInfo::exists(programa + f.arg(u"Dos"_s)));
    }
    QCOMPARE(ventana->NombreInforme, u"Dos"_s);
    QCOMPARE(textoCelda(tabla, 1, 1), solicitudes() + u"Dos/foto.jpg"_s);
    dialogos::responderSiguiente(QMessageBox::No);
    QVERIFY(ventana->close());
    QTRY_VERIFY(!ventana);

    hecho = false;
    cuandoAparezca<TUPanel>([&](TUPanel *panel) {
        seleccionar(panel, {u"Dos"_s});
        dialogos::responderSiguiente(QMessageBox::Yes);
        panel->Accion(u"Eliminar"_s)->trigger();
        QVERIFY(filas(panel).isEmpty());
        hecho = true;
        panel->reject();
    });
    m_principal->Accion(u"Panel"_s)->trigger();
    QVERIFY(hecho);
    for (const QString &f : pdfs)
        QVERIFY(!QFileInfo::exists(programa + f.arg(u"Dos"_s)));
}

void TstGestorVentanas::ayudaSoloWeb_data()
{
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<bool>("abierta");
    QTest::newRow("default") << QString() << true;
    QTest::newRow("http") << u"http://ayuda.example/index.php?option=a&Itemid=1"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("program") << u"/usr/bin/xterm"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
}

void TstGestorVentanas::ayudaSoloWeb()
{
    QFETCH(QString, direccion);
    QFETCH(bool, abierta);
    if (!direccion.isEmpty()) {
        const QString fichero = m_inst->raiz() + u"registro.json"_s;
        QVERIFY(prueba::escribirBytes(
            fichero,
            QStringLiteral("{ \"HKEY_LOCAL_MACHINE\": { \"SOFTWARE\\\\KORVENAT\\\\QUELM07\":"
                           " { \"Ayuda\": { \"type\": \"REG_SZ\", \"data\": \"%1\" } } } }")
                .arg(direccion)
                .toUtf8()));
        platform::RegistryStore::reset();
    }
    QList<QUrl> abiertas;
    m_principal->AbrirUrl = [&abiertas](const QUrl &u) { abiertas.append(u); };
    m_principal->Accion(u"Contenidos"_s)->trigger();
    QCOMPARE(abiertas.size(), abierta ? 1 : 0);
    if (abierta)
        QVERIFY(abiertas[0].scheme().startsWith(u"http"_s));
    else
        QCOMPARE(dialogos::mostrados().size(), 1);
}

// "Ayuda y Soporte" hands the help address to the desktop's opener, and its answer counts:
// on a desktop with no browser the user is told instead of seeing nothing.
void TstGestorVentanas::ayudaPorElEscritorio_data()
{
    QTest::addColumn<bool>("navegador");
    QTest::newRow("a browser") << true;
    QTest::newRow("no browser") << false;
}

void TstGestorVentanas::ayudaPorElEscritorio()
{
    QFETCH(bool, navegador);
    prueba::AbridorFalso escritorio;
    QVERIFY(escritorio.valido());
    if (!navegador)
        escritorio.fallar();
    const QUrl direccion(m_principal->DireccionAyuda());
    QVERIFY(direccion.scheme().startsWith(u"http"_s));
    m_principal->Accion(u"Contenidos"_s)->trigger();
    QTRY_COMPARE(escritorio.abiertos(), QList<QUrl>{direccion});
    QVERIFY(prueba::AbridorFalso::esperarFin());
    QVERIFY(escritorio.callado());
    const auto mostrados = dialogos::mostrados();
    if (navegador) {
        QVERIFY(mostrados.isEmpty());
    } else {
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto, u"Error ejecutando comando.\r"_s + direccion.toString());
    }
}

void TstGestorVentanas::arbolDeApartados()
{
    TFPrincipal *p = m_principal.get();
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Caso.qlm"_s));
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QVERIFY(p->CrearVentanaInforme(u"Caso"_s));
    TFSolProgramas *v = ventanaActiva();
    QVERIFY(v);

    // No menu offers the tree's action, and run it changes nothing: its tick only says
    // whether the tree is showing, which here only code decides.
    QAction *vista = p->Accion(u"Vista"_s);
    for (QAction *menu : p->menuBar()->actions())
        QVERIFY2(!menu->menu()->actions().contains(vista), qPrintable(menu->text()));
    TFNavegacion *nav = p->Navegacion();
    QVERIFY(!nav->EstaVisible());
    vista->trigger();
    QVERIFY(!nav->EstaVisible());
    QVERIFY(!vista->isChecked());
    nav->Mostrar(true);
    QVERIFY(nav->EstaVisible());
    QVERIFY(vista->isChecked());
    vista->trigger();
    QVERIFY(nav->EstaVisible());
    QVERIFY(vista->isChecked());
    QCOMPARE(nav->TipoArbol(0), u"TFSolProgramas"_s);
    QTreeWidget *arbol = nav->Arbol(0);
    QVERIFY(arbol->topLevelItemCount() > 0);
    QCOMPARE(nav->Arbol(1)->topLevelItemCount(), 0);
    const int secciones = arbol->topLevelItemCount();
    // Reloading does not duplicate the nodes.
    QVERIFY(nav->CargarArboles());
    QCOMPARE(arbol->topLevelItemCount(), secciones);

    // The investigation page's section leads to its memo, on another page of the window.
    QTreeWidgetItem *hoja = nullptr;
    for (int i = 0; i < arbol->topLevelItemCount() && !hoja; ++i) {
        QTreeWidgetItem *s = arbol->topLevelItem(i);
        for (int j = 0; j < s->childCount(); ++j) {
            if (s->child(j)->text(0).contains(u"Personas entrevistadas"_s))
                hoja = s->child(j);
        }
    }
    QVERIFY(hoja);
    v->PCPrincipal->setCurrentIndex(0);
    v->activateWindow();
    // A section node does nothing.
    nav->DobleClick(hoja->parent());
    QCOMPARE(v->PCPrincipal->currentIndex(), 0);
    arbol->expandItem(hoja->parent());
    arbol->scrollToItem(hoja);
    const QPoint punto = arbol->visualItemRect(hoja).center();
    QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(arbol->viewport(), Qt::LeftButton, {}, punto);
    auto *memo = v->findChild<QPlainTextEdit *>(u"mem4"_s);
    QVERIFY(memo);
    QTRY_VERIFY(memo->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), memo);

    nav->Mostrar(false);
    QVERIFY(!nav->EstaVisible());
    QVERIFY(!vista->isChecked());
}

void TstGestorVentanas::primeraActivacion()
{
    auto nuevo = std::make_unique<TFPrincipal>(m_inst->programa());
    QVERIFY(nuevo->FormCreate());
    m_principal = std::move(nuevo);
    TFPrincipal *p = m_principal.get();
    QVERIFY(!p->PanelAbierto());
    int veces = 0;
    std::function<void(TUPanel *)> cerrar = [&veces](TUPanel *panel) {
        ++veces;
        panel->Accion(u"Salir"_s)->trigger();
    };
    cuandoAparezca<TUPanel>(cerrar);
    QEvent activar(QEvent::WindowActivate);
    QCoreApplication::sendEvent(p, &activar);
    QVERIFY(p->PanelAbierto());
    QTRY_COMPARE(veces, 1);
    QCoreApplication::sendEvent(p, &activar);
    QTest::qWait(30);
    QCOMPARE(veces, 1);
}

void TstGestorVentanas::botonesSinResaltar_data()
{
    QTest::addColumn<bool>("gestor");
    QTest::addColumn<QString>("accion");
    for (const char *a : {"Nueva", "Panel", "Guardar", "Borrador", "Validar", "Imprimir", "Enviar",
                          "ConfInt", "Salir"})
        QTest::addRow("main window, %s", a) << false << QString::fromLatin1(a);
    for (const char *a :
         {"Nova", "Obrir", "Eliminar", "Importar", "Exportar", "Duplicar", "Renombrar", "Salir"})
        QTest::addRow("manager, %s", a) << true << QString::fromLatin1(a);
}

// A tool-bar command run from its button gives the button its plain look before anything
// else, so that no button stays pressed or lit behind a modal window or message: seen while
// the first window or message is up, or once the command has ended when it shows none.
void TstGestorVentanas::botonesSinResaltar()
{
    QFETCH(bool, gestor);
    QFETCH(QString, accion);
    TFPrincipal *p = m_principal.get();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    p->HabilitarEnvio(true);

    std::optional<bool> iluminado;
    QToolButton *boton = nullptr;
    auto mirar = [&] {
        if (!iluminado && boton)
            iluminado = boton->isDown() || boton->testAttribute(Qt::WA_UnderMouse);
    };
    dialogos::alMostrar([&](const dialogos::Mostrado &) {
        mirar();
        return QMessageBox::No;
    });
    // The commands that open a window of their own (a watch left for another would outlive
    // the test).
    if (accion == u"Nueva" || accion == u"Nova")
        cuandoAparezca<TNsolicitud>([&](TNsolicitud *d) {
            mirar();
            d->cancelar2->trigger();
        });
    if (accion == u"Panel")
        cuandoAparezca<TUPanel>([&](TUPanel *panel) {
            mirar();
            panel->reject();
        });
    if (accion == u"ConfInt")
        cuandoAparezca<TFJava>([&](TFJava *d) {
            mirar();
            d->reject();
        });
    // Pressed under the pointer, as a click leaves it until the pointer moves.
    auto pulsar = [&](QAction *a) {
        for (QObject *o : a->associatedObjects()) {
            if (auto *b = qobject_cast<QToolButton *>(o); b && b->isVisible())
                boton = b;
        }
        QVERIFY2(boton, qPrintable(accion));
        boton->setDown(true);
        boton->setAttribute(Qt::WA_UnderMouse, true);
        a->trigger();
        mirar();
    };
    if (gestor)
        enGestor([&](TUPanel *panel) { pulsar(panel->Accion(accion)); });
    else
        pulsar(p->Accion(accion));
    dialogos::alMostrar(nullptr);
    QCOMPARE(iluminado, std::optional<bool>(false));
}

// The report manager's first opening is built and shown only once the user's input has had
// its turn after the main window was laid out and drawn. The window manager shows, maximises
// and activates the main window in one go; the manager built in that same pass of the event
// loop held the user's input for all of it. Here the main window is shown from the program's
// own loop, its exposure, size and activation come as the window system's events, and a mouse
// movement arrives as the loop goes on from its first drawing: it must be handled before the
// manager is built.
void TstGestorVentanas::aperturaEnPaseAparte()
{
    class Vigia : public QObject
    {
    public:
        TFPrincipal *principal = nullptr;
        bool dibujada = false; // the main window has been drawn
        bool movida = false;   // the mouse movement is on its way
        int orden = 0;         // what happened, in order
        int movimiento = -1;   // when the movement was handled
        int gestor = -1;       // when the manager was shown
        Vigia() { startTimer(0); }

    protected:
        // The loop goes on past the drawing: the user moves the mouse now, as a window-system
        // event of its own.
        void timerEvent(QTimerEvent *) override
        {
            if (dibujada && !movida) {
                movida = true;
                QCursor::setPos(principal->mapToGlobal(QPoint(60, 60)));
            }
        }
        bool eventFilter(QObject *objeto, QEvent *evento) override
        {
            auto *w = qobject_cast<QWidget *>(objeto);
            switch (evento->type()) {
            case QEvent::Paint:
                dibujada = dibujada || (w && w->window() == principal);
                break;
            case QEvent::MouseMove:
                if (movida && movimiento < 0)
                    movimiento = orden++;
                break;
            case QEvent::Show:
                if (gestor < 0 && qobject_cast<TUPanel *>(w))
                    gestor = orden++;
                break;
            default:
                break;
            }
            return false;
        }
    };

    auto nuevo = std::make_unique<TFPrincipal>(m_inst->programa());
    QVERIFY(nuevo->FormCreate());
    m_principal = std::move(nuevo);
    TFPrincipal *p = m_principal.get();
    QVERIFY(!p->PanelAbierto());
    Vigia pases;
    pases.principal = p;
    qApp->installEventFilter(&pases);
    p->move(0, 0);
    p->resize(900, 700);

    // The program's own loop runs it all.
    QEventLoop bucle;
    bool cerrado = false;
    cuandoAparezca<TUPanel>([&](TUPanel *panel) {
        panel->reject();
        cerrado = true;
        bucle.quit();
    });
    QTimer::singleShot(prueba::kLimiteEsperaMs, &bucle, &QEventLoop::quit);
    QTimer::singleShot(0, p, [p] { p->show(); });
    bucle.exec();
    qApp->removeEventFilter(&pases);
    QVERIFY(cerrado);
    QVERIFY(pases.dibujada);
    QVERIFY(pases.movida);
    QVERIFY2(pases.movimiento >= 0 && pases.movimiento < pases.gestor,
             "the mouse movement waited for the manager to be built");
}

void TstGestorVentanas::comandosALaVista_data()
{
    QTest::addColumn<bool>("valenciano");
    QTest::newRow("Spanish") << false;
    QTest::newRow("Valencian") << true;
}

// At the manager's own size every command's button is in sight, none folded away behind an
// overflow arrow.
void TstGestorVentanas::comandosALaVista()
{
    QFETCH(bool, valenciano);
    TFPrincipal *p = m_principal.get();
    if (valenciano)
        p->ValencianoExecute();
    QStringList fuera;
    QSize tamano;
    cuandoAparezca<TUPanel>([&](TUPanel *panel) {
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        tamano = panel->size();
        for (QToolBar *barra : panel->findChildren<QToolBar *>()) {
            if (!barra->isVisible())
                continue; // the search's bar: its short cut is its only way in
            for (QAction *a : barra->actions()) {
                QWidget *boton = barra->widgetForAction(a);
                const QRect donde(boton ? boton->mapTo(panel, QPoint()) : QPoint(),
                                  boton ? boton->size() : QSize());
                if (!boton || !boton->isVisible() || !panel->rect().contains(donde))
                    fuera.append(a->text());
            }
            for (QWidget *w : barra->findChildren<QWidget *>(u"qt_toolbar_ext_button"_s)) {
                if (w->isVisible())
                    fuera.append(barra->objectName());
            }
        }
        panel->reject();
    });
    p->Accion(u"Panel"_s)->trigger();
    QTRY_VERIFY(tamano.isValid());
    QCOMPARE(tamano, QSize(577, 406));
    QVERIFY2(fuera.isEmpty(), qPrintable(fuera.join(u", ")));
}

// A large folder: a refresh lists the first files at once and the rest through the event
// loop; rows already shown keep their selection, and sorting first reads everything.
void TstGestorVentanas::listaEnTramos()
{
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Modelo.qlm"_s, {u"Validada"_s}));
    const QByteArray modelo = prueba::bytesDe(solicitudes() + u"Modelo.qlm"_s);
    constexpr int kTotal = 600;
    for (int i = 1; i < kTotal; ++i)
        QVERIFY(
            prueba::escribirBytes(solicitudes() + u"I%1.qlm"_s.arg(i, 3, 10, QChar(u'0')), modelo));
    TUPanel panel(m_principal.get());
    panel.Refrescar();
    QVERIFY(panel.Rellenando());
    const int primeras = panel.cuadro->topLevelItemCount();
    QVERIFY(primeras > 0 && primeras < kTotal);
    QCOMPARE(panel.Lista().size(), primeras);
    QCOMPARE(panel.Ltotales->text(), QString::number(primeras));
    panel.cuadro->topLevelItem(3)->setSelected(true);
    const QString elegida = panel.cuadro->topLevelItem(3)->text(0);
    QTRY_VERIFY(!panel.Rellenando());
    QCOMPARE(panel.cuadro->topLevelItemCount(), kTotal);
    QCOMPARE(panel.Lista().size(), kTotal);
    QCOMPARE(panel.Ltotales->text(), QString::number(kTotal));
    QCOMPARE(panel.cuadro->selectedItems().size(), 1);
    QCOMPARE(panel.cuadro->selectedItems().first()->text(0), elegida);
    QCOMPARE(panel.Lista()[3].nombre, elegida);
    QCOMPARE(panel.Lista().last().estado, gestor::Estado::Validada);
    QCOMPARE(panel.cuadro->columnWidth(0), 247);

    panel.Refrescar();
    QVERIFY(panel.Rellenando());
    panel.cuadroColumnClick(0);
    QVERIFY(!panel.Rellenando());
    QCOMPARE(panel.Lista().size(), kTotal);
    QCOMPARE(panel.Lista().first().nombre, u"Modelo"_s);
    QCOMPARE(panel.cuadro->topLevelItem(kTotal - 1)->text(0), u"I001"_s);
}

// The search edit in use has the colour of a field to fill on the pages; the other one is
// grey, disabled and emptied. What the edit in use holds stays when its button is picked again.
void TstGestorVentanas::edicionesDeBusqueda()
{
    TUPanel panel(m_principal.get());
    const auto fondo = [](const QLineEdit *e) { return e->palette().color(QPalette::Base); };
    const QColor gris = colorDesdeNumero(14342361);
    panel.bspasivo->click();
    QVERIFY(panel.tspasivo->isEnabled());
    QCOMPARE(fondo(panel.tspasivo), colorActivo());
    QVERIFY(!panel.Tnliquidacion->isEnabled());
    QCOMPARE(fondo(panel.Tnliquidacion), gris);
    panel.tspasivo->setText(u"PEREZ"_s);

    panel.bnliquidacion->click();
    QVERIFY(panel.Tnliquidacion->isEnabled());
    QCOMPARE(fondo(panel.Tnliquidacion), colorActivo());
    QVERIFY(!panel.tspasivo->isEnabled());
    QCOMPARE(fondo(panel.tspasivo), gris);
    QCOMPARE(panel.tspasivo->text(), QString());
    panel.Tnliquidacion->setText(u"0007"_s);
    panel.bnliquidacion->click();
    QCOMPARE(panel.Tnliquidacion->text(), u"0007"_s);
}

// The developer's dump of the manager's texts is an interface-text file: read back as the
// "Panel" section, it gives every text as the manager shows it.
void TstGestorVentanas::textosDelGestor()
{
    TUPanel panel(m_principal.get());
    panel.setWindowTitle(u"Informes & <borradores> 'de' \"prueba\""_s);
    panel.Accion(u"Nova"_s)->setText(u"Nueva ñ €"_s);
    panel.Memo1->setPlainText(u"Primera línea\nSegunda & última"_s);
    const auto actuales = panel.TextosActuales();
    QVERIFY(actuales.size() > 30);

    QTemporaryDir carpeta;
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(carpeta.path()));
    const bool escrito = panel.Button1Click();
    QDir::setCurrent(antes);
    QVERIFY(escrito);
    const QByteArray bytes = prueba::bytesDe(carpeta.filePath(u"panel.xml"_s));
    const QList<QByteArray> lineas = bytes.split('\n');
    QCOMPARE(lineas.mid(0, 3),
             (QList<QByteArray>{R"(<?xml version="1.0" encoding="UTF-8"?>)", "<xml>", "<Panel>"}));
    QVERIFY(lineas.contains("<Tabla_Caption>Informes &amp; &lt;borradores&gt; &apos;de&apos; "
                            "&quot;prueba&quot;</Tabla_Caption>"));
    QVERIFY(bytes.endsWith("</Panel>\n</xml>\n"));

    xml::XmlDocument leido;
    QVERIFY(leido.parse(bytes));
    QCOMPARE(leido.dom().documentElement().tagName(), u"xml"_s);
    const QDomElement seccion = leido.dom().documentElement().firstChildElement(u"Panel"_s);
    QList<std::pair<QString, QString>> leidos;
    for (QDomElement e = seccion.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        leidos.append({e.tagName(), e.text()});
    QCOMPARE(leidos, actuales);

    // In place of the installation's section, a new manager takes every text from it.
    QDomElement raiz = m_principal->TextosInterfaz().dom().documentElement();
    raiz.replaceChild(m_principal->TextosInterfaz().dom().importNode(seccion, true),
                      raiz.firstChildElement(u"Panel"_s));
    TUPanel otro(m_principal.get());
    QCOMPARE(otro.TextosActuales(), actuales);
    QCOMPARE(otro.windowTitle(), panel.windowTitle());

    // A file that cannot be replaced is said, and nothing is written.
    QVERIFY(QDir(carpeta.path()).mkdir(u"ocupada"_s));
    QVERIFY(QDir(carpeta.path() + u"/ocupada"_s).mkdir(u"panel.xml"_s));
    QVERIFY(QDir::setCurrent(carpeta.path() + u"/ocupada"_s));
    const bool otraVez = otro.Button1Click();
    QDir::setCurrent(antes);
    QVERIFY(!otraVez);
    QVERIFY(textos().last().contains(u"panel.xml"_s));
}

void TstGestorVentanas::enlacesNoSeSiguen_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("caso");
    for (const char *operacion : {"eliminar", "renombrar", "duplicar"}) {
        for (const char *caso : {"carpeta", "dentro", "roto"})
            QTest::addRow("%s, %s", operacion, caso)
                << QString::fromLatin1(operacion) << QString::fromLatin1(caso);
    }
    QTest::newRow("nueva, roto") << u"nueva"_s << u"roto"_s;
    QTest::newRow("importar, informe") << u"importar"_s << u"informe"_s;
    QTest::newRow("importar, roto") << u"importar"_s << u"roto"_s;
    QTest::newRow("exportar, destino") << u"exportar"_s << u"destino"_s;
    QTest::newRow("exportar, roto") << u"exportar"_s << u"roto"_s;
    QTest::newRow("recuperar, diario") << u"recuperar"_s << u"diario"_s;
    QTest::newRow("recuperar, preparando") << u"recuperar"_s << u"preparando"_s;
}

// Links in the reports folder, or where a report is written, lead out of it: every command
// deletes, moves, copies or replaces them as links, and what they point to is left byte for
// byte as it was, with nothing added.
void TstGestorVentanas::enlacesNoSeSiguen()
{
    QFETCH(QString, operacion);
    QFETCH(QString, caso);
    const QString fuera = m_inst->raiz() + u"fuera/"_s;
    QVERIFY(QDir().mkpath(fuera + u"sub"_s));
    QVERIFY(prueba::escribirBytes(fuera + u"secreto.txt"_s, "secreto"));
    QVERIFY(prueba::escribirBytes(fuera + u"sub/plano.pdf"_s, "plano"));
    QVERIFY(prueba::escribirInforme(fuera + u"Ajeno.qlm"_s, {u"Presentada"_s, u"9"_s}));
    QVERIFY(prueba::escribirBytes(fuera + u"diario"_s, "duplicar\nObra\nCopia de Obra\n"));
    const auto antes = arbol(fuera);
    const QString obra = solicitudes() + u"Obra"_s;
    const bool sobreInforme = operacion == u"importar" || operacion == u"nueva";
    if (sobreInforme) {
        // The report file itself is the link the new one is written over.
        QVERIFY(enlazar(caso == u"roto" ? u"../../fuera/Nuevo.qlm"_s : u"../../fuera/Ajeno.qlm"_s,
                        obra + u".qlm"_s));
    } else {
        QVERIFY(prueba::escribirInforme(obra + u".qlm"_s));
    }
    if (caso == u"carpeta") {
        QVERIFY(enlazar(u"../../fuera"_s, obra));
    } else if (caso == u"dentro") {
        QVERIFY(QDir().mkpath(obra));
        QVERIFY(prueba::escribirBytes(obra + u"/foto.jpg"_s, "foto"));
        QVERIFY(enlazar(u"../../../fuera/secreto.txt"_s, obra + u"/enlace.txt"_s));
        QVERIFY(enlazar(u"../../../fuera/sub"_s, obra + u"/enlace-sub"_s));
    } else if (caso == u"roto" && !sobreInforme && operacion != u"exportar") {
        QVERIFY(enlazar(u"../../fuera/nada"_s, obra));
    }
    const QTemporaryDir otraCarpeta;
    const QString exportados = otraCarpeta.path() + u"/"_s;
    const QByteArray informe = prueba::bytesDe(obra + u".qlm"_s);

    if (operacion == u"recuperar") {
        // What an interrupted operation leaves under the manager's own hidden names.
        if (caso == u"diario")
            QVERIFY(enlazar(u"../../fuera/diario"_s, solicitudes() + u".operacion-en-curso"_s));
        else
            QVERIFY(enlazar(u"../../fuera"_s, solicitudes() + u".carpeta-en-curso"_s));
        enGestor([](TUPanel *panel) { QCOMPARE(filas(panel), QStringList{u"Obra"_s}); });
    } else if (operacion == u"eliminar") {
        enGestor([](TUPanel *panel) {
            seleccionar(panel, {u"Obra"_s});
            dialogos::responderSiguiente(QMessageBox::Yes);
            panel->Accion(u"Eliminar"_s)->trigger();
            QVERIFY(filas(panel).isEmpty());
        });
        // Report and folder are gone, the link in its place too, and nothing was refused.
        QCOMPARE(gestor::claseDe(obra), gestor::Clase::Ninguna);
        QCOMPARE(gestor::claseDe(obra + u".qlm"_s), gestor::Clase::Ninguna);
        for (const QString &t : textos())
            QVERIFY2(!t.startsWith(u"Unable"_s), qPrintable(t));
    } else if (operacion == u"renombrar") {
        renombrarEnGestor(u"Obra"_s, u"Nueva"_s, {u"Nueva"_s});
        QCOMPARE(prueba::bytesDe(solicitudes() + u"Nueva.qlm"_s), informe);
        if (caso == u"dentro")
            QCOMPARE(prueba::bytesDe(solicitudes() + u"Nueva/foto.jpg"_s), QByteArray("foto"));
    } else if (operacion == u"duplicar") {
        enGestor([](TUPanel *panel) {
            seleccionar(panel, {u"Obra"_s});
            panel->Accion(u"Duplicar"_s)->trigger();
            QCOMPARE(filas(panel).size(), 2);
        });
        QVERIFY(QFileInfo(solicitudes() + u"Copia de Obra.qlm"_s).isFile());
        // The copy takes the report's own documents only: nothing from outside is read into
        // it, and no link is carried over.
        const auto copia = arbol(solicitudes() + u"Copia de Obra"_s);
        if (caso == u"dentro")
            QCOMPARE(copia, (QMap<QString, QByteArray>{{u"foto.jpg"_s, "foto"}}));
        else
            QVERIFY2(copia.isEmpty(), qPrintable(QStringList(copia.keys()).join(u", ")));
    } else if (operacion == u"nueva") {
        // The name is taken by the link: the dialog says so and stays open.
        bool visto = false;
        cuandoAparezca<TNsolicitud>([&visto](TNsolicitud *d) {
            QTest::keyClicks(d->Edit1, u"Obra"_s);
            QTest::keyClick(d->Edit1, Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(textos().contains(u"Existe un informe con este nombre."_s));
            visto = true;
            d->cancelar2->trigger();
        });
        enGestor([](TUPanel *panel) { panel->Accion(u"Nova"_s)->trigger(); });
        QVERIFY(visto);
        QCOMPARE(gestor::claseDe(obra + u".qlm"_s), gestor::Clase::Enlace);
    } else if (operacion == u"importar") {
        QVERIFY(prueba::escribirInforme(exportados + u"Obra.qlm"_s));
        const QByteArray importado = prueba::bytesDe(exportados + u"Obra.qlm"_s);
        dialogos::responderFichero(exportados + u"Obra.qlm"_s);
        QString donde = u"Obra.qlm"_s;
        if (caso == u"roto") {
            // The name is taken by what stands there; another is asked for.
            donde = u"Otra.qlm"_s;
            cuandoAparezca<TForm4>([](TForm4 *d) {
                QTest::keyClicks(d->Edit1, u"Otra"_s);
                QTest::keyClick(d->Edit1, Qt::Key_Return);
            });
        } else {
            dialogos::responderSiguiente(QMessageBox::Yes);
        }
        enGestor([](TUPanel *panel) { panel->Accion(u"Importar"_s)->trigger(); });
        QCOMPARE(gestor::claseDe(solicitudes() + donde), gestor::Clase::Fichero);
        QCOMPARE(prueba::bytesDe(solicitudes() + donde), importado);
    } else if (operacion == u"exportar") {
        QVERIFY(enlazar(caso == u"roto" ? fuera + u"Nada.QLM"_s : fuera + u"secreto.txt"_s,
                        exportados + u"Obra.QLM"_s));
        if (caso != u"roto")
            dialogos::responderSiguiente(QMessageBox::Yes);
        cuandoAparezca<TSelDir>([&](TSelDir *d) {
            d->Ruta->setText(otraCarpeta.path());
            d->Aceptar->trigger();
        });
        enGestor([](TUPanel *panel) {
            seleccionar(panel, {u"Obra"_s});
            panel->Accion(u"Exportar"_s)->trigger();
        });
        QCOMPARE(gestor::claseDe(exportados + u"Obra.QLM"_s), gestor::Clase::Fichero);
        QCOMPARE(prueba::bytesDe(exportados + u"Obra.QLM"_s), informe);
        // Written as any new file of the user's is, not private like a temporary one.
        QVERIFY(prueba::escribirBytes(exportados + u"nuevo"_s, "x"));
        QCOMPARE(QFile::permissions(exportados + u"Obra.QLM"_s),
                 QFile::permissions(exportados + u"nuevo"_s));
    }
    QCOMPARE(arbol(fuera), antes);
}

void TstGestorVentanas::diarioQueNoEsFichero_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("pipe") << u"fifo"_s;
    QTest::newRow("folder") << u"carpeta"_s;
    QTest::newRow("file too long for a journal") << u"largo"_s;
}

// Something that is no journal under the name of the manager's journal: the manager opens
// with its list, a rename that would need the journal fails and changes nothing, and the
// entry stays as it was found.
void TstGestorVentanas::diarioQueNoEsFichero()
{
    QFETCH(QString, tipo);
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Obra.qlm"_s));
    QVERIFY(QDir().mkpath(solicitudes() + u"Obra"_s));
    QVERIFY(prueba::escribirBytes(solicitudes() + u"Obra/foto.jpg"_s, "foto"));
    const QString diario = solicitudes() + u".operacion-en-curso"_s;
    const QByteArray ruta = QFile::encodeName(diario);
    // A large file whose first lines read as a journal: only its length says it is none.
    const qint64 largo = qint64(2) << 30;
    if (tipo == u"fifo") {
        QVERIFY(::mkfifo(ruta.constData(), 0600) == 0);
    } else if (tipo == u"largo") {
        QVERIFY(prueba::escribirBytes(diario, "renombrar\nObra\nOtra\n"));
        QFile f(diario);
        QVERIFY(f.resize(largo));
    } else {
        QVERIFY(QDir().mkpath(diario + u"/dentro"_s));
    }

    // Should the opening wait on the pipe, a writer releases it so that the test can tell.
    std::atomic<bool> fin{false};
    std::atomic<bool> esperaba{false};
    std::thread liberar([&] {
        while (!fin && tipo == u"fifo") {
            const int fd = ::open(ruta.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                esperaba = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QStringList vistas;
    enGestor([&vistas](TUPanel *panel) { vistas = filas(panel); });
    fin = true;
    liberar.join();
    QVERIFY2(!esperaba, "the manager's opening waited on the pipe");
    QCOMPARE(vistas, QStringList{u"Obra"_s});

    renombrarEnGestor(u"Obra"_s, u"Nueva"_s, {u"Obra"_s});
    QVERIFY(textos().last().startsWith(u"No se ha podido renombrar el fichero."_s));
    QCOMPARE(prueba::bytesDe(solicitudes() + u"Obra/foto.jpg"_s), QByteArray("foto"));
    QCOMPARE(gestor::claseDe(solicitudes() + u"Nueva"_s), gestor::Clase::Ninguna);

    const gestor::Clase clase = tipo == u"fifo"      ? gestor::Clase::Otra
                                : tipo == u"carpeta" ? gestor::Clase::Carpeta
                                                     : gestor::Clase::Fichero;
    QCOMPARE(gestor::claseDe(diario), clase);
    if (tipo == u"largo") {
        QCOMPARE(QFileInfo(diario).size(), largo);
        QFile f(diario);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(20), QByteArray("renombrar\nObra\nOtra\n"));
    }
}

void TstGestorVentanas::motivoDeNombreOcupado_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("ocupante");
    QTest::addColumn<QString>("aviso");
    const QString informe = u"Existe un informe con este nombre."_s;
    const QString carpeta =
        u"Ya existe una carpeta de documentos adjuntos con el nombre 'Obra'. Introduzca otro nombre."_s;
    for (const char *camino : {"Nueva", "Nova", "Importar"}) {
        const QString c = QString::fromLatin1(camino);
        QTest::addRow("%s, broken link as folder", camino) << c << u"enlace-carpeta"_s << carpeta;
        QTest::addRow("%s, folder", camino) << c << u"carpeta"_s << carpeta;
        QTest::addRow("%s, broken link as report", camino) << c << u"enlace-informe"_s << informe;
    }
}

// A name taken by what is no report is refused with the reason a rename to it gives: the
// folder of documents, or the entry under the report's own name, by every road that makes a
// report of a name (the main window's Nueva, the manager's Nova, Importar).
void TstGestorVentanas::motivoDeNombreOcupado()
{
    QFETCH(QString, camino);
    QFETCH(QString, ocupante);
    QFETCH(QString, aviso);
    const QString obra = solicitudes() + u"Obra"_s;
    if (ocupante == u"enlace-carpeta")
        QVERIFY(enlazar(u"../nada"_s, obra));
    else if (ocupante == u"enlace-informe")
        QVERIFY(enlazar(u"../nada.qlm"_s, obra + u".qlm"_s));
    else
        QVERIFY(QDir().mkpath(obra));
    const gestor::Clase antes = gestor::claseDe(obra);

    // Read inside the modal loop, compared once it has ended: a failed check leaves no window
    // open behind it.
    std::optional<QString> visto;
    bool abierto = false;
    if (camino == u"Importar") {
        const QString fuera = m_inst->raiz() + u"fuera/"_s;
        QVERIFY(QDir().mkpath(fuera));
        QVERIFY(prueba::escribirInforme(fuera + u"Obra.qlm"_s));
        dialogos::responderFichero(fuera + u"Obra.qlm"_s);
        // Another name is asked for, and the file goes there.
        cuandoAparezca<TForm4>([&](TForm4 *d) {
            visto = textos().value(textos().size() - 1);
            QTest::keyClicks(d->Edit1, u"Otra"_s);
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        });
        enGestor([](TUPanel *panel) { panel->Accion(u"Importar"_s)->trigger(); });
        QCOMPARE(prueba::bytesDe(solicitudes() + u"Otra.qlm"_s),
                 prueba::bytesDe(fuera + u"Obra.qlm"_s));
    } else {
        // The dialog says why and stays open for another name.
        cuandoAparezca<TNsolicitud>([&](TNsolicitud *d) {
            QTest::keyClicks(d->Edit1, u"Obra"_s);
            QTest::keyClick(d->Edit1, Qt::Key_Return);
            abierto = d->isVisible();
            visto = textos().value(textos().size() - 1);
            d->cancelar2->trigger();
        });
        if (camino == u"Nova")
            enGestor([](TUPanel *panel) { panel->Accion(u"Nova"_s)->trigger(); });
        else
            m_principal->Accion(u"Nueva"_s)->trigger();
        QVERIFY(abierto);
    }
    QCOMPARE(visto, std::optional<QString>(aviso));
    QCOMPARE(gestor::claseDe(obra), antes);
    QCOMPARE(gestor::claseDe(obra + u".qlm"_s),
             ocupante == u"enlace-informe" ? gestor::Clase::Enlace : gestor::Clase::Ninguna);
}

void TstGestorVentanas::marcaDanado_data()
{
    QTest::addColumn<bool>("valenciano");
    QTest::addColumn<QString>("marca");
    QTest::newRow("Spanish") << false << u"(dañado)"_s;
    QTest::newRow("Valencian") << true << u"(danyat)"_s;
}

// At the manager's own size a damaged report's row shows its mark whole in the name column,
// after a short name and after the longest one a report can have.
void TstGestorVentanas::marcaDanado()
{
    QFETCH(bool, valenciano);
    QFETCH(QString, marca);
    if (valenciano)
        m_principal->ValencianoExecute();
    const QStringList nombres{u"Roto"_s, QString(50, u'W')};
    for (const QString &n : nombres)
        QVERIFY(prueba::escribirBytes(solicitudes() + n + u".qlm"_s, "no es un informe"));
    QVERIFY(prueba::escribirInforme(solicitudes() + u"Bueno.qlm"_s));
    enGestor([&](TUPanel *panel) {
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->size(), QSize(577, 406));
        QTreeWidget *cuadro = panel->cuadro;
        const QRectF columna(cuadro->header()->sectionViewportPosition(0), 0,
                             cuadro->columnWidth(0), cuadro->viewport()->height());
        const auto lineas = prueba::lineasPintadas(prueba::textoPintado(cuadro->viewport()));
        QStringList vistas;
        for (const auto &linea : lineas) {
            QList<prueba::TrozoTexto> nombre;
            for (const auto &t : linea) {
                if (t.caja.center().x() < columna.right())
                    nombre.append(t);
            }
            const QString texto = prueba::textoLeido({nombre});
            vistas.append(texto);
            if (texto.startsWith(u"Bueno"_s)) {
                QCOMPARE(texto, u"Bueno"_s);
                continue;
            }
            QVERIFY2(texto.endsWith(marca), qPrintable(texto));
            QVERIFY2(prueba::dentro(nombre, columna), qPrintable(texto));
        }
        QCOMPARE(vistas.size(), 3);
    });
}

QTEST_MAIN(TstGestorVentanas)
#include "tst_gestor_ventanas.moc"

void TstGestorVentanas::textoDeFueraSinMarcas_data()
{
    QTest::addColumn<QString>("donde");
    // The tip drawn by the program's own hint window, or by the toolkit (where no hint window
    // is installed).
    QTest::addColumn<bool>("ventanaDePistas");
    QTest::newRow("manager label") << u"etiqueta del gestor"_s << true;
    QTest::newRow("activity picker label") << u"etiqueta del selector"_s << true;
    for (const bool propia : {true, false}) {
        const char *como = propia ? " (hint window)" : " (toolkit tip)";
        for (const char *donde : {"pista del gestor", "título como pista", "pista principal",
                                  "pista de la página", "ruta del adjunto"})
            QTest::newRow(qPrintable(QString::fromUtf8(donde) + QLatin1String(como)))
                << QString::fromUtf8(donde) << propia;
    }
}

// Text from the interface texts file (edited by hand at an installation) and a file's path
// picked by the user are shown as the characters they hold, never as markup: the manager's
// labels and a picker's, the tips of the manager and the main window, and the path of an
// attached file. A report page's tip is its own, whatever the file holds.
void TstGestorVentanas::textoDeFueraSinMarcas()
{
    QFETCH(QString, donde);
    QFETCH(bool, ventanaDePistas);
    const QString marcas =
        uR"(<b>Informe</b> <img src="x.png" width=2400 height=1800><h1>nuevo</h1>)"_s;

    QFile fuente(InstalacionPrueba::datosPrograma() + u"/nombre_es.bd.xml"_s);
    QVERIFY(fuente.open(QIODevice::ReadOnly));
    QString textos = QString::fromUtf8(fuente.readAll());
    const QString escapado = marcas.toHtmlEscaped();
    for (const auto &[elemento, valor] : {std::pair{u"Label2_Caption"_s, escapado},
                                          {u"Nova_Hint"_s, escapado},
                                          {u"Obrir_Caption"_s, escapado},
                                          {u"Obrir_Hint"_s, QString()},
                                          {u"Panel_Hint"_s, escapado},
                                          {u"Cnae_label1"_s, escapado}}) {
        const QRegularExpression patron(u"<%1>[^<]*</%1>"_s.arg(elemento));
        QCOMPARE(textos.count(patron), 1);
        textos.replace(patron, u"<%1>%2</%1>"_s.arg(elemento, valor));
    }
    // A page's hint, as a texts file edited by hand may hold one: the page keeps its own.
    textos.remove(QRegularExpression(u"<bt_fechaan_hint>[^<]*</bt_fechaan_hint>"_s));
    QCOMPARE(textos.count(u"<Frame_pag11>"_s), 1);
    textos.replace(u"<Frame_pag11>"_s,
                   u"<Frame_pag11><bt_fechaan_hint>%1</bt_fechaan_hint>"_s.arg(escapado));
    m_inst->cifrar(m_inst->programa() + u"nombre_es.bd"_s, textos.toUtf8());
    TFPrincipal *p = m_principal.get();
    p->CargarTextos();

    TGraphicHintWindow *pistas = TGraphicHintWindow::Instalada();
    QVERIFY(pistas);
    if (!ventanaDePistas)
        qApp->removeEventFilter(pistas);
    const auto devolver = qScopeGuard([&] { qApp->installEventFilter(pistas); });

    const auto boton = [](QWidget *ventana, QAction *a) -> QWidget * {
        for (QToolBar *barra : ventana->findChildren<QToolBar *>()) {
            if (QWidget *b = barra->widgetForAction(a); b && b->isVisible())
                return b;
        }
        return nullptr;
    };
    QString visto;
    if (donde == u"etiqueta del gestor" || donde == u"pista del gestor" ||
        donde == u"título como pista") {
        enGestor([&](TUPanel *panel) {
            QVERIFY(QTest::qWaitForWindowExposed(panel));
            if (donde == u"etiqueta del gestor") {
                auto *etiqueta = panel->findChild<QLabel *>(u"Label2"_s);
                QVERIFY(etiqueta);
                visto = prueba::textoLeido(prueba::lineasPintadas(prueba::textoPintado(etiqueta)));
                return;
            }
            QWidget *b =
                boton(panel, panel->Accion(donde == u"pista del gestor" ? u"Nova"_s : u"Obrir"_s));
            QVERIFY(b);
            visto = prueba::pistaMostrada(b);
        });
    } else if (donde == u"etiqueta del selector") {
        TFCnae selector(p);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        visto =
            prueba::textoLeido(prueba::lineasPintadas(prueba::textoPintado(selector.etiqueta())));
    } else if (donde == u"pista principal") {
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        QWidget *b = boton(p, p->Accion(u"Panel"_s));
        QVERIFY(b);
        visto = prueba::pistaMostrada(b);
    } else {
        QVERIFY(prueba::escribirInforme(solicitudes() + u"Caso.qlm"_s));
        p->show();
        QVERIFY(p->CrearVentanaInforme(u"Caso"_s));
        TFSolProgramas *v = ventanaActiva();
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        if (donde == u"pista de la página") {
            v->PCPrincipal->setCurrentIndex(0);
            auto *b = v->findChild<QPushButton *>(u"bt_fechaan"_s);
            QVERIFY(b);
            QTRY_VERIFY(b->isVisible());
            QCOMPARE(prueba::pistaMostrada(b), u"Mostrar Calendario"_s);
            return;
        } else {
            // A file's name may hold anything but a slash.
            const QString ruta =
                solicitudes() + uR"(Caso/<img src="x.png" width=2400 height=1800><h1>Parte.pdf)"_s;
            TFc2_ctf dialogo(v->Frame_pag51);
            dialogo.ruta->setText(ruta);
            dialogo.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
            visto = prueba::pistaMostrada(dialogo.ruta);
            QCOMPARE(prueba::sinBlancos(visto), prueba::sinBlancos(QDir::toNativeSeparators(ruta)));
            return;
        }
    }
    QCOMPARE(prueba::sinBlancos(visto), prueba::sinBlancos(marcas));
}
