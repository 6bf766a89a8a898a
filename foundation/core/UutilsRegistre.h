#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// Read-only access to the machine-wide keys the setups write.
namespace qlm::UutilsRegistre {

enum class HKEY { LOCAL_MACHINE };

// Empty, a text, or a 32-bit signed number.
using ValorRegistro = std::variant<std::monostate, QString, qint32>;

inline bool vacio(const ValorRegistro &v)
{
    return std::holds_alternative<std::monostate>(v);
}
// The text of a value ("" when it is not a text).
inline QString texto(const ValorRegistro &v)
{
    const auto *s = std::get_if<QString>(&v);
    return s ? *s : QString();
}

// Text values (expandable ones unexpanded), numbers, and binary values as a text of exactly
// their bytes; a missing key or value, or any other kind, gives an empty result. A value
// that cannot be read raises RegistryStore::Error to the caller.
ValorRegistro LeerValorRegistro(HKEY root, const QString &clave, const QString &valor);
QStringList ListarSubclaves(HKEY root, const QString &clave);
bool ExisteClave(HKEY root, const QString &clave);

} // namespace qlm::UutilsRegistre
