/*
 * Holds the small windows that ask for a report's name or an export folder, with the messages they
 * share. The three name dialogs build on one base, which owns the field, its validator and the two
 * actions, and passes the user's answer to Aceptar() or Cancelar(), where each derived class
 * decides what it means. Only the new-report dialog writes to the disk, creating the file before
 * it closes; the others leave a flag and the typed text to be read. Language, title and extension
 * are asked of the main object at each use, with fallbacks when there is none.
 */
#include "shell/UDialogosInforme.h"

#include "core/InformeFichero.h"
#include "core/TextoCampo.h"
#include "gui/Dialogos.h"
#include "report/Principal.h"
#include "report/UControlesEx.h"
#include "report/USolicitud.h"
#include "shell/GestorInformes.h"
#include "shell/OperacionesInforme.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qlm {

using textos::porIdioma;

// The flag picks the ending only: a rename is told as not done, any other use asks for another
// name. With `nombre` "A1" and false, the Spanish text ends in "'A1'. Introduzca otro nombre."
QString textoCarpetaOcupada(int idioma, const QString &nombre, bool renombrando)
{
    return porIdioma(
        idioma,
        QStringLiteral("Ya existe una carpeta de documentos adjuntos con el nombre '") + nombre +
            (renombrando ? QStringLiteral("'. El informe no se ha renombrado.")
                         : QStringLiteral("'. Introduzca otro nombre.")),
        QStringLiteral("Ja existeix una carpeta de documents adjunts amb el nom '") + nombre +
            (renombrando ? QStringLiteral("'. L'informe no s'ha renomenat.")
                         : QStringLiteral("'. Introduïsca un altre nom.")));
}

QString textoNombreOcupado(int idioma)
{
    return porIdioma(idioma, QStringLiteral("Existe un informe con este nombre."),
                     QStringLiteral("Existeix un informe amb aquest nom."));
}

namespace {

// Language 0 is Spanish, so the dialogs still have their texts when there is no main object.
int idiomaActual()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->Idioma() : 0;
}

QString titulo()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->GetAplicacion() : QString();
}

QString extension()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->GetExtension() : QStringLiteral(".qlm");
}

} // namespace

ValidadorNombre::ValidadorNombre(int maximo, QObject *parent) : QValidator(parent), m_maximo(maximo)
{
}

// Explicit ASCII ranges, because QChar::isLetterOrNumber() would also let through letters such as
// "ñ" and the digits of other scripts. Characters outside the basic plane arrive as surrogate
// halves and fail here too.
bool ValidadorNombre::caracterValido(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

QValidator::State ValidadorNombre::validate(QString &texto, int &posicion) const
{
    // Composed first, as every field takes its text: a letter and its accent apart are one
    // accented letter, and refused as one.
    const QString compuesto = campo::Compuesto(texto);
    // Characters are checked before length, so a text that is both too long and wrongly spelled
    // still gets its characters named. Invalid makes the line edit drop the change.
    if (const QStringList fuera = campo::Fuera(compuesto, caracterValido); !fuera.isEmpty()) {
        if (m_rechazo)
            m_rechazo(fuera);
        return Invalid;
    }
    if (compuesto.size() > m_maximo)
        return Invalid;
    if (compuesto != texto) {
        // The cursor moves back by as many units as composing removed: at 6 in a text that shrinks
        // from 6 to 5, it goes to 5. The floor of 0 covers a cursor nearer the start than that
        // difference.
        posicion = std::max(0, posicion - int(texto.size() - compuesto.size()));
        texto = compuesto;
    }
    // Empty is Intermediate, not Invalid, so that the user can delete the whole text on the way to
    // another name.
    return texto.isEmpty() ? Intermediate : Acceptable;
}

// Replaces any callback set before. An empty one is allowed: validate() then refuses in silence.
void ValidadorNombre::alRechazar(std::function<void(const QStringList &)> aviso)
{
    m_rechazo = std::move(aviso);
}

QString textoCaracteresDelNombre(int idioma, const QStringList &caracteres)
{
    const bool uno = caracteres.size() == 1;
    const QString nombrados = NombrarCaracteres(caracteres, idioma);
    return porIdioma(idioma,
                     (uno ? u"El carácter "_s : u"Los caracteres "_s) + nombrados +
                         (uno ? u" no puede"_s : u" no pueden"_s) +
                         u" formar parte del nombre de un informe: use letras sin acento, "
                         u"cifras y \"_\"."_s,
                     (uno ? u"El caràcter "_s : u"Els caràcters "_s) + nombrados +
                         (uno ? u" no pot"_s : u" no poden"_s) +
                         u" formar part del nom d'un informe: use lletres sense accent, xifres "
                         u"i \"_\"."_s);
}

// Leaves the label and both actions without text; each derived constructor sets the label and then
// calls textosComunes() for the actions.
DialogoNombre::DialogoNombre(int maximo, QWidget *parent) : QDialog(parent)
{
    auto *disposicion = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(false);
    Edit1->setMaxLength(maximo);
    // The field is the validator's parent because setValidator() takes no ownership. Capturing the
    // dialog is sound, as it is in turn the field's parent.
    auto *validador = new ValidadorNombre(maximo, Edit1);
    // Whatever road brought them (typed, pasted, dropped, middle-clicked), refused characters
    // are named at the field, as a report field names its own.
    validador->alRechazar([this](const QStringList &caracteres) {
        AvisarEnCampo(Edit1, textoCaracteresDelNombre(idioma(), caracteres));
    });
    Edit1->setValidator(validador);
    Barra = new QToolBar(this);
    Barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Accepta = Barra->addAction(QString());
    Accepta->setObjectName(QStringLiteral("Accepta"));
    Accepta->setEnabled(false);
    cancelar2 = Barra->addAction(QString());
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    auto *fila = new QHBoxLayout;
    fila->addWidget(Label1);
    fila->addWidget(Edit1, 1);
    disposicion->addLayout(fila);
    disposicion->addWidget(Barra);

    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString &t) { Accepta->setEnabled(!t.isEmpty()); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (!Edit1->text().isEmpty())
            Aceptar();
    });
    // These calls reach the derived dialog's own Aceptar() and Cancelar(), so a subclass changes
    // the answer without connecting anything again.
    connect(Accepta, &QAction::triggered, this, [this] { Aceptar(); });
    connect(cancelar2, &QAction::triggered, this, [this] { Cancelar(); });
}

