#include "httpserver.h"
#include "httpclient.h"
#include "cookiejar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Records the client's events in order as short texts.
struct Events
{
    QStringList log;
    QByteArray body;
    QString statusAtEnd;

    explicit Events(TickHTTP &http)
    {
        QObject::connect(&http, &TickHTTP::OnStartTransfer, [this] { log << QStringLiteral("start"); });
        QObject::connect(&http, &TickHTTP::OnTransfer, [this](qint64 soFar, const QByteArray &chunk) {
            body += chunk;
            log << QStringLiteral("transfer %1").arg(soFar);
        });
        QObject::connect(&http, &TickHTTP::OnEndTransfer, [this, &http] {
            statusAtEnd = http.StatusLine();
            log << QStringLiteral("end");
        });
    }
    int count(const QString &event) const { return int(log.count(event)); }
};

// Runs one Get; "raised: <message>" or "returned" goes to the log after the events.
QString runGet(TickHTTP &http, Events &events)
{
    try {
        http.setAction(TickHTTP::ickhttpGet);
        events.log << QStringLiteral("returned");
        return {};
    } catch (const EHttpAborted &e) {
        events.log << QStringLiteral("aborted");
        return e.message();
    } catch (const EHttpError &e) {
        events.log << QStringLiteral("raised");
        return e.message();
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The suite's certificate for 127.0.0.1, trusted by the default TLS configuration while this
// lives.
struct TrustedTestCertificate
{
    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    QSslConfiguration oldDefault = QSslConfiguration::defaultConfiguration();
    bool loaded = false;

    TrustedTestCertificate()
    {
        QFile certFile(QStringLiteral(HTTP_TEST_DATA "/localhost-cert.pem"));
        QFile keyFile(QStringLiteral(HTTP_TEST_DATA "/localhost-key.pem"));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return;
        const QSslCertificate cert(certFile.readAll());
        server.setLocalCertificate(cert);
        server.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QSslConfiguration trusting = oldDefault;
        trusting.addCaCertificate(cert);
        QSslConfiguration::setDefaultConfiguration(trusting);
        loaded = !cert.isNull();
    }
    ~TrustedTestCertificate() { distrust(); }
    void distrust() { QSslConfiguration::setDefaultConfiguration(oldDefault); }
};

} // namespace

Q_DECLARE_METATYPE(ScriptedResponse)

class TestTickHttp : public QObject
{
    Q_OBJECT
private slots:
    void okStoresBodyOrDropsIt();
    void failures_data();
    void failures();
    void endlessBody_data();
    void endlessBody();
    void localFileSurvivesFailedDownload_data();
    void localFileSurvivesFailedDownload();
    void chunkedBodyEventsInOrder();
    void localFileOfTheLongestName();
    void urlCheck_data();
    void urlCheck();
    void portWithLeadingZeros();
    void urlSentAsWritten_data();
    void urlSentAsWritten();
    void failureNamesTheUrlAsSent();
    void targetSentByteForByte_data();
    void targetSentByteForByte();
    void responseFraming_data();
    void responseFraming();
    void headersSent();
    void authenticationOnlyOnChallenge();
    void redirects();
    void redirectLocation_data();
    void redirectLocation();
    void challengeAnsweredPerHop_data();
    void challengeAnsweredPerHop();
    void cookiesWithinOneGet_data();
    void cookiesWithinOneGet();
    void cookieGateWithinOneGet();
    void cookieJarBounds();
    void failureNamesHopAndProxy_data();
    void failureNamesHopAndProxy();
    void proxyRefusalNamesProxy_data();
    void proxyRefusalNamesProxy();
    void busyWhileGetRuns();
    void idleAbandons();
    void deletedDuringGet();
    void handlerErrorEndsTransfer();
    void proxyServer();
    void httpsNeverRedirectsToHttp();
    void httpsThroughProxyTunnel();
    void statusLineAsSent_data();
    void statusLineAsSent();
    void headsReadOrRefused_data();
    void headsReadOrRefused();
};

void TestTickHttp::okStoresBodyOrDropsIt()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/page", ScriptedResponse::ok("hello\r\nworld"));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.txt"));

    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/page")));
    http.LocalFile = target;
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(readFile(target), QByteArray("hello\r\nworld"));
    QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 200 OK"));
    QCOMPARE(http.StatusCode(), 200);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")});

    // Without LocalFile the body is read (the events see it) and stored nowhere.
    http.LocalFile.clear();
    server.script("/page", ScriptedResponse::ok("other"));
    Events second(http);
    QCOMPARE(runGet(http, second), QString());
    QCOMPARE(second.body, QByteArray("other"));
    QCOMPARE(readFile(target), QByteArray("hello\r\nworld"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(!http.busy());
    QCOMPARE(http.action(), TickHTTP::ickhttpIdle);

    // The path is matched without regard to case; a folder that is not there fails before
    // anything is sent.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Engines")));
    http.LocalFile = dir.path() + QStringLiteral("/engines\\list.txt");
    QCOMPARE(runGet(http, second), QString());
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Engines/list.txt"))), QByteArray("other"));
    server.requests.clear();
    http.LocalFile = dir.filePath(QStringLiteral("missing/out.txt"));
    QVERIFY(runGet(http, second).contains(QStringLiteral("missing/out.txt")));
    QVERIFY(server.requests.isEmpty());
}

void TestTickHttp::failures_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("bodyCap");
    QTest::addColumn<QString>("statusLine"); // seen in OnEndTransfer; empty: no OnEndTransfer
    QTest::addColumn<QString>("message");

    const ScriptedResponse none;
    QTest::newRow("404") << ScriptedResponse::status("HTTP/1.1 404 Not Found", "gone") << false << 30000 << qint64(-1)
                         << "HTTP/1.1 404 Not Found" << "answered \"HTTP/1.1 404 Not Found\"";
    QTest::newRow("status line as sent") << ScriptedResponse::status("HTTP/1.0 503 Busy  Now") << false << 30000
                                         << qint64(-1) << "HTTP/1.0 503 Busy  Now" << "answered \"HTTP/1.0 503 Busy  Now\"";
    QTest::newRow("3xx not followed") << ScriptedResponse::status("HTTP/1.1 304 Not Modified") << false << 30000
                                      << qint64(-1) << "HTTP/1.1 304 Not Modified" << "304";
    QTest::newRow("refused") << none << true << 30000 << qint64(-1) << "" << "Cannot get";
    QTest::newRow("closed without response")
        << ScriptedResponse::ended(ScriptedResponse::CloseWithoutResponse) << false << 30000 << qint64(-1) << ""
        << "Cannot get";
    QTest::newRow("reset without response")
        << ScriptedResponse::ended(ScriptedResponse::ResetWithoutResponse) << false << 30000 << qint64(-1) << ""
        << "Cannot get";
    QTest::newRow("time-out before head") << ScriptedResponse::ended(ScriptedResponse::Hang) << false << 150
                                          << qint64(-1) << "" << "timed out";
    ScriptedResponse slowBody;
    slowBody.chunks = {"first", "second"};
    slowBody.chunkDelayMs = 5000;
    QTest::newRow("time-out in body") << slowBody << false << 300 << qint64(-1) << "HTTP/1.1 200 OK" << "timed out";
    ScriptedResponse cut = ScriptedResponse::ok(QByteArray(1000, 'x'));
    cut.ending = ScriptedResponse::ResetMidBody;
    cut.cutAfter = 10;
    QTest::newRow("reset in body") << cut << false << 30000 << qint64(-1) << "HTTP/1.1 200 OK" << "Cannot get";
    QTest::newRow("body over cap") << ScriptedResponse::ok(QByteArray(5000, 'x')) << false << 30000 << qint64(4999)
                                   << "HTTP/1.1 200 OK" << "larger than 4999 bytes";

    // A head past 256 KiB is no response at all: nothing of it is shown or logged.
    QTest::newRow("huge status line") << ScriptedResponse::status("HTTP/1.1 200 " + QByteArray(256 * 1024, 'r'))
                                      << false << 30000 << qint64(-1) << "" << "head longer than 262144 bytes";
    QTest::newRow("huge header") << ScriptedResponse::ok("body").header("X-Filler", QByteArray(300 * 1024, 'h')) << false
                                 << 30000 << qint64(-1) << "" << "head longer than 262144 bytes";
    QTest::newRow("huge header on a redirect")
        << ScriptedResponse::redirect("/elsewhere").header("X-Filler", QByteArray(300 * 1024, 'h')) << false << 30000
        << qint64(-1) << "" << "head longer than 262144 bytes";
}

