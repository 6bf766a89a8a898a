#pragma once

// What several targets need around them: the input as Qt types, a scratch folder for the
// run and an installation passphrase for the programs' own cipher.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as UTF-16 units: controls, lone surrogates and non-characters included.
inline QString unidades(const std::uint8_t *data, std::size_t size)
{
    QString texto(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(texto.data(), data, (size / 2) * 2);
    return texto;
}

// One scratch folder for the whole run. The smoke run names one of a fixed path: the
// targets put its path into what they compare, hash and write, and the engine learns from
// compared bytes, so a folder of another name or length would send the run on another road.
// Otherwise (the replay in CTest, open-ended exploration) a temporary one, removed at the end.
inline const QString &carpeta()
{
    static const QString ruta = [] {
        const QString fija = qEnvironmentVariable("QLM_FUZZ_CARPETA");
        if (!fija.isEmpty()) {
            QDir().mkpath(fija);
            return fija;
        }
        static QTemporaryDir temporal;
        return temporal.path();
    }();
    return ruta;
}

// The programs find the passphrase through the installation file's usual override; a fixed
// one is written for the run.
inline void conClave()
{
    static const bool hecho = [] {
        const QString ruta = QDir(carpeta()).filePath(QStringLiteral("clave.key"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("Fuzz-passphrase-0123456789-abcdefghijklmnopqrstuvw");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("QLM_PASSPHRASE_FILE", QFile::encodeName(ruta));
        return true;
    }();
    (void)hecho;
}

} // namespace fuzz
