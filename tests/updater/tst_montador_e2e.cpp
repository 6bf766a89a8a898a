// Montador's window in this process, the launcher and the update server as real processes:
// the settings exchange over window messages, the check and downloads over HTTP(S), setups
// that record that they ran, and offline packages.
#include "updater/AlertaEscritorio.h"
#include "updater/Instalador.h"
#include "updater/Textos.h"
#include "updater/UFUpdate.h"

#include "core/Configuracion.h"
#include "gui/Dialogos.h"
#include "peers/servidor-actualizaciones/Preparados.h"
#include "registry/RegistryStore.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include "tests/envio/AgenciaPrueba.h"
#include "tests/support/CajasReales.h"
#include "tests/support/EsperaEnCaja.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qlm;
using namespace qlm::montador;

namespace {

constexpr int kEspera = 20000;

void escribir(const QString &ruta, const QByteArray &datos, bool ejecutable = false)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(ruta));
    f.write(datos);
    f.close();
    if (ejecutable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A helper process that reports on its standard output, one line at a time, and ends when
// its standard input closes.
class Auxiliar
{
public:
    explicit Auxiliar(const QString &programa, const QStringList &args)
    {
        m_p.setProgram(programa);
        m_p.setArguments(args);
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        m_p.setReadChannel(QProcess::StandardOutput);
        QObject::connect(&m_p, &QProcess::readyReadStandardOutput, &m_p, [this] {
            while (m_p.canReadLine())
                m_lineas << QString::fromUtf8(m_p.readLine()).trimmed();
        });
        m_p.start();
    }
    ~Auxiliar()
    {
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(3000)) {
            m_p.kill();
            m_p.waitForFinished(1000);
        }
    }
    // The rest of the first line starting with the prefix, once it has arrived.
    QString esperar(const QString &prefijo, int ms = kEspera)
    {
        QString encontrada;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString &l : std::as_const(m_lineas)) {
                    if (l.startsWith(prefijo)) {
                        encontrada = l.mid(prefijo.size());
                        return true;
                    }
                }
                return m_p.state() == QProcess::NotRunning;
            },
            ms);
        if (encontrada.isNull())
            qWarning("%s", m_p.readAllStandardError().constData());
        return encontrada;
    }
    bool tiene(const QString &linea) const { return m_lineas.contains(linea); }
    // Closes its standard input; true once it has ended on its own.
    bool cerrarEntrada(int ms = kEspera)
    {
        m_p.closeWriteChannel();
        return m_p.waitForFinished(ms) || m_p.state() == QProcess::NotRunning;
    }
    QStringList lineas() const { return m_lineas; }

private:
    QProcess m_p;
    QStringList m_lineas;
};

struct Programa
{
    QString nombre;
    QString instalada;
    QString ofrecida;
};

// The installation (Montador's folder with its key, the installed programs), the update
// server's catalogue with signed setups, and the launcher's settings text.
struct Ventana;

class Escenario
{
public:
    QTemporaryDir dir;
    QString montador;
    QString catalogo;
    QString registro;  // the setups append "<name> <arguments>" here
    QString relanzado; // the launcher started again by Montador writes its arguments here
    peers::ParClaves claves = peers::GenerarClaves();
    peers::Certificados certificados;
    QList<Programa> programas{
        {"QUELM07", "1.9", "1.10"}, {"Otro", "1.0", "1.0"}, {"Tercero", "1.0", "2.0"}};
    QByteArray proxy = ";;;;"; // server, port, user, password, each ended by ";"
    std::unique_ptr<Auxiliar> servidor;
    std::unique_ptr<Auxiliar> lanzador;
    quint16 puerto = 0;
    winmsg::Handle handleLanzador = 0;

    Escenario()
    {
        montador = dir.filePath("Montador");
        catalogo = dir.filePath("catalogo");
        registro = dir.filePath("setups.log");
        relanzado = dir.filePath("relanzado.txt");
        QDir().mkpath(montador + "/updates");
        escribir(montador + "/actualizaciones.pub", claves.publicaPem);
        escribir(dir.filePath("Rivido"), "#!/bin/sh\necho \"$@\" >> '" + relanzado.toUtf8() + "'\n",
                 true);
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><apps><sms_cas>Hay "
                         "novedades</sms_cas><sms_val>Hi ha novetats</sms_val>";
        for (const Programa &p : programas) {
            xml += "<app><nombre>" + p.nombre.toUtf8() + "</nombre><version>" +
                   p.ofrecida.toUtf8() + "</version><descripcion_cas>Versi\xf3n nueva de " +
                   p.nombre.toLatin1() +
                   "</descripcion_cas><descripcion_val>Versi\xf3 nova</descripcion_val></app>";
            const QByteArray setup =
                "#!/bin/sh\necho \"" + p.nombre.toUtf8() + " $*\" >> '" + registro.toUtf8() + "'\n";
            escribir(catalogo + '/' + p.nombre + ".exe", setup, true);
            escribir(catalogo + '/' + p.nombre + ".firma",
                     peers::FirmarSetup(claves.privadaPem, p.nombre, p.ofrecida, setup));
            QDir().mkpath(dir.filePath(p.nombre));
        }
        escribir(catalogo + "/catalogo.xml", xml + "</apps>");
    }

    bool arrancarServidor(bool https, const QStringList &extra = {})
    {
        QStringList args{"--catalogo", catalogo};
        if (https) {
            certificados = peers::CrearCertificados();
            escribir(dir.filePath("servidor.pem"), certificados.certificadoPem);
            escribir(dir.filePath("servidor.key"), certificados.clavePem);
            args << "--https" << dir.filePath("servidor.pem") << dir.filePath("servidor.key");
        }
        servidor = std::make_unique<Auxiliar>(QStringLiteral(SERVIDOR), args + extra);
        puerto = quint16(servidor->esperar("PUERTO ").toUInt());
        m_esquema = https ? "https" : "http";
        return puerto != 0;
    }

    QByteArray textoAjustes(const QString &primero = {}) const
    {
        QByteArray t = (primero.isNull() ? QString::number(programas.size()) : primero).toUtf8() +
                       ';' + dir.filePath("Rivido").toUtf8() + ';' + m_esquema + "://127.0.0.1;" +
                       QByteArray::number(puerto) + ";/instalador;/comprobar;/descarga;" + proxy;
        for (const Programa &p : programas)
            t += p.nombre.toUtf8() + ';' + p.instalada.toUtf8() + ';' +
                 dir.filePath(p.nombre).toUtf8() + ';';
        return t;
    }

    bool arrancarLanzador(const QByteArray &texto)
    {
        escribir(dir.filePath("ajustes.txt"), texto);
        lanzador = std::make_unique<Auxiliar>(QStringLiteral(LANZADOR),
                                              QStringList{dir.filePath("ajustes.txt")});
        handleLanzador = winmsg::handleFromText(lanzador->esperar("HANDLE "));
        return handleLanzador != 0;
    }

    Entorno entorno(const QStringList &resto, bool conCa = false) const
    {
        Entorno e;
        e.argumentos = QStringList{winmsg::handleToText(handleLanzador)} + resto;
        e.carpetaPrograma = montador;
        e.red.esperaInicialMs = 0;
        e.red.limiteInactividadMs = 5000;
        if (conCa)
            e.red.autoridadesExtra = QSslCertificate::fromData(certificados.caPem);
        e.pausaMs = 0;
        e.alertaMs = 60000;
        return e;
    }

    QStringList ejecutados() const
    {
        return QString::fromUtf8(leer(registro)).split('\n', Qt::SkipEmptyParts);
    }

    // The update server (https: trusted by Montador) and the launcher started, then
    // Montador's window with `resto` after the launcher's handle, up to the end of its check.
    std::unique_ptr<Ventana> comprobar(const QStringList &resto, const QStringList &extra = {},
                                       bool https = false);

private:
    QByteArray m_esquema = "http";
};

// Montador's window and what the tests watch of it.
struct Ventana
{
    explicit Ventana(const Entorno &entorno) : w(entorno) {}
    TFUpdate w;
    QSignalSpy comprobada{&w, &TFUpdate::comprobacionTerminada};
    QSignalSpy instalada{&w, &TFUpdate::instalacionTerminada};
    QSignalSpy cerrado{&w, &TFUpdate::cerrado};
};

// The window started as the launcher starts it, once its version check has ended; nothing
// when it does not end.
std::unique_ptr<Ventana> comprobar(const Entorno &entorno)
{
    auto v = std::make_unique<Ventana>(entorno);
    v->w.Iniciar();
    if (!v->comprobada.wait(kEspera)) {
        qWarning("The version check did not end");
        return nullptr;
    }
    return v;
}

std::unique_ptr<Ventana> Escenario::comprobar(const QStringList &resto, const QStringList &extra,
                                              bool https)
{
    if (!arrancarServidor(https, extra) || !arrancarLanzador(textoAjustes())) {
        qWarning("The update server or the launcher did not start");
        return nullptr;
    }
    return ::comprobar(entorno(resto, https));
}

