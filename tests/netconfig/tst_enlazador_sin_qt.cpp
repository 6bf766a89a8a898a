// A host program without a QApplication of its own: the library makes one for the call and
// removes it afterwards. The drive of the window starts when the library's application is
// made (a start-up routine of QtCore, which host and library share).

#include "core/TCrypto.h"
#include "tests/netconfig/ManejoVentana.h"
#include "tests/support/Esperas.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool g_conducida = false;
QElapsedTimer g_desde;

// Whatever the drive left open is closed, so that the library's call returns and the program
// can tell what went wrong.
void conducir()
{
    QWidget *v = QApplication::activeModalWidget();
    if (!v || v->objectName() != u"TFConexionInternet"_s) {
        if (g_desde.elapsed() < prueba::kLimiteEsperaMs) {
            QTimer::singleShot(10, conducir);
            return;
        }
        std::fprintf(stderr, "FAIL: %s\n",
                     qPrintable(prueba::textoEspera(prueba::kLimiteEsperaMs,
                                                    u"the connection settings window"_s)));
        prueba::cerrarModales();
        return;
    }
    prueba::pulsar(prueba::hijo<QRadioButton>(v, "RadioButton1"));
    prueba::pulsarAccion(v, "Action1");
    g_conducida = !v->isVisible();
    prueba::cerrarModales();
}

void alCrearLaAplicacion()
{
    g_desde.start();
    QTimer::singleShot(10, conducir);
}

int fallo(const char *texto)
{
    std::fprintf(stderr, "FAIL: %s\n", texto);
    return 1;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(alCrearLaAplicacion)

int main()
{
    char enlace[4096] = {};
    if (readlink("/proc/self/exe", enlace, sizeof enlace - 1) <= 0)
        return fallo("no own path");
    const QString carpeta = QFileInfo(QString::fromLocal8Bit(enlace)).absolutePath();
    const QString conf = carpeta + u"/conf.bd"_s;
    const QByteArray inicial = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>si"
                               "</activo><server>p</server><pport>80</pport></proxy>"
                               "<Configuracion><idioma>es</idioma></Configuracion></ini>";
    // The passphrase comes from the test's setting: no application is needed for it.
    if (!qlm::TCrypto().escribirCifrado(conf, inicial, false))
        return fallo("cannot write the configuration");

    void *modulo = dlopen(
        QFile::encodeName(carpeta + u"/"_s + QStringLiteral(QLM_ENLAZADOR_FICHERO)).constData(),
        RTLD_NOW | RTLD_LOCAL);
    if (!modulo)
        return fallo(dlerror());
    auto abrir = reinterpret_cast<void (*)()>(dlsym(modulo, "abrirConfigurador"));
    if (!abrir)
        return fallo(dlerror());

    abrir();

    const auto plano = qlm::TCrypto().DescifrarFicheroAStream(conf);
    QFile::remove(conf);
    if (!g_conducida)
        return fallo("the window was not driven to a close");
    if (QCoreApplication::instance())
        return fallo("the library left its application behind");
    QByteArray esperado = inicial;
    esperado.replace("<activo>si</activo>", "<activo>no</activo>");
    // The missing user and password come into being, empty, at the end of their group.
    esperado.replace("<pport>80</pport>", "<pport>80</pport><user></user><pwd></pwd>");
    if (!plano || *plano != esperado) {
        std::fprintf(stderr, "%s\n", plano.value_or("(unreadable)").constData());
        return fallo("the choice is not in the configuration");
    }
    return 0;
}
