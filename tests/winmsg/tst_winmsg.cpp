/*
 * Checks window-style messaging between processes, built on local sockets and a private folder of
 * window files, from the folder and the wire format up to whole conversations. Each test gets a
 * new temporary folder through QLM_WINMSG_DIR, which helper processes inherit, so both sides look
 * in the same place. Tests that need a second process start winmsg_helper, wait for the handle it
 * prints, call the library, and read the helper's printed lines to see what arrived. Windows
 * living on the test's own thread handle posted messages just while events run, hence the waits
 * that keep the event loop turning.
 */
#include "winmsg/Framing.h"
#include "winmsg/LocalSecurity.h"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include "tests/support/Plazos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace qlm::winmsg;
namespace detail = qlm::winmsg::detail;

namespace {

// A running winmsg_helper and the lines it printed.
class Helper
{
public:
    // Collects output through a signal, so lines arrive only while events run or a QProcess wait
    // is in progress. The handler is connected before the start, so no early output is missed.
    explicit Helper(const QStringList &args)
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] {
            partial_ += process_.readAllStandardOutput();
            qsizetype end;
            // One read may carry several lines or stop in the middle of one. With "HANDLE 5\nPO"
            // the loop stores "HANDLE 5" and leaves "PO" in partial_ for the next read.
            while ((end = partial_.indexOf('\n')) >= 0) {
                lines_.append(QString::fromUtf8(partial_.left(end)));
                partial_.remove(0, end + 1);
            }
        });
        // The helper's errors go straight to the test's own error output; just standard output is
        // parsed as lines.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(WINMSG_HELPER), args);
    }

    // Ends the helper by closing its standard input, and kills it if it is still running after
    // three seconds; the last wait collects the killed process. This happens in the body because
    // partial_ and lines_ are destroyed before process_, and the output handler writes to both.
    ~Helper()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // The first line that starts with the prefix, waiting for it (events keep running).
    QString waitForLine(const QString &prefix, int timeoutMs = 5000)
    {
        // Searches from the first line each time and consumes nothing: a line that came earlier is
        // found at once, and asking twice for one prefix gives the same line. After a timeout the
        // result stays empty, which callers test for.
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString &line : std::as_const(lines_)) {
                    if (line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // Polls the state while events run, instead of blocking in QProcess, so output and windows of
    // this process are still served during the wait.
    bool waitForFinished(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; },
                               timeoutMs);
    }

    // Starts "serve" and returns the handle it registered (0 on failure).
    static Handle serve(std::unique_ptr<Helper> &slot, const QStringList &args)
    {
        // The caller's slot owns the helper, so the window stays up until that pointer is reset or
        // goes out of scope.
        slot = std::make_unique<Helper>(QStringList{QStringLiteral("serve")} + args);
        const QString line = slot->waitForLine(QStringLiteral("HANDLE "));
        // "HANDLE " is seven characters long, so "HANDLE 123" leaves "123". The line also serves
        // as the signal that the window can now be looked up.
        return handleFromText(line.mid(7));
    }

    QProcess &process() { return process_; }
    const QStringList &lines() const { return lines_; }

private:
    QProcess process_;
    // Output after the last newline, kept as bytes so that a UTF-8 character split between two
    // reads is decoded only once it is whole.
    QByteArray partial_;
    QStringList lines_;
};

