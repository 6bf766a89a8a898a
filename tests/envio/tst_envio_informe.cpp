// The submission of a report end to end: a report window, the real connection dialog and the
// agency's server process, over HTTP and HTTPS, directly and through a proxy; every reply word,
// failed status, lost connection, time-out and cancel, each leaving the report file, the
// window and the encrypted log as they must be.

#include "tests/envio/AgenciaPrueba.h"
#include "tests/support/Esperas.h"
#include "tests/support/SoporteInforme.h"

#include "core/Configuracion.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/Uxmlini.h"
#include "core/Win1252.h"
#include "gui/Dialogos.h"
#include "gui/UFSocket.h"
#include "gui/UPresentar.h"
#include "net/UThttpRTC.h"

#include "shell/EnvioVentana.h"
#include "shell/UConUsuario.h"
#include "shell/UEnvioDatos.h"
#include "shell/UFprincipal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace qlm;

namespace {

// A minimal report window: the submitter's identity, the number label, a switchable
// validation error, and a record of what the submission made it do.
class VentanaMinima : public TFSolicitud
{
public:
    // Both fields are children of the window, so Qt deletes them with it. The object name ipf is
    // the same string that Validar gives as the field of its error, so the two have to change
    // together.
    VentanaMinima()
    {
        ipf = new QLineEdit(this);
        ipf->setObjectName(QStringLiteral("ipf"));
        num_codi_1 = new QLabel(this);
        num_codi_1->setObjectName(QStringLiteral("num_codi_1"));
    }
    // Counts instead of printing. The tests read the count to tell whether the answer to the
    // printing question was obeyed: 1 after a yes in exito, 0 after a No in accionEnviar.
    void GenerarInforme() override { ++impresiones; }
    void GenerarBorrador() override {}
    bool ConfirmarEdicion() override { return true; }
    // Adds an error only when the test has set conError and the main window has an error list. It
    // reads the main window through FPrincipal(), so one must exist before this is called. Guardar
    // calls it and then looks at the list to choose the report's status.
    void Validar() override
    {
        if (conError && FPrincipal()->Errores())
            FPrincipal()->Errores()->AnadirError(NombreInforme, QStringLiteral("falta algo"),
                                                 QStringLiteral("ipf"));
    }
    // Settles the status first and lets the base class save last, so that the status just chosen
    // is already on the report when the base class takes over. A report that is not yet submitted
    // is validated again at each save.
    bool Guardar() override
    {
        IErrores *errores = FPrincipal()->Errores();
        // A submitted report skips validation altogether. Without this test, a save made after the
        // status became Presentada would turn it back into Validada, and exito expects to find
        // Presentada in the file.
        if (informe().estado() != u"Presentada") {
            if (errores)
                errores->Limpiar();
            // The list was emptied just above, so what it holds afterwards comes from this
            // validation alone. An error left from an earlier save would otherwise keep the status
            // empty after the cause was gone.
            Validar();
            // With no error list at all this is false and the report counts as valid. With
            // conError set and a list present, the list gets one entry and the status becomes an
            // empty string.
            const bool conErrores = errores && errores->TieneErrores();
            informe().setEstado(conErrores ? QString() : QStringLiteral("Validada"));
        }
        return TFSolicitud::Guardar();
    }
    // Number 00000007 would show as "QUELM 00000007", the same form that rechazos writes by hand
    // to make a window look numbered. The failure cases expect this label to stay empty.
    void MostrarNumeroPresentado(const QString &numero) override
    {
        num_codi_1->setText(QStringLiteral("QUELM ") + numero);
    }
    // Applies the real lock of the base class and also leaves a flag, so a test can check that
    // locking was asked for without probing the fields one by one.
    void BloquearPresentado() override
    {
        BloquearEdicion();
        bloqueada = true;
    }

    QLineEdit *ipf;
    QLabel *num_codi_1;
    bool conError = false;
    bool bloqueada = false;
    int impresiones = 0;
};

// The real connection dialog; the other windows answered by the test.
class InteraccionPrueba : public InteraccionEnvio
{
public:
    InteraccionPrueba() : InteraccionEnvio(nullptr, 0) {}
    void Aviso(const QString &texto) override { avisos.append(texto); }
    // The text is recorded before the preset answer goes back. By default the answer is yes, which
    // is why exito finds one question and one printing.
    bool Pregunta(const QString &texto) override
    {
        preguntas.append(texto);
        return imprimir;
    }
    bool Confirmar() override
    {
        ++confirmaciones;
        return confirmar;
    }
    // Records the language, runs the real connection to its end, and then calls the hook if a test
    // has set one. It runs once per request, so a complete submission leaves two entries in
    // idiomas.
    void Conectar(tfConexion &conexion, const QString &codigoIdioma) override
    {
        idiomas.append(codigoIdioma);
        InteraccionEnvio::Conectar(conexion, codigoIdioma);
        // The hook comes after the connection has ended but before the submission code gets
        // control back. numeroSinGuardar needs exactly this moment: the number has arrived and has
        // not been saved yet.
        if (trasConectar)
            trasConectar(conexion);
    }
    void MostrarErrorPresentacion(const QString &mensaje) override { presentar.append(mensaje); }

    QStringList avisos, preguntas, presentar, idiomas;
    // Both answers default to yes, so a test that changes nothing goes through the whole
    // submission.
    bool confirmar = true;
    bool imprimir = true;
    int confirmaciones = 0;
    std::function<void(tfConexion &)> trasConectar;
};

// The folder must end in a slash, as programa() does, because the file name is simply appended. A
// log that cannot be decrypted reads as an empty string, so a search for an expected step then
// finds nothing and fails its test.
QString leerLog(const QString &carpeta)
{
    const auto plano = TCrypto().DescifrarFicheroAStream(carpeta + QStringLiteral("log.bd"));
    return plano ? fromWin1252(*plano) : QString();
}

} // namespace

// The agency is started once for the whole run, while folder, main window and report window are
// new for each test. A test normally calls configurar to write the settings, gives the agency its
// orders, calls enviar, and then compares four things: what the user was told, the window, the
// report file and the requests received. configurar has to come before enviar, and servidorForzado
// before configurar.
class TstEnvioInforme : public QObject
{
    Q_OBJECT

    prueba::AgenciaPrueba agencia;
    // True when the agency can be given orders and asked what it received. It is set once in
    // initTestCase; tests that depend on orders are skipped without it, and checks on received
    // requests are left out.
    bool control = false;

