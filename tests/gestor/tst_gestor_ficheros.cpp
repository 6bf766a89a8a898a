// The report folder without windows: what the manager lists and how, and the file work of
// its commands.

#include "tests/gestor/InformesPrueba.h"
#include "tests/support/Plazos.h"

#include "docs/Uinformes.h"
#include "report/Informe.h"
#include "shell/GestorInformes.h"
#include "shell/OperacionesInforme.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace qlm;
using prueba::Cabecera;

class TstGestorFicheros : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listado();
    void listadoSinPeligros();
    void danadosNoParanElListado();
    void conversionAlListar();
    void listadoGrande();
    void hilosSegunAfinidad();
    void franjaConHilosRetenidos();
    void estadoEnCualquierCodificacion_data();
    void estadoEnCualquierCodificacion();
    void estadoComoAlAbrir_data();
    void estadoComoAlAbrir();
    void ordenYBusqueda();
    void version_data();
    void version();
    void duplicados();
    void renombrarYCarpetas();
    void nombresSinDistinguirMayusculas();
    void renombrarJuntosONada();
    void interrupciones_data();
    void interrupciones();
    void escriturasCortadas_data();
    void escriturasCortadas();
    void listasDePresentados();

private:
    QString ruta(const QString &fichero) const { return m_dir->filePath(fichero); }
    QList<gestor::Entrada> listar() const { return gestor::listar(m_dir->path(), m_crypto); }
    static QStringList nombres(const QList<gestor::Entrada> &l)
    {
        QStringList n;
        for (const auto &e : l)
            n.append(e.nombre);
        return n;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    TCrypto m_crypto;
};

void TstGestorFicheros::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstGestorFicheros::listado()
{
    QVERIFY(prueba::escribirInforme(ruta(u"Nuevo.qlm"_s)));
    QVERIFY(prueba::escribirInforme(ruta(u"Valido.qlm"_s), {u"Validada"_s}));
    QVERIFY(prueba::escribirInforme(ruta(u"Enviado.QLM"_s), {u"Presentada"_s, u"77"_s}));
    // A dot before the extension: listed under its whole name, which opens it.
    QVERIFY(prueba::escribirInforme(ruta(u"Obra.2007.qlm"_s)));
    // A ".bd" file without twin is listed from itself; with a twin it is the same report.
    QVERIFY(prueba::escribirInforme(ruta(u"Viejo.bd"_s), {u"Validada"_s}));
    QVERIFY(prueba::escribirInforme(ruta(u"Nuevo.bd"_s), {u"Presentada"_s}));

    const auto lista = listar();
    QMap<QString, gestor::Estado> estados;
    for (const auto &e : lista) {
        QVERIFY2(!estados.contains(e.nombre), qPrintable(e.nombre));
        estados.insert(e.nombre, e.estado);
        QVERIFY(e.fecha.isValid());
    }
    QCOMPARE(estados.keys(),
             (QStringList{u"Enviado"_s, u"Nuevo"_s, u"Obra.2007"_s, u"Valido"_s, u"Viejo"_s}));
    QCOMPARE(estados[u"Nuevo"_s], gestor::Estado::Ninguno);
    QCOMPARE(estados[u"Valido"_s], gestor::Estado::Validada);
    QCOMPARE(estados[u"Enviado"_s], gestor::Estado::Presentada);
    QCOMPARE(estados[u"Viejo"_s], gestor::Estado::Validada);
    // The ".qlm" files come before the ".bd" ones.
    QCOMPARE(lista.last().nombre, u"Viejo"_s);
    QCOMPARE(gestor::textoEstado(gestor::Estado::Presentada), u"tPresentada"_s);
}

void TstGestorFicheros::listadoSinPeligros()
{
    // A dotfile has no report name (deleting "" would take the whole folder); attachment
    // folders are not entered, so their files make no ghost rows.
    QVERIFY(prueba::escribirInforme(ruta(u".qlm"_s)));
    QVERIFY(prueba::escribirInforme(ruta(u".oculto.qlm"_s)));
    QVERIFY(prueba::escribirInforme(ruta(u"Real.qlm"_s)));
    QVERIFY(QDir(m_dir->path()).mkpath(u"Real/sub"_s));
    QVERIFY(prueba::escribirInforme(ruta(u"Real/Fantasma.qlm"_s)));
    QVERIFY(prueba::escribirInforme(ruta(u"Real/sub/Otro.bd"_s)));
    QCOMPARE(nombres(listar()), QStringList{u"Real"_s});
    QVERIFY(gestor::carpetaAnexos(m_dir->path(), QString()).isEmpty());
    QVERIFY(gestor::carpetaAnexos(m_dir->path(), u".."_s).isEmpty());
    QVERIFY(!gestor::BorrarCarpetaAnexos(m_dir->path(), QString()));
    QVERIFY(QFileInfo::exists(ruta(u"Real.qlm"_s)));
}

void TstGestorFicheros::danadosNoParanElListado()
{
    QVERIFY(prueba::escribirBytes(ruta(u"Corto.qlm"_s), "x"));
    QByteArray basura(24 + 64, 'z');
    QVERIFY(prueba::escribirBytes(ruta(u"Basura.qlm"_s), basura));
    QVERIFY(TCrypto(u"otra clave de otra instalación"_s)
                .escribirCifrado(ruta(u"Ajeno.qlm"_s), prueba::textoInforme({}), true));
    QVERIFY(prueba::escribirInforme(ruta(u"Bueno.qlm"_s), {u"Validada"_s}));
    const QByteArray antes = prueba::bytesDe(ruta(u"Basura.qlm"_s));

    const auto lista = listar();
    QCOMPARE(lista.size(), 4);
    for (const auto &e : lista) {
        QCOMPARE(e.estado == gestor::Estado::Danado, e.nombre != u"Bueno");
        if (e.estado == gestor::Estado::Danado)
            QVERIFY_THROWS_EXCEPTION(
                xml::XmlError,
                gestor::ComprobarVersionFichero(e.ruta, m_crypto, u"QUELM07"_s, u"06/09/2007"_s));
    }
    // Nothing is rewritten on the way.
    QCOMPARE(prueba::bytesDe(ruta(u"Basura.qlm"_s)), antes);
}

