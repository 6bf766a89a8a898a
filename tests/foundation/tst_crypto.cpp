/*
 * Checks TCrypto against OpenSSL and against itself, in memory, through devices and through files.
 * Two helpers derive the key and encrypt with OpenSSL alone, so a mistake shared by encryption and
 * decryption cannot hide in a round trip. An encrypted message is 8 bytes of salt, 16 of IV and
 * then the body, which is why 24 recurs in the sizes. Nothing in a message tells the padded form
 * from the unpadded one, so the reader has to ask for the right one. The last tests cover digests
 * and the passphrase files that SystemPassphrase accepts.
 */
#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>

using qlm::SystemPassphrase;
using qlm::TCrypto;

namespace {

// Exactly 50 characters, the length that the passphraseFile rows accept.
const QString kPass = QStringLiteral("TestPassphrase-0123456789-abcdefghijklmnopqrstuvwx");
// A fixed salt and IV make the output of cifrarCon predictable, whereas cifrar gives a different
// header from call to call.
const QByteArray kSalt = QByteArray::fromHex("0011223344556677");
const QByteArray kIv = QByteArray::fromHex("8899aabbccddeeff0102030405060708");

// Fills n bytes from a fixed formula, so a failure repeats on the next run. As 131 is odd, the
// values pass through all 256 bytes before repeating: 7, 138, 13 and so on.
QByteArray sampleText(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return out;
}

// Independent oracle: OpenSSL's own primitives used the textbook way.
QByteArray opensslKey(const QByteArray &salt)
{
    // The key is one SHA-256 pass over the salt followed by the passphrase in Windows-1252. The
    // digest has 32 bytes, just what AES-256 takes. Another order or another text encoding would
    // give another key.
    const QByteArray material = salt + qlm::toWin1252(kPass);
    unsigned char key[32];
    unsigned int len = 0;
    EVP_Digest(material.constData(), material.size(), key, &len, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<char *>(key), 32);
}

// Encrypts the whole input with the given cipher. An empty iv is for a mode that takes none, such
// as ECB in knownAnswer. With pad false the input must be a whole number of 16-byte blocks, since
// OpenSSL's final step then fails on a partial block instead of completing it.
QByteArray opensslCipher(const EVP_CIPHER *cipher, const QByteArray &key, const QByteArray &iv,
                         const QByteArray &in, bool pad)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(
        ctx, cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
        iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData()));
    // OpenSSL pads by default, so this has to be settled before any data goes through.
    EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough; the resize below cuts the array to
    // what was written.
    QByteArray out(in.size() + 32, Qt::Uninitialized);
    int len = 0, fin = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                      reinterpret_cast<const unsigned char *>(in.constData()), in.size());
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + len, &fin);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(len + fin);
    return out;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row. The
// slots share no fields: each makes the TCrypto objects and files it needs, so any of them can run
// alone.
class TstCrypto : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownAnswer_data();
    void knownAnswer();
    void roundTrip_data();
    void roundTrip();
    void streamed_data();
    void streamed();
    void padRemoval_data();
    void padRemoval();
    void paddedReadAsUnpadded();
    void freshSaltAndIv();
    void shortInputFails();
    void fileOperations();
    void fileInPlace();
    void wrongPassphraseGivesOtherBytes();
    void digests();
    void passphraseFile_data();
    void passphraseFile();
};

// Lengths on both sides of the 16-byte block, plus 8193 = 512 * 16 + 1, many blocks with a
// one-byte tail. roundTrip uses the same rows.
void TstCrypto::knownAnswer_data()
{
    QTest::addColumn<int>("length");
    for (int n : {0, 1, 15, 16, 17, 8193})
        QTest::addRow("%d bytes", n) << n;
}

