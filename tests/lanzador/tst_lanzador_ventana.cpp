#include "tests/lanzador/InstalacionPrueba.h"
#include "tests/support/CajasReales.h"
#include "tests/support/PistaMostrada.h"
#include "tests/support/TextoPintado.h"

#include "gui/Dialogos.h"
#include "launcher/BarraProgramas.h"
#include "launcher/Lanzador.h"
#include "launcher/Uprincipal.h"
#include "textos/TraduccionQt.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

using namespace qlm;
using namespace qlm::lanzador;

namespace {

QString leer(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList textosMostrados()
{
    QStringList t;
    for (const auto &m : dialogos::mostrados())
        t.append(m.texto);
    return t;
}

QString subentrada(const QString &cas, const QString &tipo, const QString &ruta,
                   const QString &nombre, const QString &parametros, const QString &modo = {})
{
    return QStringLiteral("<Subentrada><Titulo><val>v %1</val><cas>%1</cas></Titulo><modo>%2</modo>"
                          "<tipo>%3</tipo><ruta>%4</ruta><Funcion><nombre>%5</nombre><Parametros>%6"
                          "</Parametros></Funcion></Subentrada>")
        .arg(cas, modo, tipo, ruta.toHtmlEscaped(), nombre, parametros);
}

QString valores(std::initializer_list<const char *> v)
{
    QString s;
    for (const char *x : v)
        s += QStringLiteral("<Parametro><valor>%1</valor></Parametro>").arg(QString::fromUtf8(x));
    return s;
}

// Settings whose proxy is in use with `clave` as its password.
prueba::Ajustes proxyConClave(const QString &clave)
{
    prueba::Ajustes a;
    a.activo = QStringLiteral("si");
    a.proxyPwd = clave;
    return a;
}

// The part of `w` that shows inside `raiz`: its rectangle cut by every parent's.
QRect zonaVisible(const QWidget *w, const QWidget *raiz)
{
    QRect zona(w->mapTo(raiz, QPoint()), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != raiz; p = p->parentWidget())
        zona &= QRect(p->mapTo(raiz, QPoint()), p->size());
    return zona & raiz->rect();
}

// Shown whole, and the widget a click on its middle reaches.
bool seVeEntero(const QWidget *w, const QWidget *raiz)
{
    const QRect zona(w->mapTo(raiz, QPoint()), w->size());
    return w->isVisible() && zonaVisible(w, raiz) == zona && raiz->childAt(zona.center()) == w;
}

// Moves the scroll bars the user sees, a pixel at a time from where they stand, until `w` is
// shown whole; false when no position shows it.
bool desplazarHasta(const QWidget *w, const QWidget *raiz)
{
    if (seVeEntero(w, raiz))
        return true;
    for (QScrollBar *s : raiz->findChildren<QScrollBar *>()) {
        if (!s->isVisible() || s->orientation() != Qt::Vertical)
            continue;
        const int desde = s->value();
        for (int v = desde + 1; v != desde; v = v >= s->maximum() ? s->minimum() : v + 1) {
            s->setValue(v);
            if (seVeEntero(w, raiz))
                return true;
        }
    }
    return false;
}

// The scroll ranges of the bar with page `p` open end at what they scroll: scrolled to the
// end, the page's last button (or, when the whole bar scrolls, the last title bar) stands at
// the bottom, with no empty stretch below it. When the whole bar scrolls, the page does not
// scroll on its own: the wheel over it moves the bar.
bool rangoJusto(BarraProgramas *barra, int p)
{
    auto *columna = barra->findChild<QScrollArea *>(QStringLiteral("columna"));
    QScrollArea *marco = nullptr;
    for (QScrollArea *m : barra->findChildren<QScrollArea *>(QStringLiteral("marco")))
        if (m->isVisible())
            marco = m;
    const QToolButton *ultimo = barra->botones(p).last();
    const auto hueco = [](QScrollArea *area, const QWidget *hasta) {
        QScrollBar *s = area->verticalScrollBar();
        s->setValue(s->maximum());
        const int abajo = hasta->mapTo(area->viewport(), QPoint(0, hasta->height())).y();
        return area->viewport()->height() - abajo;
    };
    const bool todaLaBarra = columna->verticalScrollBar()->maximum() > 0;
    if (!todaLaBarra) {
        const int h = hueco(marco, ultimo);
        return marco->verticalScrollBar()->maximum() == 0 || (h >= 0 && h <= 4);
    }
    const QWidget *fondo = barra->cabecera(barra->cuentaPaginas() - 1);
    if (fondo->y() < marco->y())
        fondo = ultimo;
    const int h = hueco(columna, fondo);
    if (marco->verticalScrollBar()->maximum() != 0 || h < 0 || h > 4)
        return false;
    QScrollBar *s = columna->verticalScrollBar();
    s->setValue(0);
    // Over the page's first button, where the wheel's event lands first.
    QWidget *bajo = barra->botones(p).first();
    const QPoint sobre = bajo->rect().center();
    QWheelEvent rueda(sobre, bajo->mapToGlobal(sobre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window delivers a real wheel (sendEvent would mark it as the program's own):
    // only such an event goes on to the parents when the widget under the pointer does not
    // take it.
    QSpontaneKeyEvent::setSpontaneous(&rueda);
    qApp->notify(bajo, &rueda);
    return s->value() > 0 && marco->verticalScrollBar()->value() == 0;
}

// The caption a button or title bar paints, read whole inside its own rectangle.
bool rotuloEntero(QWidget *w, const QString &titulo, int margenIzquierdo)
{
    const QList<prueba::TrozoTexto> trozos = prueba::textoPintado(w);
    return prueba::sinBlancos(prueba::textoLeido(prueba::lineasPintadas(trozos))) ==
               prueba::sinBlancos(titulo) &&
           prueba::dentro(trozos, w->rect().adjusted(margenIzquierdo, 0, 0, 0));
}

} // namespace

class TstLanzadorVentana : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void construccion_data();
    void construccion();
    void entradasDeCadaTipo();
    void modosSeguroYReinicia();
    void cierre_data();
    void cierre();
    void menuAusente();
    void procedimientoDeArranque_data();
    void procedimientoDeArranque();
    void configuracionIlegible();
    void idioma();
    void idiomaDeLosBotones_data();
    void idiomaDeLosBotones();
    void peticionesQueNoSeAtienden();
    void rechazoNoRetieneActualizadores();
    void carpetaConCaracterAjeno();
    void mostrarse();
    void titulosEnteros_data();
    void titulosEnteros();
    void botonDesactivado();
    void pistasSinMarcas();
    void barraQueNoCabe_data();
    void barraQueNoCabe();

private:
    std::unique_ptr<TFPrincipal> abrir(const prueba::Ajustes &a, bool *creada = nullptr);
    QStringList ecos() const;

    QTemporaryDir m_dir;
    QString m_carpeta;
    QString m_marca;
    QString m_eco;
};

void TstLanzadorVentana::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("QLM_WINMSG_DIR", m_dir.filePath(QStringLiteral("w")).toLocal8Bit());
    dialogos::setModoPrueba(true);
    m_carpeta = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/Rivido");
    QVERIFY(QDir().mkpath(m_carpeta));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fuera"))));
    QVERIFY(QFile::copy(QStringLiteral(BIBLIOTECA_PRUEBA),
                        m_carpeta + QStringLiteral("/libConfigurador.so")));
    QVERIFY(QFile::copy(QStringLiteral(BIBLIOTECA_PRUEBA),
                        m_dir.filePath(QStringLiteral("fuera/libConfigurador.so"))));
    const QString registro = m_dir.filePath(QStringLiteral("registro.json"));
    // No updaters in the launcher's installed folder: starting them is passed over.
    QVERIFY(prueba::escribirRegistro(registro, m_dir.filePath(QStringLiteral("vacia")),
                                     m_carpeta + u'/'));
    qputenv("QLM_REGISTRY_FILE", registro.toLocal8Bit());
    platform::RegistryStore::reset();
    m_marca = m_dir.filePath(QStringLiteral("marca.txt"));
    m_eco = m_dir.filePath(QStringLiteral("eco.txt"));
    qputenv("QLM_PRUEBA_MARCA", m_marca.toLocal8Bit());
    qputenv("QLM_PRUEBA_ECO", m_eco.toLocal8Bit());

    const QString eco = QStringLiteral(ECO_PRUEBA);
    const QString menu =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Menu><Entradas>"
            "<Entrada><Titulo><val>Programes</val><cas>Programas</cas></Titulo><Subentradas>") +
        subentrada(QStringLiteral("Eco"), QStringLiteral("exe"), eco, {}, valores({"a", "b c"})) +
        subentrada(QStringLiteral("Seguro"), QStringLiteral("exe"), eco, {}, {},
                   QStringLiteral("seguro")) +
        subentrada(QStringLiteral("Reinicia"), QStringLiteral("exe"), eco, {}, {},
                   QStringLiteral("reinicia")) +
        QStringLiteral("</Subentradas></Entrada><Entrada><Titulo><val>Configuració</val>"
                       "<cas>Configuración</cas></Titulo><Subentradas>") +
        subentrada(QStringLiteral("Sin"), QStringLiteral("dll"), QStringLiteral("Configurador.dll"),
                   QStringLiteral("abrirConfigurador"), {}) +
        subentrada(QStringLiteral("Con"), QStringLiteral("dll"), QStringLiteral("Configurador.dll"),
                   QStringLiteral("conTexto"), valores({"a", "b", "c"})) +
        subentrada(QStringLiteral("Fuera"), QStringLiteral("dll"),
                   QStringLiteral("../fuera/libConfigurador.so"),
                   QStringLiteral("abrirConfigurador"), {}) +
        subentrada(QStringLiteral("Idioma"), QStringLiteral("funcion"), {},
                   QStringLiteral("cambiaridioma"),
                   QStringLiteral("<Parametro>valenciano</Parametro>")) +
        // Types compare exactly: "EXE" is a library entry.
        subentrada(QStringLiteral("Mayúsculas"), QStringLiteral("EXE"),
                   QStringLiteral("Configurador.dll"), QStringLiteral("abrirConfigurador"), {}) +
        QStringLiteral(
            "</Subentradas></Entrada><Entrada><Titulo><val>%1</val><cas>%1</cas></Titulo>"
            "<Subentradas/></Entrada></Entradas></Menu>")
            .arg(QStringLiteral("Un título de página que no cabe en una línea"));
    QVERIFY(prueba::escribirMenu(m_carpeta + QStringLiteral("/menu.bd"), menu.toUtf8()));
}

void TstLanzadorVentana::init()
{
    dialogos::limpiar();
    QFile::remove(m_marca);
    QFile::remove(m_eco);
}

std::unique_ptr<TFPrincipal> TstLanzadorVentana::abrir(const prueba::Ajustes &a, bool *creada)
{
    if (!prueba::escribirConfiguracion(m_carpeta, a))
        return nullptr;
    auto w = std::make_unique<TFPrincipal>(m_carpeta, m_carpeta + QStringLiteral("/Rivido"));
    w->setPausaMs(50);
    const bool ok = w->FormCreate();
    if (creada)
        *creada = ok;
    return w;
}

QStringList TstLanzadorVentana::ecos() const
{
    return leer(m_eco).split(u'\n', Qt::SkipEmptyParts);
}

void TstLanzadorVentana::construccion_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("minimiza");
    QTest::addColumn<QString>("abrir");

