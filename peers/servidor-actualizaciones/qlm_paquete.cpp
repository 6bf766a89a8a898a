// Prepares what the update server and offline installations carry:
//   qlm-paquete claves PRIVADA.pem PUBLICA.pem
//   qlm-paquete firmar PRIVADA.pem SETUP VERSION [NOMBRE]
//       writes NOMBRE.firma beside the setup: its signature as the setup of VERSION
//   qlm-paquete paquete SALIDA.ins [--app NOMBRE VERSION CARPETA]... --updates CARPETA
// NOMBRE defaults to the setup's file name without ".exe".
#include "peers/servidor-actualizaciones/Preparados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

using namespace qlm::peers;

namespace {

// Throws with the path and Qt's reason, which main's catch turns into one line on stderr and exit
// code 1.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(qPrintable(ruta + QStringLiteral(": ") + f.errorString()));
    return f.readAll();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves an earlier file at that path as it was.
void escribir(const QString &ruta, const QByteArray &datos, bool privado = false)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        throw std::runtime_error(qPrintable(ruta + QStringLiteral(": ") + f.errorString()));
    if (privado)
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
}

// Returns the exit code, so that main can end with "return uso()": 2 is a wrong command line, 1 a
// command that failed while working.
int uso()
{
    std::fputs("uso: qlm-paquete claves PRIV PUB | firmar PRIV SETUP VERSION [NOMBRE] | "
               "paquete SALIDA [--app NOMBRE VERSION CARPETA]... --updates CARPETA\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 4 && a[1] == u"claves") {
            const ParClaves par = GenerarClaves();
            escribir(a[2], par.privadaPem, true);
            escribir(a[3], par.publicaPem);
            return 0;
        }
        if ((a.size() == 5 || a.size() == 6) && a[1] == u"firmar") {
            const QFileInfo setup(a[3]);
            QString nombre = a.size() == 6 ? a[5] : setup.fileName();
            // Only a defaulted name loses its suffix: "Demo.exe" gives "Demo", while a NOMBRE
            // given by hand is signed as typed, even if it ends in ".exe".
            if (a.size() == 5 && nombre.endsWith(QStringLiteral(".exe")))
                nombre.chop(4);
            // The same name goes into the signed text and the file name, so renaming the .firma
            // afterwards would not make it valid for another program.
            escribir(setup.dir().filePath(nombre + QStringLiteral(".firma")),
                     FirmarSetup(leer(a[2]), nombre, a[4], leer(a[3])));
            return 0;
        }
        if (a.size() >= 5 && a[1] == u"paquete") {
            QList<AppPaquete> apps;
            QString updates;
            // Options start at 3, after the program, the command and the output path.
            for (qsizetype i = 3; i < a.size(); ++i) {
                if (a[i] == u"--app" && i + 3 < a.size()) {
                    apps.append(
                        {a[i + 1], a[i + 2], CrearZip(EntradasDeCarpeta(a[i + 3])), {}, {}});
                    // Skips the three values; the loop's own step then moves on. With --app at 3
                    // the folder is at 6 and the next option at 7.
                    i += 3;
                } else if (a[i] == u"--updates" && i + 1 < a.size()) {
                    updates = a[++i];
                } else {
                    return uso();
                }
            }
            // Updates are required even when there are programs; if --updates is repeated, the
            // last folder counts.
            if (updates.isEmpty())
                return uso();
            escribir(a[2], CrearPaquete(apps, CrearZip(EntradasDeCarpeta(updates))));
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qlm-paquete: %s\n", e.what());
        return 1;
    }
    return uso();
}
