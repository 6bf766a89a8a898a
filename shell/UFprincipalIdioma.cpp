// Interface texts and the language switch of the main window.

#include "shell/UFprincipal.h"

#include "checks/UConversiones.h"
#include "gui/TextoPlano.h"
#include "instalacion/IdiomaCompartido.h"
#include "report/USolicitud.h"
#include "report/VentanaInforme.h"
#include "shell/AceptStatusBar.h"
#include "shell/UInfoErrores2.h"
#include "shell/VentanaClase.h"
#include "textos/TextosInterfaz.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTextStream>

namespace qlm {

using textos::porIdioma;

namespace {
const QString kPrincipal = QStringLiteral("Principal");
const QString kBarra = QStringLiteral("barra");
} // namespace

QDomElement TFPrincipal::obNodoElement(const QString &nombre, const QDomNode &nodo) const
{
    return qlm::obNodoElement(nombre, nodo);
}

QString TFPrincipal::obTextoElemento(const QString &nombre, const QDomNode &nodo) const
{
    return qlm::obTextoElemento(nombre, nodo);
}

void TFPrincipal::CargarTextos()
{
    // The document of the current language. When it cannot be read the window keeps
    // the texts it has; the language's fixed texts below still apply.
    const QString fichero = m_carpeta + textos::FicheroTextos(m_idioma);
    QString error;
    auto documento = textos::CargarDocumento(fichero, &error);
    if (documento)
        m_textos = std::move(*documento);
    else
        qWarning("QUELM07: %s", qPrintable(error));
    const QString codigo = textos::CodigoVentanas(m_idioma);

    // Captions and hints of the actions, texts of the status panels.
    if (documento) {
        const QDomElement seccion = obNodoElement(kPrincipal, m_textos.dom().documentElement());
        for (QAction *accion : std::as_const(m_acciones)) {
            const QString nombre = accion->objectName();
            accion->setText(obTextoElemento(nombre + QStringLiteral("_Caption"), seccion));
            ponerPista(accion, obTextoElemento(nombre + QStringLiteral("_Hint"), seccion));
        }
        for (int i = 0; i < m_barra->Panels(); ++i)
            m_barra->SetPanel(
                i,
                obTextoElemento(kBarra + QStringLiteral("_Panels") + QString::number(i), seccion));
    }

    // Open report windows change language with the main window.
    for (QWidget *hija : VentanasHijas()) {
        if (auto *informe = dynamic_cast<IVentanaInforme *>(hija))
            informe->AplicarIdioma(codigo);
    }

    // Menus and the few texts that are not in the text files.
    TextosFijos();

    // The error list holds lines in the old language: it hides until the next check, whose
    // hints speak the new one.
    if (m_errores) {
        m_errores->CodIdioma = codigo;
        m_errores->Mostrar(false);
    }
}

void TFPrincipal::TextosFijos()
{
    const QList<QPair<QString, QString>> menus = {
        {QStringLiteral("Archivo"), QStringLiteral("Fitxer")},
        {QStringLiteral("Edición"), QStringLiteral("Edició")},
        {QStringLiteral("Informe"), QStringLiteral("Informe")},
        {QStringLiteral("Ayuda"), QStringLiteral("Ajuda")},
        {QStringLiteral("Ventana"), QStringLiteral("Finestra")},
    };
    for (qsizetype i = 0; i < menus.size() && i < m_menus.size(); ++i)
        m_menus[i]->setTitle(porIdioma(m_idioma, menus[i].first, menus[i].second));
    setWindowTitle(porIdioma(m_idioma,
                             QStringLiteral("KORVENAT - Investigación de Accidentes (QUELM)"),
                             QStringLiteral("KORVENAT - QUELM: Investigació d'Accidents")));
    m_clase->SetTitulo(windowTitle());
    ActivarTraduccion(textos::CodigoTraduccion(m_idioma));
    m_barra->SetPanel(0, QStringLiteral("QUELM"));
    m_barra->SetPanel(1,
                      porIdioma(m_idioma, QStringLiteral("Versión: "), QStringLiteral("Versió: ")) +
                          m_version);
}

void TFPrincipal::ActivarTraduccion(const QString &codigo)
{
    // The toolkit's own texts (the buttons of message boxes and dialogs) in the language.
    m_traduccion.Cambiar(codigo != u"es");
}

void TFPrincipal::EscribirIdiomaCompartido(const QString &codigo)
{
    // The running program has already changed; a failed write only leaves the other
    // programs on the old language.
    const QString fichero = idioma::FicheroCompartido(m_carpeta);
    if (QFileInfo::exists(fichero) && !idioma::EscribirCodigo(fichero, codigo))
        qWarning("QUELM07: the language could not be stored in %s", qPrintable(fichero));
}

void TFPrincipal::ValencianoExecute()
{
    if ((m_idioma == 1 || m_idioma == 2) && !ForzarIdioma)
        return;
    ForzarIdioma = false;
    SetIdioma(1);
    CargarTextos();
    EscribirIdiomaCompartido(textos::CodigoConfiguracion(1));
}

void TFPrincipal::CastellanoExecute()
{
    if (m_idioma == 0 && !ForzarIdioma)
        return;
    ForzarIdioma = false;
    SetIdioma(0);
    CargarTextos();
    EscribirIdiomaCompartido(textos::CodigoConfiguracion(0));
}

QByteArray TFPrincipal::VolcarTextos() const
{
    auto linea = [](const QString &nombre, const QString &valor) -> QString {
        return QStringLiteral("<") + nombre + u'>' + EscaparXML(valor) + QStringLiteral("</") +
               nombre + QStringLiteral(">\n");
    };
    QString texto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n<Principal>\n");
    for (const QAction *accion : m_acciones) {
        const QString nombre = accion->objectName();
        texto += linea(nombre + QStringLiteral("_Caption"), accion->text());
        texto += linea(nombre + QStringLiteral("_Hint"), accion->property("Hint").toString());
        texto += linea(nombre + QStringLiteral("_Seccion"),
                       accion->property(textos::kPropiedadCategoria).toString());
    }
    for (int i = 0; i < m_barra->Panels(); ++i)
        texto += linea(kBarra + QStringLiteral("_Panels") + QString::number(i), m_barra->Panel(i));
    texto += QStringLiteral("</Principal>\n<Solicitud>\n");
    {
        QTextStream salida(&texto);
        for (QWidget *hija : VentanasHijas()) {
            if (auto *informe = qobject_cast<TFSolicitud *>(hija))
                informe->VolcarTextos(salida);
        }
    }
    texto += QStringLiteral("</Solicitud>\n</xml>\n");
    return texto.toUtf8();
}

QByteArray TFPrincipal::VolcarTextosIni() const
{
    // Written as it is read: one "key=value" per line, the value up to the end of the line.
    auto plano = [](QString valor) {
        valor.replace(u'\r', u' ');
        valor.replace(u'\n', u' ');
        return valor;
    };
    QString texto = QStringLiteral("[Principal]\r\n");
    for (const QAction *accion : m_acciones) {
        const QString nombre = accion->objectName();
        texto +=
            nombre + QStringLiteral(".Caption=") + plano(accion->text()) + QStringLiteral("\r\n");
        texto += nombre + QStringLiteral(".Hint=") + plano(accion->property("Hint").toString()) +
                 QStringLiteral("\r\n");
        texto += nombre + QStringLiteral(".Seccion=") +
                 plano(accion->property(textos::kPropiedadCategoria).toString()) +
                 QStringLiteral("\r\n");
    }
    for (int i = 0; i < m_barra->Panels(); ++i)
        texto += kBarra + QStringLiteral(".Panels[") + QString::number(i) + QStringLiteral("]=") +
                 plano(m_barra->Panel(i)) + QStringLiteral("\r\n");
    return texto.toUtf8();
}

} // namespace qlm
