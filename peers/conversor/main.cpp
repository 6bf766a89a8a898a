// The document converter run by the report editor in place of the Java runtime.

#include "peers/conversor/ConversorXHTML.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The report editor learns of a failure from this file only.
void escribirError(const QString &salida, const QString &texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    if (salida.isEmpty())
        return;
    QFile fichero(salida + QStringLiteral(".txt"));
    if (fichero.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fichero.write(texto.toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    // A converter has no window: it needs the font and painting machinery only.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    qlm::conversor::Peticion peticion;
    QString error;
    if (!qlm::conversor::leerArgumentos(argumentos, &peticion, &error)) {
        escribirError(argumentos.size() >= 5 ? argumentos.at(4) : QString(), error);
        return 2;
    }
    qlm::conversor::cargarFuentes(peticion.fuentes);
    if (!qlm::conversor::convertir(peticion, &error)) {
        escribirError(peticion.salida, error);
        return 1;
    }
    return 0;
}