void TstGestorFicheros::conversionAlListar()
{
    QVERIFY(prueba::escribirAntiguo(ruta(u"Antiguo.qlm"_s), {u"Presentada"_s, u"5"_s}));
    const qint64 antes = QFileInfo(ruta(u"Antiguo.qlm"_s)).size();
    const auto lista = listar();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].estado, gestor::Estado::Presentada);
    // Now padded: the cipher text grew to whole blocks and reads in the current form.
    QVERIFY(QFileInfo(ruta(u"Antiguo.qlm"_s)).size() > antes);
    QCOMPARE((QFileInfo(ruta(u"Antiguo.qlm"_s)).size() - TCrypto::kHeaderSize) % 16, 0);
    const auto doc = prueba::leerInforme(ruta(u"Antiguo.qlm"_s));
    QCOMPARE(FicheroDatos::Getsolicitud(const_cast<xml::XmlDocument &>(doc))
                 .Get_cabecera()
                 .Get_codigoKORVENAT(),
             u"5"_s);
}

// A folder large enough to be read on several threads: every file is listed once, in the
// folder's order, with the state it opens with, whether it is read ahead by a thread or by
// the caller, whole or a few files at a time; files of the older form are converted, a ".bd"
// twin is read from its ".qlm", and the search sees each file's own text.
void TstGestorFicheros::listadoGrande()
{
    const QString clave = u"PÉREZ"_s;
    auto conNombre = [&](const QString &estado) {
        auto doc = xml::XmlDocument::fromBytes(prueba::textoInforme({estado}));
        const auto c = FicheroDatos::Getsolicitud(doc).Get_datos().Get_campos().Add();
        c.Set_nombre(u"spnomraz"_s);
        c.Set_valor(u"OBRAS "_s + clave);
        return doc.toBytes();
    };
    struct Esperada
    {
        QString nombre;
        gestor::Estado estado;
        bool hallada;
    };
    QList<Esperada> esperadas;
    QStringList antiguos;
    QList<QByteArray> bytesAntiguos;
    const QString estados[] = {QString(), u"Validada"_s, u"Presentada"_s};
    for (int i = 0; i < 300; ++i) {
        const QString nombre = u"Informe%1"_s.arg(i, 3, 10, QChar(u'0'));
        const QString fichero = ruta(nombre + u".qlm"_s);
        const QString estado = estados[i % 3];
        gestor::Estado esperado = gestor::Estado(i % 3);
        bool hallada = false;
        switch (i % 5) {
        case 0:
        case 1:
            QVERIFY(prueba::escribirInforme(fichero, {estado}));
            break;
        case 2:
            hallada = true;
            QVERIFY(m_crypto.escribirCifrado(fichero, conNombre(estado), true));
            break;
        case 3:
            // Some of them hold the searched text: the search reads them once converted.
            hallada = i % 2 == 1;
            if (hallada)
                QVERIFY(m_crypto.escribirCifrado(fichero, conNombre(estado), false));
            else
                QVERIFY(prueba::escribirAntiguo(fichero, {estado}));
            antiguos.append(fichero);
            bytesAntiguos.append(prueba::bytesDe(fichero));
            break;
        default:
            QVERIFY(prueba::escribirBytes(fichero, QByteArray(24 + 16 * (i % 7 + 1), char(i))));
            esperado = gestor::Estado::Danado;
            break;
        }
        esperadas.append({nombre, esperado, hallada});
    }
    // ".bd" files after the ".qlm" ones: a twin is listed once, from its ".qlm" file.
    for (int i = 0; i < 20; ++i) {
        const QString nombre = u"Zbd%1"_s.arg(i, 2, 10, QChar(u'0'));
        if (i % 2 == 0)
            QVERIFY(prueba::escribirInforme(ruta(nombre + u".qlm"_s), {u"Presentada"_s}));
        QVERIFY(prueba::escribirInforme(ruta(nombre + u".bd"_s), {u"Validada"_s}));
    }
    for (int i = 0; i < 20; i += 2)
        esperadas.append({u"Zbd%1"_s.arg(i, 2, 10, QChar(u'0')), gestor::Estado::Presentada, 0});
    for (int i = 1; i < 20; i += 2)
        esperadas.append({u"Zbd%1"_s.arg(i, 2, 10, QChar(u'0')), gestor::Estado::Validada, 0});

    auto comparar = [&](const QList<gestor::Entrada> &lista, bool busqueda) {
        QList<Esperada> quedan;
        for (const Esperada &e : std::as_const(esperadas)) {
            if (!busqueda || e.hallada)
                quedan.append(e);
        }
        QCOMPARE(lista.size(), quedan.size());
        for (qsizetype i = 0; i < lista.size(); ++i) {
            QCOMPARE(lista[i].nombre, quedan[i].nombre);
            QCOMPARE(lista[i].estado, quedan[i].estado);
            QVERIFY(lista[i].fecha.isValid());
            QVERIFY(lista[i].ruta.endsWith(u".qlm"_s) || lista[i].nombre.mid(3).toInt() % 2);
        }
    };
    comparar(listar(), false);
    if (QTest::currentTestFailed())
        return;
    for (const QString &f : std::as_const(antiguos))
        QCOMPARE((QFileInfo(f).size() - TCrypto::kHeaderSize) % 16, 0);
    // One file at a time, the reading threads well ahead of the caller; the folder walked
    // here or on a thread.
    for (const auto recorrido :
         {gestor::Listado::Recorrido::Aqui, gestor::Listado::Recorrido::Aparte}) {
        gestor::Listado listado(m_dir->path(), m_crypto, std::nullopt, recorrido);
        QList<gestor::Entrada> lista;
        QElapsedTimer reloj;
        reloj.start();
        while (!listado.terminado() && reloj.elapsed() < prueba::kLimiteEsperaMs)
            listado.avanzar(lista, 1);
        QVERIFY2(listado.terminado(),
                 qPrintable(prueba::textoEspera(prueba::kLimiteEsperaMs, u"the listing to end"_s)));
        comparar(lista, false);
        if (QTest::currentTestFailed())
            return;
    }
    // The older-form files as they were written, for the search to convert in its turn.
    for (qsizetype i = 0; i < antiguos.size(); ++i)
        QVERIFY(prueba::escribirBytes(antiguos[i], bytesAntiguos[i]));
    comparar(gestor::listar(m_dir->path(), m_crypto, gestor::Busqueda{u"spnomraz"_s, clave}), true);
    if (QTest::currentTestFailed())
        return;
    for (const QString &f : std::as_const(antiguos))
        QCOMPARE((QFileInfo(f).size() - TCrypto::kHeaderSize) % 16, 0);
    // Dropped half-way, or while the folder is walked: the threads stop with it.
    gestor::Listado dejado(m_dir->path(), m_crypto);
    QList<gestor::Entrada> parte;
    dejado.avanzar(parte, 10);
    QCOMPARE(parte.size(), 10);
    {
        gestor::Listado(m_dir->path(), m_crypto, std::nullopt, gestor::Listado::Recorrido::Aparte);
    }
}

