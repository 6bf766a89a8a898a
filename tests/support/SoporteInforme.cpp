/*
 * Provides a small report window to test the report code on: a main window object that registers
 * itself as the global `FPrincipal`, a page with one control for each kind of rule, two simple
 * pages, and the window that holds them in tabs. The pages only create controls, name them and
 * install the shared behaviours; checking, saving and page changes run through the program's own
 * functions. A `PrincipalPrueba` must be alive before the window saves, because `Guardar` takes
 * the error list from `FPrincipal()`.
 */
#include "tests/support/SoporteInforme.h"

#include "core/InformeFichero.h"
#include "gui/Dialogos.h"
#include "report/Componentes.h"
#include "report/CustomTabla.h"
#include "report/GeneracionPDF.h"
#include "report/UComportamientos.h"
#include "report/UControlesEx.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace qlm;

namespace prueba {

void teclear(QWidget *control, const QString &texto)
{
    // The key code is the capital's code point, which Qt's key values share for Latin-1, while the
    // text keeps its case: "é" goes out as Key_Eacute with the text "é". No Shift is sent, even
    // for capitals.
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

PrincipalPrueba::PrincipalPrueba(const QString &carpeta_) : carpeta(carpeta_)
{
    // The slash is put on before any path is built, as folder names are simply appended to
    // `carpeta`.
    if (!carpeta.endsWith(u'/'))
        carpeta += u'/';
    QDir().mkpath(carpetaSolicitudes());
    QDir().mkpath(carpeta + QStringLiteral("Listas"));
    textos = xml::XmlDocument::withDeclaration();
    setFPrincipal(this);
}

PrincipalPrueba::~PrincipalPrueba()
{
    // Cleared only if it is still this object, so that a main window registered later keeps its
    // place.
    if (FPrincipal() == this)
        setFPrincipal(nullptr);
}

bool PrincipalPrueba::crearInforme(const QString &nombre) const
{
    return informe::crearInformeNuevo(rutaInforme(nombre),
                                      {GetAplicacion(), GetFechaVersion(), GetVersion()});
}

namespace {

// Makes a control at a fixed place with no layout; the parent owns it, and the object name is what
// it can be found by.
template <class T>
T *poner(QWidget *padre, const QString &nombre, int x, int y, int ancho, int alto)
{
    auto *w = new T(padre);
    w->setObjectName(nombre);
    w->setGeometry(x, y, ancho, alto);
    return w;
}

TPBEditEx *campo(QWidget *padre, const QString &nombre, int y, const QString &etiqueta,
                 bool obligado)
{
    auto *e = poner<TPBEditEx>(padre, nombre, 10, y, 200, 20);
    e->SetNombreCampo(etiqueta);
    e->SetObligado(obligado);
    return e;
}

} // namespace

FramePrueba::FramePrueba(QWidget *parent) : TFrame_base(parent)
{
    setObjectName(QStringLiteral("Frame_pag11"));
    auto *disposicion = new QVBoxLayout(this);
    caja = new QScrollArea(this);
    caja->setObjectName(QStringLiteral("ScrollBox1"));
    disposicion->addWidget(caja);
    // Has no parent until setWidget below hands it to the scroll area. With no layout inside, its
    // minimum size is what makes it taller than the 600-pixel window and gives the area something
    // to scroll.
    auto *hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("fondo"));
    hoja->setMinimumSize(700, 1400);

    grupoSexo = new TGrupoEx(this);
    grupoSexo->setObjectName(QStringLiteral("grupoSexo"));
    grupoSexo->SetNombre(QStringLiteral("Sexo"));
    grupoSexo->SetObligado(true);
    // One object shared by `nombre`, `nif`, `mem1` and the group of check boxes.
    codPuntos1 = new TCodPuntos(this);
    codPuntos1->setObjectName(QStringLiteral("CodPuntos1"));

    nombre =
        campo(hoja, QStringLiteral("nombre"), 10, QStringLiteral("Nombre del trabajador"), true);
    nombre->SetCodPuntos(codPuntos1);
    nif = campo(hoja, QStringLiteral("nif"), 40, QStringLiteral("NIF"), false);
    nif->SetCodPuntos(codPuntos1);
    fechaac =
        campo(hoja, QStringLiteral("fechaac"), 70, QStringLiteral("Fecha del accidente"), true);
    telefono = campo(hoja, QStringLiteral("telefono"), 100, QStringLiteral("Teléfono"), false);
    empresa = campo(hoja, QStringLiteral("empresa"), 130, QStringLiteral("Empresa"), false);
    cifempresa =
        campo(hoja, QStringLiteral("cifempresa"), 160, QStringLiteral("CIF de la empresa"), true);
    Bcif = poner<QPushButton>(hoja, QStringLiteral("Bcif"), 220, 160, 30, 20);
    // A control named in SetObligadoSi needs its change signal connected to
    // ActualizarDependientes, as is done for `empresa` and `baja` at the end of this constructor.
    cifempresa->SetObligadoSi(empresa);
    cifempresa->SetCompoFoco(Bcif);
    baja = poner<TCheckBoxEx>(hoja, QStringLiteral("baja"), 10, 190, 100, 20);
    diasbaja = campo(hoja, QStringLiteral("diasbaja"), 220, QStringLiteral("Días de baja"), true);
    diasbaja->SetObligadoSi(baja);
    obsbaja = poner<TMemoEx>(hoja, QStringLiteral("obsbaja"), 10, 250, 300, 40);
    obsbaja->SetObligadoSi(baja);
    obsbaja->SetNombreCampo(QStringLiteral("Observaciones de la baja"));
    obsbaja->SetObligado(true);
    // Mandatory and disabled at once: the case of a required field that the user cannot type in.
    municipio = campo(hoja, QStringLiteral("municipio"), 300, QStringLiteral("Municipio"), true);
    municipio->setEnabled(false);
    ponerColor(municipio, colorBlanco());
    mem1 = poner<TMemoEx>(hoja, QStringLiteral("mem1"), 10, 330, 300, 200);
    mem1->SetObligado(true);
    mem1->SetNombreCampo(QStringLiteral("Descripción del accidente"));
    mem1->SetCodPuntos(codPuntos1);
    hombre = poner<TCheckBoxEx>(hoja, QStringLiteral("hombre"), 10, 540, 80, 20);
    mujer = poner<TCheckBoxEx>(hoja, QStringLiteral("mujer"), 100, 540, 80, 20);
    otro = poner<TCheckBoxEx>(hoja, QStringLiteral("otro"), 190, 540, 80, 20);
    // The obligation lies on the group, not on the boxes, none of which is set as mandatory
    // itself.
    for (TCheckBoxEx *c : {hombre, mujer, otro})
        c->SetGrupo(grupoSexo);
    grupoSexo->SetCodPuntos(codPuntos1);
    tipovia = poner<QComboBox>(hoja, QStringLiteral("tipovia"), 10, 570, 150, 20);
    tipovia->addItems(
        {QStringLiteral("Calle"), QStringLiteral("Avenida"), QStringLiteral("Plaza")});
    // Adding items to an empty combo selects the first one; -1 takes it back to no choice.
    tipovia->setCurrentIndex(-1);
    c2_ctf = poner<QTableWidget>(hoja, QStringLiteral("c2_ctf"), 10, 600, 600, 120);
    c2_ctf->setColumnCount(2);
    c2_ctf->setRowCount(2);
    c2_ctf->setColumnWidth(0, 300);
    c2_ctf->setColumnWidth(1, 280);
    mem2_2 = poner<QTableWidget>(hoja, QStringLiteral("mem2_2"), 10, 730, 600, 120);
    mem2_2->setColumnCount(4);
    mem2_2->setRowCount(1);
    for (int c = 0; c < 3; ++c)
        mem2_2->setColumnWidth(c, 180);
    // The last column has no width, so its cells exist but are not seen.
    mem2_2->setColumnWidth(3, 0);
    tabla = poner<CustomTabla>(hoja, QStringLiteral("tabla"), 0, 0, 0, 0);
    tabla->SetPrefijo(QStringLiteral("tabla"));
    tabla->SetPrefijoEtiqueta(QStringLiteral("et"));
    tabla->SetNombreCampo(QStringLiteral("Testigos"));
    // The names follow the prefixes set above, then row and column: row 1 stands at y = 870 with
    // "et1", "tabla10" and "tabla11", row 2 at y = 900 with "et2", "tabla20" and "tabla21".
    // Renaming a cell means changing the prefix too.
    for (int r = 1; r <= 2; ++r) {
        poner<QLabel>(hoja, QStringLiteral("et") + QString::number(r), 10, 840 + 30 * r, 30, 20);
        poner<TPBEdit>(hoja, QStringLiteral("tabla%1%2").arg(r).arg(0), 50, 840 + 30 * r, 150, 20);
        auto *combo = poner<QComboBox>(hoja, QStringLiteral("tabla%1%2").arg(r).arg(1), 210,
                                       840 + 30 * r, 150, 20);
        combo->addItems({QStringLiteral("Testigo"), QStringLiteral("Víctima")});
    }
    codiQLM_1 = poner<TImagen>(hoja, QStringLiteral("codiQLM_1"), 10, 950, 200, 50);
    btanterior = poner<QPushButton>(hoja, QStringLiteral("btanterior"), 10, 1010, 80, 24);
    Btsiguiente = poner<QPushButton>(hoja, QStringLiteral("Btsiguiente"), 100, 1010, 80, 24);
    caja->setWidget(hoja);

    InstalarComprobacion(nif, Comprobacion::NIF);
    InstalarComprobacion(fechaac, Comprobacion::Fecha);
    InstalarFiltroTeclas(fechaac, FiltroTeclas::Fecha);
    InstalarComprobacion(telefono, Comprobacion::Telefono);
    InstalarFiltroTeclas(telefono, FiltroTeclas::Telefono);
    InstalarLimiteLineas(mem1);
    InstalarRueda(caja, this);
    connect(empresa, &TPBEditEx::cambio, this,
            [this] { ActualizarDependientes(QStringLiteral("empresa")); });
    connect(baja, &QCheckBox::toggled, this,
            [this] { ActualizarDependientes(QStringLiteral("baja")); });
    connect(btanterior, &QPushButton::clicked, this, [this] { IrAPaginaAnterior(this); });
    connect(Btsiguiente, &QPushButton::clicked, this, [this] { IrAPaginaSiguiente(this); });
    // No signal has been emitted yet, so the dependent fields are brought into line with the
    // starting state by hand.
    ActualizarDependientes(QStringLiteral("empresa"));
    ActualizarDependientes(QStringLiteral("baja"));
}

FrameSencillo::FrameSencillo(const QString &prefijo, QWidget *parent) : TFrame_base(parent)
{
    // Here `campo` is the member, which hides the helper function of that name. The prefix keeps
    // field names apart between pages ("p5campo", "p3campo"), but the two buttons have the same
    // names on every page, so look them up from the page and not from the window.
    campo = new TPBEditEx(this);
    campo->setObjectName(prefijo + QStringLiteral("campo"));
    campo->setGeometry(10, 10, 200, 20);
    campo->SetObligado(true);
    campo->SetNombreCampo(QStringLiteral("Campo ") + prefijo);
    memo = new TMemoEx(this);
    memo->setObjectName(prefijo + QStringLiteral("memo"));
    memo->setGeometry(10, 40, 300, 60);
    btanterior = new QPushButton(this);
    btanterior->setObjectName(QStringLiteral("btanterior"));
    Btsiguiente = new QPushButton(this);
    Btsiguiente->setObjectName(QStringLiteral("Btsiguiente"));
    Btsiguiente->move(100, 110);
    btanterior->move(10, 110);
    connect(btanterior, &QPushButton::clicked, this, [this] { IrAPaginaAnterior(this); });
    connect(Btsiguiente, &QPushButton::clicked, this, [this] { IrAPaginaSiguiente(this); });
}

VentanaPrueba::VentanaPrueba(QWidget *parent) : TFSolicitud(parent)
{
    resize(800, 600);
    auto *disposicion = new QVBoxLayout(this);
    PCPrincipal = new QTabWidget(this);
    PCPrincipal->setObjectName(QStringLiteral("PCPrincipal"));
    disposicion->addWidget(PCPrincipal);
    // Wraps a page in a tab sheet; the layout and addTab give the page and the sheet, both made
    // without a parent, their owners.
    auto hoja = [this](const QString &nombre, QWidget *pagina) {
        auto *h = new QWidget;
        h->setObjectName(nombre);
        auto *l = new QVBoxLayout(h);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pagina);
        PCPrincipal->addTab(h, nombre);
    };
    pag1 = new FramePrueba;
    pag5 = new FrameSencillo(QStringLiteral("p5"));
    pag5->setObjectName(QStringLiteral("Frame_pag51"));
    pag3 = new FrameSencillo(QStringLiteral("p3"));
    pag3->setObjectName(QStringLiteral("Frame_pag31"));
    // The tabs stand in the order 1, 5, 3, so a tab's index does not follow from its number.
    hoja(QStringLiteral("AdvTabS1"), pag1);
    hoja(QStringLiteral("AdvTabS5"), pag5);
    hoja(QStringLiteral("AdvTabS3"), pag3);
}

