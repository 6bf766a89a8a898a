/*
 * Finds the text of a numbered message in one of two message libraries. The language picks the
 * library, the library's file must exist in the folder, and only then is the number parsed and
 * looked up, so a malformed number throws only when both earlier steps pass. The bytes found are
 * converted from Windows-1252.
 */
#include "checks/UAvisos.h"

#include "checks/UConversiones.h"
#include "core/Win1252.h"

#include "messages/Avisos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace qlm {
namespace {

bool existeEn(const QString &carpeta, const char *fichero)
{
    return QFileInfo::exists(QDir(carpeta).filePath(QString::fromLatin1(fichero)));
}

QString copiar(const char *texto)
{
    // A null pointer from the lookup becomes a null QString, which counts as empty.
    return texto ? fromWin1252(QByteArray(texto)) : QString();
}

qint32 numeroAviso(const QString &numero)
{
    const auto valor = LeerEntero(numero);
    if (!valor)
        throw std::invalid_argument("message number is not a decimal integer");
    return *valor;
}

} // namespace

QString CarpetaPrograma()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // applicationDirPath needs an application object; without one, the folder comes from resolving
    // the link to the running executable.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ObtenerAviso(const QString &numero, const QString &idioma)
{
    return ObtenerAviso(numero, idioma, CarpetaPrograma());
}

QString ObtenerAviso(const QString &numero, const QString &idioma, const QString &carpeta)
{
    if (idioma == u"es") {
        if (!existeEn(carpeta, kLibreriaAvisosEs))
            return QStringLiteral("No se encuentra la libreria ") +
                   QLatin1String(kLibreriaAvisosEs);
        return copiar(devuelvevalor_es(numeroAviso(numero)));
    }
    if (idioma == u"cat" || idioma == u"val") {
        if (!existeEn(carpeta, kLibreriaAvisosCat))
            return QStringLiteral("No es troba la llibrería ") + QLatin1String(kLibreriaAvisosCat);
        return copiar(devuelvevalor_cat(numeroAviso(numero)));
    }
    return QStringLiteral("Idioma no definido.");
}

} // namespace qlm