    QTest::newRow("es") << "es"
                        << "Programas"
                        << "Minimiza"
                        << "Abrir";
    QTest::newRow("val") << "val"
                         << "Programes"
                         << "Minimitza"
                         << "Obri";
    QTest::newRow("ca") << "ca"
                        << "Programes"
                        << "Minimitza"
                        << "Obri";
    QTest::newRow("empty") << ""
                           << "Programes"
                           << "Minimitza"
                           << "Obri";
}

void TstLanzadorVentana::construccion()
{
    QFETCH(QString, idioma);
    QFETCH(QString, pagina);
    QFETCH(QString, minimiza);
    QFETCH(QString, abrir);
    prueba::Ajustes a;
    a.idioma = idioma;
    bool creada = false;
    auto w = this->abrir(a, &creada);
    QVERIFY(creada);
    QVERIFY(textosMostrados().isEmpty());
    QVERIFY(w->PuedeEjecutar());

    BarraProgramas *barra = w->barra();
    QCOMPARE(barra->cuentaPaginas(), 3);
    QCOMPARE(barra->paginaActiva(), 0);
    QCOMPARE(barra->cabecera(0)->text(), pagina);
    QVERIFY(barra->cabecera(2)->text().contains(u'\n'));
    QCOMPARE(barra->botones(0).size(), 3);
    QCOMPARE(barra->botones(1).size(), 5);
    QVERIFY(barra->botones(0).at(0)->text().startsWith(QStringLiteral("  ")));
    QCOMPARE(w->accionMinimiza()->text(), minimiza);
    QCOMPARE(w->accionAbrir()->text(), abrir);

    // One submenu per entry between the title item and the separator before "Abrir".
    const QList<QAction *> items = w->menuBandeja()->actions();
    QCOMPARE(items.at(0)->text(), QStringLiteral("Bru-k KORVENAT"));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(items.at(i)->menu());
    QCOMPARE(items.at(1)->text(), pagina);
    QCOMPARE(items.at(1)->menu()->actions().size(), 3);
    QVERIFY(items.at(4)->isSeparator());
    QCOMPARE(items.at(5), w->accionAbrir());
}