    // One installation per test: the program folder below the launcher's.
    std::unique_ptr<QTemporaryDir> raiz;
    std::unique_ptr<prueba::PrincipalPrueba> principal;
    // Owned by this fixture and deleted in cleanup, except in accionEnviar, which hands the window
    // to a real main window and sets this to null.
    VentanaMinima *ventana = nullptr;
    std::unique_ptr<prueba::ProxyPrueba> proxy;
    // Read by configurar, so it must be set before that call. cleanup empties it, which keeps one
    // test's server out of the next.
    QString servidorForzado; // the server of the installation's settings, when not the agency

    // Ends in a slash because callers append file names directly. The installation's own settings
    // live here, while the shared ones, which hold the proxy, lie one level up in raiz.
    QString programa() const { return raiz->path() + QStringLiteral("/QUELM07/"); }

    // `escucha`: the loopback address of the proxy; `servidorProxy`: how the settings name it
    // (the address itself when empty).
    bool configurar(bool ssl, bool conProxy,
                    const QString &claveProxy = QStringLiteral("clave-proxy"),
                    const QString &escucha = QStringLiteral("127.0.0.1"),
                    const QString &servidorProxy = {})
    {
        // A port of 0 means the agency does not serve this scheme. The function then returns false
        // before anything is written, and callers use that to skip the case or to try the other
        // scheme.
        const int puerto = ssl ? agencia.puertoHttps() : agencia.puertoHttp();
        if (puerto == 0)
            return false;
        QFile propia(QStringLiteral(QLM_DATA_DIR "/QUELM07/conf.bd.xml"));
        QFile compartida(QStringLiteral(QLM_DATA_DIR "/conf.bd.xml"));
        if (!propia.open(QIODevice::ReadOnly) || !compartida.open(QIODevice::ReadOnly))
            return false;
        // Starts from the settings in the data folder and changes only the values that lead to the
        // test agency, so the remaining ones stay as they are there.
        auto doc = xml::XmlDocument::fromBytes(propia.readAll());
        const auto servlet = Uxmlini::Getini(doc).Get_servlet();
        // A forced server wins over the agency. Otherwise HTTPS is expressed by a prefix on the
        // host name, while plain HTTP uses the bare host.
        servlet.Set_servidor(!servidorForzado.isEmpty() ? servidorForzado
                             : ssl ? QStringLiteral("https://") + agencia.host()
                                   : agencia.host());
        servlet.Set_puerto(QString::number(puerto));
        servlet.Set_obtener(agencia.rutaObtener());
        servlet.Set_procesar(agencia.rutaProcesar());
        // The value runs opposite to the ssl flag: "True" goes with plain HTTP and "False" with
        // HTTPS.
        servlet.Set_modo(ssl ? QStringLiteral("False") : QStringLiteral("True"));
        auto docCompartido = xml::XmlDocument::fromBytes(compartida.readAll());
        const auto p = Uxmlini::Getini(docCompartido).Get_proxy();
        if (conProxy) {
            proxy = std::make_unique<prueba::ProxyPrueba>();
            // The proxy must be running before the settings are written, since its port is asked
            // for a few lines below. It expects the fixed password, whereas the settings get
            // claveProxy, so passing another value makes the two disagree.
            if (!proxy->iniciar(QStringLiteral("agente"), QStringLiteral("clave-proxy"), escucha))
                return false;
            p.Set_activo(QStringLiteral("si"));
            p.Set_server(servidorProxy.isEmpty() ? escucha : servidorProxy);
            p.Set_pport(QString::number(proxy->puerto()));
            p.Set_user(QStringLiteral("agente"));
            p.Set_pwd(claveProxy);
        } else {
            // Switched off explicitly, so that a direct case does not depend on what the data
            // folder's settings say about the proxy.
            p.Set_activo(QStringLiteral("no"));
        }
        // Two files are written: the installation's settings with the agency, then the shared ones
        // with the proxy. If the first write fails the second is not attempted, and either failure
        // gives false.
        return configuracion::escribir(programa() + QStringLiteral("conf.bd"), doc) &&
               configuracion::escribir(raiz->path() + QStringLiteral("/conf.bd"), docCompartido);
    }

    QString rutaInforme() const { return principal->rutaInforme(QStringLiteral("Informe 1")); }
    // Reads the report from disk at each call, so the result shows what was saved and not what the
    // window holds in memory. The document belongs to the caller, who can go on using it; exito
    // recalculates the digest from it.
    FicheroDatos::TXMLCabeceraType cabecera(xml::XmlDocument &doc) const
    {
        doc = informe::cargarInforme(rutaInforme(), TCrypto());
        return FicheroDatos::Getsolicitud(doc).Get_cabecera();
    }
    // Builds a new sender for each attempt, so a retry shares just the window, the main window and
    // the files with the attempt before it. The results can be checked as soon as this returns.
    void enviar(InteraccionPrueba &ui)
    {
        TEnvioDatos envio(*principal, ui);
        VentanaEnvio adaptador(*ventana);
        envio.EnviarExecute(&adaptador);
    }
    // Counts the received requests whose path matches exactly. Comparing the count for the number
    // path with that for the report path shows how far a submission got.
    int peticiones(const QString &ruta)
    {
        int n = 0;
        for (const auto &r : agencia.recibidos())
            n += r.toObject().value(QStringLiteral("ruta")).toString() == ruta ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to precede any dialog, so that message boxes are answered by the test; accionEnviar
        // queues such an answer.
        dialogos::setModoPrueba(true);
        // The connection window and the windows answered from timers are real modal windows:
        // one left open fails its test instead of holding the rest.
        prueba::vigilarModales();
        QVERIFY2(agencia.iniciar(), qPrintable(agencia.error()));
        control = agencia.controlable();
        // The HTTPS cases need the client to accept the agency's certificate, so its authorities
        // are added before the first request.
        ThttpRTC::setAutoridadesAdicionales(agencia.autoridades());
        // Limits no request reaches however loaded the machine is (the report request's half
        // hour becomes a minute); the time-out case shortens them against a server that holds
        // its answer far longer.
        ThttpRTC::Tiempos t;
        t.conexionMs = 60000;
        t.envioMs = 60000;
        t.recepcionMs = 60000;
        // Scales limits that are given in seconds. Half an hour is 1800 s, and 1800 times 34 ms
        // gives 61.2 s, about the same as the three fixed limits above.
        t.msPorSegundo = 34;
        ThttpRTC::setTiemposPorDefecto(t);
    }

