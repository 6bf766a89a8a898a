#include "instalacion/IdiomaCompartido.h"

#include "core/Configuracion.h"
#include "instalacion/Rutas.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace qlm::idioma {

QString FicheroCompartido(const QString &carpetaPrograma)
{
    return QDir::cleanPath(rutas::ConBarra(carpetaPrograma) + QStringLiteral("../conf.bd"));
}

QString LeerCodigo(const QString &fichero)
{
    if (!QFileInfo::exists(fichero))
        return QStringLiteral("es");
    QString error;
    auto documento = configuracion::leer(fichero, &error);
    if (!documento) {
        // A damaged shared file must not turn the program Valencian by accident, nor be
        // overwritten: the language falls back to the one of a missing file.
        qWarning("%s", qPrintable(error));
        return QStringLiteral("es");
    }
    try {
        return Uxmlini::Getini(*documento).Get_Configuracion().Get_idioma();
    } catch (const xml::XmlError &e) {
        qWarning("%s", qPrintable(e.message()));
        return QStringLiteral("es");
    }
}

bool EscribirCodigo(const QString &fichero, const QString &codigo)
{
    if (!QFileInfo::exists(fichero))
        return false;
    return configuracion::modificar(fichero, [&codigo](const Uxmlini::TXMLIniType &ini) {
        ini.Get_Configuracion().Set_idioma(codigo);
    });
}

} // namespace qlm::idioma