QStringList textosMostrados()
{
    QStringList out;
    for (const auto &m : dialogos::mostrados())
        out << m.texto;
    return out;
}

QListWidget *lista(TFUpdate &w)
{
    return w.findChild<QListWidget *>("JvxCheckListBox1");
}

void marcar(TFUpdate &w, const QStringList &nombres)
{
    QListWidget *l = lista(w);
    for (int i = 0; i < l->count(); ++i) {
        if (nombres.contains(l->item(i)->text()))
            l->item(i)->setCheckState(Qt::Checked);
    }
}

QString texto(const textos::Par &p)
{
    return textos::en("es", p);
}

} // namespace

class TestMontadorE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void checkDownloadVerifyAndInstall_data();
    void checkDownloadVerifyAndInstall();
    void cancelDuringDownload();
    void launcherFirst();
    void setupsThatFailTheirCheckNeverRun_data();
    void setupsThatFailTheirCheckNeverRun();
    void missingUpdatesFolderStopsTheInstallation();
    void setupRefusedInTheUsersLanguage_data();
    void setupRefusedInTheUsersLanguage();
    void paceOfTheLine_data();
    void paceOfTheLine();
    void qtTextsInTheUsersLanguage_data();
    void qtTextsInTheUsersLanguage();
    void failedCheck_data();
    void failedCheck();
    void hiddenModeAlert();
    void replyWithMarkupInItsValues_data();
    void replyWithMarkupInItsValues();
    void unreadableReplyInTheUsersLanguage_data();
    void unreadableReplyInTheUsersLanguage();
    void programTwiceInAReply();
    void serverTextInAFailureBox_data();
    void serverTextInAFailureBox();
    void hiddenModeClosesWhenAloneOrEmpty();
    void trayIconOpensTheWindowForGood_data();
    void trayIconOpensTheWindowForGood();
    void settingsOnlyFromTheLauncher();
    void unreadableSettingsText();
    void offlinePackage();
    void offlinePackageRefused_data();
    void offlinePackageRefused();
    void offlinePackageErrorInTheUsersLanguage_data();
    void offlinePackageErrorInTheUsersLanguage();
    void languageAndClosing();
    void throughProxyWithCredentials_data();
    void throughProxyWithCredentials();
    void unusableProxyNeverGoesDirect_data();
    void unusableProxyNeverGoesDirect();
    void refusesToStartWithoutArguments();
    void programEndsOnItsOwnWhenNothingIsNewer();
    void hiddenWithoutItsLauncherEnds_data();
    void hiddenWithoutItsLauncherEnds();
    void updateRoadOfTheDemo();
    void downloadReadAheadIsBounded();

private:
    QTemporaryDir m_ventanas;
};

void TestMontadorE2E::initTestCase()
{
    // Windows of this test only: other tests register launchers too.
    QVERIFY(m_ventanas.isValid());
    qputenv("QLM_WINMSG_DIR", QFile::encodeName(m_ventanas.filePath("w")));
    dialogos::setModoPrueba(true);
}

void TestMontadorE2E::init()
{
    dialogos::limpiar();
}

void TestMontadorE2E::checkDownloadVerifyAndInstall_data()
{
    QTest::addColumn<bool>("https");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

void TestMontadorE2E::checkDownloadVerifyAndInstall()
{
    QFETCH(bool, https);
    Escenario e;
    // What another program left in "updates/": a link under a setup's name, pointing at a file
    // of the user, and the named temporary file of an interrupted download.
    const QString victima = e.dir.filePath("victima.txt");
    escribir(victima, "datos del usuario");
    QFile::setPermissions(victima, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::link(victima, e.montador + "/updates/QUELM07.exe"));
    escribir(e.montador + "/updates/Tercero.exe.aB3dE6", "a medias");
    const auto v = e.comprobar({"mostrar", "es", "Hay nuevos programas"}, {}, https);
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    QCOMPARE(e.lanzador->esperar("RESULT "), QStringLiteral("2006"));

    // The server was asked about every installed program, with the family's headers.
    QVERIFY(e.servidor->tiene(
        "CUERPO numap=3&ap_1=QUELM07&apv_1=1.9&ap_2=Otro&apv_2=1.0&ap_3=Tercero&apv_3=1.0"));
    QVERIFY(e.servidor->tiene("CABECERA Content-Type: application/x-www-form-urlencoded"));
    QVERIFY(e.servidor->tiene("CABECERA Accept: text/plain, text/html"));
    QVERIFY(e.servidor->esperar("CABECERA User-Agent: Actualizaciones ").size() > 0);

    QListWidget *l = lista(w);
    QCOMPARE(l->count(), 2);
    QCOMPARE(l->item(0)->text(), QStringLiteral("QUELM07"));
    QCOMPARE(l->item(1)->text(), QStringLiteral("Tercero"));
    QVERIFY(l->isVisibleTo(&w));
    auto *instalar = w.findChild<QPushButton *>("binstalar");
    QVERIFY(!instalar->isEnabled());
    l->item(1)->setSelected(true);
    QCOMPARE(w.findChild<QPlainTextEdit *>("Memo1")->toPlainText(),
             QString::fromUtf8("Versión nueva de Tercero"));
    marcar(w, {"QUELM07", "Tercero"});
    QVERIFY(instalar->isEnabled());

    QTest::mouseClick(instalar, Qt::LeftButton);
    QVERIFY(instalada.wait(kEspera));
    QCOMPARE(textosMostrados(), QStringList());
    QCOMPARE(w.Resultado(), texto(textos::kInstalacionCorrecta));
    // Downloaded, checked and run in reply order, silently.
    QCOMPARE(e.ejecutados(), (QStringList{"QUELM07 /SP /VERYSILENT", "Tercero /SP /VERYSILENT"}));
    QVERIFY(e.servidor->tiene("PETICION GET /instalador/descarga?ap=QUELM07"));
    QVERIFY(e.servidor->tiene("PETICION GET /instalador/descarga?firma=QUELM07"));
    // The launcher was told to close, by Montador's window.
    QVERIFY(
        !e.lanzador
             ->esperar(QStringLiteral("POST %1 %2 0").arg(winmsg::WM_CERRAR_RIVIDO).arg(w.Handle()))
             .isNull());
    QCOMPARE(QDir(e.montador + "/updates").entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{"QUELM07.exe", "Tercero.exe"}));
    QVERIFY(!QFileInfo(e.montador + "/updates/QUELM07.exe").isSymLink());
    QCOMPARE(leer(victima), QByteArray("datos del usuario"));
    QVERIFY(!(QFile::permissions(victima) & QFile::ExeOwner));

    // Closing deletes the setups and starts the launcher again with Montador's handle.
    const QString handle = winmsg::handleToText(w.Handle());
    QTest::mouseClick(w.findChild<QPushButton *>("Bcancelar"), Qt::LeftButton);
    QCOMPARE(cerrado.count(), 1);
    QCOMPARE(QDir(e.montador + "/updates").entryList(QDir::Files), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(leer(e.relanzado)), handle + '\n', kEspera);
}