void TestTickHttp::failures()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(bool, refused);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, bodyCap);
    QFETCH(QString, statusLine);
    QFETCH(QString, message);

    ScriptedHttpServer server;
    server.script("/x", response);
    TickHTTP http;
    Events events(http);
    http.TimeoutMs = timeoutMs;
    http.BodyCap = bodyCap;
    http.setURL(refused ? QStringLiteral("http://127.0.0.1:%1/x").arg(closedLocalPort()) : server.url(QStringLiteral("/x")));
    QElapsedTimer clock;
    clock.start();
    const QString raised = runGet(http, events);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(raised.contains(message), qPrintable(raised.left(300)));
    // Whatever the server does, the error comes within the time-out and a margin.
    QVERIFY2(elapsed <= timeoutMs * 6 / 5, qPrintable(QString::number(elapsed)));
    if (bodyCap >= 0 && message.contains(QStringLiteral("larger than"))) {
        // Everything within the cap reached the events, however the body was cut up.
        QCOMPARE(events.body.size(), bodyCap);
        QCOMPARE(events.log.at(events.log.size() - 3), QStringLiteral("transfer %1").arg(bodyCap));
    }
    QCOMPARE(events.log.last(), QStringLiteral("raised"));
    if (statusLine.isEmpty()) {
        QCOMPARE(events.count(QStringLiteral("end")), 0);
        QCOMPARE(events.count(QStringLiteral("start")), 0);
        QCOMPARE(http.StatusLine(), QString());
    } else {
        QCOMPARE(events.count(QStringLiteral("end")), 1);
        QCOMPARE(events.log.at(events.log.size() - 2), QStringLiteral("end")); // raised after OnEndTransfer
        QCOMPARE(events.statusAtEnd, statusLine);
    }
    QVERIFY(!http.busy());
    QVERIFY(!http.wasAbandoned());
}

void TestTickHttp::endlessBody_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("bodyCap");
    QTest::addColumn<QString>("message");
    // With a cap the cap ends it at once; without one the body is read and dropped until the
    // time-out.
    const qint64 cap = 3 * 1024 * 1024 + 7;
    QTest::newRow("plain, cap") << int(FloodServer::Plain) << cap << "larger than 3145735 bytes";
    QTest::newRow("chunked, cap") << int(FloodServer::Chunked) << cap << "larger than 3145735 bytes";
    QTest::newRow("plain, no cap") << int(FloodServer::Plain) << qint64(-1) << "timed out after 2000 ms";
    QTest::newRow("chunked, no cap") << int(FloodServer::Chunked) << qint64(-1) << "timed out after 2000 ms";
    // No response at all: a head line without end is refused once the head passes 256 KiB, an
    // endless stream of interim answers after a few of them.
    QTest::newRow("header line without end") << int(FloodServer::Header) << qint64(-1) << "head longer than 262144 bytes";
    QTest::newRow("endless 100 Continue") << int(FloodServer::Interim) << qint64(-1) << "more than 32 interim responses";
}

void TestTickHttp::endlessBody()
{
    QFETCH(int, mode);
    QFETCH(qint64, bodyCap);
    QFETCH(QString, message);
    FloodServer server{FloodServer::Mode(mode)};
    QVERIFY(server.port() != 0);
    TickHTTP http;
    // Counts only: a test that kept the body would flood its own memory.
    qint64 delivered = 0, lastSoFar = 0, largestPiece = 0;
    int ends = 0;
    connect(&http, &TickHTTP::OnTransfer, this, [&](qint64 soFar, const QByteArray &chunk) {
        delivered += chunk.size();
        lastSoFar = soFar;
        largestPiece = qMax(largestPiece, qint64(chunk.size()));
    });
    connect(&http, &TickHTTP::OnEndTransfer, this, [&] { ++ends; });
    http.TimeoutMs = 2000;
    http.BodyCap = bodyCap;
    http.setURL(server.url(QStringLiteral("/flood")));
    QElapsedTimer clock;
    clock.start();
    QString raised;
    try {
        http.setAction(TickHTTP::ickhttpGet);
    } catch (const EHttpError &e) {
        raised = e.message();
    }
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(raised.contains(message), qPrintable(raised));
    const bool headless = mode == FloodServer::Header || mode == FloodServer::Interim;
    QVERIFY2(elapsed <= (bodyCap < 0 && !headless ? 2400 : 1000), qPrintable(QString::number(elapsed)));
    QCOMPARE(ends, headless ? 0 : 1);
    QCOMPARE(http.StatusLine(), headless ? QString() : QStringLiteral("HTTP/1.1 200 OK"));
    QCOMPARE(lastSoFar, delivered);
    QVERIFY(largestPiece <= TickHTTP::ReadBufferBytes);
    if (bodyCap >= 0)
        QCOMPARE(delivered, bodyCap); // everything within the cap, however the body was cut up
    else if (!headless)
        QVERIFY(delivered > 4 * TickHTTP::ReadBufferBytes);
}

void TestTickHttp::localFileSurvivesFailedDownload_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<qint64>("bodyCap");
    QTest::newRow("404") << ScriptedResponse::status("HTTP/1.1 404 Not Found", "error page") << qint64(-1);
    ScriptedResponse cut = ScriptedResponse::ok(QByteArray(100000, 'n'));
    cut.ending = ScriptedResponse::ResetMidBody;
    cut.cutAfter = 50000;
    QTest::newRow("broken") << cut << qint64(-1);
    QTest::newRow("over cap") << ScriptedResponse::ok(QByteArray(100, 'n')) << qint64(10);
}

