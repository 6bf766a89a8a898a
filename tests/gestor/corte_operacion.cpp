// Runs one rename or duplicate of the report manager and kills itself, without any clean-up,
// at the n-th step of it: the test sees what an interruption at that point leaves.
//   corte_operacion <reports folder> renombrar|duplicar <report> <new name> <n>

#include "core/TCrypto.h"
#include "shell/OperacionesInforme.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return 2;
    const int corte = a[5].toInt();
    int pasos = 0;
    qlm::gestor::setPasoOperacion([&pasos, corte] {
        if (++pasos == corte)
            ::kill(::getpid(), SIGKILL);
    });
    const QString extension = QStringLiteral(".qlm");
    qlm::gestor::Motivo motivo = qlm::gestor::Motivo::Fallo;
    if (a[2] == u"renombrar")
        motivo = qlm::gestor::renombrarInforme(a[1], a[3], a[4], extension);
    else if (a[2] == u"duplicar")
        motivo = qlm::gestor::duplicarInforme(a[1], a[3], a[4], extension, qlm::TCrypto());
    return motivo == qlm::gestor::Motivo::Ninguno ? 0 : 1;
}
