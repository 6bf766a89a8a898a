// The machine-wide key store as the programs read it, from whatever "registro.json" holds.
// A reading of the file written here on its own gives what every lookup must return: key
// paths and value names compare without regard to case or to the kind of slash, a key
// named twice (in another case) holds the values of both, and each value is what its type
// says or refused: a text for REG_SZ and REG_EXPAND_SZ, a number from 0 to 4294967295 for
// REG_DWORD, pairs of hexadecimal digits for REG_BINARY. Every key exists with each of its
// parents, a key the file does not name does not, and the subkeys of a key are exactly the
// next step of the keys under it.
#include "registry/RegistryStore.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <cmath>
#include <optional>

using qlm::platform::RegistryStore;

namespace {

constexpr auto kRaiz = RegistryStore::Root::LocalMachine;

QString normal(QString ruta)
{
    ruta.replace(u'/', u'\\');
    qsizetype inicio = 0;
    qsizetype fin = ruta.size();
    while (inicio < fin && ruta.at(inicio) == u'\\')
        ++inicio;
    while (fin > inicio && ruta.at(fin - 1) == u'\\')
        --fin;
    return ruta.mid(inicio, fin - inicio).toLower();
}

// The name in another case that names the same entry: names compare by their lower-case
// forms, so a character is written in upper case only where that keeps its lower-case form
// ("ß" would become "SS", which is another name).
QString otraCaja(const QString &nombre)
{
    QString otra;
    for (qsizetype i = 0; i < nombre.size();) {
        const qsizetype n = nombre.at(i).isHighSurrogate() && i + 1 < nombre.size() &&
                                    nombre.at(i + 1).isLowSurrogate()
                                ? 2
                                : 1;
        const QString c = nombre.mid(i, n);
        const QString mayuscula = c.toUpper();
        otra += mayuscula.toLower() == c.toLower() ? mayuscula : c;
        i += n;
    }
    return otra;
}

// The same path as another program may write it: other case, forward slashes, a slash at
// both ends.
QString otraForma(const QString &ruta)
{
    QString otra = otraCaja(ruta);
    otra.replace(u'\\', u'/');
    return u'/' + otra + u'/';
}

bool hexadecimal(const QString &texto)
{
    if (texto.size() % 2 != 0)
        return false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// What a value must read as; nothing when it must be refused.
std::optional<RegistryStore::Value> esperado(const QJsonObject &valor)
{
    const QString tipo = valor.value(QStringLiteral("type")).toString();
    const QJsonValue dato = valor.value(QStringLiteral("data"));
    RegistryStore::Value v;
    if (tipo == u"REG_SZ" || tipo == u"REG_EXPAND_SZ") {
        if (!dato.isString())
            return std::nullopt;
        v.kind =
            tipo == u"REG_SZ" ? RegistryStore::Kind::String : RegistryStore::Kind::ExpandString;
        v.text = dato.toString();
    } else if (tipo == u"REG_DWORD") {
        const double d = dato.toDouble(-1);
        if (!dato.isDouble() || d < 0 || d > 4294967295.0 || std::floor(d) != d)
            return std::nullopt;
        v.kind = RegistryStore::Kind::DWord;
        v.number = qint32(quint32(d));
    } else if (tipo == u"REG_BINARY") {
        if (!dato.isString() || !hexadecimal(dato.toString()))
            return std::nullopt;
        v.kind = RegistryStore::Kind::Binary;
        v.bytes = QByteArray::fromHex(dato.toString().toLatin1());
    }
    return v;
}

bool iguales(const RegistryStore::Value &a, const RegistryStore::Value &b)
{
    return a.kind == b.kind && a.text == b.text && a.number == b.number && a.bytes == b.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString fichero = QDir(fuzz::carpeta()).filePath(QStringLiteral("registro.json"));
    {
        QFile f(fichero);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const RegistryStore store = RegistryStore::load(fichero);

    // The keys and values the file holds, merged by their compared form.
    const QJsonObject claves = QJsonDocument::fromJson(fuzz::bytes(data, size))
                                   .object()
                                   .value(QStringLiteral("HKEY_LOCAL_MACHINE"))
                                   .toObject();
    QMap<QString, QMap<QString, QJsonObject>> modelo;
    QMap<QString, QString> escrita; // compared form -> one written form
    for (auto it = claves.begin(); it != claves.end(); ++it) {
        const QString clave = normal(it.key());
        escrita.insert(clave, it.key());
        auto &valores = modelo[clave];
        const QJsonObject objeto = it.value().toObject();
        for (auto v = objeto.begin(); v != objeto.end(); ++v)
            valores.insert(v.key().toLower(), v.value().toObject());
    }

    QSet<QString> conPadres;
    for (auto it = modelo.cbegin(); it != modelo.cend(); ++it) {
        const QString &clave = it.key();
        for (auto v = it->cbegin(); v != it->cend(); ++v) {
            const std::optional<RegistryStore::Value> debe = esperado(v.value());
            for (const QString &ruta : {escrita.value(clave), otraForma(escrita.value(clave))}) {
                try {
                    const auto leido = store.value(kRaiz, ruta, otraCaja(v.key()));
                    FUZZ_CHECK(debe && leido && iguales(*leido, *debe));
                } catch (const RegistryStore::Error &) {
                    FUZZ_CHECK(!debe);
                }
            }
        }
        FUZZ_CHECK(store.exists(kRaiz, escrita.value(clave)));
        if (!it->contains(QStringLiteral("\x01no-existe")))
            FUZZ_CHECK(!store.value(kRaiz, escrita.value(clave), QStringLiteral("\x01no-existe")));
        // The key and every key above it; a path with an empty step ("a\\b") names no key a
        // program can ask for, nor the keys above it.
        if (clave.contains(QStringLiteral("\\\\")))
            continue;
        QString padre = clave;
        while (true) {
            conPadres.insert(padre);
            const qsizetype barra = padre.lastIndexOf(u'\\');
            if (barra < 0)
                break;
            padre.truncate(barra);
        }
    }
    for (const QString &clave : conPadres) {
        FUZZ_CHECK(store.exists(kRaiz, clave));
        FUZZ_CHECK(store.exists(kRaiz, otraForma(clave)));
    }
    if (!modelo.contains(QStringLiteral("\x01no-existe")))
        FUZZ_CHECK(!store.exists(kRaiz, QStringLiteral("\x01no-existe")));

    // The subkeys of the root and of every key: the next step of each key below it.
    QSet<QString> padres = conPadres;
    padres.insert(QString());
    for (const QString &padre : std::as_const(padres)) {
        const QString prefijo = padre.isEmpty() ? QString() : padre + u'\\';
        QSet<QString> debe;
        for (auto it = modelo.cbegin(); it != modelo.cend(); ++it) {
            const QString &clave = it.key();
            if (clave.size() > prefijo.size() && clave.startsWith(prefijo)) {
                const QString hija = clave.mid(prefijo.size()).section(u'\\', 0, 0);
                if (!hija.isEmpty())
                    debe.insert(hija);
            }
        }
        const QStringList hijas = store.subkeys(kRaiz, padre);
        QSet<QString> leidas;
        for (const QString &hija : hijas) {
            FUZZ_CHECK(!hija.isEmpty() && !hija.contains(u'\\'));
            leidas.insert(hija.toLower());
        }
        FUZZ_CHECK(leidas.size() == hijas.size());
        FUZZ_CHECK(leidas == debe);
    }
    return 0;
}