    void init()
    {
        // Tests compare the number of requests with exact values such as 0 or 2, so the agency's
        // record has to start afresh each time.
        if (control)
            QVERIFY(agencia.reiniciar());
        raiz = std::make_unique<QTemporaryDir>();
        QVERIFY(raiz->isValid());
        // The main window comes before the report window, whose validation and saving reach it
        // through FPrincipal(). The report file must also exist before Abrir opens it by name.
        principal = std::make_unique<prueba::PrincipalPrueba>(programa());
        QVERIFY(principal->crearInforme(QStringLiteral("Informe 1")));
        ventana = new VentanaMinima;
        ventana->Abrir(QStringLiteral("Informe 1"));
        // A short identity on purpose: exito expects it to reach the agency as 00001234A, padded
        // with zeros on the left to nine characters.
        ventana->ipf->setText(QStringLiteral("1234A"));
    }

    // Takes things down in reverse order of dependence: the report window before the main window
    // it uses, and the temporary folder after everything that works inside it. Qt Test runs this
    // after a failed or skipped test too, so it cannot assume the test reached its end.
    void cleanup()
    {
        // After accionEnviar the pointer is null and this does nothing; the window went away with
        // the main window that had taken it.
        delete ventana;
        ventana = nullptr;
        principal.reset();
        proxy.reset();
        raiz.reset();
        servidorForzado.clear();
    }