void TstGestorFicheros::franjaConHilosRetenidos()
{
    // Every reading thread held in the opening of a file, as a lease the test keeps on the file
    // holds any opening for reading: a slice with a time limit ends on time, and leaves the held
    // files and all behind them for the next slice, which lists them all once they open.
    const int hilos = gestor::hilosLectura();
    QStringList esperados;
    QStringList retenidos;
    for (int i = 0; i < hilos; ++i) {
        esperados.append(u"Retenido%1"_s.arg(i));
        retenidos.append(ruta(esperados.last() + u".qlm"_s));
        QVERIFY(prueba::escribirInforme(retenidos.last(), {u"Validada"_s}));
    }
    // The ".qlm" files come first: the threads, started as the listing is made, take them.
    for (int i = 0; i < 100; ++i) {
        esperados.append(u"Libre%1"_s.arg(i, 3, 10, QChar(u'0')));
        QVERIFY(prueba::escribirInforme(ruta(esperados.last() + u".bd"_s)));
    }
    // The holder of a lease is told of an opening by SIGIO, which would end the process.
    struct sigaction ignorar = {};
    ignorar.sa_handler = SIG_IGN;
    struct sigaction antes = {};
    QCOMPARE(sigaction(SIGIO, &ignorar, &antes), 0);
    std::vector<int> arriendos;
    std::mutex cerrojo;
    bool soltados = false;
    const auto soltar = [&] {
        const std::lock_guard<std::mutex> l(cerrojo);
        for (const int fd : arriendos) {
            fcntl(fd, F_SETLEASE, F_UNLCK);
            close(fd);
        }
        arriendos.clear();
        soltados = true;
    };
    // A slice that waits for the held files has them let go after a while, late: well after
    // the wait for the leases' breaks below may end, and before the system breaks them itself.
    std::mutex cerrojoGuarda;
    std::condition_variable fin;
    bool acabado = false;
    std::thread guarda([&] {
        std::unique_lock<std::mutex> l(cerrojoGuarda);
        if (!fin.wait_for(l, std::chrono::seconds(30), [&] { return acabado; }))
            soltar();
    });
    const auto limpiar = qScopeGuard([&] {
        {
            const std::lock_guard<std::mutex> l(cerrojoGuarda);
            acabado = true;
        }
        fin.notify_all();
        guarda.join();
        soltar();
        sigaction(SIGIO, &antes, nullptr);
    });
    for (const QString &f : std::as_const(retenidos)) {
        const int fd = open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const std::lock_guard<std::mutex> l(cerrojo);
        arriendos.push_back(fd);
        QVERIFY2(fcntl(fd, F_SETLEASE, F_WRLCK) == 0, strerror(errno));
    }

    gestor::Listado listado(m_dir->path(), m_crypto);
    // A lease whose file someone waits to open is being broken down to a reading one.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(arriendos.begin(), arriendos.end(),
                                         [](int fd) { return fcntl(fd, F_GETLEASE) == F_RDLCK; }),
                             10000);
    QList<gestor::Entrada> lista;
    listado.avanzar(lista, listado.pendientes(), QDeadlineTimer(200));
    {
        const std::lock_guard<std::mutex> l(cerrojo);
        QVERIFY2(!soltados, "the slice waited past its limit for the files the threads hold");
    }
    QVERIFY(lista.isEmpty());
    QCOMPARE(listado.pendientes(), esperados.size());
    soltar();
    listado.avanzar(lista, listado.pendientes());
    QVERIFY(listado.terminado());
    QStringList listados = nombres(lista);
    listados.sort();
    esperados.sort();
    QCOMPARE(listados, esperados);
}

void TstGestorFicheros::hilosSegunAfinidad()
{
    // The cores the process may use, not the machine's: more threads than that only take the
    // caller's core from it.
    cpu_set_t antes;
    QCOMPARE(sched_getaffinity(0, sizeof antes, &antes), 0);
    const auto restaurar = qScopeGuard([&] { sched_setaffinity(0, sizeof antes, &antes); });
    QList<int> propios;
    for (int c = 0; c < CPU_SETSIZE && propios.size() < 3; ++c) {
        if (CPU_ISSET(c, &antes))
            propios.append(c);
    }
    for (const int cuantos : {1, 2, 3}) {
        if (cuantos > propios.size())
            break;
        cpu_set_t conjunto;
        CPU_ZERO(&conjunto);
        for (int i = 0; i < cuantos; ++i)
            CPU_SET(propios[i], &conjunto);
        QCOMPARE(sched_setaffinity(0, sizeof conjunto, &conjunto), 0);
        QCOMPARE(gestor::hilosLectura(), std::max(cuantos - 1, 1));
    }
}

void TstGestorFicheros::estadoEnCualquierCodificacion_data()
{
    QTest::addColumn<QString>("codificacion");
    QTest::addColumn<bool>("marca");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<gestor::Estado>("esperado");
    QTest::newRow("UTF-8") << u"UTF-8"_s << false << u"Presentada"_s << gestor::Estado::Presentada;
    QTest::newRow("UTF-8, mark") << u"UTF-8"_s << true << u"Validada"_s << gestor::Estado::Validada;
    QTest::newRow("Windows-1252") << u"windows-1252"_s << false << u"Presentada"_s
                                  << gestor::Estado::Presentada;
    QTest::newRow("UTF-16LE, mark")
        << u"UTF-16LE"_s << true << u"Presentada"_s << gestor::Estado::Presentada;
    QTest::newRow("UTF-16BE, mark")
        << u"UTF-16BE"_s << true << u"Validada"_s << gestor::Estado::Validada;
    QTest::newRow("UTF-16LE") << u"UTF-16LE"_s << false << u"Validada"_s
                              << gestor::Estado::Validada;
    QTest::newRow("UTF-16BE") << u"UTF-16BE"_s << false << u"Presentada"_s
                              << gestor::Estado::Presentada;
    QTest::newRow("UTF-16LE, no state")
        << u"UTF-16LE"_s << true << QString() << gestor::Estado::Ninguno;
}