void TestTickHttp::localFileSurvivesFailedDownload()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(qint64, bodyCap);
    ScriptedHttpServer server;
    server.script("/engines.txt", response);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("engines.txt"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the good list\r\n");
    old.close();

    TickHTTP http;
    Events events(http);
    http.BodyCap = bodyCap;
    http.LocalFile = target;
    http.setURL(server.url(QStringLiteral("/engines.txt")));
    QVERIFY(!runGet(http, events).isEmpty());
    QCOMPARE(readFile(target), QByteArray("the good list\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("engines.txt")});
}

void TestTickHttp::chunkedBodyEventsInOrder()
{
    ScriptedHttpServer server;
    ScriptedResponse chunked;
    chunked.chunks = {"<a href=", "\"x.html\">", "x</a>"};
    chunked.chunkDelayMs = 30;
    server.script("/c", chunked);
    QTemporaryDir dir;
    TickHTTP http;
    Events events(http);
    QStringList statuses;
    connect(&http, &TickHTTP::OnStatus, this, [&](const QString &text) { statuses << text; });
    http.LocalFile = dir.filePath(QStringLiteral("c.html"));
    http.setURL(server.url(QStringLiteral("/c")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(events.body, QByteArray("<a href=\"x.html\">x</a>"));
    QCOMPARE(readFile(http.LocalFile), events.body);
    // start, one or more transfers with growing counts, end, then the call returns
    QCOMPARE(events.log.first(), QStringLiteral("start"));
    QCOMPARE(events.log.mid(events.log.size() - 3),
             (QStringList{QStringLiteral("transfer 22"), QStringLiteral("end"), QStringLiteral("returned")}));
    QVERIFY(events.count(QStringLiteral("start")) == 1);
    QVERIFY(events.log.size() >= 5); // the delays keep the three chunks apart
    QCOMPARE(statuses.first(), QStringLiteral("Connecting to 127.0.0.1"));
    QCOMPARE(statuses.last(), QStringLiteral("Transfer complete"));
}

// A download is stored under a name as long as the system allows (255 bytes), new or replacing.
void TestTickHttp::localFileOfTheLongestName()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    QTemporaryDir dir;
    const QString name = QString(83, QChar(0x4e2d)) + QStringLiteral("ab.kvd");
    TickHTTP http;
    http.LocalFile = dir.filePath(name);
    http.setURL(server.url(QStringLiteral("/d")));
    for (const QByteArray &body : {QByteArray("1\r\nfirst\r\n"), QByteArray("0\r\nsecond\r\n")}) {
        server.script("/d", ScriptedResponse::ok(body));
        Events events(http);
        QCOMPARE(runGet(http, events), QString());
        QCOMPARE(readFile(http.LocalFile), body);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestTickHttp::urlCheck_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("no scheme") << "www.example.com/submit?x=1" << false;
    QTest::newRow("relative") << "/submit" << false;
    QTest::newRow("ftp") << "ftp://example.com/x" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("mailto") << "mailto:a@example.com" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "http:///path" << false;
    QTest::newRow("scheme only") << "http://" << false;
    QTest::newRow("bad port") << "http://example.com:99999/" << false;
    QTest::newRow("port past 64 bits") << "http://example.com:18446744073709551697/c" << false;
    QTest::newRow("port past 64 bits with user") << "http://u:p@example.com:18446744073709551696/c" << false;
    QTest::newRow("port past 64 bits, IPv6") << "http://[::1]:18446744073709551697/" << false;
    QTest::newRow("port with leading zeros") << "http://example.com:0080/" << true;
    QTest::newRow("highest port") << "http://example.com:000065535/" << true;
    QTest::newRow("http") << "http://example.com/add?url=http://x/&e=a%40b" << true;
    QTest::newRow("https upper case") << "HTTPS://Example.COM:8443/p" << true;
    QTest::newRow("blank in path") << "http://example.com/updatesembritfp/My Engine.kvd" << true;
}

void TestTickHttp::urlCheck()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    TickHTTP http;
    http.setURL(QStringLiteral("http://before.example/"));
    try {
        http.setURL(url);
        QVERIFY(accepted);
        QCOMPARE(http.URL(), url);
    } catch (const EHttpError &e) {
        QVERIFY2(!accepted, qPrintable(e.message()));
        QVERIFY(!e.message().isEmpty());
        // A refused URL leaves none behind: a Get now raises instead of reaching the old one.
        QCOMPARE(http.URL(), QString());
        QVERIFY_THROWS_EXCEPTION(EHttpError, http.setAction(TickHTTP::ickhttpGet));
    }
}

// The port is the number written, whatever its zeros; the Host header names it plainly.
void TestTickHttp::portWithLeadingZeros()
{
    ScriptedHttpServer server;
    server.script("/x", ScriptedResponse::ok());
    TickHTTP http;
    Events events(http);
    http.setURL(QStringLiteral("http://127.0.0.1:000%1/x").arg(server.port()));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
}

void TestTickHttp::urlSentAsWritten_data()
{
    QTest::addColumn<QString>("target");   // as given to the client, after the server's address
    QTest::addColumn<QByteArray>("onWire"); // the request line's target
    QTest::newRow("bare percent, escapes kept")
        << "/s?d=50%&e=me%2Byou@ex.com&h=http://h/a%20b.htm" << QByteArray("/s?d=50%25&e=me%2Byou@ex.com&h=http://h/a%20b.htm");
    QTest::newRow("percent at the end") << "/s?e=a%2Bb&p=%" << QByteArray("/s?e=a%2Bb&p=%25");
    QTest::newRow("percent without two hex digits") << "/s?a=%zz&b=%4&c=%%41" << QByteArray("/s?a=%25zz&b=%254&c=%25%41");
    QTest::newRow("reserved escapes") << "/s?q=%2F%3D%26%23" << QByteArray("/s?q=%2F%3D%26%23");
    QTest::newRow("what a request line cannot carry")
        << QString::fromUtf8("/a b/\xc3\xbc?q=\"<x>\"|{}") << QByteArray("/a%20b/%C3%BC?q=%22%3Cx%3E%22%7C%7B%7D");
    QTest::newRow("fragment stays home") << "/s?x=1#top%" << QByteArray("/s?x=1");
}

void TestTickHttp::urlSentAsWritten()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, onWire);
    ScriptedHttpServer server;
    server.script("/s", ScriptedResponse::ok());
    server.script("/a%20b/%C3%BC", ScriptedResponse::ok());
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(target));
    QCOMPARE(http.URL(), server.url(target));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.first().target, onWire);
}

// A failure names the URL as it went out: escapes as written, never decoded for display.
void TestTickHttp::failureNamesTheUrlAsSent()
{
    ScriptedHttpServer server;
    TickHTTP http;
    Events events(http);
    http.setURL(server.url("/caf%c3%a9.html?q=%41&r=x%20y#top"));
    const QString raised = runGet(http, events);
    QVERIFY2(raised.startsWith(QStringLiteral("The server at %1 answered").arg(server.url("/caf%c3%a9.html?q=%41&r=x%20y"))),
             qPrintable(raised));
}

void TestTickHttp::targetSentByteForByte_data()
{
    QTest::addColumn<QString>("target");    // after the origin's address
    QTest::addColumn<QByteArray>("onWire"); // path and query of the request line
    QTest::addColumn<bool>("proxied");
    const QList<QPair<QString, QByteArray>> cases{
        {"/a%41b?x=%41&y=%3f&z=%7e", "/a%41b?x=%41&y=%3f&z=%7e"},
        {"/p/./a/../b?q=%2e", "/p/./a/../b?q=%2e"},
        {"/x?d=50%&e=me%2Byou@ex.com", "/x?d=50%25&e=me%2Byou@ex.com"},
        {"/%zz", "/%25zz"},
        {"/end%", "/end%25"},
        {"/..%2F..%2fetc//./%7Euser/?", "/..%2F..%2fetc//./%7Euser/?"},
        {"?q=%41", "/?q=%41"},
        {"", "/"},
    };
    for (const bool proxied : {false, true})
        for (const auto &[target, onWire] : cases)
            QTest::addRow("%s%s", proxied ? "proxy " : "", target.isEmpty() ? "(no path)" : qPrintable(target))
                << target << onWire << proxied;
}

void TestTickHttp::targetSentByteForByte()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, onWire);
    QFETCH(bool, proxied);
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    TickHTTP http;
    Events events(http);
    if (proxied) {
        // The proxy gets the origin in full, its host as written and without the default port.
        http.ProxyServer = QStringLiteral("127.0.0.1:%1").arg(server.port());
        http.setURL(QStringLiteral("http://Origin.Invalid:80") + target);
    } else {
        http.setURL(server.url(target).replace(QLatin1String("127.0.0.1"), QLatin1String("localhost")));
    }
    // Every target gets the 404 of an unscripted path: the request is what counts here.
    QVERIFY(runGet(http, events).contains(QStringLiteral("404")));
    QCOMPARE(server.requests.size(), 1);
    const RecordedRequest &request = server.requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, proxied ? "http://Origin.Invalid" + onWire : onWire);
    QCOMPARE(request.header("Host"),
             proxied ? QByteArray("Origin.Invalid") : "localhost:" + QByteArray::number(server.port()));
    QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 404 Not Found"));
}