void TstLanzadorVentana::entradasDeCadaTipo()
{
    auto w = abrir(prueba::Ajustes{});
    QVERIFY(w);
    const QString ventana = QString::number(w->lanzador().Ventana());

    // A program: the launcher's window, then each parameter as one argument.
    w->barra()->botones(0).at(0)->click();
    QVERIFY(!w->PuedeEjecutar());
    w->barra()->botones(0).at(0)->click(); // blocked while the first start settles
    QTRY_COMPARE(ecos().size(), 1);
    QCOMPARE(QJsonDocument::fromJson(ecos().at(0).toUtf8()).array().toVariantList(),
             (QVariantList{ventana, QStringLiteral("a"), QStringLiteral("b c")}));
    QTRY_VERIFY(w->PuedeEjecutar());

    // Libraries, from the bar and from the notification menu.
    w->barra()->botones(1).at(0)->click();
    w->menuBandeja()->actions().at(2)->menu()->actions().at(1)->trigger();
    w->barra()->botones(1).at(4)->click();
    QCOMPARE(leer(m_marca), QStringLiteral("sin\ncon:a,b,c\nsin\n"));

    // A library from outside the launcher's folder is refused and the user is told.
    w->barra()->botones(1).at(2)->click();
    QCOMPARE(leer(m_marca), QStringLiteral("sin\ncon:a,b,c\nsin\n"));
    QCOMPARE(textosMostrados().size(), 1);
    QVERIFY(textosMostrados().at(0).contains(QStringLiteral("carpeta del lanzador")));

    // A function of the launcher.
    w->barra()->botones(1).at(3)->click();
    QCOMPARE(textosMostrados().last(), QStringLiteral("Cambiando el idioma a valenciano"));
    QCOMPARE(ecos().size(), 1);
}

