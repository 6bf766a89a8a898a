/*
 * Reads values, subkeys and key existence through the shared RegistryStore. The root argument is
 * ignored: each lookup goes to LocalMachine.
 */
#include "core/UutilsRegistre.h"

#include "registry/RegistryStore.h"

namespace qlm::UutilsRegistre {

using platform::RegistryStore;

ValorRegistro LeerValorRegistro(HKEY, const QString &clave, const QString &valor)
{
    const auto v = RegistryStore::instance().value(RegistryStore::Root::LocalMachine, clave, valor);
    if (!v)
        return {};
    switch (v->kind) {
    case RegistryStore::Kind::String:
    case RegistryStore::Kind::ExpandString:
        return v->text;
    case RegistryStore::Kind::DWord:
        return v->number;
    case RegistryStore::Kind::Binary:
        // Latin-1 gives each byte the code point of the same number, so 0x80 becomes U+0080;
        // decoding as Windows-1252 would give U+20AC instead.
        return QString::fromLatin1(v->bytes);
    case RegistryStore::Kind::Other:
        break;
    }
    return {};
}

QStringList ListarSubclaves(HKEY, const QString &clave)
{
    return RegistryStore::instance().subkeys(RegistryStore::Root::LocalMachine, clave);
}

bool ExisteClave(HKEY, const QString &clave)
{
    return RegistryStore::instance().exists(RegistryStore::Root::LocalMachine, clave);
}

} // namespace qlm::UutilsRegistre
