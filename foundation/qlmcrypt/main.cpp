// qlmcrypt enc|dec [--padded] [--passphrase-file FILE] IN OUT
// qlmcrypt genkey FILE
//
// Without --passphrase-file the installation's own passphrase setting is used.

#include "core/AtomicFile.h"
#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <openssl/rand.h>

#include <cstdio>

namespace {

// Returns 1 so that callers can give the message and the exit status in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "qlmcrypt: %s\n", qPrintable(message));
    return 1;
}

int usage()
{
    return fail(
        QStringLiteral("usage: qlmcrypt enc|dec [--padded] [--passphrase-file FILE] IN OUT\n"
                       "       qlmcrypt genkey FILE"));
}

// A new installation passphrase: 50 characters drawn from a strong source, owner-only.
int generateKey(const QString &path)
{
    // Gives a clear message in the usual case; NewOnly below also refuses a file that appears
    // between this check and the open.
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 already exists; refusing to replace it").arg(path));
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.:;=+*#";
    // Leaves out the literal's terminating zero: 71 characters, not 72.
    const int n = sizeof(alphabet) - 1;
    QByteArray key;
    while (key.size() < qlm::SystemPassphrase::kLength) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1)
            return fail(QStringLiteral("no random source"));
        // 256 % 71 is 43, so bytes 213 to 255 are drawn again; the 213 values that remain give
        // each character exactly three (0, 71 and 142 all give 'A').
        if (b < 256 - 256 % n) // no modulo bias
            key.append(alphabet[b % n]);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("cannot create %1").arg(path));
    // Comes before the write, while the file is still empty, so that the key is not yet there when
    // the permissions are narrowed.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key + '\n');
    // So short a write waits in QFile's buffer; flush sends it out, and a failure such as a full
    // disk shows here.
    return file.flush() ? 0 : fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == u"genkey")
        return generateKey(args[1]);
    if (args.isEmpty())
        return usage();
    const QString mode = args.takeFirst();
    if (mode != u"enc" && mode != u"dec")
        return usage();

    bool padded = false;
    QString keyFile;
    // Options count only between the mode and the first path. An argument there that starts with
    // two dashes is taken as an option, and --passphrase-file with nothing after it ends in the
    // usage text.
    while (!args.isEmpty() && args.first().startsWith(u"--")) {
        const QString opt = args.takeFirst();
        if (opt == u"--padded")
            padded = true;
        else if (opt == u"--passphrase-file" && !args.isEmpty())
            keyFile = args.takeFirst();
        else
            return usage();
    }
    if (args.size() != 2)
        return usage();
    const QString in = args[0];
    const QString out = args[1];

    QString error;
    const auto passphrase = keyFile.isEmpty() ? qlm::SystemPassphrase::load(&error)
                                              : qlm::SystemPassphrase::readFile(keyFile, &error);
    if (!passphrase)
        return fail(error);

    // Streamed in pieces: memory stays small whatever the size of the file, and the output
    // still replaces its target only once it is whole (the source may be the target).
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(in));
    // Asked only when deciphering, and before the output is touched, so a source that is too short
    // leaves an existing target as it was.
    if (mode == u"dec" && source.size() < qlm::TCrypto::kHeaderSize)
        return fail(QStringLiteral("%1 is too short to be an encrypted file (%2 bytes)")
                        .arg(in)
                        .arg(source.size()));
    const qlm::TCrypto crypto(*passphrase);
    const bool ok = qlm::writeFileAtomically(out, [&](QIODevice &target) {
        return mode == u"enc" ? crypto.cifrarFlujo(source, target, padded)
                              : crypto.descifrarFlujo(source, target, padded);
    });
    if (!ok)
        return fail(QStringLiteral("cannot write %1").arg(out));
    return 0;
}