void TstLanzadorVentana::modosSeguroYReinicia()
{
    auto w = abrir(prueba::Ajustes{});
    QVERIFY(w);
    {
        winmsg::MessageWindow instalador;
        QVERIFY(instalador.create(winmsg::kClaseInstalador, QStringLiteral("Montador")));
        w->barra()->botones(0).at(1)->click();
        w->barra()->botones(0).at(2)->click();
        QCOMPARE(
            textosMostrados(),
            QStringList(2, QStringLiteral("Hay programas/servicios/mensajes del Bru-k KORVENAT "
                                          "abiertas. Cierrelas antes de continuar.")));
        QVERIFY(w->PuedeEjecutar());
    }
    dialogos::limpiar();
    w->barra()->botones(0).at(2)->click();
    QCOMPARE(textosMostrados(),
             QStringList{QStringLiteral("Debe parar e iniciar la aplicación para que sus cambios "
                                        "tengan efecto.")});
    QTRY_COMPARE(ecos().size(), 1);
    QTRY_VERIFY(w->PuedeEjecutar());
    w->barra()->botones(0).at(1)->click();
    QTRY_COMPARE(ecos().size(), 2);
}

void TstLanzadorVentana::cierre_data()
{
    QTest::addColumn<QString>("camino");
    QTest::newRow("the bar's close button") << "boton";
    QTest::newRow("the window manager's close (title bar, Alt+F4)") << "gestor";
}

// Every way of closing the window asks the same: with a program of the family open the
// launcher says so and stays in sight; with none it ends.
void TstLanzadorVentana::cierre()
{
    QFETCH(QString, camino);
    prueba::Ajustes a;
    a.idioma = QStringLiteral("val");
    a.nejecutables = QStringLiteral("2");
    a.ejecutables = QStringLiteral("Informe$Consulta$Otro");
    auto w = abrir(a);
    QVERIFY(w);
    QCOMPARE(w->lanzador().TitulosProgramasCargados(),
             (QStringList{QStringLiteral("Informe"), QStringLiteral("Consulta")}));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy cerrado(w.get(), &TFPrincipal::cerrado);
    const auto cerrar = [&] {
        if (camino == u"boton")
            w->findChild<QToolButton *>(QStringLiteral("cerrar"))->click();
        else
            w->windowHandle()->close();
    };
    {
        winmsg::MessageWindow consulta;
        QVERIFY(consulta.create(QStringLiteral("OtraClase"), QStringLiteral("Consulta")));
        cerrar();
        QCOMPARE(textosMostrados(),
                 QStringList{QStringLiteral("Hi ha programes/serveis/missatges del Bru-k KORVENAT "
                                            "obertes. Tanque-les abans de continuar.")});
        QCOMPARE(cerrado.size(), 0);
        QCoreApplication::processEvents();
        QVERIFY(w->isVisible());
        QVERIFY(w->windowHandle() && w->windowHandle()->isVisible());
    }
    cerrar();
    QCOMPARE(cerrado.size(), 1);
    QCOMPARE(textosMostrados().size(), 1);
}

void TstLanzadorVentana::menuAusente()
{
    prueba::Ajustes a;
    a.menu = QStringLiteral("otro");
    bool creada = false;
    auto w = abrir(a, &creada);
    QVERIFY(creada);
    QCOMPARE(w->barra()->cuentaPaginas(), 0);
    QCOMPARE(textosMostrados().size(), 1);
    QVERIFY(textosMostrados().at(0).contains(QStringLiteral("otro.bd")));
}

void TstLanzadorVentana::procedimientoDeArranque_data()
{
    QTest::addColumn<QString>("biblioteca");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<int>("mensajes");

    QTest::newRow("in the folder") << "Configurador.dll"
                                   << "sin\n"
                                   << 0;
    QTest::newRow("missing") << "Nada.dll"
                             << "" << 0;
    QTest::newRow("outside") << "../fuera/libConfigurador.so"
                             << "" << 1;
}

void TstLanzadorVentana::procedimientoDeArranque()
{
    QFETCH(QString, biblioteca);
    QFETCH(QString, marca);
    QFETCH(int, mensajes);
    prueba::Ajustes a;
    a.dllconfN = biblioteca;
    a.dllconfF = QStringLiteral("abrirConfigurador");
    bool creada = false;
    auto w = abrir(a, &creada);
    QVERIFY(creada);
    QCOMPARE(leer(m_marca), marca);
    QCOMPARE(textosMostrados().size(), mensajes);
}

void TstLanzadorVentana::configuracionIlegible()
{
    prueba::Ajustes a;
    a.nejecutables = QStringLiteral("x");
    a.dllconfN = QStringLiteral("Configurador.dll");
    a.dllconfF = QStringLiteral("abrirConfigurador");
    bool creada = true;
    auto w = abrir(a, &creada);
    QVERIFY(!creada);
    QCOMPARE(textosMostrados(), QStringList{QStringLiteral("La aplicación debe de reinstalarse.")});
    QCOMPARE(leer(m_marca), QString());
}

