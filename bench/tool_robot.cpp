// Times the robot path analysis on large pages, in its window (offscreen is fine), against a
// server of its own on 127.0.0.1:
//   1. a page of 130,000 links into an empty tree;
//   2. the same page again, after the first page's node was expanded;
//   3. a page of two tags with 140,000 href attributes each, into the same tree;
//   4. a page of two links of 1,000,000 bytes of "../" each, into a tree emptied first.
// For each it prints the time the Run took, the links added and the longest time the window
// went without its events (a 10 ms timer's longest gap).
//
//   QT_QPA_PLATFORM=offscreen tool_robot
//
// With --tree it prints the tree the window builds for a URL instead: Run is pressed N times
// (--runs, 1 when not given), then the first N nodes whose expansion fetches a page (--expand,
// none when not given; nodes under the start nodes that own a URL, in the tree's order as the
// tree grows) are expanded one after the other, each fetch waited for. Every node then goes
// to the output on a line of its own: its depth, a tab, its caption, a tab, its URL. A caption
// may hold any character: a backslash, a tab, a line break or another control character in it
// is written as in C ("\\", "\t", "\n", "\r", "\x1F"), so that a line stays one node. Boxes go
// to the error stream. With --summary it prints only the number of nodes and the bytes the tree
// holds, for pages whose printed tree would be too large to read (a long base makes every URL
// as long): run under /usr/bin/time -v, it gives the memory one or more Runs take.
//
//   QT_QPA_PLATFORM=offscreen tool_robot --tree URL [--expand N] [--runs N] [--summary]
#include "guarded.h"
#include "messages.h"
#include "robotpathanalysis.h"
#include "robottreemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {
QTextStream out(stdout);
QTextStream err(stderr);

class ConsoleMessages : public Messages
{
public:
    explicit ConsoleMessages(QTextStream &stream) : m_stream(stream) {}
    Button show(Kind kind, const QString &text, const QList<Button> &buttons) override
    {
        m_stream << "[" << captionFor(kind) << "] " << displayText(text) << Qt::endl;
        return buttons.value(0, Button::Ok);
    }

private:
    QTextStream &m_stream;
};

// The next node in the tree's order: the first child, else the next sibling of the node or of
// one of its parents.
QModelIndex nextInTree(const QAbstractItemModel *model, const QModelIndex &index)
{
    if (model->rowCount(index) > 0)
        return model->index(0, 0, index);
    for (QModelIndex up = index; up.isValid(); up = up.parent()) {
        const QModelIndex sibling = up.sibling(up.row() + 1, 0);
        if (sibling.isValid())
            return sibling;
    }
    return {};
}

int depthOf(QModelIndex index)
{
    int depth = 0;
    for (index = index.parent(); index.isValid(); index = index.parent())
        ++depth;
    return depth;
}

QString urlOf(const QModelIndex &index) { return index.data(TForm4::UrlRole).toString(); }

// A caption on one line of the output: see the mode's description above.
QString oneLine(const QString &caption)
{
    QString line;
    line.reserve(caption.size());
    for (const QChar c : caption) {
        if (c == u'\\')
            line += QLatin1String("\\\\");
        else if (c == u'\t')
            line += QLatin1String("\\t");
        else if (c == u'\n')
            line += QLatin1String("\\n");
        else if (c == u'\r')
            line += QLatin1String("\\r");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            line += QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            line += c;
    }
    return line;
}

// The first node below a start node that owns a URL and has not been expanded: its expansion
// fetches its page.
QModelIndex nextToExpand(const QTreeView *view)
{
    const QAbstractItemModel *model = view->model();
    for (QModelIndex at = model->index(0, 0); at.isValid(); at = nextInTree(model, at))
        if (at.parent().isValid() && !urlOf(at).isEmpty() && !view->isExpanded(at) && model->hasChildren(at))
            return at;
    return {};
}

