// Times the robot path analysis on large pages, in its window (offscreen is fine), against a
// server of its own on 127.0.0.1:
//   1. a page of 130,000 links into an empty tree;
//   2. the same page again, after the first page's node was expanded;
//   3. a page of two tags with 140,000 href attributes each, into the same tree.
// For each it prints the time the Run took, the links added and the longest time the window
// went without its events (a 10 ms timer's longest gap).
//
//   QT_QPA_PLATFORM=offscreen tool_robot
#include "guarded.h"
#include "messages.h"
#include "robotpathanalysis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {
QTextStream out(stdout);

class ConsoleMessages : public Messages
{
public:
    Button show(Kind kind, const QString &text, const QList<Button> &buttons) override
    {
        out << "[" << captionFor(kind) << "] " << displayText(text) << Qt::endl;
        return buttons.value(0, Button::Ok);
    }
};

QByteArray linksPage(int count)
{
    QByteArray page;
    for (int i = 0; i < count; ++i)
        page += "<a href=" + QByteArray::number(i) + ">";
    return page;
}

QByteArray tagsPage(int tags, int hrefs)
{
    QByteArray page;
    for (int t = 0; t < tags; ++t) {
        page += "<a";
        for (int i = 0; i < hrefs; ++i)
            page += " href=x";
        page += ">\n";
    }
    return page;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setApplicationTitle(QStringLiteral("Sembrit"));
    ConsoleMessages boxes;
    setMessages(&boxes);

    const QHash<QByteArray, QByteArray> pages{{"/links.html", linksPage(130000)}, {"/tags.html", tagsPage(2, 140000)}};
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&pages, socket] {
            const QByteArray request = socket->readAll();
            const QByteArray target = request.split(' ').value(1);
            const QByteArray body = pages.value(target);
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
            socket->write(body);
            socket->disconnectFromHost();
        });
    });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());

    TForm4 w;
    w.resize(800, 600);
    w.show();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start(10);

    auto timeRun = [&](const QString &label, const QString &path) {
        app.processEvents();
        const int before = w.TreeView1->topLevelItemCount();
        w.tURL->setText(base + path);
        longestGap = 0;
        sinceTick.restart();
        QElapsedTimer clock;
        clock.start();
        guarded([&] { w.SpeedButton4Click(); });
        const qint64 ms = clock.elapsed();
        longestGap = qMax(longestGap, sinceTick.elapsed());
        const int added = w.TreeView1->topLevelItemCount() > before ? w.TreeView1->topLevelItem(before)->childCount() : 0;
        out << label << ": " << ms << " ms, " << added << " links added, longest time without events " << longestGap
            << " ms" << Qt::endl;
    };

    timeRun(QStringLiteral("130,000 links, empty tree"), QStringLiteral("/links.html"));
    w.TreeView1->topLevelItem(0)->setExpanded(true);
    app.processEvents();
    timeRun(QStringLiteral("130,000 links, after that node was expanded"), QStringLiteral("/links.html"));
    timeRun(QStringLiteral("2 tags x 140,000 hrefs, with the expanded node"), QStringLiteral("/tags.html"));
    setMessages(nullptr);
    return 0;
}