void TstLanzadorVentana::idioma()
{
    auto w = abrir(prueba::Ajustes{});
    QVERIFY(w);
    w->colors(QStringLiteral("val"));
    QCOMPARE(textosMostrados(),
             QStringList{QStringLiteral("Perquè tinguen efecte els canvis cal parar i iniciar "
                                        "l'aplicació.")});
    QCOMPARE(w->lanzador().llegirPropietat(), QStringLiteral("val"));
    w->colors(QStringLiteral("val"));
    QCOMPARE(textosMostrados().size(), 1);
    w->colors(QStringLiteral("es"));
    QCOMPARE(
        textosMostrados().last(),
        QStringLiteral("Debe parar e iniciar la aplicación para que sus cambios tengan efecto."));
    QCOMPARE(w->lanzador().llegirPropietat(), QStringLiteral("es"));
}

void TstLanzadorVentana::idiomaDeLosBotones_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("elegido");
    QTest::addColumn<QString>("boton");
    QTest::newRow("Spanish, Valencian chosen") << "es"
                                               << "val"
                                               << "D'acord";
    QTest::newRow("Valencian, Spanish chosen") << "val"
                                               << "es"
                                               << "Aceptar";
}

// The notice of a change of language, a real box: its button in the language of its text,
// the new one, not in the one the launcher started with.
void TstLanzadorVentana::idiomaDeLosBotones()
{
    QFETCH(QString, inicial);
    QFETCH(QString, elegido);
    QFETCH(QString, boton);
    prueba::Ajustes a;
    a.idioma = inicial;
    auto w = abrir(a);
    QVERIFY(w);
    const TraduccionQt deRivido(inicial == u"val"); // as the launcher's start puts it
    dialogos::setModoPrueba(false);
    const auto volver = qScopeGuard([] { dialogos::setModoPrueba(true); });
    prueba::CajasReales cajas;
    w->colors(elegido);
    QCOMPARE(cajas.botones, QStringList{boton});
}

void TstLanzadorVentana::peticionesQueNoSeAtienden()
{
    prueba::Ajustes a = proxyConClave(QStringLiteral("con;punto"));
    auto w = abrir(a);
    QVERIFY(w);
    winmsg::MessageWindow instalador;
    int recibidos = 0;
    instalador.setCopyDataHandler([&](const winmsg::CopyDataMessage &) -> qint64 {
        ++recibidos;
        return winmsg::kRespuestaCopyData;
    });
    QVERIFY(instalador.create(winmsg::kClaseInstalador));

    // A ";" would shift every later field: nothing is sent and the user learns which setting.
    w->lanzador().AtenderPeticion(winmsg::WM_CONFIG_INSTALADOR, instalador.handle());
    QCOMPARE(recibidos, 0);
    QTRY_COMPARE(textosMostrados().size(), 1);
    QVERIFY(textosMostrados().at(0).contains(QStringLiteral("«contraseña del proxy (proxy/pwd)»")));
    QVERIFY(!textosMostrados().at(0).contains(QStringLiteral("con;punto")));
    QCOMPARE(w->lanzador().VentanaSolicitante(), instalador.handle());

    // In Valencian the whole message is Valencian, the setting's name too.
    w->colors(QStringLiteral("val"));
    const qsizetype antes = textosMostrados().size();
    w->lanzador().AtenderPeticion(winmsg::WM_CONFIG_INSTALADOR, instalador.handle());
    QCOMPARE(recibidos, 0);
    QTRY_VERIFY(textosMostrados().size() > antes);
    const QString valenciano = textosMostrados().last();
    QVERIFY2(valenciano.contains(QStringLiteral("«contrasenya del proxy (proxy/pwd)»")),
             qPrintable(valenciano));
    QVERIFY(valenciano.startsWith(QStringLiteral("No es poden enviar")));
    w->colors(QStringLiteral("es"));

    w->lanzador().AtenderPeticion(winmsg::WM_CONFIG_ACTUALIZADOR, 0);
    QTRY_COMPARE(textosMostrados().last(),
                 QStringLiteral("No se tiene la referencia a la aplicación de UPDATE."));
    QCOMPARE(w->lanzador().VentanaSolicitante(), winmsg::Handle(0));

    // The text is Windows-1252: a character it cannot hold would reach the updater as "?".
    a.proxyPwd = QStringLiteral("clΩve");
    QVERIFY(prueba::escribirConfiguracion(m_carpeta, a));
    w->lanzador().AtenderPeticion(winmsg::WM_CONFIG_INSTALADOR, instalador.handle());
    QCOMPARE(recibidos, 0);
    QTRY_VERIFY(textosMostrados().last().contains(QStringLiteral("«Ω»")));
    QVERIFY(
        textosMostrados().last().contains(QStringLiteral("«contraseña del proxy (proxy/pwd)»")));
    QVERIFY(!textosMostrados().last().contains(QStringLiteral("clΩve")));

    // Once the setting is mended the same request is answered.
    a.proxyPwd = QStringLiteral("sin punto ñ€");
    QVERIFY(prueba::escribirConfiguracion(m_carpeta, a));
    w->lanzador().AtenderPeticion(winmsg::WM_CONFIG_INSTALADOR, instalador.handle());
    QCOMPARE(recibidos, 1);
}

