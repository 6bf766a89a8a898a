// The settings text from both ends: what the launcher builds from its configuration, byte
// for byte; what the updater reads, byte for byte, and what it refuses; and a text built and
// read back giving the same settings.
#include "tests/lanzador/InstalacionPrueba.h"

#include "ajustes/DatosActualizacion.h"

#include <QTest>

using namespace qlm;
using namespace qlm::ajustes;

namespace {

// Goes through the configuration's bytes instead of filling the structure by hand, so that the
// reading of the XML and the choice of the group's values are tested too. The fixed path comes out
// as the second field of the text.
DatosActualizacion datosDe(const prueba::Ajustes &a, Grupo grupo)
{
    auto doc = xml::XmlDocument::fromBytes(prueba::textoConfiguracion(a));
    return DesdeConfiguracion(Uxmlini::Getini(doc), grupo, QStringLiteral("/opt/k/Rivido"));
}

} // namespace

// Qt Test calls a test slot once for each row that its _data slot adds. Column names and types
// there must match the QFETCH lines, or the fetch fails at run time.
class TstAjustes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void construir_data();
    void construir();
    void campoConPuntoYComa_data();
    void campoConPuntoYComa();
    void leer_data();
    void leer();
    void leerRechaza_data();
    void leerRechaza();
    void idaYVuelta_data();
    void idaYVuelta();
};

// The expected texts are written out in full, so that a change of field order, count or terminator
// shows. A semicolon ends each field: eleven fixed ones, then three per program. The literals with
// \xF1 are cut before the a that follows, because a hex escape would otherwise take it as one more
// digit.
void TstAjustes::construir_data()
{
    QTest::addColumn<QString>("activo");
    QTest::addColumn<bool>("instalador");
    QTest::addColumn<bool>("programas");
    QTest::addColumn<QByteArray>("esperado");

    // The leading 0 is the number of programs. After bajar.jsp come its own terminator and four
    // more, for the empty proxy server, port, user and password.
    const QByteArray sinProxy =
        "0;/opt/k/Rivido;http://127.0.0.1;18080;/instalador/;versiones.jsp;bajar.jsp;;;;;";
    QTest::newRow("proxy off") << "no" << true << false << sinProxy;
    // Only the exact word turns the proxy on; its fields are then left empty, not left out.
    QTest::newRow("proxy SI") << "SI" << true << false << sinProxy;
    QTest::newRow("proxy Si") << "Si" << true << false << sinProxy;
    QTest::newRow("proxy empty") << "" << true << false << sinProxy;
    // Windows-1252 bytes (ñ F1, € 80), a program without version between its name and folder.
    QTest::newRow("proxy on, update group, two programs")
        << "si" << false << true
        << QByteArray("2;/opt/k/Rivido;https://upd.example;8443;/renovador/;comprobar.jsp;"
                      "descarga.jsp;proxy.local;3128;ana;contrase\xF1"
                      "a\x80;Rivido;2.1;/opt/k;"
                      "QUELM07;;/opt/Pe\xF1"
                      "a/QUELM07;");
}

void TstAjustes::construir()
{
    QFETCH(QString, activo);
    QFETCH(bool, instalador);
    QFETCH(bool, programas);
    QFETCH(QByteArray, esperado);
    prueba::Ajustes a;
    a.activo = activo;
    const Grupo grupo = instalador ? Grupo::Instalador : Grupo::Actualizador;
    // The programs do not come from the configuration: rows that add none below expect the count
    // 0.
    DatosActualizacion d = datosDe(a, grupo);
    if (programas)
        d.aplicaciones = {
            {QStringLiteral("Rivido"), QStringLiteral("2.1"), QStringLiteral("/opt/k")},
            {QStringLiteral("QUELM07"), QString(), QStringLiteral("/opt/Peña/QUELM07")}};
    CampoNoValido fallo;
    QCOMPARE(ConstruirTexto(d, grupo, &fallo), esperado);
    QVERIFY(!fallo.existe());
}

