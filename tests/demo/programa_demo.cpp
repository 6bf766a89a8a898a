// Stands in for the demo's programs when the demo's own scripts are tested. Copied into a demo
// installation as the launcher, the updater and the report editor, it acts by the name it
// was started as, each step appended to "programas.log" at the installation root:
//   Rivido                starts the updater and ends at once, as the launcher does when the
//                         updater closes it to install;
//   Montador              downloads the demo's setup from the update server a moment later
//                         (its port read from the servers' log beside the installation),
//                         then starts the launcher again and ends;
//   Rivido de-vuelta      the launcher started again: it stays a moment and ends;
//   QUELM07               stays until a file named "fin" appears at the installation root.
// Each also records the runtime folder Qt gives it, as every program of the family asks for.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

QString g_raiz;

void anotar(const QString &linea)
{
    QFile f(g_raiz + QStringLiteral("/programas.log"));
    if (f.open(QIODevice::Append))
        f.write(linea.toUtf8() + '\n');
}

QString puertoActualizaciones()
{
    QFile log(g_raiz + QStringLiteral("/../servidores.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const auto m =
        QRegularExpression(QStringLiteral("^PUERTO (\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(log.readAll()));
    return m.captured(1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString nombre = QFileInfo(app.applicationFilePath()).fileName();
    QDir carpeta(app.applicationDirPath());
    if (nombre == u"QUELM07")
        carpeta.cdUp();
    g_raiz = carpeta.path();
    const QStringList args = app.arguments().mid(1);
    anotar(QStringLiteral("%1 %2 runtime=%3")
               .arg(nombre, args.join(u' '),
                    QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));

    if (nombre == u"Rivido" && args.isEmpty()) {
        if (!QProcess::startDetached(g_raiz + QStringLiteral("/Montador"), {}))
            anotar(QStringLiteral("Rivido: Montador no arranca"));
        return 0;
    }
    if (nombre == u"Rivido") {
        QThread::msleep(1000);
        anotar(QStringLiteral("Rivido fin"));
        return 0;
    }
    if (nombre == u"QUELM07") {
        for (int i = 0; i < 1200 && !QFile::exists(g_raiz + QStringLiteral("/fin")); ++i)
            QThread::msleep(100);
        anotar(QStringLiteral("QUELM07 fin"));
        return 0;
    }

    // Montador: long enough after the launcher's end for a demo that stopped its servers then.
    QThread::msleep(2000);
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy);
    const QString puerto = puertoActualizaciones();
    QNetworkReply *r = red.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/instalador/descarga?ap=QUELM07").arg(puerto))));
    QObject::connect(r, &QNetworkReply::finished, &app, [&] {
        const QByteArray cuerpo = r->readAll();
        anotar(r->error() == QNetworkReply::NoError
                   ? QStringLiteral("Montador descarga %1").arg(cuerpo.size())
                   : QStringLiteral("Montador error %1").arg(r->errorString()));
        if (!QProcess::startDetached(g_raiz + QStringLiteral("/Rivido"),
                                     {QStringLiteral("de-vuelta")}))
            anotar(QStringLiteral("Montador: Rivido no arranca"));
        r->deleteLater();
        app.quit();
    });
    QTimer::singleShot(30000, &app, [&] {
        anotar(QStringLiteral("Montador sin respuesta"));
        app.exit(1);
    });
    return app.exec();
}