    // Language 0 is Spanish and 1 is Valencian. The four rows cover each combination of scheme and
    // proxy, with the HTTPS ones also exercising the second language.
    void exito_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("conProxy");
        QTest::addColumn<int>("idioma");
        QTest::newRow("http") << false << false << 0;
        QTest::newRow("https, Valencian") << true << false << 1;
        QTest::newRow("http via proxy") << false << true << 0;
        QTest::newRow("https via proxy") << true << true << 1;
    }
    void exito()
    {
        QFETCH(bool, ssl);
        QFETCH(bool, conProxy);
        QFETCH(int, idioma);
        if (conProxy && !prueba::ProxyPrueba::disponible())
            QSKIP("tinyproxy is not installed: the proxy cases need it");
        // Unlike the failure cases, a row whose scheme is not available is skipped here, because
        // the row exists to test that very scheme.
        if (!configurar(ssl, conProxy))
            QSKIP("the server does not speak this scheme, or the proxy did not start");
        principal->idioma = idioma;
        InteraccionPrueba ui;
        enviar(ui);
        QVERIFY2(ui.presentar.isEmpty(), qPrintable(ui.presentar.join(u'|')));
        QVERIFY2(ui.avisos.isEmpty(), qPrintable(ui.avisos.join(u'|')));
        // The list holds two equal entries, one for the number request and one for the report
        // request, so both windows must have used the language of the main window. Language 1 is
        // passed on as "cat".
        QCOMPARE(ui.idiomas, QStringList(2, idioma ? QStringLiteral("cat") : QStringLiteral("es")));

        const QString numero = ventana->informe().codigo();
        QVERIFY(!numero.isEmpty());
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Presentada"));
        QCOMPARE(ventana->num_codi_1->text(), QStringLiteral("QUELM ") + numero);
        QVERIFY(ventana->bloqueada);
        QCOMPARE(ui.preguntas.size(), 1);
        QVERIFY(ui.preguntas.first().startsWith(
            idioma ? QStringLiteral("L'informe ha sigut enviat amb èxit.")
                   : QStringLiteral("El informe ha sido enviado con éxito.")));
        QCOMPARE(ventana->impresiones, 1);

        // From here the checks are made on the file as saved, since the window could show
        // Presentada without the change having reached the disk.
        xml::XmlDocument doc;
        const auto c = cabecera(doc);
        QCOMPARE(c.Get_estado(), QStringLiteral("Presentada"));
        QCOMPARE(c.Get_codigoKORVENAT(), numero);
        // The digest stored in the file must equal one calculated from that same file. Changing
        // digested content after the digest was taken, without taking it again, would make them
        // differ.
        const QString resumen = c.Get_hash();
        QCOMPARE(resumen, informe::calcularResumen(FicheroDatos::Getsolicitud(doc)));
        // No plain copy of the report was left beside it.
        QCOMPARE(QDir(principal->carpetaSolicitudes()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Informe 1.qlm")});

        const QString log = leerLog(programa());
        // These are the texts as the program writes them, so their spelling must not be corrected
        // here alone. Several are just beginnings: "comprobacion=" has no value, so the value
        // itself is not compared.
        const QStringList pasos{QStringLiteral("Obteniendo codigo"),
                                QStringLiteral("Solicitud guardad, voy a obtener numero"),
                                QStringLiteral("Funcion obtener número"),
                                QStringLiteral("dni envio"),
                                QStringLiteral("Cod_res obtener numero:OK"),
                                QStringLiteral("Codigo obtenido voy a enviar los datos"),
                                QStringLiteral("Funcion envia datos"),
                                QStringLiteral("antes de enviar en envia datos"),
                                QStringLiteral("proyecto=KORVENAT_2007"),
                                QStringLiteral("codTEVRO=") + numero,
                                QStringLiteral("comprobacion="),
                                QStringLiteral("Cod_res de envia datos DECATEGORIA"),
                                QStringLiteral("Datos enviados OK")};
        // Each search starts where the previous step was found, so the steps must appear in this
        // order, though other lines may lie between them. The ": " in front ties the match to the
        // start of a message. Because a search begins at the last match itself, two equal steps in
        // a row would match the same line.
        qsizetype desde = 0;
        for (const QString &paso : pasos) {
            const qsizetype en = log.indexOf(QStringLiteral(": ") + paso, desde);
            QVERIFY2(en >= 0, qPrintable(paso));
            desde = en;
        }
        // The proxy's password is part of the settings in the proxy rows and must not find its way
        // into the log.
        QVERIFY(!log.contains(QStringLiteral("clave-proxy")));

        if (control) {
            // Exactly two requests, number first and report second. In the first, campos is a list
            // of pairs, so [3] picks the fourth field and [1] its value.
            const QJsonArray r = agencia.recibidos();
            QCOMPARE(r.size(), 2);
            QCOMPARE(r[0].toObject()
                         .value(QStringLiteral("campos"))
                         .toArray()[3]
                         .toArray()[1]
                         .toString(),
                     QStringLiteral("00001234A"));
            QCOMPARE(r[1].toObject().value(QStringLiteral("respuesta")).toString(),
                     QStringLiteral("DECATEGORIA"));
        }
        // The agency's own folder can be looked into only when the test started the agency itself.
        // The copy is found by the number just given to the report.
        if (!agencia.externo()) {
            // What the agency keeps is the encrypted "Presentada" copy of this report.
            const auto guardado = TCrypto().DescifrarFicheroRellenoAStream(
                agencia.carpetaRecibidos() + u'/' + numero + QStringLiteral(".bd"));
            QVERIFY(guardado.has_value());
            auto copia = xml::XmlDocument::fromBytes(*guardado);
            QCOMPARE(FicheroDatos::Getsolicitud(copia).Get_cabecera().Get_estado(),
                     QStringLiteral("Presentada"));
        }
    }

    // The proxy named by an address of either family, an IPv6 one bare or in brackets: both
    // requests go through it and the report is submitted.
    void proxyEnCualquierDireccion_data()
    {
        // The listening address and the name in the settings are separate columns because they
        // differ in one row: the proxy listens on ::1 while the settings say [::1].
        QTest::addColumn<QString>("escucha");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("ssl");
        QTest::newRow("IPv4") << QStringLiteral("127.0.0.1") << QStringLiteral("127.0.0.1")
                              << false;
        QTest::newRow("IPv6") << QStringLiteral("::1") << QStringLiteral("::1") << false;
        QTest::newRow("IPv6, https") << QStringLiteral("::1") << QStringLiteral("::1") << true;
        QTest::newRow("IPv6 in brackets")
            << QStringLiteral("::1") << QStringLiteral("[::1]") << false;
    }
    void proxyEnCualquierDireccion()
    {
        QFETCH(QString, escucha);
        QFETCH(QString, servidor);
        QFETCH(bool, ssl);
        if (!prueba::ProxyPrueba::disponible())
            QSKIP("tinyproxy is not installed: the proxy cases need it");
        // Here a failed configuration fails the test. No proxy object means configurar gave up
        // before creating one, so the message then blames the server and not the proxy.
        QVERIFY2(configurar(ssl, true, QStringLiteral("clave-proxy"), escucha, servidor),
                 proxy ? qPrintable(proxy->error()) : "no server for this scheme");
        InteraccionPrueba ui;
        enviar(ui);
        QVERIFY2(ui.presentar.isEmpty(), qPrintable(ui.presentar.join(u'|')));
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Presentada"));
        // The proxy's own record is what proves the route, since a direct connection would also
        // end in Presentada. Two entries for the agency's address and port are expected, one per
        // request.
        const QString puerto = QString::number(ssl ? agencia.puertoHttps() : agencia.puertoHttp());
        const QStringList pasadas =
            proxy->peticiones().filter(QStringLiteral("127.0.0.1:") + puerto);
        QVERIFY2(pasadas.size() == 2, qPrintable(proxy->registro()));
    }

    // A proxy that the settings name but that cannot be used: nothing goes out, least of all
    // straight to the agency, and the notice speaks of the proxy.
    void proxyInutilizable_data()
    {
        // Each row spoils one thing: the first six the server name, the last one the port, which
        // has digits followed by a letter.
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("puerto");
        QTest::newRow("scheme alone") << QStringLiteral("http://") << QStringLiteral("3128");
        QTest::newRow("blank inside") << QStringLiteral("agen cia") << QStringLiteral("3128");
        QTest::newRow("half an IPv6 address") << QStringLiteral("[::1") << QStringLiteral("3128");
        QTest::newRow("port in the server")
            << QStringLiteral("proxy:3128") << QStringLiteral("3128");
        QTest::newRow("blank") << QStringLiteral(" ") << QStringLiteral("3128");
        QTest::newRow("path") << QStringLiteral("proxy/x?y") << QStringLiteral("3128");
        QTest::newRow("port not a number") << QStringLiteral("127.0.0.1") << QStringLiteral("31x");
    }
    void proxyInutilizable()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, puerto);
        // Uses HTTP when the agency serves it and HTTPS otherwise. No proxy is started, as the
        // faulty name is written into the shared settings afterwards.
        QVERIFY(configurar(agencia.puertoHttp() == 0, false));
        const QString compartida = raiz->path() + QStringLiteral("/conf.bd");
        QVERIFY(configuracion::modificar(compartida, [&](const Uxmlini::TXMLIniType &ini) {
            const auto p = ini.Get_proxy();
            p.Set_activo(QStringLiteral("si"));
            p.Set_server(servidor);
            p.Set_pport(puerto);
        }));
        InteraccionPrueba ui;
        enviar(ui);
        QCOMPARE(ui.presentar,
                 QStringList{QStringLiteral(
                     "No se ha podido conectar a través del servidor proxy. Revise la "
                     "configuración del proxy (servidor, puerto, usuario y contraseña). (PROXY)")});
        // The report was validated and saved before the connection was tried, so the failure
        // leaves it at Validada, ready for another attempt.
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Validada"));
        if (control)
            QCOMPARE(agencia.recibidos().size(), 0);
    }

    // The number request fails: nothing is numbered, the notice says why.
    void primeraFalla_data()
    {
        // Each order tells the agency how to treat one request, in sequence. palabra is the reply
        // word that the log must show, which is empty when no reply word came.
        QTest::addColumn<QJsonArray>("ordenes");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("palabra");
        const auto resp = [](const QString &t) {
            return QJsonObject{{QStringLiteral("respuesta"), t}};
        };
        QTest::newRow("version")
            << QJsonArray{resp(QStringLiteral("version"))}
            << QStringLiteral(
                   "Usted tiene instalada la versión 1.0.0 es necesario que se descargue la última "
                   "versión en https://www.korvenat.example/descargas")
            << QStringLiteral("version");
        // The word is the first line of the reply alone: "bloqueado" on the second line affects
        // neither the notice nor the logged word.
        QTest::newRow("acceso")
            << QJsonArray{resp(QStringLiteral("acceso\r\nbloqueado"))}
            << QStringLiteral(
                   "Usted no tiene autorización para usar este servicio. Usted tiene que ponerse "
                   "en contacto con el administrador, para que le de permiso de acceso")
            << QStringLiteral("acceso");
        QTest::newRow("OK without number")
            << QJsonArray{resp(QStringLiteral("OK"))}
            << QStringLiteral("El servidor no ha devuelto un número de informe válido. Respuesta "
                              "del servidor: OK")
            << QStringLiteral("OK");
        // A number has to be a single line. With two lines after OK the whole reply is quoted in
        // the notice, while the log still gets the word OK because the word itself was read
        // correctly.
        QTest::newRow("OK with two lines")
            << QJsonArray{resp(QStringLiteral("OK\r\n12\r\n34"))}
            << QStringLiteral("El servidor no ha devuelto un número de informe válido. Respuesta "
                              "del servidor: OK\r\n12\r\n34")
            << QStringLiteral("OK");
        // The escape takes exactly four hexadecimal digits, so the text is 12, then the control
        // character 7, then 34. The character makes the number invalid but is still quoted
        // unchanged.
        QTest::newRow("OK with a control character")
            << QJsonArray{resp(QStringLiteral("OK\r\n12\u000734"))}
            << QStringLiteral("El servidor no ha devuelto un número de informe válido. Respuesta "
                              "del servidor: OK\r\n12\u000734")
            << QStringLiteral("OK");
        // Blanks and line breaks at both ends are removed, while the line break inside stays: the
        // two leading spaces and the trailing space and break are gone from the expected notice.
        QTest::newRow("other word")
            << QJsonArray{resp(QStringLiteral("  MANTENIMIENTO\r\nvuelva mañana \r\n"))}
            << QStringLiteral("Se ha producido el siguiente error:.MANTENIMIENTO\r\nvuelva mañana")
            << QStringLiteral("MANTENIMIENTO");
        QTest::newRow("status 500")
            << QJsonArray{QJsonObject{{QStringLiteral("estado"), 500}}}
            << QStringLiteral("Error interno en el servidor (500)") << QString();
        // Two cut orders, so that a second attempt at the same request is cut as well and does not
        // get a normal answer.
        QTest::newRow("connection lost twice")
            << QJsonArray{QJsonObject{{QStringLiteral("cortar"), true}},
                          QJsonObject{{QStringLiteral("cortar"), true}}}
            << QStringLiteral("Error transfiriendo datos con el servidor. Compruebe que su "
                              "conexión a internet esté habilitada.  (0)")
            << QString();
    }
    void primeraFalla()
    {
        QFETCH(QJsonArray, ordenes);
        QFETCH(QString, mensaje);
        QFETCH(QString, palabra);
        if (!control)
            QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");
        // Tries HTTP first and falls back to HTTPS when the agency does not serve it, because
        // these cases do not depend on the scheme.
        QVERIFY(configurar(false, false) || configurar(true, false));
        QVERIFY(agencia.ordenes(ordenes));
        InteraccionPrueba ui;
        enviar(ui);
        QCOMPARE(ui.presentar, QStringList{mensaje});
        QVERIFY(ventana->informe().codigo().isEmpty());
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Validada"));
        QVERIFY(ventana->num_codi_1->text().isEmpty());
        QVERIFY(!ventana->bloqueada);
        xml::XmlDocument doc;
        // Checks the file as well as the window, because a number saved too early would show up
        // here.
        QVERIFY(cabecera(doc).Get_codigoKORVENAT().isEmpty());
        QCOMPARE(peticiones(agencia.rutaProcesar()), 0);
        const QStringList lineas = leerLog(programa()).split(QStringLiteral("\r\n"));
        // Compares the end of the line and not just a part of it. With an empty palabra the line
        // must stop right after the colon, so a failure without a reply that logged some word
        // would be noticed.
        QVERIFY(std::any_of(lineas.cbegin(), lineas.cend(), [&palabra](const QString &l) {
            return l.endsWith(QStringLiteral(": Cod_res obtener numero:") + palabra);
        }));
    }

    // A request that ends without any reply tells why in the notice, never as an unknown reply
    // word: an address of the installation's settings that cannot be used, or a reply that
    // the server never lets end.
    void sinRespuesta_data()
    {
        // An empty server means the agency's own address and a goteo of 0 means no trickling, so
        // each row sets off one cause.
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<int>("goteo"); // ms between the bytes of the reply
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("server address that cannot be used")
            << QStringLiteral("servidor korvenat") << 0
            << QStringLiteral("La IP proveída no es valida o el Servidor no existe. (10025)");
        QTest::newRow("reply trickled")
            << QString() << 250
            << QStringLiteral("Error transfiriendo datos con el servidor. La transferencia era "
                              "demasiado lenta: los datos llegaban tan despacio que no podía "
                              "terminar. Compruebe su conexión a internet y vuelva a intentarlo "
                              "más tarde. (lenta)");
    }
    void sinRespuesta()
    {
        QFETCH(QString, servidor);
        QFETCH(int, goteo);
        QFETCH(QString, mensaje);
        if (goteo > 0 && !control)
            QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");
        // Must come before configurar, which reads it when it writes the server into the settings.
        servidorForzado = servidor;
        QVERIFY(configurar(agencia.puertoHttp() == 0, false));
        if (goteo > 0)
            QVERIFY(agencia.ordenes({QJsonObject{{QStringLiteral("goteo"), goteo}}}));
        const ThttpRTC::Tiempos antes = ThttpRTC::tiemposPorDefecto();
        // The default times are shared by all tests. The guard puts them back even when a failed
        // check leaves the function early.
        auto restaurar = qScopeGuard([antes] { ThttpRTC::setTiemposPorDefecto(antes); });
        ThttpRTC::Tiempos corto = antes;
        // Bytes arrive every 250 ms, a quarter of this limit, so waiting for the next byte never
        // takes long enough to time out. The slow transfer has to be recognised in another way,
        // and the notice ends in "lenta", not in a read time-out.
        corto.recepcionMs = 1000;
        ThttpRTC::setTiemposPorDefecto(corto);
        QElapsedTimer reloj;
        reloj.start();
        InteraccionPrueba ui;
        enviar(ui);
        QCOMPARE(ui.presentar, QStringList{mensaje});
        QVERIFY(ventana->informe().codigo().isEmpty());
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Validada"));
        if (control)
            QCOMPARE(peticiones(agencia.rutaProcesar()), 0);
        // The trickled reply (about 130 bytes, half a minute) ended by its limit.
        QVERIFY(reloj.elapsed() < 15000);
    }

    // The report request fails: the number stays in the report file but not on the window, and
    // the next attempt asks for a new number and submits under that one.
    void segundaFalla_data()
    {
        // One order is enough, because segundaFalla puts an empty order before it for the number
        // request.
        QTest::addColumn<QJsonObject>("orden");
        QTest::addColumn<QString>("mensaje");
        const auto resp = [](const QString &t) {
            return QJsonObject{{QStringLiteral("respuesta"), t}};
        };
        // This request has its own reply words, with accents. The plain "version", which the
        // number request recognises, falls through to the general message here, as a later row
        // checks.
        QTest::newRow("versió")
            << resp(QStringLiteral("versió"))
            << QStringLiteral(
                   "Usted tiene instalada la versión 1.0.0 es necesario que se descargue la última "
                   "versión en https://www.korvenat.example/descargas");
        QTest::newRow("accés")
            << resp(QStringLiteral("accés"))
            << QStringLiteral(
                   "Usted no esta autorizado para usar este servicio. Usted tiene que ponerse en "
                   "contacto con el administrador, para que le de permiso de acceso");
        QTest::newRow("HASHROIN")
            << resp(QStringLiteral("HASHROIN"))
            << QStringLiteral(
                   "Error al comprobar los datos con el servidor, ha habido un fallo cuando se "
                   "estaban enviado los datos, por favor, vuelva a intentarlo más tarde.");
        QTest::newRow("version without accent")
            << resp(QStringLiteral("version"))
            << QStringLiteral("Error al contactar con el servidor, por favor, intentarlo más "
                              "tarde. Error: version");
        QTest::newRow("markup stays text")
            << resp(QStringLiteral("<b>caído</b>"))
            << QStringLiteral("Error al contactar con el servidor, por favor, intentarlo más "
                              "tarde. Error: <b>caído</b>");
        QTest::newRow("status 503") << QJsonObject{{QStringLiteral("estado"), 503}}
                                    << QStringLiteral("Servicio no disponible (503)");
        // The server holds its answer for 600 s, far beyond the 3.6 s that segundaFalla allows for
        // this row, so the limit decides however slow the machine is.
        QTest::newRow("receive time-out")
            << QJsonObject{{QStringLiteral("retraso"), 600000}}
            << QStringLiteral("Error transfiriendo datos con el servidor. Compruebe que se "
                              "encuentra conectado a Internet antes de enviar los datos. "
                              "Descripción del error: Tiempo de respuesta agotado. (Read Timeout)");
        // Bytes keep coming, each well within the limit, but the reply never ends.
        QTest::newRow("reply trickled")
            << QJsonObject{{QStringLiteral("goteo"), 250}}
            << QStringLiteral("Error transfiriendo datos con el servidor. La transferencia era "
                              "demasiado lenta: los datos llegaban tan despacio que no podía "
                              "terminar. Compruebe su conexión a internet y vuelva a intentarlo "
                              "más tarde. (lenta)");
    }
    void segundaFalla()
    {
        QFETCH(QJsonObject, orden);
        QFETCH(QString, mensaje);
        if (!control)
            QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");
        QVERIFY(configurar(false, false) || configurar(true, false));
        // The empty order lets the number request be answered normally; the second one spoils the
        // report request.
        QVERIFY(agencia.ordenes({QJsonObject{}, orden}));
        InteraccionPrueba ui;
        {
            const ThttpRTC::Tiempos antes = ThttpRTC::tiemposPorDefecto();
            auto restaurar = qScopeGuard([antes] { ThttpRTC::setTiemposPorDefecto(antes); });
            // Only the rows about time get the shortened limit. The surrounding block ends with
            // the first attempt, so the guard has restored the long times before the retry.
            if (orden.contains(QStringLiteral("retraso")) ||
                orden.contains(QStringLiteral("goteo"))) {
                // The report request's half hour becomes 3.6 s; the number's request keeps
                // its long limit.
                ThttpRTC::Tiempos corto = antes;
                corto.msPorSegundo = 2;
                ThttpRTC::setTiemposPorDefecto(corto);
            }
            enviar(ui);
        }
        QCOMPARE(ui.presentar, QStringList{mensaje});
        const QString numero = ventana->informe().codigo();
        QVERIFY(!numero.isEmpty());
        QVERIFY(ventana->informe().estado() != u"Presentada");
        // The empty label is what makes a retry possible: rechazos shows that a window with a
        // number in it is refused.
        QVERIFY(ventana->num_codi_1->text().isEmpty());
        xml::XmlDocument doc;
        QCOMPARE(cabecera(doc).Get_codigoKORVENAT(), numero);
        QVERIFY(cabecera(doc).Get_estado() != u"Presentada");

        InteraccionPrueba otra;
        // Both orders have been used up, so the agency answers this attempt normally.
        enviar(otra);
        QVERIFY2(otra.presentar.isEmpty(), qPrintable(otra.presentar.join(u'|')));
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Presentada"));
        // The number of the failed attempt is not used again. The file, read afresh below, must
        // carry the new one, and two number requests have arrived in all.
        QVERIFY(ventana->informe().codigo() != numero);
        QCOMPARE(cabecera(doc).Get_codigoKORVENAT(), ventana->informe().codigo());
        QCOMPARE(peticiones(agencia.rutaObtener()), 2);
    }

    void rechazos_data()
    {
        // An empty notice stands for a refusal without one: a user who declines the confirmation
        // is not told anything further.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("already numbered")
            << "numerado"
            << "Este informe ya ha obtenido el Código KORVENAT con anterioridad.";
        QTest::newRow("validation errors")
            << "errores"
            << "NO puede presentar el Informe al KORVENAT, porque tiene errores.";
        QTest::newRow("not confirmed") << "sin confirmar" << QString();
    }
    void rechazos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, aviso);
        QVERIFY(configurar(agencia.puertoHttp() == 0, false));
        InteraccionPrueba ui;
        // Only the label is filled and the report's own code stays empty, so it is the number
        // shown on the window that leads to the refusal.
        if (caso == u"numerado")
            ventana->num_codi_1->setText(QStringLiteral("QUELM 00000007"));
        ventana->conError = caso == u"errores";
        ui.confirmar = caso != u"sin confirmar";
        enviar(ui);
        QCOMPARE(ui.avisos, aviso.isEmpty() ? QStringList{} : QStringList{aviso});
        // No language recorded means Conectar was never called, so the refusal came before any
        // connection window opened.
        QVERIFY(ui.idiomas.isEmpty());
        QVERIFY(ui.presentar.isEmpty());
        if (caso == u"errores")
            QVERIFY(principal->errores.mostrada);
        // The log shows the same from the other side: the submission stopped before the step that
        // follows saving the report.
        QVERIFY(!leerLog(programa()).contains(QStringLiteral("Solicitud guardad")));
        if (control)
            QCOMPARE(agencia.recibidos().size(), 0);
    }

    // Cancel in the connection dialog: while the server holds the request, or while the
    // window is still getting ready, before anything goes out.
    void cancelar_data()
    {
        // The text must equal the dialog's message exactly, since the button is pressed when the
        // two match.
        QTest::addColumn<QString>("cuando"); // the dialog's message when the button is pressed
        QTest::newRow("request out") << QStringLiteral("Conectado con el servido.");
        QTest::newRow("getting ready") << QStringLiteral("Intentant conectar, espere...");
    }
    void cancelar()
    {
        QFETCH(QString, cuando);
        if (!control)
            QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");
        QVERIFY(configurar(false, false));
        // The server answers long after any wait of the client's: only the button can end
        // the request, however slow the machine is today.
        const ThttpRTC::Tiempos antes = ThttpRTC::tiemposPorDefecto();
        auto restaurar = qScopeGuard([antes] { ThttpRTC::setTiemposPorDefecto(antes); });
        ThttpRTC::Tiempos largos = antes;
        // The receive limit of 120 s is longer than the 100 s for which the server holds its
        // answer, so a time-out cannot end the request before the button does.
        largos.recepcionMs = 120000;
        largos.msPorSegundo = 1000;
        ThttpRTC::setTiemposPorDefecto(largos);
        QVERIFY(agencia.ordenes({QJsonObject{{QStringLiteral("retraso"), 100000}}}));
        const int pedidasAntes = peticiones(agencia.rutaObtener());
        principal->idioma = 1;
        QString boton;
        // Looked at on every pass of the event loop, the window's own passes included: the
        // button is pressed at the first pass that shows the message, whatever the load.
        prueba::alAparecer<TFSocket>(
            QStringLiteral("the connection window saying \"%1\"").arg(cuando),
            [&boton](TFSocket *dialogo) {
                boton = dialogo->BCancelar->text();
                QTest::mouseClick(dialogo->BCancelar, Qt::LeftButton);
            },
            [&cuando](TFSocket *dialogo) {
                // The message alone is not enough: the dialog must also be the active modal
                // window, so that the click reaches a window that takes input.
                return dialogo == QApplication::activeModalWidget() &&
                       dialogo->Lmensaje->text() == cuando;
            },
            prueba::kLimiteEsperaMs, 0);
        InteraccionPrueba ui;
        enviar(ui);
        QCOMPARE(boton, QStringLiteral("Sortir"));
        QCOMPARE(ui.presentar, QStringList{QStringLiteral(
                                   "La connexió ha sigut cancel·lada per l'usuari. (cancelado)")});
        QVERIFY(ventana->informe().codigo().isEmpty());
        // Cancelled while getting ready, the request must not have gone out, so the count stays as
        // it was. In the other row the request is already with the server and the count is not
        // compared.
        if (cuando.startsWith(u"Intentant"))
            QCOMPARE(peticiones(agencia.rutaObtener()), pedidasAntes);
    }

    // The number came but the report file could not take it: a failure, told with the number;
    // the next attempt asks for a number of its own.
    void numeroSinGuardar()
    {
        if (!control)
            QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");
        QVERIFY(configurar(false, false));
        const QString ruta = rutaInforme();
        InteraccionPrueba ui;
        // Acts on the number request alone. The report file is moved aside and a folder takes its
        // name; the subfolder keeps it from being empty, so saving cannot simply replace it with a
        // file.
        ui.trasConectar = [&](tfConexion &c) {
            if (c.Ruta == agencia.rutaObtener()) {
                QFile::rename(ruta, ruta + QStringLiteral(".aparte"));
                QDir().mkpath(ruta + QStringLiteral("/ocupado"));
            }
        };
        enviar(ui);
        QCOMPARE(ui.presentar.size(), 1);
        // The number is kept in the report in memory although the file could not take it, and the
        // notice quotes it.
        const QString numero = ventana->informe().codigo();
        QVERIFY(!numero.isEmpty());
        QCOMPARE(
            ui.presentar.first(),
            QStringLiteral("Se ha obtenido el número ") + numero +
                QStringLiteral(
                    " pero no se ha podido guardar el informe. Guárdelo y vuelva a presentarlo."));
        // The folder has to go first, because QFile::rename does not overwrite something that
        // already has the new name. The file put back is the one from before the number arrived.
        QVERIFY(QDir(ruta).removeRecursively());
        QVERIFY(QFile::rename(ruta + QStringLiteral(".aparte"), ruta));

        InteraccionPrueba otra;
        enviar(otra);
        QVERIFY2(otra.presentar.isEmpty(), qPrintable(otra.presentar.join(u'|')));
        QCOMPARE(ventana->informe().estado(), QStringLiteral("Presentada"));
        QVERIFY(ventana->informe().codigo() != numero);
        // One number request per attempt: the retry did not reuse the number it failed to save.
        QCOMPARE(peticiones(agencia.rutaObtener()), 2);
    }

    // The main window's submit action on its active report window, with the real confirmation,
    // connection and notice windows answered as a user would.
    void accionEnviar_data()
    {
        QTest::addColumn<bool>("perderConexion");
        QTest::addColumn<bool>("sinConfiguracion");
        QTest::newRow("accepted") << false << false;
        QTest::newRow("connection lost") << true << false;
        QTest::newRow("configuration missing") << false << true;
    }
    // Runs the same submission through the real main window. trigger() returns only when the
    // submission is over, so a timer answers the windows while it runs, and the order in which
    // they appeared is compared afterwards.
    void accionEnviar()
    {
        QFETCH(bool, perderConexion);
        QFETCH(bool, sinConfiguracion);
        QVERIFY(configurar(agencia.puertoHttp() == 0, false));
        // A failure of the program's own, before any request: told once, in its box.
        if (sinConfiguracion)
            QVERIFY(QFile::remove(programa() + QStringLiteral("conf.bd")));
        // The first request is cut, and so is a second attempt at it. Without control over the
        // agency this row cannot be produced and is skipped.
        if (perderConexion) {
            if (!control)
                QSKIP("the server named by QLM_AGENCY_URL cannot be told how to answer");
            QVERIFY(agencia.ordenes({QJsonObject{{QStringLiteral("cortar"), true}},
                                     QJsonObject{{QStringLiteral("cortar"), true}}}));
        }
        TFPrincipal principalReal(programa());
        principalReal.SetVersion(QStringLiteral("1.0.0"));
        // The main window, once shown and at rest, opens the report manager, modal; it is
        // closed at once.
        prueba::alAparecer<QDialog>(
            QStringLiteral("the report manager of the main window's first showing"),
            [](QDialog *panel) { panel->close(); },
            [](QDialog *d) { return d->objectName() == u"UPanel"; });
        principalReal.show();
        QMdiSubWindow *sub = principalReal.AnadirVentana(ventana);
        // Keeps a second pointer for the checks. The member is set to null so that cleanup does
        // not delete a window that the main window will delete.
        VentanaMinima *v = ventana;
        ventana = nullptr; // the main window owns it now
        principalReal.AreaDocumentos()->setActiveSubWindow(sub);
        QVERIFY(QTest::qWaitForWindowExposed(&principalReal));

        // Forgets boxes recorded earlier, so that the later count of one box refers to this
        // submission alone.
        dialogos::limpiar();
        dialogos::responderSiguiente(QMessageBox::No); // no printing now
        QStringList vistos;
        QString aviso;
        QTimer responder;
        // The timer fires inside the event loops of the modal windows too, which is how it can
        // answer them while trigger() is still waiting.
        responder.setInterval(50);
        connect(&responder, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *c = qobject_cast<TFConfirmacion *>(modal)) {
                vistos.append(QStringLiteral("confirmacion"));
                c->AccionAceptar()->trigger();
            } else if (auto *n = qobject_cast<TFPresentar *>(modal)) {
                vistos.append(QStringLiteral("aviso"));
                // The text is read before the click, which closes the window.
                aviso = n->ayuda->toPlainText();
                n->BitBtn2->click();
            } else if (auto *d = qobject_cast<TFSocket *>(modal);
                       d && !d->property("visto").toBool()) {
                // The timer sees the same window many times, so a property marks it as counted. A
                // new connection window lacks the mark and is counted again, which is why an
                // accepted submission shows "conexion" twice.
                d->setProperty("visto", true);
                vistos.append(QStringLiteral("conexion"));
            }
        });
        responder.start();
        // Enabled by hand, so the test does not depend on the rules by which the main window
        // enables the action.
        principalReal.Accion(QStringLiteral("Enviar"))->setEnabled(true);
        principalReal.Accion(QStringLiteral("Enviar"))->trigger();
        responder.stop();

        if (sinConfiguracion) {
            // No connection window appears between confirmation and notice, because without its
            // settings the program fails before it can connect.
            QCOMPARE(vistos,
                     (QStringList{QStringLiteral("confirmacion"), QStringLiteral("aviso")}));
            QCOMPARE(dialogos::mostrados().size(), 1);
            const QString caja = dialogos::mostrados().first().texto;
            // "Error:" is six characters long, so a size above 6 means that some explanation
            // follows, and mid(6) below is that explanation without its prefix.
            QVERIFY2(caja.startsWith(QStringLiteral("Error:")) && caja.size() > 6,
                     qPrintable(caja));
            // The notice gives the last error as it stood: nothing from the agency yet.
            QVERIFY2(!aviso.contains(caja.mid(6)), qPrintable(aviso));
            // This is the Spanish text that the notice uses when it has no message, the same one
            // that the "empty es" row of aviso checks.
            QVERIFY2(aviso.contains(QStringLiteral("\n\nError de conexión\n\n")),
                     qPrintable(aviso));
            QVERIFY(v->informe().codigo().isEmpty());
        } else if (perderConexion) {
            // One connection window, although two cuts were ordered: a repeated attempt does not
            // open a window of its own.
            QCOMPARE(vistos, (QStringList{QStringLiteral("confirmacion"),
                                          QStringLiteral("conexion"), QStringLiteral("aviso")}));
            QVERIFY2(aviso.contains(QStringLiteral(
                         "Error transfiriendo datos con el servidor. Compruebe que su conexión a "
                         "internet esté habilitada.  (0)")),
                     qPrintable(aviso));
            QVERIFY(v->informe().codigo().isEmpty());
        } else {
            QCOMPARE(vistos, (QStringList{QStringLiteral("confirmacion"),
                                          QStringLiteral("conexion"), QStringLiteral("conexion")}));
            QCOMPARE(v->informe().estado(), QStringLiteral("Presentada"));
            QVERIFY(v->bloqueada);
            // The box was answered with No, so nothing was printed. That box is also the only one,
            // which means no error was reported on the way.
            QCOMPARE(v->impresiones, 0);
            QCOMPARE(dialogos::mostrados().size(), 1);
            QVERIFY(dialogos::mostrados().first().texto.startsWith(
                QStringLiteral("El informe ha sido enviado con éxito.")));
        }
    }

    void aviso_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("mostrado");
        // The shown text must equal the message character by character. Had the notice taken it as
        // markup, the tags would be missing from the plain text.
        QTest::newRow("markup shown as text")
            << 0 << QStringLiteral("<b>x</b> & <a href=\"y\">z</a>")
            << QStringLiteral("<b>x</b> & <a href=\"y\">z</a>");
        QTest::newRow("empty es") << 0 << QString() << QStringLiteral("Error de conexión");
        QTest::newRow("empty val") << 1 << QString() << QStringLiteral("Error de connexió");
    }
    void aviso()
    {
        QFETCH(int, idioma);
        QFETCH(QString, mensaje);
        QFETCH(QString, mostrado);
        TFPresentar aviso(idioma);
        aviso.SetMensaje(mensaje);
        aviso.Rellenar();
        // The notice is compared as it reads on screen, paragraph by paragraph: the message is the
        // third of eight, after an empty one. A change to the wording's layout shifts these
        // positions.
        const QStringList parrafos = aviso.ayuda->toPlainText().split(u'\n');
        QCOMPARE(parrafos.size(), 8);
        QCOMPARE(parrafos[2], mostrado);
        QCOMPARE(parrafos[1], QString());
        // The dialog is not shown here, so isVisible() would be false for any button. isVisibleTo
        // asks whether the button would appear if the dialog were shown.
        QVERIFY(!aviso.BitBtn3->isVisibleTo(&aviso));
        QCOMPARE(aviso.BitBtn2->text(), idioma ? QStringLiteral("&Torna al formulari")
                                               : QStringLiteral("&Volver al formulario"));
    }
};

// Supplies main() with the QApplication that the widgets need and runs the private slots, pairing
// each test with the slot of the same name ending in _data. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstEnvioInforme)
#include "tst_envio_informe.moc"
