// The main window's developer tools: hidden buttons that write the navigation list and the
// interface texts from what the program shows. No command of the program reaches them.

#include "shell/UFprincipal.h"

#include "core/AtomicFile.h"
#include "docs/UNavegador.h"
#include "report/USolicitud.h"
#include "shell/UNavegacion.h"

#include <QDir>
#include <QPushButton>

namespace qlm {

namespace {

// The forms the navigation list was made for. This program has no window of that class, so
// the list it writes holds no form; the shipped list is made at build time from the real
// report window instead.
const TMaFormXML &formulariosNavegacion()
{
    static const TMaFormXML tabla = {
        {QStringLiteral("TFSolEntidades"), QStringLiteral("Solicitud"),
         QStringLiteral("PCPrincipal")},
        {QStringLiteral("TFMemEmpresa"), QStringLiteral("Mem. empresa"),
         QStringLiteral("PCPrincipal")},
        {QStringLiteral("TFMemProyecto"), QStringLiteral("Mem. proyecto"),
         QStringLiteral("PCPrincipal")},
    };
    return tabla;
}

} // namespace

void TFPrincipal::CrearHerramientas()
{
    m_button2 = new QPushButton(QStringLiteral("Button1"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->hide();
    connect(m_button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    m_button4 = new QPushButton(QStringLiteral("GenVal"), this);
    m_button4->setObjectName(QStringLiteral("Button4"));
    m_button4->hide();
    connect(m_button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

bool TFPrincipal::Button2Click()
{
    QList<TFSolicitud *> ventanas;
    for (QWidget *hija : VentanasHijas()) {
        if (auto *informe = qobject_cast<TFSolicitud *>(hija))
            ventanas.append(informe);
    }
    const xml::XmlDocument documento = GenerarNavegador(ventanas, formulariosNavegacion());
    const QString listas = m_carpeta + GetRutaListas();
    QDir().mkpath(listas);
    // The plain copy stays beside the enciphered one: it is what the developer reads.
    const bool plano =
        writeFileAtomically(listas + QStringLiteral("Navegacion3.xml"), documento.toBytes());
    const bool cifrado =
        UNavegador::GuardarNavegacion(documento, listas + QStringLiteral("Navegacion2.bd"));
    return plano && cifrado;
}

bool TFPrincipal::Button4Click()
{
    return writeFileAtomically(QDir::current().filePath(QStringLiteral("nombre.xml")),
                               VolcarTextos());
}

bool TFPrincipal::GuardarTextosIni()
{
    return writeFileAtomically(m_carpeta + QStringLiteral("Id_es.ini"), VolcarTextosIni());
}

} // namespace qlm
