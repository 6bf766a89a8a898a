/*
 * Reads the JSON store into hash tables once and answers lookups from memory. load() reduces each
 * key path to one normal form, lower case with backslashes, and files the values under it;
 * value(), exists() and subkeys() bring their argument to the same form, so differing spellings
 * meet. The written form is kept beside it for the names that subkeys() returns. instance() builds
 * the shared store on first call and reset() drops it, both under one mutex.
 */
#include "registry/RegistryStore.h"

#include "registry/InstallFiles.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace qlm::platform {
namespace {

std::unique_ptr<RegistryStore> g_instance;
std::mutex g_mutex;

const QString kRootName = QStringLiteral("HKEY_LOCAL_MACHINE");

} // namespace

// Only separators at the ends are dropped: "/SOFTWARE/A/" becomes "SOFTWARE\A", while a doubled
// one inside the path stays.
static QString cleanPath(const QString &path)
{
    QString p = path;
    p.replace(u'/', u'\\');
    while (p.startsWith(u'\\'))
        p.remove(0, 1);
    while (p.endsWith(u'\\'))
        p.chop(1);
    return p;
}

QString RegistryStore::normalise(const QString &path)
{
    return cleanPath(path).toLower();
}

QString RegistryStore::locate()
{
    return findInstallationFile("QLM_REGISTRY_FILE", QString::fromLatin1(kFileName), 2);
}

RegistryStore RegistryStore::load(const QString &fileName)
{
    RegistryStore store;
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return store;
    const QJsonObject roots = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject keys = roots.value(kRootName).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QString norm = normalise(it.key());
        // Keys that differ only in case share one entry: the first spelling met is kept for
        // display, and their values merge, a later value replacing an earlier one of the same
        // lower-case name.
        if (!store.m_keyNames.contains(norm)) {
            store.m_keyOrder.append(norm);
            store.m_keyNames.insert(norm, cleanPath(it.key()));
        }
        auto &values = store.m_values[norm];
        const QJsonObject vals = it.value().toObject();
        for (auto v = vals.begin(); v != vals.end(); ++v)
            values.insert(v.key().toLower(), v.value().toObject());
    }
    return store;
}

const RegistryStore &RegistryStore::instance()
{
    std::lock_guard lock(g_mutex);
    if (!g_instance)
        g_instance = std::make_unique<RegistryStore>(load(locate()));
    return *g_instance;
}

void RegistryStore::reset()
{
    // References handed out by instance() end with the object destroyed here, so callers must not
    // hold one across a reset.
    std::lock_guard lock(g_mutex);
    g_instance.reset();
}

std::optional<RegistryStore::Value> RegistryStore::value(Root, const QString &keyPath,
                                                         const QString &name) const
{
    const auto key = m_values.constFind(normalise(keyPath));
    if (key == m_values.constEnd())
        return std::nullopt;
    const auto raw = key->constFind(name.toLower());
    if (raw == key->constEnd())
        return std::nullopt;
    const QString type = raw->value(QStringLiteral("type")).toString();
    const QJsonValue data = raw->value(QStringLiteral("data"));
    Value v;
    if (type == u"REG_SZ" || type == u"REG_EXPAND_SZ") {
        if (!data.isString())
            throw Error("registry value is not text");
        v.kind = type == u"REG_SZ" ? Kind::String : Kind::ExpandString;
        v.text = data.toString();
    } else if (type == u"REG_DWORD") {
        // A double word holds 0 to 4294967295; a fraction or anything beyond would otherwise
        // be cut to some other number without a word.
        const double number = data.toDouble(-1);
        if (!data.isDouble() || number < 0 || number > 4294967295.0 || std::floor(number) != number)
            throw Error("registry value is not a number");
        v.kind = Kind::DWord;
        // Going through quint32 keeps the 32-bit pattern: 4294967295 becomes -1, and 2147483648
        // the lowest qint32.
        v.number = static_cast<qint32>(static_cast<quint32>(number));
    } else if (type == u"REG_BINARY") {
        // Pairs of hexadecimal digits and nothing else: the decoder passes over other
        // characters, so "0z" would read as one byte.
        const QString hex = data.toString();
        const bool digits = std::all_of(hex.begin(), hex.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        // A non-string reads as empty text, which passes the length and digit tests, hence the
        // type test; a stored empty string is valid and gives no bytes.
        if (!data.isString() || hex.size() % 2 != 0 || !digits)
            throw Error("registry value is not hexadecimal");
        v.kind = Kind::Binary;
        v.bytes = QByteArray::fromHex(hex.toLatin1());
    } else {
        // An unknown type is no error: the caller gets the kind without data.
        v.kind = Kind::Other;
    }
    return v;
}

bool RegistryStore::exists(Root root, const QString &keyPath) const
{
    return m_keyNames.contains(normalise(keyPath)) || !subkeys(root, keyPath).isEmpty();
}

QStringList RegistryStore::subkeys(Root, const QString &keyPath) const
{
    const QString norm = normalise(keyPath);
    // The trailing backslash keeps "software\ab" from counting as a child of "software\a".
    const QString prefix = norm.isEmpty() ? QString() : norm + u'\\';
    QStringList names;
    QStringList seen;
    // The child is the written form's segment after the parent's: a lower-case form may be
    // longer or shorter than the written one ("İ" becomes two characters), never differently
    // divided.
    const int depth = norm.isEmpty() ? 0 : int(norm.count(u'\\')) + 1;
    for (const QString &k : m_keyOrder) {
        if (!k.startsWith(prefix) || k == norm)
            continue;
        // Under "SOFTWARE\KORVENAT" the depth is 2, so "SOFTWARE\KORVENAT\QUELM07\X" gives
        // "QUELM07", even when only that deeper key is stored.
        const QString child = m_keyNames.value(k).section(u'\\', depth, depth);
        if (!child.isEmpty() && !seen.contains(child.toLower())) {
            seen.append(child.toLower());
            names.append(child);
        }
    }
    return names;
}

} // namespace qlm::platform
