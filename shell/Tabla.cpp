#include "shell/Tabla.h"

#include "checks/UConversiones.h"
#include "core/AtomicFile.h"
#include "core/DocumentoCifrado.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/XmlChars.h"
#include "gui/BotonesBarra.h"
#include "gui/Dialogos.h"
#include "gui/TextoPlano.h"
#include "gui/UAyuda00.h"
#include "report/GeneracionPDF.h"
#include "report/USolicitud.h"
#include "report/VentanaInforme.h"
#include "shell/OperacionesInforme.h"
#include "shell/UDialogosInforme.h"
#include "shell/UFprincipal.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qlm {

using textos::porIdioma;

namespace {

Q_LOGGING_CATEGORY(lcGestor, "qlm.gestor", QtWarningMsg)

const QColor kCrema(0xFF, 0xFB, 0xF0);
// A refresh after a command reads this many files at once, so that a usual folder is listed
// whole before the command returns; the rest comes in slices that keep the window
// responsive: each reads files and shows their rows for half a frame and then lets the
// events run, the repaint of the growing list among them. Reading and showing share the
// slice, a few rows at a time: reading threads can hand over thousands of files within one
// slice, and their rows alone would take as long again.
constexpr qsizetype kPrimerTramo = 256;
constexpr qint64 kTramoMs = 8;
constexpr qsizetype kPaso = 32;
// The tree lays every row out again whenever rows are added, which takes milliseconds per
// hundred thousand rows. Up to this many rows that is nothing and each slice shows its rows at
// once; beyond it rows wait and are added in batches of an eighth of the rows shown, each in a
// pass of the loop of its own, so that the tree's work over the whole folder stays a few
// times its size and no pass adds the reading of a slice to it.
constexpr int kFilasLigeras = 4096;
constexpr qsizetype kFraccionLote = 8;
const QString kSeleccionar = QStringLiteral("Tiene que seleccionar al menos un documento.");
const QString kSeleccionarVal = QStringLiteral("Te que seleccionar al menys un document.");
const QString kNoPertenece = QStringLiteral("Este informe no pertenece a este programa.");
const QString kNoPerteneceVal = QStringLiteral("Aquest informe no pertany a aquest programa.");

QLabel *muestra(const QColor &color, QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setFixedSize(14, 14);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, color);
    l->setPalette(p);
    return l;
}

} // namespace

