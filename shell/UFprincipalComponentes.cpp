// The main window's components: actions, menus, tool bars, document area and status bar.

#include "gui/BotonesBarra.h"
#include "gui/IconoBoton.h"
#include "gui/Pegado.h"
#include "gui/TextoPlano.h"
#include "shell/UFprincipal.h"

#include "textos/TextosInterfaz.h"

#include "shell/AceptStatusBar.h"
#include "shell/DockPanel.h"
#include "shell/UInfoErrores2.h"
#include "shell/UQuant.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace qlm {
namespace {

// The pictures are compiled into the program; loaded when first drawn.
QIcon icono(const char *nombre)
{
    // The name "nueva" becomes ":/iconos/nueva.png". A misspelt name still compiles and shows up
    // only as a missing picture.
    return IconoBoton(
        QIcon(QStringLiteral(":/iconos/") + QLatin1String(nombre) + QStringLiteral(".png")));
}

} // namespace

// Creates an action owned by the window and records it in m_acciones. The object name is the key
// by which Accion, the menus and the bars find it later, so it must be unique: a duplicate is not
// rejected, and a lookup would return the first one only.
QAction *TFPrincipal::NuevaAccion(const QString &nombre, const QString &caption,
                                  const QString &categoria, const QKeySequence &atajo)
{
    auto *accion = new QAction(caption, this);
    accion->setObjectName(nombre);
    // The category is kept as a property of the action; it does not decide the menu, which
    // CrearMenus sets from its own table.
    accion->setProperty(textos::kPropiedadCategoria, categoria);
    if (!atajo.isEmpty()) {
        accion->setShortcut(atajo);
        // Adding the action to the window itself ties the shortcut to the window, so it does not
        // depend on a menu or bar that shows the action.
        addAction(accion);
    }
    m_acciones.append(accion);
    return accion;
}

// Searches by exact, case-sensitive object name and returns null if there is no match.
// CrearAcciones, CrearMenus and CrearBarras use the result without a test, so the names written
// there must be ones already passed to NuevaAccion.
QAction *TFPrincipal::Accion(const QString &nombre) const
{
    for (QAction *a : m_acciones) {
        if (a->objectName() == nombre)
            return a;
    }
    return nullptr;
}

// The same lookup over m_barras, which CrearBarras fills; before that it returns null.
QToolBar *TFPrincipal::BarraHerramientas(const QString &nombre) const
{
    for (QToolBar *b : m_barras) {
        if (b->objectName() == nombre)
            return b;
    }
    return nullptr;
}

