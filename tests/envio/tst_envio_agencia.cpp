// The agency's server stand-in remembers across starts: two real runs of the server process
// on one folder, as two demo sessions. The numbers go on where they stopped, a number handed
// out before a restart can still be presented, a report kept is never written over, and the
// record of requests keeps both runs. A folder it cannot read stops it from starting over.

#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "net/UThttpRTC.h"
#include "tests/support/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;
using prueba::escribirBytes;
using prueba::leerBytes;

namespace {

// One run of the server on a folder, plain HTTP on a free port.
class Servidor
{
public:
    explicit Servidor(const QString &carpeta)
    {
        m_proceso.setProcessChannelMode(QProcess::SeparateChannels);
        m_proceso.start(QStringLiteral(QLM_SERVIDOR_AGENCIA),
                        {QStringLiteral("--http"), QStringLiteral("0"), QStringLiteral("--carpeta"),
                         carpeta, QStringLiteral("--vigilar-entrada")});
        QByteArray salida;
        (void)QTest::qWaitFor(
            [&] {
                salida += m_proceso.readAllStandardOutput();
                return salida.endsWith('\n') || m_proceso.state() == QProcess::NotRunning;
            },
            60000);
        if (salida.startsWith("HTTP "))
            m_puerto = QString::fromLatin1(salida.mid(5).trimmed());
    }
    ~Servidor() { parar(); }

    QString puerto() const { return m_puerto; }
    // Ends the run the way the demo does: its input closes.
    int parar()
    {
        if (m_proceso.state() != QProcess::NotRunning) {
            m_proceso.closeWriteChannel();
            if (!m_proceso.waitForFinished(30000)) {
                m_proceso.kill();
                m_proceso.waitForFinished();
            }
        }
        return m_proceso.exitStatus() == QProcess::NormalExit ? m_proceso.exitCode() : -1;
    }
    QString errores() { return QString::fromLocal8Bit(m_proceso.readAllStandardError()); }

    // The reply text of one protocol request, or the client's error.
    QString pedir(const QString &ruta, const QStringList &campos)
    {
        ThttpRTC http;
        if (!http.Post(QStringLiteral("127.0.0.1"), m_puerto, campos, ruta))
            return QStringLiteral("fallo: ") + http.TextoError();
        return fromWin1252(http.Respuesta().value_or(QByteArray()));
    }
    QString obtener()
    {
        return pedir(QStringLiteral("/korvenat/obtener"),
                     {QStringLiteral("proyecto=KORVENAT_2007"),
                      QStringLiteral("aplicacion=QUELM07"), QStringLiteral("version=1.0"),
                      QStringLiteral("origen=00001234A")});
    }
    QString presentar(const QString &numero, const QByteArray &cifrado)
    {
        return pedir(QStringLiteral("/korvenat/procesar"),
                     {QStringLiteral("proyecto=KORVENAT_2007"),
                      QStringLiteral("aplicacion=QUELM07"), QStringLiteral("version=1.0"),
                      QStringLiteral("codTEVRO=") + numero,
                      QStringLiteral("xml=") + QString::fromLatin1(cifrado.toBase64()),
                      QStringLiteral("comprobacion=") + TCrypto::ResumenMD5(cifrado)});
    }

private:
    QProcess m_proceso;
    QString m_puerto;
};

// The sample report as the editor sends it under a number: presented, digest made, the text
// of its first field changed so that two reports differ.
QByteArray informeCifrado(const QString &numero, const QString &texto)
{
    xml::XmlDocument doc;
    if (!doc.parse(leerBytes(QStringLiteral(QLM_DATA_DIR "/QUELM07/Solicitudes/Ejemplo.qlm.xml"))))
        return {};
    const auto raiz = FicheroDatos::Getsolicitud(doc);
    raiz.Get_cabecera().Set_codigoKORVENAT(numero);
    raiz.Get_cabecera().Set_estado(QStringLiteral("Presentada"));
    raiz.Get_cabecera().Set_versionproy(texto);
    informe::actualizarResumen(raiz);
    return TCrypto().cifrar(doc.toBytes(), true);
}

} // namespace

