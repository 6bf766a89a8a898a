/*
 * Checks how qlm::EscribirLog and qlm::FechaHoraLog stamp, append, cap and protect an encrypted
 * log. Before each test init() deletes the log and pins qlm::Clock to one instant, so expected
 * entries can be spelled out byte for byte; cleanup() releases the pinned clock. Tests write
 * through EscribirLog and then look at the file two ways: decrypted with TCrypto for its text, and
 * raw for what really lies on disk. They share one temporary folder, so a test that puts something
 * else at the log's path has to undo it itself.
 */
#include "docs/Clock.h"
#include "docs/Log.h"
#include "tests/support/Ficheros.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kLog = u"log.bd"_s;

// A failed decryption gives a marker text that matches no expected log, so the comparison fails
// with a readable message instead of an empty optional being dereferenced.
QByteArray plainOf(const QString &path)
{
    const auto plain = qlm::TCrypto().DescifrarFicheroAStream(path);
    return plain ? *plain : QByteArray("<undecryptable>");
}

QByteArray rawOf(const QString &path)
{
    return prueba::leerBytes(path);
}

} // namespace

class TstLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { qlm::Clock::clearOverride(); }
    void clock();
    void stampFormat_data();
    void stampFormat();
    void entries();
    void sizeRule_data();
    void sizeRule();
    void noPlainCopy();
    void failures();
    void readOnly();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TstLog::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(kLog);
    // The result is ignored because there is usually no file yet; a leftover log would be appended
    // to and spoil the exact comparisons.
    QFile::remove(m_path);
    qlm::Clock::setOverride(QDateTime(QDate(2007, 12, 14), QTime(10, 5, 31)));
}

void TstLog::clock()
{
    QCOMPARE(qlm::Clock::now(), QDateTime(QDate(2007, 12, 14), QTime(10, 5, 31)));
    qlm::Clock::clearOverride();
    // The real clock moves on between calls, so the value is bracketed by two readings rather than
    // compared for equality.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = qlm::Clock::now();
    QVERIFY(now >= before && now <= QDateTime::currentDateTime());
}

void TstLog::stampFormat_data()
{
    QTest::addColumn<QString>("regional");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    // Single-digit day, month and hour show whether a locale pads with zeros; the late instant
    // shows a 12-hour clock, 23:59:59 becoming 11:59:59 PM.
    const QDateTime early(QDate(2008, 1, 2), QTime(3, 4, 5));
    const QDateTime late(QDate(2007, 12, 31), QTime(23, 59, 59));
    // The short date and the long time of each desk, the time zone left out wherever the
    // long time carries it (after, in brackets, before).
    QTest::newRow("Spanish") << u"es_ES"_s << early << u"2/1/08 3:04:05"_s;
    QTest::newRow("Spanish, late") << u"es_ES"_s << late << u"31/12/07 23:59:59"_s;
    QTest::newRow("Valencian") << u"ca_ES"_s << late << u"31/12/07 23:59:59"_s;
    QTest::newRow("German") << u"de_DE"_s << early << u"02.01.08 03:04:05"_s;
    QTest::newRow("British") << u"en_GB"_s << early << u"02/01/2008 03:04:05"_s;
    QTest::newRow("American") << u"en_US"_s << late << u"12/31/07 11:59:59 PM"_s;
    QTest::newRow("Chinese") << u"zh_CN"_s << early << u"2008/1/2 03:04:05"_s;
}

void TstLog::stampFormat()
{
    QFETCH(QString, regional);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(qlm::FechaHoraLog(when, QLocale(regional)), text);
}