// A presented report stored in another encoding than UTF-8 is still listed with its state,
// and read as it is: nothing is converted or rewritten.
void TstGestorFicheros::estadoEnCualquierCodificacion()
{
    QFETCH(QString, codificacion);
    QFETCH(bool, marca);
    QFETCH(QString, estado);
    QFETCH(gestor::Estado, esperado);
    QString texto =
        QString::fromUtf8(prueba::textoInforme({estado}, {{u"nombreac"_s, u"Añón Ñúñez"_s}}));
    texto.replace(u"encoding=\"UTF-8\""_s, u"encoding=\""_s + codificacion + u'"');
    QVERIFY(texto.contains(codificacion));
    auto codificador =
        QStringEncoder(codificacion.toLatin1().constData(),
                       marca ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    QVERIFY(codificador.isValid());
    const QByteArray bytes = codificador.encode(texto);
    QCOMPARE(bytes.contains("<estado>"), !codificacion.startsWith(u"UTF-16"_s));
    QVERIFY(m_crypto.escribirCifrado(ruta(u"Informe.qlm"_s), bytes, true));
    const QByteArray antes = prueba::bytesDe(ruta(u"Informe.qlm"_s));

    const auto lista = listar();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].estado, esperado);
    QCOMPARE(prueba::bytesDe(ruta(u"Informe.qlm"_s)), antes);
}

void TstGestorFicheros::estadoComoAlAbrir_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<gestor::Estado>("esperado");
    const QByteArray antes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><cabecera>"
                             "<versionform>QUELM07</versionform><versionproy>06/09/2007"
                             "</versionproy><version>7.0.1</version>";
    const QByteArray despues = "<hash></hash></cabecera><datos><campos></campos></datos>"
                               "</solicitud>";
    const auto informe = [&](const QByteArray &estado) -> QByteArray {
        return antes + estado + despues;
    };
    using E = gestor::Estado;
    QTest::newRow("plain") << informe("<estado>Presentada</estado>") << E::Presentada;
    QTest::newRow("section") << informe("<estado><![CDATA[Presentada]]></estado>") << E::Presentada;
    QTest::newRow("reference") << informe("<estado>Presentad&#97;</estado>") << E::Presentada;
    QTest::newRow("hex reference") << informe("<estado>&#x56;alidada</estado>") << E::Validada;
    QTest::newRow("blank in tag") << informe("<estado >Validada</estado >") << E::Validada;
    QTest::newRow("text and section")
        << informe("<estado>Valid<![CDATA[ada]]></estado>") << E::Validada;
    QTest::newRow("commented out")
        << informe("<!--<estado>Presentada</estado>--><estado/>") << E::Ninguno;
    QTest::newRow("second of two")
        << informe("<estado></estado><estado>Presentada</estado>") << E::Ninguno;
    QTest::newRow("blanks around") << informe("<estado> Presentada</estado>") << E::Ninguno;
    QTest::newRow("server state") << informe("<estado>Presentadac</estado>") << E::Ninguno;
    QTest::newRow("outside the header")
        << antes + QByteArray(despues).replace("<campos>", "<campos><estado>Validada</estado>")
        << E::Ninguno;
    QTest::newRow("later header") << QByteArray(antes +
                                                "</cabecera><cabecera><estado>Validada</estado>" +
                                                despues)
                                  << E::Ninguno;
    QTest::newRow("cut short") << informe("<estado>Validada</estado>").left(antes.size() + 40)
                               << E::Danado;
    QTest::newRow("not closed") << informe("<estado>Validada</estado>").replace("</datos>", "")
                                << E::Danado;
    QTest::newRow("element in the state")
        << informe("<estado><b>Validada</b></estado>") << E::Danado;
    QTest::newRow("comment in the number")
        << informe("<estado>Validada</estado><codigoKORVENAT>1<!---->2</codigoKORVENAT>")
        << E::Danado;
    QTest::newRow("another root")
        << QByteArray("<informe><cabecera><estado>Validada</estado></cabecera></informe>")
        << E::Danado;
    QTest::newRow("undeclared entity") << informe("<estado>&presentada;</estado>") << E::Danado;
    QTest::newRow("text after the root")
        << QByteArray(informe("<estado>Validada</estado>") + "x") << E::Danado;
    QTest::newRow("attribute") << informe("<estado tipo=\"a\">Presentada</estado>")
                               << E::Presentada;
    QTest::newRow("no header") << QByteArray("<solicitud><datos/></solicitud>") << E::Ninguno;

    // Fields, most of a report, as the program writes them and not quite.
    const auto conCampos = [&](const QByteArray &campos) -> QByteArray {
        return informe("<estado>Presentada</estado>")
            .replace("<campos>",
                     QByteArray(QByteArray("<campos><campo><nombre>a</nombre><valor>1</valor>"
                                           "</campo>") +
                                campos));
    };
    const auto conValor = [&](const QByteArray &valor) -> QByteArray {
        return conCampos("<campo><nombre>b</nombre><valor>" + valor + "</valor></campo>");
    };
    QTest::newRow("fields") << conValor("Jos\xc3\xa9 &amp; Hijos &#x41;") << E::Presentada;
    QTest::newRow("empty field") << conValor("") << E::Presentada;
    QTest::newRow("blank between a field's tags")
        << conCampos("<campo><nombre>b</nombre> <valor>2</valor></campo>") << E::Presentada;
    QTest::newRow("control in a field") << conValor("a\001b") << E::Danado;
    QTest::newRow("control in a field's name")
        << conCampos("<campo><nombre>\x02</nombre><valor>2</valor></campo>") << E::Danado;
    QTest::newRow("end of a section in a field") << conValor("a]]>b") << E::Danado;
    QTest::newRow("broken character in a field") << conValor("\xc3(") << E::Danado;
    QTest::newRow("undeclared entity in a field") << conValor("&nbsp;") << E::Danado;
    QTest::newRow("field closed as another")
        << conCampos("<campo><nombre>b</nombre><valor>2</valor></campos>") << E::Danado;
    QTest::newRow("field cut short")
        << conCampos("<campo><nombre>b</nombre><valor>2</valor></campo>").left(antes.size() + 120)
        << E::Danado;
    QTest::newRow("field in the state")
        << informe("<estado><campo><nombre>a</nombre><valor>Validada</valor></campo></estado>")
        << E::Danado;
    QTest::newRow("field as the root")
        << QByteArray("<campo><nombre>a</nombre><valor>b</valor></campo>") << E::Danado;
    const auto conCeldas = [&](const QByteArray &celdas) -> QByteArray {
        return informe("<estado>Validada</estado>")
            .replace("</datos>", QByteArray(QByteArray("<tablas><tabla><filas><fila>") + celdas +
                                            "</fila></filas></tabla></tablas></datos>"));
    };
    QTest::newRow("cells") << conCeldas("<columna>a &amp; b</columna><columna></columna>")
                           << E::Validada;
    QTest::newRow("control in a cell") << conCeldas("<columna>\x7f\x1f</columna>") << E::Danado;
    QTest::newRow("cell closed as another") << conCeldas("<columna>a</columnas>") << E::Danado;
    QTest::newRow("cell in the state")
        << informe("<estado><columna>Validada</columna></estado>") << E::Danado;
}

