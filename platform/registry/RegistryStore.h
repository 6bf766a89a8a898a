#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace qlm::platform {

// The machine-wide key store that the setups write and the programs only read. It lives in
// one JSON file that the installation names ("registro.json" at the installation root, or
// the file given by QLM_REGISTRY_FILE):
//
//   { "HKEY_LOCAL_MACHINE": { "SOFTWARE\\KORVENAT\\QUELM07": {
//         "Version": { "type": "REG_SZ", "data": "1.0.0" } } } }
//
// Types: REG_SZ, REG_EXPAND_SZ (text), REG_DWORD (number), REG_BINARY (hex digits).
// Key paths and value names compare without regard to case: programs and setups name the same
// key in differing case, and a key store edited by hand must still serve them all.
class RegistryStore
{
public:
    enum class Root { LocalMachine };
    enum class Kind { String, ExpandString, DWord, Binary, Other };

    struct Value
    {
        Kind kind = Kind::Other;
        QString text;      // String, ExpandString
        qint32 number = 0; // DWord
        QByteArray bytes;  // Binary
    };

    // A value whose stored form does not match its type.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char *kFileName = "registro.json";

    // The store of this installation (read once, then kept).
    static const RegistryStore &instance();
    // Reads a store file; an unreadable or malformed file gives an empty store.
    static RegistryStore load(const QString &fileName);
    static QString locate();
    // For tests: forget the cached instance so the next call reads the file again.
    static void reset();

    // Nothing when the key or value is missing; throws Error on a malformed value.
    std::optional<Value> value(Root root, const QString &keyPath, const QString &name) const;
    // True when the key is in the file itself or as the parent of one that is.
    bool exists(Root root, const QString &keyPath) const;
    // Names of the direct subkeys, in the order first seen in the file.
    QStringList subkeys(Root root, const QString &keyPath) const;

private:
    static QString normalise(const QString &path);

    QStringList m_keyOrder;                               // normalised paths in file order
    QHash<QString, QString> m_keyNames;                   // normalised -> as written
    QHash<QString, QHash<QString, QJsonObject>> m_values; // normalised key -> lower name -> value
};

} // namespace qlm::platform