// The column numero is the place of the refused field in the text, counted from 1: 1 is the
// program count, 2 to 7 the launcher and server, 8 to 11 the proxy, and from 12 on the programs,
// three fields each. A 0 means that the text must be built.
void TstAjustes::campoConPuntoYComa_data()
{
    QTest::addColumn<QString>("elemento");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("activo");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valenciano");
    QTest::addColumn<QString>("caracter");

    // Sent as it is, se;creta would be read as two fields, se and creta, and the fields after it
    // would move one place.
    QTest::newRow("proxy password") << "pwd"
                                    << "se;creta"
                                    << "si" << 11 << "contraseña del proxy (proxy/pwd)"
                                    << "contrasenya del proxy (proxy/pwd)"
                                    << ";";
    QTest::newRow("proxy user") << "user"
                                << ";"
                                << "si" << 10 << "usuario del proxy (proxy/user)"
                                << "usuari del proxy (proxy/user)"
                                << ";";
    // The proxy is off here: the fields outside it are checked all the same.
    QTest::newRow("server path") << "url"
                                 << "/a;b/"
                                 << "no" << 5 << "install/url"
                                 << "install/url"
                                 << ";";
    // The version is the second field of the first program: 11 + 2 = 13.
    QTest::newRow("program version") << "version"
                                     << "2;1"
                                     << "no" << 13 << "Rivido: versión instalada"
                                     << "Rivido: versió instal·lada"
                                     << ";";
    // An inactive proxy's values are not sent, so they cannot break the text.
    QTest::newRow("inactive proxy") << "pwd"
                                    << "se;creta"
                                    << "no" << 0 << ""
                                    << ""
                                    << "";
    // The text is Windows-1252: anything else would arrive as "?".
    QTest::newRow("password outside the code page")
        << "pwd"
        << "clΩve"
        << "si" << 11 << "contraseña del proxy (proxy/pwd)"
        << "contrasenya del proxy (proxy/pwd)"
        << "Ω";
    // This character takes two UTF-16 units in a QString. Both must be reported together, since
    // half a pair is no character.
    QTest::newRow("character of two units") << "user"
                                            << "a😀"
                                            << "si" << 10 << "usuario del proxy (proxy/user)"
                                            << "usuari del proxy (proxy/user)"
                                            << "😀";
    QTest::newRow("launcher under a foreign folder") << "lanzador"
                                                     << "/opt/Ωdir/Rivido"
                                                     << "no" << 2 << "ruta del lanzador"
                                                     << "ruta del llançador"
                                                     << "Ω";
    QTest::newRow("program folder") << "ruta"
                                    << "/opt/Ωdir/k"
                                    << "no" << 14 << "Rivido: carpeta de instalación"
                                    << "Rivido: carpeta d'instal·lació"
                                    << "Ω";
    // The euro sign lies outside Latin-1 but is byte 80 in Windows-1252, so a check that refused
    // codes above 255 would fail this row.
    QTest::newRow("euro sign is in the code page") << "pwd"
                                                   << "€uro ñ"
                                                   << "si" << 0 << ""
                                                   << ""
                                                   << "";
}