// The list shows the state the report opens with, and a report that does not open is listed
// as damaged: the manager's own opening refuses exactly those.
void TstGestorFicheros::estadoComoAlAbrir()
{
    QFETCH(QByteArray, texto);
    QFETCH(gestor::Estado, esperado);
    QVERIFY(m_crypto.escribirCifrado(ruta(u"Informe.qlm"_s), texto, true));
    const auto lista = listar();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].estado, esperado);
    // Opening: the manager's check of the program, then the report itself.
    gestor::Estado alAbrir = gestor::Estado::Ninguno;
    try {
        gestor::ComprobarVersionFichero(lista[0].ruta, m_crypto, u"QUELM07"_s, u"06/09/2007"_s);
        Informe abierto;
        abierto.cargar(lista[0].ruta, u"Informe"_s, true);
        if (abierto.estadoGuardado() == u"Presentada")
            alAbrir = gestor::Estado::Presentada;
        else if (abierto.estadoGuardado() == u"Validada")
            alAbrir = gestor::Estado::Validada;
    } catch (const xml::XmlError &) {
        alAbrir = gestor::Estado::Danado;
    }
    QCOMPARE(alAbrir, esperado);
}

void TstGestorFicheros::ordenYBusqueda()
{
    const QDateTime base = QDateTime::currentDateTime();
    QList<gestor::Entrada> l{{u"b"_s, {}, base.addSecs(-10), {}},
                             {u"B"_s, {}, base, {}},
                             {u"a"_s, {}, base.addSecs(-20), {}}};
    gestor::ordenar(l, gestor::Orden::Nombre, true);
    // Names compare by their bytes: upper case before lower case.
    QCOMPARE(nombres(l), (QStringList{u"B"_s, u"a"_s, u"b"_s}));
    gestor::ordenar(l, gestor::Orden::Fecha, false);
    QCOMPARE(nombres(l), (QStringList{u"B"_s, u"b"_s, u"a"_s}));

    // The search reads the first campo of that name in the report's body.
    auto doc = xml::XmlDocument::fromBytes(prueba::textoInforme({}));
    const auto campos = FicheroDatos::Getsolicitud(doc).Get_datos().Get_campos();
    const auto c = campos.Add();
    c.Set_nombre(u"spnomraz"_s);
    c.Set_valor(u"CONSTRUCCIONES PÉREZ"_s);
    QVERIFY(informe::guardarInforme(ruta(u"Con.qlm"_s), doc, m_crypto));
    QVERIFY(prueba::escribirInforme(ruta(u"Sin.qlm"_s)));
    const auto hallados =
        gestor::listar(m_dir->path(), m_crypto, gestor::Busqueda{u"spnomraz"_s, u"PÉREZ"_s});
    QCOMPARE(nombres(hallados), QStringList{u"Con"_s});
    QVERIFY(gestor::listar(m_dir->path(), m_crypto, gestor::Busqueda{u"spnomraz"_s, u"pérez"_s})
                .isEmpty());

    // A ".bd" file whose ".qlm" twin does not pass is read from that twin, which is the
    // report: it does not pass either, whatever the ".bd" file holds.
    QVERIFY(informe::guardarInforme(ruta(u"Gemelo.bd"_s), doc, m_crypto));
    QVERIFY(prueba::escribirInforme(ruta(u"Gemelo.qlm"_s)));
    QCOMPARE(nombres(gestor::listar(m_dir->path(), m_crypto,
                                    gestor::Busqueda{u"spnomraz"_s, u"PÉREZ"_s})),
             QStringList{u"Con"_s});
}

void TstGestorFicheros::version_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("proy");
    QTest::addColumn<int>("resultado");
    QTest::newRow("this program") << u"QUELM07"_s << u"06/09/2007"_s << 0;
    QTest::newRow("older version") << u"QUELM07"_s << u"01/01/2006"_s << 1;
    QTest::newRow("other program") << u"SALDRO"_s << u"06/09/2007"_s << -1;
    QTest::newRow("no identity") << QString() << u"06/09/2007"_s << -1;
    QTest::newRow("no date") << u"QUELM07"_s << QString() << -1;
}

void TstGestorFicheros::version()
{
    QFETCH(QString, form);
    QFETCH(QString, proy);
    QFETCH(int, resultado);
    Cabecera c;
    c.versionform = form;
    c.versionproy = proy;
    QVERIFY(prueba::escribirInforme(ruta(u"V.qlm"_s), c));
    QCOMPARE(
        gestor::ComprobarVersionFichero(ruta(u"V.qlm"_s), m_crypto, u"QUELM07"_s, u"06/09/2007"_s),
        resultado);
}