void TestTickHttp::responseFraming_data()
{
    QTest::addColumn<QByteArray>("raw");     // the whole response
    QTest::addColumn<bool>("keepOpen");      // the server leaves the connection open after it
    QTest::addColumn<QByteArray>("body");    // handed to the events
    QTest::addColumn<QString>("error");      // empty: the Get succeeds
    QTest::addColumn<bool>("responded");     // OnStartTransfer and OnEndTransfer came

    // The framing itself is tested on the reader (test_httpresponse); these rows are the ways
    // it meets the socket and the events: an end by framing on an open connection, an end by
    // the close, a failure before and after the head.
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("chunks with extensions and trailers")
        << chunked + "5;name=\"v;1\"\r\nhello\r\n6 ; x\r\n world\r\nA\r\n0123456789\r\n0\r\nX-Check: 1\r\nX-More: 2\r\n\r\n"
        << true << QByteArray("hello world0123456789") << "" << true;
    QTest::newRow("interim responses skipped")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n" + ok
               + "Content-Length: 2\r\n\r\nok"
        << true << QByteArray("ok") << "" << true;
    QTest::newRow("304 has no body") << QByteArray("HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n")
                                     << true << QByteArray() << "answered \"HTTP/1.1 304 Not Modified\"" << true;
    QTest::newRow("body until close") << QByteArray("HTTP/1.0 200 OK\r\nServer: old\r\n\r\nto the end") << false
                                      << QByteArray("to the end") << "" << true;
    QTest::newRow("malformed status line") << QByteArray("HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n") << false
                                           << QByteArray() << "malformed status line" << false;
    QTest::newRow("lengths that differ") << ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef" << false
                                         << QByteArray() << "malformed Content-Length" << false;
    QTest::newRow("chunked body cut short") << chunked + "5\r\nhello\r\n5\r\nwor" << false << QByteArray("hellowor")
                                            << "closed before the end of the body" << true;
    QTest::newRow("bad chunk size") << chunked + "5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n" << true
                                    << QByteArray("hello") << "malformed chunk size" << true;
}

void TestTickHttp::responseFraming()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, keepOpen);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(bool, responded);
    ScriptedHttpServer server;
    server.script("/f", ScriptedResponse::rawBytes(raw, keepOpen));
    TickHTTP http;
    Events events(http);
    http.TimeoutMs = 5000; // a Get that waits for the close of a connection left open times out
    http.setURL(server.url(QStringLiteral("/f")));
    const QString raised = runGet(http, events);
    if (error.isEmpty())
        QCOMPARE(raised, QString());
    else
        QVERIFY2(raised.contains(error), qPrintable(raised));
    QCOMPARE(events.body, body);
    QCOMPARE(events.count(QStringLiteral("start")), int(responded));
    QCOMPARE(events.count(QStringLiteral("end")), int(responded));
    if (!responded)
        QCOMPARE(http.StatusLine(), QString());
}

void TestTickHttp::headersSent()
{
    ScriptedHttpServer server;
    server.script("/s", ScriptedResponse::ok());
    TickHTTP http;
    Events events(http);
    http.UserAgent = QStringLiteral("Orlemi Web Browser Beta One");
    http.setURL(server.url(QStringLiteral("/s?u=a%20b&c=T17=1")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(server.requests.size(), 1);
    const RecordedRequest request = server.requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/s?u=a%20b&c=T17=1"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Orlemi Web Browser Beta One"));
    QCOMPARE(request.header("Cache-Control"), QByteArray("no-cache"));
    QVERIFY(!request.hasHeader("Authorization"));
}

void TestTickHttp::authenticationOnlyOnChallenge()
{
    ScriptedHttpServer server;
    ScriptedResponse secret = ScriptedResponse::ok("secret");
    secret.requireAuthorization = "Basic " + QByteArray("robot:pw").toBase64();
    server.script("/secret", secret);
    server.script("/open", ScriptedResponse::ok("open"));

    TickHTTP http;
    Events events(http);
    http.User = QStringLiteral("robot");
    http.Password = QStringLiteral("pw");
    // No challenge, no credentials; not even those written into the URL.
    http.setURL(QStringLiteral("http://someone:else@127.0.0.1:%1/open").arg(server.port()));
    QCOMPARE(runGet(http, events), QString());
    QVERIFY(!server.requests.last().hasHeader("Authorization"));

    // A challenge is answered once; the same client does not volunteer them on the next Get.
    http.setURL(server.url(QStringLiteral("/secret")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(server.requests.size(), 3);
    QVERIFY(!server.requests.at(1).hasHeader("Authorization"));
    QCOMPARE(server.requests.at(2).header("Authorization"), secret.requireAuthorization);
    QCOMPARE(events.body, QByteArray("opensecret"));
    QCOMPARE(runGet(http, events), QString());
    QVERIFY(!server.requests.at(3).hasHeader("Authorization"));

    // Wrong credentials are tried once, then the 401 is the answer.
    server.requests.clear();
    http.Password = QStringLiteral("wrong");
    QVERIFY(runGet(http, events).contains(QStringLiteral("401")));
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 401 Unauthorized"));

    // Without a user the challenge stays unanswered.
    server.requests.clear();
    http.User.clear();
    QVERIFY(runGet(http, events).contains(QStringLiteral("401")));
    QCOMPARE(server.requests.size(), 1);
}

void TestTickHttp::redirects()
{
    ScriptedHttpServer server;
    for (int i = 1; i <= 6; ++i)
        server.script("/r" + QByteArray::number(i), ScriptedResponse::redirect("/r" + QByteArray::number(i + 1)));
    server.script("/r7", ScriptedResponse::ok("landed"));
    TickHTTP http;
    Events events(http);

    http.setURL(server.url(QStringLiteral("/r2"))); // five redirects
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(events.body, QByteArray("landed"));
    QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 200 OK"));

    server.requests.clear();
    http.setURL(server.url(QStringLiteral("/r1"))); // six
    QVERIFY(runGet(http, events).contains(QStringLiteral("more than 5 redirects")));
    QCOMPARE(events.log.last(), QStringLiteral("raised"));
    QCOMPARE(server.requests.size(), 6);

    // A redirect to another scheme than http or https is not followed.
    server.script("/file", ScriptedResponse::redirect("file:///etc/passwd"));
    http.setURL(server.url(QStringLiteral("/file")));
    QVERIFY(!runGet(http, events).isEmpty());

    // Where a redirect points goes out as written: a relative one merged with the path it came
    // from, an absolute one as it stands.
    server.script("/dir/sub/start", ScriptedResponse::redirect("../landed/./x?q=%41&r=%7e"));
    server.script("/abs", ScriptedResponse::redirect(server.url(QStringLiteral("/dir/landed/./x?q=%7E%2f&p=5%")).toLatin1()));
    server.script("/dir/landed/x", ScriptedResponse::ok("merged"));
    server.script("/dir/landed/./x", ScriptedResponse::ok("as written"));
    const QList<QPair<QString, QByteArray>> hops{{"/dir/sub/start", "/dir/landed/x?q=%41&r=%7e"},
                                                 {"/abs", "/dir/landed/./x?q=%7E%2f&p=5%25"}};
    for (const auto &[start, landed] : hops) {
        server.requests.clear();
        http.setURL(server.url(start));
        QCOMPARE(runGet(http, events), QString());
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests.last().target, landed);
        QCOMPARE(http.ResponseURL(), server.url(QString::fromLatin1(landed)));
    }
}

void TestTickHttp::redirectLocation_data()
{
    QTest::addColumn<QByteArray>("location"); // the header's value as the server sends it
    QTest::addColumn<QByteArray>("landed");   // the next request's target; empty: not followed
    // nginx's bare "return 302;" sends a Location with nothing in it.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("blanks only") << QByteArray("   ") << QByteArray();
    // A byte that is not UTF-8 goes out as it came; UTF-8 goes out as its bytes.
    QTest::newRow("Latin-1 bytes") << QByteArray("/caf\xe9?q=\xe9t\xe9") << QByteArray("/caf%E9?q=%E9t%E9");
    QTest::newRow("UTF-8") << QByteArray("/caf\xc3\xa9") << QByteArray("/caf%C3%A9");
    QTest::newRow("UTF-8 and Latin-1 mixed") << QByteArray("/\xc3\xa9\xe9") << QByteArray("/%C3%A9%E9");
    QTest::newRow("cut UTF-8 sequence") << QByteArray("/a\xc3") << QByteArray("/a%C3");
    QTest::newRow("absolute, Latin-1 byte") << QByteArray("http://127.0.0.1:PORT/abs/\xfc") << QByteArray("/abs/%FC");
}

void TestTickHttp::redirectLocation()
{
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, landed);
    ScriptedHttpServer server;
    server.script("/start", ScriptedResponse::redirect(location.replace("PORT", QByteArray::number(server.port()))));
    if (!landed.isEmpty())
        server.script(landed, ScriptedResponse::ok("landed"));
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/start")));
    const QString raised = runGet(http, events);
    if (landed.isEmpty()) {
        // The redirect is the answer, as a 3xx without a Location is.
        QVERIFY2(raised.contains(QStringLiteral("answered \"HTTP/1.1 302 Found\"")), qPrintable(raised));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 302 Found"));
    } else {
        QCOMPARE(raised, QString());
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests.last().target, landed);
        QCOMPARE(events.body, QByteArray("landed"));
    }
}