// The column elemento picks the one value to replace; the others stay good, so a reported failure
// can only come from that value. A misspelt elemento would replace nothing.
void TstAjustes::campoConPuntoYComa()
{
    QFETCH(QString, elemento);
    QFETCH(QString, valor);
    QFETCH(QString, activo);
    QFETCH(int, numero);
    QFETCH(QString, nombre);
    QFETCH(QString, valenciano);
    QFETCH(QString, caracter);
    prueba::Ajustes a;
    a.activo = activo;
    // Proxy values go in through the configuration, next to their switch, so that the inactive row
    // can show them being left out. The server path, launcher and program values are set straight
    // in the structure further down.
    if (elemento == u"pwd")
        a.proxyPwd = valor;
    if (elemento == u"user")
        a.proxyUser = valor;
    DatosActualizacion d = datosDe(a, Grupo::Instalador);
    if (elemento == u"url")
        d.url = valor;
    if (elemento == u"lanzador")
        d.programaAlCerrar = valor;
    d.aplicaciones = {{QStringLiteral("Rivido"),
                       elemento == u"version" ? valor : QStringLiteral("2.1"),
                       elemento == u"ruta" ? valor : QStringLiteral("/opt/k")}};
    CampoNoValido fallo;
    const QByteArray texto = ConstruirTexto(d, Grupo::Instalador, &fallo);
    QCOMPARE(fallo.numero, numero);
    QCOMPARE(fallo.nombre, nombre);
    QCOMPARE(fallo.nombreValenciano, valenciano);
    QCOMPARE(fallo.caracter, caracter);
    // A refused field gives no text at all, not a text cut off at that field.
    QCOMPARE(texto.isEmpty(), numero > 0);
    if (numero == 0) {
        // Fourteen terminators: those of the eleven fixed fields and of the three fields of the
        // single program.
        QCOMPARE(texto.count(';'), 11 + 3);
        QVERIFY(!texto.contains('?'));
    }
}

// The column campos starts at field 2 because field 1, the program count, shows in the length of
// apps.
void TstAjustes::leer_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QStringList>("campos"); // fields 2 to 11
    QTest::addColumn<QList<Taplicacion>>("apps");

    const QStringList servidor{"/opt/k/Rivido",
                               "https://upd.example",
                               "443",
                               "/instalador",
                               "/comprobar",
                               "/descarga",
                               "",
                               "",
                               "",
                               ""};
    QTest::newRow("two programs")
        << QByteArray(
               "2;/opt/k/Rivido;https://upd.example;443;/instalador;/comprobar;/descarga;;;;;"
               "QUELM07;1.0.3;/opt/k/QUELM07;Rivido;2.1;/opt/k;")
        << servidor
        << QList<Taplicacion>{{"QUELM07", "1.0.3", "/opt/k/QUELM07"}, {"Rivido", "2.1", "/opt/k"}};
    QTest::newRow("no program")
        << QByteArray(
               "0;/opt/k/Rivido;https://upd.example;443;/instalador;/comprobar;/descarga;;;;;")
        << servidor << QList<Taplicacion>{};
    // The NUL and what follows it are joined on as separate pieces, since a QByteArray made from a
    // literal stops at the first NUL. The one announced program is complete before it, so the rest
    // must be ignored. The literal is cut after \xf1 to keep the a from being read as a hex digit;
    // \xe1r and \xe0v need no cut.
    QTest::newRow("missing version, proxy, accents in Windows-1252, bytes after the NUL")
        << (QByteArray(
                "1;C:\\K\\Rivido.exe;http://s;80;/i;/c;/d;proxy.local;3128;usu\xe1rio;cl\xe0ve;"
                "QUELM07;;C:\\K\\Espa\xf1"
                "a;") +
            QByteArray(1, '\0') + "garbage;")
        << QStringList{"C:\\K\\Rivido.exe",
                       "http://s",
                       "80",
                       "/i",
                       "/c",
                       "/d",
                       "proxy.local",
                       "3128",
                       QString::fromUtf8("usuário"),
                       QString::fromUtf8("clàve")}
        << QList<Taplicacion>{{"QUELM07", "", QString::fromUtf8("C:\\K\\España")}};
}

void TstAjustes::leer()
{
    QFETCH(QByteArray, texto);
    QFETCH(QStringList, campos);
    QFETCH(QList<Taplicacion>, apps);
    const DatosActualizacion a = LeerTexto(texto);
    // Compared as one list in text order, so that a failure names an index: 0 is field 2 and 9 is
    // field 11. The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(
        (QStringList{a.programaAlCerrar, a.servidor, a.puerto, a.url, a.p_comprobar, a.p_descarga,
                     a.proxyServidor, a.proxyPuerto, a.proxyUsuario, a.proxyClave}),
        campos);
    QCOMPARE(a.aplicaciones, apps);
}

