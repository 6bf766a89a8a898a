// Build tool: writes the navigation list of the investigation report from its real window,
// built offscreen with the Spanish interface texts.
//   qlm_genera_navegacion OUT.xml TEXTS.xml

#include "core/AtomicFile.h"
#include "core/XmlBinding.h"
#include "report/Principal.h"
#include "report/solprogramas/UFSolProgramas.h"
#include "shell/UNavegacion.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// What the report window asks of the main window while it is built.
class PrincipalGenerador : public qlm::IPrincipal
{
public:
    int Idioma() const override { return 0; }
    QString GetVersion() const override { return QString(); }
    QString CarpetaPrograma() const override { return QStringLiteral("./"); }
    qlm::xml::XmlDocument &TextosInterfaz() override { return textos; }
    qlm::IErrores *Errores() override { return nullptr; }
    void HabilitarEnvio(bool) override {}
    void MostrarNavegacion(bool) override {}
    QString BuscarJava() const override { return QString(); }
    QString VersionAcrobat() const override { return QStringLiteral("0"); }

    qlm::xml::XmlDocument textos;
};

} // namespace

int main(int argc, char *argv[])
{
    // A build has no desktop session: without a private runtime folder of its own the
    // toolkit warns in the build's output and leaves one behind in /tmp.
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qlm_genera_navegacion OUT.xml TEXTS.xml\n");
        return 2;
    }
    PrincipalGenerador principal;
    QFile textos(QString::fromLocal8Bit(argv[2]));
    if (!textos.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    principal.textos = qlm::xml::XmlDocument::fromBytes(textos.readAll());
    qlm::setFPrincipal(&principal);

    auto *ventana = qlm::CrearFSolProgramas();
    ventana->CargarIdioma(QStringLiteral("es"));
    const qlm::xml::XmlDocument documento =
        qlm::GenerarNavegador({ventana}, {{QStringLiteral("TFSolProgramas"),
                                           QStringLiteral("Investigación de accidente de trabajo"),
                                           QStringLiteral("PCPrincipal")}});
    delete ventana;
    qlm::setFPrincipal(nullptr);
    if (!qlm::writeFileAtomically(QString::fromLocal8Bit(argv[1]), documento.toBytes())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