void TestMontadorE2E::cancelDuringDownload()
{
    Escenario e;
    const auto v = e.comprobar({"mostrar", "es", "aviso"},
                               {"--fallo", "lenta-descarga", "--retraso", "10000"});
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    marcar(w, {"QUELM07", "Tercero"});
    w.binstalarClick();
    QVERIFY(!e.servidor->esperar("PETICION GET /instalador/descarga?firma=QUELM07").isNull());
    w.BcancelarClick();
    QCOMPARE(cerrado.count(), 1);
    QTest::qWait(200);
    QCOMPARE(e.ejecutados(), QStringList());
    QCOMPARE(e.servidor->lineas().filter("PETICION GET").filter("Tercero").size(), 0);
    QCOMPARE(QDir(e.montador + "/updates").entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestMontadorE2E::launcherFirst()
{
    // When the launcher itself has a newer version it must be updated first: nothing is
    // offered, and in hidden mode the alert's message leads nowhere.
    Escenario e;
    e.programas.prepend({"Rivido", "1.0", "1.1"});
    escribir(
        e.catalogo + "/catalogo.xml",
        leer(e.catalogo + "/catalogo.xml")
            .replace("<app>", "<app><nombre>Rivido</nombre><version>1.1</version></app><app>")
            .replace("</app><app><nombre>Rivido</nombre><version>1.1</version></app>", "</app>"));
    const auto v = e.comprobar({"oculto", "es", "aviso"});
    QVERIFY(v);
    TFUpdate &w = v->w;
    QVERIFY(w.HayProgramas());
    QCOMPARE(w.findChild<QLabel *>("Lencontrado")->text(),
             QString::fromUtf8("Actualice primero la versión del Rivido"));
    QVERIFY(!lista(w)->isVisibleTo(&w));
    QVERIFY(w.Alerta()->isVisible());
    w.Alerta()->pulsarMensaje();
    QVERIFY(w.Alerta()->isVisible());
    QVERIFY(!w.isVisible());
}

void TestMontadorE2E::setupsThatFailTheirCheckNeverRun_data()
{
    QTest::addColumn<QString>("fallo");
    QTest::newRow("wrong signature") << "firma";
    QTest::newRow("no signature served") << "sin-firma";
    QTest::newRow("unsigned setup") << "sin-fichero-firma";
    QTest::newRow("setup changed after signing") << "manipulado";
    QTest::newRow("signed with another key") << "otra-clave";
    QTest::newRow("truncated download") << "truncada";
    QTest::newRow("error status") << "estado-descarga";
    QTest::newRow("signed as another version") << "otra-version";
}

void TestMontadorE2E::setupsThatFailTheirCheckNeverRun()
{
    QFETCH(QString, fallo);
    Escenario e;
    QStringList extra;
    if (fallo == "sin-fichero-firma")
        QVERIFY(QFile::remove(e.catalogo + "/QUELM07.firma"));
    else if (fallo == "manipulado")
        escribir(e.catalogo + "/QUELM07.exe",
                 leer(e.catalogo + "/QUELM07.exe") + "rm -rf \"$HOME\"\n", true);
    else if (fallo == "otra-clave")
        escribir(e.montador + "/actualizaciones.pub", peers::GenerarClaves().publicaPem);
    else if (fallo == "otra-version") // an older signed setup, replayed as the version offered
        escribir(e.catalogo + "/QUELM07.firma",
                 peers::FirmarSetup(e.claves.privadaPem, "QUELM07", "1.9",
                                    leer(e.catalogo + "/QUELM07.exe")));
    else
        extra << "--fallo" << fallo;
    // A setup left from an earlier run must not be taken for the new one.
    escribir(e.montador + "/updates/QUELM07.exe", leer(e.catalogo + "/QUELM07.exe"), true);
    const auto v = e.comprobar({"mostrar", "es", "aviso"}, extra);
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    marcar(w, {"QUELM07"});
    w.binstalarClick();
    QVERIFY(instalada.wait(kEspera));

    QCOMPARE(e.ejecutados(), QStringList());
    const QStringList mostrados = textosMostrados();
    QCOMPARE(mostrados.size(), 1);
    QVERIFY2(mostrados[0].startsWith(texto(textos::kErrorAlInstalar) +
                                     QDir::toNativeSeparators(e.montador + "/updates/QUELM07.exe")),
             qPrintable(mostrados[0]));
    QCOMPARE(w.Resultado(), texto(textos::kInstalacionConErrores));
    QCOMPARE(QDir(e.montador + "/updates").entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestMontadorE2E::missingUpdatesFolderStopsTheInstallation()
{
    Escenario e;
    QVERIFY(QDir(e.montador + "/updates").removeRecursively());
    const auto v = e.comprobar({"mostrar", "es", "aviso"});
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    marcar(w, {"QUELM07", "Tercero"});
    w.binstalarClick();
    QVERIFY(instalada.wait(kEspera));
    QCOMPARE(textosMostrados().size(), 1);
    QVERIFY(w.Resultado().startsWith("Error:" + textosMostrados()[0]));
    QCOMPARE(e.ejecutados(), QStringList());
    QCOMPARE(e.servidor->lineas().filter("PETICION GET").filter("Tercero").size(), 0);
}

void TestMontadorE2E::setupRefusedInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("motivo");
    const auto fila = [](const char *nombre, const char *caso, const QString &idioma,
                         const textos::Par &p) {
        QTest::newRow(nombre) << caso << idioma << textos::en(idioma, p);
    };
    fila("wrong signature", "firma", "val", textos::kFirmaNoCorresponde);
    fila("wrong signature, Spanish", "firma", "es", textos::kFirmaNoCorresponde);
    fila("unreadable signature", "firma-ilegible", "val", textos::kSinFirma);
    fila("signature too large", "firma-grande", "val", textos::kFirmaGrande);
    fila("setup too large", "setup-grande", "val", textos::kSetupGrande);
    fila("bad public key", "clave", "val", textos::kClaveNoValida);
    // A byte every 100 ms: the signature alone would take most of a minute.
    fila("trickled download", "goteo", "val", textos::kDescargaLenta);
    fila("trickled download, Spanish", "goteo", "es", textos::kDescargaLenta);
    // An error page larger than what the network layer holds unread: the status is known
    // from its head, and is what the user is told, at once.
    QTest::newRow("error page of 32 MiB") << "estado-grande"
                                          << "val" << QStringLiteral("HTTP 500");
    QTest::newRow("setup fails") << "salida"
                                 << "val" << textos::en("val", textos::kCodigoSalida).arg(3);
}

// Why a setup was not installed is told in the user's language, like the rest of the message.
void TestMontadorE2E::setupRefusedInTheUsersLanguage()
{
    QFETCH(QString, caso);
    QFETCH(QString, idioma);
    QFETCH(QString, motivo);
    Escenario e;
    if (caso == "firma-ilegible") {
        escribir(e.catalogo + "/QUELM07.firma", "no es una firma");
    } else if (caso == "clave") {
        escribir(e.montador + "/actualizaciones.pub", "no es una clave");
    } else if (caso == "salida") {
        const QByteArray setup = "#!/bin/sh\nexit 3\n";
        escribir(e.catalogo + "/QUELM07.exe", setup, true);
        escribir(e.catalogo + "/QUELM07.firma",
                 peers::FirmarSetup(e.claves.privadaPem, "QUELM07", "1.10", setup));
    }
    QStringList extra;
    if (caso == "firma")
        extra = QStringList{"--fallo", "firma"};
    else if (caso == "goteo")
        extra = QStringList{"--fallo", "goteo-descarga", "--retraso", "100"};
    else if (caso == "estado-grande")
        extra = QStringList{"--fallo", "estado-grande-descarga"};
    QVERIFY(e.arrancarServidor(false, extra));
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    Entorno entorno = e.entorno({"mostrar", idioma, "aviso"});
    if (caso == "goteo" || caso == "estado-grande")
        entorno.red.limiteInactividadMs = 1000;
    if (caso == "firma-grande")
        entorno.red.maxFirma = 10;
    else if (caso == "setup-grande")
        entorno.red.maxSetup = 10;
    const auto v = comprobar(entorno);
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    marcar(w, {"QUELM07"});
    w.binstalarClick();
    QVERIFY(instalada.wait(kEspera));
    const QString ruta = QDir::toNativeSeparators(e.montador + "/updates/QUELM07.exe");
    QCOMPARE(textosMostrados(), QStringList{textos::en(idioma, textos::kErrorAlInstalar) + ruta +
                                            "\n(" + motivo + ")"});
}

void TestMontadorE2E::paceOfTheLine_data()
{
    QTest::addColumn<QString>("paso");      // "descarga" or "comprobacion"
    QTest::addColumn<QStringList>("extra"); // how the update server answers
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("caja"); // empty: the setup is installed
    const QString ruta = QDir::toNativeSeparators("/updates/QUELM07.exe");
    const auto refusal = [&ruta](const QString &idioma, const textos::Par &motivo) -> QString {
        return textos::en(idioma, textos::kErrorAlInstalar) + ruta + "\n(" +
               textos::en(idioma, motivo) + ")";
    };
    // A slow line that works: 64 KiB take 8 s, four times the limit.
    QTest::newRow("download at 8 KiB a second")
        << "descarga" << QStringList{"--fallo", "goteo-descarga", "--ritmo", "8192"} << "es"
        << QString();
    QTest::newRow("download at a byte a second")
        << "descarga" << QStringList{"--fallo", "goteo-descarga", "--ritmo", "1"} << "es"
        << refusal("es", textos::kDescargaLenta);
    QTest::newRow("download at a byte a second, Valencian")
        << "descarga" << QStringList{"--fallo", "goteo-descarga", "--ritmo", "1"} << "val"
        << refusal("val", textos::kDescargaLenta);
    QTest::newRow("download with nothing after its head")
        << "descarga" << QStringList{"--fallo", "goteo-descarga", "--retraso", "3600000"} << "val"
        << refusal("val", textos::kTiempoAgotado);
    QTest::newRow("version check at a byte a second")
        << "comprobacion" << QStringList{"--fallo", "goteo", "--ritmo", "1"} << "es"
        << QString(textos::en("es", textos::kErrorServidor1) + "\r\n" +
                   textos::en("es", textos::kErrorServidor2));
}

// The check and the downloads at a steady pace, with a limit of two seconds: a slow line that
// works goes through however long it takes; one too slow to ever end, or silent, ends about its
// limit after the reply began, says which in the user's language, and its connection is closed
// before the box tells the user.
void TestMontadorE2E::paceOfTheLine()
{
    QFETCH(QString, paso);
    QFETCH(QStringList, extra);
    QFETCH(QString, idioma);
    QFETCH(QString, caja);
    Escenario e;
    const QByteArray setup =
        leer(e.catalogo + "/QUELM07.exe") + "#" + QByteArray(64 * 1024, 'x') + "\n";
    escribir(e.catalogo + "/QUELM07.exe", setup, true);
    escribir(e.catalogo + "/QUELM07.firma",
             peers::FirmarSetup(e.claves.privadaPem, "QUELM07", "1.10", setup));
    QVERIFY(e.arrancarServidor(false, extra));
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    Entorno entorno = e.entorno({"mostrar", idioma, "aviso"});
    entorno.red.limiteInactividadMs = 2000;
    QList<bool> cortadaAlMostrar;
    dialogos::alMostrar([&](const dialogos::Mostrado &) {
        cortadaAlMostrar << prueba::esperarEnCaja(
            [&] { return !e.servidor->lineas().filter(QRegularExpression("^CORTADA ")).isEmpty(); },
            3000);
        return QMessageBox::Ok;
    });
    QElapsedTimer reloj;
    reloj.start();
    auto v = std::make_unique<Ventana>(entorno);
    auto &[w, comprobada, instalada, cerrado] = *v;
    w.Iniciar();
    QVERIFY(comprobada.wait(kEspera));
    if (paso == "descarga") {
        QCOMPARE(textosMostrados(), QStringList());
        marcar(w, {"QUELM07"});
        reloj.start();
        w.binstalarClick();
        QVERIFY(instalada.wait(kEspera));
    }
    const qint64 duracion = reloj.elapsed();
    if (caja.isEmpty()) {
        QCOMPARE(textosMostrados(), QStringList());
        QCOMPARE(w.Resultado(), texto(textos::kInstalacionCorrecta));
        QCOMPARE(e.ejecutados(), QStringList{"QUELM07 /SP /VERYSILENT"});
        return;
    }
    QStringList mostrados = textosMostrados();
    if (paso == "descarga" && mostrados.size() == 1)
        mostrados.first().remove(QDir::toNativeSeparators(e.montador));
    QCOMPARE(mostrados, QStringList{caja});
    QCOMPARE(e.ejecutados(), QStringList());
    // The limit, the first byte's second and the box's wait, with room to spare.
    QVERIFY2(duracion < 9000, qPrintable(QString::number(duracion)));
    // The server saw the connection closed while the box was up, the box's wait apart.
    QCOMPARE(cortadaAlMostrar, QList<bool>{true});
}

void TestMontadorE2E::qtTextsInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("Spanish") << "es" << QStringList{"Aceptar", "Ver en:", "Abrir", "Cancelar"};
    QTest::newRow("Valencian") << "val" << QStringList{"D'acord", "Cerca a:", "Obre", "Cancel·la"};
}

// Local mode as the user meets it, with real dialogs: the message box's button and the file
// dialog speak the user's language, not Qt's English.
void TestMontadorE2E::qtTextsInTheUsersLanguage()
{
    QFETCH(QString, idioma);
    QFETCH(QStringList, esperados);
    Escenario e;
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    dialogos::setModoPrueba(false);
    const auto volver = qScopeGuard([] { dialogos::setModoPrueba(true); });
    QStringList vistos;
    // A box or dialog the timer cannot answer fails the row instead of holding the program.
    prueba::vigilarModales();
    QTimer mirar;
    mirar.setInterval(20);
    connect(&mirar, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (prueba::responderCaja(modal, nullptr, &vistos))
            return;
        if (auto *dialogo = qobject_cast<QFileDialog *>(modal)) {
            vistos << dialogo->findChild<QLabel *>("lookInLabel")->text();
            for (QAbstractButton *b : dialogo->findChild<QDialogButtonBox *>()->buttons())
                vistos << b->text().remove('&');
            dialogo->reject();
        }
    });
    mirar.start();
    TFUpdate w(e.entorno({"local", idioma}));
    QSignalSpy cerrado(&w, &TFUpdate::cerrado);
    w.Iniciar();
    QVERIFY(cerrado.wait(kEspera));
    QCOMPARE(vistos, esperados);
}

void TestMontadorE2E::failedCheck_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("confiarCa");
    QTest::newRow("error status") << "mostrar" << QStringList{"--fallo", "estado"} << false
                                  << false;
    QTest::newRow("slow reply") << "mostrar"
                                << QStringList{"--fallo", "lenta", "--retraso", "10000"} << false
                                << false;
    QTest::newRow("untrusted certificate") << "mostrar" << QStringList{} << true << false;
    QTest::newRow("hidden: closes silently")
        << "oculto" << QStringList{"--fallo", "estado"} << false << false;
    // A byte every 100 ms: each byte is progress, but the reply (about 700 bytes) would take
    // over a minute.
    QTest::newRow("trickled reply")
        << "mostrar" << QStringList{"--fallo", "goteo", "--retraso", "100"} << false << false;
    QTest::newRow("hidden: trickled reply, closes")
        << "oculto" << QStringList{"--fallo", "goteo", "--retraso", "100"} << false << false;
}