void TstGestorFicheros::duplicados()
{
    QVERIFY(prueba::escribirInforme(ruta(u"Caso.qlm"_s), {u"Presentada"_s, u"123"_s}));
    const QString ext = u".qlm"_s;
    QCOMPARE(gestor::nombreCopia(m_dir->path(), u"Caso"_s, ext), u"Copia de Caso"_s);
    QCOMPARE(gestor::duplicarInforme(m_dir->path(), u"Caso"_s, u"Copia de Caso"_s, ext, m_crypto),
             gestor::Motivo::Ninguno);
    QCOMPARE(gestor::nombreCopia(m_dir->path(), u"Caso"_s, ext), u"Copia (2) de Caso"_s);

    auto doc = prueba::leerInforme(ruta(u"Copia de Caso.qlm"_s));
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    const auto cab = raiz.Get_cabecera();
    QVERIFY(cab.Get_codigoKORVENAT().isEmpty());
    QVERIFY(cab.Get_estado().isEmpty());
    const QString hash = cab.Get_hash();
    QVERIFY(!hash.isEmpty());
    QCOMPARE(informe::calcularResumen(raiz), hash);
    // The original is untouched.
    auto orig = prueba::leerInforme(ruta(u"Caso.qlm"_s));
    QCOMPARE(FicheroDatos::Getsolicitud(orig).Get_cabecera().Get_codigoKORVENAT(), u"123"_s);

    // A damaged source writes nothing.
    QVERIFY(prueba::escribirBytes(ruta(u"Roto.qlm"_s), "roto"));
    QString error;
    QCOMPARE(gestor::duplicarInforme(m_dir->path(), u"Roto"_s, u"Copia de Roto"_s, ext, m_crypto,
                                     &error),
             gestor::Motivo::Fallo);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(ruta(u"Copia de Roto.qlm"_s)));
}

void TstGestorFicheros::renombrarYCarpetas()
{
    QVERIFY(prueba::escribirInforme(ruta(u"Uno.qlm"_s)));
    const QByteArray bytes = prueba::bytesDe(ruta(u"Uno.qlm"_s));
    QVERIFY(QDir(m_dir->path()).mkpath(u"Uno"_s));
    QVERIFY(prueba::escribirBytes(ruta(u"Uno/foto.jpg"_s), "jpg"));

    QVERIFY(gestor::existeInforme(m_dir->path(), u"UNO"_s, u".QLM"_s));
    const QString ext = u".qlm"_s;
    QCOMPARE(gestor::renombrarInforme(m_dir->path(), u"Uno"_s, u"Dos"_s, ext),
             gestor::Motivo::Ninguno);
    QVERIFY(!QFileInfo::exists(ruta(u"Uno.qlm"_s)));
    QCOMPARE(prueba::bytesDe(ruta(u"Dos.qlm"_s)), bytes);
    QVERIFY(QFileInfo::exists(ruta(u"Dos/foto.jpg"_s)));

    // A rename whose source is gone writes nothing and keeps the target.
    QCOMPARE(gestor::renombrarInforme(m_dir->path(), u"Nada"_s, u"Dos"_s, ext),
             gestor::Motivo::NoExiste);
    QCOMPARE(prueba::bytesDe(ruta(u"Dos.qlm"_s)), bytes);

    QVERIFY(gestor::copiarCarpeta(ruta(u"Dos"_s), ruta(u"Tres"_s)));
    QCOMPARE(prueba::bytesDe(ruta(u"Tres/foto.jpg"_s)), QByteArray("jpg"));
    QVERIFY(gestor::BorrarCarpetaAnexos(m_dir->path(), u"Dos"_s));
    QVERIFY(!QFileInfo::exists(ruta(u"Dos"_s)));
    QVERIFY(QFileInfo::exists(ruta(u"Dos.qlm"_s)));
    QVERIFY(QFileInfo::exists(ruta(u"Tres/foto.jpg"_s)));
    // No folder: nothing to do.
    QVERIFY(gestor::BorrarCarpetaAnexos(m_dir->path(), u"Ninguno"_s));
}

void TstGestorFicheros::nombresSinDistinguirMayusculas()
{
    // Both files exist, so both are listed: neither report may hide the other.
    QVERIFY(prueba::escribirInforme(ruta(u"Caso.qlm"_s)));
    QVERIFY(prueba::escribirInforme(ruta(u"caso.qlm"_s)));
    QStringList lista = nombres(listar());
    lista.sort();
    QCOMPARE(lista, (QStringList{u"Caso"_s, u"caso"_s}));

    // A name is taken by a report or an attachment folder, in any case.
    QVERIFY(QDir(m_dir->path()).mkpath(u"copia de caso"_s));
    QVERIFY(prueba::escribirInforme(ruta(u"COPIA (2) DE CASO.qlm"_s)));
    QVERIFY(gestor::nombreOcupado(m_dir->path(), u"CASO"_s, u".qlm"_s));
    QVERIFY(gestor::nombreOcupado(m_dir->path(), u"Copia de Caso"_s, u".qlm"_s));
    QVERIFY(!gestor::nombreOcupado(m_dir->path(), u"Libre"_s, u".qlm"_s));
    QCOMPARE(gestor::nombreCopia(m_dir->path(), u"Caso"_s, u".qlm"_s), u"Copia (3) de Caso"_s);
    QCOMPARE(gestor::ficheroExistente(m_dir->path(), u"copia (2) de caso"_s, u".QLM"_s),
             ruta(u"COPIA (2) DE CASO.qlm"_s));

    // Names an imported report may keep: what the listing shows and the name dialogs allow.
    QVERIFY(gestor::nombreAbrible(u"Copia de Caso"_s));
    QVERIFY(gestor::nombreAbrible(QString(50, u'x')));
    QVERIFY(!gestor::nombreAbrible(QString(51, u'x')));
    QVERIFY(!gestor::nombreAbrible(u"a.b"_s));
    QVERIFY(!gestor::nombreAbrible(QString()));
}

