// Test helper. Commands:
//   serve <class> <title> [--reply N] [--delay MS] [--exit-in-handler]
//         [--post-in-handler <handle> <msg>]
//       registers a window, prints "HANDLE <n>", then "POST <msg> <w> <l>" for each posted
//       message and "COPYDATA <w> <dwData> <hex>" for each copy-data block; ends when its
//       standard input closes.
//   post <handle> <msg> <w> <l>      prints "POSTED" or "FAIL <why>"
//   postmany <handle> <msg> <count>  posts count messages with wParam 0..count-1
//   send <handle> <w> <text>         sends text + NUL, prints "RESULT <n>" or "FAIL <why>"
#include "winmsg/MessageWindow.h"
#include "winmsg/WindowDirectory.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace qlm::winmsg;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int serve(QCoreApplication &app, const QStringList &args)
{
    if (args.size() < 2)
        return 2;
    qint64 reply = kRespuestaCopyData;
    int delayMs = 0;
    bool exitInHandler = false;
    Handle postTarget = 0;
    quint32 postMessageId = 0;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reply") && i + 1 < args.size())
            reply = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--delay") && i + 1 < args.size())
            delayMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--exit-in-handler"))
            exitInHandler = true;
        else if (args[i] == QLatin1String("--post-in-handler") && i + 2 < args.size()) {
            postTarget = handleFromText(args[++i]);
            postMessageId = args[++i].toUInt();
        }
    }
    MessageWindow window;
    if (!window.create(args[0], args[1])) {
        say(QStringLiteral("FAIL ") + window.errorString());
        return 1;
    }
    QObject::connect(&window, &MessageWindow::messagePosted, &app,
                     [](quint32 message, quint64 wParam, qint64 lParam) {
                         say(QStringLiteral("POST %1 %2 %3").arg(message).arg(wParam).arg(lParam));
                     });
    window.setCopyDataHandler([=](const CopyDataMessage &m) -> qint64 {
        say(QStringLiteral("COPYDATA %1 %2 %3")
                .arg(m.wParam)
                .arg(m.dwData)
                .arg(QString::fromLatin1(m.data.toHex())));
        if (exitInHandler)
            ::_exit(3);
        if (delayMs > 0)
            QThread::msleep(delayMs);
        // Like the updater that tells the launcher to close while the launcher still
        // waits in its send.
        if (postTarget != 0)
            say(postMessage(postTarget, postMessageId, 0, 0) ? QStringLiteral("POSTED")
                                                             : QStringLiteral("FAIL post"));
        return reply;
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app, &input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });
    say(QStringLiteral("HANDLE ") + handleToText(window.handle()));
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QString command = args.takeFirst();
    if (command == QLatin1String("serve"))
        return serve(app, args);
    if (args.isEmpty())
        return 2;
    const Handle target = handleFromText(args[0]);
    QString error;
    if (command == QLatin1String("post") && args.size() == 4) {
        const bool ok = postMessage(target, args[1].toUInt(), args[2].toULongLong(),
                                    args[3].toLongLong(), &error);
        say(ok ? QStringLiteral("POSTED") : QStringLiteral("FAIL ") + error);
        return ok ? 0 : 1;
    }
    if (command == QLatin1String("postmany") && args.size() == 3) {
        const int count = args[2].toInt();
        for (int i = 0; i < count; ++i) {
            if (!postMessage(target, args[1].toUInt(), quint64(i), 0, &error)) {
                say(QStringLiteral("FAIL ") + error);
                return 1;
            }
        }
        say(QStringLiteral("POSTED"));
        return 0;
    }
    if (command == QLatin1String("send") && args.size() == 3) {
        const SendResult r =
            sendCopyData(target, args[1].toULongLong(), 0, args[2].toUtf8() + '\0');
        say(r.ok ? QStringLiteral("RESULT %1").arg(r.result) : QStringLiteral("FAIL ") + r.error);
        return r.ok ? 0 : 1;
    }
    return 2;
}