void TestMontadorE2E::failedCheck()
{
    QFETCH(QString, modo);
    QFETCH(QStringList, extra);
    QFETCH(bool, https);
    QFETCH(bool, confiarCa);
    Escenario e;
    QVERIFY(e.arrancarServidor(https, extra));
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    Entorno entorno = e.entorno({modo, "es", "aviso"}, confiarCa);
    entorno.red.limiteInactividadMs = 500;
    const auto v = comprobar(entorno);
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    if (modo == "oculto") {
        QCOMPARE(cerrado.count(), 1);
        QCOMPARE(textosMostrados(), QStringList());
        return;
    }
    QCOMPARE(cerrado.count(), 0);
    QCOMPARE(textosMostrados(),
             QStringList{texto(textos::kErrorServidor1) + "\r\n" + texto(textos::kErrorServidor2)});
    QCOMPARE(w.findChild<QPushButton *>("Bcancelar")->text(), texto(textos::kFinalizar));
    QVERIFY(!w.HayProgramas());
}

void TestMontadorE2E::hiddenModeAlert()
{
    Escenario e;
    const auto v = e.comprobar({"oculto", "es", "Aviso del lanzador"});
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    QVERIFY(w.BandejaActiva());
    QVERIFY(!w.isVisible());
    AlertaEscritorio *alerta = w.Alerta();
    QVERIFY(alerta->isVisible());
    QCOMPARE(alerta->cabecera(), QStringLiteral("Bru-k KORVENAT - Instalador de programas"));
    QCOMPARE(alerta->mensaje(), QStringLiteral("Hay novedades"));
    QCOMPARE(alerta->colores().marco, AlertaEscritorio::coloresPropios().marco);
    // Dark ink over the teal-to-lime window, white over the green caption.
    QCOMPARE(alerta->tintaMensaje(), QColor(Qt::black));
    QCOMPARE(alerta->tintaCabecera(), QColor(Qt::white));
    QVERIFY(!w.isVisible());

    // A click on the message shows the window instead of ending Montador.
    alerta->pulsarMensaje();
    QVERIFY(!alerta->isVisible());
    QVERIFY(w.isVisible());
    QVERIFY(!w.ModoOculto());
    QCOMPARE(cerrado.count(), 0);
}

void TestMontadorE2E::hiddenModeClosesWhenAloneOrEmpty()
{
    // The alert left alone: it closes after its time, and Montador with it. With a fifth
    // argument it wears the launcher's colours; without a notice of its own it shows the
    // launcher's.
    {
        Escenario e;
        escribir(e.catalogo + "/catalogo.xml",
                 leer(e.catalogo + "/catalogo.xml").replace("Hay novedades", ""));
        QVERIFY(e.arrancarServidor(false));
        QVERIFY(e.arrancarLanzador(e.textoAjustes()));
        Entorno entorno = e.entorno({"oculto", "es", "Aviso del lanzador", "4"});
        entorno.alertaMs = 50;
        TFUpdate w(entorno);
        QSignalSpy cerrado(&w, &TFUpdate::cerrado);
        w.Iniciar();
        QVERIFY(cerrado.wait(kEspera));
        QCOMPARE(w.Alerta()->mensaje(), QStringLiteral("Aviso del lanzador"));
        QCOMPARE(w.Alerta()->colores().marco, AlertaEscritorio::coloresDelLanzador().marco);
        QCOMPARE(w.Alerta()->tintaMensaje(), QColor(Qt::black)); // light green window
        QVERIFY(!w.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(e.relanzado), kEspera);
    }
    // Nothing newer: ends at once, without a word.
    {
        Escenario e;
        for (Programa &p : e.programas)
            p.instalada = p.ofrecida;
        QVERIFY(e.arrancarServidor(false));
        QVERIFY(e.arrancarLanzador(e.textoAjustes()));
        TFUpdate w(e.entorno({"oculto", "es", "aviso"}));
        QSignalSpy cerrado(&w, &TFUpdate::cerrado);
        w.Iniciar();
        QVERIFY(cerrado.wait(kEspera));
        QVERIFY(!w.Alerta()->isVisible());
        QCOMPARE(textosMostrados(), QStringList());
    }
}