// Both updaters ask at start and both are refused: the box the user reads must not hold the
// other one's request. By the time the box waits for the user, each updater has been told to
// close and has ended, whichever asked first.
void TstLanzadorVentana::rechazoNoRetieneActualizadores()
{
    prueba::Ajustes a = proxyConClave(QStringLiteral("clΩve"));
    auto w = abrir(a);
    QVERIFY(w);
    const QString ventana = QString::number(w->lanzador().Ventana());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The Renovador stand-in would otherwise give up by itself after a while.
    entorno.insert(QStringLiteral("QLM_RENOVADOR_ESPERA_MS"), QStringLiteral("600000"));
    QProcess renovador, montador;
    for (QProcess *p : {&renovador, &montador}) {
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    const auto parar = qScopeGuard([&] {
        for (QProcess *p : {&renovador, &montador}) {
            p->kill();
            p->waitForFinished(5000);
        }
    });

    int cajas = 0;
    bool terminadosAlMostrar = false;
    dialogos::alMostrar([&](const dialogos::Mostrado &) {
        ++cajas;
        // While a real box is open its own loop runs: the same here, for a while.
        terminadosAlMostrar = QTest::qWaitFor(
            [&] {
                return renovador.state() == QProcess::NotRunning &&
                       montador.state() == QProcess::NotRunning;
            },
            30000);
        return QMessageBox::Ok;
    });
    renovador.start(QStringLiteral(RENOVADOR_EXE),
                    {ventana, QStringLiteral("oculto"), QStringLiteral("es"), QStringLiteral("4")});
    montador.start(QStringLiteral(MONTADOR_PRUEBA),
                   {ventana, QStringLiteral("oculto"), QStringLiteral("es"),
                    QStringLiteral("Hay nuevos programas disponibles."), QStringLiteral("4")});
    QTRY_COMPARE_WITH_TIMEOUT(cajas, 1, 60000);
    QVERIFY2(terminadosAlMostrar, "an updater was still waiting while the box was open");
    QCOMPARE(renovador.exitCode(), 4); // closed by the launcher, not by its own time limit
    QCOMPARE(montador.exitStatus(), QProcess::NormalExit);
    QCOMPARE(montador.exitCode(), 0);
    QCOMPARE(textosMostrados().size(), 1);
    QVERIFY(textosMostrados().at(0).contains(QStringLiteral("«Ω»")));
    QVERIFY(winmsg::findWindows(winmsg::kClaseInstalador).isEmpty());
}

void TstLanzadorVentana::carpetaConCaracterAjeno()
{
    // The updaters get the launcher's path in Windows-1252: under this folder they could not
    // start it again, so the user hears of it when the launcher starts.
    const QString carpeta = m_dir.filePath(QStringLiteral("Ωdir"));
    QVERIFY(QDir().mkpath(carpeta));
    QVERIFY(prueba::escribirConfiguracion(carpeta, prueba::Ajustes{}));
    {
        TFPrincipal w(carpeta, carpeta + QStringLiteral("/Rivido"));
        QVERIFY(w.FormCreate());
        QCOMPARE(textosMostrados().size(), 1);
        QVERIFY2(textosMostrados().at(0).startsWith(
                     QStringLiteral("La carpeta de instalación «%1» contiene el carácter «Ω»")
                         .arg(QDir::toNativeSeparators(carpeta))),
                 qPrintable(textosMostrados().at(0)));
    }

    // A folder the code page holds says nothing.
    dialogos::limpiar();
    auto normal = abrir(prueba::Ajustes{});
    QVERIFY(normal);
    QCOMPARE(textosMostrados(), QStringList());
}

void TstLanzadorVentana::mostrarse()
{
    auto w = abrir(prueba::Ajustes{});
    QVERIFY(w);
    w->show();
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    // What a second launcher sends before it ends.
    QVERIFY(winmsg::postMessage(w->lanzador().Ventana(), winmsg::WM_MOSTRAR_RIVIDO));
    QTRY_VERIFY(!w->isMinimized());
    QVERIFY(w->isVisible());

    // Hiding goes to the notification area; where there is none the window is minimised,
    // so it can always come back.
    w->ShowAll1Click();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QTRY_VERIFY(!w->isVisible());
    else
        QTRY_VERIFY(w->isMinimized());
    QVERIFY(winmsg::postMessage(w->lanzador().Ventana(), winmsg::WM_MOSTRAR_RIVIDO));
    QTRY_VERIFY(w->isVisible() && !w->isMinimized());

    // Put away in the notification area (what hiding does where there is one), it stays
    // there when asked to show itself; its icon's "Abrir" brings it back.
    w->EsconderEnBandeja();
    QTRY_VERIFY(!w->isVisible());
    QSignalSpy pedidos(&w->lanzador(), &Lanzador::mostrarPedido);
    QVERIFY(winmsg::postMessage(w->lanzador().Ventana(), winmsg::WM_MOSTRAR_RIVIDO));
    QVERIFY(pedidos.wait(5000));
    QCoreApplication::processEvents();
    QVERIFY(!w->isVisible());
    QVERIFY(w->EnBandeja());
    w->ShowAll1Click();
    QTRY_VERIFY(w->isVisible() && !w->isMinimized());
    QVERIFY(!w->EnBandeja());
}

void TstLanzadorVentana::titulosEnteros_data()
{
    QTest::addColumn<bool>("pagina");
    QTest::addColumn<QString>("titulo");
    // 1: exactly one line; 2: two or more; 0: as the font makes it.
    QTest::addColumn<int>("lineas");
    QTest::newRow("short") << false << "  Eco" << 1;
    QTest::newRow("27 characters") << false << "  Informes de investigación" << 0;
    QTest::newRow("29 characters") << false << "  Conexión a Internet e idiom" << 0;
    QTest::newRow("30 characters") << false << "  Conexión a Internet e idioma" << 2;
    QTest::newRow("long") << false
                          << "  Comprobar actualizaciones de todos los programas instalados" << 2;
    QTest::newRow("one long word") << false << "  Configuracióndelaconexióndelprograma" << 2;
    QTest::newRow("short page") << true << "Programas" << 1;
    QTest::newRow("page of 33 characters") << true << "Treinta y tres caracteres exactos" << 0;
    QTest::newRow("page of 34 characters") << true << "Treinta y cuatro caracteres exacto" << 2;
    QTest::newRow("page of one long word")
        << true << "Configuracióndelaconexióndelprogramaentero" << 2;
}

// Every caption is shown whole in the launcher's narrow bar, whatever the font: on one line
// when it is short and fits, otherwise wrapped, each line under the one before, inside its
// button, and the button as tall as its lines.
void TstLanzadorVentana::titulosEnteros()
{
    QFETCH(bool, pagina);
    QFETCH(QString, titulo);
    QFETCH(int, lineas);
    QWidget ventana;
    ventana.setFixedWidth(168);
    auto *barra = new BarraProgramas(&ventana);
    auto *capa = new QVBoxLayout(&ventana);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(barra);
    const int primera = barra->anadirPagina(QStringLiteral("Programas"));
    QWidget *corto = barra->anadirBoton(primera, QStringLiteral("  Eco"));
    QWidget *probado = nullptr;
    if (pagina) {
        corto = barra->cabecera(primera);
        probado = barra->cabecera(barra->anadirPagina(titulo));
    } else {
        probado = barra->anadirBoton(primera, titulo);
    }
    barra->activar(primera);
    ventana.resize(168, 400);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QCoreApplication::processEvents();

    const QList<prueba::TrozoTexto> trozos = prueba::textoPintado(probado);
    const auto pintadas = prueba::lineasPintadas(trozos);
    QCOMPARE(prueba::sinBlancos(prueba::textoLeido(pintadas)), prueba::sinBlancos(titulo));
    // Inside the button, after the picture of a program button.
    const QRect zona = probado->rect().adjusted(pagina ? 0 : 30, 0, 0, 0);
    QVERIFY2(prueba::dentro(trozos, zona), qPrintable(titulo));
    for (qsizetype i = 1; i < pintadas.size(); ++i)
        QVERIFY(pintadas.at(i).first().caja.top() >= pintadas.at(i - 1).first().caja.bottom() - 1);

    if (lineas == 1) {
        QCOMPARE(pintadas.size(), 1);
    } else if (lineas == 2) {
        QVERIFY(pintadas.size() >= 2);
    } else if (pintadas.size() > 1) {
        // Wrapped only because one line would not fit.
        qreal ancho = 0;
        for (const auto &l : pintadas)
            for (const prueba::TrozoTexto &t : l)
                ancho += t.caja.width();
        QVERIFY2(ancho > zona.width() - 5, qPrintable(titulo));
    }
    if (pintadas.size() == 1)
        QCOMPARE(probado->height(), corto->height());
    else
        QVERIFY(probado->height() > corto->height());
}

// A program button that cannot be pressed shows its picture light, as a disabled button's
// should; an enabled one keeps its dark picture.
void TstLanzadorVentana::botonDesactivado()
{
    QWidget ventana;
    auto *barra = new BarraProgramas(&ventana);
    auto *capa = new QVBoxLayout(&ventana);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(barra);
    const int pagina = barra->anadirPagina(QStringLiteral("Programas"));
    QToolButton *activo = barra->anadirBoton(pagina, QStringLiteral("  Eco"));
    QToolButton *inactivo = barra->anadirBoton(pagina, QStringLiteral("  Informes"));
    inactivo->setEnabled(false);
    barra->activar(pagina);
    ventana.resize(168, 400);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    // As the window shows it: the button's own background is transparent.
    const auto masOscuro = [&ventana](QToolButton *boton) {
        const QImage imagen =
            ventana.grab(QRect(boton->mapTo(&ventana, QPoint()), boton->size())).toImage();
        int minimo = 255;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 18; ++x)
                minimo = std::min(minimo, qGray(imagen.pixel(x, y)));
        return minimo;
    };
    QVERIFY(masOscuro(activo) < 100);
    QVERIFY2(masOscuro(inactivo) >= 150, qPrintable(QString::number(masOscuro(inactivo))));
}