void TstGestorFicheros::renombrarJuntosONada()
{
    QVERIFY(prueba::escribirInforme(ruta(u"Uno.qlm"_s)));
    const QByteArray bytes = prueba::bytesDe(ruta(u"Uno.qlm"_s));
    QVERIFY(QDir(m_dir->path()).mkpath(u"Uno"_s));
    QVERIFY(prueba::escribirBytes(ruta(u"Uno/foto.jpg"_s), "foto"));
    // Left behind by some other report: the rename would otherwise split report and folder.
    QVERIFY(QDir(m_dir->path()).mkpath(u"dos"_s));
    QVERIFY(prueba::escribirBytes(ruta(u"dos/otro.jpg"_s), "otro"));
    QVERIFY(prueba::escribirInforme(ruta(u"TRES.qlm"_s)));
    const QString dir = m_dir->path();

    QCOMPARE(gestor::renombrarInforme(dir, u"Uno"_s, u"Dos"_s, u".qlm"_s),
             gestor::Motivo::CarpetaOcupada);
    QCOMPARE(gestor::renombrarInforme(dir, u"Uno"_s, u"tres"_s, u".qlm"_s),
             gestor::Motivo::NombreOcupado);
    QCOMPARE(gestor::renombrarInforme(dir, u"Nada"_s, u"Cuatro"_s, u".qlm"_s),
             gestor::Motivo::NoExiste);
    QCOMPARE(prueba::bytesDe(ruta(u"Uno/foto.jpg"_s)), QByteArray("foto"));
    QCOMPARE(QDir(ruta(u"dos"_s)).entryList(QDir::Files), QStringList{u"otro.jpg"_s});
    QCOMPARE(prueba::bytesDe(ruta(u"Uno.qlm"_s)), bytes);

    QCOMPARE(gestor::renombrarInforme(dir, u"Uno"_s, u"Cuatro"_s, u".qlm"_s),
             gestor::Motivo::Ninguno);
    QCOMPARE(prueba::bytesDe(ruta(u"Cuatro.qlm"_s)), bytes);
    QCOMPARE(prueba::bytesDe(ruta(u"Cuatro/foto.jpg"_s)), QByteArray("foto"));
    QVERIFY(!QFileInfo::exists(ruta(u"Uno.qlm"_s)));
    QVERIFY(!QFileInfo::exists(ruta(u"Uno"_s)));
}

void TstGestorFicheros::interrupciones_data()
{
    QTest::addColumn<QString>("operacion");
    // The attachment folder is a link to a folder outside the reports folder.
    QTest::addColumn<bool>("enlace");
    QTest::newRow("rename") << u"renombrar"_s << false;
    QTest::newRow("duplicate") << u"duplicar"_s << false;
    QTest::newRow("rename, folder a link") << u"renombrar"_s << true;
}

namespace {

// The files of a report's attachment folder with their contents, sub-folders included.
QMap<QString, QByteArray> documentos(const QString &carpeta)
{
    QMap<QString, QByteArray> d;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        d.insert(QDir(carpeta).relativeFilePath(it.filePath()), prueba::bytesDe(it.filePath()));
    }
    return d;
}

} // namespace

// A helper process stops the operation at each of its steps in turn: whatever point the kill
// hits, the folder holds either the old state or the new one, never a report without its
// documents, with part of them, or listed twice.
void TstGestorFicheros::interrupciones()
{
    QFETCH(QString, operacion);
    QFETCH(bool, enlace);
    const bool renombrar = operacion == u"renombrar";
    const QMap<QString, QByteArray> originales{
        {u"parte.pdf"_s, "parte"}, {u"foto.jpg"_s, "foto"}, {u"anexos/acta.odt"_s, "acta"}};
    QSet<int> estados; // how many reports the folder held afterwards, by name set
    bool terminado = false;
    for (int corte = 1; !terminado; ++corte) {
        QVERIFY2(corte < 50, "the operation never finished");
        QTemporaryDir tmp;
        QTemporaryDir fuera;
        const QString dir = tmp.path();
        QVERIFY(prueba::escribirInforme(dir + u"/Informe.qlm"_s, {u"Presentada"_s, u"77"_s}));
        const QString anexos = enlace ? fuera.path() : dir + u"/Informe"_s;
        if (enlace)
            QVERIFY(QFile::link(fuera.path(), dir + u"/Informe"_s));
        for (auto it = originales.cbegin(); it != originales.cend(); ++it) {
            const QString f = anexos + u'/' + it.key();
            QVERIFY(QDir().mkpath(QFileInfo(f).path()));
            QVERIFY(prueba::escribirBytes(f, it.value()));
        }

        QProcess proceso;
        proceso.start(QStringLiteral(QLM_CORTE_OPERACION),
                      {dir, operacion, u"Informe"_s, u"Nuevo"_s, QString::number(corte)});
        const QString espera = prueba::esperarFin(proceso, u"the operation cut at a step"_s);
        QVERIFY2(espera.isEmpty(), qPrintable(espera));
        terminado = proceso.exitStatus() == QProcess::NormalExit;
        if (terminado)
            QCOMPARE(proceso.exitCode(), 0);
        // Even before the recovery, no report is listed twice.
        QStringList antes = nombres(gestor::listar(dir, m_crypto));
        antes.sort();
        QCOMPARE(antes.count(u"Informe"_s) + antes.count(u"Nuevo"_s), antes.size());

        gestor::recuperar(dir, u".qlm"_s);
        QStringList lista = nombres(gestor::listar(dir, m_crypto));
        lista.sort();
        QStringList esperado;
        if (renombrar) {
            QVERIFY2(lista == QStringList{u"Informe"_s} || lista == QStringList{u"Nuevo"_s},
                     qPrintable(lista.join(u',')));
            esperado = {lista.first(), lista.first() + u".qlm"_s};
        } else {
            QVERIFY2(lista == QStringList{u"Informe"_s} ||
                         lista == (QStringList{u"Informe"_s, u"Nuevo"_s}),
                     qPrintable(lista.join(u',')));
            for (const QString &n : std::as_const(lista))
                esperado << n << n + u".qlm"_s;
        }
        estados.insert(lista.size() * 10 + (lista.contains(u"Nuevo"_s) ? 1 : 0));
        // Every report has all its documents, and nothing else is left in the folder.
        for (const QString &n : std::as_const(lista))
            QCOMPARE(documentos(dir + u'/' + n), originales);
        // A link moves, and comes back, as the link it is.
        if (enlace)
            QCOMPARE(gestor::claseDe(dir + u'/' + lista.first()), gestor::Clase::Enlace);
        QStringList todo =
            QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        todo.sort();
        esperado.sort();
        QCOMPARE(todo, esperado);
        if (lista.contains(u"Nuevo"_s)) {
            auto doc = prueba::leerInforme(dir + u"/Nuevo.qlm"_s);
            const auto cab = FicheroDatos::Getsolicitud(doc).Get_cabecera();
            QCOMPARE(cab.Get_codigoKORVENAT(), renombrar ? u"77"_s : QString());
        }
    }
    // Both outcomes were seen: the kills landed before and after the operation took effect.
    QCOMPARE(estados.size(), 2);
}