// The padded form is exactly CBC with PKCS#7 padding; the unpadded form is plain CBC over
// the full blocks and, for the tail, the plain bytes XOR the encrypted last cipher block.
void TstCrypto::knownAnswer()
{
    QFETCH(int, length);
    const QByteArray plain = sampleText(length);
    const QByteArray key = opensslKey(kSalt);
    TCrypto crypto(kPass);

    const QByteArray padded = crypto.cifrarCon(plain, true, kSalt, kIv);
    QCOMPARE(padded.left(8), kSalt);
    QCOMPARE(padded.mid(8, 16), kIv);
    QCOMPARE(padded.mid(24), opensslCipher(EVP_aes_256_cbc(), key, kIv, plain, true));
    // There is always some padding: length 16 gains a full block, 24 + 16 + 16 = 56, and length 17
    // gains 15 bytes, also 56.
    QCOMPARE(padded.size(), 24 + length + (16 - length % 16));

    const QByteArray unpadded = crypto.cifrarCon(plain, false, kSalt, kIv);
    QCOMPARE(unpadded.size(), 24 + length);
    // Length 17 gives full = 16, one CBC block and one tail byte; length 15 gives full = 0, a tail
    // alone.
    const int full = length - length % 16;
    const QByteArray body = opensslCipher(EVP_aes_256_cbc(), key, kIv, plain.left(full), false);
    QCOMPARE(unpadded.mid(24, full), body);
    if (length % 16) {
        // Below 16 bytes there is no cipher block yet, so the IV takes its place. ECB on a single
        // block is the bare AES operation; it yields 16 mask bytes, of which the tail uses the
        // first length - full.
        const QByteArray lastChain = full ? body.right(16) : kIv;
        const QByteArray stream = opensslCipher(EVP_aes_256_ecb(), key, {}, lastChain, false);
        for (int i = full; i < length; ++i)
            QCOMPARE(static_cast<quint8>(unpadded[24 + i]),
                     static_cast<quint8>(plain[i] ^ stream[i - full]));
    }
}

void TstCrypto::roundTrip_data()
{
    knownAnswer_data();
}

void TstCrypto::roundTrip()
{
    QFETCH(int, length);
    const QByteArray plain = sampleText(length);
    TCrypto crypto(kPass);
    for (bool relleno : {false, true}) {
        QBuffer in;
        // QBuffer ignores setData once it is open, so the data goes in first.
        in.setData(plain);
        in.open(QIODevice::ReadOnly);
        const auto enc = relleno ? crypto.CifrarStreamRelleno(in) : crypto.CifrarStream(in);
        QVERIFY(enc);
        QBuffer back;
        back.setData(*enc);
        back.open(QIODevice::ReadOnly);
        const auto dec =
            relleno ? crypto.DescifrarStreamRelleno(back) : crypto.DescifrarStream(back);
        QVERIFY(dec);
        QCOMPARE(*dec, plain);
    }
}

void TstCrypto::streamed_data()
{
    QTest::addColumn<int>("length");
    constexpr int kPiece = 256 * 1024; // the pieces the streamed forms read
    // Block edges first, then the edges of the 262144-byte piece. The longest row leaves 31 bytes
    // after two pieces: one block and a 15-byte tail.
    for (int n : {0, 1, 15, 16, 17, kPiece - 16, kPiece - 1, kPiece, kPiece + 5, kPiece + 16,
                  2 * kPiece + 31})
        QTest::addRow("%d bytes", n) << n;
}

// The streamed forms give the bytes of the in-memory ones, whatever the piece boundaries;
// reading either form as either form too, so that a large pad count at the end of a short
// last piece reaches back into the piece before it.
void TstCrypto::streamed()
{
    QFETCH(int, length);
    QByteArray plain = sampleText(length);
    // The last byte can now be read as a pad count of 16, even in the unpadded form. At kPiece + 5
    // such a count covers the 5 bytes past the piece and 11 before it.
    if (length > 0)
        plain[length - 1] = 16;
    TCrypto crypto(kPass);
    // Runs a streamed operation between two buffers and turns its bool into an optional: the bytes
    // written, or nothing on failure. The optional holds its own copy, as target ends with the
    // call.
    auto stream = [](auto operation, const QByteArray &in) {
        QBuffer source;
        source.setData(in);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        const bool ok = operation(source, target);
        return ok ? std::optional<QByteArray>(target.data()) : std::nullopt;
    };
    for (bool encForm : {false, true}) {
        const auto enc = stream(
            [&](QIODevice &i, QIODevice &o) { return crypto.cifrarFlujo(i, o, encForm); }, plain);
        QVERIFY(enc);
        // Only sizes can be compared here, since two encryptions of one text differ from the
        // header on. The in-memory decryption on the next line checks the content.
        QCOMPARE(enc->size(), crypto.cifrar(plain, encForm).size());
        QCOMPARE(*crypto.descifrar(*enc, encForm), plain);
        // Asking for the other form is not an error, so the reference is what descifrar returns
        // for that same form, not the plain text.
        for (bool decForm : {false, true}) {
            const auto dec = stream(
                [&](QIODevice &i, QIODevice &o) { return crypto.descifrarFlujo(i, o, decForm); },
                *enc);
            QVERIFY(dec);
            QCOMPARE(*dec, *crypto.descifrar(*enc, decForm));
        }
    }
    // One byte less than the 24 of salt and IV.
    const auto tooShort =
        stream([&](QIODevice &i, QIODevice &o) { return crypto.descifrarFlujo(i, o, true); },
               QByteArray(23, 'x'));
    QVERIFY(!tooShort);
}

