// The family's update server, for tests and the demo. Serves a catalogue folder:
//   catalogo.xml   the `apps` document of every program on offer (with its notices)
//   <nombre>.exe   the setup of a program, <nombre>.firma its signature
//
//   servidor-actualizaciones --catalogo DIR [--prefijo /instalador] [--puerto N]
//       [--https CERT.pem KEY.pem] [--fallo MODO] [--retraso MS] [--ritmo BYTES]
//
// POST <prefijo>/comprobar answers, without declaration and in ISO-8859-1, the catalogue's
// programs that are installed in an older version (versions compared part by part as
// numbers); GET <prefijo>/descarga?ap=NAME serves a setup and ?firma=NAME its signature.
// Faults on demand (--fallo): "estado" (the check answers 500), "estado-descarga" (downloads
// answer 500), "estado-grande-descarga" (downloads answer 500 with a 32 MiB page), "firma" (a
// signature that does not match), "sin-firma" (no signature), "truncada" (setups end half-way),
// "cortada" (the check's reply ends half-way, a document that does not read), "lenta" (every answer
// waits --retraso ms), "lenta-descarga" (only downloads wait), "goteo" (every answer's body is sent
// one byte every --retraso ms, after its head), "goteo-descarga" (only downloads are). With
// --ritmo the trickled bodies go out at that many bytes a second instead, as over a slow line.
//
// Prints "PUERTO <n>" once listening on 127.0.0.1 (on port N, or a free one without --puerto) and
// "PETICION <method> <target>", then "CABECERA <name>: <value>" lines and "CUERPO <body>" for every
// request; "CORTADA <bytes>" when a client goes away before the end of a trickled body, with the
// bytes of it sent by then. Ends when its standard input closes.
#include "core/FinDeEntrada.h"
#include "peers/Goteo.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHttpServerRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <unistd.h>