void TestMontadorE2E::trayIconOpensTheWindowForGood_data()
{
    QTest::addColumn<int>("gesto");
    QTest::newRow("click") << int(QSystemTrayIcon::Trigger);
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick);
}

void TestMontadorE2E::trayIconOpensTheWindowForGood()
{
    // Hidden mode with its alert up: the user opens the window from the icon and reads it;
    // the alert's end leaves Montador and its window as they are.
    QFETCH(int, gesto);
    Escenario e;
    QVERIFY(e.arrancarServidor(false));
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    Entorno entorno = e.entorno({"oculto", "es", "aviso"});
    entorno.alertaMs = 300;
    const auto v = comprobar(entorno);
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    QVERIFY(w.Alerta()->isVisible());
    QVERIFY(!w.isVisible());

    auto *icono = w.findChild<QSystemTrayIcon *>("JvTrayIcon1");
    QVERIFY(icono);
    Q_EMIT icono->activated(QSystemTrayIcon::ActivationReason(gesto));
    QVERIFY(w.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!w.Alerta()->isVisible(), kEspera);
    QTest::qWait(100);
    QCOMPARE(cerrado.count(), 0);
    QVERIFY(w.isVisible());
    QVERIFY(!w.ModoOculto());
    QVERIFY(!QFile::exists(e.relanzado));
}

void TestMontadorE2E::replyWithMarkupInItsValues_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QByteArray>("de");
    QTest::addColumn<QByteArray>("a");
    QTest::newRow("comment in a name, window shown")
        << "mostrar" << QByteArray("<nombre>QUELM07</nombre>")
        << QByteArray("<nombre>QUELM07<!----></nombre>");
    QTest::newRow("markup in a description, hidden")
        << "oculto" << QByteArray("</descripcion_cas>") << QByteArray("<br/>b</descripcion_cas>");
}

void TestMontadorE2E::replyWithMarkupInItsValues()
{
    // A value that is not plain text is the reply's error, whatever reads it and whenever:
    // the parser's message, a reply without programs, and the launcher started again.
    QFETCH(QString, modo);
    QFETCH(QByteArray, de);
    QFETCH(QByteArray, a);
    Escenario e;
    escribir(e.catalogo + "/catalogo.xml", leer(e.catalogo + "/catalogo.xml").replace(de, a));
    const auto v = e.comprobar({modo, "es", "aviso"});
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    QCOMPARE(textosMostrados().size(), 1);
    QVERIFY(!textosMostrados()[0].isEmpty());
    QVERIFY(!w.HayProgramas());
    QCOMPARE(lista(w)->count(), 0);
    if (modo == "oculto") {
        QCOMPARE(cerrado.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(e.relanzado), kEspera);
        return;
    }
    QCOMPARE(w.findChild<QLabel *>("Lencontrado")->text(), texto(textos::kNoEncontrados));
    QCOMPARE(cerrado.count(), 0);
}

void TestMontadorE2E::unreadableReplyInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("patron");
    QTest::newRow("Spanish")
        << "es"
        << "^La respuesta del servidor de actualizaciones no es válida: el "
           "documento termina antes de tiempo \\(línea 2, columna [0-9]+\\)\\.$";
    QTest::newRow("Valencian") << "val"
                               << "^La resposta del servidor d'actualitzacions no és vàlida: el "
                                  "document acaba abans d'hora \\(línia 2, columna [0-9]+\\)\\.$";
}

void TestMontadorE2E::unreadableReplyInTheUsersLanguage()
{
    // A reply cut short: the reader's reason in the user's language, where it stopped.
    QFETCH(QString, idioma);
    QFETCH(QString, patron);
    Escenario e;
    const auto v = e.comprobar({"mostrar", idioma, "aviso"}, {"--fallo", "cortada"});
    QVERIFY(v);
    QCOMPARE(textosMostrados().size(), 1);
    QVERIFY2(QRegularExpression(patron).match(textosMostrados()[0]).hasMatch(),
             qPrintable(textosMostrados()[0]));
    QVERIFY(!v->w.HayProgramas());
}

void TestMontadorE2E::programTwiceInAReply()
{
    // A rightly signed QUELM07 1.10 and then a QUELM07 9.9.9 in one reply: both would be
    // downloaded into one file, the second's failed check deleting the first's setup. Such a
    // reply is refused as it is read.
    Escenario e;
    escribir(e.catalogo + "/catalogo.xml",
             leer(e.catalogo + "/catalogo.xml")
                 .replace("<app><nombre>Otro</nombre>",
                          "<app><nombre>QUELM07</nombre><version>9.9.9</version></app>"
                          "<app><nombre>Otro</nombre>"));
    const auto v = e.comprobar({"mostrar", "es", "aviso"});
    QVERIFY(v);
    QCOMPARE(textosMostrados(),
             QStringList{"La respuesta del servidor de actualizaciones no es válida: nombra dos "
                         "veces el programa «QUELM07»."});
    QVERIFY(!v->w.HayProgramas());
    QCOMPARE(lista(v->w)->count(), 0);
    QCOMPARE(v->w.findChild<QLabel *>("Lencontrado")->text(), texto(textos::kNoEncontrados));
}

void TestMontadorE2E::serverTextInAFailureBox_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QByteArray>("nombre"); // as the reply writes it
    QTest::addColumn<QString>("leido");
    QTest::newRow("markup, hidden")
        << "oculto" << QByteArray("&lt;img width=2400 height=1800&gt;&lt;h1&gt;QUELM07")
        << "<img width=2400 height=1800><h1>QUELM07";
    const QByteArray largo(6000, 'Q');
    QTest::newRow("6,000 characters, window shown") << "mostrar" << largo << QString(largo);
}

void TestMontadorE2E::serverTextInAFailureBox()
{
    // A reply naming one program twice, under a name no program of ours has: the box that
    // says so is drawn with the name's characters as they are, whole on the screen, its
    // button within reach.
    QFETCH(QString, modo);
    QFETCH(QByteArray, nombre);
    QFETCH(QString, leido);
    Escenario e;
    e.programas.append({leido, "1.0", "2.0"}); // installed, as the launcher tells
    const QByteArray app = "<app><nombre>" + nombre + "</nombre><version>2.0</version></app>";
    escribir(
        e.catalogo + "/catalogo.xml",
        leer(e.catalogo + "/catalogo.xml").replace("</apps>", QByteArray(app + app + "</apps>")));
    QStringList vistos;
    dialogos::alMostrarCaja([&](QDialog &caja) {
        // Events as the box's own loop runs them (QTest::qWait would also run the deletions
        // that the box's caller has left for later).
        QCoreApplication::processEvents();
        if (!caja.isVisible())
            return QMessageBox::NoButton;
        const QRect zona = caja.screen()->availableGeometry();
        if (!zona.contains(caja.frameGeometry()))
            return QMessageBox::NoButton;
        auto *texto = caja.findChild<QTextEdit *>();
        auto *aceptar = caja.findChild<QPushButton *>();
        if (!texto || !aceptar || !aceptar->isVisible() ||
            !caja.rect().contains(QRect(aceptar->mapTo(&caja, QPoint()), aceptar->size())))
            return QMessageBox::NoButton;
        vistos << texto->toPlainText();
        QTest::mouseClick(aceptar, Qt::LeftButton);
        return QMessageBox::Ok;
    });
    const auto v = e.comprobar({modo, "es", "aviso"});
    QVERIFY(v);
    QCOMPARE(textosMostrados().size(), 1);
    QCOMPARE(vistos, textosMostrados());
    QVERIFY2(vistos.value(0).contains(u"«" + leido + u"»"), qPrintable(vistos.value(0).left(200)));
    QVERIFY(!v->w.HayProgramas());
}

void TestMontadorE2E::settingsOnlyFromTheLauncher()
{
    Escenario e;
    QVERIFY(e.arrancarServidor(false));
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    TFUpdate w(e.entorno({"mostrar", "es", "aviso"}));
    QSignalSpy comprobada(&w, &TFUpdate::comprobacionTerminada);

    // Another process of this user, naming the real launcher as its window.
    escribir(e.dir.filePath("falsos.txt"),
             "1;/bin/false;http://127.0.0.1;1;/x;/c;/d;;;;;QUELM07;0;/tmp;");
    Auxiliar impostor(QStringLiteral(LANZADOR), {"--impostor", e.dir.filePath("falsos.txt"),
                                                 winmsg::handleToText(e.handleLanzador)});
    QCOMPARE(impostor.esperar("RESULT "), QStringLiteral("0"));
    QVERIFY(!w.Ajustes());

    w.Iniciar();
    QVERIFY(comprobada.wait(kEspera));
    QCOMPARE(e.lanzador->esperar("RESULT "), QStringLiteral("2006"));
    QVERIFY(w.Ajustes());
    QCOMPARE(w.Ajustes()->programaAlCerrar, e.dir.filePath("Rivido"));
    QVERIFY(w.HayProgramas());
}