void VentanaPrueba::GenerarInforme()
{
    TGeneracionPDF::Generar(this, conversion::Documento::Informe);
}

void VentanaPrueba::GenerarBorrador()
{
    TGeneracionPDF::Generar(this, conversion::Documento::Borrador);
}

bool VentanaPrueba::Guardar()
{
    IErrores *errores = FPrincipal()->Errores();
    // A report already "Presentada" is not validated again and keeps its state, though its pages
    // are still stored and saved. For any other, errors do not stop the save: one missing
    // mandatory field leaves the state empty instead of "Validada". The list is emptied first, so
    // that old errors do not count.
    if (informe().estado() != u"Presentada") {
        errores->Limpiar();
        Validar();
        informe().setEstado(errores->TieneErrores() ? QString() : QStringLiteral("Validada"));
        errores->Mostrar(false);
    }
    GuardarPaginas();
    return TFSolicitud::Guardar();
}

void VentanaPrueba::Validar()
{
    // Does not empty the error list itself; `Guardar` does so before calling it.
    for (TFrame_base *pagina : Paginas())
        ValidarObligatorios(ControlesEnOrden(pagina));
}

bool VentanaPrueba::ConfirmarEdicion()
{
    // Taking the focus away makes the field being edited see its focus-out. The answer is false if
    // the focus did not stay on the tabs, for instance because a handler took it back, or if the
    // window is not active.
    PCPrincipal->setFocus();
    return PCPrincipal->hasFocus();
}

bool VentanaPrueba::SinCambios()
{
    // The pages are stored first, so the base class compares what the controls show now; asking
    // therefore writes to the report. With `moverFocoAlComprobar` set, focus-out handlers run
    // between that storing and the comparison.
    GuardarPaginas();
    if (moverFocoAlComprobar)
        PCPrincipal->setFocus();
    return TFSolicitud::SinCambios();
}

} // namespace prueba