// The menu file's titles in the tooltips of the title bars and buttons are shown as their
// characters, never as markup.
void TstLanzadorVentana::pistasSinMarcas()
{
    QWidget ventana;
    ventana.setFixedSize(TFPrincipal::kAncho, 287);
    auto *barra = new BarraProgramas(&ventana);
    barra->setGeometry(0, 0, TFPrincipal::kAncho, 287);
    const QString pagina = QStringLiteral("<h1>Programas</h1>");
    const QString boton = QStringLiteral("<b>Eco</b>");
    const int indice = barra->anadirPagina(pagina);
    QWidget *programa = barra->anadirBoton(indice, QStringLiteral("  ") + boton);
    barra->activar(indice);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    for (const auto &[w, titulo] : {std::pair<QWidget *, QString>{barra->cabecera(indice), pagina},
                                    std::pair<QWidget *, QString>{programa, boton}}) {
        QCOMPARE(prueba::sinBlancos(prueba::pistaMostrada(w)), prueba::sinBlancos(titulo));
    }
}

void TstLanzadorVentana::barraQueNoCabe_data()
{
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("botones");
    QTest::addColumn<QString>("pagina"); // %1: the page's number
    QTest::addColumn<QString>("boton");  // %1: the button's number

    QTest::newRow("14 buttons on a page") << 3 << 14 << "Programas %1"
                                          << "  Programa %1";
    QTest::newRow("200 buttons") << 1 << 200 << "Programas %1"
                                 << "  Programa %1";
    QTest::newRow("40 pages") << 40 << 2 << "Página %1"
                              << "  Programa %1";
    QTest::newRow("long titles")
        << 4 << 6 << "Programas de investigación de accidentes de trabajo, grupo %1"
        << "  Comprobar actualizaciones de todos los programas instalados, %1";
    QTest::newRow("8 pages, the last one long")
        << 8 << 5 << "Programas %1 de la familia KORVENAT con un título largo"
        << "  Programa %1";
}

