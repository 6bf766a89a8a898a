/*
 * Looks up in the registry's local machine branch where Java is installed and which Acrobat
 * product is present. Both searches first test that a key exists, then list its version subkeys,
 * pick one and read a value beneath it. Registry errors are caught in the two public searches and
 * turned into their "not found" results, so the helpers let them pass through.
 */
#include "shell/BuscarJava.h"

#include "checks/UConversiones.h"
#include "core/UutilsRegistre.h"
#include "registry/RegistryStore.h"

namespace qlm::java {

using namespace UutilsRegistre;

QString MayorSubclave(const QStringList &nombres)
{
    // The first name is taken unconditionally, so the later ones have something to be compared
    // with. Case is ignored, and of names that compare equal the earlier one stays. An empty list
    // gives an empty string, which javaDe takes as no version.
    QString mayor;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        if (i == 0 || QString::localeAwareCompare(nombres[i].toLower(), mayor.toLower()) > 0)
            mayor = nombres[i];
    }
    return mayor;
}

namespace {

QString javaDe(const QString &clave)
{
    const QString version = MayorSubclave(ListarSubclaves(HKEY::LOCAL_MACHINE, clave));
    if (version.isEmpty())
        return {};
    // A JavaHome of "C:\Java\jre" comes out as "C:/Java/jre/bin/java.exe".
    const auto hogar =
        LeerValorRegistro(HKEY::LOCAL_MACHINE, clave + u'\\' + version, QStringLiteral("JavaHome"));
    // The store keeps the runtime's folder as the setup wrote it; the path is returned with
    // this system's separators so that it names a file as it stands.
    return QString(texto(hogar) + QStringLiteral("\\bin\\java.exe")).replace(u'\\', u'/');
}

} // namespace

QString BuscarJava()
{
    try {
        if (!ExisteClave(HKEY::LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\JavaSoft")))
            return {};
        // The order matters: the first key that exists settles the answer, and the development kit
        // is consulted only when the runtime's key is absent.
        for (const char *tipo : {"Java Runtime Environment", "Java Development Kit"}) {
            const QString clave = QStringLiteral("\\SOFTWARE\\JavaSoft\\") + QLatin1String(tipo);
            if (ExisteClave(HKEY::LOCAL_MACHINE, clave))
                return javaDe(clave);
        }
    } catch (const platform::RegistryStore::Error &) {
        // A damaged value reads as no runtime: the user is then told to install one.
    }
    return {};
}

// The result is one of three kinds of text: "0" for nothing usable, the Path value of the Reader's
// installer, or the fixed word "acrobat".
QString VersionAcrobat()
{
    const QString sinLector = QStringLiteral("0");
    try {
        const QString reader = QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader");
        if (ExisteClave(HKEY::LOCAL_MACHINE, reader)) {
            const QStringList versiones = ListarSubclaves(HKEY::LOCAL_MACHINE, reader);
            if (versiones.isEmpty())
                return sinLector;
            // Starting value for the search; a subkey replaces it only when it compares strictly
            // higher, so the first of two equal versions is kept.
            QString mejor = QStringLiteral("0.0");
            for (const QString &v : versiones) {
                if (CompararVersiones(v, mejor) > 0)
                    mejor = v;
            }
            return texto(LeerValorRegistro(HKEY::LOCAL_MACHINE,
                                           reader + u'\\' + mejor + QStringLiteral("\\Installer"),
                                           QStringLiteral("Path")));
        }
        // Reached only when the Reader key is absent, so an installed Reader takes precedence.
        const QString acrobat = QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat");
        if (!ExisteClave(HKEY::LOCAL_MACHINE, acrobat) &&
            !ExisteClave(HKEY::LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\Adobe\\Adobe Acrobat")))
            return sinLector;
        return ListarSubclaves(HKEY::LOCAL_MACHINE, acrobat).isEmpty() ? sinLector
                                                                       : QStringLiteral("acrobat");
    } catch (const platform::RegistryStore::Error &) {
        // A registry error gives the same "0" as an absent product, so callers cannot tell the two
        // apart.
        return sinLector;
    }
}

} // namespace qlm::java