int printTree(QApplication &app, const QString &url, int runs, int expansions, bool summary)
{
    ConsoleMessages boxes(err);
    setMessages(&boxes);
    TForm4 w;
    w.resize(800, 600);
    w.show();
    app.processEvents();
    for (int i = 0; i < runs; ++i) {
        w.tURL->setText(url);
        guarded([&] { w.SpeedButton4Click(); });
    }
    QTreeView *view = w.TreeView1;
    for (int i = 0; i < expansions; ++i) {
        const QModelIndex node = nextToExpand(view);
        if (!node.isValid())
            break;
        // As a click on the expander: the window fetches once the view is done with it.
        view->expand(node);
        do
            app.processEvents(QEventLoop::AllEvents, 50);
        while (w.fetching());
    }
    const QAbstractItemModel *model = view->model();
    if (summary) {
        qsizetype nodes = 0;
        for (QModelIndex at = model->index(0, 0); at.isValid(); at = nextInTree(model, at))
            ++nodes;
        out << nodes << " nodes, " << w.TreeNodes->heldBytes() << " bytes held\n";
    }
    for (QModelIndex at = model->index(0, 0); at.isValid() && !summary; at = nextInTree(model, at))
        out << depthOf(at) << '\t' << oneLine(at.data().toString()) << '\t' << urlOf(at) << '\n';
    out.flush();
    setMessages(nullptr);
    return 0;
}

QByteArray linksPage(int count)
{
    QByteArray page;
    for (int i = 0; i < count; ++i)
        page += "<a href=" + QByteArray::number(i) + ">";
    return page;
}

// Links made of "../", 1,000,000 bytes each (a tag and a page stay within their caps): every
// ".." takes back a segment as the link resolves.
QByteArray dotsPage(int links)
{
    QByteArray href;
    while (href.size() < 1000000)
        href += "../";
    QByteArray page;
    for (int i = 0; i < links; ++i)
        page += "<a href=\"" + href + "x.html\">\n";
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
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty()) {
        QString url;
        int runs = 1, expansions = 0;
        bool usable = true, summary = false;
        for (int i = 0; i < arguments.size() && usable; ++i) {
            const QString &option = arguments[i];
            const bool hasValue = i + 1 < arguments.size();
            bool number = true;
            if (option == QLatin1String("--tree") && hasValue)
                url = arguments[++i];
            else if (option == QLatin1String("--runs") && hasValue)
                runs = arguments[++i].toInt(&number);
            else if (option == QLatin1String("--expand") && hasValue)
                expansions = arguments[++i].toInt(&number);
            else if (option == QLatin1String("--summary"))
                summary = true;
            else
                usable = false;
            usable = usable && number && runs >= 0 && expansions >= 0;
        }
        if (!usable || url.isEmpty()) {
            err << "usage: tool_robot [--tree URL [--expand N] [--runs N] [--summary]]" << Qt::endl;
            return 2;
        }
        return printTree(app, url, runs, expansions, summary);
    }

    ConsoleMessages boxes(out);
    setMessages(&boxes);

    const QHash<QByteArray, QByteArray> pages{{"/links.html", linksPage(130000)}, {"/tags.html", tagsPage(2, 140000)}, {"/dots.html", dotsPage(2)}};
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
        const QAbstractItemModel *model = w.TreeView1->model();
        const int before = model->rowCount();
        w.tURL->setText(base + path);
        longestGap = 0;
        sinceTick.restart();
        QElapsedTimer clock;
        clock.start();
        guarded([&] { w.SpeedButton4Click(); });
        const qint64 ms = clock.elapsed();
        longestGap = qMax(longestGap, sinceTick.elapsed());
        const int added = model->rowCount() > before ? model->rowCount(model->index(before, 0)) : 0;
        out << label << ": " << ms << " ms, " << added << " links added, longest time without events " << longestGap
            << " ms" << Qt::endl;
    };

    timeRun(QStringLiteral("130,000 links, empty tree"), QStringLiteral("/links.html"));
    w.TreeView1->expand(w.TreeView1->model()->index(0, 0));
    app.processEvents();
    timeRun(QStringLiteral("130,000 links, after that node was expanded"), QStringLiteral("/links.html"));
    timeRun(QStringLiteral("2 tags x 140,000 hrefs, with the expanded node"), QStringLiteral("/tags.html"));
    while (w.TreeNodes->rowCount() > 0)
        w.TreeNodes->removeNode(w.TreeNodes->index(0, 0));
    timeRun(QStringLiteral("2 links of 1,000,000 bytes of ../, emptied tree"), QStringLiteral("/dots.html"));
    setMessages(nullptr);
    return 0;
}
