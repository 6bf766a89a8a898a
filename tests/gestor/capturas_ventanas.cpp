// Review pictures of the windows a user meets first, rendered offscreen at their own sizes:
//   qlm_capturas_ventanas <output>
// writes gestor_es.png and gestor_val.png (the report manager over a few reports),
// errores.png (the error list with a long line) and lanzador_es.png and lanzador_val.png (the
// launcher's bar with the shipped menu).

#include "tests/lanzador/InstalacionPrueba.h"
#include "tests/support/InstalacionPrueba.h"

#include "gui/Dialogos.h"
#include "launcher/Uprincipal.h"
#include "shell/Tabla.h"
#include "shell/UFprincipal.h"
#include "shell/UInfoErrores2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

namespace {

// Shows the widget, lets Qt handle the events that show() queued (layout, resize, paint) and only
// then grabs it, so the picture has the settled contents. The result is that of save(), which
// picks the format from the ".png" ending and gives false when the file cannot be written.
bool guardar(QWidget *w, const QString &fichero)
{
    w->show();
    QApplication::processEvents();
    return w->grab().save(fichero);
}

bool gestor(const QString &salida)
{
    InstalacionPrueba inst;
    if (!inst.valida())
        return false;
    // The encrypted copies below go into this folder, so it has to exist first. Paths are joined
    // to programa() without a separator, so that value must end in one.
    QDir().mkpath(inst.programa() + QStringLiteral("Solicitudes"));
    for (const char *nombre : {"Ejemplo", "Presentado"}) {
        const QString fuente = InstalacionPrueba::datosPrograma() +
                               QStringLiteral("/Solicitudes/") + QString::fromLatin1(nombre) +
                               QStringLiteral(".qlm.xml");
        if (!qlm::TCrypto().CifrarFicheroRelleno(
                fuente, inst.programa() + QStringLiteral("Solicitudes/") +
                            QString::fromLatin1(nombre) + QStringLiteral(".qlm")))
            return false;
    }
    qlm::TFPrincipal principal(inst.programa());
    if (!principal.FormCreate())
        return false;
    // Spanish has to come first: the second pass switches this same main window to Valencian and
    // nothing switches it back. The panel is built anew in each pass, after the switch.
    for (bool valenciano : {false, true}) {
        if (valenciano)
            principal.ValencianoExecute();
        qlm::TUPanel panel(&principal);
        if (!guardar(&panel, QDir(salida).filePath(valenciano ? QStringLiteral("gestor_val.png")
                                                              : QStringLiteral("gestor_es.png"))))
            return false;
    }
    return true;
}

bool errores(const QString &salida)
{
    // Declared before its child: locals are destroyed in reverse order, so the list goes first and
    // detaches itself from the host, which then does not delete it again.
    QMainWindow host;
    qlm::TFErrores lista(&host);
    // The host is never shown, and a docked child of a hidden window would stay hidden; floating
    // makes the list a window of its own.
    lista.setFloating(true);
    lista.resize(qlm::TFErrores::kAnchoInicial, qlm::TFErrores::kAltoInicial);
    lista.AnadirError(QStringLiteral("Ejemplo"), QStringLiteral("El campo \"NIF\" no es válido."),
                      QStringLiteral("ipf"));
    lista.AnadirError(
        QStringLiteral("Ejemplo"),
        QStringLiteral("En el apartado \"ORGANIZACIÓN DEL TRABAJO Y GESTIÓN DE LA PREVENCIÓN\" "
                       "ES OBLIGATORIO ESCOGER LAS CAUSAS CORRESPONDIENTES, o \"No proceden "
                       "causas\". Pulse el botón del apartado para escogerlas."),
        QStringLiteral("Bcausa4"));
    lista.AnadirError(QStringLiteral("Ejemplo"),
                      QStringLiteral("El campo \"Fecha del accidente\" no puede estar vacío."),
                      QStringLiteral("fechaac"));
    return guardar(&lista, QDir(salida).filePath(QStringLiteral("errores.png")));
}

bool lanzador(const QString &salida)
{
    QTemporaryDir dir;
    const QString carpeta = dir.path() + QStringLiteral("/Rivido");
    QDir().mkpath(carpeta);
    // This variable and QLM_REGISTRY_FILE below point into the temporary folder and stay set after
    // it is removed on return, so main runs this function last.
    qputenv("QLM_WINMSG_DIR", dir.filePath(QStringLiteral("w")).toLocal8Bit());
    const QString registro = dir.filePath(QStringLiteral("registro.json"));
    if (!prueba::escribirRegistro(registro, dir.filePath(QStringLiteral("vacia")), carpeta + u'/'))
        return false;
    qputenv("QLM_REGISTRY_FILE", registro.toLocal8Bit());
    // Must follow the qputenv above, so that the registry file named there is the one used from
    // here on.
    qlm::platform::RegistryStore::reset();
    QFile menu(InstalacionPrueba::datos() + QStringLiteral("/Menu/menu.bd.xml"));
    if (!menu.open(QIODevice::ReadOnly) ||
        !prueba::escribirMenu(carpeta + QStringLiteral("/menu.bd"), menu.readAll()))
        return false;
    // Here the language comes from the configuration file, so each pass rewrites it before making
    // a new window. The code also names the picture: "val" gives lanzador_val.png.
    for (const char *idioma : {"es", "val"}) {
        prueba::Ajustes a;
        a.idioma = QString::fromLatin1(idioma);
        if (!prueba::escribirConfiguracion(carpeta, a))
            return false;
        qlm::lanzador::TFPrincipal w(carpeta, carpeta + QStringLiteral("/Rivido"));
        if (!w.FormCreate())
            return false;
        if (!guardar(&w, QDir(salida).filePath(QStringLiteral("lanzador_") + a.idioma +
                                               QStringLiteral(".png"))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qlm::dialogos::setModoPrueba(true);
    const QStringList args = QApplication::arguments();
    // The program's name counts as one, so 2 means exactly one output folder. QApplication has
    // already taken out its own options, such as "-platform offscreen".
    if (args.size() != 2) {
        qWarning("usage: qlm_capturas_ventanas <output>");
        return 2;
    }
    QDir().mkpath(args.at(1));
    // Stops at the first function that fails; pictures saved before it stay in the folder.
    if (!gestor(args.at(1)) || !errores(args.at(1)) || !lanzador(args.at(1)))
        return 1;
    return 0;
}