void TestMontadorE2E::unreadableSettingsText()
{
    Escenario e;
    QVERIFY(e.arrancarLanzador(e.textoAjustes("tres")));
    TFUpdate w(e.entorno({"mostrar", "es", "aviso"}));
    w.Iniciar();
    QCOMPARE(e.lanzador->esperar("RESULT "), QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(textosMostrados().size(), 1, kEspera);
    QVERIFY(textosMostrados()[0].contains("'tres'"));
    QVERIFY(!w.Ajustes());
}

void TestMontadorE2E::offlinePackage()
{
    Escenario e;
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    const QByteArray ins = peers::CrearPaquete(
        {{"QUELM07", "1.10", peers::CrearZip({{"Listas/cnaes.bd", "nuevo"}}), {}, {}},
         {"Otro", "1.0", peers::CrearZip({{"otro.txt", "x"}}), {}, {}}},
        peers::CrearZip({{"leeme.txt", "notas"}}));
    escribir(e.dir.filePath("paquete.ins"), ins);
    dialogos::responderFichero(e.dir.filePath("paquete.ins"));
    TFUpdate w(e.entorno({"local", "es"}));
    QSignalSpy instalada(&w, &TFUpdate::instalacionTerminada);
    w.Iniciar();
    QVERIFY(instalada.wait(kEspera));
    QCOMPARE(e.lanzador->esperar("RESULT "), QStringLiteral("2006"));
    QVERIFY(
        !e.lanzador
             ->esperar(QStringLiteral("POST %1 %2 0").arg(winmsg::WM_CERRAR_RIVIDO).arg(w.Handle()))
             .isNull());
    QCOMPARE(textosMostrados(), (QStringList{"Modo local", QString()}));
    QCOMPARE(w.Resultado(), texto(textos::kActualizacionCorrecta));
    QCOMPARE(leer(e.dir.filePath("QUELM07/Listas/cnaes.bd")), QByteArray("nuevo"));
    QVERIFY(!QFile::exists(e.dir.filePath("Otro/otro.txt")));
    QCOMPARE(leer(e.montador + "/leeme.txt"), QByteArray("notas"));
}

void TestMontadorE2E::offlinePackageRefused_data()
{
    QTest::addColumn<QByteArray>("paquete");
    QTest::addColumn<QString>("aviso");
    const QByteArray updates = peers::CrearZip({{"leeme.txt", "notas"}});
    const QByteArray bueno = peers::CrearZip({{"Listas/cnaes.bd", "nuevo"}});
    QTest::newRow("traversal entry")
        << peers::CrearPaquete(
               {{"QUELM07", "1.10", peers::CrearZip({{"../Tercero/x", "x"}}), {}, {}}}, updates)
        << texto(textos::kCorrupto);
    QTest::newRow("wrong digest")
        << peers::CrearPaquete({{"QUELM07", "1.10", bueno, peers::Sha256Texto("otro"), {}}},
                               updates)
        << texto(textos::kCorrupto);
    // Every program's archive is checked, also one that will not be installed.
    QTest::newRow("damaged archive of a program that is not newer")
        << peers::CrearPaquete({{"QUELM07", "1.10", bueno, {}, {}},
                                {"Otro", "1.0", bueno, peers::Sha256Texto("otro"), {}}},
                               updates)
        << texto(textos::kCorrupto);
    QTest::newRow("wrong first entry")
        << peers::CrearPaquete({{"QUELM07", "1.10", bueno, {}, {}}}, updates, {false, true})
        << texto(textos::kFormatoNoReconocido);
}

void TestMontadorE2E::offlinePackageRefused()
{
    QFETCH(QByteArray, paquete);
    QFETCH(QString, aviso);
    Escenario e;
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    escribir(e.dir.filePath("paquete.ins"), paquete);
    const auto foto = [&] {
        QStringList todo;
        QDirIterator it(e.dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            todo << it.next();
        todo.sort();
        return todo;
    };
    dialogos::responderFichero(e.dir.filePath("paquete.ins"));
    // A second choice is not made: the dialog, shown again for a file that is no package,
    // is cancelled and Montador ends.
    TFUpdate w(e.entorno({"local", "es"}));
    QSignalSpy cerrado(&w, &TFUpdate::cerrado);
    const QStringList antes = foto();
    w.Iniciar();
    QVERIFY(cerrado.wait(kEspera));
    QVERIFY(textosMostrados().contains(aviso));
    const QStringList mostrados = textosMostrados();
    const int dialogosFichero = int(mostrados.count(QString()));
    QCOMPARE(dialogosFichero, aviso == texto(textos::kFormatoNoReconocido) ? 2 : 1);
    QStringList despues = foto();
    despues.removeAll(e.relanzado); // the launcher started again on closing
    QCOMPARE(despues, antes);
}

void TestMontadorE2E::offlinePackageErrorInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("error");
    QTest::newRow("Spanish") << "es"
                             << "Falta «updates.zip» en el paquete.";
    QTest::newRow("Valencian") << "val"
                               << "Falta «updates.zip» en el paquet.";
}

void TestMontadorE2E::offlinePackageErrorInTheUsersLanguage()
{
    QFETCH(QString, idioma);
    QFETCH(QString, error);
    Escenario e;
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    escribir(e.dir.filePath("paquete.ins"),
             peers::CrearPaquete(
                 {{"QUELM07", "1.10", peers::CrearZip({{"Listas/cnaes.bd", "nuevo"}}), {}, {}}}, {},
                 {true, false}));
    dialogos::responderFichero(e.dir.filePath("paquete.ins"));
    TFUpdate w(e.entorno({"local", idioma}));
    QSignalSpy instalada(&w, &TFUpdate::instalacionTerminada);
    w.Iniciar();
    QVERIFY(instalada.wait(kEspera));
    QCOMPARE(textosMostrados(), (QStringList{"Modo local", QString(), error}));
    QCOMPARE(w.Resultado(), "Error:" + error);
    QVERIFY(!QFile::exists(e.dir.filePath("QUELM07/Listas/cnaes.bd")));
}

void TestMontadorE2E::languageAndClosing()
{
    Escenario e;
    // Language from the command line: "es" Spanish, anything else Valencian.
    {
        TFUpdate w(e.entorno({"oculto", "val", "aviso"}));
        w.Iniciar();
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Instal·lador de Programes"));
    }
    {
        TFUpdate w(e.entorno({"oculto", "", "aviso"}));
        w.Iniciar();
        QCOMPARE(w.findChild<QPushButton *>("Bcancelar")->text(), QString::fromUtf8("Cancel·la"));
    }
    // With the handle alone, from "conf.bd" beside Montador.
    {
        xml::XmlDocument doc = xml::XmlDocument::withDeclaration();
        Uxmlini::Getini(doc).Get_Configuracion().Set_idioma("val");
        QVERIFY(configuracion::escribir(e.montador + "/conf.bd", doc));
        TFUpdate w(e.entorno({}));
        w.Iniciar();
        QVERIFY(w.isVisible());
        QCOMPARE(w.Idioma(), QStringLiteral("val"));
        QCOMPARE(textosMostrados(), QStringList());
        // Every label of the fixed-size window shows its whole text.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const QLabel *l : w.findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().isEmpty())
                continue;
            const QRect zona = l->contentsRect();
            const QRect ocupado = l->fontMetrics().boundingRect(
                zona, Qt::TextWordWrap | int(l->alignment()), l->text());
            QVERIFY2(ocupado.width() <= zona.width() && ocupado.height() <= zona.height(),
                     qPrintable(l->objectName() + u' ' + l->text()));
        }
        QFile::remove(e.montador + "/conf.bd");
        TFUpdate sin(e.entorno({}));
        sin.Iniciar();
        QCOMPARE(textosMostrados().size(), 2);
        QCOMPARE(textosMostrados()[0], QStringLiteral("Aplicacion"));
    }

    // Closing starts the launcher again, unless the user left through the icon's menu or
    // Renovador's window is open.
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    const auto ajustado = [&](TFUpdate &w) {
        w.Iniciar();
        QTRY_VERIFY_WITH_TIMEOUT(w.Ajustes().has_value(), kEspera);
    };
    QFile::remove(e.relanzado);
    {
        TFUpdate w(e.entorno({"mostrar", "es"}));
        winmsg::MessageWindow renovador;
        QVERIFY(renovador.create(winmsg::kClaseActualizador));
        ajustado(w);
        w.close();
        renovador.destroy();
        TFUpdate otra(e.entorno({"mostrar", "es"}));
        ajustado(otra);
        otra.S1Click();
    }
    QTest::qWait(300);
    QVERIFY(!QFile::exists(e.relanzado));
}