class TstEnvioAgencia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recuerdaEntreArranques()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.filePath(QStringLiteral("agencia"));
        const QByteArray primero =
            informeCifrado(QStringLiteral("00000001"), QStringLiteral("uno"));
        QVERIFY(!primero.isEmpty());
        {
            Servidor s(carpeta);
            QVERIFY(!s.puerto().isEmpty());
            QCOMPARE(s.obtener(), QStringLiteral("OK\r\n00000001"));
            QCOMPARE(s.presentar(QStringLiteral("00000001"), primero),
                     QStringLiteral("DECATEGORIA"));
            QCOMPARE(s.obtener(), QStringLiteral("OK\r\n00000002"));
            QCOMPARE(s.parar(), 0);
        }
        QCOMPARE(leerBytes(carpeta + QStringLiteral("/00000001.bd")), primero);

        Servidor s(carpeta);
        QVERIFY(!s.puerto().isEmpty());
        // The numbers go on; none is handed out again.
        QCOMPARE(s.obtener(), QStringLiteral("OK\r\n00000003"));
        // The report kept under a number is not written over by another.
        const QByteArray otro = informeCifrado(QStringLiteral("00000001"), QStringLiteral("otro"));
        QVERIFY(s.presentar(QStringLiteral("00000001"), otro).startsWith(u"ERROR"));
        QCOMPARE(leerBytes(carpeta + QStringLiteral("/00000001.bd")), primero);
        // A number handed out before the restart is still the agency's own.
        const QByteArray segundo =
            informeCifrado(QStringLiteral("00000002"), QStringLiteral("dos"));
        QCOMPARE(s.presentar(QStringLiteral("00000002"), segundo), QStringLiteral("DECATEGORIA"));
        QCOMPARE(leerBytes(carpeta + QStringLiteral("/00000002.bd")), segundo);
        QCOMPARE(s.parar(), 0);

        // Every request of both runs is in the record.
        const QJsonArray registro =
            QJsonDocument::fromJson(leerBytes(carpeta + QStringLiteral("/recibidos.json"))).array();
        QStringList respuestas;
        for (const auto &r : registro)
            respuestas.append(r.toObject().value(QStringLiteral("respuesta")).toString());
        QCOMPARE(respuestas.size(), 6);
        QCOMPARE(respuestas.first(), QStringLiteral("OK\r\n00000001"));
        QCOMPARE(respuestas.last(), QStringLiteral("DECATEGORIA"));
        // Nothing but the kept files in the folder: no temporary file left behind.
        QDir d(carpeta);
        QCOMPARE(d.entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("00000001.bd"), QStringLiteral("00000002.bd"),
                              QStringLiteral("estado.json"), QStringLiteral("recibidos.json")}));
    }

    // Reports kept by a run that kept no state of its own: their numbers are taken as used.
    void continuaTrasLosInformesGuardados()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(escribirBytes(dir.filePath(QStringLiteral("00000041.bd")), "antes"));
        Servidor s(dir.path());
        QCOMPARE(s.obtener(), QStringLiteral("OK\r\n00000042"));
        QVERIFY(s.presentar(QStringLiteral("00000041"),
                            informeCifrado(QStringLiteral("00000041"), QStringLiteral("x")))
                    .startsWith(u"ERROR"));
        QCOMPARE(leerBytes(dir.filePath(QStringLiteral("00000041.bd"))), QByteArray("antes"));
    }

    // A link in the folder, under the name of a file the service writes, pointing outside
    // it (to no file yet, or to a state of another run): the service refuses the write
    // rather than follow the link.
    void noSigueEnlaces_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("destino"); // empty: the link points to no file
        QTest::newRow("report") << QStringLiteral("00000001.bd") << QByteArray();
        QTest::newRow("state") << QStringLiteral("estado.json")
                               << QByteArray(R"({"siguiente": 7, "entregados": []})");
    }
    void noSigueEnlaces()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, destino);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.filePath(QStringLiteral("agencia"));
        const QString fuera = dir.filePath(QStringLiteral("fuera"));
        QVERIFY(QDir().mkpath(carpeta));
        if (!destino.isEmpty())
            QVERIFY(escribirBytes(fuera, destino));
        QVERIFY(QFile::link(fuera, carpeta + u'/' + nombre));
        {
            Servidor s(carpeta);
            QVERIFY(!s.puerto().isEmpty());
            const QString numero = s.obtener();
            if (destino.isEmpty()) {
                QCOMPARE(numero, QStringLiteral("OK\r\n00000001"));
                QVERIFY(s.presentar(QStringLiteral("00000001"),
                                    informeCifrado(QStringLiteral("00000001"), QStringLiteral("x")))
                            .startsWith(u"ERROR"));
            } else {
                QVERIFY2(numero.startsWith(u"ERROR"), qPrintable(numero));
            }
            QCOMPARE(s.parar(), 0);
        }
        QCOMPARE(QFileInfo::exists(fuera), !destino.isEmpty());
        QCOMPARE(leerBytes(fuera), destino);
        QVERIFY(QFileInfo(carpeta + u'/' + nombre).isSymLink());
    }

    // A state it cannot read: the server does not start, rather than count from 1 again.
    void estadoIlegibleNoArranca()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(escribirBytes(dir.filePath(QStringLiteral("estado.json")), "{ \"siguiente\": "));
        Servidor s(dir.path());
        QVERIFY(s.puerto().isEmpty());
        QCOMPARE(s.parar(), 1);
        QVERIFY2(s.errores().contains(QStringLiteral("estado.json")), qPrintable(s.errores()));
        QCOMPARE(leerBytes(dir.filePath(QStringLiteral("estado.json"))),
                 QByteArray("{ \"siguiente\": "));
    }
};

QTEST_MAIN(TstEnvioAgencia)
#include "tst_envio_agencia.moc"
