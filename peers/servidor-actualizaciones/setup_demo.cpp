// The demo's stand-in for the setup of a family program. Montador downloads it as
// "updates/<NAME>.exe" and runs it with "/SP /VERYSILENT"; it then does what a real setup's
// bookkeeping does and nothing else: it sets the "Version" of the local-machine key
// "SOFTWARE\KORVENAT\<NAME>" in the installation's key store to the version it carries, and
// adds the line "<NAME> <version> <arguments>" to "actualizaciones-demo.log" beside the key
// store, so that a user (or a test) can see that it ran.
#include "registry/InstallFiles.h"
#include "registry/RegistryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {

int fallar(const QString &texto)
{
    std::fprintf(stderr, "setup-demo: %s\n", qPrintable(texto));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (nombre.endsWith(QStringLiteral(".exe")))
        nombre.chop(4);
    const QString version = QStringLiteral(QLM_VERSION_DEMO);

    // The setup lies in "updates/", one folder below the installation's root.
    const QString registro = qlm::platform::findInstallationFile(
        "QLM_REGISTRY_FILE", QString::fromLatin1(qlm::platform::RegistryStore::kFileName), 1);
    if (registro.isEmpty())
        return fallar(QStringLiteral("no se encuentra el registro de la instalación"));
    QFile entrada(registro);
    if (!entrada.open(QIODevice::ReadOnly))
        return fallar(registro + QStringLiteral(": ") + entrada.errorString());
    QJsonObject raiz = QJsonDocument::fromJson(entrada.readAll()).object();
    entrada.close();

    const QString clave = QStringLiteral("SOFTWARE\\KORVENAT\\") + nombre;
    QJsonObject maquina = raiz.value(QStringLiteral("HKEY_LOCAL_MACHINE")).toObject();
    QString existente = clave;
    for (auto it = maquina.begin(); it != maquina.end(); ++it) {
        if (it.key().compare(clave, Qt::CaseInsensitive) == 0)
            existente = it.key();
    }
    QJsonObject valores = maquina.value(existente).toObject();
    for (const QString &n : valores.keys()) {
        if (n.compare(QStringLiteral("Version"), Qt::CaseInsensitive) == 0)
            valores.remove(n);
    }
    valores.insert(QStringLiteral("Version"),
                   QJsonObject{{QStringLiteral("type"), QStringLiteral("REG_SZ")},
                               {QStringLiteral("data"), version}});
    maquina.insert(existente, valores);
    raiz.insert(QStringLiteral("HKEY_LOCAL_MACHINE"), maquina);

    QSaveFile salida(registro);
    const QByteArray json = QJsonDocument(raiz).toJson();
    if (!salida.open(QIODevice::WriteOnly) || salida.write(json) != json.size() || !salida.commit())
        return fallar(registro + QStringLiteral(": ") + salida.errorString());

    QFile diario(QFileInfo(registro).dir().filePath(QStringLiteral("actualizaciones-demo.log")));
    if (!diario.open(QIODevice::WriteOnly | QIODevice::Append))
        return fallar(diario.fileName() + QStringLiteral(": ") + diario.errorString());
    const QStringList argumentos = app.arguments().mid(1);
    diario.write(QStringList({nombre, version, argumentos.join(u' ')}).join(u' ').toUtf8() + '\n');
    return 0;
}