// Returns type and permission bits together. lstat describes a symbolic link itself, not its
// target, and a missing path gives 0, which matches no file type.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Leaves a socket file behind with nobody listening, as a crashed process does.
bool makeStaleSocket(const QString &path)
{
    // Binding creates the file, and closing the descriptor does not remove it. As listen() is not
    // called, a later connection attempt finds a socket file that nobody answers.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The copy leaves out the terminator; the zeroed structure supplies it, provided the path is
    // shorter than sun_path.
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Serves as user id and group id alike where a test needs somebody other than root, under whom
// those tests run.
constexpr uid_t kNobody = 65534;

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the test of the
// same name. init() and cleanup() run around every row, so rows share no files.
class TstWinMsg : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    QString folder_;

private Q_SLOTS:
    // Points the library at a folder that does not exist yet. Tests either let windowFolder()
    // create it or put something unsuitable in its place first.
    void init()
    {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        folder_ = tmp_->path() + QStringLiteral("/win");
        // Set in the process environment rather than passed along, because helpers started later
        // inherit it.
        qputenv("QLM_WINMSG_DIR", QFile::encodeName(folder_));
    }

    // Runs after the test's local windows and helpers are gone, so the directory is deleted when
    // nothing uses it any more.
    void cleanup()
    {
        qunsetenv("QLM_WINMSG_DIR");
        tmp_.reset();
    }

    // --- the folder -------------------------------------------------------------------------

    void folderIsCreatedPrivate()
    {
        QString error;
        QCOMPARE(windowFolder(&error), folder_);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Checking the type first also rules out a missing folder, for which modeOf() returns 0.
        const mode_t mode = modeOf(folder_);
        QVERIFY(S_ISDIR(mode));
        QCOMPARE(mode & 0777, mode_t(0700));
    }

    // A kind is either an octal mode to give the folder or a word naming another obstacle. Each
    // row spoils one property, so a refusal can be traced to it.
    void folderRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to the group") << QStringLiteral("0750");
        QTest::newRow("open to others") << QStringLiteral("0705");
        QTest::newRow("symbolic link") << QStringLiteral("link");
        QTest::newRow("plain file") << QStringLiteral("file");
        QTest::newRow("another owner") << QStringLiteral("owner");
    }

    void folderRefused()
    {
        QFETCH(QString, kind);
        const QByteArray native = QFile::encodeName(folder_);
        if (kind == QLatin1String("link")) {
            const QString target = tmp_->path() + QStringLiteral("/real");
            QVERIFY(QDir().mkdir(target));
            // The target is itself private, which leaves the link as the only ground for refusal.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0700) == 0);
            QVERIFY(QFile::link(target, folder_));
        } else if (kind == QLatin1String("file")) {
            QFile file(folder_);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("needs root to give the folder away");
            // Mode 0700 is what the library wants, so just the owner is wrong here.
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            QVERIFY(::chown(native.constData(), kNobody, kNobody) == 0);
        } else {
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
            // mkdir() filters its mode through the umask, so the exact bits are set afterwards.
            // Read in base 8, "0750" becomes 0750, that is owner full, group read and enter.
            QVERIFY(::chmod(native.constData(), mode_t(kind.toUInt(nullptr, 8))) == 0);
        }
        const mode_t before = modeOf(folder_);

        QString error;
        // The refusal has to reach each level: no folder name, no window, and no match in a
        // search. create() must explain itself through errorString().
        QVERIFY(windowFolder(&error).isEmpty());
        QVERIFY(!error.isEmpty());
        MessageWindow window;
        QVERIFY(!window.create(kClaseLanzador));
        QVERIFY(!window.errorString().isEmpty());
        QCOMPARE(findWindow(kClaseLanzador), Handle(0));
        QCOMPARE(modeOf(folder_), before); // neither loosened nor tightened
    }

    // Follows the choice of folder when no explicit one is set: the runtime folder if it is
    // private, then the home folder if others cannot write in it, then somewhere outside both.
    void runtimeFolderChoice()
    {
        // init() has set this variable, and it would override the choice being tested.
        qunsetenv("QLM_WINMSG_DIR");
        // Both variables belong to the whole process and outlast this test, while cleanup() deals
        // only with QLM_WINMSG_DIR.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedHome = qgetenv("HOME");
        const QString runtime = tmp_->path() + QStringLiteral("/run");
        const QString home = tmp_->path() + QStringLiteral("/home");
        QVERIFY(QDir().mkdir(runtime) && QDir().mkdir(home));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("HOME", QFile::encodeName(home));

        // The mode is set explicitly since the one mkdir() gives depends on the umask.
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        QCOMPARE(windowFolder(), runtime + QStringLiteral("/qlm-winmsg"));
        // A runtime folder open to others is not trusted. Nor is a fixed name in /tmp, which
        // another user could create first: the home folder, readable by others or not, is.
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(home).constData(), 0755) == 0);
        QCOMPARE(windowFolder(), home + QStringLiteral("/.qlm-winmsg"));
        // A missing runtime folder must lead to the same choice as an unsuitable one.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(windowFolder(), home + QStringLiteral("/.qlm-winmsg"));
        // A home folder others may write in is passed over as well.
        QVERIFY(::chmod(QFile::encodeName(home).constData(), 0777) == 0);
        // Only the home folder is ruled out. Where the search ends after that is left open, and an
        // empty answer would pass as well.
        QVERIFY(!windowFolder().startsWith(home));

        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("HOME", savedHome);
    }

    // --- framing ----------------------------------------------------------------------------

    void frameRoundTrip_data()
    {
        // The number is an index into the frames array of the test below, so rows and array
        // entries must keep the same order.
        QTest::addColumn<int>("kind");
        QTest::newRow("post") << 0;
        QTest::newRow("copy-data with NUL and high bytes") << 1;
        QTest::newRow("empty copy-data") << 2;
        QTest::newRow("negative reply") << 3;
    }

    void frameRoundTrip()
    {
        QFETCH(int, kind);
        // The explicit length 20 keeps QByteArray from stopping at the first NUL: 18 visible or
        // high bytes, the written NUL and the literal's own terminator. The post uses the largest
        // 32-bit value and a negative number to show that neither width nor sign is lost.
        const detail::Frame frames[] = {
            detail::PostFrame{WM_CONFIG_INSTALADOR, 0xFFFFFFFFull, -7},
            detail::CopyDataFrame{12345, 0, QByteArray("2;C:\\Rivido.exe;\xE1;\0", 20)},
            detail::CopyDataFrame{},
            detail::ReplyFrame{-2006},
        };
        const QByteArray bytes = detail::encodeFrame(frames[kind]);
        // Every proper prefix asks for more; the whole frame decodes to the original.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QCOMPARE(detail::decodeFrame(bytes.first(n)).status, detail::Decoded::Status::NeedMore);
        const detail::Decoded decoded = detail::decodeFrame(bytes);
        QCOMPARE(decoded.status, detail::Decoded::Status::Complete);
        // The decoder must report the exact length it used; too small a figure would leave bytes
        // behind that look like the start of another frame.
        QCOMPARE(decoded.consumed, bytes.size());
        QVERIFY(decoded.frame == frames[kind]);
    }

    // The edits below rely on the layout: four length bytes with the highest first, two magic
    // bytes, one kind byte, then the body. The length counts what follows it.
    void frameInvalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray post = detail::encodeFrame(detail::PostFrame{1, 2, 3});
        QTest::newRow("zero length") << QByteArray("\0\0\0\0", 4);
        // These bytes read as 0x00100001, or 1048577. Four bytes must be enough for a refusal,
        // since asking for more would make the reader wait for and store an oversized body.
        QTest::newRow("length beyond the bound (no body needed)")
            << QByteArray("\x00\x10\x00\x01", 4);
        QTest::newRow("huge length") << QByteArray("\xFF\xFF\xFF\xFF", 4);
        QByteArray badMagic = post;
        badMagic[4] = 'X';
        QTest::newRow("wrong magic") << badMagic;
        QByteArray badKind = post;
        badKind[6] = 9;
        QTest::newRow("unknown kind") << badKind;
        // Drops the last byte and lowers the length by the same one. If the length stayed as it
        // was, the decoder would rightly ask for more instead of finding a complete frame with a
        // short body.
        QByteArray shortPost = post;
        shortPost.chop(1);
        shortPost[3] = char(shortPost[3] - 1);
        QTest::newRow("body shorter than its kind") << shortPost;
        // The outer length stays correct, so only the inner size is wrong. Its last byte lies at 4
        // + 3 + 8 + 8 + 3 = 26: length, magic and kind, two eight-byte fields, then the low byte
        // of a four-byte size.
        QByteArray lying = detail::encodeFrame(detail::CopyDataFrame{0, 0, "abc"});
        lying[4 + 3 + 8 + 8 + 3] = 9; // declared data size 9, three bytes present
        QTest::newRow("copy-data size mismatch") << lying;
    }

    void frameInvalid()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(detail::decodeFrame(bytes).status, detail::Decoded::Status::Invalid);
    }

    // Zero means "no window", so text that is not a decimal number within 32 bits gives 0. The
    // limit is 4294967295, and one more must not wrap round to a small, valid-looking handle.
    void handleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("handle");
        QTest::newRow("decimal") << QStringLiteral("1234567") << 1234567u;
        QTest::newRow("largest") << QStringLiteral("4294967295") << 4294967295u;
        QTest::newRow("too large") << QStringLiteral("4294967296") << 0u;
        QTest::newRow("negative") << QStringLiteral("-5") << 0u;
        QTest::newRow("not a number") << QStringLiteral("oculto") << 0u;
        QTest::newRow("hex is not read") << QStringLiteral("0x10") << 0u;
    }

    void handleText()
    {
        QFETCH(QString, text);
        QFETCH(uint, handle);
        QCOMPARE(handleFromText(text), Handle(handle));
        // Only valid handles are turned back into text; several different texts share the answer
        // 0.
        if (handle != 0)
            QCOMPARE(handleToText(handle), text);
    }

    // --- peer identity ----------------------------------------------------------------------

    void peerOfSameUserAccepted()
    {
        // Both ends are made by this process, so the peer that the kernel reports is the test
        // itself.
        int pair[2];
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
        const auto peer = detail::peerIdentity(pair[0]);
        QVERIFY(peer.has_value());
        QCOMPARE(peer->pid, qint64(::getpid()));
        QCOMPARE(peer->uid, quint32(::geteuid()));
        QVERIFY(detail::acceptPeer(pair[0]));
        ::close(pair[0]);
        ::close(pair[1]);
    }

    void peerUnknownOrForeignRefused()
    {
        // A pipe is not a socket and has no peer to ask about. An identity that cannot be found
        // must count as a refusal, with a reason given.
        int pipeEnds[2];
        QVERIFY(::pipe(pipeEnds) == 0);
        QString error;
        QVERIFY(!detail::peerIdentity(pipeEnds[0]).has_value());
        QVERIFY(!detail::acceptPeer(pipeEnds[0], &error));
        QVERIFY(!error.isEmpty());
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);

        // The comparison is tried with made-up identities, so it needs no second user. The pid is
        // 42 in both, which shows that the uid alone decides.
        QVERIFY(!detail::sameUser(std::nullopt, 1000));
        QVERIFY(!detail::sameUser(detail::PeerIdentity{42, 1001}, 1000));
        QVERIFY(detail::sameUser(detail::PeerIdentity{42, 1000}, 1000));
    }

    // A real process of another user: its connection is seen as that user and refused, and
    // it cannot even reach a window's socket in the private folder.
    void peerOfAnotherUserRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a process as another user");
        const QString open = tmp_->path() + QStringLiteral("/open");
        QVERIFY(QDir().mkdir(open));
        // QTemporaryDir makes its directory private, and the other user must be able to pass
        // through it to reach the open socket. The window folder inside keeps its own mode and is
        // what stops that user.
        QVERIFY(::chmod(QFile::encodeName(tmp_->path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        QLocalServer server;
        // Lets other users connect at the file level, so that the peer check is what refuses this
        // connection.
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(server.listen(open + QStringLiteral("/s.sock")));

        MessageWindow window;
        QVERIFY(window.create(kClaseLanzador));

        // Both paths are built before the fork, because allocating memory in the child of a
        // threaded process could hang on a lock held by another thread.
        const QByteArray openPath = QFile::encodeName(server.fullServerName());
        const QByteArray windowPath =
            QFile::encodeName(folder_ + QStringLiteral("/w") + handleToText(window.handle()) +
                              QStringLiteral(".sock"));
        // Keeps the child connected: its read returns once the parent closes the write end. The
        // child closes its own copy of that end first, or the read would not see the end of the
        // pipe.
        int gate[2];
        QVERIFY(::pipe(gate) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Only plain system calls here: the parent has threads.
            ::close(gate[1]);
            // The group goes first, since after giving up root the process may no longer change
            // it. Each exit code names a step: 10 for the change of user, 11 for reaching the
            // private socket, 12 for missing the open one.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(10);
            auto connectTo = [](const QByteArray &path) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
                return ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                           ? fd
                           : -1;
            };
            if (connectTo(windowPath) >= 0)
                ::_exit(11);
            if (connectTo(openPath) < 0)
                ::_exit(12);
            char byte;
            (void)::read(gate[0], &byte, 1); // stay connected until the parent has looked
            ::_exit(0);
        }
        ::close(gate[0]);
        QVERIFY(child > 0);
        const bool connected = server.waitForNewConnection(5000);
        QLocalSocket *socket = connected ? server.nextPendingConnection() : nullptr;
        // Results are stored here and checked after the child has been released and collected; a
        // failing check returns at once and would leave the child waiting. accepted starts as true
        // so that a missing connection cannot pass for a refusal.
        std::optional<detail::PeerIdentity> peer;
        bool accepted = true;
        QString error;
        if (socket) {
            peer = detail::peerIdentity(socket->socketDescriptor());
            accepted = detail::acceptPeer(socket->socketDescriptor(), &error);
        }
        ::close(gate[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        // Zero means that the child changed user, was kept out of the window's folder and reached
        // the open socket.
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(socket);
        QVERIFY(peer.has_value());
        QCOMPARE(peer->uid, quint32(kNobody));
        QCOMPARE(peer->pid, qint64(child));
        QVERIFY(!accepted);
        QVERIFY(error.contains(QString::number(kNobody)));
    }

    // --- taking over a socket name ----------------------------------------------------------

    void staleSocketIsTakenOver()
    {
        // Called for its side effect: it creates the folder that the socket file needs.
        QVERIFY(!windowFolder().isEmpty());
        const QString path = folder_ + QStringLiteral("/w77.sock");
        QVERIFY(makeStaleSocket(path));
        QLocalServer server;
        QString error;
        QVERIFY2(detail::listenSafely(server, path, &error), qPrintable(error));
        // A successful listen is not enough. Connecting by path shows that the name now leads to
        // the new server rather than to the old file.
        QLocalSocket client;
        client.connectToServer(path);
        QVERIFY(client.waitForConnected(2000));
        QVERIFY(server.waitForNewConnection(2000));
    }

    void liveSocketIsNotStolen()
    {
        QVERIFY(!windowFolder().isEmpty());
        const QString path = folder_ + QStringLiteral("/w78.sock");
        QLocalServer owner;
        QVERIFY(detail::listenSafely(owner, path));
        QLocalServer intruder;
        QString error;
        // The refusal must leave the existing file in place; the connection made below by the same
        // path still has to arrive at the first server.
        QVERIFY(!detail::listenSafely(intruder, path, &error));
        QVERIFY(error.contains(QLatin1String("in use")));
        QVERIFY(!intruder.isListening());
        QLocalSocket client;
        client.connectToServer(path);
        QVERIFY(client.waitForConnected(2000));
        QVERIFY(owner.waitForNewConnection(2000));
    }

    // A name that looks like a window's socket does not make the file one. It must be neither
    // removed nor overwritten, hence the check of its contents.
    void nonSocketIsLeftAlone()
    {
        QVERIFY(!windowFolder().isEmpty());
        const QString path = folder_ + QStringLiteral("/w79.sock");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        QLocalServer server;
        QVERIFY(!detail::listenSafely(server, path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }

    // --- across processes -------------------------------------------------------------------

    void findPostAndSendToAnotherProcess()
    {
        std::unique_ptr<Helper> helper;
        const Handle h = Helper::serve(helper, {kClaseInstalador, QStringLiteral("Montador")});
        QVERIFY(h != 0);

        QCOMPARE(findWindow(kClaseInstalador), h);
        // An empty class matches any class, and when both class and title are given, both must
        // match.
        QCOMPARE(findWindow({}, QStringLiteral("Montador")), h);
        QCOMPARE(findWindow(kClaseInstalador, QStringLiteral("Montador")), h);
        QCOMPARE(findWindow(kClaseInstalador, QStringLiteral("Otro")), Handle(0));
        QCOMPARE(findWindow(kClaseActualizador), Handle(0));
        QVERIFY(isWindow(h));
        QCOMPARE(windowClassName(h), kClaseInstalador);
        QCOMPARE(windowInfo(h)->pid, qint64(helper->process().processId()));

        QVERIFY(postMessage(h, WM_CERRAR_RIVIDO, 77, -5));
        // The helper prints message number, wParam and lParam, so this line proves that the three
        // values crossed over, the negative one with its sign.
        QVERIFY(!helper->waitForLine(QStringLiteral("POST 2059 77 -5")).isEmpty());

        const QByteArray text("0;/opt/korvenat/Rivido;https://srv;443;/u/;c.jsp;d.jsp;;;;;\xE1\0",
                              48);
        const SendResult r = sendCopyData(h, 0, 0, text);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.result, kRespuestaCopyData);
        // The helper prints the data as hex, because raw bytes could hold newlines or invalid
        // UTF-8 and break the line-based output.
        const QString seen = helper->waitForLine(QStringLiteral("COPYDATA "));
        QCOMPARE(seen, QStringLiteral("COPYDATA 0 0 ") + QString::fromLatin1(text.toHex()));
    }

    void anotherProcessPostsAndSendsToUs()
    {
        MessageWindow window;
        QVERIFY(window.create(kClaseLanzador, QStringLiteral("Bru-k KORVENAT")));
        QList<CopyDataMessage> received;
        // 4242 is returned so that the sender's output can be traced to this handler and not to a
        // default answer.
        window.setCopyDataHandler([&](const CopyDataMessage &m) {
            received.append(m);
            return qint64(4242);
        });
        QSignalSpy posted(&window, &MessageWindow::messagePosted);
        const QString target = handleToText(window.handle());

        // Many posts from one sender arrive complete and in order.
        Helper poster({QStringLiteral("postmany"), target, QString::number(WM_CONFIG_INSTALADOR),
                       QStringLiteral("40")});
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 40, 10000);
        // postmany numbers its messages through wParam, from 0 to 39, so a lost or swapped one
        // shows up at its index.
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(posted[i][0].toUInt(), WM_CONFIG_INSTALADOR);
            QCOMPARE(posted[i][1].toULongLong(), quint64(i));
        }

        Helper sender(
            {QStringLiteral("send"), target, QStringLiteral("5"), QStringLiteral("hola")});
        QVERIFY(sender.process().waitForStarted());
        // Taken while the sender still runs, as QProcess reports 0 once the process has ended.
        const qint64 senderPid = sender.process().processId();
        QCOMPARE(sender.waitForLine(QStringLiteral("RESULT")), QStringLiteral("RESULT 4242"));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].wParam, quint64(5));
        QCOMPARE(received[0].data, QByteArray("hola\0", 5));
        // data keeps the closing NUL that came over the wire, five bytes here, and text() leaves
        // it out.
        QCOMPARE(received[0].text(), QByteArray("hola"));
        // The sending process as the kernel saw it, whatever wParam claims.
        QCOMPARE(received[0].senderPid, senderPid);
    }

    // The launcher sends the settings and blocks; the updater's handler posts "close" to the
    // launcher before answering. No deadlock: the post waits in the launcher's socket and is
    // handled once the send has returned.
    void postToASenderWaitsForItsSendToEnd()
    {
        MessageWindow launcher;
        QVERIFY(launcher.create(kClaseLanzador));
        QSignalSpy posted(&launcher, &MessageWindow::messagePosted);
        std::unique_ptr<Helper> updater;
        const Handle h = Helper::serve(
            updater, {kClaseInstalador, QString(), QStringLiteral("--post-in-handler"),
                      handleToText(launcher.handle()), QString::number(WM_CERRAR_RIVIDO)});
        QVERIFY(h != 0);

        const SendResult r = sendCopyData(h, 0, 0, QByteArray("0;;;;;;;;;;;\0", 13), 10000);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.result, kRespuestaCopyData);
        // Must come before anything that runs events. waitForLine() just below does, and would let
        // the waiting post through.
        QCOMPARE(posted.size(), 0); // not while the send was running
        QVERIFY(!updater->waitForLine(QStringLiteral("POSTED")).isEmpty());
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted[0][0].toUInt(), WM_CERRAR_RIVIDO);
    }

    void killedWindowIsStaleAndRemoved()
    {
        std::unique_ptr<Helper> helper;
        const Handle h = Helper::serve(helper, {kClasePrincipal, QStringLiteral("QUELM07")});
        QVERIFY(h != 0);
        // A killed process cannot unregister, so its descriptor and socket file stay behind. Both
        // are checked to exist first, otherwise their absence later would prove nothing.
        helper->process().kill();
        QVERIFY(helper->waitForFinished());
        const QString descriptor = folder_ + QStringLiteral("/w%1.json").arg(h);
        const QString socket = folder_ + QStringLiteral("/w%1.sock").arg(h);
        QVERIFY(QFile::exists(descriptor));
        QVERIFY(QFile::exists(socket));

        // The search itself does the tidying: it finds that nobody answers on the socket, leaves
        // the window out and removes both files.
        QCOMPARE(findWindow(kClasePrincipal), Handle(0));
        QVERIFY(enumWindows().isEmpty());
        QVERIFY(!QFile::exists(descriptor));
        QVERIFY(!QFile::exists(socket));
        QVERIFY(!isWindow(h));
        QVERIFY(!postMessage(h, WM_MOSTRAR_RIVIDO));
        QVERIFY(!sendCopyData(h, 0, 0, "x").ok);
    }

    void stalePeersDoNotHideLiveOnes()
    {
        // A stale socket and descriptor of a dead process under the live pid of another
        // program (pid 1): the socket decides.
        QVERIFY(!windowFolder().isEmpty());
        // Process 1 is running, so a check of the pid alone would take this window for a live one.
        // Nobody listens on its socket, and that must settle it.
        QVERIFY(makeStaleSocket(folder_ + QStringLiteral("/w99.sock")));
        QFile descriptor(folder_ + QStringLiteral("/w99.json"));
        QVERIFY(descriptor.open(QIODevice::WriteOnly));
        descriptor.write(R"({"handle":99,"class":"Ventana_KORVENAT","title":"","pid":1})");
        descriptor.close();

        std::unique_ptr<Helper> helper;
        const Handle h = Helper::serve(helper, {kClasePrincipal, QStringLiteral("QUELM07")});
        QVERIFY(h != 0);
        QCOMPARE(findWindows(kClasePrincipal), QList<Handle>{h});
        QVERIFY(!descriptor.exists());
    }

    void twoWindowsOfOneClass()
    {
        std::unique_ptr<Helper> first, second;
        const Handle a = Helper::serve(first, {kClasePrincipal, QStringLiteral("uno")});
        const Handle b = Helper::serve(second, {kClasePrincipal, QStringLiteral("dos")});
        QVERIFY(a != 0 && b != 0 && a != b);

        QList<Handle> both = findWindows(kClasePrincipal);
        // The order in which windows are found is not part of the contract, so both lists are
        // sorted before they are compared.
        std::sort(both.begin(), both.end());
        QList<Handle> expected{a, b};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(both, expected);
        // With two matches either handle will do; only the title makes the choice definite.
        QVERIFY(expected.contains(findWindow(kClasePrincipal)));
        QCOMPARE(findWindow(kClasePrincipal, QStringLiteral("dos")), b);

        QVERIFY(postMessage(b, WM_MOSTRAR_RIVIDO, 2, 0));
        QVERIFY(postMessage(a, WM_MOSTRAR_RIVIDO, 1, 0));
        QVERIFY(!second->waitForLine(QStringLiteral("POST 5120 2 0")).isEmpty());
        QVERIFY(!first->waitForLine(QStringLiteral("POST 5120 1 0")).isEmpty());
        // Checked after the first window's own message has arrived, so that a message sent to the
        // wrong window earlier would already be in the list.
        QVERIFY(!first->lines().contains(QStringLiteral("POST 5120 2 0")));
    }

    void cleanExitUnregisters()
    {
        std::unique_ptr<Helper> helper;
        const Handle h = Helper::serve(helper, {kClaseActualizador, QStringLiteral("Renovador")});
        QVERIFY(h != 0);
        // The end of its standard input tells the helper to leave. In contrast to a kill, it then
        // removes its own files.
        helper->process().closeWriteChannel();
        QVERIFY(helper->waitForFinished());
        QCOMPARE(helper->process().exitCode(), 0);
        QVERIFY(!QFile::exists(folder_ + QStringLiteral("/w%1.json").arg(h)));
        QVERIFY(!QFile::exists(folder_ + QStringLiteral("/w%1.sock").arg(h)));
    }

    void sendGivesUpAfterItsTime()
    {
        std::unique_ptr<Helper> helper;
        // The handler takes 1500 ms and the sender allows 100, a gap wide enough for a slow
        // machine to give the same outcome.
        const Handle h = Helper::serve(helper, {kClaseInstalador, QString(),
                                                QStringLiteral("--delay"), QStringLiteral("1500")});
        QVERIFY(h != 0);
        const SendResult r = sendCopyData(h, 0, 0, "x", 100);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("in time")), qPrintable(r.error));
    }

    void sendEndsWhenReceiverDies()
    {
        std::unique_ptr<Helper> helper;
        const Handle h = Helper::serve(
            helper, {kClaseInstalador, QString(), QStringLiteral("--exit-in-handler")});
        QVERIFY(h != 0);
        QElapsedTimer clock;
        clock.start();
        // Without a time limit, only the lost connection can end this call. The elapsed time is
        // checked after it returns and cannot interrupt it.
        const SendResult r = sendCopyData(h, 0, 0, "x", kNoTimeout);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("closed")), qPrintable(r.error));
        QVERIFY(clock.elapsed() < 10000); // ended by the peer, not by a time limit
    }

    // --- windows of this process ------------------------------------------------------------

    void windowOfThisThread()
    {
        // Sender and receiver share one thread here, so a send has to call the handler directly,
        // while posts still wait for the event loop.
        MessageWindow window;
        QVERIFY(window.create(kClaseLanzador, QStringLiteral("Bru-k KORVENAT")));
        qint64 senderPid = 0;
        window.setCopyDataHandler([&](const CopyDataMessage &m) {
            senderPid = m.senderPid;
            return qint64(m.data.size());
        });
        QSignalSpy posted(&window, &MessageWindow::messagePosted);

        // Sent directly: waiting on the socket would wait on ourselves.
        const SendResult r = sendCopyData(window.handle(), 0, 0, "abc");
        QVERIFY(r.ok);
        QCOMPARE(r.result, 3);
        QCOMPARE(senderPid, QCoreApplication::applicationPid());

        // Posts return before they are handled. Two different messages are used so that their
        // order can be checked too.
        QVERIFY(postMessage(window.handle(), WM_MOSTRAR_RIVIDO));
        QVERIFY(postMessage(window.handle(), WM_CERRAR_RIVIDO, 9));
        QTRY_COMPARE(posted.size(), 2);
        QCOMPARE(posted[0][0].toUInt(), WM_MOSTRAR_RIVIDO);
        QCOMPARE(posted[1][1].toULongLong(), 9u);

        QVERIFY(window.setTitle(QStringLiteral("Otro título")));
        // A new title must replace the old one in what searches see, so the new name is found and
        // the former one no longer is.
        QCOMPARE(findWindow({}, QStringLiteral("Otro título")), window.handle());
        QCOMPARE(findWindow({}, QStringLiteral("Bru-k KORVENAT")), Handle(0));

        // Kept because the window is looked up by this number after it has been destroyed.
        const Handle h = window.handle();
        window.destroy();
        QVERIFY(!isWindow(h));
        QCOMPARE(findWindow(kClaseLanzador), Handle(0));
        QVERIFY(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void windowOnAnotherThread()
    {
        QThread worker;
        QObject anchor; // runs code on the worker
        anchor.moveToThread(&worker);
        worker.start();
        MessageWindow *window = nullptr;
        // Declared after the worker, the anchor and the window pointer, so it runs before they are
        // destroyed, also when a check fails and returns early. Deleting the window on its own
        // thread and ending the loop there keeps a running QThread from being destroyed.
        const auto stop = qScopeGuard([&] {
            // The worker deletes the window and ends its own loop; one stuck in a handler
            // stops the test with a word instead of holding it.
            QMetaObject::invokeMethod(&anchor, [&window] {
                delete window;
                window = nullptr;
                QThread::currentThread()->quit();
            });
            prueba::esperarHilo(worker, QStringLiteral("the window's own thread"));
        });
        QThread *handlerThread = nullptr;
        // The window is created on the worker, because a QObject belongs to the thread that makes
        // it and its events are handled there. The blocking call returns once the pointer is set,
        // so the test can use it straight away.
        QMetaObject::invokeMethod(
            &anchor,
            [&] {
                window = new MessageWindow;
                window->create(kClaseInstalador);
                window->setCopyDataHandler([&](const CopyDataMessage &) {
                    handlerThread = QThread::currentThread();
                    return kRespuestaCopyData;
                });
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(window && window->isCreated());
        // Written by the worker and polled by the test thread, hence atomic. The direct connection
        // runs the function on the thread that emits the signal, which is the thread to be
        // recorded.
        std::atomic<QThread *> postedOn = nullptr;
        connect(
            window, &MessageWindow::messagePosted, window,
            [&postedOn](quint32) { postedOn = QThread::currentThread(); }, Qt::DirectConnection);

        // Through the socket: the worker's event loop runs the handler while we wait.
        const SendResult r = sendCopyData(window->handle(), 0, 0, "x");
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.result, kRespuestaCopyData);
        QCOMPARE(handlerThread, &worker);
        QVERIFY(postMessage(window->handle(), WM_CERRAR_RIVIDO));
        QTRY_COMPARE(postedOn.load(), &worker);
    }

    void badPeersDoNotBlockMessages()
    {
        MessageWindow window;
        QVERIFY(window.create(kClaseLanzador));
        QSignalSpy posted(&window, &MessageWindow::messagePosted);
        const QString path = folder_ + QStringLiteral("/w%1.sock").arg(window.handle());

        // Three peers misbehave in different ways before a proper message is sent: one stays
        // silent, one announces an oversized frame, and one sends a valid frame that makes no
        // sense as a request.
        QLocalSocket silent; // connects first and never says anything
        silent.connectToServer(path);
        QVERIFY(silent.waitForConnected(2000));
        QLocalSocket huge;
        huge.connectToServer(path);
        QVERIFY(huge.waitForConnected(2000));
        huge.write(QByteArray("\x7F\xFF\xFF\xFF", 4));
        QLocalSocket replying;
        replying.connectToServer(path);
        QVERIFY(replying.waitForConnected(2000));
        replying.write(detail::encodeFrame(detail::ReplyFrame{1}));
        // Makes sure the bad bytes have left before the good message is posted, so the window
        // really has to deal with them.
        QVERIFY(huge.waitForBytesWritten(2000) && replying.waitForBytesWritten(2000));

        // Must be set up before events run; the test also fails if no such warning appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped a request")));
        QVERIFY(postMessage(window.handle(), WM_MOSTRAR_RIVIDO, 1));
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted[0][1].toULongLong(), 1u);
        QTRY_COMPARE(huge.state(), QLocalSocket::UnconnectedState);
        QTRY_COMPARE(replying.state(), QLocalSocket::UnconnectedState);
        // Silence alone is no reason to cut a peer off, at least within the time this test takes.
        QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
    }

    // One process opening hundreds of idle connections or half-writing large frames is cut
    // off; messages of other processes still get through.
    void greedyPeerIsBounded_data()
    {
        // maxKept is an upper limit on connections still open in the end. In the second row, 8
        // times 700 KiB would be 5600 KiB waiting in memory; keeping 5 brings that down to 3500
        // KiB.
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("written"); // bytes of a 1 MiB frame each connection writes
        QTest::addColumn<int>("maxKept");
        QTest::newRow("idle connections") << 300 << 0 << 8;
        QTest::newRow("half-written frames") << 8 << 700 * 1024 << 5;
    }

    void greedyPeerIsBounded()
    {
        QFETCH(int, connections);
        QFETCH(int, written);
        QFETCH(int, maxKept);
        MessageWindow window;
        QVERIFY(window.create(kClaseLanzador));
        QSignalSpy posted(&window, &MessageWindow::messagePosted);
        const QString path = folder_ + QStringLiteral("/w%1.sock").arg(window.handle());
        QByteArray part;
        if (written > 0) {
            part = detail::encodeFrame(
                detail::CopyDataFrame{0, 0, QByteArray(detail::kMaxCopyData, 'x')});
            // The frame announces its full size but stops after 716800 bytes, so the window has to
            // hold the part and wait for a rest that does not come.
            part.truncate(written);
        }

        // Hundreds of "dropped" warnings: expected, and not worth a line each.
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        // The filter applies to the whole process, so it is lifted on every way out, including a
        // failed check.
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        std::vector<std::unique_ptr<QLocalSocket>> greedy;
        for (int i = 0; i < connections; ++i) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(path);
            QVERIFY(socket->waitForConnected(2000));
            if (!part.isEmpty())
                socket->write(part);
            greedy.push_back(std::move(socket));
            // The window lives on this same thread and can accept and read only when events run.
            // Without this, connections would pile up unaccepted in the socket's queue.
            QCoreApplication::processEvents();
        }
        // Counted from the client side, where a dropped connection shows once its event has been
        // handled; the repeated check below runs those events.
        const auto kept = [&] {
            return std::count_if(greedy.begin(), greedy.end(), [](const auto &s) {
                return s->state() == QLocalSocket::ConnectedState;
            });
        };
        QTRY_VERIFY2(kept() <= maxKept, qPrintable(QString::number(kept())));

        // Sent by another process while the greedy sockets are still open, to show that the limit
        // falls on the process that used it up and not on its neighbours.
        Helper poster({QStringLiteral("post"), handleToText(window.handle()),
                       QString::number(WM_MOSTRAR_RIVIDO), QStringLiteral("7"),
                       QStringLiteral("0")});
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted[0][1].toULongLong(), 7u);
    }

    void handlerMayDestroyTheWindow()
    {
        // Made with new so that its own handler can delete it in the middle of a request.
        auto *window = new MessageWindow;
        QVERIFY(window->create(kClaseInstalador));
        const Handle h = window->handle();
        window->setCopyDataHandler([&window](const CopyDataMessage &) {
            delete window;
            window = nullptr;
            return kRespuestaCopyData;
        });
        // From another process, so the window's own thread runs the handler.
        Helper sender(
            {QStringLiteral("send"), handleToText(h), QStringLiteral("0"), QStringLiteral("x")});
        // 2006 is what the handler returns after deleting the window, so the answer must still
        // reach the sender although the window that took the request is gone.
        QCOMPARE(sender.waitForLine(QStringLiteral("RESULT")), QStringLiteral("RESULT 2006"));
        // The handler sets the pointer to null, which shows that it ran in this process.
        QCOMPARE(window, nullptr);
        QVERIFY(!isWindow(h));
    }
};

// Provides an event loop without a display, which is enough for sockets, timers and processes. The
// moc file is included afterwards because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TstWinMsg)
#include "tst_winmsg.moc"