void DialogoNombre::Cancelar()
{
    reject();
}

int DialogoNombre::idioma() const
{
    return idiomaActual();
}

void DialogoNombre::textosComunes()
{
    const int i = idioma();
    Accepta->setText(porIdioma(i, QStringLiteral("Aceptar"), QStringLiteral("Accepta")));
    Accepta->setToolTip(Accepta->text());
    cancelar2->setText(porIdioma(i, QStringLiteral("Cancelar"), QStringLiteral("Cancel·la")));
    cancelar2->setToolTip(cancelar2->text());
}

// --- TNsolicitud ---------------------------------------------------------------------------

TNsolicitud::TNsolicitud(QWidget *parent) : DialogoNombre(50, parent)
{
    setObjectName(QStringLiteral("Nsolicitud"));
    resize(478, 58);
    QFont courier(QStringLiteral("Courier New"));
    courier.setBold(true);
    Edit1->setFont(courier);
    const int i = idioma();
    setWindowTitle(porIdioma(i, QStringLiteral("Nuevo"), QStringLiteral("Nou")));
    Label1->setText(
        porIdioma(i, QStringLiteral("Nombre del informe:"), QStringLiteral("Nom de l'informe:")));
    textosComunes();
}

QString TNsolicitud::Nombre() const
{
    return Edit1->text();
}