TUPanel::TUPanel(TFPrincipal *principal, QWidget *parent)
    : QDialog(parent ? parent : principal), m_principal(principal), m_relleno(new QTimer(this))
{
    // Where a benchmark of the whole program starts its clock: the opening as the user asks for
    // it, the window's texts and help included.
    qCInfo(lcGestor, "abriendo");
    setObjectName(QStringLiteral("UPanel"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(577, 406);
    setModal(true);

    auto *principalLayout = new QVBoxLayout(this);
    principalLayout->addLayout(CrearBarras());
    auto *centro = new QHBoxLayout;
    centro->addWidget(CrearCuadro(), 1);
    centro->addLayout(CrearLateral());
    principalLayout->addLayout(centro, 1);
    principalLayout->addWidget(CrearAyuda());
    principalLayout->addWidget(CrearBusqueda());
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    Button2 = new QPushButton(QStringLiteral("Button2"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->hide();

    // FormCreate: the search collapsed, the help shown, the texts of the language.
    Panel4->setFixedHeight(1);
    Panel4->hide();
    bnliquidacionClick();
    CargarTextos();
    Conectar();
}

QHBoxLayout *TUPanel::CrearBarras()
{
    struct Def
    {
        const char *nombre;
        const char *caption;
        const char *barra;
    };
    const Def defs[] = {
        {"Nova", "Nueva", "MArchivo1"},         {"Obrir", "Abrir", "MArchivo1"},
        {"Eliminar", "Eliminar", "MArchivo1"},  {"Importar", "Importar", "MArchivo2"},
        {"Exportar", "Exportar", "MArchivo2"},  {"Salir", "Salir", "MSalir"},
        {"Renombrar", "Renombrar", "Mduplica"}, {"Duplicar", "Duplicar", "Mduplica2"},
        {"Buscar", "Búsqueda", "MBusqueda"},
    };
    auto *barras = new QHBoxLayout;
    barras->setSpacing(2);
    QToolBar *barra = nullptr;
    QString barraActual;
    for (const Def &d : defs) {
        if (barraActual != QString::fromLatin1(d.barra)) {
            barraActual = QString::fromLatin1(d.barra);
            barra = new QToolBar(this);
            barra->setObjectName(barraActual);
            barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // Every command stays in sight at the window's size: no bar folds its buttons
            // behind an overflow arrow, and the bars sit close together.
            barra->setMovable(false);
            barra->layout()->setContentsMargins(0, 0, 0, 0);
            barra->layout()->setSpacing(0);
            barra->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            barras->addWidget(barra);
        }
        auto *a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.nombre));
        barra->addAction(a);
        m_acciones.append(a);
    }
    barras->addStretch();

    // The search keeps its short cut while its button is hidden.
    QAction *buscar = Accion(QStringLiteral("Buscar"));
    buscar->setCheckable(true);
    buscar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    buscar->setShortcutContext(Qt::WindowShortcut);
    addAction(buscar);
    barra->setVisible(false);
    return barras;
}

QTreeWidget *TUPanel::CrearCuadro()
{
    cuadro = new QTreeWidget(this);
    cuadro->setObjectName(QStringLiteral("cuadro"));
    cuadro->setRootIsDecorated(false);
    // One line per row: the view then measures one row, not every row it lays out again as
    // the list fills.
    cuadro->setUniformRowHeights(true);
    // A long name gives up its middle, not its end: a damaged report's mark stays whole.
    cuadro->setTextElideMode(Qt::ElideMiddle);
    cuadro->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cuadro->setSelectionBehavior(QAbstractItemView::SelectRows);
    cuadro->setColumnCount(3);
    cuadro->setHeaderLabels({QStringLiteral("Solicitudes"), QStringLiteral("Fecha modificación"),
                             QStringLiteral("Estado")});
    cuadro->setColumnWidth(0, 250);
    cuadro->setColumnWidth(1, 150);
    cuadro->header()->setSectionsClickable(true);
    cuadro->header()->setSortIndicatorShown(true);
    cuadro->header()->setSortIndicator(0, Qt::AscendingOrder);
    cuadro->setColumnHidden(2, true);
    cuadro->setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette crema = cuadro->palette();
    crema.setColor(QPalette::Base, kCrema);
    cuadro->setPalette(crema);
    cuadro->setContextMenuPolicy(Qt::ActionsContextMenu);
    cuadro->addActions({Accion(QStringLiteral("Nova")), Accion(QStringLiteral("Obrir")),
                        Accion(QStringLiteral("Eliminar"))});
    return cuadro;
}

QVBoxLayout *TUPanel::CrearLateral()
{
    auto *lateral = new QVBoxLayout;
    auto *grupo1 = new QGroupBox(QStringLiteral("Nº Solicitudes"), this);
    grupo1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g1 = new QHBoxLayout(grupo1);
    auto *label1 = new QLabel(QStringLiteral("Totales:"), grupo1);
    label1->setObjectName(QStringLiteral("Label1"));
    Ltotales = new QLabel(QStringLiteral("0"), grupo1);
    Ltotales->setObjectName(QStringLiteral("Ltotales"));
    g1->addWidget(label1);
    g1->addWidget(Ltotales);
    auto *grupo2 = new QGroupBox(QStringLiteral(" Leyenda "), this);
    grupo2->setObjectName(QStringLiteral("GroupBox2"));
    auto *g2 = new QGridLayout(grupo2);
    const std::pair<const char *, QColor> leyenda[] = {
        {"Label2", Qt::red}, {"Label3", Qt::darkGreen}, {"Label4", Qt::black}};
    int fila = 0;
    for (const auto &[nombre, color] : leyenda) {
        auto *l = new QLabel(grupo2);
        l->setObjectName(QString::fromLatin1(nombre));
        g2->addWidget(muestra(color, grupo2), fila, 0);
        g2->addWidget(l, fila++, 1);
    }
    lateral->addWidget(grupo1);
    lateral->addWidget(grupo2);
    lateral->addStretch();
    return lateral;
}

QWidget *TUPanel::CrearAyuda()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    auto *grupo3 = new QGroupBox(QStringLiteral("Ayuda"), Panel3);
    grupo3->setObjectName(QStringLiteral("GroupBox3"));
    auto *g3 = new QHBoxLayout(grupo3);
    Memo1 = new QPlainTextEdit(grupo3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    ayuda = new QTextBrowser(grupo3);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    g3->addWidget(Memo1);
    g3->addWidget(ayuda);
    p3->addWidget(grupo3);
    Panel3->setFixedHeight(112);
    return Panel3;
}

QWidget *TUPanel::CrearBusqueda()
{
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    auto *grupo4 = new QGroupBox(QStringLiteral(" Búsquedas de solicitudes "), Panel4);
    grupo4->setObjectName(QStringLiteral("GroupBox4"));
    auto *g4 = new QGridLayout(grupo4);
    bnliquidacion = new QRadioButton(QStringLiteral("Por Nº de autoliquidación"), grupo4);
    bnliquidacion->setObjectName(QStringLiteral("bnliquidacion"));
    bnliquidacion->setChecked(true);
    bspasivo = new QRadioButton(QStringLiteral("Por sujeto pasivo"), grupo4);
    bspasivo->setObjectName(QStringLiteral("bspasivo"));
    Tnliquidacion = new QLineEdit(grupo4);
    Tnliquidacion->setObjectName(QStringLiteral("Tnliquidacion"));
    tspasivo = new QLineEdit(grupo4);
    tspasivo->setObjectName(QStringLiteral("tspasivo"));
    g4->addWidget(bnliquidacion, 0, 0);
    g4->addWidget(Tnliquidacion, 0, 1);
    g4->addWidget(bspasivo, 1, 0);
    g4->addWidget(tspasivo, 1, 1);
    p4->addWidget(grupo4);
    return Panel4;
}

void TUPanel::Conectar()
{
    const std::pair<const char *, void (TUPanel::*)()> comandos[] = {
        {"Nova", &TUPanel::NovaExecute},         {"Obrir", &TUPanel::ObrirExecute},
        {"Eliminar", &TUPanel::EliminarExecute}, {"Importar", &TUPanel::ImportarExecute},
        {"Exportar", &TUPanel::ExportarExecute}, {"Salir", &TUPanel::SalirExecute},
        {"Duplicar", &TUPanel::DuplicarExecute}, {"Renombrar", &TUPanel::RenombrarExecute},
        {"Buscar", &TUPanel::BuscarExecute},
    };
    // Each command first gives its button its plain look: no button stays lit behind the
    // command's modal windows and messages.
    for (const auto &[nombre, comando] : comandos) {
        QAction *accion = Accion(QString::fromLatin1(nombre));
        connect(accion, &QAction::triggered, this, [this, accion, comando = comando] {
            soltarBotones(accion);
            (this->*comando)();
        });
    }
    connect(cuadro, &QTreeWidget::itemDoubleClicked, this, &TUPanel::ObrirExecute);
    connect(cuadro->header(), &QHeaderView::sectionClicked, this, &TUPanel::cuadroColumnClick);
    connect(bnliquidacion, &QRadioButton::clicked, this, &TUPanel::bnliquidacionClick);
    connect(bspasivo, &QRadioButton::clicked, this, &TUPanel::bnliquidacionClick);
    for (QLineEdit *e : {Tnliquidacion, tspasivo}) {
        connect(e, &QLineEdit::returnPressed, this, &TUPanel::Refrescar);
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    }
    connect(Button1, &QPushButton::clicked, this, &TUPanel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TUPanel::Button2Click);
    // Not a zero interval: a timer always due would keep the window from being repainted
    // between slices.
    m_relleno->setInterval(1);
    connect(m_relleno, &QTimer::timeout, this, &TUPanel::Rellenar);
}

TUPanel::~TUPanel()
{
    DescartarPorMostrar();
    gestor::desechar(std::move(m_listado));
}

QAction *TUPanel::Accion(const QString &nombre) const
{
    for (QAction *a : m_acciones) {
        if (a->objectName() == nombre)
            return a;
    }
    return nullptr;
}

int TUPanel::Idioma() const
{
    return m_principal ? m_principal->Idioma() : 0;
}

QString TUPanel::Carpeta() const
{
    return carpetaSolicitudes();
}

QString TUPanel::CarpetaPrograma() const
{
    return m_principal ? m_principal->CarpetaPrograma() : QString();
}

QString TUPanel::OtroNombre()
{
    TForm4 otro(this);
    otro.exec();
    return otro.Cancelado ? QString() : otro.Edit1->text();
}

void TUPanel::AvisoCarpetaOcupada(const QString &nombre, bool renombrando)
{
    dialogos::mensaje(this, TFPrincipal::Titulo(),
                      textoCarpetaOcupada(Idioma(), nombre, renombrando),
                      dialogos::Icono::Informacion, QMessageBox::Ok);
}

QString TUPanel::Extension() const
{
    return m_principal ? m_principal->GetExtension() : QStringLiteral(".qlm");
}

void TUPanel::Aviso(const QString &castellano, const QString &valenciano)
{
    dialogos::mensaje(this, TFPrincipal::Titulo(), porIdioma(Idioma(), castellano, valenciano),
                      dialogos::Icono::Informacion, QMessageBox::Ok);
}

bool TUPanel::Pregunta(const QString &texto)
{
    return dialogos::mensaje(this, TFPrincipal::Titulo(), texto, dialogos::Icono::Informacion,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TUPanel::CargarTextos()
{
    if (!m_principal)
        return;
    const QDomElement seccion = obNodoElement(
        QStringLiteral("Panel"), m_principal->TextosInterfaz().dom().documentElement());
    if (seccion.isNull())
        return;
    auto texto = [&seccion](const QString &nombre) { return obTextoElemento(nombre, seccion); };
    setWindowTitle(texto(QStringLiteral("Tabla_Caption")));
    for (QAction *a : std::as_const(m_acciones)) {
        a->setText(texto(a->objectName() + QStringLiteral("_Caption")));
        // Kept as read: an action without a hint shows its caption as its tip.
        const QString pista = texto(a->objectName() + QStringLiteral("_Hint"));
        m_pistas.insert(a->objectName(), pista);
        ponerPista(a, pista);
    }
    QStringList columnas;
    for (int i = 0; i < 3; ++i)
        columnas.append(texto(QStringLiteral("cuadro_Columns") + QString::number(i)));
    cuadro->setHeaderLabels(columnas);
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l != Ltotales && !l->objectName().isEmpty()) {
            // The texts file is the installation's, edited by hand: its captions are text.
            l->setTextFormat(Qt::PlainText);
            l->setText(texto(l->objectName() + QStringLiteral("_Caption")));
        }
    }
    for (QGroupBox *g : findChildren<QGroupBox *>())
        g->setTitle(texto(g->objectName() + QStringLiteral("_Caption")));
    for (QRadioButton *r : findChildren<QRadioButton *>())
        r->setText(texto(r->objectName() + QStringLiteral("_Caption")));
    Memo1->setPlainText(texto(QStringLiteral("Memo1_Lines")));
    ayuda->clear();
    m_paginaAyuda = texto(QStringLiteral("ayuda_Caption"));
    if (!m_paginaAyuda.isEmpty()) {
        const QString ruta = TFAyuda00::RutaAyuda(m_principal->CarpetaPrograma(), m_paginaAyuda);
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            ayuda->setHtml(QString::fromUtf8(f.readAll()));
    }
}

void TUPanel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Ascendente = true;
    // An operation that a crash interrupted is finished or undone before anything is listed.
    gestor::recuperar(Carpeta(), Extension());
    // The window appears first: even walking the folder waits for the event loop, and every
    // row comes through it.
    m_relleno->stop();
    DescartarPorMostrar();
    m_lista.clear();
    cuadro->clear();
    // The files are read from now on, while the window is drawn; the rows come after.
    NuevoListado();
    m_rellenoPendiente = true;
    // Should no paint come (a window kept off the screen), the rows come all the same.
    QTimer::singleShot(200, this, [this] {
        if (m_rellenoPendiente && !m_relleno->isActive())
            m_relleno->start();
    });
}

bool TUPanel::event(QEvent *event)
{
    const bool hecho = QDialog::event(event);
    // The folder is walked once the window has been drawn for the first time.
    if (event->type() == QEvent::Paint && m_rellenoPendiente && !m_relleno->isActive())
        m_relleno->start();
    return hecho;
}

void TUPanel::hideEvent(QHideEvent *event)
{
    m_relleno->stop();
    QDialog::hideEvent(event);
}

void TUPanel::Refrescar()
{
    IniciarRelleno(kPrimerTramo);
}

bool TUPanel::Rellenando() const
{
    return m_rellenoPendiente || m_listado != nullptr;
}

void TUPanel::NuevoListado()
{
    std::optional<gestor::Busqueda> busqueda;
    if (Accion(QStringLiteral("Buscar"))->isChecked()) {
        busqueda = bnliquidacion->isChecked()
                       ? gestor::Busqueda{QStringLiteral("Nliquidacion"), Tnliquidacion->text()}
                       : gestor::Busqueda{QStringLiteral("spnomraz"), tspasivo->text()};
    }
    if (!m_crypto)
        m_crypto = std::make_unique<TCrypto>();
    gestor::desechar(std::move(m_listado));
    m_listado = std::make_unique<gestor::Listado>(Carpeta(), *m_crypto, busqueda,
                                                  gestor::Listado::Recorrido::Aparte);
}

void TUPanel::IniciarRelleno(qsizetype primerTramo)
{
    m_relleno->stop();
    // The listing begun when the window was shown goes on; any other start reads afresh.
    if (!m_rellenoPendiente || !m_listado)
        NuevoListado();
    m_rellenoPendiente = false;
    DescartarPorMostrar();
    m_lista.clear();
    m_lista.reserve(m_listado->pendientes());
    cuadro->clear();
    m_listado->avanzar(m_lista, primerTramo);
    AnadirFilas(0);
    ActualizarTotales();
    if (m_listado->terminado())
        RellenoTerminado();
    else
        m_relleno->start();
}

void TUPanel::Rellenar()
{
    if (m_rellenoPendiente) {
        // The folder is walked aside; the loop runs on until the walk is done.
        if (m_listado && !m_listado->recorrido())
            return;
        IniciarRelleno(0);
        // The threads have been reading since the window was shown: the first rows come in
        // this same pass rather than one turn of the loop later.
    }
    if (!m_listado) {
        m_relleno->stop();
        return;
    }
    // A batch for a large tree is added in a pass that reads nothing.
    if (LoteListo()) {
        MostrarFilas();
        if (m_listado->terminado())
            RellenoTerminado();
        return;
    }
    // The limit holds inside the reading too: a file a reading thread still holds is left for
    // the next slice rather than waited for.
    const QDeadlineTimer limite(kTramoMs, Qt::PreciseTimer);
    do {
        const qsizetype desde = m_porMostrar.size();
        m_listado->avanzar(m_porMostrar, kPaso, limite);
        m_filasPorMostrar.append(Filas(m_porMostrar, desde));
    } while (!m_listado->terminado() && !limite.hasExpired());
    if (cuadro->topLevelItemCount() < kFilasLigeras && !m_porMostrar.isEmpty())
        MostrarFilas();
    if (m_listado->terminado() && m_porMostrar.isEmpty())
        RellenoTerminado();
}

bool TUPanel::LoteListo() const
{
    return !m_porMostrar.isEmpty() &&
           (m_listado->terminado() ||
            m_porMostrar.size() >=
                std::max(kPaso, qsizetype(cuadro->topLevelItemCount()) / kFraccionLote));
}

void TUPanel::MostrarFilas()
{
    m_lista.append(std::move(m_porMostrar));
    m_porMostrar.clear();
    cuadro->addTopLevelItems(m_filasPorMostrar);
    m_filasPorMostrar.clear();
    ActualizarTotales();
}

void TUPanel::DescartarPorMostrar()
{
    qDeleteAll(m_filasPorMostrar);
    m_filasPorMostrar.clear();
    m_porMostrar.clear();
}

void TUPanel::TerminarRelleno()
{
    if (m_rellenoPendiente)
        IniciarRelleno(0);
    if (!m_listado)
        return;
    m_relleno->stop();
    const qsizetype desde = m_porMostrar.size();
    m_listado->avanzar(m_porMostrar, m_listado->pendientes());
    m_filasPorMostrar.append(Filas(m_porMostrar, desde));
    MostrarFilas();
    RellenoTerminado();
}

void TUPanel::RellenoTerminado()
{
    m_relleno->stop();
    gestor::desechar(std::move(m_listado));
    // What a benchmark of the whole program waits for: the list whole, as the user sees it,
    // with the states it shows.
    if (lcGestor().isInfoEnabled()) {
        int presentadas = 0;
        int validadas = 0;
        int danadas = 0;
        for (const gestor::Entrada &e : std::as_const(m_lista)) {
            presentadas += e.estado == gestor::Estado::Presentada ? 1 : 0;
            validadas += e.estado == gestor::Estado::Validada ? 1 : 0;
            danadas += e.estado == gestor::Estado::Danado ? 1 : 0;
        }
        qCInfo(lcGestor, "lista completa: %lld filas: %d presentadas, %d validadas, %d danadas",
               static_cast<long long>(m_lista.size()), presentadas, validadas, danadas);
    }
}

void TUPanel::Reconstruir()
{
    cuadro->clear();
    AnadirFilas(0);
    ActualizarTotales();
}

void TUPanel::AnadirFilas(qsizetype desde)
{
    cuadro->addTopLevelItems(Filas(m_lista, desde));
}

QList<QTreeWidgetItem *> TUPanel::Filas(const QList<gestor::Entrada> &entradas, qsizetype desde)
{
    const QString danado =
        porIdioma(Idioma(),
                  QStringLiteral("Informe dañado: no se puede leer. Puede exportarlo o "
                                 "eliminarlo."),
                  QStringLiteral("Informe danyat: no es pot llegir. Pot exportar-lo o "
                                 "eliminar-lo."));
    const QString marcaDanado =
        QStringLiteral("  (") +
        porIdioma(Idioma(), QStringLiteral("dañado"), QStringLiteral("danyat")) + u')';
    QList<QTreeWidgetItem *> filas;
    filas.reserve(entradas.size() - desde);
    for (qsizetype i = desde; i < entradas.size(); ++i) {
        const gestor::Entrada &e = entradas[i];
        auto *item =
            new QTreeWidgetItem({e.nombre, m_fechas.texto(e.fecha), gestor::textoEstado(e.estado)});
        item->setTextAlignment(1, Qt::AlignCenter);
        QColor color = Qt::red;
        if (e.estado == gestor::Estado::Presentada)
            color = Qt::black;
        else if (e.estado == gestor::Estado::Validada)
            color = Qt::darkGreen;
        else if (e.estado == gestor::Estado::Danado)
            color = Qt::gray;
        for (int c = 0; c < 3; ++c)
            item->setForeground(c, color);
        if (e.estado == gestor::Estado::Danado) {
            QFont cursiva = item->font(0);
            cursiva.setItalic(true);
            for (int c = 0; c < 3; ++c) {
                item->setToolTip(c, danado);
                item->setFont(c, cursiva);
            }
            // Beside the name, where the column has room for it; the date column has none.
            item->setText(0, e.nombre + marcaDanado);
        }
        filas.append(item);
    }
    return filas;
}

void TUPanel::ActualizarTotales()
{
    Ltotales->setText(QString::number(m_lista.size()));
    cuadro->setColumnWidth(0, m_lista.size() < 14 ? 265 : 247);
}

int TUPanel::Flecha(int columna) const
{
    return columna >= 0 && columna < 3 ? m_flechas[columna] : -1;
}

void TUPanel::cuadroColumnClick(int columna)
{
    if (columna > 1)
        return;
    Ascendente = m_flechas[columna] == -1 ? true : !Ascendente;
    for (int &f : m_flechas)
        f = -1;
    m_flechas[columna] = Ascendente ? 1 : 0;
    cuadro->header()->setSortIndicator(columna,
                                       Ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    TerminarRelleno();
    if (m_lista.isEmpty())
        return;
    gestor::ordenar(m_lista, columna == 0 ? gestor::Orden::Nombre : gestor::Orden::Fecha,
                    Ascendente);
    Reconstruir();
}

QList<int> TUPanel::Seleccionadas() const
{
    QList<int> filas;
    for (int i = 0; i < cuadro->topLevelItemCount(); ++i) {
        if (cuadro->topLevelItem(i)->isSelected())
            filas.append(i);
    }
    return filas;
}

bool TUPanel::Abierto(const QString &nombre) const
{
    if (!m_principal)
        return false;
    for (QWidget *w : m_principal->VentanasHijas()) {
        const auto *v = dynamic_cast<const IVentanaInforme *>(w);
        if (v && v->InformeAbierto().compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int TUPanel::ComprobarVersion(const gestor::Entrada &entrada)
{
    const TCrypto crypto;
    try {
        return gestor::ComprobarVersionFichero(
            entrada.ruta, crypto,
            m_principal ? m_principal->GetAplicacion() : QStringLiteral("QUELM07"),
            m_principal ? m_principal->GetFechaVersion() : QStringLiteral("06/09/2007"));
    } catch (const xml::XmlError &) {
        Refrescar();
        throw;
    }
}

void TUPanel::ApagarBusqueda()
{
    QAction *buscar = Accion(QStringLiteral("Buscar"));
    if (buscar->isChecked()) {
        buscar->setChecked(false);
        BuscarExecute();
    }
}

void TUPanel::NovaExecute()
{
    TNsolicitud dialogo(this);
    dialogo.exec();
    Refrescar();
}

void TUPanel::ObrirExecute()
{
    const QList<int> filas = Seleccionadas();
    const QList<gestor::Entrada> lista = m_lista;
    try {
        for (int fila : filas) {
            const gestor::Entrada &e = lista[fila];
            if (Abierto(e.nombre))
                continue;
            const TCrypto crypto;
            informe::ComprobarFormatoFichero(e.ruta, crypto);
            const int version = ComprobarVersion(e);
            if (version != 0) {
                Aviso(kNoPertenece, kNoPerteneceVal);
                Refrescar();
                return;
            }
            if (!m_principal || !m_principal->CrearVentanaInforme)
                continue;
            hide();
            m_principal->CrearVentanaInforme(e.nombre);
        }
    } catch (const std::exception &ex) {
        show();
        const QString motivo = QString::fromUtf8(ex.what());
        Aviso(QStringLiteral("No se ha podido abrir el archivo. Compruebe que el archivo existe y "
                             "tiene permisos de acceso.") +
                  u' ' + motivo,
              QStringLiteral("No s'ha pogut obrir l'arxiu. Comprovi que l'arxiu existeix i te "
                             "permisos d'acces.") +
                  u' ' + motivo);
        return;
    }
    bool hayVentana = false;
    if (m_principal) {
        for (QWidget *w : m_principal->VentanasHijas())
            hayVentana = hayVentana || dynamic_cast<IVentanaInforme *>(w);
    }
    if (!hayVentana) {
        show();
        Aviso(QStringLiteral("Tiene que seleccionar un informe para poderlo abrir."),
              QStringLiteral("Te que seleccionar un informe per poder-lo obrir."));
        return;
    }
    accept();
}

void TUPanel::EliminarExecute()
{
    const QList<int> filas = Seleccionadas();
    if (filas.isEmpty()) {
        Aviso(kSeleccionar, kSeleccionarVal);
        return;
    }
    if (!Pregunta(porIdioma(Idioma(),
                            QStringLiteral("¿Está seguro que quiere eliminar los informes "
                                           "seleccionados?"),
                            QStringLiteral("Està segur que desitja eliminar els informes "
                                           "seleccionats?"))))
        return;
    bool fallo = false;
    bool abierto = false;
    for (int fila : filas) {
        const gestor::Entrada &e = m_lista[fila];
        if (Abierto(e.nombre)) {
            Aviso(QStringLiteral("No se puede eliminar un informe mientras esté abierto."),
                  QStringLiteral("No es pot eliminar un informe mentres estigui obert"));
            abierto = true;
            break;
        }
        if (!QFile::remove(e.ruta)) {
            fallo = true;
            continue;
        }
        // Its PDFs go with it: a later report of the same name must never be shown them.
        for (const QString &pdf : conversion::documentosGenerados(CarpetaPrograma(), e.nombre))
            QFile::remove(pdf);
        if (!fallo) {
            QStringList fallos;
            gestor::BorrarCarpetaAnexos(Carpeta(), e.nombre, &fallos);
            for (const QString &f : std::as_const(fallos))
                dialogos::mensaje(this, TFPrincipal::Titulo(), f, dialogos::Icono::Informacion,
                                  QMessageBox::Ok);
        }
    }
    ApagarBusqueda();
    Refrescar();
    if (fallo && !abierto)
        Aviso(QStringLiteral("Alguno de los informes no han sido borrados. Compruebe que existen "
                             "los archivos o tenga permisos de acceso."),
              QStringLiteral("Algun dels informes no ha sigut eliminats. Comprovi que existisquen "
                             "els arxius o tinga permisos d'acces."));
}

void TUPanel::ImportarExecute()
{
    ApagarBusqueda();
    const QString carpetaPrograma = m_principal ? m_principal->CarpetaPrograma() : QString();
    const QStringList ficheros = dialogos::abrirFicheros(
        this, QStringLiteral("Importar"), carpetaPrograma,
        QStringLiteral("Archivos qlm (*") + Extension() + QStringLiteral(")"));
    if (ficheros.isEmpty())
        return;
    const QString ext = Extension();
    const TCrypto crypto;
    bool error = false;
    for (const QString &fichero : ficheros) {
        const QFileInfo info(fichero);
        int version = -1;
        if (info.fileName().endsWith(ext, Qt::CaseInsensitive)) {
            // A file that cannot be read is an error of the import, not a file of another
            // program: the import ends there, with what it copied before kept.
            try {
                version = gestor::ComprobarVersionFichero(
                    fichero, crypto, m_principal ? m_principal->GetAplicacion() : QString(),
                    m_principal ? m_principal->GetFechaVersion() : QString());
            } catch (const xml::XmlError &) {
                error = true;
                break;
            }
        }
        if (version == -1) {
            Aviso(QStringLiteral("El fichero no pertenece al programa."),
                  QStringLiteral("El fitxer no pertany al programa."));
            return;
        }
        QString nombre = info.fileName().left(info.fileName().size() - ext.size());
        QString objetivo;
        // Asked again until the name is one the manager can open and either free or, with the
        // user's yes, that of a report no window shows. An empty name skips the file.
        while (!nombre.isEmpty()) {
            if (!gestor::nombreAbrible(nombre)) {
                Aviso(QStringLiteral("El nombre '") + nombre +
                          QStringLiteral("' no es válido para un informe: como máximo 50 "
                                         "caracteres y sin puntos. Introduzca otro nombre."),
                      QStringLiteral("El nom '") + nombre +
                          QStringLiteral("' no és vàlid per a un informe: com a màxim 50 "
                                         "caràcters i sense punts. Introduïsca un altre nom."));
                nombre = OtroNombre();
                continue;
            }
            const QString existente = gestor::ficheroExistente(Carpeta(), nombre, ext);
            const gestor::Motivo motivo = existente.isEmpty()
                                              ? gestor::motivoOcupado(Carpeta(), nombre, ext)
                                              : gestor::Motivo::NombreOcupado;
            if (motivo == gestor::Motivo::Ninguno) {
                objetivo = QDir(Carpeta()).filePath(nombre + ext);
                break;
            }
            if (existente.isEmpty()) {
                // Something that is no report under the report's name (a link, even a broken
                // one) cannot be replaced; a folder of documents without its report would be
                // taken by a new report of that name as its own.
                if (motivo == gestor::Motivo::NombreOcupado)
                    dialogos::mensaje(this, TFPrincipal::Titulo(), textoNombreOcupado(Idioma()),
                                      dialogos::Icono::Informacion, QMessageBox::Ok);
                else
                    AvisoCarpetaOcupada(nombre, false);
                nombre = OtroNombre();
                continue;
            }
            if (Abierto(nombre)) {
                Aviso(QStringLiteral("No se puede sustituir el informe '") + nombre +
                          QStringLiteral("' mientras esté abierto. Introduzca otro nombre."),
                      QStringLiteral("No es pot substituir l'informe '") + nombre +
                          QStringLiteral("' mentre estiga obert. Introduïsca un altre nom."));
                nombre = OtroNombre();
                continue;
            }
            const QString pregunta =
                porIdioma(Idioma(), QStringLiteral("Ya hay un informe con el nombre '"),
                          QStringLiteral("Ja existeix un informe amb aquest nom '")) +
                nombre +
                porIdioma(Idioma(), QStringLiteral("'. ¿Desea sobreescribirlo?"),
                          QStringLiteral("'. Desitja sobreescriure-lo?"));
            if (Pregunta(pregunta)) {
                // The existing file keeps its name, and with it its documents.
                objetivo = existente;
                break;
            }
            nombre = OtroNombre();
        }
        if (objetivo.isEmpty())
            continue;
        if (!QDir().mkpath(Carpeta()) || !gestor::copiarCompleto(fichero, objetivo)) {
            error = true;
            break;
        }
    }
    if (error)
        Aviso(QStringLiteral("Ha ocurrido un error importando los documentos."),
              QStringLiteral("Ha ocorregut un error important els documents."));
    Refrescar();
}

void TUPanel::ExportarExecute()
{
    ApagarBusqueda();
    const QList<int> filas = Seleccionadas();
    if (filas.isEmpty()) {
        Aviso(kSeleccionar, kSeleccionarVal);
        return;
    }
    TSelDir seleccion(this);
    seleccion.exec();
    if (!seleccion.Aceptado)
        return;
    const QString carpeta = seleccion.Ruta->text();
    const QString ext = Extension().toUpper();
    bool error = false;
    for (int fila : filas) {
        const gestor::Entrada &e = m_lista[fila];
        // An existing file of that name in another case is the one asked about and replaced.
        const QString existente = gestor::ficheroExistente(carpeta, e.nombre, ext);
        const QString destino =
            existente.isEmpty() ? QDir(carpeta).filePath(e.nombre + ext) : existente;
        if (QFileInfo(destino).canonicalFilePath() == QFileInfo(e.ruta).canonicalFilePath())
            continue;
        if (existente.isEmpty()) {
            error = !gestor::copiarCompleto(e.ruta, destino) || error;
            continue;
        }
        const QString pregunta =
            destino + porIdioma(Idioma(), QStringLiteral(" ya existe. ¿Desea sobreescribirlo?"),
                                QStringLiteral(" ja existis. Desitja sobreescriure-la?"));
        if (Pregunta(pregunta)) {
            error = !gestor::copiarCompleto(e.ruta, destino) || error;
            continue;
        }
        QString otro = dialogos::guardarFichero(this, QStringLiteral("Exportar"), carpeta,
                                                QStringLiteral("Archivos SALDRO 2005 (*.imp)"));
        if (otro.isEmpty())
            continue;
        const QFileInfo info(otro);
        otro = QDir(info.path()).filePath(info.completeBaseName() + ext);
        error = !gestor::copiarCompleto(e.ruta, otro) || error;
    }
    if (error)
        Aviso(QStringLiteral("Ha ocurrido un error exportando los documentos."),
              QStringLiteral("Ha ocorregut un error exportant els documents."));
}

void TUPanel::DuplicarExecute()
{
    const QList<int> filas = Seleccionadas();
    const QList<gestor::Entrada> lista = m_lista;
    const TCrypto crypto;
    try {
        for (int fila : filas) {
            const gestor::Entrada &e = lista[fila];
            const int version = ComprobarVersion(e);
            if (version == -1) {
                Aviso(kNoPertenece, QStringLiteral("Aquest informe no pertany a este programa."));
                Refrescar();
                continue;
            }
            if (version == 1) {
                Aviso(QStringLiteral("Este informe pertenece a una versión anterior de la "
                                     "aplicación."),
                      QStringLiteral("Aquest informe pertany a una versió anterior de "
                                     "l'aplicació."));
                Refrescar();
                continue;
            }
            const QString copia = gestor::nombreCopia(Carpeta(), e.nombre, Extension());
            QString motivo;
            if (gestor::duplicarInforme(Carpeta(), e.nombre, copia, Extension(), crypto, &motivo) !=
                gestor::Motivo::Ninguno)
                throw xml::XmlError(motivo);
        }
    } catch (const std::exception &) {
        Aviso(QStringLiteral("No se ha podido duplicar el fichero. Compruebe que el fichero "
                             "existe y tiene permisos de acceso."),
              QStringLiteral("No s'ha pogut duplicar el fitxer. Comprovi que el fitxer existeix "
                             "i té permisos d'accés."));
    }
    // Once for all the copies: listing the folder costs far more than one copy.
    Refrescar();
}

void TUPanel::RenombrarExecute()
{
    const QList<int> filas = Seleccionadas();
    const QList<gestor::Entrada> lista = m_lista;
    try {
        for (int fila : filas) {
            const gestor::Entrada &e = lista[fila];
            const int version = ComprobarVersion(e);
            if (version == -1) {
                Aviso(kNoPertenece, kNoPerteneceVal);
                Refrescar();
                return;
            }
            TFRenombre dialogo(e.nombre, this);
            dialogo.exec();
            if (!dialogo.Aceptado)
                continue;
            const QString nuevo = dialogo.nombre()->text();
            // Report and folder move together or not at all; a taken name is told as such.
            switch (gestor::renombrarInforme(Carpeta(), e.nombre, nuevo, Extension())) {
            case gestor::Motivo::Ninguno:
                break;
            case gestor::Motivo::NombreOcupado:
                Aviso(QStringLiteral("Ya existe una solicitud con este nombre."),
                      QStringLiteral("Ya existe una solicitud con este nombre."));
                continue;
            case gestor::Motivo::CarpetaOcupada:
                AvisoCarpetaOcupada(nuevo, true);
                continue;
            default:
                throw xml::XmlError(e.ruta);
            }
            // Its PDFs follow it; none of another report may stay under the new name.
            const QStringList antes = conversion::documentosGenerados(CarpetaPrograma(), e.nombre);
            const QStringList despues = conversion::documentosGenerados(CarpetaPrograma(), nuevo);
            for (qsizetype i = 0; i < antes.size() && i < despues.size(); ++i) {
                QFile::remove(despues[i]);
                QFile::rename(antes[i], despues[i]);
            }
            if (m_principal) {
                for (QWidget *w : m_principal->VentanasHijas()) {
                    auto *v = qobject_cast<TFSolicitud *>(w);
                    if (v && v->NombreInforme == e.nombre)
                        v->CambiarNombre(nuevo);
                }
            }
        }
    } catch (const std::exception &) {
        Aviso(QStringLiteral("No se ha podido renombrar el fichero. Compruebe que el fichero "
                             "existe y tiene permisos de acceso."),
              QStringLiteral("No s'ha pogut renomenar el fitxer. Comprove que el fitxer existeix "
                             "i té permisos d'accés."));
    }
    Refrescar();
}

void TUPanel::BuscarExecute()
{
    if (Accion(QStringLiteral("Buscar"))->isChecked()) {
        Panel4->setFixedHeight(112);
        Panel4->show();
        Panel3->setFixedHeight(1);
        Panel3->hide();
        return;
    }
    Refrescar();
    Panel4->setFixedHeight(1);
    Panel4->hide();
    Panel3->setFixedHeight(112);
    Panel3->show();
}

void TUPanel::bnliquidacionClick()
{
    // The search edit in use has the colour of a field to fill, the other one a grey.
    const QColor activo(0xFE, 0xF4, 0xCD);   // colour number 13497598 (low byte red)
    const QColor inactivo(0xD9, 0xD8, 0xDA); // colour number 14342361
    auto poner = [](QLineEdit *e, bool activa, const QColor &color) {
        if (!activa || e->palette().color(QPalette::Base) != color)
            e->clear();
        e->setEnabled(activa);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, color);
        e->setPalette(p);
    };
    const bool liquidacion = bnliquidacion->isChecked();
    poner(liquidacion ? Tnliquidacion : tspasivo, true, activo);
    poner(liquidacion ? tspasivo : Tnliquidacion, false, inactivo);
}

void TUPanel::SalirExecute()
{
    reject();
}

QList<std::pair<QString, QString>> TUPanel::TextosActuales() const
{
    QList<std::pair<QString, QString>> t;
    t.append({QStringLiteral("Tabla_Caption"), windowTitle()});
    for (QAction *a : m_acciones) {
        t.append({a->objectName() + QStringLiteral("_Caption"), a->text()});
        t.append({a->objectName() + QStringLiteral("_Hint"), m_pistas.value(a->objectName())});
    }
    for (int i = 0; i < 3; ++i)
        t.append(
            {QStringLiteral("cuadro_Columns") + QString::number(i), cuadro->headerItem()->text(i)});
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l != Ltotales && !l->objectName().isEmpty())
            t.append({l->objectName() + QStringLiteral("_Caption"), l->text()});
    }
    for (QGroupBox *g : findChildren<QGroupBox *>())
        t.append({g->objectName() + QStringLiteral("_Caption"), g->title()});
    for (QRadioButton *r : findChildren<QRadioButton *>())
        t.append({r->objectName() + QStringLiteral("_Caption"), r->text()});
    t.append({QStringLiteral("Memo1_Lines"), Memo1->toPlainText()});
    t.append({QStringLiteral("ayuda_Caption"), m_paginaAyuda});
    return t;
}

bool TUPanel::Button1Click()
{
    // Every text as its element's character data: the five marks XML reserves are written
    // as references, and characters no document can carry are left out.
    auto escapar = [](const QString &texto) { return EscaparXML(xml::storableText(texto)); };
    QString texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n<Panel>\n");
    for (const auto &[nombre, valor] : TextosActuales())
        texto += u'<' + nombre + u'>' + escapar(valor) + QStringLiteral("</") + nombre +
                 QStringLiteral(">\n");
    texto += QStringLiteral("</Panel>\n</xml>\n");
    const QString ruta = QDir::current().filePath(QStringLiteral("panel.xml"));
    QString razon;
    if (writeFileAtomically(ruta, texto.toUtf8(), &razon))
        return true;
    dialogos::mensaje(this, TFPrincipal::Titulo(), cifrado::textoNoSeEscribe(ruta, razon),
                      dialogos::Icono::Informacion, QMessageBox::Ok);
    return false;
}

void TUPanel::Button2Click()
{
    TerminarRelleno();
    const TCrypto crypto;
    gestor::aplicarResultado(m_principal ? m_principal->CarpetaPrograma() : QString(), Carpeta(),
                             m_lista, crypto);
    Refrescar();
}

} // namespace qlm
