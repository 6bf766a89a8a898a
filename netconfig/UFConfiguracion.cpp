#include "netconfig/UFConfiguracion.h"

#include "ui_UFConfiguracion.h"

#include "core/Configuracion.h"
#include "core/UutilsRegistre.h"
#include "core/Uxmlini.h"
#include "gui/Dialogos.h"
#include "gui/IconoBoton.h"
#include "gui/Pegado.h"
#include "netconfig/AjustesConexion.h"
#include "netconfig/UConfProxy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVersionNumber>

#include "registry/RegistryStore.h"

namespace qlm::enlazador {
namespace {

const QString kIdioma = QStringLiteral("Idioma");
const QString kCaptionEs = QStringLiteral("Panel de configuración");
const QString kCaptionVal = QStringLiteral("Tauler de Configuració");

// Told in Spanish: the language chosen is stored in the configuration that failed.
void avisarLectura(QWidget *ventana, const QString &motivo)
{
    dialogos::mensaje(ventana, kCaptionEs, TextoErrorLectura(motivo));
}

std::optional<xml::XmlDocument> leerConfiguracion(QWidget *ventana, const QString &fichero)
{
    QString error;
    auto documento = configuracion::leer(fichero, &error);
    if (!documento)
        avisarLectura(ventana, error);
    return documento;
}

} // namespace

TFConexionInternet::TFConexionInternet(const QString &ficheroConfiguracion, FuenteProxy fuente,
                                       QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFConexionInternet>()),
      m_fichero(ficheroConfiguracion),
      m_fuenteProxy(fuente ? std::move(fuente) : FuenteProxy(&UConfProxy::ObtenerProxySistema))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(506, 377);

    const int lado = style()->pixelMetric(QStyle::PM_LargeIconSize);
    ui->imagenProxy->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(lado));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));

    // Digits only, typed or pasted; the five-character limit comes with the form.
    ui->Edit2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->Edit2));

    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("barraAcciones"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_barra->setIconSize(QSize(24, 24));
    ui->Action1->setIcon(IconoBoton(style()->standardIcon(QStyle::SP_DialogApplyButton)));
    ui->Action2->setIcon(IconoBoton(style()->standardIcon(QStyle::SP_DialogCancelButton)));
    m_barra->addAction(ui->Action1);
    m_barra->addAction(ui->Action2);
    ui->disposicion->addWidget(m_barra, 0, Qt::AlignRight);

    connect(ui->Action1, &QAction::triggered, this, &TFConexionInternet::BitBtn1Click);
    connect(ui->Action2, &QAction::triggered, this, &TFConexionInternet::BitBtn2Click);
    connect(ui->Btobtenir, &QPushButton::clicked, this, &TFConexionInternet::BtobtenirClick);
    connect(ui->es, &QRadioButton::clicked, this, &TFConexionInternet::esClick);
    connect(ui->val, &QRadioButton::clicked, this, &TFConexionInternet::valClick);
    // The proxy group is enabled exactly while the proxy is chosen.
    connect(ui->RadioButton2, &QRadioButton::toggled, ui->GroupBox2, &QWidget::setEnabled);
    crearGrupoEnvio();
    // The host may guard nothing: the window guards its own fields while it is open.
    new pegado::GuardaPegado(this);

    FormCreate();
}

void TFConexionInternet::crearGrupoEnvio()
{
    m_grupoEnvio = new QGroupBox(QStringLiteral("Dirección del envio de datos "), this);
    m_grupoEnvio->setObjectName(QStringLiteral("GroupBox1"));
    m_estandard = new QCheckBox(QStringLiteral("Estándar (http)"), m_grupoEnvio);
    m_estandard->setObjectName(QStringLiteral("estandard"));
    m_segur = new QCheckBox(QStringLiteral("Seguro (https)"), m_grupoEnvio);
    m_segur->setObjectName(QStringLiteral("segur"));
    auto *servidor = new QLineEdit(m_grupoEnvio);
    servidor->setObjectName(QStringLiteral("servidor"));
    auto *puerto = new QLineEdit(m_grupoEnvio);
    puerto->setObjectName(QStringLiteral("puertoEnvio"));
    auto *ruta = new QLineEdit(m_grupoEnvio);
    ruta->setObjectName(QStringLiteral("ruta"));
    auto *boton = new QPushButton(m_grupoEnvio);
    boton->setObjectName(QStringLiteral("BitBtn3"));
    auto *capas = new QFormLayout(m_grupoEnvio);
    capas->addRow(m_estandard, m_segur);
    capas->addRow(QStringLiteral("Servidor:"), servidor);
    capas->addRow(QStringLiteral("Puerto:"), puerto);
    capas->addRow(QStringLiteral("Ruta:"), ruta);
    capas->addRow(boton);
    m_grupoEnvio->hide();
    connect(m_estandard, &QCheckBox::clicked, this, &TFConexionInternet::estandardClick);
    connect(m_segur, &QCheckBox::clicked, this, &TFConexionInternet::segurClick);
    connect(servidor, &QLineEdit::editingFinished, this, &TFConexionInternet::servidorExit);
    connect(boton, &QPushButton::clicked, this, &TFConexionInternet::BitBtn3Click);
}