// The test runs with German regional settings for dates and times (its CTest environment):
// the entries carry the desk's format, not one of the program's own.
void TstLog::entries()
{
    QVERIFY(qlm::EscribirLog(u"Solicitud de número"_s, kLog, m_dir.path()));
    // The log holds Windows-1252 bytes: \xfa is ú, and the escape ends there because m is no hex
    // digit. A lone entry has no line break before or after it.
    QCOMPARE(plainOf(m_path), QByteArray("14.12.07 10:05:31: Solicitud de n\xfamero"));

    qlm::Clock::setOverride(QDateTime(QDate(2007, 12, 14), QTime(10, 5, 40)));
    QVERIFY(qlm::EscribirLog(u"campo=valor & € ok"_s, kLog, m_dir.path()));
    qlm::Clock::setOverride(QDateTime(QDate(2007, 12, 15), QTime(8, 0, 0)));
    QVERIFY(qlm::EscribirLog(QString(), kLog, m_dir.path()));

    // CRLF goes between entries, never after the last, and an empty text still leaves its stamp
    // and colon. \x80 is the euro sign in Windows-1252.
    const QByteArray expected = "14.12.07 10:05:31: Solicitud de n\xfamero\r\n"
                                "14.12.07 10:05:40: campo=valor & \x80 ok\r\n"
                                "15.12.07 08:00:00: ";
    QCOMPARE(plainOf(m_path), expected);
}

void TstLog::sizeRule_data()
{
    QTest::addColumn<qsizetype>("oldSize");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at cap") << qlm::kLogTamanyoMaximo << true;
    QTest::newRow("one over") << qlm::kLogTamanyoMaximo + 1 << false;
    QTest::newRow("well over") << qlm::kLogTamanyoMaximo + 5000 << false;
    // The cast is needed: the value's type must match the qsizetype column exactly, and a bare 10
    // would be an int.
    QTest::newRow("small") << qsizetype(10) << true;
}

void TstLog::sizeRule()
{
    QFETCH(qsizetype, oldSize);
    QFETCH(bool, kept);
    const QByteArray old(oldSize, 'x');
    QVERIFY(qlm::TCrypto().escribirCifrado(m_path, old, false));
    QVERIFY(qlm::EscribirLog(u"nuevo"_s, kLog, m_dir.path()));
    const QByteArray entry = "14.12.07 10:05:31: nuevo";
    // The cap applies to the old plain text before the new entry is added. At the cap the log
    // grows past it by 26 bytes (2 for CRLF, 24 for the entry); one byte more and the old text is
    // dropped whole.
    QCOMPARE(plainOf(m_path), kept ? old + "\r\n" + entry : entry);
}

void TstLog::noPlainCopy()
{
    // Several writes cover both creating the log and extending an existing one.
    for (int i = 0; i < 3; ++i)
        QVERIFY(qlm::EscribirLog(u"SECRETO-%1"_s.arg(i), kLog, m_dir.path()));
    const QByteArray raw = rawOf(m_path);
    QVERIFY(!raw.contains("SECRETO"));
    QVERIFY(!raw.contains("14.12.07"));
    // Unpadded form: header plus exactly as many bytes as the plain text.
    QCOMPARE(raw.size(), qlm::TCrypto::kHeaderSize + plainOf(m_path).size());
    // Hidden and system files are listed too, so a temporary copy under a dot name would also show
    // up.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{kLog});
}

void TstLog::failures()
{
    // Not decryptable (shorter than the cipher header): false, file untouched.
    {
        // The inner scope closes the file, so its bytes are on disk before EscribirLog opens it.
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("short");
    }
    QVERIFY(!qlm::EscribirLog(u"x"_s, kLog, m_dir.path()));
    QCOMPARE(rawOf(m_path), QByteArray("short"));
    QFile::remove(m_path);

    // The name is taken by a folder.
    QVERIFY(QDir(m_dir.path()).mkdir(kLog));
    QVERIFY(!qlm::EscribirLog(u"x"_s, kLog, m_dir.path()));
    // QFile::remove() in init() cannot delete a folder, so it has to go here. rmdir() succeeds
    // only on an empty folder, which also shows that nothing was written inside.
    QVERIFY(QDir(m_dir.path()).rmdir(kLog));

    // The folder does not exist.
    QVERIFY(!qlm::EscribirLog(u"x"_s, kLog, m_dir.filePath(u"missing"_s)));
}

void TstLog::readOnly()
{
    // Also as root, for whom every file is writable.
    QVERIFY(qlm::EscribirLog(u"uno"_s, kLog, m_dir.path()));
    const QByteArray before = rawOf(m_path);
    // Root can open the file for writing despite its mode, so the refusal expected below cannot
    // rest on a failed open alone.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    QVERIFY(!qlm::EscribirLog(u"dos"_s, kLog, m_dir.path()));
    QCOMPARE(rawOf(m_path), before);
    // Windows does not delete read-only files, so write permission is given back for the clean-up.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"
