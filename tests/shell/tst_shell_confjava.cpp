// The configuration dialog that keeps the Java path, the start's search for a runtime, and
// the draft and print actions.

#include "tests/support/AbridorFalso.h"
#include "tests/support/InstalacionPrueba.h"

#include "core/Configuracion.h"
#include "gui/Dialogos.h"
#include "gui/UAyuda00.h"
#include "report/UControlesEx.h"
#include "report/USolicitud.h"
#include "shell/BuscarJava.h"
#include "shell/UFJava.h"
#include "shell/UFprincipal.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both the dialog's search and the program's start are checked against this opening with
// startsWith(), so what follows it in the message is left open.
const QString kSinJava = u"No dispone de la aplicación Java"_s;

// A key store holding the given keys, each a JSON object of values.
class Registro
{
public:
    // The text of claves goes between the braces of the machine key as it stands, so it must be
    // ready JSON: entries as clave() builds them, joined by commas. The file is closed and named
    // in the environment before the store is reset, so that the next search finds the new keys.
    explicit Registro(const QString &claves)
    {
        QFile f(m_dir.filePath(u"registro.json"_s));
        if (f.open(QIODevice::WriteOnly))
            f.write((u"{ \"HKEY_LOCAL_MACHINE\": { "_s + claves + u" } }"_s).toUtf8());
        f.close();
        qputenv("QLM_REGISTRY_FILE", f.fileName().toLocal8Bit());
        qlm::platform::RegistryStore::reset();
    }
    // The variable is removed, not put back to an earlier value: a store file chosen before this
    // object was made is no longer chosen after it.
    ~Registro()
    {
        qunsetenv("QLM_REGISTRY_FILE");
        qlm::platform::RegistryStore::reset();
    }

private:
    // Members are destroyed after the destructor's body, so the folder and its file outlast the
    // reset of the store.
    QTemporaryDir m_dir;
};

// Doubles each backslash, as JSON needs: the path SOFTWARE\KORVENAT is written as
// "SOFTWARE\\KORVENAT" and, with no values given, gets an empty object. Quotes are not escaped, so
// ruta must hold none.
QString clave(const QString &ruta, const QString &valores = {})
{
    return u"\""_s + QString(ruta).replace(u"\\"_s, u"\\\\"_s) + u"\": { "_s + valores + u" }"_s;
}

// The data is written without escaping, so dato must hold neither quotes nor backslashes; the
// versions and server addresses used here meet that.
QString texto(const QString &nombre, const QString &dato)
{
    return u"\""_s + nombre + u"\": { \"type\": \"REG_SZ\", \"data\": \""_s + dato + u"\" }"_s;
}

// A report window that only records what the actions ask of it.
class VentanaInformeFalsa : public qlm::TFSolicitud
{
public:
    VentanaInformeFalsa()
    {
        // The field is a child of the window and starts empty. Filling it is how
        // borradorEImprimir() turns a report without a number into a numbered one.
        numero = new qlm::TPBEditEx(this);
        numero->setObjectName(u"num_codi_1"_s);
    }
    void GenerarInforme() override { ++informes; }
    void GenerarBorrador() override { ++borradores; }
    void Validar() override {}
    // Agrees each time, so that an unconfirmed edit cannot be what holds back an action in the
    // test.
    bool ConfirmarEdicion() override { return true; }

    qlm::TPBEditEx *numero;
    int informes = 0;
    int borradores = 0;
};

} // namespace

class TstShellConfJava : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In test mode the messages are gathered for mostrados(), and responderSiguiente() gives the
    // answer a user would have clicked.
    void initTestCase() { qlm::dialogos::setModoPrueba(true); }
    // Runs before each test and each data row, so the message counts below start from zero.
    void init() { qlm::dialogos::limpiar(); }

    void dialogoGuardaLaRuta_data();
    void dialogoGuardaLaRuta();
    void dialogoSinConfiguracion();
    void dialogoBuscar();
    void servidoresDeDescarga_data();
    void servidoresDeDescarga();
    void arranqueGuardaLaRutaEncontrada();
    void arranqueSinJava();
    void borradorEImprimir();
};