void TstGestorFicheros::escriturasCortadas_data()
{
    QTest::addColumn<QString>("escritura");
    QTest::addColumn<QString>("corte");
    for (const char *escritura : {"informe", "configuracion", "diario"}) {
        for (const char *corte : {"matar", "fallar"})
            QTest::addRow("%s, %s", escritura, corte)
                << QString::fromLatin1(escritura) << QString::fromLatin1(corte);
    }
}

// A helper process stops a write halfway, its first half in the file, and is killed there or
// sees the write fail: saving a report over the one there, changing the configuration, and
// the journal a rename writes first. The files that were there stay whole, and once the
// recovery has run the folder holds nothing else.
void TstGestorFicheros::escriturasCortadas()
{
    QFETCH(QString, escritura);
    QFETCH(QString, corte);
    const QString dir = m_dir->path();
    QVERIFY(prueba::escribirInforme(ruta(u"Informe.qlm"_s), {u"Presentada"_s, u"77"_s}));
    QVERIFY(QDir().mkpath(ruta(u"Informe/anexos"_s)));
    QVERIFY(prueba::escribirBytes(ruta(u"Informe/anexos/acta.odt"_s), "acta"));
    QVERIFY(m_crypto.escribirCifrado(ruta(u"conf.bd"_s),
                                     "<ini><java><valor>java</valor></java></ini>", false));
    const QMap<QString, QByteArray> antes = documentos(dir);

    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso.start(QStringLiteral(QLM_CORTE_ESCRITURA), {escritura, dir, corte});
    const QString espera = prueba::esperarFin(proceso, u"the write cut halfway"_s);
    QVERIFY2(espera.isEmpty(), qPrintable(espera));
    if (corte == u"matar") {
        QCOMPARE(proceso.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proceso.exitCode(), 3); // failed at the stop, and said so
    }
    // Only the journal may stand beside the old files, and only whole.
    const QString diario = ruta(u".operacion-en-curso"_s);
    QMap<QString, QByteArray> despues = documentos(dir);
    if (QFileInfo::exists(diario)) {
        QCOMPARE(prueba::bytesDe(diario), QByteArray("renombrar\nInforme\nNuevo\n"));
        despues.remove(u".operacion-en-curso"_s);
    }
    QCOMPARE(despues, antes);
    gestor::recuperar(dir, u".qlm"_s);
    QCOMPARE(documentos(dir), antes);
    auto informe = prueba::leerInforme(ruta(u"Informe.qlm"_s));
    QCOMPARE(FicheroDatos::Getsolicitud(informe).Get_cabecera().Get_estado(), u"Presentada"_s);
}

void TstGestorFicheros::listasDePresentados()
{
    QTemporaryDir programa;
    const QString carpeta = m_dir->path();
    QVERIFY(prueba::escribirInforme(
        ruta(u"A.qlm"_s), {u"Presentada"_s, u"100"_s},
        {{u"ipf"_s, u"12345678Z"_s}, {u"sexo"_s, u"S"_s}, {u"fechaac"_s, u"10/05/2007"_s}}));
    QVERIFY(prueba::escribirInforme(ruta(u"B.qlm"_s), {u"Presentada"_s, u"200"_s}));
    QVERIFY(prueba::escribirInforme(ruta(u"C.qlm"_s), {u"Validada"_s, u"300"_s}));

    // Without a returned list every report stays as it was.
    const QByteArray antes = prueba::bytesDe(ruta(u"A.qlm"_s));
    auto r = gestor::aplicarResultado(programa.path(), carpeta, listar(), m_crypto);
    QCOMPARE(r.actualizados, 0);
    QCOMPARE(prueba::bytesDe(ruta(u"A.qlm"_s)), antes);
    const auto informes = Uinformes::GetINFORMES(r.informes);
    QCOMPARE(informes.Count(), 2);
    QCOMPARE(informes.Get_INFORME(0).Get_codigo() + informes.Get_INFORME(1).Get_codigo(),
             u"100200"_s);
    for (int i = 0; i < 2; ++i) {
        if (informes.Get_INFORME(i).Get_codigo() == u"100") {
            QCOMPARE(informes.Get_INFORME(i).Get_nif(), u"12345678Z"_s);
            QCOMPARE(informes.Get_INFORME(i).Get_fecha(), u"10/05/2007"_s);
        }
    }

    // Two entries for one number: the later wins; the returned files are removed.
    QVERIFY(prueba::escribirBytes(
        QDir(programa.path()).filePath(u"resultado.xml"_s),
        "<?xml version=\"1.0\"?><INFORMESDEV>"
        "<INFORMEDEV><codigo>100</codigo><estado>Presentadanc</estado><retorno/></INFORMEDEV>"
        "<INFORMEDEV><codigo>100</codigo><estado>Presentadac</estado><retorno/></INFORMEDEV>"
        "<INFORMEDEV><codigo>300</codigo><estado>Presentadac</estado><retorno/></INFORMEDEV>"
        "</INFORMESDEV>"));
    QVERIFY(prueba::escribirBytes(QDir(programa.path()).filePath(u"resultado.html"_s), "x"));
    r = gestor::aplicarResultado(programa.path(), carpeta, listar(), m_crypto);
    QCOMPARE(r.actualizados, 1);
    auto a = prueba::leerInforme(ruta(u"A.qlm"_s));
    const auto raiz = FicheroDatos::Getsolicitud(a);
    QCOMPARE(raiz.Get_cabecera().Get_estado(), u"Presentadac"_s);
    const QString hash = raiz.Get_cabecera().Get_hash();
    QCOMPARE(informe::calcularResumen(raiz), hash);
    auto c = prueba::leerInforme(ruta(u"C.qlm"_s));
    QCOMPARE(FicheroDatos::Getsolicitud(c).Get_cabecera().Get_estado(), u"Validada"_s);
    QVERIFY(!QFileInfo::exists(QDir(programa.path()).filePath(u"resultado.xml"_s)));
    QVERIFY(!QFileInfo::exists(QDir(programa.path()).filePath(u"resultado.html"_s)));
    // No longer counted as presented.
    for (const auto &e : listar()) {
        if (e.nombre == u"A")
            QCOMPARE(e.estado, gestor::Estado::Ninguno);
    }
}

QTEST_GUILESS_MAIN(TstGestorFicheros)
#include "tst_gestor_ficheros.moc"