void TestTickHttp::challengeAnsweredPerHop_data()
{
    // "/private" asks for credentials, then moves to "/private/" on the same origin or another,
    // which asks again. The requests' Authorization headers in order: "+" sent, "-" not.
    QTest::addColumn<QString>("moveTo");         // "same", "port" (another server), "host"
    QTest::addColumn<bool>("secondAccepts");     // the second hop takes the same credentials
    QTest::addColumn<QString>("homeAuthorization");
    QTest::addColumn<QString>("otherAuthorization");
    QTest::addColumn<int>("status");
    QTest::newRow("same origin, answered again") << "same" << true << "-+-+" << "" << 200;
    QTest::newRow("same origin, refused again") << "same" << false << "-+-+" << "" << 401;
    QTest::newRow("another port") << "port" << true << "-+" << "-" << 401;
    QTest::newRow("another host") << "host" << true << "-+-" << "" << 401;
}

void TestTickHttp::challengeAnsweredPerHop()
{
    QFETCH(QString, moveTo);
    QFETCH(bool, secondAccepts);
    QFETCH(QString, homeAuthorization);
    QFETCH(QString, otherAuthorization);
    QFETCH(int, status);
    const QByteArray credentials = "Basic " + QByteArray("robot:pw").toBase64();
    ScriptedHttpServer home, other;
    QByteArray target = "/private/";
    if (moveTo == QLatin1String("port"))
        target = other.url(QStringLiteral("/private/")).toLatin1();
    else if (moveTo == QLatin1String("host"))
        target = "http://localhost:" + QByteArray::number(home.port()) + "/private/";
    ScriptedResponse moved = ScriptedResponse::redirect(target, "HTTP/1.1 301 Moved Permanently");
    moved.requireAuthorization = credentials;
    home.script("/private", moved);
    ScriptedResponse inside = ScriptedResponse::ok("inside");
    inside.requireAuthorization = secondAccepts ? credentials : QByteArray("Basic b3RoZXI6b3RoZXI=");
    home.script("/private/", inside);
    other.script("/private/", inside);

    TickHTTP http;
    Events events(http);
    http.User = QStringLiteral("robot");
    http.Password = QStringLiteral("pw");
    http.setURL(home.url(QStringLiteral("/private")));
    const QString raised = runGet(http, events);
    auto sent = [](const QList<RecordedRequest> &requests) {
        QString marks;
        for (const RecordedRequest &request : requests)
            marks += request.hasHeader("Authorization") ? QLatin1Char('+') : QLatin1Char('-');
        return marks;
    };
    QCOMPARE(sent(home.requests), homeAuthorization);
    QCOMPARE(sent(other.requests), otherAuthorization);
    QCOMPARE(http.StatusCode(), status);
    QCOMPARE(raised.isEmpty(), status == 200);
    if (status == 200)
        QCOMPARE(events.body, QByteArray("inside"));
}

void TestTickHttp::cookiesWithinOneGet_data()
{
    QTest::addColumn<QByteArrayList>("setCookies"); // the Set-Cookie lines of the first hop
    QTest::addColumn<QByteArray>("cookie");         // the Cookie header of the next; empty: none
    QTest::newRow("one") << QByteArrayList{"session=abc"} << QByteArray("session=abc");
    QTest::newRow("attributes dropped")
        << QByteArrayList{"session=abc; Path=/; HttpOnly; Max-Age=3600"} << QByteArray("session=abc");
    QTest::newRow("later value replaces, order kept")
        << QByteArrayList{"a=1", "b=2", "a=3; Path=/x"} << QByteArray("a=3; b=2");
    QTest::newRow("blanks trimmed, empty value") << QByteArrayList{" a = 1 ;x", "b="} << QByteArray("a=1; b=");
    QTest::newRow("without a name") << QByteArrayList{"novalue", "=x", "; a=1"} << QByteArray();
    // A host keeps its newest 50; one set again takes its new value in place and keeps its age.
    QByteArrayList sixty, fifty, replaced, pushed;
    for (int i = 0; i < 60; ++i)
        sixty << "c" + QByteArray::number(i) + "=" + QByteArray::number(i);
    QByteArray last50, replacedHeader, pushedHeader;
    for (int i = 10; i < 60; ++i)
        last50 += (i > 10 ? "; c" : "c") + QByteArray::number(i) + "=" + QByteArray::number(i);
    fifty = sixty.mid(0, 50);
    replaced = fifty;
    replaced << "c0=new";
    replacedHeader = "c0=new";
    for (int i = 1; i < 50; ++i)
        replacedHeader += "; c" + QByteArray::number(i) + "=" + QByteArray::number(i);
    pushed = replaced;
    pushed << "c50=50";
    pushedHeader = replacedHeader.mid(replacedHeader.indexOf("; ") + 2) + "; c50=50";
    QTest::newRow("60 for a host, the oldest dropped") << sixty << last50;
    QTest::newRow("set again in place") << replaced << replacedHeader;
    QTest::newRow("set again keeps its age") << pushed << pushedHeader;
}

void TestTickHttp::cookiesWithinOneGet()
{
    QFETCH(QByteArrayList, setCookies);
    QFETCH(QByteArray, cookie);
    ScriptedHttpServer server;
    ScriptedResponse first = ScriptedResponse::redirect("/next");
    for (const QByteArray &line : setCookies)
        first.header("Set-Cookie", line);
    server.script("/first", first);
    server.script("/next", ScriptedResponse::ok("next"));
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/first")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(!server.requests.first().hasHeader("Cookie"));
    QCOMPARE(server.requests.last().hasHeader("Cookie"), !cookie.isEmpty());
    QCOMPARE(server.requests.last().header("Cookie"), cookie);
}