// In these rows a last byte from 1 to 16 is the number of bytes to drop, itself included, while 0
// or anything above 16 leaves the input whole. So "abc" plus 0x01 loses one byte, and "abc" plus
// 0x11, which is 17, loses none.
void TstCrypto::padRemoval_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("one pad byte") << QByteArray("abc\x01") << QByteArray("abc");
    QTest::newRow("full pad block") << QByteArray(16, 16) << QByteArray();
    // The explicit size keeps the zero byte, where a plain C string would end.
    QTest::newRow("last byte zero") << QByteArray("abc\0", 4) << QByteArray("abc\0", 4);
    QTest::newRow("last byte above 16") << QByteArray("abc\x11") << QByteArray("abc\x11");
    // Longer than the byte's value: only the value's range keeps these whole.
    QTest::newRow("17 on 40 bytes") << QByteArray(39, 17) + '\x11' << QByteArray(39, 17) + '\x11';
    QTest::newRow("'A' on 200 bytes") << QByteArray(199, 'x') + 'A' << QByteArray(199, 'x') + 'A';
    QTest::newRow("255 on 300 bytes") << QByteArray(300, '\xff') << QByteArray(300, '\xff');
    // Only the last byte counts: the other pad bytes are not examined.
    QTest::newRow("lenient") << QByteArray("abcXY\x03") << QByteArray("abc");
}

void TstCrypto::padRemoval()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(TCrypto::QuitarRelleno(input), expected);
}

void TstCrypto::paddedReadAsUnpadded()
{
    TCrypto crypto(kPass);
    const QByteArray enc = crypto.cifrar("hello", true);
    // "hello" has 5 bytes, so its padding is 11 bytes of value 11, and the unpadded reading
    // returns them as text.
    QCOMPARE(*crypto.descifrar(enc, false), QByteArray("hello") + QByteArray(11, 11));

    // The other way round, a text whose last byte is no pad count stays whole on every road
    // of the padded reading: in memory, from a stream and from a file.
    const QByteArray texto = QByteArray(199, 'x') + 'A';
    // 200 bytes are 12 blocks and a tail of 8, so the padded reading must also handle a body that
    // is no multiple of 16.
    const QByteArray sinRelleno = crypto.cifrar(texto, false);
    QCOMPARE(*crypto.descifrar(sinRelleno, true), texto);
    QBuffer entrada;
    entrada.setData(sinRelleno);
    QVERIFY(entrada.open(QIODevice::ReadOnly));
    QCOMPARE(*crypto.DescifrarStreamRelleno(entrada), texto);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("texto.bd"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(sinRelleno);
    // Closing writes out buffered bytes before the file is read by name.
    f.close();
    QCOMPARE(*crypto.DescifrarFicheroRellenoAStream(ruta), texto);
    const QString claro = dir.filePath(QStringLiteral("texto.txt"));
    QVERIFY(crypto.DescifrarFicheroRelleno(ruta, claro));
    QFile g(claro);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), texto);
}

void TstCrypto::freshSaltAndIv()
{
    TCrypto crypto(kPass);
    const QByteArray a = crypto.cifrar("same text", false);
    const QByteArray b = crypto.cifrar("same text", false);
    // The first 24 bytes are salt and IV. Decryption takes both from the message, so the two
    // differing messages still open with the passphrase alone.
    QVERIFY(a.left(24) != b.left(24));
    QCOMPARE(*crypto.descifrar(a, false), *crypto.descifrar(b, false));
}

// Input shorter than the header is a failure, not an empty text; exactly 24 bytes are a valid
// empty message, as fileOperations shows. A failed file operation must not leave an output file
// either.
void TstCrypto::shortInputFails()
{
    TCrypto crypto(kPass);
    QVERIFY(!crypto.descifrar(QByteArray(23, 'x'), false));
    QVERIFY(!crypto.descifrar(QByteArray(23, 'x'), true));
    QTemporaryDir dir;
    const QString shortFile = dir.filePath(QStringLiteral("short.bd"));
    QFile f(shortFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(10, 'x'));
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(!crypto.DescifrarFichero(shortFile, out));
    QVERIFY(!QFile::exists(out));
    QVERIFY(!crypto.DescifrarFicheroRellenoAStream(shortFile));
    QVERIFY(!crypto.CifrarFichero(dir.filePath(QStringLiteral("missing")), out));
    QVERIFY(!QFile::exists(out));
}

