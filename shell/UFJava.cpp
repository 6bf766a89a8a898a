/*
 * Builds the dialog that keeps the Java path in "conf.bd" and opens the download pages of the two
 * applications. The constructor creates the widgets, reads both servers and fills `Edit1` from the
 * configuration. From then on `Edit1` carries the path between handlers: the search writes it
 * there, and accepting checks it and stores it. Because the handlers share only that field, they
 * also run on a dialog never shown, provided the search comes before the accept. The download
 * buttons go through `Descargar`, which checks the server before anything is opened.
 */
#include "shell/UFJava.h"

#include "core/Configuracion.h"
#include "core/UutilsRegistre.h"
#include "gui/Dialogos.h"
#include "gui/Escritorio.h"
#include "registry/RegistryStore.h"
#include "shell/BuscarJava.h"
#include "textos/TextosInterfaz.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace qlm {

using textos::porIdioma;

namespace {

// A download server of the installation's settings, or the vendor's own when none is set.
QString ajusteServidor(const QString &nombre, const QString &porDefecto)
{
    QString valor;
    try {
        // A read that throws counts as no setting at all, so a missing value cannot keep the
        // dialog from being built.
        valor = UutilsRegistre::texto(UutilsRegistre::LeerValorRegistro(
            UutilsRegistre::HKEY::LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\KORVENAT\\QUELM07\\"),
            nombre));
    } catch (const platform::RegistryStore::Error &) {
        valor.clear();
    }
    // Trimmed before the test, so a value of blanks alone also falls back to `porDefecto`.
    valor = valor.trimmed();
    return valor.isEmpty() ? porDefecto : valor;
}

// The page at `ruta` of a server named by a host name or by the address of a web server alone;
// nothing for any other setting: a setting must never open a file, start a program or lead
// to a page other than the fixed one.
std::optional<QUrl> direccionDescarga(const QString &servidor, const QString &ruta)
{
    const QString texto =
        servidor.contains(QStringLiteral("://")) ? servidor : QStringLiteral("https://") + servidor;
    // Strict parsing makes a malformed setting invalid, where the tolerant mode would try to
    // correct it.
    QUrl url(texto, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Only scheme, host and port may come from the setting. "servidor/" passes, since a lone slash
    // is no page, but "servidor/otra", "servidor?x=1" and "usuario@servidor" give nothing.
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https") ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        (!url.path().isEmpty() && url.path() != u"/"))
        return std::nullopt;
    // Replaces the empty or "/" path; a port given in the setting is kept.
    url.setPath(ruta);
    return url;
}

} // namespace

TFJava::TFJava(const QString &carpetaPrograma, int idioma, QWidget *parent)
    : QDialog(parent), m_conf(carpetaPrograma + QStringLiteral("conf.bd")), m_idioma(idioma)
{
    setObjectName(QStringLiteral("FJava"));
    resize(548, 286);
    // Also the title of the message boxes the handlers show, through `windowTitle()`.
    setWindowTitle(
        porIdioma(idioma, QStringLiteral("Configuración"), QStringLiteral("Configuració")));

    Label1 = new QLabel(porIdioma(idioma,
                                  QStringLiteral("Ruta de la máquina virtual Java (comando "
                                                 "java.exe). Versión 1.4 mínimo."),
                                  QStringLiteral("Ruta de la màquina virtual Java (comando "
                                                 "java.exe). Versió 1.4 mínim.")),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A copy of the label's font, used again for the notice below so that both match.
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Bbuscar =
        new QPushButton(porIdioma(idioma, QStringLiteral("Buscar &ruta de la máquina virtual Java"),
                                  QStringLiteral("Cercar &ruta de la màquina virtual Java")),
                        this);
    Bbuscar->setObjectName(QStringLiteral("Bbuscar"));
    MemoEx1 = new QPlainTextEdit(this);
    MemoEx1->setObjectName(QStringLiteral("MemoEx1"));
    MemoEx1->setPlainText(porIdioma(
        idioma,
        QStringLiteral("Para un correcto funcionamiento de la aplicación, es necesario tener "
                       "instalado un visor PDF y la aplicación Java, a continuación están los "
                       "enlaces a las páginas oficiales para descargarse las aplicaciones."),
        QStringLiteral("Per a un correcte funcionament de l'aplicació, és necessari tenir "
                       "instal·lat un visor PDF i l'aplicació Java, a continuació estan els "
                       "enllaços a les pàgines oficials per a descarregar-se les aplicacions.")));
    // Disabled, the notice takes neither focus nor typing, but it would also be drawn greyed. The
    // palette set below gives the disabled text the normal window colour and the background the
    // button face, so it reads like a label.
    MemoEx1->setEnabled(false);
    MemoEx1->setFrameShape(QFrame::NoFrame);
    MemoEx1->setFont(negrita);
    QPalette fondo = MemoEx1->palette();
    fondo.setColor(QPalette::Base, palette().color(QPalette::Button));
    fondo.setColor(QPalette::Disabled, QPalette::Text, palette().color(QPalette::WindowText));
    MemoEx1->setPalette(fondo);
    Badobe = new QPushButton(porIdioma(idioma, QStringLiteral("&Instalar Acrobat"),
                                       QStringLiteral("&Instal·lar Acrobat")),
                             this);
    Badobe->setObjectName(QStringLiteral("Badobe"));
    BJava = new QPushButton(
        porIdioma(idioma, QStringLiteral("Instalar &Java"), QStringLiteral("Instal·lar &Java")),
        this);
    BJava->setObjectName(QStringLiteral("BJava"));
    BitBtn1 = new QPushButton(
        porIdioma(idioma, QStringLiteral("&Aceptar"), QStringLiteral("&Acceptar")), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the path field therefore runs `BitBtn1Click`.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(
        porIdioma(idioma, QStringLiteral("&Cancelar"), QStringLiteral("&Cancel·lar")), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    // Two columns: the rows span both, except row 4, where the two download buttons stand side by
    // side.
    auto *disposicion = new QGridLayout(this);
    disposicion->addWidget(Label1, 0, 0, 1, 2);
    disposicion->addWidget(Edit1, 1, 0, 1, 2);
    disposicion->addWidget(Bbuscar, 2, 0, 1, 2);
    disposicion->addWidget(MemoEx1, 3, 0, 1, 2);
    disposicion->addWidget(Badobe, 4, 0);
    disposicion->addWidget(BJava, 4, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    disposicion->addLayout(botones, 5, 0, 1, 2);

    connect(Bbuscar, &QPushButton::clicked, this, &TFJava::BbuscarClick);
    // The signal drops the handler's bool; only direct callers can use it.
    connect(BitBtn1, &QPushButton::clicked, this, &TFJava::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFJava::BitBtn2Click);
    connect(Badobe, &QPushButton::clicked, this, &TFJava::BadobeClick);
    connect(BJava, &QPushButton::clicked, this, &TFJava::BJavaClick);

    ServidorAdobe =
        ajusteServidor(QStringLiteral("ServidorAdobe"), QStringLiteral("ardownload.adobe.com"));
    ServidorJava =
        ajusteServidor(QStringLiteral("ServidorJava"), QStringLiteral("javadl.oracle.com"));

    // Without "conf.bd" the field stays empty, and `BitBtn1Click` will store nothing either.
    if (QFileInfo::exists(m_conf))
        Edit1->setText(configuracion::leerValor(
            m_conf, [](const Uxmlini::TXMLIniType &ini) { return ini.Get_java().Get_valor(); }));
}

void TFJava::BbuscarClick()
{
    // A failed search leaves the text of `Edit1` as it was. A path found is only shown;
    // `BitBtn1Click` must follow to store it.
    const QString ruta = java::BuscarJava();
    if (!ruta.isEmpty()) {
        Edit1->setText(ruta);
        return;
    }
    AvisarSinJava(this, windowTitle(), m_idioma);
}

bool TFJava::BitBtn1Click()
{
    // Compared and stored exactly as typed, without trimming. An empty text or the path of a
    // folder fails the file test, and the dialog stays open.
    const QString ruta = Edit1->text();
    // "java.exe" alone is the installation's own value: the conversion looks it up on the
    // program path when it runs.
    if (ruta != u"java.exe" && !QFileInfo(ruta).isFile()) {
        dialogos::mensaje(this, windowTitle(),
                          QStringLiteral("Introduce una ruta completa correcta."),
                          dialogos::Icono::Informacion, QMessageBox::Ok);
        return false;
    }
    // Without the program's own configuration there is nowhere to keep the path.
    if (!QFileInfo::exists(m_conf))
        return false;
    // Filled by the failed change and shown to the user as it comes.
    QString error;
    if (!configuracion::modificar(
            m_conf, [&ruta](const Uxmlini::TXMLIniType &ini) { ini.Get_java().Set_valor(ruta); },
            &error)) {
        dialogos::mensaje(this, windowTitle(), error, dialogos::Icono::Error, QMessageBox::Ok);
        return false;
    }
    // Only after the path is written: an accepted dialog means a stored path, and each earlier
    // return leaves it open for correction.
    accept();
    return true;
}

void TFJava::BitBtn2Click()
{
    // Text typed or found is dropped and "conf.bd" is left untouched.
    reject();
}

void TFJava::Descargar(const QString &servidor, const QString &ruta, const QString &consulta)
{
    // Checked at each click, not when the setting is read, so a server assigned later to the
    // public members is checked too.
    auto direccion = direccionDescarga(servidor, ruta);
    if (!direccion) {
        dialogos::mensaje(
            this, windowTitle(),
            porIdioma(m_idioma,
                      QStringLiteral("La dirección del servidor de descarga no es válida: "),
                      QStringLiteral("L'adreça del servidor de descàrrega no és vàlida: ")) +
                servidor,
            dialogos::Icono::Aviso, QMessageBox::Ok);
        return;
    }
    // Added after the check, which refuses a query coming from the setting. The test for empty
    // matters: setting an empty, non-null query would leave a trailing "?" on the address.
    if (!consulta.isEmpty())
        direccion->setQuery(consulta);
    escritorio::abrir(this, *direccion);
}

void TFJava::BadobeClick()
{
    Descargar(ServidorAdobe,
              QStringLiteral("/pub/adobe/reader/win/8.x/8.0/esp/sgc10_rdr80_DLM_es_ES.exe"));
}

void TFJava::BJavaClick()
{
    // Yields "BundleId=11290", passed apart from the path because `setPath` would encode a "?" as
    // part of the path.
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("BundleId"), QStringLiteral("11290"));
    Descargar(ServidorJava, QStringLiteral("/webapps/download/AutoDL"), consulta.query());
}

void AvisarSinJava(QWidget *padre, const QString &titulo, int idioma)
{
    // Needs no dialog object, so the program's start and the failed search show the same text,
    // each with its own parent and title.
    dialogos::mensaje(
        padre, titulo,
        porIdioma(idioma,
                  QStringLiteral("No dispone de la aplicación Java, que es necesario para poder "
                                 "visualizar estos formularios;sin este producto la aplicación no "
                                 "puede generar los formularios. Usted debe ir a Configuración y "
                                 "pulsar en Instalar Java."),
                  QStringLiteral("No disposa de l'aplicació Java, que és necessari per a poder "
                                 "visualitzar aquests formularis;sense aquest producte l'aplicació "
                                 "no pot generar els formularis. Vostè ha d'anar en Configuració y "
                                 "polsar en Instal·lar Java.")),
        dialogos::Icono::Informacion, QMessageBox::Ok);
}

} // namespace qlm
