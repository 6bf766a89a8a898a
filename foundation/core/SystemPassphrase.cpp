/*
 * Finds the installation's passphrase file and accepts its first line only after several checks.
 * load() takes the path from locate() and hands it to readFile(), which tests the permissions,
 * strips the line ending, decodes the text and then checks characters and length. The first failed
 * check ends the read with no value and a reason that names the path, never the content.
 */
#include "core/SystemPassphrase.h"

#include "core/Win1252.h"
#include "registry/InstallFiles.h"

#include <QFile>
#include <QStringDecoder>

namespace qlm {

QString SystemPassphrase::locate()
{
    return platform::findInstallationFile("QLM_PASSPHRASE_FILE", QString::fromLatin1(kFileName), 1);
}

std::optional<QString> SystemPassphrase::readFile(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("No se puede leer la clave del sistema: %1").arg(path));
    // One group or other bit for reading or writing is enough to refuse: mode 0600 passes, 0640
    // does not.
    const auto perms = file.permissions();
    if (perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                 QFileDevice::WriteOther))
        return fail(QStringLiteral("La clave del sistema %1 solo debe poder leerla su propietario.")
                        .arg(path));
    // Only line endings are stripped, so trailing spaces count as part of the passphrase. An empty
    // file yields an empty line and fails the length check.
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Stored as UTF-8 so that any Windows-1252 character can be written in the file. Any
    // other text would silently give another key, and every file would then decipher into
    // garbage: such a file is refused.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString value = decoder(line);
    if (decoder.hasError())
        return fail(QStringLiteral("La clave del sistema %1 no es texto UTF-8 válido.").arg(path));
    for (const QChar c : value) {
        if (!inWin1252(c.unicode()))
            return fail(QStringLiteral("La clave del sistema %1 contiene un carácter que no "
                                       "existe en la página de códigos Windows-1252.")
                            .arg(path));
    }
    // Length is counted in decoded characters, not file bytes: a euro sign takes three bytes in
    // UTF-8 but counts as one here.
    if (value.size() != kLength)
        return fail(QStringLiteral("La clave del sistema %1 no tiene %2 caracteres.")
                        .arg(path)
                        .arg(kLength));
    return value;
}

std::optional<QString> SystemPassphrase::load(QString *error)
{
    const QString path = locate();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No se encuentra la clave del sistema (%1).")
                         .arg(QString::fromLatin1(kFileName));
        return std::nullopt;
    }
    return readFile(path, error);
}

} // namespace qlm
