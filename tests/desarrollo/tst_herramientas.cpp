#include "tests/support/Esperas.h"
#include "tests/support/InstalacionPrueba.h"

#include "docs/UCamposLectora.h"
#include "docs/UNavegador.h"
#include "gui/Dialogos.h"
#include "gui/UAyuda00.h"
#include "gui/UPresentar.h"
#include "report/solprogramas/UFSolProgramas.h"
#include "shell/UAjudaWeb.h"
#include "shell/UFprincipal.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace Qt::StringLiterals;
using qlm::TFPrincipal;

// The main window's and the report window's developer tools, and the submission notice's
// hidden help button.
class TstHerramientas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qlm::dialogos::setModoPrueba(true); }
    void init();
    void cleanup();
    void volcadoDeTextos();
    void volcadoIni();
    void navegacion();
    void generadorDeLaCompilacion();
    void mapaLectora();
    void ayudaDelAviso_data();
    void ayudaDelAviso();
    void ayudaWeb();

private:
    // The main window started on the test installation, with one report window open.
    std::unique_ptr<TFPrincipal> arrancar();

    std::unique_ptr<InstalacionPrueba> m_inst;
    QString m_actual;
};

void TstHerramientas::init()
{
    qlm::dialogos::limpiar();
    m_inst = std::make_unique<InstalacionPrueba>();
    QVERIFY(m_inst->valida());
    m_actual = QDir::currentPath();
}

void TstHerramientas::cleanup()
{
    QDir::setCurrent(m_actual);
    m_inst.reset();
}

std::unique_ptr<TFPrincipal> TstHerramientas::arrancar()
{
    m_inst->ponerIdioma(u"es"_s);
    auto p = std::make_unique<TFPrincipal>(m_inst->programa());
    if (!p->FormCreate())
        return nullptr;
    p->AnadirVentana(qlm::CrearFSolProgramas());
    return p;
}