// The row's name is part of the input: dialogoGuardaLaRuta() puts a program of the given name on
// the path when the name ends in "on the path". Renaming such a row changes what it tests.
void TstShellConfJava::dialogoGuardaLaRuta_data()
{
    QTest::addColumn<QString>("ruta"); // "@" stands for an existing file
    QTest::addColumn<bool>("guardada");
    QTest::newRow("existing file") << u"@"_s << true;
    // "java.exe" alone is stored as it is, found on the program path or not: the conversion
    // looks it up when it runs.
    QTest::newRow("java.exe on the path") << u"java.exe"_s << true;
    QTest::newRow("java.exe nowhere") << u"java.exe"_s << true;
    // The program can be found on the path and is refused all the same: the exception is for the
    // text "java.exe", not for whatever the path can resolve.
    QTest::newRow("another bare name on the path") << u"java"_s << false;
    QTest::newRow("missing file") << u"/no/existe/java.exe"_s << false;
    QTest::newRow("empty") << QString() << false;
}

// Each row checks the outcome in four places that must agree: the value BitBtn1Click() returns,
// the path stored in conf.bd, the dialog's result and the message. A refused path leaves the
// stored "java.exe" alone and shows one message.
void TstShellConfJava::dialogoGuardaLaRuta()
{
    QFETCH(QString, ruta);
    QFETCH(bool, guardada);
    InstalacionPrueba inst;
    inst.cifrarDesde(u"conf.bd.xml"_s, u"conf.bd"_s);
    QVERIFY(inst.valida());
    const QString conf = inst.programa() + u"conf.bd"_s;
    // The sign is replaced only here because the path of the runtime is not known until the
    // installation has been made.
    if (ruta == u"@")
        ruta = inst.java();
    QTemporaryDir bin;
    const QByteArray camino = qgetenv("PATH");
    // The path belongs to the whole process, so the guard puts it back even when a failed check
    // returns early. It holds camino by reference, which works because camino is declared first
    // and so is destroyed later.
    const auto restaurar = qScopeGuard([&camino] { qputenv("PATH", camino); });
    const QString guardar = ruta;
    if (QByteArray(QTest::currentDataTag()).endsWith("on the path")) {
        QFile programa(bin.filePath(ruta));
        QVERIFY(programa.open(QIODevice::WriteOnly));
        programa.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The folder goes in front of the existing path, so its program is found before a Java
        // installed on the machine.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + camino);
    }

    qlm::TFJava dialogo(inst.programa(), 0);
    QCOMPARE(dialogo.Edit1->text(), u"java.exe"_s); // the shipped configuration's value
    dialogo.Edit1->setText(ruta);
    QCOMPARE(dialogo.BitBtn1Click(), guardada);
    // Read back from the file rather than from the dialog, so that it is the saving that is
    // checked.
    const QString guardado = qlm::configuracion::leerValor(
        conf, [](const auto &ini) { return ini.Get_java().Get_valor(); });
    QCOMPARE(guardado, guardada ? guardar : u"java.exe"_s);
    QCOMPARE(dialogo.result(), guardada ? int(QDialog::Accepted) : int(QDialog::Rejected));
    const auto mostrados = qlm::dialogos::mostrados();
    QCOMPARE(mostrados.size(), guardada ? 0 : 1);
    if (!guardada)
        QCOMPARE(mostrados.first().texto, u"Introduce una ruta completa correcta."_s);
}

// Without conf.bd there is nothing to save into: even an existing runtime is not accepted, no file
// is created and no message is shown. The second argument, 1, selects the Valencian texts, hence
// the title.
void TstShellConfJava::dialogoSinConfiguracion()
{
    InstalacionPrueba inst;
    qlm::TFJava dialogo(inst.programa(), 1);
    QCOMPARE(dialogo.windowTitle(), u"Configuració"_s);
    QVERIFY(dialogo.Edit1->text().isEmpty());
    dialogo.Edit1->setText(inst.java());
    QVERIFY(!dialogo.BitBtn1Click());
    QVERIFY(!QFileInfo::exists(inst.programa() + u"conf.bd"_s));
    QVERIFY(qlm::dialogos::mostrados().isEmpty());
}

