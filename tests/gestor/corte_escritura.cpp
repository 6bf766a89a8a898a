// Stops one write of the program halfway, its first half in the file: saving a report over
// the one there, changing the configuration, or the journal a rename writes first. The stop
// kills the process without any clean-up, or makes the write fail:
//   corte_escritura informe|configuracion|diario <folder> matar|fallar
// Exits 3 when the write failed at the stop as asked, 4 when the stop was never reached, and
// 5 when the operation said it succeeded all the same.

#include "core/AtomicFile.h"
#include "core/Configuracion.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "shell/OperacionesInforme.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4)
        return 2;
    const QDir carpeta(a[2]);
    const bool matar = a[3] == u"matar";
    bool parada = false;
    qlm::setMitadDeEscritura([&parada, matar] {
        parada = true;
        if (matar)
            ::kill(::getpid(), SIGKILL);
        return false;
    });
    const qlm::TCrypto crypto;
    bool hecho = false;
    if (a[1] == u"informe") {
        const QString ruta = carpeta.filePath(QStringLiteral("Informe.qlm"));
        auto doc = qlm::informe::cargarInforme(ruta, crypto);
        qlm::FicheroDatos::Getsolicitud(doc).Get_cabecera().Set_estado(QStringLiteral("Validada"));
        hecho = qlm::informe::guardarInforme(ruta, doc, crypto);
    } else if (a[1] == u"configuracion") {
        hecho = qlm::configuracion::modificar(
            carpeta.filePath(QStringLiteral("conf.bd")), [](const qlm::Uxmlini::TXMLIniType &i) {
                i.Get_java().Set_valor(QStringLiteral("/opt/java/bin/java"));
            });
    } else if (a[1] == u"diario") {
        hecho = qlm::gestor::renombrarInforme(carpeta.path(), QStringLiteral("Informe"),
                                              QStringLiteral("Nuevo"), QStringLiteral(".qlm")) ==
                qlm::gestor::Motivo::Ninguno;
    } else {
        return 2;
    }
    if (!parada)
        return 4;
    return hecho ? 5 : 3;
}