void TestTickHttp::cookieGateWithinOneGet()
{
    // A site that sets a cookie and sends the browser back to itself until the cookie comes back.
    ScriptedHttpServer server, other;
    ScriptedResponse setting = ScriptedResponse::redirect("/gate").header("Set-Cookie", "visited=1; Path=/");
    connect(&server, &ScriptedHttpServer::requestReceived, this, [&](const RecordedRequest &request) {
        if (request.path() == "/gate")
            server.script("/gate", request.header("Cookie") == "visited=1" ? ScriptedResponse::ok("welcome") : setting);
    });
    other.script("/elsewhere", ScriptedResponse::ok("elsewhere"));
    server.script("/away", ScriptedResponse::redirect("http://localhost:" + QByteArray::number(other.port()) + "/elsewhere")
                               .header("Set-Cookie", "visited=1"));
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/gate")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(events.body, QByteArray("welcome"));
    QCOMPARE(server.requests.size(), 2);

    // Nothing is kept for the next Get, which meets the gate again.
    server.requests.clear();
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(!server.requests.first().hasHeader("Cookie"));

    // A cookie goes to the host that set it, not to another one.
    http.setURL(server.url(QStringLiteral("/away")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(other.requests.size(), 1);
    QVERIFY(!other.requests.first().hasHeader("Cookie"));
}

void TestTickHttp::cookieJarBounds()
{
    // 61 hosts of 50 cookies each: the Get holds the newest 3000, so the first host's go.
    CookieJar jar;
    auto setting = [](int count, const QByteArray &prefix) {
        HttpResponseReader::Headers headers{{"Server", "s"}};
        for (int i = 0; i < count; ++i)
            headers.append({"set-cookie", prefix + QByteArray::number(i) + "=v; Path=/"});
        return headers;
    };
    for (int h = 0; h <= 60; ++h)
        jar.keep(QStringLiteral("host%1.example").arg(h), setting(50, "c"));
    QCOMPARE(jar.header(QStringLiteral("host0.example")), QByteArray());
    for (const QString &host : {QStringLiteral("host1.example"), QStringLiteral("HOST60.example")}) {
        const QByteArray header = jar.header(host);
        QCOMPARE(header.count(';') + 1, 50);
        QVERIFY2(header.startsWith("c0=v; c1=v;") && header.endsWith("; c49=v"), header.constData());
    }
    // Set again, a cookie keeps its age: host1's cookies are still the oldest and go next.
    jar.keep(QStringLiteral("host1.example"), setting(1, "c"));
    jar.keep(QStringLiteral("host61.example"), setting(1, "n"));
    QVERIFY(jar.header(QStringLiteral("host1.example")).startsWith("c1=v; c2=v;"));
    QCOMPARE(jar.header(QStringLiteral("host61.example")), QByteArray("n0=v"));
    QCOMPARE(jar.header(QStringLiteral("host2.example")).count(';') + 1, 50);
}

void TestTickHttp::failureNamesHopAndProxy_data()
{
    // "/first" redirects to "/b%2Fc?q=%41", which fails; URL and PROXY stand for that hop's URL
    // as it went out and the proxy.
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<ScriptedResponse>("answer"); // of the second hop
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("bodyCap");
    QTest::addColumn<QString>("message");
    const ScriptedResponse hang = ScriptedResponse::ended(ScriptedResponse::Hang);
    const ScriptedResponse big = ScriptedResponse::ok(QByteArray(5000, 'x'));
    const ScriptedResponse denied = ScriptedResponse::status("HTTP/1.1 401 Unauthorized");
    QTest::newRow("time-out") << false << hang << 300 << qint64(-1) << "The request to URL timed out after 300 ms";
    QTest::newRow("time-out through the proxy")
        << true << hang << 300 << qint64(-1) << "The request to URL timed out after 300 ms through the proxy PROXY";
    QTest::newRow("body cap") << false << big << 30000 << qint64(100) << "The response from URL is larger than 100 bytes";
    QTest::newRow("body cap through the proxy")
        << true << big << 30000 << qint64(100) << "The response from URL through the proxy PROXY is larger than 100 bytes";
    QTest::newRow("401") << false << denied << 30000 << qint64(-1) << "The server at URL answered \"HTTP/1.1 401 Unauthorized\"";
    // A plain request asks the proxy, which may answer for an origin it cannot reach.
    QTest::newRow("502 through the proxy") << true << ScriptedResponse::status("HTTP/1.1 502 Bad Gateway") << 30000
                                           << qint64(-1) << "The server at URL answered \"HTTP/1.1 502 Bad Gateway\" through the proxy PROXY";
    QTest::newRow("reset through the proxy") << true << ScriptedResponse::ended(ScriptedResponse::ResetWithoutResponse)
                                             << 30000 << qint64(-1) << "Cannot get URL through the proxy PROXY: ";
}

void TestTickHttp::failureNamesHopAndProxy()
{
    QFETCH(bool, viaProxy);
    QFETCH(ScriptedResponse, answer);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, bodyCap);
    QFETCH(QString, message);
    ScriptedHttpServer server; // the origin, or the proxy that asks it
    const QString origin = viaProxy ? QStringLiteral("http://origin.invalid") : server.url(QString());
    server.script(origin.toLatin1() + "/first", ScriptedResponse::redirect("/b%2Fc?q=%41"));
    server.script("/first", ScriptedResponse::redirect("/b%2Fc?q=%41"));
    server.script(origin.toLatin1() + "/b%2Fc", answer);
    server.script("/b%2Fc", answer);
    TickHTTP http;
    Events events(http);
    if (viaProxy)
        http.ProxyServer = QStringLiteral("127.0.0.1:%1").arg(server.port());
    http.TimeoutMs = timeoutMs;
    http.BodyCap = bodyCap;
    http.setURL(origin + QStringLiteral("/first"));
    const QString raised = runGet(http, events);
    QCOMPARE(server.requests.size(), 2);
    message.replace(QLatin1String("URL"), origin + QStringLiteral("/b%2Fc?q=%41"));
    message.replace(QLatin1String("PROXY"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QVERIFY2(message.endsWith(QLatin1String(": ")) ? raised.startsWith(message) : raised == message, qPrintable(raised));
}

void TestTickHttp::proxyRefusalNamesProxy_data()
{
    QTest::addColumn<bool>("https"); // through a tunnel; else asked of the proxy in full
    QTest::addColumn<bool>("responded");
    QTest::newRow("http") << false << true;
    QTest::newRow("https") << true << false;
}

void TestTickHttp::proxyRefusalNamesProxy()
{
    QFETCH(bool, https);
    QFETCH(bool, responded);
    const QByteArray refusal = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                               "Content-Length: 0\r\n\r\n";
    ScriptedHttpServer plainProxy;
    plainProxy.script("http://origin.invalid/p", ScriptedResponse::rawBytes(refusal));
    TunnelProxy tunnelProxy;
    tunnelProxy.refusal = refusal;
    const quint16 proxyPort = https ? tunnelProxy.port() : plainProxy.port();
    TickHTTP http;
    Events events(http);
    http.ProxyServer = QStringLiteral("127.0.0.1:%1").arg(proxyPort);
    const QString url = https ? QStringLiteral("https://origin.invalid/p") : QStringLiteral("http://origin.invalid/p");
    http.setURL(url);
    const QString raised = runGet(http, events);
    QVERIFY2(raised.startsWith(QStringLiteral("Cannot get %1 through the proxy 127.0.0.1:%2: the proxy refused the ")
                                   .arg(url)
                                   .arg(proxyPort)),
             qPrintable(raised));
    QVERIFY2(raised.contains(QStringLiteral("407 Proxy Authentication Required")), qPrintable(raised));
    QCOMPARE(events.count(QStringLiteral("end")), int(responded));
    if (responded)
        QCOMPARE(http.StatusCode(), 407); // the log shows what the proxy sent
}

void TestTickHttp::busyWhileGetRuns()
{
    ScriptedHttpServer server;
    ScriptedResponse slow = ScriptedResponse::ok("done");
    slow.delayMs = 200;
    server.script("/slow", slow);
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/slow")));
    QString secondGet;
    QTimer::singleShot(20, this, [&] {
        QVERIFY(http.busy());
        QCOMPARE(http.action(), TickHTTP::ickhttpGet);
        try {
            http.setAction(TickHTTP::ickhttpGet);
            secondGet = QStringLiteral("no error");
        } catch (const EHttpError &e) {
            secondGet = e.message();
        }
    });
    QCOMPARE(runGet(http, events), QString());
    QVERIFY2(secondGet.contains(QStringLiteral("busy")), qPrintable(secondGet));
    QCOMPARE(events.body, QByteArray("done"));
    QCOMPARE(server.requests.size(), 1);
}

void TestTickHttp::idleAbandons()
{
    ScriptedHttpServer server;
    server.script("/hang", ScriptedResponse::ended(ScriptedResponse::Hang));
    ScriptedResponse trickle;
    trickle.chunks = {"a", "b", "c"};
    trickle.chunkDelayMs = 10000;
    server.script("/trickle", trickle);
    server.script("/ok", ScriptedResponse::ok("fine"));
    TickHTTP http;
    Events events(http);

    // Before any response: Idle from a timer while the Get waits.
    http.setURL(server.url(QStringLiteral("/hang")));
    QTimer::singleShot(50, this, [&] { http.setAction(TickHTTP::ickhttpIdle); });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runGet(http, events), QString());
    QVERIFY(clock.elapsed() < 10000); // not the 30 s time-out
    QVERIFY(http.wasAbandoned());
    QCOMPARE(events.log, QStringList{QStringLiteral("returned")});

    // In the middle of the body: Idle from the transfer handler; no further event.
    http.setURL(server.url(QStringLiteral("/trickle")));
    const auto connection = connect(&http, &TickHTTP::OnTransfer, this, [&] { http.setAction(TickHTTP::ickhttpIdle); });
    events.log.clear();
    QCOMPARE(runGet(http, events), QString());
    disconnect(connection);
    QVERIFY(http.wasAbandoned());
    QCOMPARE(events.log, (QStringList{QStringLiteral("start"), QStringLiteral("transfer 1"), QStringLiteral("returned")}));

    // The client is ready for the next Get, and Idle while idle changes nothing.
    http.setAction(TickHTTP::ickhttpIdle);
    http.setURL(server.url(QStringLiteral("/ok")));
    QCOMPARE(runGet(http, events), QString());
    QVERIFY(!http.wasAbandoned());
}

void TestTickHttp::deletedDuringGet()
{
    ScriptedHttpServer server;
    server.script("/hang", ScriptedResponse::ended(ScriptedResponse::Hang));
    ScriptedResponse trickle;
    trickle.chunks = {"a", "b"};
    trickle.chunkDelayMs = 10000;
    server.script("/trickle", trickle);
    server.script("/ok", ScriptedResponse::ok("fine"));

    for (const QString &path : {QStringLiteral("/hang"), QStringLiteral("/trickle"), QStringLiteral("/ok")}) {
        auto *http = new TickHTTP;
        http->setURL(server.url(path));
        if (path == QLatin1String("/hang"))
            QTimer::singleShot(50, this, [http] { delete http; });
        else if (path == QLatin1String("/trickle"))
            connect(http, &TickHTTP::OnTransfer, this, [http] { delete http; });
        else
            connect(http, &TickHTTP::OnEndTransfer, this, [http] { delete http; });
        QVERIFY_THROWS_EXCEPTION(EHttpAborted, http->setAction(TickHTTP::ickhttpGet));
    }
    // Whatever was scheduled for later is harmless.
    QTest::qWait(20);
}

void TestTickHttp::proxyServer()
{
    ScriptedHttpServer origin, proxy;
    origin.script("/p", ScriptedResponse::ok("direct"));
    proxy.script("http://origin.invalid/p", ScriptedResponse::ok("proxied"));
    TickHTTP http;
    Events events(http);

    http.ProxyServer = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    http.setURL(QStringLiteral("http://origin.invalid/p"));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(events.body, QByteArray("proxied"));
    QCOMPARE(proxy.requests.size(), 1);
    QCOMPARE(proxy.requests.first().target, QByteArray("http://origin.invalid/p"));

    // A host on the bypass list goes direct; "80", as one window sets it, names no host.
    http.ProxyBypass = QStringLiteral("80; 127.0.0.*");
    http.setURL(origin.url(QStringLiteral("/p")));
    events.body.clear();
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(events.body, QByteArray("direct"));
    QCOMPARE(proxy.requests.size(), 1);

    // A proxy that is not host:port is refused before anything is sent.
    for (const QString &bad : {QStringLiteral("proxy host:8080"), QStringLiteral("proxy:port"),
                               QStringLiteral("proxy:0"), QStringLiteral("user@proxy:8080")}) {
        http.ProxyServer = bad;
        QVERIFY2(runGet(http, events).contains(QStringLiteral("host:port")), qPrintable(bad));
    }
    QCOMPARE(origin.requests.size(), 1);
}

void TestTickHttp::httpsNeverRedirectsToHttp()
{
    QFile certFile(QStringLiteral(HTTP_TEST_DATA "/localhost-cert.pem"));
    QFile keyFile(QStringLiteral(HTTP_TEST_DATA "/localhost-key.pem"));
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate cert(certFile.readAll());
    QSslConfiguration serverTls = QSslConfiguration::defaultConfiguration();
    serverTls.setLocalCertificate(cert);
    serverTls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    const QSslConfiguration oldDefault = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = oldDefault;
    trusting.addCaCertificate(cert);
    QSslConfiguration::setDefaultConfiguration(trusting);

    ScriptedHttpServer secure(serverTls), plain;
    plain.script("/landed", ScriptedResponse::ok("plain"));
    secure.script("/secure", ScriptedResponse::ok("secure"));
    secure.script("/down", ScriptedResponse::redirect(plain.url(QStringLiteral("/landed")).toLatin1()));
    secure.script("/up", ScriptedResponse::redirect("/secure"));
    TickHTTP http;
    Events events(http);

    http.setURL(secure.url(QStringLiteral("/up")));
    const QString up = runGet(http, events);
    http.setURL(secure.url(QStringLiteral("/down")));
    const QString down = runGet(http, events);
    QSslConfiguration::setDefaultConfiguration(oldDefault);

    QCOMPARE(up, QString());
    QCOMPARE(events.body, QByteArray("secure"));
    QVERIFY2(down.contains(QStringLiteral("from https to http")), qPrintable(down));
    QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 302 Found"));
    QCOMPARE(secure.requests.size(), 3);
    QVERIFY(plain.requests.isEmpty());
}

void TestTickHttp::httpsThroughProxyTunnel()
{
    TrustedTestCertificate tls;
    QVERIFY(tls.loaded);
    ScriptedHttpServer secure(tls.server);
    secure.script("/t", ScriptedResponse::ok("tunnelled"));
    TunnelProxy proxy;
    TickHTTP http;
    Events events(http);
    http.ProxyServer = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    http.UserAgent = QStringLiteral("Agent");

    http.setURL(secure.url(QStringLiteral("/t?a=%41&b=%7e&c=50%")));
    QCOMPARE(runGet(http, events), QString());
    QCOMPARE(events.body, QByteArray("tunnelled"));
    const QByteArray origin = "127.0.0.1:" + QByteArray::number(secure.port());
    QCOMPARE(proxy.requests.size(), 1);
    QCOMPARE(proxy.requests.first().method, QByteArray("CONNECT"));
    QCOMPARE(proxy.requests.first().target, origin);
    QCOMPARE(proxy.requests.first().header("Host"), origin);
    QCOMPARE(secure.requests.size(), 1);
    QCOMPARE(secure.requests.first().target, QByteArray("/t?a=%41&b=%7e&c=50%25"));
    QCOMPARE(secure.requests.first().header("Host"), origin);

    // The certificate is checked through the tunnel as it is directly.
    tls.distrust();
    events.log.clear();
    QVERIFY(!runGet(http, events).isEmpty());
    QCOMPARE(events.count(QStringLiteral("start")), 0);
    QCOMPARE(secure.requests.size(), 1);

    // A proxy that refuses the tunnel fails the Get before any response.
    proxy.refusal = "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n";
    const QString refused = runGet(http, events);
    QVERIFY2(refused.contains(QStringLiteral("407")), qPrintable(refused));
    QCOMPARE(events.count(QStringLiteral("start")), 0);
    QCOMPARE(secure.requests.size(), 1);
}

void TestTickHttp::handlerErrorEndsTransfer()
{
    // An error escaping a handler must not unwind through the event loop: the Get raises it.
    ScriptedHttpServer server;
    ScriptedResponse trickle;
    trickle.chunks = {"a", "b"};
    trickle.chunkDelayMs = 10000;
    server.script("/t", trickle);
    TickHTTP http;
    connect(&http, &TickHTTP::OnTransfer, this, [] { throw EFileError(QStringLiteral("handler failed")); });
    http.setURL(server.url(QStringLiteral("/t")));
    QVERIFY_THROWS_EXCEPTION(EFileError, http.setAction(TickHTTP::ickhttpGet));
    QVERIFY(!http.busy());
}

void TestTickHttp::statusLineAsSent_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("statusLine");
    QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK") << QStringLiteral("HTTP/1.0 200 OK");
    QTest::newRow("no reason") << QByteArray("HTTP/1.0 202") << QStringLiteral("HTTP/1.0 202");
    QTest::newRow("UTF-8 reason") << QByteArray("HTTP/1.1 404 Nicht gefunden \xc3\xbc")
                                  << QStringLiteral("HTTP/1.1 404 Nicht gefunden \u00fc");
    QTest::newRow("Latin-1 reason") << QByteArray("HTTP/1.1 404 Nicht gefunden \xfc")
                                    << QStringLiteral("HTTP/1.1 404 Nicht gefunden \u00fc");
    // A bare CR is a blank: the status line stays one line and forges no second one.
    QTest::newRow("bare CR in the reason") << QByteArray("HTTP/1.1 200 OK\rStatus: HTTP/1.1 500 FAKE")
                                           << QStringLiteral("HTTP/1.1 200 OK Status: HTTP/1.1 500 FAKE");
    // Codes outside 100-599 are answers too, taken for server errors.
    QTest::newRow("099") << QByteArray("HTTP/1.1 099") << QStringLiteral("HTTP/1.1 099");
    QTest::newRow("600") << QByteArray("HTTP/1.1 600") << QStringLiteral("HTTP/1.1 600");
    QTest::newRow("999 Odd") << QByteArray("HTTP/1.1 999 Odd") << QStringLiteral("HTTP/1.1 999 Odd");
}

void TestTickHttp::statusLineAsSent()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, statusLine);
    ScriptedHttpServer server;
    server.script("/s", ScriptedResponse::status(sent, "body"));
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/s")));
    const QString raised = runGet(http, events);
    QCOMPARE(events.statusAtEnd, statusLine);
    QCOMPARE(http.StatusLine(), statusLine);
    if (http.StatusCode() >= 300)
        QVERIFY2(raised.endsWith(QStringLiteral("answered \"%1\"").arg(statusLine)), qPrintable(raised));
    else
        QCOMPARE(raised, QString());

    // A proxy's refusal of a tunnel is named by its status line as sent, too.
    TunnelProxy proxy;
    proxy.refusal = "HTTP/1.0 407 Anmeldung n\xf6tig\r\nContent-Length: 0\r\n\r\n";
    http.ProxyServer = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    http.setURL(QStringLiteral("https://127.0.0.1:%1/s").arg(closedLocalPort()));
    const QString refused = runGet(http, events);
    QVERIFY2(refused.contains(QStringLiteral("(HTTP/1.0 407 Anmeldung n\u00f6tig)")), qPrintable(refused));
}