// The first two rows carry eleven terminated fields, so their refusal can only come from the value
// of the first one.
void TstAjustes::leerRechaza_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::newRow("first field not a number") << QByteArray("dos;a;b;c;d;e;f;;;;;");
    QTest::newRow("negative count") << QByteArray("-1;a;b;c;d;e;f;;;;;");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("server fields cut short") << QByteArray("0;a;b;c;");
    // Two programs need six fields after the fixed ones; only three are there.
    QTest::newRow("fewer programs than announced")
        << QByteArray("2;a;b;c;d;e;f;;;;;QUELM07;1.0;/x;");
    // The length is given because the NUL would otherwise end the array. Without the NUL the text
    // would be a valid one of eleven fields; the reader has to stop there, with five terminated
    // fields seen.
    QTest::newRow("cut short by a NUL") << QByteArray("0;a;b;c;d;e\0;f;;;;;", 19);
}

// Passes when ErrorDatos is thrown; a normal return or an unrelated exception fails the row.
void TstAjustes::leerRechaza()
{
    QFETCH(QByteArray, texto);
    QVERIFY_THROWS_EXCEPTION(ErrorDatos, LeerTexto(texto));
}

void TstAjustes::idaYVuelta_data()
{
    QTest::addColumn<DatosActualizacion>("datos");

    // Gives a 0 and eleven semicolons, so the reader must accept ten empty fields in a row.
    DatosActualizacion vacio;
    QTest::newRow("all empty, no program") << vacio;

    DatosActualizacion servidor;
    servidor.programaAlCerrar = "C:\\Archivos de programa\\KORVENAT\\Rivido.exe";
    servidor.servidor = "https://upd.example";
    servidor.puerto = "8443";
    servidor.url = "/instalador/";
    servidor.p_comprobar = "versiones.jsp";
    servidor.p_descarga = "bajar.jsp";
    // The version must come back as text: handled as a number, 1.10 would turn into 1.1.
    servidor.aplicaciones = {{"QUELM07", "1.10", "C:\\K\\QUELM07"}};
    QTest::newRow("server, one program") << servidor;

    DatosActualizacion todo = servidor;
    todo.proxyServidor = "proxy.local";
    todo.proxyPuerto = "3128";
    todo.proxyUsuario = QString::fromUtf8("Núñez");
    // Ends in a space, which must survive the trip, so neither end may trim the fields.
    todo.proxyClave = QString::fromUtf8("contraseña€ con espacios ");
    // The empty folder of the last program leaves two semicolons at the end of the text, and that
    // field must still be counted.
    todo.aplicaciones = {{"Rivido", "2.1", "/opt/k"},
                         {"QUELM07", "", QString::fromUtf8("/opt/Peña/QUELM07")},
                         {QString::fromUtf8("Añadido"), "0.9", ""}};
    QTest::newRow("proxy, Windows-1252 texts, programs with empty fields") << todo;
}

// The count, the field order and the code page are the same on both ends: every value comes
// back to its own field, also when the text travels with its terminating NUL.
void TstAjustes::idaYVuelta()
{
    QFETCH(DatosActualizacion, datos);
    // The group passed to ConstruirTexto must not alter the values of a structure that is already
    // filled, so both groups have to give the same data back.
    for (const Grupo grupo : {Grupo::Instalador, Grupo::Actualizador}) {
        CampoNoValido fallo;
        const QByteArray texto = ConstruirTexto(datos, grupo, &fallo);
        QVERIFY(!fallo.existe());
        QCOMPARE(LeerTexto(texto), datos);
        QCOMPARE(LeerTexto(texto + '\0'), datos);
    }
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstAjustes)
#include "tst_ajustes.moc"
