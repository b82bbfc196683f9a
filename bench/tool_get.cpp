// One Get with the workbench's HTTP client, timed from outside the client: the CPU time the
// process spent, the wall time, and the longest time the event loop was kept from running (what
// a user sees as a frozen window). --user answers a Basic challenge as the robot's user does.
//
//   tool_get [--user name:password] [--runs N] <URL>
//
// Against bench/hostile_server.py in its cookies or cookies-challenge mode this times the
// cookies of a Get's redirects.
#include "httpclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

namespace {
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    QString user;
    int runs = 1;
    while (args.size() >= 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--user"))
            user = args[1];
        else if (args[0] == QLatin1String("--runs"))
            runs = qMax(1, args[1].toInt());
        else
            break;
        args = args.mid(2);
    }
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: tool_get [--user name:password] [--runs N] <URL>" << Qt::endl;
        return 2;
    }

    TickHTTP client;
    client.UserAgent = QStringLiteral("Orlemi Web Browser Beta One");
    if (!user.isEmpty()) {
        client.User = user.section(QLatin1Char(':'), 0, 0);
        client.Password = user.section(QLatin1Char(':'), 1);
    }
    // A timer that should fire every millisecond: the longest gap between two of its firings
    // is the longest time the loop was blocked.
    QElapsedTimer sinceTick;
    qint64 longestBlockMs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestBlockMs = qMax(longestBlockMs, sinceTick.restart());
    });

    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        longestBlockMs = 0;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        tick.start(1);
        QString outcome = QStringLiteral("ok");
        try {
            client.setURL(args[0]);
            client.setAction(TickHTTP::ickhttpGet);
        } catch (const EHttpError &e) {
            outcome = e.message();
            ++failures;
        }
        tick.stop();
        longestBlockMs = qMax(longestBlockMs, sinceTick.elapsed());
        out << "status: " << client.StatusLine() << " | " << outcome << '\n'
            << "cpu: " << QString::number(cpuSeconds() - cpuBefore, 'f', 3) << " s, wall: " << wall.elapsed()
            << " ms, longest block of the event loop: " << longestBlockMs << " ms" << Qt::endl;
    }
    return failures == 0 ? 0 : 1;
}