void TFConexionInternet::estandardClick()
{
    if (m_estandard->isChecked())
        m_segur->setChecked(false);
}

void TFConexionInternet::segurClick()
{
    if (m_segur->isChecked())
        m_estandard->setChecked(false);
}

QString TFConexionInternet::ComprovaAcrobat() const
{
    using namespace UutilsRegistre;
    const QString sinLector = QStringLiteral("0");
    try {
        const QString reader = QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader");
        if (ExisteClave(HKEY::LOCAL_MACHINE, reader)) {
            QString mayor;
            for (const QString &version : ListarSubclaves(HKEY::LOCAL_MACHINE, reader)) {
                if (mayor.isEmpty() ||
                    QVersionNumber::fromString(version) > QVersionNumber::fromString(mayor))
                    mayor = version;
            }
            if (mayor.isEmpty())
                return sinLector;
            return texto(LeerValorRegistro(HKEY::LOCAL_MACHINE,
                                           reader + u'\\' + mayor + QStringLiteral("\\Installer"),
                                           QStringLiteral("Path")));
        }
        if (ExisteClave(HKEY::LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat")))
            return QStringLiteral("acrobat");
    } catch (const platform::RegistryStore::Error &) {
        // A damaged value reads as no reader, as a missing one does.
    }
    return sinLector;
}

TFConexionInternet::~TFConexionInternet() = default;

void TFConexionInternet::FormCreate()
{
    auto documento = leerConfiguracion(this, m_fichero);
    if (!documento)
        return;
    try {
        const auto ini = Uxmlini::Getini(*documento);
        const auto proxy = ini.Get_proxy();
        const QString activo = proxy.Get_activo();
        if (!activo.isEmpty()) {
            (activo == u"si" ? ui->RadioButton2 : ui->RadioButton1)->setChecked(true);
            ui->Edit1->setText(proxy.Get_server());
            ui->Edit2->setText(proxy.Get_pport());
            ui->usuario->setText(proxy.Get_user());
            ui->clave->setText(proxy.Get_pwd());
        } else {
            proponerProxySistema(false);
        }
        if (ini.Get_Configuracion().Get_idioma() == u"es") {
            ui->es->setChecked(true);
        } else {
            ponerValenciano();
            ui->val->setChecked(true);
        }
    } catch (const xml::XmlError &e) {
        avisarLectura(this, e.message());
    }
}

void TFConexionInternet::ponerValenciano()
{
    m_traduccion.Cambiar(true);
    setWindowTitle(kCaptionVal);
    ui->Label10->setText(QStringLiteral("CONFIGURACIÓ DE L'IDIOMA"));
    ui->GroupBox3->setTitle(QStringLiteral("Selecció d'Idioma"));
    ui->Label3->setText(QStringLiteral("CONFIGURACIÓ DEL SERVIDOR PROXY"));
    ui->RadioButton1->setText(QStringLiteral("Connexió directa a Internet"));
    ui->RadioButton2->setText(QStringLiteral("Accés mitjançant servidor PROXY"));
    ui->GroupBox2->setTitle(QStringLiteral("Configuració del servidor"));
    ui->Label7->setText(QStringLiteral("Port:"));
    ui->Label8->setText(QStringLiteral("Usuari:"));
    ui->Label9->setText(QStringLiteral("Contrasenya:"));
    ui->Action1->setText(QStringLiteral("Accepta"));
    ui->Action2->setText(QStringLiteral("Cancel·la"));
}

void TFConexionInternet::proponerProxySistema(bool puertoCeroVacio)
{
    const auto encontrado = UConfProxy::PartirListaProxy(m_fuenteProxy(), QStringLiteral("http"));
    if (encontrado.host.isEmpty()) {
        ui->RadioButton1->setChecked(true);
        return;
    }
    ui->RadioButton2->setChecked(true);
    ui->Edit1->setText(encontrado.host);
    ui->Edit2->setText(
        encontrado.puerto == 0 && puertoCeroVacio ? QString() : QString::number(encontrado.puerto));
}

void TFConexionInternet::BitBtn1Click()
{
    auto documento = leerConfiguracion(this, m_fichero);
    if (!documento)
        return;
    try {
        const auto ini = Uxmlini::Getini(*documento);
        const bool valenciano = ini.Get_Configuracion().Get_idioma() == u"val";
        AjustesProxy ajustes;
        ajustes.directo = ui->RadioButton1->isChecked();
        ajustes.servidor = ui->Edit1->text();
        ajustes.puerto = ui->Edit2->text();
        ajustes.usuario = ui->usuario->text();
        ajustes.clave = ui->clave->text();
        if (const auto rechazo = Comprobar(ajustes, valenciano)) {
            avisar(rechazo->texto, !valenciano);
            enfocar(rechazo->campo);
            return;
        }
        const auto proxy = ini.Get_proxy();
        proxy.Set_activo(ajustes.directo ? QStringLiteral("no") : QStringLiteral("si"));
        proxy.Set_server(ServidorGuardado(ajustes));
        proxy.Set_pport(ajustes.puerto);
        proxy.Set_user(ajustes.usuario);
        proxy.Set_pwd(ajustes.clave);
    } catch (const xml::XmlError &e) {
        avisarLectura(this, e.message());
        return;
    }
    if (!configuracion::escribir(m_fichero, *documento)) {
        dialogos::mensaje(this, kCaptionEs,
                          TextoErrorEscritura(
                              QStringLiteral("No se puede escribir el fichero %1").arg(m_fichero)));
        return;
    }
    accept();
}

void TFConexionInternet::BitBtn2Click()
{
    reject();
}

void TFConexionInternet::BtobtenirClick()
{
    proponerProxySistema(true);
}

void TFConexionInternet::esClick()
{
    elegirIdioma(QStringLiteral("es"));
}

void TFConexionInternet::valClick()
{
    elegirIdioma(QStringLiteral("val"));
}

void TFConexionInternet::elegirIdioma(const QString &codigo)
{
    if (llegirPropietat(kIdioma) == codigo)
        return;
    QString error;
    if (!canviaIdioma(kIdioma, codigo, &error)) {
        // Telling the user to restart would claim a change that was not stored.
        avisarLectura(this, error);
        return;
    }
    const bool espanol = codigo == u"es";
    avisar(TextoReinicio(espanol), espanol);
}

QString TFConexionInternet::llegirPropietat(const QString &nombre) const
{
    if (nombre != kIdioma)
        return {};
    return configuracion::leerValor(m_fichero, [](const Uxmlini::TXMLIniType &ini) {
        return ini.Get_Configuracion().Get_idioma();
    });
}

bool TFConexionInternet::canviaIdioma(const QString &nombre, const QString &valor, QString *error)
{
    if (nombre != kIdioma)
        return false;
    return configuracion::modificar(
        m_fichero,
        [&valor](const Uxmlini::TXMLIniType &ini) { ini.Get_Configuracion().Set_idioma(valor); },
        error);
}

void TFConexionInternet::avisar(const QString &texto, bool espanol)
{
    // The box's buttons speak the language of its text, which after a change of language is
    // the new one, not the window's.
    const TraduccionQt delAviso(!espanol);
    dialogos::mensaje(this, espanol ? kCaptionEs : kCaptionVal, texto);
}

void TFConexionInternet::enfocar(Campo campo)
{
    QWidget *destino = nullptr;
    switch (campo) {
    case Campo::Servidor:
        destino = ui->Edit1;
        break;
    case Campo::Puerto:
        destino = ui->Edit2;
        break;
    case Campo::Usuario:
        destino = ui->usuario;
        break;
    case Campo::Clave:
        destino = ui->clave;
        break;
    }
    if (destino)
        destino->setFocus(Qt::OtherFocusReason);
}

void TFConexionInternet::keyPressEvent(QKeyEvent *event)
{
    // Enter accepts from anywhere in the window, the port field included; the key goes no
    // further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFConexionInternet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_centrada)
        return;
    m_centrada = true;
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
}

} // namespace qlm::enlazador
