// Review pictures and demo reports of the investigation report.
//   qlm_capturas rellenar <folder>          writes Solicitudes/Ejemplo.qlm (filled, validated)
//                                           and Solicitudes/Presentado.qlm (presented), plain
//   qlm_capturas capturar <data> <output>   renders the five pages of <data>'s
//                                           Solicitudes/Ejemplo.qlm.xml in both languages

#include "tests/paginas/InformePrueba.h"

#include "gui/Dialogos.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// The demo's sources are plain XML: the window reads them without the cipher.
class PrincipalPlano : public prueba::PrincipalInforme
{
public:
    using PrincipalInforme::PrincipalInforme;
    bool GetCifrado() const override { return false; }
};

// Writes the skeleton that the window then opens: a header with its elements present but empty,
// and no data. An existing file at the path is overwritten, but its folder must exist already,
// because QFile creates none. The result is false when opening or writing fails (write gives -1
// then).
bool informeVacio(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) &&
           f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform/>"
                   "<versionproy/><version/><estado/><codigoKORVENAT/><hash/></cabecera><datos/>"
                   "</solicitud>\n") > 0;
}

// Gives the process exit status: 0 once both reports are saved, 1 at the first step that fails,
// which leaves the remaining work undone.
int rellenar(const QString &carpeta)
{
    PrincipalPlano principal(carpeta);
    for (const QString &nombre : {QStringLiteral("Ejemplo"), QStringLiteral("Presentado")}) {
        if (!informeVacio(principal.rutaInforme(nombre)))
            return 1;
        // The window opens the report by name, so the skeleton has to be on disk before this.
        qlm::TFSolProgramas *v = prueba::abrirVentana(nombre);
        if (!prueba::rellenarInforme(v))
            return 1;
        // Causes of the shipped causes list, as its picker hands them over.
        const QList<QStringList> ejemplo = {
            {QStringLiteral("CONDICIONES MATERIALES DE TRABAJO"),
             QStringLiteral("Instalaciones y espacios de trabajo"),
             QStringLiteral("Superficies de trabajo o de tránsito en mal estado, resbaladizas o "
                            "con desniveles"),
             QStringLiteral("1101")},
            {QStringLiteral("INDIVIDUALES"), QStringLiteral("Actuaciones de las personas"),
             QStringLiteral("No utilización de los equipos de protección individual puestos a "
                            "disposición"),
             QStringLiteral("2102")},
            {QStringLiteral("FACTORES RELATIVOS AL AMBIENTE EN EL LUGAR DE TRABAJO"),
             QStringLiteral("Ambiente físico"),
             QStringLiteral("Iluminación insuficiente o inadecuada"), QStringLiteral("3101")},
            {QStringLiteral("ORGANIZACIÓN DEL TRABAJO Y GESTIÓN DE LA PREVENCIÓN"),
             QStringLiteral("Gestión de la prevención"),
             QStringLiteral("Formación o información insuficientes sobre los riesgos"),
             QStringLiteral("4202")}};
        // The position in the list picks the section, and sections count from 1: the row at index
        // 0, code 1101, goes to section 1 and the one at index 3, code 4202, to section 4.
        // Reordering the list moves causes to other sections.
        for (int i = 0; i < ejemplo.size(); ++i)
            v->frame_pag21->AplicarApartado(i + 1, {ejemplo.at(i)});
        // Replaces the short text that rellenarInforme typed here; mem5 below is a field it leaves
        // alone. Both are set after its ConfirmarEdicion has run.
        prueba::control<QPlainTextEdit>(v->Frame_pag11, QStringLiteral("mem1"))
            ->setPlainText(QStringLiteral(
                "El trabajador subía a una escalera de mano para colocar cajas en la estantería "
                "superior del almacén. La escalera resbaló sobre el suelo húmedo y el trabajador "
                "cayó desde unos dos metros de altura, golpeándose el hombro izquierdo."));
        prueba::control<QPlainTextEdit>(v->Frame_pag41, QStringLiteral("mem5"))
            ->setPlainText(QStringLiteral("Marta Soler, técnica de prevención."));
        // Only the second pass comes here. The code is stored first because the next call reads it
        // back from the report, and locking comes last, when every field has its content.
        if (nombre == u"Presentado") {
            v->informe().setEstado(QStringLiteral("Presentada"));
            v->informe().setCodigo(QStringLiteral("2007004711"));
            // As the submission leaves it: numbered and locked, then saved.
            qlm::MostrarCodigoInforme(v, v->informe().codigo());
            qlm::DeshabilitarEdicion(v);
        }
        // The error list belongs to principal, which serves both passes, so a line recorded at any
        // earlier point also ends the run.
        if (!v->Guardar() || !principal.errores.lineas.isEmpty())
            return 1;
        delete v;
    }
    return 0;
}

// Works on a copy of the report in a temporary folder, so what the window does there leaves the
// one in the data folder alone.
int capturar(const QString &datos, const QString &salida)
{
    // Declared before principal, so the folder is removed only after principal is gone.
    QTemporaryDir tmp;
    PrincipalPlano principal(tmp.path());
    QFile::copy(datos + QStringLiteral("/Solicitudes/Ejemplo.qlm.xml"),
                principal.rutaInforme(QStringLiteral("Ejemplo")));
    QDir().mkpath(salida);
    // 0 is Spanish and 1 Valencian. Language and texts are set before a new window is opened for
    // each.
    for (int idioma : {0, 1}) {
        principal.idioma = idioma;
        QFile f(datos + (idioma == 0 ? QStringLiteral("/nombre_es.bd.xml")
                                     : QStringLiteral("/nombre_val.bd.xml")));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        principal.textos = qlm::xml::XmlDocument::fromBytes(f.readAll());
        qlm::TFSolProgramas *v = prueba::abrirVentana(QStringLiteral("Ejemplo"));
        v->resize(1280, 800);
        const QStringList nombres = {QStringLiteral("1-accidente"), QStringLiteral("2-adjuntos"),
                                     QStringLiteral("3-causas"), QStringLiteral("4-medidas"),
                                     QStringLiteral("5-investigacion")};
        // Each tab takes the name at its index, so the list needs at least as many names as there
        // are tabs. With idioma 1 and i 2 the picture is val_3-causas.png.
        for (int i = 0; i < v->PCPrincipal->count(); ++i) {
            v->PCPrincipal->setCurrentIndex(i);
            // Lets the events pending from the page change be handled before the window is
            // grabbed.
            QApplication::processEvents();
            const QString fichero = QDir(salida).filePath(
                (idioma == 0 ? QStringLiteral("es_") : QStringLiteral("val_")) + nombres.at(i) +
                QStringLiteral(".png"));
            if (!v->grab().save(fichero))
                return 1;
        }
        delete v;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qlm::dialogos::setModoPrueba(true);
    // The program name counts as an argument, hence 3 and 4 below. Options that Qt itself
    // consumes, such as -platform, are already gone from this list.
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args.at(1) == u"rellenar")
        return rellenar(args.at(2));
    if (args.size() == 4 && args.at(1) == u"capturar")
        return capturar(args.at(2), args.at(3));
    qWarning("usage: qlm_capturas rellenar <folder> | capturar <data> <output>");
    return 2;
}