void TestTickHttp::headsReadOrRefused_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("error"); // empty: the response is read
    const QByteArray ok = "HTTP/1.1 200 OK";
    const QByteArray rest = "\r\nContent-Length: 4\r\n\r\nbody";
    // Heads real servers send: long lines, many lines, a blank before a colon.
    QTest::newRow("11 KB Content-Security-Policy")
        << ok + "\r\nContent-Security-Policy: script-src " + QByteArray("'sha256-0123456789abcdef' ").repeated(440) + rest << "";
    QTest::newRow("300 Set-Cookie lines") << ok + QByteArray("\r\nSet-Cookie: id=1; Path=/; HttpOnly").repeated(300) + rest << "";
    QTest::newRow("blank before the colon") << ok + "\r\nServer : x" + rest << "";
    // A bare CR is a blank, in a value as in the reason.
    QTest::newRow("bare CR in a value") << ok + "\r\nX-A: 200 OK\rStatus: HTTP/1.1 500 FAKE" + rest << "";
    // Any other control character would reach the log and the history file: the response is
    // malformed.
    QTest::newRow("Ctrl-Z in the reason") << ok + "\x1a" + rest << "malformed status line";
    QTest::newRow("NUL in the reason") << ok + QByteArray(1, '\0') + rest << "malformed status line";
    QTest::newRow("ESC in the reason") << ok + "\x1b[2J" + rest << "malformed status line";
    QTest::newRow("Ctrl-Z in a value") << ok + "\r\nX-A: a\x1a" + rest << "malformed header line";
    QTest::newRow("NUL in a value") << ok + "\r\nX-A: a" + QByteArray(1, '\0') + rest << "malformed header line";
    QTest::newRow("ESC in a value") << ok + "\r\nX-A: \x1b]0;t\x07" + rest << "malformed header line";
}

void TestTickHttp::headsReadOrRefused()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, error);
    ScriptedHttpServer server;
    server.script("/h", ScriptedResponse::rawBytes(raw));
    TickHTTP http;
    Events events(http);
    http.setURL(server.url(QStringLiteral("/h")));
    const QString raised = runGet(http, events);
    if (error.isEmpty()) {
        QCOMPARE(raised, QString());
        QCOMPARE(events.statusAtEnd, QStringLiteral("HTTP/1.1 200 OK"));
        QCOMPARE(events.body, QByteArray("body"));
        return;
    }
    // Refused as a malformed response is: before any event of a response.
    QVERIFY2(raised.contains(error), qPrintable(raised));
    QCOMPARE(events.count(QStringLiteral("start")), 0);
    QCOMPARE(events.count(QStringLiteral("end")), 0);
    QCOMPARE(http.StatusLine(), QString());
}

QTEST_MAIN(TestTickHttp)
#include "tst_httpclient.moc"