void TestMontadorE2E::throughProxyWithCredentials_data()
{
    QTest::addColumn<QString>("escucha"); // the proxy's loopback address
    QTest::addColumn<QByteArray>("servidor");
    QTest::addColumn<QByteArray>("clave");
    QTest::addColumn<bool>("pasa");
    QTest::newRow("right password")
        << "127.0.0.1" << QByteArray("127.0.0.1") << QByteArray("secreta") << true;
    QTest::newRow("wrong password")
        << "127.0.0.1" << QByteArray("127.0.0.1") << QByteArray("otra") << false;
    QTest::newRow("IPv6") << "::1" << QByteArray("::1") << QByteArray("secreta") << true;
    QTest::newRow("IPv6 in brackets")
        << "::1" << QByteArray("[::1]") << QByteArray("secreta") << true;
}

void TestMontadorE2E::throughProxyWithCredentials()
{
    QFETCH(QString, escucha);
    QFETCH(QByteArray, servidor);
    QFETCH(QByteArray, clave);
    QFETCH(bool, pasa);
    if (!prueba::ProxyPrueba::disponible())
        QSKIP("tinyproxy is not installed");
    Escenario e;
    prueba::ProxyPrueba proxy;
    QVERIFY2(proxy.iniciar("ana", "secreta", escucha), qPrintable(proxy.error()));
    e.proxy = servidor + ';' + QByteArray::number(proxy.puerto()) + ";ana;" + clave + ';';
    const auto v = e.comprobar({"mostrar", "es", "aviso"});
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    if (!pasa) {
        QCOMPARE(textosMostrados().size(), 1);
        QVERIFY(!e.servidor->tiene("PETICION POST /instalador/comprobar"));
    } else {
        QVERIFY(w.HayProgramas());
        marcar(w, {"Tercero"});
        w.binstalarClick();
        QVERIFY(instalada.wait(kEspera));
        QCOMPARE(e.ejecutados(), QStringList{"Tercero /SP /VERYSILENT"});
        // Every request came through the proxy.
        QCOMPARE(e.servidor->lineas().filter("PETICION").size(), 3);
        QCOMPARE(
            e.servidor->lineas().filter(QRegularExpression("^CABECERA Via: .*tinyproxy")).size(),
            3);
    }
}

void TestMontadorE2E::unusableProxyNeverGoesDirect_data()
{
    QTest::addColumn<QByteArray>("servidor");
    QTest::addColumn<QByteArray>("puerto");
    QTest::newRow("scheme alone") << QByteArray("http://") << QByteArray("3128");
    QTest::newRow("blank inside") << QByteArray("agen cia") << QByteArray("3128");
    QTest::newRow("half an IPv6 address") << QByteArray("[::1") << QByteArray("3128");
    QTest::newRow("port in the server") << QByteArray("proxy:3128") << QByteArray("3128");
    QTest::newRow("blank") << QByteArray(" ") << QByteArray("3128");
    QTest::newRow("path") << QByteArray("proxy/x?y") << QByteArray("3128");
    QTest::newRow("port not a number") << QByteArray("127.0.0.1") << QByteArray("31x");
}

// A proxy in the settings that cannot be used: neither the check nor a download goes out, least
// of all straight to the update server; the check fails as any failed check does, and each
// setup names the proxy.
void TestMontadorE2E::unusableProxyNeverGoesDirect()
{
    QFETCH(QByteArray, servidor);
    QFETCH(QByteArray, puerto);
    Escenario e;
    e.proxy = servidor + ';' + puerto + ";;;";
    const auto v = e.comprobar({"mostrar", "es", "aviso"});
    QVERIFY(v);
    QCOMPARE(textosMostrados(),
             QStringList{texto(textos::kErrorServidor1) + "\r\n" + texto(textos::kErrorServidor2)});

    Instalador::Datos datos;
    datos.ajustes = ajustes::LeerTexto(e.textoAjustes());
    datos.programas = {{"Tercero", "2.0", {}, {}}};
    datos.carpetaUpdates = e.montador + "/updates";
    datos.clavePublica = e.claves.publicaPem;
    Instalador instalador(datos);
    QSignalSpy fallos(&instalador, &Instalador::falloSetup);
    QSignalSpy terminado(&instalador, &Instalador::terminado);
    instalador.Iniciar();
    QVERIFY(terminado.count() == 1 || terminado.wait(kEspera));
    QCOMPARE(fallos.count(), 1);
    QCOMPARE(fallos[0][1].toString(), texto(textos::kProxyNoValido));
    QVERIFY(e.ejecutados().isEmpty());
    QCOMPARE(e.servidor->lineas().filter("PETICION"), QStringList());
}

void TestMontadorE2E::refusesToStartWithoutArguments()
{
    QProcess p;
    p.start(QStringLiteral(MONTADOR_PRUEBA), {});
    QVERIFY(p.waitForFinished(kEspera));
    QCOMPARE(p.exitCode(), 1);
}

void TestMontadorE2E::programEndsOnItsOwnWhenNothingIsNewer()
{
    // The program itself, started hidden as the launcher starts it: it asks for the
    // settings, finds nothing newer, ends and starts the launcher again.
    Escenario e;
    for (Programa &p : e.programas)
        p.instalada = p.ofrecida;
    QVERIFY(e.arrancarServidor(false));
    QVERIFY(e.arrancarLanzador(e.textoAjustes()));
    QProcess p;
    p.start(QStringLiteral(MONTADOR_PRUEBA), {winmsg::handleToText(e.handleLanzador), "oculto",
                                              "es", "Hay nuevos programas disponibles.", "4"});
    QVERIFY(p.waitForFinished(kEspera));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(e.lanzador->esperar("RESULT "), QStringLiteral("2006"));
    QVERIFY(e.servidor->tiene("PETICION POST /instalador/comprobar"));
    QTRY_VERIFY_WITH_TIMEOUT(!leer(e.relanzado).isEmpty(), kEspera);
    QVERIFY(winmsg::handleFromText(QString::fromUtf8(leer(e.relanzado))) != 0);
}

void TestMontadorE2E::hiddenWithoutItsLauncherEnds_data()
{
    QTest::addColumn<bool>("lanzadorAlArrancar");
    QTest::newRow("no launcher behind the handle") << false;
    QTest::newRow("the launcher goes before it answers") << true;
}

void TestMontadorE2E::hiddenWithoutItsLauncherEnds()
{
    // Hidden, on a desktop without a notification area, Montador has neither window nor icon:
    // with no launcher to answer it the program ends by itself, and leaves no window of the
    // family behind to keep a launcher from closing.
    QFETCH(bool, lanzadorAlArrancar);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("this desktop has a notification area, where the user leaves through its icon");
    winmsg::MessageWindow lanzador;
    QList<quint32> pedidos;
    QObject::connect(&lanzador, &winmsg::MessageWindow::messagePosted, &lanzador,
                     [&](quint32 mensaje) { pedidos.append(mensaje); });
    // A handle that names no window: one that was registered and is gone.
    QVERIFY(lanzador.create(winmsg::kClaseLanzador, winmsg::kClaseLanzador));
    const winmsg::Handle handle = lanzador.handle();
    if (!lanzadorAlArrancar)
        lanzador.destroy();

    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(MONTADOR_PRUEBA),
            {winmsg::handleToText(handle), "oculto", "es", "aviso", "4"});
    QVERIFY(p.waitForStarted(kEspera));
    if (lanzadorAlArrancar) {
        // Asked, and left waiting for an answer that never comes.
        QTRY_COMPARE_WITH_TIMEOUT(pedidos, QList<quint32>{winmsg::WM_CONFIG_INSTALADOR}, kEspera);
        QCOMPARE(p.state(), QProcess::Running);
        lanzador.destroy();
    }
    QVERIFY(p.waitForFinished(kEspera));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(winmsg::findWindows(winmsg::kClaseInstalador).isEmpty());
}