// Builds the window in a fixed order. The document area comes first because CrearAcciones connects
// the cascade action to it, and the actions come before the menus and bars, which look them up by
// name.
void TFPrincipal::CrearComponentes()
{
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("AreaDocumentos"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // Qt emits this signal also with a null window when none is active any more, so the window
    // actions are brought up to date after the last document closes as well.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TFPrincipal::ActualizarAccionesVentana);

    CrearAcciones();
    CrearMenus();
    CrearBarras();

    m_barra = new TAceptStatusBar({110, 100, 50}, this);
    m_barra->setObjectName(QStringLiteral("barra"));
    setStatusBar(m_barra);
    m_label1 = new QLabel(m_barra);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont letra(QStringLiteral("Arial"), 8);
    letra.setBold(true);
    m_label1->setFont(letra);
    // The palette is a copy: the colour takes effect only when it is set back on the label.
    QPalette amarillo = m_label1->palette();
    amarillo.setColor(QPalette::WindowText, Qt::yellow);
    m_label1->setPalette(amarillo);
    m_barra->addPermanentWidget(m_label1);

    // The one dock site, at the bottom edge, with its tabs at the bottom.
    m_dockPanel1 = new TDockPanel(this, Qt::BottomDockWidgetArea, QStringLiteral("DockPanel1"));
    m_dockPanel1->SetTabPosition(QTabWidget::South);
    CrearHerramientas();
    // Called once by hand because the signal comes only with a later activation. With no document
    // open yet, it disables the cascade and tile actions.
    ActualizarAccionesVentana();
}

// Works in stages: it creates the actions, applies the hints, disables the submission and then
// connects the commands. The later stages find actions through m_acciones, so a new action must be
// created before the loops to receive its hint and the release of its buttons.
void TFPrincipal::CrearAcciones()
{
    const QString archivo = QStringLiteral("Archivo");
    const QString edicion = QStringLiteral("Edición");
    const QString solicitud = QStringLiteral("Solicitud");
    const QString ayuda = QStringLiteral("Ayuda");
    const QString ventana = QStringLiteral("Ventana");
    const QString vistas = QStringLiteral("Vistas");

    // Component order: the interface texts and the developer's dump follow it.
    NuevaAccion(QStringLiteral("Nueva"), QStringLiteral("Nueva"), archivo)->setIcon(icono("nueva"));
    NuevaAccion(QStringLiteral("Panel"), QStringLiteral("Panel de control"), archivo)
        ->setIcon(icono("panel"));
    NuevaAccion(QStringLiteral("Guardar"), QStringLiteral("Guardar"), archivo)
        ->setIcon(icono("guardar"));
    QAction *salir = NuevaAccion(QStringLiteral("Salir"), QStringLiteral("Salir"), archivo);
    salir->setIcon(icono("salir"));
    QAction *cortar = NuevaAccion(QStringLiteral("EditCut1"), QStringLiteral("Cortar"), edicion,
                                  QKeySequence(Qt::CTRL | Qt::Key_X));
    cortar->setIcon(icono("cortar"));
    QAction *copiar = NuevaAccion(QStringLiteral("EditCopy1"), QStringLiteral("Copiar"), edicion,
                                  QKeySequence(Qt::CTRL | Qt::Key_C));
    copiar->setIcon(icono("copiar"));
    QAction *pegar = NuevaAccion(QStringLiteral("EditPaste1"), QStringLiteral("Pegar"), edicion,
                                 QKeySequence(Qt::CTRL | Qt::Key_V));
    pegar->setIcon(icono("pegar"));
    NuevaAccion(QStringLiteral("Borrador"), QStringLiteral("Generar borrador"), solicitud,
                QKeySequence(Qt::CTRL | Qt::Key_B))
        ->setIcon(icono("borrador"));
    NuevaAccion(QStringLiteral("Validar"), QStringLiteral("Validar documento"), solicitud,
                QKeySequence(Qt::CTRL | Qt::Key_A))
        ->setIcon(icono("validar"));
    NuevaAccion(QStringLiteral("Contenidos"), QStringLiteral("Ayuda y Soporte"), ayuda)
        ->setIcon(icono("contenidos"));
    QAction *acercade =
        NuevaAccion(QStringLiteral("Acercade"), QStringLiteral("Acerca de ..."), ayuda);
    acercade->setIcon(icono("acercade"));
    QAction *cascada =
        NuevaAccion(QStringLiteral("WindowCascade1"), QStringLiteral("Cascada"), ventana);
    cascada->setIcon(icono("cascada"));
    QAction *horizontal = NuevaAccion(QStringLiteral("WindowTileHorizontal1"),
                                      QStringLiteral("Mosaico horitzontal"), ventana);
    horizontal->setIcon(icono("horizontal"));
    QAction *vertical = NuevaAccion(QStringLiteral("WindowTileVertical1"),
                                    QStringLiteral("Mosaico vertical"), ventana);
    vertical->setIcon(icono("vertical"));
    NuevaAccion(QStringLiteral("ConfInt"), QStringLiteral("Conf. Internet"), solicitud,
                QKeySequence(Qt::CTRL | Qt::Key_I))
        ->setIcon(icono("confint"));
    // Created hidden. It is still placed in the report menu by CrearMenus, so making it visible is
    // enough for it to appear there.
    NuevaAccion(QStringLiteral("Action1"), QStringLiteral("Imprimir Errores"), solicitud)
        ->setVisible(false);
    QAction *vista = NuevaAccion(QStringLiteral("Vista"), QStringLiteral("Vista"), vistas);
    // The "Hint" property is only stored at this point; the loop after the last action passes it
    // to ponerPista.
    vista->setProperty("Hint", QStringLiteral("Explorar los Formularios"));
    // Being checkable, the action flips its own tick when triggered. VistaExecute then calls
    // ActualizarVista, which puts the tick back in line with the section tree.
    vista->setCheckable(true);
    NuevaAccion(QStringLiteral("Asistente"), QStringLiteral("Asistente"), vistas)
        ->setProperty("Hint", QStringLiteral("Asistente datos iniciales"));
    QAction *castellano = NuevaAccion(QStringLiteral("Castellano"), QStringLiteral("Castellano"),
                                      QStringLiteral("Idioma"));
    castellano->setVisible(false);
    QAction *valenciano = NuevaAccion(QStringLiteral("Valenciano"), QStringLiteral("Valenciano"),
                                      QStringLiteral("Idioma"));
    valenciano->setVisible(false);
    NuevaAccion(QStringLiteral("Actualizar"), QStringLiteral("Actualizar"), vistas);
    NuevaAccion(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir Solicitud"), solicitud)
        ->setIcon(icono("imprimir"));
    QAction *enviar =
        NuevaAccion(QStringLiteral("Enviar"), QStringLiteral("&Obtenir Codi KORVENAT"), solicitud);
    enviar->setProperty("Hint",
                        QStringLiteral("Obtener Codigo KORVENAT (Número único  de solicitud)"));
    enviar->setIcon(icono("enviar"));

    for (QAction *a : std::as_const(m_acciones)) {
        // Reading a property that was never set gives an invalid QVariant, so actions without a
        // hint are passed over.
        if (a->property("Hint").isValid())
            ponerPista(a, a->property("Hint").toString());
    }

    // The submission is disabled at start, until a report is validated or opened validated.
    Accion(QStringLiteral("Enviar"))->setEnabled(false);

    // Every command first gives its buttons their plain look: no button stays lit behind the
    // command's modal windows and messages (the leave, the settings, the help).
    for (QAction *a : std::as_const(m_acciones))
        connect(a, &QAction::triggered, this, [a] { soltarBotones(a); });

    // Qt calls slots in the order they were connected. These connections must therefore stay after
    // the loop above: made earlier, a modal dialog such as the one in NuevaExecute would run to
    // its end before the buttons were released.
    auto conectar = [this](const char *nombre, void (TFPrincipal::*metodo)()) {
        // The name is resolved here, once. A wrong one gives a null sender, for which Qt only logs
        // a warning, and the command would then do nothing.
        connect(Accion(QString::fromLatin1(nombre)), &QAction::triggered, this, metodo);
    };
    conectar("Nueva", &TFPrincipal::NuevaExecute);
    conectar("Panel", &TFPrincipal::PanelExecute);
    conectar("Guardar", &TFPrincipal::GuardarExecute);
    conectar("Validar", &TFPrincipal::ValidarExecute);
    conectar("Action1", &TFPrincipal::Action1Execute);
    conectar("Contenidos", &TFPrincipal::ContenidosExecute);
    conectar("Actualizar", &TFPrincipal::ActualizarExecute);
    conectar("Vista", &TFPrincipal::VistaExecute);

    // Leaving goes through close(), and so through the same close event as the window's own close
    // button.
    connect(salir, &QAction::triggered, this, &QWidget::close);
    // The text is the name of the slot that EditarFoco calls on the focused field, so it must be
    // spelt exactly as in Qt's text widgets.
    connect(cortar, &QAction::triggered, this, [this] { EditarFoco("cut"); });
    connect(copiar, &QAction::triggered, this, [this] { EditarFoco("copy"); });
    connect(pegar, &QAction::triggered, this, [] { pegado::Pegar(QApplication::focusWidget()); });
    // Pegar looks ready only when there is text to paste: a list of files or a picture on the
    // clipboard pastes nothing, as an empty clipboard does.
    const auto pegable = [pegar] { pegar->setEnabled(pegado::PortapapelesConTexto()); };
    // With pegar as the context object, the connection ends when the action is destroyed, so the
    // lambda never uses a dead pointer.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, pegar, pegable);
    // The signal reports only later changes, so the state for what is already on the clipboard is
    // set here.
    pegable();
    connect(acercade, &QAction::triggered, this, &TFPrincipal::AcercadeExecute);
    connect(enviar, &QAction::triggered, this, &TFPrincipal::EnviarExecute);
    connect(Accion(QStringLiteral("ConfInt")), &QAction::triggered, this,
            &TFPrincipal::ConfIntExecute);
    connect(Accion(QStringLiteral("Borrador")), &QAction::triggered, this,
            &TFPrincipal::BorradorExecute);
    connect(Accion(QStringLiteral("Imprimir")), &QAction::triggered, this,
            &TFPrincipal::ImprimirExecute);
    // Cascading is done by QMdiArea itself. Tiling goes through Mosaico instead, because the
    // built-in tiling offers no choice between strips and columns.
    connect(cascada, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(horizontal, &QAction::triggered, this, [this] { Mosaico(Qt::Horizontal); });
    connect(vertical, &QAction::triggered, this, [this] { Mosaico(Qt::Vertical); });
    connect(castellano, &QAction::triggered, this, &TFPrincipal::CastellanoExecute);
    connect(valenciano, &QAction::triggered, this, &TFPrincipal::ValencianoExecute);
}

// Builds the menus from two parallel lists. An action is shared and not copied: disabling it or
// changing its text shows in its menu and its tool bar together. Actions missing from the table,
// such as Vista, get no entry here.
void TFPrincipal::CrearMenus()
{
    QMenuBar *menu = menuBar();
    menu->setObjectName(QStringLiteral("Menu"));
    menu->setFont(QFont(QStringLiteral("Tahoma"), 8));
    const QList<QStringList> contenido = {
        {QStringLiteral("Nueva"), QStringLiteral("Panel"), QStringLiteral("Guardar"),
         QStringLiteral("Salir")},
        {QStringLiteral("EditCut1"), QStringLiteral("EditCopy1"), QStringLiteral("EditPaste1")},
        {QStringLiteral("Borrador"), QStringLiteral("Validar"), QStringLiteral("Enviar"),
         QStringLiteral("Imprimir"), QStringLiteral("Action1"), QStringLiteral("ConfInt")},
        {QStringLiteral("Contenidos"), QStringLiteral("Acercade")},
        {QStringLiteral("WindowCascade1"), QStringLiteral("WindowTileHorizontal1"),
         QStringLiteral("WindowTileVertical1")},
    };
    // Must keep the same length and order as contenido, since both are read with the same index.
    // Entry 2, for example, puts Borrador, Validar and the rest of that row under "Informe",
    // although their category is "Solicitud".
    const QStringList titulos = {QStringLiteral("Archivo"), QStringLiteral("Edición"),
                                 QStringLiteral("Informe"), QStringLiteral("Ayuda"),
                                 QStringLiteral("Ventana")};
    for (qsizetype i = 0; i < contenido.size(); ++i) {
        QMenu *m = menu->addMenu(titulos[i]);
        // Object names count from 1 while the index counts from 0: "Archivo" at index 0 becomes
        // Menu1 and "Ventana" at index 4 becomes Menu5. Moving a row therefore changes the names
        // of the menus it passes.
        m->setObjectName(QStringLiteral("Menu%1").arg(i + 1));
        for (const QString &nombre : contenido[i])
            m->addAction(Accion(nombre));
        m_menus.append(m);
    }
}

// Creates the tool bars from a table, in the order in which they are added to the window, and
// records them for BarraHerramientas.
void TFPrincipal::CrearBarras()
{
    struct Barra
    {
        const char *nombre;
        QStringList acciones;
        // Actions whose button also shows its text. A name has an effect only if it is in acciones
        // too, because the list is consulted while those buttons are being added.
        QStringList conCaption;
    };
    // File buttons first, then edit, validation, printing, configuration and windows.
    const QList<Barra> barras = {
        {"MArchivo",
         {QStringLiteral("Salir"), QStringLiteral("Nueva"), QStringLiteral("Panel"),
          QStringLiteral("Guardar")},
         {}},
        {"ActionToolBar1",
         {QStringLiteral("EditPaste1"), QStringLiteral("EditCopy1"), QStringLiteral("EditCut1")},
         {}},
        {"MValidar",
         {QStringLiteral("Validar"), QStringLiteral("Enviar")},
         {QStringLiteral("Validar")}},
        {"MImprimir",
         {QStringLiteral("Imprimir"), QStringLiteral("Borrador")},
         {QStringLiteral("Borrador")}},
        {"Merrores", {QStringLiteral("ConfInt")}, {QStringLiteral("ConfInt")}},
        {"MVentana",
         {QStringLiteral("WindowTileVertical1"), QStringLiteral("WindowTileHorizontal1"),
          QStringLiteral("WindowCascade1")},
         {}},
        {"MAyuda", {}, {}},
    };
    for (const Barra &b : barras) {
        QToolBar *barra = addToolBar(QString::fromLatin1(b.nombre));
        // The object name is the key for BarraHerramientas; the same text passed to addToolBar is
        // only the bar's title.
        barra->setObjectName(QString::fromLatin1(b.nombre));
        barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
        barra->setMovable(true);
        for (const QString &nombre : b.acciones) {
            QAction *a = Accion(nombre);
            barra->addAction(a);
            if (b.conCaption.contains(nombre)) {
                // The button exists only after addAction has created it, so its style is set
                // afterwards. It overrides the icon-only style of the bar for this one button.
                if (auto *boton = qobject_cast<QToolButton *>(barra->widgetForAction(a)))
                    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
        }
        // MAyuda has no actions and would show as an empty strip. It is hidden but still recorded,
        // so it can be found by name.
        if (b.acciones.isEmpty())
            barra->setVisible(false);
        m_barras.append(barra);
    }
}

// Enables the cascade and tile actions while the document area holds at least one subwindow.
// Hidden and minimised ones count as well, so the actions can be enabled when Mosaico finds
// nothing to arrange.
void TFPrincipal::ActualizarAccionesVentana()
{
    // subWindowActivated can still arrive while the window is being taken down, so nothing is
    // touched once m_destruyendo is set or when there is no document area.
    if (m_destruyendo || !m_mdi)
        return;
    const bool hay = !m_mdi->subWindowList().isEmpty();
    for (const char *nombre : {"WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1"}) {
        if (QAction *a = Accion(QString::fromLatin1(nombre)))
            a->setEnabled(hay);
    }
}

void TFPrincipal::Mosaico(Qt::Orientation orientacion)
{
    // Horizontal: full-width strips one above the other; vertical: columns side by side.
    QList<QMdiSubWindow *> visibles;
    // The list runs from bottom to top, so the topmost window gets the last place: the lowest
    // strip or the rightmost column. Hidden and minimised windows are left alone and take up no
    // share of the area.
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isVisible() && !sub->isMinimized())
            visibles.append(sub);
    }
    // Besides having nothing to do, this return keeps n above zero for the divisions below.
    if (visibles.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(visibles.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = visibles[i];
        // Brings a maximised window back to its normal state before it is given its share of the
        // area.
        sub->showNormal();
        if (orientacion == Qt::Horizontal) {
            // Integer division drops the remainder: three windows in a height of 500 get 166 each,
            // at 0, 166 and 332, and the last 2 pixels stay empty. The columns are worked out in
            // the same way from the width.
            const int alto = area.height() / n;
            sub->setGeometry(0, i * alto, area.width(), alto);
        } else {
            const int ancho = area.width() / n;
            sub->setGeometry(i * ancho, 0, ancho, area.height());
        }
    }
}

// Calls a slot by name on the focused widget, limited to the three Qt text classes, which all have
// "cut" and "copy". With no focus the casts give null and nothing happens. Since the name is
// looked up at run time, a misspelt one is not caught by the compiler.
void TFPrincipal::EditarFoco(const char *metodo)
{
    QWidget *foco = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(foco) || qobject_cast<QTextEdit *>(foco) ||
        qobject_cast<QPlainTextEdit *>(foco))
        QMetaObject::invokeMethod(foco, metodo);
}

void TFPrincipal::AcercadeExecute()
{
    TFQuant quant(this);
    quant.exec();
}

} // namespace qlm