// A search that succeeds replaces the text of the edit; one that fails leaves it and shows a
// single message.
void TstShellConfJava::dialogoBuscar()
{
    InstalacionPrueba inst; // its key store lists a runtime
    qlm::TFJava dialogo(inst.programa(), 0);
    dialogo.BbuscarClick();
    QCOMPARE(dialogo.Edit1->text(), inst.java());

    // Takes the place of the installation's store from here on. The same dialog is used again, so
    // the second click has to search afresh.
    Registro vacio(clave(u"SOFTWARE\\KORVENAT"_s));
    // A text of its own tells a field left alone from one that was cleared or that got the first
    // search's path again.
    dialogo.Edit1->setText(u"antes"_s);
    dialogo.BbuscarClick();
    QCOMPARE(dialogo.Edit1->text(), u"antes"_s);
    QCOMPARE(qlm::dialogos::mostrados().size(), 1);
    QVERIFY(qlm::dialogos::mostrados().first().texto.startsWith(kSinJava));
}

void TstShellConfJava::servidoresDeDescarga_data()
{
    QTest::addColumn<QString>("ajuste");    // the installation's setting; none when null
    QTest::addColumn<bool>("java");         // the Java button, or the reader's
    QTest::addColumn<QString>("direccion"); // what the desktop is given; none: a message
    const QString lector = u"/pub/adobe/reader/win/8.x/8.0/esp/sgc10_rdr80_DLM_es_ES.exe"_s;
    const QString java = u"/webapps/download/AutoDL?BundleId=11290"_s;
    QTest::newRow("reader, vendor's server")
        << QString() << false << u"https://ardownload.adobe.com"_s + lector;
    QTest::newRow("Java, vendor's server")
        << QString() << true << u"https://javadl.oracle.com"_s + java;
    QTest::newRow("reader, host name")
        << u"descargas.example"_s << false << u"https://descargas.example"_s + lector;
    QTest::newRow("Java, server address")
        << u"http://espejo.example:8080/"_s << true << u"http://espejo.example:8080"_s + java;
    // These last rows are refused for different reasons: a scheme that is not the web's, a path
    // and query after the host, and a space in the name.
    QTest::newRow("a file") << u"file:///etc"_s << false << QString();
    QTest::newRow("a page of its own") << u"espejo.example/otra?x=1"_s << true << QString();
    QTest::newRow("not a host") << u"dos palabras"_s << false << QString();
}

// The download pages are those of the servers the installation names (beside its help
// address), at the fixed paths; a setting that names no web server alone opens nothing and
// says so.
void TstShellConfJava::servidoresDeDescarga()
{
    QFETCH(QString, ajuste);
    QFETCH(bool, java);
    QFETCH(QString, direccion);
    const QString nombre = java ? u"ServidorJava"_s : u"ServidorAdobe"_s;
    // A null setting leaves the key without values, which is how the vendor's server comes to be
    // used.
    Registro registro(clave(u"SOFTWARE\\KORVENAT\\QUELM07"_s,
                            ajuste.isNull() ? QString() : texto(nombre, ajuste)));
    prueba::AbridorFalso escritorio;
    QVERIFY(escritorio.valido());
    QTemporaryDir carpeta;
    qlm::TFJava dialogo(carpeta.path() + u'/', 0);
    QTest::mouseClick(java ? dialogo.BJava : dialogo.Badobe, Qt::LeftButton, {});
    // The opener must have finished before its record is read; otherwise an empty list could just
    // mean that it had not run yet.
    QVERIFY(prueba::AbridorFalso::esperarFin());
    const auto mostrados = qlm::dialogos::mostrados();
    if (direccion.isEmpty()) {
        QVERIFY(escritorio.recibidos().isEmpty());
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto,
                 u"La dirección del servidor de descarga no es válida: "_s + ajuste);
    } else {
        QCOMPARE(escritorio.recibidos(), QStringList{direccion});
        QVERIFY(mostrados.isEmpty());
    }
}