void TestMontadorE2E::updateRoadOfTheDemo()
{
    // The demo as a user walks it: the demo's servers started by the demo's own script, the
    // demo's launcher answering from the demo's configuration and key store, the demo key
    // checking the demo's signed setup, which records the new version; then the launcher
    // closed for the installation and started again. A copy of the demo installation takes
    // the writes, and the servers take free ports.
    QTemporaryDir dir;
    const QString raiz = dir.filePath("KORVENAT");
    const QString demo = QStringLiteral(DEMO_RAIZ);
    QVERIFY(QDir().mkpath(raiz + "/updates"));
    QVERIFY(QDir().mkpath(raiz + "/QUELM07"));
    QVERIFY(QDir().mkpath(raiz + "/Menu"));
    // Neither Montador nor Renovador: the launcher's own start of them is passed over, and
    // the Montador of this test takes their place.
    for (const char *f :
         {"Rivido", "conf.bd", "sistema.key", "actualizaciones.pub", "Menu/menu.bd"})
        QVERIFY2(QFile::copy(demo + '/' + f, raiz + '/' + f), f);
    escribir(raiz + "/registro.json",
             leer(demo + "/registro.json").replace(demo.toUtf8(), raiz.toUtf8()));
    qputenv("QLM_PASSPHRASE_FILE", QFile::encodeName(raiz + "/sistema.key"));
    qputenv("QLM_REGISTRY_FILE", QFile::encodeName(raiz + "/registro.json"));
    const auto restaurar = qScopeGuard([] {
        qunsetenv("QLM_PASSPHRASE_FILE");
        qunsetenv("QLM_REGISTRY_FILE");
    });

    qputenv("QLM_DEMO_PUERTO_ACTUALIZACIONES", "0");
    qputenv("QLM_DEMO_PUERTO_AGENCIA", "0");
    Auxiliar servidores(QStringLiteral(DEMO_SCRIPT), {QStringLiteral(DEMO_BUILD)});
    qunsetenv("QLM_DEMO_PUERTO_ACTUALIZACIONES");
    qunsetenv("QLM_DEMO_PUERTO_AGENCIA");
    const QString puerto = servidores.esperar("PUERTO ");
    QVERIFY(!puerto.isEmpty());
    QVERIFY(configuracion::modificar(raiz + "/conf.bd", [&](const Uxmlini::TXMLIniType &ini) {
        ini.Get_install().Set_puerto(puerto);
    }));

    // A launcher that Montador started again outlives its window's test only on a failure.
    const auto sinLanzador = qScopeGuard([] {
        if (const auto info = winmsg::windowInfo(winmsg::findWindow(winmsg::kClaseLanzador)))
            ::kill(pid_t(info->pid), SIGTERM);
    });
    QProcess rivido;
    rivido.setProgram(raiz + "/Rivido");
    rivido.setProcessChannelMode(QProcess::ForwardedChannels);
    rivido.start();
    QVERIFY(rivido.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(winmsg::findWindow(winmsg::kClaseLanzador) != 0, kEspera);
    const winmsg::Handle lanzador = winmsg::findWindow(winmsg::kClaseLanzador);

    Entorno entorno;
    entorno.argumentos = {winmsg::handleToText(lanzador), "oculto", "es",
                          "Hay nuevos programas disponibles.", "4"};
    entorno.carpetaPrograma = raiz;
    entorno.red.esperaInicialMs = 0;
    entorno.pausaMs = 0;
    entorno.alertaMs = 60000;
    const auto v = comprobar(entorno);
    QVERIFY(v);
    auto &[w, comprobada, instalada, cerrado] = *v;
    // Hidden, as the launcher starts it: the alert carries the server's notice.
    QVERIFY(w.Alerta()->isVisible());
    QCOMPARE(w.Alerta()->mensaje(),
             QString::fromUtf8("Hay una versión nueva de QUELM07 (demostración)."));
    w.Alerta()->pulsarMensaje();
    QTRY_VERIFY(w.isVisible());
    QCOMPARE(lista(w)->count(), 1);
    marcar(w, {"QUELM07"});
    QTest::mouseClick(w.findChild<QPushButton *>("binstalar"), Qt::LeftButton);
    QVERIFY(instalada.wait(kEspera));
    QCOMPARE(textosMostrados(), QStringList());
    QCOMPARE(w.Resultado(), texto(textos::kInstalacionCorrecta));
    // The launcher closed for the installation.
    QTRY_COMPARE_WITH_TIMEOUT(rivido.state(), QProcess::NotRunning, kEspera);
    QCOMPARE(rivido.exitCode(), 0);

    const auto version = platform::RegistryStore::load(raiz + "/registro.json")
                             .value(platform::RegistryStore::Root::LocalMachine,
                                    "SOFTWARE\\KORVENAT\\QUELM07", "Version");
    QVERIFY(version);
    QCOMPARE(version->text, QStringLiteral(VERSION_DEMO));
    QCOMPARE(leer(raiz + "/actualizaciones-demo.log"),
             "QUELM07 " + QByteArray(VERSION_DEMO) + " /SP /VERYSILENT\n");

    // Closing Montador starts the launcher again; this test then closes it.
    QTest::mouseClick(w.findChild<QPushButton *>("Bcancelar"), Qt::LeftButton);
    QCOMPARE(cerrado.count(), 1);
    QCOMPARE(QDir(raiz + "/updates").entryList(QDir::Files), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(winmsg::findWindow(winmsg::kClaseLanzador) != 0, kEspera);
    const winmsg::Handle otra = winmsg::findWindow(winmsg::kClaseLanzador);
    QVERIFY(otra != lanzador);
    // Closed as an installer closes it: Montador's own window is gone by now.
    winmsg::MessageWindow instalador;
    QVERIFY(instalador.create(winmsg::kClaseInstalador));
    QVERIFY(winmsg::postMessage(otra, winmsg::WM_CERRAR_RIVIDO, instalador.handle()));
    QTRY_VERIFY_WITH_TIMEOUT(winmsg::findWindow(winmsg::kClaseLanzador) == 0, kEspera);
    // The demo's servers end with their input, and the script with them.
    QVERIFY(servidores.cerrarEntrada());
}

// A setup far larger than any limit, sent as fast as loopback takes it, while the program is
// busy and reads nothing: what the network layer takes in for it stays small, so the server
// soon has to wait (it would otherwise fill the memory with the whole download).
void TestMontadorE2E::downloadReadAheadIsBounded()
{
    Escenario e;
    const QByteArray firma = leer(e.catalogo + "/QUELM07.firma");
    const int escucha = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    QVERIFY(bind(escucha, reinterpret_cast<sockaddr *>(&dir), largo) == 0 &&
            listen(escucha, 2) == 0 &&
            getsockname(escucha, reinterpret_cast<sockaddr *>(&dir), &largo) == 0);
    std::atomic<qint64> enviados{0};
    std::thread servidor([&] {
        // The signature, then the setup: 2 GiB announced, sent until the client goes away.
        for (int i = 0; i < 2; ++i) {
            const int s = accept(escucha, nullptr, nullptr);
            if (s < 0)
                return;
            QByteArray pedido;
            char buf[4096];
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t n = recv(s, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                pedido.append(buf, n);
            }
            const bool esFirma = pedido.contains("firma=");
            QByteArray salida = "HTTP/1.1 200 OK\r\nContent-Length: " +
                                QByteArray::number(esFirma ? firma.size() : (qint64(1) << 31)) +
                                "\r\n\r\n";
            if (esFirma)
                salida += firma;
            send(s, salida.constData(), size_t(salida.size()), MSG_NOSIGNAL);
            const QByteArray bloque(64 * 1024, 'x');
            while (!esFirma) {
                const ssize_t n = send(s, bloque.constData(), size_t(bloque.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                enviados += n;
            }
            close(s);
        }
    });
    const auto fin = qScopeGuard([&] {
        shutdown(escucha, SHUT_RDWR);
        close(escucha);
        servidor.join();
    });

    Instalador::Datos datos;
    datos.ajustes.servidor = "http://127.0.0.1";
    datos.ajustes.puerto = QString::number(ntohs(dir.sin_port));
    datos.ajustes.url = "/instalador";
    datos.ajustes.p_comprobar = "/comprobar";
    datos.ajustes.p_descarga = "/descarga";
    datos.programas = {{"QUELM07", "1.10", {}, {}}};
    datos.carpetaUpdates = e.montador + "/updates";
    datos.clavePublica = e.claves.publicaPem;
    datos.red.limiteInactividadMs = 60000;
    Instalador instalador(datos);
    instalador.Iniciar();
    // While the program reads, the download goes on.
    QVERIFY(QTest::qWaitFor([&] { return enviados > (qint64(16) << 20); }, kEspera));

    // The program busy for a while: nothing is read. The server stops once the buffers on the
    // way are full; without a bound it goes on until the memory is gone.
    const qint64 alParar = enviados;
    qint64 visto = -1;
    int quietos = 0;
    for (int i = 0; i < 100 && quietos < 10 && enviados - alParar < (qint64(512) << 20); ++i) {
        QThread::msleep(100);
        quietos = enviados == visto ? quietos + 1 : 0;
        visto = enviados;
    }
    const qint64 adelantados = enviados - alParar;
    instalador.Cancelar();
    QVERIFY2(quietos >= 10, qPrintable(QString::number(adelantados >> 20) + " MiB"));
    QVERIFY2(adelantados < (qint64(64) << 20), qPrintable(QString::number(adelantados >> 20)));
}

QTEST_MAIN(TestMontadorE2E)
#include "tst_montador_e2e.moc"