void TstCrypto::fileOperations()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.xml"));
    const QString enc = dir.filePath(QStringLiteral("enc.bd"));
    const QString back = dir.filePath(QStringLiteral("back.xml"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close(); // zero bytes
    TCrypto crypto(kPass);
    QVERIFY(crypto.CifrarFichero(plain, enc));
    QCOMPARE(QFileInfo(enc).size(), 24);
    QVERIFY(crypto.DescifrarFichero(enc, back));
    QCOMPARE(QFileInfo(back).size(), 0);

    QVERIFY(crypto.CifrarFicheroRelleno(plain, enc));
    // Padding an empty text adds a whole block. By now enc and back exist, so these calls also
    // have to overwrite a destination.
    QCOMPARE(QFileInfo(enc).size(), 24 + 16);
    QVERIFY(crypto.DescifrarFicheroRelleno(enc, back));
    QCOMPARE(QFileInfo(back).size(), 0);
}

void TstCrypto::fileInPlace()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("report.qlm"));
    const QByteArray text = "<solicitud>texto</solicitud>";
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    TCrypto crypto(kPass);
    // Source and destination are one file, so its text must have been read before the result takes
    // its place.
    QVERIFY(crypto.CifrarFicheroRelleno(name, name));
    QCOMPARE(*crypto.DescifrarFicheroRellenoAStream(name), text);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The unpadded message holds no check value, so another key still decrypts, only to different
// bytes. A caller has to judge by the content, not by whether a value came back.
void TstCrypto::wrongPassphraseGivesOtherBytes()
{
    const QByteArray enc = TCrypto(kPass).cifrar("<ini/>", false);
    const auto dec = TCrypto(QString(50, u'z')).descifrar(enc, false);
    QVERIFY(dec);
    QVERIFY(*dec != "<ini/>");
}

void TstCrypto::digests()
{
    QCOMPARE(TCrypto::ResumenSHA256Texto(QString()),
             QStringLiteral("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"));
    // The text enters the digest in Windows-1252: one byte per accented letter.
    QCOMPARE(TCrypto::ResumenSHA256Texto(QStringLiteral("é")),
             QString::fromLatin1(
                 QCryptographicHash::hash("\xE9", QCryptographicHash::Sha256).toHex().toUpper()));
    QCOMPARE(TCrypto::ResumenMD5(QByteArray("abc")),
             QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // A digest beginning with the byte 0x0F loses its leading zero.
    QByteArray zeroLed;
    // About one digest in 256 begins with 0x0F, so the search normally ends early; the limit only
    // bounds it. The candidates are fixed, so each run finds the same one.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray cand = QByteArray::number(i);
        const QByteArray d = QCryptographicHash::hash(cand, QCryptographicHash::Md5);
        if (static_cast<quint8>(d[0]) == 0x0F) {
            zeroLed = cand;
            break;
        }
    }
    QVERIFY(!zeroLed.isEmpty());
    const QString md5 = TCrypto::ResumenMD5(zeroLed);
    QVERIFY(md5.startsWith(u'F'));
    // 32 digits less one. Only the leading zero goes: in the digest of "abc" above, the second
    // byte, 01, keeps its own.
    QCOMPARE(md5.size(), 31);
}

// Length is counted in decoded characters, without the closing newline: "ñ€" and 48 letters are 50
// characters but 53 bytes of UTF-8.
void TstCrypto::passphraseFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("owner_only");
    QTest::addColumn<bool>("accepted");
    const QByteArray ascii(50, 'k');
    QTest::newRow("ascii") << ascii + "\n" << true << true;
    QTest::newRow("accents and euro")
        << QString(QStringLiteral("ñ€") + QString(48, u'k')).toUtf8() << true << true;
    QTest::newRow("short") << QByteArray(49, 'k') << true << false;
    QTest::newRow("open to the group") << ascii << false << false;
    // Latin-1 bytes instead of UTF-8: QString::fromUtf8 would make U+FFFD of them.
    QTest::newRow("not UTF-8") << QByteArray("\xF1") + QByteArray(49, 'k') << true << false;
    // toWin1252 would turn "Ω" into '?', which would lead to another key without any warning.
    QTest::newRow("outside Windows-1252")
        << QString(QStringLiteral("Ω") + QString(49, u'k')).toUtf8() << true << false;
}

// A passphrase file that would give another key is refused with a message naming it.
void TstCrypto::passphraseFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, owner_only);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sistema.key"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
    if (!owner_only)
        perms |= QFile::ReadGroup;
    // Setting the permissions explicitly keeps the umask from deciding the result.
    QVERIFY(QFile::setPermissions(path, perms));
    QString error;
    const auto value = SystemPassphrase::readFile(path, &error);
    QCOMPARE(value.has_value(), accepted);
    if (accepted) {
        QCOMPARE(value->size(), SystemPassphrase::kLength);
    } else {
        QVERIFY2(error.contains(path), qPrintable(error));
    }
}

// No widgets are used, so this main creates only a QCoreApplication. The moc include is needed
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TstCrypto)
#include "tst_crypto.moc"
