// The agency's submission server, for tests and the demo. Listens on loopback, plain HTTP and,
// given a certificate and key, HTTPS; tells its ports on standard output ("HTTP <port>",
// "HTTPS <port>") and, with --puertos, in a file.

#include "core/FinDeEntrada.h"
#include "peers/servidor-korvenat/Agencia.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

// The order of the steps carries the guarantees: the kept state is loaded before any port opens,
// and the ports are announced only once every requested listener is accepting. Each failure on the
// way prints its reason to standard error and ends with 1, before anything is written to standard
// output.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(
        QStringLiteral("Servidor de presentación de informes (pruebas y demostración)"));
    cl.addHelpOption();
    const QCommandLineOption puertoHttp(QStringLiteral("http"),
                                        QStringLiteral("Puerto HTTP (0: uno libre)."),
                                        QStringLiteral("puerto"), QStringLiteral("0"));
    // Has no default, unlike the HTTP port: whether the option was given at all decides if there
    // is a TLS listener.
    const QCommandLineOption puertoHttps(
        QStringLiteral("https"),
        QStringLiteral("Puerto HTTPS (0: uno libre); necesita --cert y --clave."),
        QStringLiteral("puerto"));
    const QCommandLineOption cert(QStringLiteral("cert"),
                                  QStringLiteral("Certificado PEM del servidor."),
                                  QStringLiteral("fichero"));
    const QCommandLineOption clave(QStringLiteral("clave"),
                                   QStringLiteral("Clave privada PEM del servidor."),
                                   QStringLiteral("fichero"));
    const QCommandLineOption carpeta(
        QStringLiteral("carpeta"),
        QStringLiteral("Carpeta donde se guardan los informes recibidos."),
        QStringLiteral("carpeta"));
    const QCommandLineOption puertos(QStringLiteral("puertos"),
                                     QStringLiteral("Fichero donde se escriben los puertos."),
                                     QStringLiteral("fichero"));
    const QCommandLineOption version(QStringLiteral("version-minima"),
                                     QStringLiteral("Versión mínima admitida del programa."),
                                     QStringLiteral("version"));
    const QCommandLineOption primero(QStringLiteral("primer-numero"),
                                     QStringLiteral("Primer número de informe."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption vigilar(
        QStringLiteral("vigilar-entrada"),
        QStringLiteral("Terminar cuando se cierre la entrada estándar (el proceso que lo lanzó)."));
    cl.addOptions(
        {puertoHttp, puertoHttps, cert, clave, carpeta, puertos, version, primero, vigilar});
    // Handles --help and unknown options by itself, printing its message and ending the process,
    // so the code below sees only well-formed options.
    cl.process(app);

    agencia::Ajustes ajustes;
    ajustes.carpeta = cl.value(carpeta);
    ajustes.versionMinima = cl.value(version);
    ajustes.primerNumero = cl.value(primero).toInt();
    // Declared before the listeners because they keep a reference to it: locals are destroyed in
    // reverse order, so the service outlives both.
    agencia::Agencia servicio(ajustes);

    QTextStream err(stderr);
    QString error;
    // Stops here rather than serve with a fresh counter, which could hand out numbers already used
    // in an earlier run.
    if (!servicio.cargar(&error)) {
        err << error << Qt::endl;
        return 1;
    }
    QString informe;
    agencia::Servidor plano(servicio);
    // listen() answers the port really bound, or 0 on failure. With the default "0" the system
    // picks a free port, so the number to announce is p and not the option's value.
    const quint16 p =
        plano.listen(QHostAddress::LocalHost, static_cast<quint16>(cl.value(puertoHttp).toUInt()));
    if (!p) {
        err << "No se puede escuchar en el puerto HTTP " << cl.value(puertoHttp) << Qt::endl;
        return 1;
    }
    informe += QStringLiteral("HTTP %1\n").arg(p);

    // Stays null without --https. It is declared at this level so that the listener lives on
    // through app.exec().
    std::unique_ptr<agencia::Servidor> seguro;
    if (cl.isSet(puertoHttps)) {
        QFile fc(cl.value(cert)), fk(cl.value(clave));
        // A missing --cert or --clave gives an empty file name, which cannot be opened, so it ends
        // here as well.
        if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly)) {
            err << "No se pueden leer el certificado y la clave" << Qt::endl;
            return 1;
        }
        const QSslCertificate certificado(fc.readAll(), QSsl::Pem);
        // The key is read as RSA; a PEM key of another algorithm comes out null and is refused
        // below.
        const QSslKey privada(fk.readAll(), QSsl::Rsa, QSsl::Pem);
        if (certificado.isNull() || privada.isNull()) {
            err << "Certificado o clave no válidos" << Qt::endl;
            return 1;
        }
        seguro = std::make_unique<agencia::Servidor>(servicio);
        // Must come before listen(), which would otherwise open the port as plain HTTP.
        seguro->sslSetup(certificado, privada);
        const quint16 ps = seguro->listen(QHostAddress::LocalHost,
                                          static_cast<quint16>(cl.value(puertoHttps).toUInt()));
        if (!ps) {
            err << "No se puede escuchar en el puerto HTTPS " << cl.value(puertoHttps) << Qt::endl;
            return 1;
        }
        informe += QStringLiteral("HTTPS %1\n").arg(ps);
    }
    if (cl.isSet(puertos)) {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a process
        // polling for this file never reads a half-written port list.
        QSaveFile f(cl.value(puertos));
        if (!f.open(QIODevice::WriteOnly) || f.write(informe.toLatin1()) < 0 || !f.commit()) {
            err << "No se puede escribir " << cl.value(puertos) << Qt::endl;
            return 1;
        }
    }
    // A test that dies without stopping its server closes the server's input: the server
    // then ends too instead of lingering on its ports.
    if (cl.isSet(vigilar))
        qlm::TerminarAlCerrarseEntrada(app);
    std::fputs(informe.toLatin1().constData(), stdout);
    // Output to a pipe is buffered in full and exec() does not return while serving, so without
    // the flush a parent process would wait for the ports in vain.
    std::fflush(stdout);
    return app.exec();
}