// Creates the report itself, so accepting through here means that the file has been made. A
// refusal shows a message and returns without closing, which leaves the typed name there to be
// corrected.
void TNsolicitud::Aceptar()
{
    const IPrincipal *p = FPrincipal();
    const QString carpeta = carpetaSolicitudes();
    const QString nombre = Edit1->text();
    QString error;
    // A name that yields no path skips the occupancy test: the reason stays Ninguno and control
    // falls through to the error branch below.
    const auto ruta = informe::rutaInforme(carpeta, nombre, extension(), &error);
    // A folder of documents left without its report takes the name too: the new report would
    // otherwise find them as its own. Each is told as the rename tells it.
    const gestor::Motivo motivo =
        ruta ? gestor::motivoOcupado(carpeta, nombre, extension()) : gestor::Motivo::Ninguno;
    if (motivo != gestor::Motivo::Ninguno) {
        dialogos::mensaje(this, titulo(),
                          motivo == gestor::Motivo::NombreOcupado
                              ? textoNombreOcupado(idioma())
                              : textoCarpetaOcupada(idioma(), nombre, false),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        return;
    }
    const informe::Identidad identidad{p ? p->GetAplicacion() : QString(),
                                       p ? p->GetFechaVersion() : QString(),
                                       p ? p->GetVersion() : QString()};
    // The order is needed: no folder is made for a refused name, and the file is created only once
    // its folder exists. mkpath() also succeeds when the folder is already there.
    if (!ruta || !QDir().mkpath(carpeta) || !informe::crearInformeNuevo(*ruta, identidad, &error)) {
        dialogos::mensaje(this, titulo(), error, dialogos::Icono::Error, QMessageBox::Ok);
        return;
    }
    accept();
}

void TNsolicitud::Cancelar()
{
    Cancelado = true;
    reject();
}

// --- TForm4 --------------------------------------------------------------------------------

TForm4::TForm4(QWidget *parent) : DialogoNombre(40, parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(426, 74);
    const int i = idioma();
    setWindowTitle(
        porIdioma(i, QStringLiteral("Introduce un nombre"), QStringLiteral("Introduïsca un nom")));
    Label1->setText(porIdioma(i, QStringLiteral("Introce un nombre nuevo para el informe"),
                              QStringLiteral("Introduïsca un nom nou per a l'informe")));
    textosComunes();
}

// Each showing starts with a blank name. If there was text, clearing it emits textChanged, which
// disables Accepta again.
void TForm4::showEvent(QShowEvent *event)
{
    Edit1->clear();
    DialogoNombre::showEvent(event);
}

// Closes without looking at the folder: whether the name is free is left to whoever opened the
// dialog.
void TForm4::Aceptar()
{
    Cancelado = false;
    accept();
}

void TForm4::Cancelar()
{
    Cancelado = true;
    reject();
}

// --- TFRenombre ----------------------------------------------------------------------------

TFRenombre::TFRenombre(const QString &nombreAnterior, QWidget *parent)
    : DialogoNombre(50, parent), NombreAnterior(nombreAnterior)
{
    setObjectName(QStringLiteral("FRenombre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(435, 60);
    Edit1->setObjectName(QStringLiteral("nombre"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setBold(true);
    Edit1->setFont(courier);
    Label1->setText(porIdioma(idioma(), QStringLiteral("Nombre:"), QStringLiteral("Nom:")));
    textosComunes();
}

// The title is composed here and not in the constructor, so it follows the language and the old
// name of the moment. Clearing the flag keeps an earlier acceptance from being read as the new
// answer.
void TFRenombre::showEvent(QShowEvent *event)
{
    setWindowTitle(
        porIdioma(idioma(), QStringLiteral("Renombrar - "), QStringLiteral("Renomena - ")) +
        NombreAnterior);
    Aceptado = false;
    DialogoNombre::showEvent(event);
}

// Checks the name and renames nothing. A name that is malformed or already taken keeps the dialog
// open with the focus back in the field.
void TFRenombre::Aceptar()
{
    const QString nuevo = Edit1->text();
    if (!informe::nombreValido(nuevo) ||
        gestor::existeInforme(carpetaSolicitudes(), nuevo, extension())) {
        dialogos::mensaje(this, titulo(),
                          QStringLiteral("Ya existe una solicitud con este nombre."),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        Edit1->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}

void TFRenombre::Cancelar()
{
    Aceptado = false;
    reject();
}

// --- TSelDir -------------------------------------------------------------------------------

TSelDir::TSelDir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelDir"));
    resize(314, 423);
    const int i = idiomaActual();
    setWindowTitle(porIdioma(i, QStringLiteral("Exportar"), QStringLiteral("Exporta")));
    auto *disposicion = new QVBoxLayout(this);
    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_modelo->setRootPath(QDir::rootPath());
    ArbolDir = new QTreeView(this);
    ArbolDir->setObjectName(QStringLiteral("ArbolDir"));
    ArbolDir->setModel(m_modelo);
    // Column 0 holds the folder's name; size, type and date, columns 1 to 3, are hidden.
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        ArbolDir->hideColumn(c);
    ArbolDir->header()->hide();
    ArbolDir->setCurrentIndex(m_modelo->index(QDir::homePath()));
    Ruta = new QLineEdit(this);
    Ruta->setObjectName(QStringLiteral("Ruta"));
    Ruta->setFrame(false);
    auto *barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Aceptar = barra->addAction(porIdioma(i, QStringLiteral("Aceptar"), QStringLiteral("Accepta")));
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    cancelar2 =
        barra->addAction(porIdioma(i, QStringLiteral("Cancelar"), QStringLiteral("Cancel·la")));
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    disposicion->addWidget(ArbolDir, 1);
    disposicion->addWidget(Ruta);
    disposicion->addWidget(barra);

    // Connected after the home folder was made current, so that first selection does not fill
    // Ruta; later moves in the tree do.
    connect(ArbolDir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual) { Ruta->setText(m_modelo->filePath(actual)); });
    connect(Aceptar, &QAction::triggered, this, &TSelDir::AceptarExecute);
    connect(cancelar2, &QAction::triggered, this, &TSelDir::cancelar2Execute);
}

void TSelDir::AceptarExecute()
{
    // The path comes from the field and not from the tree, so a typed one counts too. isDir() is
    // false for an empty text, a missing path or a plain file, and the window then stays open.
    // QFileInfo resolves a relative path against the current folder.
    if (!QFileInfo(Ruta->text()).isDir()) {
        dialogos::mensaje(this, titulo(),
                          porIdioma(idiomaActual(),
                                    QStringLiteral("La ruta especificada no es válida."),
                                    QStringLiteral("La ruta especificada no hi es vàlida.")),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        Aceptado = false;
        return;
    }
    Aceptado = true;
    accept();
}

void TSelDir::cancelar2Execute()
{
    Aceptado = false;
    reject();
}

} // namespace qlm
