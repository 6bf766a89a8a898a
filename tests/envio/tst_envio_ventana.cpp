// The investigation report window itself submitted to the agency's server: filled on its five
// pages, numbered, sent, locked with its number and barcode, and reopened so.

#include "tests/envio/AgenciaPrueba.h"
#include "tests/paginas/InformePrueba.h"

#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "core/Uxmlini.h"
#include "gui/Dialogos.h"
#include "net/UThttpRTC.h"
#include "report/UControlesEx.h"
#include "shell/EnvioVentana.h"
#include "shell/UEnvioDatos.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace qlm;

namespace {

// Plays the user during a submission: notices and error messages are both gathered in avisos,
// every question is refused and the confirmation is given. An empty avisos afterwards therefore
// means that the sending reported nothing.
class Respuestas : public InteraccionEnvio
{
public:
    Respuestas() : InteraccionEnvio(nullptr, 0) {}
    void Aviso(const QString &texto) override { avisos.append(texto); }
    bool Pregunta(const QString &) override { return false; }
    bool Confirmar() override { return true; }
    void MostrarErrorPresentacion(const QString &mensaje) override { avisos.append(mensaje); }
    QStringList avisos;
};

} // namespace

class TstEnvioVentana : public QObject
{
    Q_OBJECT

    prueba::AgenciaPrueba agencia;
    QTemporaryDir raiz;

private Q_SLOTS:
    void presentar()
    {
        QVERIFY2(agencia.iniciar(), qPrintable(agencia.error()));
        // The additional authorities have to be in place before the sending opens its first
        // connection.
        ThttpRTC::setAutoridadesAdicionales(agencia.autoridades());
        dialogos::setModoPrueba(true);
        // An HTTP port of 0 means the agency is reached over HTTPS. The flag picks the port and
        // the mode together: with ssl true the settings get puertoHttps() and "False", otherwise
        // puertoHttp() and "True".
        const bool ssl = agencia.puertoHttp() == 0;
        const QString programa = raiz.path() + QStringLiteral("/QUELM07/");
        prueba::PrincipalInforme principal(programa);
        principal.cargarTextos();
        QVERIFY(principal.crearInforme(QStringLiteral("R1")));

        QFile propia(QStringLiteral(QLM_DATOS_PROGRAMA "/conf.bd.xml"));
        QFile compartida(QStringLiteral(QLM_DATOS_PROGRAMA "/../conf.bd.xml"));
        QVERIFY(propia.open(QIODevice::ReadOnly) && compartida.open(QIODevice::ReadOnly));
        auto doc = xml::XmlDocument::fromBytes(propia.readAll());
        // The binding writes through to doc, so the setters below change the document that is then
        // stored as the program's conf.bd.
        const auto servlet = Uxmlini::Getini(doc).Get_servlet();
        servlet.Set_servidor(agencia.host());
        servlet.Set_puerto(QString::number(ssl ? agencia.puertoHttps() : agencia.puertoHttp()));
        servlet.Set_obtener(agencia.rutaObtener());
        servlet.Set_procesar(agencia.rutaProcesar());
        servlet.Set_modo(ssl ? QStringLiteral("False") : QStringLiteral("True"));
        QVERIFY(configuracion::escribir(programa + QStringLiteral("conf.bd"), doc));
        // The shared settings go one folder above the program's own, as they lie in the source
        // data, with their content unchanged.
        QVERIFY(configuracion::escribir(raiz.path() + QStringLiteral("/conf.bd"),
                                        xml::XmlDocument::fromBytes(compartida.readAll())));

        // A QPointer turns null if the window is destroyed elsewhere, which keeps the two deletes
        // below harmless.
        QPointer<TFSolProgramas> v = prueba::abrirVentana(QStringLiteral("R1"));
        QVERIFY(prueba::rellenarInforme(v));
        Respuestas ui;
        {
            // The sender and the adapter hold on to the window and to ui, so this block ends them
            // before the window is deleted.
            TEnvioDatos envio(principal, ui);
            VentanaEnvio adaptador(*v);
            envio.EnviarExecute(&adaptador);
        }
        QVERIFY2(ui.avisos.isEmpty(), qPrintable(ui.avisos.join(u'|')));
        // The number is kept in a local because it outlives the window: it is compared again after
        // reopening and names the received file.
        const QString numero = v->informe().codigo();
        QVERIFY(!numero.isEmpty());
        QCOMPARE(v->informe().estado(), QStringLiteral("Presentada"));
        auto *etiqueta = prueba::control<QLineEdit>(v->Frame_pag11, QStringLiteral("num_codi_1"));
        QCOMPARE(etiqueta->text(), QStringLiteral("QUELM ") + numero);
        QVERIFY(!prueba::control(v->Frame_pag11, QStringLiteral("ipf"))->isEnabled());
        // The first window goes before the second opens, so the checks below cannot be met by the
        // state it held in memory.
        delete v;

        // Reopened: still presented, locked and numbered.
        v = prueba::abrirVentana(QStringLiteral("R1"));
        QCOMPARE(v->informe().estado(), QStringLiteral("Presentada"));
        QCOMPARE(prueba::control<QLineEdit>(v->Frame_pag11, QStringLiteral("num_codi_1"))->text(),
                 QStringLiteral("QUELM ") + numero);
        QVERIFY(!prueba::control(v->Frame_pag11, QStringLiteral("nombreac"))->isEnabled());
        delete v;

        // The received file can be read from disk only when the agency is not an external one. It
        // is named after the number, and finding the identity number in it shows that the form's
        // content arrived, not just a request.
        if (!agencia.externo()) {
            const auto guardado = TCrypto().DescifrarFicheroRellenoAStream(
                agencia.carpetaRecibidos() + u'/' + numero + QStringLiteral(".bd"));
            QVERIFY(guardado.has_value());
            QVERIFY(guardado->contains("<valor>12345678Z</valor>"));
        }
    }
};

QTEST_MAIN(TstEnvioVentana)
#include "tst_envio_ventana.moc"