namespace {

void decir(const QByteArray &linea)
{
    std::fwrite(linea.constData(), 1, size_t(linea.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int compararVersiones(const QString &a, const QString &b)
{
    const QStringList pa = a.split(u'.', Qt::SkipEmptyParts);
    const QStringList pb = b.split(u'.', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const qulonglong x = pa.value(i).toULongLong();
        const qulonglong y = pb.value(i).toULongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool nombrePlano(const QString &n)
{
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u"..");
}

class Servidor : public QAbstractHttpServer
{
public:
    QString catalogo;
    QString prefijo = QStringLiteral("/instalador");
    QString fallo;
    int retraso = 3000;
    qsizetype ritmo = 0; // bytes a second of a trickled body; 0: a byte every `retraso` ms

protected:
    bool handleRequest(const QHttpServerRequest &peticion, QTcpSocket *socket) override
    {
        const QUrl url = peticion.url();
        decir("PETICION " +
              QByteArray(peticion.method() == QHttpServerRequest::Method::Post ? "POST" : "GET") +
              ' ' + url.path(QUrl::FullyEncoded).toUtf8() +
              (url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray()));
        for (const auto &[nombre, valor] : peticion.headers())
            decir("CABECERA " + nombre + ": " + valor);
        if (peticion.method() == QHttpServerRequest::Method::Post)
            decir("CUERPO " + peticion.body());

        Respuesta r = responder(peticion);
        QPointer<QTcpSocket> s(socket);
        const QByteArray cabecera = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + r.razon +
                                    "\r\nContent-Type: " + r.tipo +
                                    "\r\nContent-Length: " + QByteArray::number(r.cuerpo.size()) +
                                    "\r\nConnection: close\r\n\r\n";
        const QByteArray cuerpo = r.truncada ? r.cuerpo.left(r.cuerpo.size() / 2) : r.cuerpo;
        auto enviar = [s, cabecera, cuerpo] {
            if (!s)
                return;
            s->write(cabecera + cuerpo);
            s->disconnectFromHost();
        };
        const bool descarga = peticion.url().path().endsWith(QStringLiteral("/descarga"));
        if (fallo == u"goteo" || (fallo == u"goteo-descarga" && descarga)) {
            // The head at once, then the body a byte at a time: every byte is progress.
            socket->write(cabecera);
            const auto gotas =
                ritmo > 0 ? qlm::peers::gotasPorSegundo(ritmo) : qlm::peers::Gotas{retraso, 1};
            qlm::peers::gotear(socket, cuerpo, gotas.ms, gotas.porGota, [](qsizetype enviados) {
                decir("CORTADA " + QByteArray::number(enviados));
            });
        } else if (fallo == u"lenta" || (fallo == u"lenta-descarga" && descarga))
            QTimer::singleShot(retraso, socket, enviar);
        else
            enviar();
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

private:
    struct Respuesta
    {
        int estado = 200;
        QByteArray razon = "OK";
        QByteArray tipo = "application/octet-stream";
        QByteArray cuerpo;
        bool truncada = false;
    };

    static Respuesta error(int estado, const QByteArray &razon)
    {
        Respuesta r;
        r.estado = estado;
        r.razon = razon;
        r.tipo = "text/plain";
        r.cuerpo = razon;
        return r;
    }

    Respuesta responder(const QHttpServerRequest &peticion)
    {
        const QString ruta = peticion.url().path();
        if (peticion.method() == QHttpServerRequest::Method::Post &&
            ruta == prefijo + QStringLiteral("/comprobar"))
            return comprobar(peticion.body());
        if (peticion.method() == QHttpServerRequest::Method::Get &&
            ruta == prefijo + QStringLiteral("/descarga"))
            return descargar(QUrlQuery(peticion.url()));
        return error(404, "Not Found");
    }

    Respuesta comprobar(const QByteArray &cuerpo)
    {
        if (fallo == u"estado")
            return error(500, "Internal Server Error");
        // The form as the client sends it: values unescaped.
        QHash<QString, QString> campos;
        for (const QByteArray &par : cuerpo.split('&')) {
            const qsizetype igual = par.indexOf('=');
            if (igual > 0)
                campos.insert(QString::fromLatin1(par.left(igual)),
                              QString::fromLatin1(par.mid(igual + 1)));
        }
        QHash<QString, QString> instalados;
        const int n = campos.value(QStringLiteral("numap")).toInt();
        for (int i = 1; i <= n; ++i)
            instalados.insert(campos.value(QStringLiteral("ap_%1").arg(i)),
                              campos.value(QStringLiteral("apv_%1").arg(i)));

        QFile f(QDir(catalogo).filePath(QStringLiteral("catalogo.xml")));
        QDomDocument doc;
        if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
            return error(500, "Internal Server Error");
        const QDomElement apps = doc.documentElement();
        QDomElement salida = apps.cloneNode(false).toElement();
        for (QDomElement e = apps.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() != u"app") {
                salida.appendChild(e.cloneNode(true));
                continue;
            }
            const QString nombre = e.firstChildElement(QStringLiteral("nombre")).text();
            const QString version = e.firstChildElement(QStringLiteral("version")).text();
            if (instalados.contains(nombre) &&
                compararVersiones(instalados.value(nombre), version) < 0)
                salida.appendChild(e.cloneNode(true));
        }
        QString texto;
        QTextStream flujo(&texto);
        salida.save(flujo, -1);
        Respuesta r;
        r.tipo = "text/xml; charset=ISO-8859-1";
        r.cuerpo = texto.toLatin1();
        if (fallo == u"cortada")
            r.cuerpo.truncate(r.cuerpo.size() / 2);
        return r;
    }

    Respuesta descargar(const QUrlQuery &consulta)
    {
        if (fallo == u"estado-descarga")
            return error(500, "Internal Server Error");
        if (fallo == u"estado-grande-descarga") {
            Respuesta r = error(500, "Internal Server Error");
            r.cuerpo = QByteArray(32 << 20, 'x');
            return r;
        }
        const bool firma = consulta.hasQueryItem(QStringLiteral("firma"));
        const QString nombre = consulta.queryItemValue(
            firma ? QStringLiteral("firma") : QStringLiteral("ap"), QUrl::FullyDecoded);
        if (!nombrePlano(nombre) || (firma && fallo == u"sin-firma"))
            return error(404, "Not Found");
        QFile f(QDir(catalogo).filePath(
            nombre + (firma ? QStringLiteral(".firma") : QStringLiteral(".exe"))));
        if (!f.open(QIODevice::ReadOnly))
            return error(404, "Not Found");
        Respuesta r;
        r.cuerpo = f.readAll();
        if (firma && fallo == u"firma") {
            QByteArray bytes = QByteArray::fromBase64(r.cuerpo.trimmed());
            if (!bytes.isEmpty())
                bytes[0] = char(bytes[0] ^ 0x01);
            r.cuerpo = bytes.toBase64() + '\n';
        }
        r.truncada = !firma && fallo == u"truncada";
        return r;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Servidor servidor;
    QString cert;
    QString clave;
    quint16 puertoPedido = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--catalogo" && i + 1 < args.size())
            servidor.catalogo = args[++i];
        else if (args[i] == u"--prefijo" && i + 1 < args.size())
            servidor.prefijo = args[++i];
        else if (args[i] == u"--fallo" && i + 1 < args.size())
            servidor.fallo = args[++i];
        else if (args[i] == u"--puerto" && i + 1 < args.size())
            puertoPedido = quint16(args[++i].toUInt());
        else if (args[i] == u"--retraso" && i + 1 < args.size())
            servidor.retraso = args[++i].toInt();
        else if (args[i] == u"--ritmo" && i + 1 < args.size())
            servidor.ritmo = args[++i].toLongLong();
        else if (args[i] == u"--https" && i + 2 < args.size()) {
            cert = args[++i];
            clave = args[++i];
        } else {
            std::fprintf(stderr, "argumento desconocido: %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    if (servidor.catalogo.isEmpty()) {
        std::fprintf(stderr, "falta --catalogo\n");
        return 2;
    }
    if (!cert.isEmpty()) {
        QFile fc(cert);
        QFile fk(clave);
        if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no se pueden leer el certificado o la clave\n");
            return 2;
        }
        const QSslCertificate certificado(fc.readAll(), QSsl::Pem);
        const QSslKey k(fk.readAll(), QSsl::Ec, QSsl::Pem);
        if (certificado.isNull() || k.isNull()) {
            std::fprintf(stderr, "certificado o clave no válidos\n");
            return 2;
        }
        servidor.sslSetup(certificado, k);
    }
    const quint16 puerto = servidor.listen(QHostAddress::LocalHost, puertoPedido);
    if (puerto == 0) {
        std::fprintf(stderr, "no se puede escuchar\n");
        return 1;
    }
    decir("PUERTO " + QByteArray::number(puerto));

    qlm::TerminarAlCerrarseEntrada(app);
    return app.exec();
}