// The bar at its size in the launcher, with more than it can show at once: every title bar
// and every button keeps its size and its whole caption, nothing overlaps, every title bar
// can be reached and pressed, and every button of the page it opens can be reached by
// scrolling.
void TstLanzadorVentana::barraQueNoCabe()
{
    QFETCH(int, paginas);
    QFETCH(int, botones);
    QFETCH(QString, pagina);
    QFETCH(QString, boton);
    QWidget ventana;
    ventana.setFixedSize(TFPrincipal::kAncho, 287);
    auto *barra = new BarraProgramas(&ventana);
    barra->setGeometry(0, 0, TFPrincipal::kAncho, 287);
    for (int p = 0; p < paginas; ++p) {
        const int indice = barra->anadirPagina(pagina.arg(p + 1));
        for (int b = 0; b < botones; ++b)
            barra->anadirBoton(indice, boton.arg(b + 1));
    }
    barra->activar(0);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QCoreApplication::processEvents();

    for (int p = 0; p < paginas; ++p) {
        QPushButton *cabecera = barra->cabecera(p);
        const QString titulo = pagina.arg(p + 1);
        QVERIFY2(desplazarHasta(cabecera, &ventana), qPrintable(titulo));
        QVERIFY2(rotuloEntero(cabecera, titulo, 0), qPrintable(titulo));
        QCOMPARE(cabecera->height(), cabecera->heightForWidth(cabecera->width()));
        QVERIFY(cabecera->height() >= 33);
        if (p > 0)
            QVERIFY(cabecera->y() >= barra->cabecera(p - 1)->geometry().bottom() + 1);
        QTest::mouseClick(cabecera, Qt::LeftButton, {}, cabecera->rect().center());
        QCOMPARE(barra->paginaActiva(), p);
        QCoreApplication::processEvents();
        // Still in sight, whatever closed above it.
        QVERIFY(seVeEntero(cabecera, &ventana));

        const QList<QToolButton *> lista = barra->botones(p);
        QCOMPARE(lista.size(), botones);
        for (int b = 0; b < lista.size(); ++b) {
            QToolButton *programa = lista.at(b);
            const QString rotulo = boton.arg(b + 1);
            QVERIFY2(desplazarHasta(programa, &ventana), qPrintable(rotulo));
            QVERIFY2(rotuloEntero(programa, rotulo, 30), qPrintable(rotulo));
            // As tall as its caption needs, room for its picture, most of the bar's width.
            QCOMPARE(programa->height(), programa->heightForWidth(programa->width()));
            QVERIFY(programa->height() >= 22);
            QVERIFY(programa->width() >= TFPrincipal::kAncho - 30);
            const QRect enVentana(programa->mapTo(&ventana, QPoint()), programa->size());
            for (int otra = 0; otra < paginas; ++otra) {
                const QPushButton *c = barra->cabecera(otra);
                QVERIFY(!enVentana.intersects(QRect(c->mapTo(&ventana, QPoint()), c->size())));
            }
            if (b > 0)
                QVERIFY(programa->y() >= lista.at(b - 1)->geometry().bottom() + 1);
        }
        QVERIFY2(rangoJusto(barra, p), qPrintable(pagina.arg(p + 1)));
    }
}

QTEST_MAIN(TstLanzadorVentana)
#include "tst_lanzador_ventana.moc"