// "GenVal" writes the main window's texts and every open report window's, pages included,
// in the layout of the interface-text files, into the current folder.
void TstHerramientas::volcadoDeTextos()
{
    auto p = arrancar();
    QVERIFY(p);
    QVERIFY(p->Button4()->isHidden());
    QCOMPARE(p->Button4()->text(), u"GenVal"_s);
    QVERIFY(QDir::setCurrent(m_inst->raiz()));
    p->Button4()->click();

    QFile f(m_inst->raiz() + u"nombre.xml"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n<Principal>\n"));
    const auto doc = qlm::xml::XmlDocument::fromBytes(bytes);
    const QDomElement raiz = doc.dom().documentElement();
    QCOMPARE(raiz.tagName(), u"xml"_s);
    const QDomElement principal = qlm::obNodoElement(u"Principal"_s, raiz);
    QCOMPARE(qlm::obTextoElemento(u"Nueva_Caption"_s, principal), p->Accion(u"Nueva"_s)->text());
    QCOMPARE(qlm::obTextoElemento(u"Nueva_Seccion"_s, principal), u"Archivo"_s);
    QCOMPARE(qlm::obTextoElemento(u"barra_Panels1"_s, principal), u"Versión: 7.0.1"_s);

    // The report window's own lines and a section per page frame.
    const QDomElement solicitud = qlm::obNodoElement(u"Solicitud"_s, raiz);
    QVERIFY(!qlm::obTextoElemento(u"AdvTabS1_caption"_s, solicitud).isEmpty());
    for (const QString &pagina : {u"Frame_pag11"_s, u"frame_pag21"_s, u"Frame_pag31"_s,
                                  u"Frame_pag41"_s, u"Frame_pag51"_s}) {
        const QDomElement seccion = qlm::obNodoElement(pagina, solicitud);
        QVERIFY2(!seccion.isNull() && seccion.hasChildNodes(), qPrintable(pagina));
    }
}

// The second dump: the same texts of the main window as keys of an INI file.
void TstHerramientas::volcadoIni()
{
    auto p = arrancar();
    QVERIFY(p);
    QVERIFY(p->GuardarTextosIni());
    QFile f(m_inst->programa() + u"Id_es.ini"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(u"\r\n"_s);
    QCOMPARE(lineas.first(), u"[Principal]"_s);
    QVERIFY(lineas.contains(u"Nueva.Caption="_s + p->Accion(u"Nueva"_s)->text()));
    QVERIFY(lineas.contains(u"Validar.Seccion=Solicitud"_s));
    QVERIFY(lineas.contains(u"barra.Panels[0]=QUELM"_s));
    QVERIFY(lineas.contains(u"barra.Panels[1]=Versión: 7.0.1"_s));
    // One line per key: 23 actions with three keys, three panels, the section.
    QCOMPARE(lineas.size() - 1, 1 + 23 * 3 + 3);
}

// The navigation generator's table names forms of no window of this program: it writes an
// empty list, plain and enciphered, whatever report windows are open.
void TstHerramientas::navegacion()
{
    auto p = arrancar();
    QVERIFY(p);
    QVERIFY(p->Button2()->isHidden());
    QCOMPARE(p->Button2()->text(), u"Button1"_s);
    p->Button2()->click();

    QFile plano(m_inst->programa() + u"Listas/Navegacion3.xml"_s);
    QVERIFY(plano.open(QIODevice::ReadOnly));
    auto doc = qlm::xml::XmlDocument::fromBytes(plano.readAll());
    QCOMPARE(qlm::UNavegador::GetNavegador(doc).Count(), 0);
    QString error;
    auto cifrado =
        qlm::UNavegador::CargarNavegacion(m_inst->programa() + u"Listas/Navegacion2.bd"_s, &error);
    QVERIFY2(cifrado, qPrintable(error));
    QCOMPARE(cifrado->toBytes(), doc.toBytes());
}

// The build writes the shipped navigation list with a program of its own, where no desktop
// gives a runtime folder: it says nothing in the build's output and leaves nothing behind.
void TstHerramientas::generadorDeLaCompilacion()
{
    QTemporaryDir temporal;
    QTemporaryDir salida;
    QVERIFY(temporal.isValid() && salida.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(u"XDG_RUNTIME_DIR"_s);
    entorno.insert(u"TMPDIR"_s, temporal.path());
    entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess generador;
    generador.setProcessEnvironment(entorno);
    const QString xml = salida.filePath(u"Navegacion.xml"_s);
    generador.start(QStringLiteral(QLM_GENERA_NAVEGACION), {xml, QStringLiteral(QLM_TEXTOS_ES)});
    QVERIFY2(generador.waitForFinished(60000), "the navigation generator did not end in 60 s");
    QCOMPARE(generador.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(generador.readAllStandardError()), QString());
    QCOMPARE(QString::fromLocal8Bit(generador.readAllStandardOutput()), QString());
    QVERIFY(QFileInfo(xml).size() > 0);
    QCOMPARE(
        QDir(temporal.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

// The report window's hidden button writes the barcode reader's map into the program folder.
void TstHerramientas::mapaLectora()
{
    auto p = arrancar();
    QVERIFY(p);
    auto *ventana = qlm::FSolProgramas();
    QVERIFY(ventana);
    QVERIFY(ventana->Button1->isHidden());
    ventana->Button1->click();
    QFile f(m_inst->programa() + u"CamposVUMREntidades2006.xml"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    auto doc = qlm::xml::XmlDocument::fromBytes(f.readAll());
    const auto grupos = qlm::UCamposLectora::Getdatoslectora(doc).Get_codigopuntos();
    QCOMPARE(grupos.Count(), 8);
    QCOMPARE(grupos.Get_codpunto(3).Get_num(), u"4"_s);
    QCOMPARE(grupos.Get_codpunto(7).Get_tipo(), u"variable"_s);
}

void TstHerramientas::ayudaDelAviso_data()
{
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("boton");
    QTest::newRow("es") << 0 << u"Ayuda"_s << u"&Aceptar"_s;
    QTest::newRow("val") << 1 << u"Ajuda"_s << u"&Accepta"_s;
}

// The notice's help button stays hidden; its handler shows the help page on failed
// submissions when the installation has it, and nothing when it has not.
void TstHerramientas::ayudaDelAviso()
{
    QFETCH(int, idioma);
    QFETCH(QString, titulo);
    QFETCH(QString, boton);
    qlm::TFPresentar aviso(idioma, nullptr, m_inst->programa());
    QVERIFY(aviso.BitBtn3->isHidden());

    QString visto;
    QString textoBoton;
    QSize tamano;
    QString fichero;
    QFile::copy(InstalacionPrueba::datosPrograma() + u"/ayuda/ajuda_sensecodi.html"_s,
                m_inst->programa() + u"ayuda/ajuda_sensecodi.html"_s);
    bool mostrada = false;
    QVERIFY2(prueba::enVentanaModal<qlm::TFAyuda00>(
                 u"the help page of failed submissions"_s, [&] { mostrada = aviso.BitBtn3Click(); },
                 [&](qlm::TFAyuda00 *ayuda) {
                     visto = ayuda->windowTitle();
                     textoBoton = ayuda->Action1()->text();
                     tamano = ayuda->size();
                     fichero = ayuda->FicheroCargado();
                     ayuda->Action1()->trigger();
                 }),
             "the help page of failed submissions did not open");
    QVERIFY(mostrada);
    QCOMPARE(visto, titulo);
    QCOMPARE(textoBoton, boton);
    QCOMPARE(tamano, QSize(450, 450));
    QVERIFY(fichero.endsWith(u"ajuda_sensecodi.html"_s));

    QVERIFY(QFile::remove(m_inst->programa() + u"ayuda/ajuda_sensecodi.html"_s));
    QVERIFY(!aviso.BitBtn3Click());
}

// The web help window no command shows: its banner, an empty page and an accept button that
// closes it.
void TstHerramientas::ayudaWeb()
{
    qlm::TFAjudaWeb ventana;
    QVERIFY(ventana.isWindow());
    QCOMPARE(ventana.windowTitle(), u"Ayuda ZOTA PYMEs 2006"_s);
    QCOMPARE(ventana.size(), QSize(674, 571));
    QStringList etiquetas;
    for (const QLabel *l : ventana.Etiquetas())
        etiquetas << l->text();
    QCOMPARE(etiquetas,
             (QStringList{u"AYUDA ZOTA PYMEs 2006"_s, u"Versión: 1.0"_s, u"Fecha: 04/01/2006"_s}));
    QVERIFY(ventana.web()->toPlainText().isEmpty());
    QCOMPARE(ventana.Action1()->text(), u"Acepta"_s);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    ventana.Action1()->trigger();
    QVERIFY(ventana.isHidden());
}

QTEST_MAIN(TstHerramientas)
#include "tst_herramientas.moc"