// FormCreate() searches the key store and writes the path it finds over the "java.exe" of conf.bd,
// without a message. The configuration has to be in place before the start for that.
void TstShellConfJava::arranqueGuardaLaRutaEncontrada()
{
    InstalacionPrueba inst;
    inst.cifrarDesde(u"conf.bd.xml"_s, u"conf.bd"_s);
    qlm::TFPrincipal principal(inst.programa());
    QVERIFY(principal.FormCreate());
    QVERIFY(qlm::dialogos::mostrados().isEmpty());
    QCOMPARE(
        qlm::configuracion::leerValor(inst.programa() + u"conf.bd"_s,
                                      [](const auto &ini) { return ini.Get_java().Get_valor(); }),
        inst.java());
    QVERIFY(principal.Accion(u"ConfInt"_s)->isEnabled());
}

// A missing runtime does not stop the start: FormCreate() still succeeds, one message is shown and
// the stored "java.exe" is kept.
void TstShellConfJava::arranqueSinJava()
{
    InstalacionPrueba inst;
    inst.cifrarDesde(u"conf.bd.xml"_s, u"conf.bd"_s);
    inst.ponerRegistro(u"7.0.1"_s);
    QFile::remove(inst.java());
    // A store without any Java key.
    Registro sinJava(clave(u"SOFTWARE\\KORVENAT\\QUELM07"_s, texto(u"Version"_s, u"7.0.1"_s)));
    qlm::TFPrincipal principal(inst.programa());
    QVERIFY(principal.FormCreate());
    const auto mostrados = qlm::dialogos::mostrados();
    QCOMPARE(mostrados.size(), 1);
    QVERIFY(mostrados.first().texto.startsWith(kSinJava));
    QCOMPARE(
        qlm::configuracion::leerValor(inst.programa() + u"conf.bd"_s,
                                      [](const auto &ini) { return ini.Get_java().Get_valor(); }),
        u"java.exe"_s);
}

void TstShellConfJava::borradorEImprimir()
{
    InstalacionPrueba inst;
    qlm::TFPrincipal principal(inst.programa());
    QVERIFY(principal.FormCreate());
    // No report window: nothing happens and nothing is shown.
    principal.Accion(u"Borrador"_s)->trigger();
    principal.Accion(u"Imprimir"_s)->trigger();
    QVERIFY(qlm::dialogos::mostrados().isEmpty());

    auto *ventana = new VentanaInformeFalsa;
    principal.AnadirVentana(ventana);
    // Made active by hand: the main window is not shown in this test, so nothing else can be
    // counted on to activate the report.
    principal.AreaDocumentos()->setActiveSubWindow(
        principal.AreaDocumentos()->subWindowList().first());

    // Without a number: the draft; print offers the draft instead.
    principal.Accion(u"Borrador"_s)->trigger();
    QCOMPARE(ventana->borradores, 1);
    // The answer is queued before the action runs, because the question is asked and answered
    // inside trigger(). Yes turns the print into a second draft, so borradores goes from 1 to 2.
    qlm::dialogos::responderSiguiente(QMessageBox::Yes);
    principal.Accion(u"Imprimir"_s)->trigger();
    QCOMPARE(ventana->borradores, 2);
    QVERIFY(qlm::dialogos::mostrados().last().texto.startsWith(u"NO puede generar el Informe"_s));

    // With its number: print shows the privacy notice first, then the final report; the
    // draft offers the final report instead.
    ventana->numero->setText(u"QUELM 000123"_s);
    principal.Accion(u"Imprimir"_s)->trigger();
    auto *aviso = principal.findChild<qlm::TFAyuda00 *>(u"FAyudaPrivacidad"_s);
    QVERIFY(aviso);
    QCOMPARE(aviso->windowTitle(), u"Sobre la privacidad de sus datos"_s);
    // The action has returned with the notice still open; the report is made only when the notice
    // is accepted.
    QCOMPARE(ventana->informes, 0);
    aviso->accept();
    QCOMPARE(ventana->informes, 1);
    qlm::dialogos::responderSiguiente(QMessageBox::No);
    principal.Accion(u"Borrador"_s)->trigger();
    // The offer was declined, so both counters stay where they were: 2 drafts and 1 report.
    QCOMPARE(ventana->borradores, 2);
    QCOMPARE(ventana->informes, 1);
    QVERIFY(qlm::dialogos::mostrados().last().texto.startsWith(u"NO puede generar el Borrador"_s));
}

// Makes a QApplication, which the widgets of these tests need.
QTEST_MAIN(TstShellConfJava)
#include "tst_shell_confjava.moc"
