/*
 * Tests robot path analysis: resolving link values into fetchable URLs, taking links from scanned
 * tags, and the TForm4 window that fetches pages from a ScriptedHttpServer and grows them into a
 * tree. Each window test calls run(), which fills the URL box and presses the run button, then
 * reads the tree through the small index helpers and reads message boxes through
 * RecordingMessages. Because a fetch spins its own event loop, whenever() schedules Stop, close or
 * nested presses from inside a running fetch. init gives each test a fresh machine settings file,
 * and cleanup clears the modal hook and checks that no override cursor was left behind.
 */
#include "fakes.h"
#include "guarded.h"
#include "httpserver.h"
#include "programfolder.h"
#include "projectsettings.h"
#include "robotlinks.h"
#include "robotpathanalysis.h"
#include "robottreemodel.h"
#include "settings.h"
#include "mainwindow.h"
#include "httpclient.h"
#include "widgets.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

namespace {

// Each top-level row is the start node of one run, in the order the runs were made.
QModelIndex top(const TForm4 &w, int row) { return w.TreeNodes->index(row, 0); }
QModelIndex child(const QModelIndex &node, int row) { return node.model()->index(row, 0, node); }
int count(const QModelIndex &node) { return node.model()->rowCount(node); }
QString captionOf(const QModelIndex &node) { return node.data().toString(); }

// The isValid test comes first in the condition, so an invalid node gives an empty list.
QStringList captions(const QModelIndex &node)
{
    QStringList out;
    for (int i = 0; node.isValid() && i < count(node); ++i)
        out << captionOf(child(node, i));
    return out;
}

// Links that cannot be fetched, such as mailto or javascript, carry an empty URL.
QString urlOf(const QModelIndex &node) { return node.data(TForm4::UrlRole).toString(); }

// A link whose page has not been fetched: expandable, without children yet.
bool unfetched(const QModelIndex &node)
{
    // A fetched page with no links fails the first test, because it has no expander at all.
    return node.model()->hasChildren(node) && node.model()->canFetchMore(node) && count(node) == 0;
}

// Only ApplicationError boxes are kept; warnings and plain boxes are left out.
QList<RecordingMessages::Box> errorBoxes(const RecordingMessages &boxes)
{
    QList<RecordingMessages::Box> out;
    for (const auto &b : boxes.boxes)
        if (b.kind == Messages::Kind::ApplicationError)
            out << b;
    return out;
}

// Runs action once, from the event loop that a fetch spins, as soon as condition holds.
void whenever(QObject *owner, std::function<bool()> condition, std::function<void()> action)
{
    // The timer is parented to owner, so a timer whose condition never holds is deleted along with
    // the window.
    auto *timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, condition, action] {
        if (!condition())
            return;
        // The timer stops before action runs, so an action that spins an event loop itself, such
        // as another run, cannot be started a second time by the same timer.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

void run(TForm4 &w, const QString &url)
{
    // The text goes into the box as given, blanks and all, so the window's own check of the box is
    // what gets tested.
    w.tURL->setText(url);
    guarded([&] { w.SpeedButton4Click(); });
}

// A page whose first link arrives at once and whose second would come only after a long wait.
ScriptedResponse slowPage()
{
    ScriptedResponse r;
    r.chunks = {"<a href=\"one.html\">one</a>", "<a href=\"two.html\">two</a>"};
    // Five seconds between the two chunks give the tests time to stop, close or press while only
    // the first link is in.
    r.chunkDelayMs = 5000;
    return r;
}

// The bytes of memory the process holds.
qint64 residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages; multiplying by the page size gives bytes.
    // If the file cannot be opened, both readings are 0 and the difference checked later is 0.
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The GCC macro and the clang __has_feature test are both checked, so the answer holds under
// either compiler.
constexpr bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

class TestRobot : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resolveLinks_data();
    void resolveLinks();
    void linksOfTag_data();
    void linksOfTag();

    void runBuildsTreeFromLinks();
    void expansionFetchesOnceAgainstItsOwnPage();
    void linkCaptionedLikeThePlaceholderIsNoPlaceholder();
    void urlBoxChecksAndRepeatedRuns();
    void errorStatusKeepsLinksThenReports();
    void oversizedPageEndsWithError();
    void oversizedPageKeepsLinksWithinTheCap_data();
    void oversizedPageKeepsLinksWithinTheCap();
    void redirectedPageResolvesAgainstWhereItLanded();
    void linksResolveAgainstThePagesBase_data();
    void linksResolveAgainstThePagesBase();
    void linksAreRequestedAsWritten_data();
    void linksAreRequestedAsWritten();
    void linkCapStopsAPageWithABox();
    void byteCapStopsAPageWithABox();
    void longBaseIsHeldOnce_data();
    void longBaseIsHeldOnce();
    void longBaseAnswersAsTheWholeBase();
    void stopWorksWhileAPageIsAdded();
    void stopAbandonsTheFetch();
    void oneFetchAtATime();
    void expandAllKeyFetchesOnePageAfterAnother();
    void expandAllKeyWhileBusyGivesOneBox();
    void expandAllKeyEndsWithStopOrClose_data();
    void expandAllKeyEndsWithStopOrClose();
    void deletingThePageBeingFetchedStopsIt();
    void closingDuringAFetchStopsIt();
    void userAnswersChallengeOnly_data();
    void userAnswersChallengeOnly();
    void openerTakesProxyFromTheWeb();
    void openerFailsWhenProxyCannotBeRead();
    void layoutHelpAndAbout();

private:
    // Made anew in init, so settings written by one test, such as puser, never reach another.
    std::unique_ptr<QTemporaryDir> m_settingsDir;
};

void TestRobot::init()
{
    // Sets the application title that the window title in layoutHelpAndAbout is built from.
    setApplicationTitle("Sembrit");
    m_settingsDir = std::make_unique<QTemporaryDir>();
    setMachineSettingsFileForTests(m_settingsDir->filePath("machine.ini"));
}

void TestRobot::cleanup()
{
    ModalWindow::setShowModalHookForTests({});
    setMachineSettingsFileForTests({});
    // Every operation that sets a wait cursor must restore it, including the ones ended by Stop,
    // close or an error.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Each row resolves value against page. An empty expected string means the link leads to nothing
// that can be fetched.
void TestRobot::resolveLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "http://h/dir/index.html" << "page2.html" << "http://h/dir/page2.html";
    QTest::newRow("fragment") << "http://h/dir/index.htm" << "#top" << "http://h/dir/index.htm#top";
    QTest::newRow("base without slash") << "http://h/dir" << "page2.html" << "http://h/page2.html";
    QTest::newRow("base with slash") << "http://h/dir/" << "page2.html" << "http://h/dir/page2.html";
    QTest::newRow("root-relative keeps the port") << "http://h:8080/dir/index.html" << "/a/b.html" << "http://h:8080/a/b.html";
    QTest::newRow("dot segments") << "http://h/dir/INDEX.HTML" << "../up.html" << "http://h/up.html";
    // Like a browser, the base's query is dropped when a relative path replaces the last segment.
    QTest::newRow("query of the base dropped") << "http://h/page.html?x=1" << "next.html" << "http://h/next.html";
    QTest::newRow("query of the value kept") << "http://h/dir/" << "page.asp?a=1&amp;b=2" << "http://h/dir/page.asp?a=1&amp;b=2";
    QTest::newRow("absolute, any case") << "http://h/" << "HTTP://other/x.html" << "HTTP://other/x.html";
    QTest::newRow("dot segments of an absolute link") << "http://h/" << "http://o/a/./b/../c.html" << "http://o/a/c.html";
    QTest::newRow("query alone keeps the path") << "http://h/p.html?x=1#f" << "?y=2" << "http://h/p.html?y=2";
    QTest::newRow("https") << "http://h/dir/" << "https://h/x" << "https://h/x";
    QTest::newRow("scheme-relative") << "https://h/dir/" << "//other/x" << "https://other/x";
    // An empty value resolves to the page itself.
    QTest::newRow("empty value is the page") << "http://h/dir" << "" << "http://h/dir";
    QTest::newRow("blanks around") << "http://h/dir/" << " \n page2.html " << "http://h/dir/page2.html";
    // Only http and https give a URL; every other scheme, including file and custom ones, gives an
    // empty string.
    QTest::newRow("javascript") << "http://h/" << "javascript:go()" << "";
    QTest::newRow("news") << "http://h/" << "news:comp.lang" << "";
    QTest::newRow("file") << "http://h/" << "file:///etc/passwd" << "";
    QTest::newRow("custom scheme") << "http://h/" << "app://run" << "";
    QTest::newRow("http without host") << "http://h/" << "http:///x" << "";
    // A base that is not absolute gives no URL even for a plain relative link.
    QTest::newRow("base not absolute") << "index.html" << "page2.html" << "";
    // Escapes stay as written; only a bare "%" and what a request line cannot carry are encoded.
    QTest::newRow("escapes kept") << "http://h/a%20b/" << "x%2Fy.html?q=%26%3D" << "http://h/a%20b/x%2Fy.html?q=%26%3D";
    // "50%" is followed by "&", which is not two hex digits, so the "%" becomes "%25"; the valid
    // "%2B" is kept as written.
    QTest::newRow("bare percent") << "http://h/" << "p.html?d=50%&e=a%2Bb" << "http://h/p.html?d=50%25&e=a%2Bb";
    QTest::newRow("blank inside") << "http://h/" << "a b.html" << "http://h/a%20b.html";
    QTest::newRow("scheme in the query is no authority") << "http://h/dir/" << "go.html?to=http://x/y%41"
                                                         << "http://h/dir/go.html?to=http://x/y%41";
    QTest::newRow("escaped tilde") << "http://h/dir/" << "a%7eb.html" << "http://h/dir/a%7eb.html";
    QTest::newRow("escaped letter") << "http://h/dir/" << "%41bs.html" << "http://h/dir/%41bs.html";
    QTest::newRow("escapes in the query") << "http://h/dir/" << "q.html?a=%41&b=%7e" << "http://h/dir/q.html?a=%41&b=%7e";
    QTest::newRow("lower-case hex digits") << "http://h/dir/" << "caf%c3%a9.html" << "http://h/dir/caf%c3%a9.html";
    QTest::newRow("upper-case hex digits") << "http://h/dir/" << "caf%C3%A9.html" << "http://h/dir/caf%C3%A9.html";
    QTest::newRow("escapes of the base") << "http://h/%7euser/a%2fb/i.html" << "../x.html" << "http://h/%7euser/x.html";
    QTest::newRow("escapes of an absolute link") << "http://h/" << "http://o/%7e/%41" << "http://o/%7e/%41";
    // Non-ASCII characters are encoded as UTF-8 escapes with upper-case hex digits.
    QTest::newRow("non-ASCII written as is") << "http://h/dir/" << "café.html" << "http://h/dir/caf%C3%A9.html";
    // ".." segments stop at the root and never climb above it.
    QTest::newRow("dot segments beyond the root") << "http://h/a/b/c" << "../../../../g" << "http://h/g";
    // A final ".." removes "h" and leaves the trailing slash: a/b/g/h/.. gives a/b/g/.
    QTest::newRow("dot segments at the end") << "http://h/a/b/c" << "g/./h/.." << "http://h/a/b/g/";
    QTest::newRow("dots that are no segments") << "http://h/a/" << "g../..g/.g/g./x" << "http://h/a/g../..g/.g/g./x";
    QTest::newRow("dot segments in query and fragment stay") << "http://h/a/" << "g?y/../x#s/./z" << "http://h/a/g?y/../x#s/./z";
    // Browsers drop tabs and line breaks anywhere in a link and control characters and blanks
    // around it, nothing else.
    QTest::newRow("link wrapped over lines") << "http://h/dir/" << "long/\r\n\tpath.html?a=\n1" << "http://h/dir/long/path.html?a=1";
    // The leading \x01 and blank and the trailing \x1f are dropped, but the no-break space is not
    // a control character, so it is kept and encoded. \x7f is also kept, as %7F.
    QTest::newRow("only blanks and controls around are dropped") << "http://h/dir/" << QString::fromUtf8("\x01 \u00A0x.html\u00A0\x7f\x1f")
                                                                << "http://h/dir/%C2%A0x.html%C2%A0%7F";
    // A link with the page's own scheme and no "//" is read as relative to the page.
    QTest::newRow("own scheme without a host is relative") << "http://h/dir/" << "http:page2.html" << "http://h/dir/page2.html";
    QTest::newRow("own scheme in any case, rooted path") << "https://h/dir/" << "HTTPS:/x.html" << "https://h/x.html";
    // Another scheme without a host is neither relative nor absolute, so it gives no URL.
    QTest::newRow("other scheme without a host") << "http://h/dir/" << "https:x.html" << "";
    // After the own scheme comes a path, whatever it looks like.
    QTest::newRow("own scheme before a whole URL") << "http://h/dir/" << "http:http://127.0.0.1:9/elsewhere.html"
                                                   << "http://h/dir/http://127.0.0.1:9/elsewhere.html";
    QTest::newRow("own scheme before a colon") << "http://h/dir/" << "http:x:y.html" << "http://h/dir/x:y.html";
    QTest::newRow("own scheme before dot segments") << "https://h/a/b/" << "HTTPS:../x:y/./z" << "https://h/a/x:y/z";
    QTest::newRow("own scheme before a query") << "http://h/p.html?x=1" << "http:?y=2" << "http://h/p.html?y=2";
    // A port is a number up to 65535, leading zeros allowed.
    QTest::newRow("port past 64 bits") << "http://h/" << "http://f:18446744073709551697/c" << "";
    // 65536 is one past the largest port, so the link is rejected in the same way as the 64-bit
    // overflows above.
    QTest::newRow("port past 16 bits") << "http://h/" << "http://f:65536/c" << "";
    QTest::newRow("port past 64 bits with user") << "http://h/" << "//u:p@f:0018446744073709551696/c" << "";
    // Leading zeros are allowed and kept as written; the number is still 80.
    QTest::newRow("port with leading zeros") << "http://h/" << "http://f:0080/c" << "http://f:0080/c";
    QTest::newRow("port of the base past 64 bits") << "http://h:18446744073709551697/d/" << "x.html" << "";
    // A backslash before the query of an http or https link is a slash; after it, it stays.
    QTest::newRow("backslash in the path") << "http://h/dir/" << "images\\photo.jpg" << "http://h/dir/images/photo.jpg";
    QTest::newRow("backslash in query and fragment") << "http://h/dir/" << "a\\b.html?x=c\\d#e\\f"
                                                     << "http://h/dir/a/b.html?x=c%5Cd#e%5Cf";
    // Two backslashes stand for "//", so a host follows and the base's scheme is used.
    QTest::newRow("backslashes before a host") << "https://h/dir/" << "\\\\other\\x" << "https://other/x";
    QTest::newRow("backslashes after the own scheme") << "http://h/dir/" << "http:\\\\other\\x" << "http://other/x";
    QTest::newRow("backslash in dot segments") << "http://h/a/b/" << "..\\up.html" << "http://h/a/up.html";
    QTest::newRow("backslash in an absolute link") << "http://h/" << "HTTPS://o\\a\\b?c\\d" << "HTTPS://o/a/b?c%5Cd";
    QTest::newRow("backslash of another scheme stays") << "http://h/" << "news:a\\b" << "";
}

// Each row in resolveLinks_data goes through resolveRobotLink alone, with no window or server.
void TestRobot::resolveLinks()
{
    QFETCH(QString, page);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(resolveRobotLink(page, value), expected);
}

void TestRobot::linksOfTag_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("a href") << QByteArray("<a href=x.html>") << QStringList{"x.html -> http://h/d/x.html"};
    QTest::newRow("names in any case, two hrefs")
        << QByteArray("<A Href=x HREF=y>") << QStringList{"x -> http://h/d/x", "y -> http://h/d/y"};
    QTest::newRow("a without href") << QByteArray("<a name=top>") << QStringList{};
    QTest::newRow("other element") << QByteArray("<link href=x.css>") << QStringList{};
    // A mailto link is listed, and the tag's later href=y is then not taken.
    QTest::newRow("mailto ends the tag") << QByteArray("<a href=\"MailTo:me@h\" href=y>") << QStringList{"MailTo:me@h -> "};
    QTest::newRow("ftp ends the tag") << QByteArray("<a href=FTP://f/x href=y>") << QStringList{"FTP://f/x -> "};
    // javascript also gives no URL but, unlike mailto and ftp, lets the rest of the tag be read.
    QTest::newRow("other schemes shown, not fetched, tag goes on")
        << QByteArray("<a href=javascript:x() href=y>") << QStringList{"javascript:x() -> ", "y -> http://h/d/y"};
    // The caption shows the value as written; the URL is what the page says.
    QTest::newRow("named reference") << QByteArray("<a href=\"p?a=1&amp;b=2\">") << QStringList{"p?a=1&amp;b=2 -> http://h/d/p?a=1&b=2"};
    QTest::newRow("numeric references, hex in any case")
        << QByteArray("<a href='p?a&#38;b&#x26;c&#X2f;d&#x2F;'>") << QStringList{"p?a&#38;b&#x26;c&#X2f;d&#x2F; -> http://h/d/p?a&b&c/d/"};
    QTest::newRow("reference to a non-ASCII character") << QByteArray("<a href=caf&eacute;.html>")
                                                        << QStringList{"caf&eacute;.html -> http://h/d/caf%C3%A9.html"};
    // Some old entity names are decoded even without ";": "&amp" at the end of a value, and
    // "&copy" before ".", whose character is then percent-encoded.
    QTest::newRow("old name without semicolon") << QByteArray("<a href=\"p?q=a&amp\" href=&copy.html>")
                                                << QStringList{"p?q=a&amp -> http://h/d/p?q=a&", "&copy.html -> http://h/d/%C2%A9.html"};
    // Before "=" or a letter, an old name without ";" is left as written, so "&notit" and "&ampy"
    // stay.
    QTest::newRow("old name before = or a letter stays") << QByteArray("<a href=p?a=1&notit=2 href=p?x&ampy>")
                                                         << QStringList{"p?a=1&notit=2 -> http://h/d/p?a=1&notit=2", "p?x&ampy -> http://h/d/p?x&ampy"};
    QTest::newRow("no reference stays") << QByteArray("<a href=\"p?a=&foo;&#;&#xg;&\">")
                                        << QStringList{"p?a=&foo;&#;&#xg;& -> http://h/d/p?a=&foo;&#;&#xg;&"};
    // These three numbers are not kept as written; the URL gets the escapes shown instead of the
    // references.
    QTest::newRow("numeric replacements") << QByteArray("<a href=\"p?&#0;&#x80;&#55296;\">")
                                          << QStringList{"p?&#0;&#x80;&#55296; -> http://h/d/p?%EF%BF%BD%E2%82%AC%EF%BF%BD"};
    QTest::newRow("reference in the scheme") << QByteArray("<a href=\"&#109;ailto:me@h\" href=y>") << QStringList{"&#109;ailto:me@h -> "};
    QTest::newRow("reference to a blank is encoded") << QByteArray("<a href=\"a&#32;b.html\">")
                                                     << QStringList{"a&#32;b.html -> http://h/d/a%20b.html"};
}

void TestRobot::linksOfTag()
{
    QFETCH(QByteArray, tag);
    QFETCH(QStringList, links);
    QStringList found;
    MarkupScanner scanner;
    // robotLinksOfTag gets every begin tag; it is its job to skip other elements and hrefs it
    // cannot use.
    scanner.OnBeginElement = [&](const MarkupTag &t) {
        for (const RobotLink &l : robotLinksOfTag(t, "http://h/d/"))
            found << l.caption + " -> " + l.url;
    };
    scanner.feed(tag);
    QCOMPARE(found, links);
}

// The start page arrives in pieces. Only the start page is fetched during the run; its links stay
// unfetched until they are expanded.
void TestRobot::runBuildsTreeFromLinks()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    ScriptedResponse page;
    // Tags split across pieces of the body on purpose.
    page.chunks = {"<html><body><a href=\"page2.html\">Two</a> <a hr",
                   "ef='/top.html'>Top</a><A HREF=\"mailto:me@example.com\">m</A><a href=\"ftp://f/x\">f</a>",
                   "<a href=\"javascript:go()\">j</a><a href=\"https://secure.example/x\">s</a><a href=\"#frag\">",
                   "<a href=\"sub/\"/><a name=x><!-- <a href=hidden.html> --></body></html>"};
    server.script("/site/dir/index.html", page);
    const QString start = server.url("/site/dir/index.html");

    TForm4 w;
    run(w, start);

    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(w.TreeNodes->rowCount(), 1);
    const QModelIndex root = top(w, 0);
    QCOMPARE(captionOf(root), start);
    QCOMPARE(urlOf(root), start);
    QCOMPARE(w.TreeView1->currentIndex(), root);
    QCOMPARE(captions(root), (QStringList{"page2.html", "/top.html", "mailto:me@example.com", "ftp://f/x", "javascript:go()",
                                          "https://secure.example/x", "#frag"}));
    // "#frag" resolves to the start page plus its fragment, so it can be fetched like any http
    // link.
    const QStringList urls{server.url("/site/dir/page2.html"), server.url("/top.html"), "", "", "",
                           "https://secure.example/x", start + "#frag"};
    for (int i = 0; i < count(root); ++i) {
        const QModelIndex link = child(root, i);
        QCOMPARE(urlOf(link), urls[i]);
        // Only http and https links can be expanded into a fetch.
        QCOMPARE(unfetched(link), !urls[i].isEmpty());
        // A link without a URL also has no expander, so nothing can trigger a fetch for it.
        if (urls[i].isEmpty())
            QVERIFY(!w.TreeNodes->hasChildren(link));
    }

    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].header("User-Agent"), QByteArray("Orlem Sembrit / Robot Path Analysis 1.0"));
    QVERIFY(!server.requests[0].hasHeader("Authorization"));
    QCOMPARE(w.StatusBar1->panel(0), QString("Transfer ended"));
    QVERIFY(!w.fetching());
    QVERIFY(!w.ickHTTP1->busy());
    QVERIFY(w.SpeedButton4->isEnabled());
    QVERIFY(w.RuntheAnalysis1->isEnabled());

    // Expanding a leaf fetches nothing.
    w.TreeView1->expand(child(root, 2));
    QTest::qWait(20);
    QCOMPARE(server.requests.size(), 1);
}

void TestRobot::expansionFetchesOnceAgainstItsOwnPage()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/dir/index.html", ScriptedResponse::ok("<a href=\"sub/page2.html\">2</a><a href=other.html>o</a>"));
    server.script("/dir/sub/page2.html", ScriptedResponse::ok("<a href=\"../back.html\"></a><a href=\"deeper.html\"></a>"));
    server.script("/dir/other.html", ScriptedResponse::ok("no links"));
    TForm4 w;
    // The tester checks each insert the fetch makes into the model against the model contract, and
    // reports faults as test failures.
    QAbstractItemModelTester tester(w.TreeNodes, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(w, server.url("/dir/index.html"));
    const QModelIndex root = top(w, 0);
    const QModelIndex sub = child(root, 0);
    QVERIFY(unfetched(sub));

    // Through the view's own signal, as a click on the expander would do it.
    w.TreeView1->expand(sub);
    // expand only starts the fetch, so the tests wait for the request and then for the fetch to
    // finish.
    QTRY_COMPARE(server.requests.size(), 2);
    QTRY_VERIFY(!w.fetching());
    QCOMPARE(server.requests[1].target, QByteArray("/dir/sub/page2.html"));
    // The fetched node becomes current, as the root does after a run.
    QCOMPARE(w.TreeView1->currentIndex(), sub);
    QCOMPARE(captions(sub), (QStringList{"../back.html", "deeper.html"}));
    // "../back.html" resolves against sub's own page, /dir/sub/page2.html, not against the start
    // page.
    QCOMPARE(urlOf(child(sub, 0)), server.url("/dir/back.html"));
    QCOMPARE(urlOf(child(sub, 1)), server.url("/dir/sub/deeper.html"));
    QVERIFY(w.TreeView1->isExpanded(sub));
    // The rest of the tree is as it was.
    QCOMPARE(captions(root), (QStringList{"sub/page2.html", "other.html"}));
    QVERIFY(unfetched(child(root, 1)));

    // A page is fetched once: collapsing and expanding again only shows it.
    w.TreeView1->collapse(sub);
    w.TreeView1->expand(sub);
    QTest::qWait(30);
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(count(sub), 2);

    // A page without links leaves its node without children and without an expander.
    const QModelIndex other = child(root, 1);
    w.TreeView1->expand(other);
    QTRY_COMPARE(server.requests.size(), 3);
    QTRY_VERIFY(!w.fetching());
    QVERIFY(!w.TreeNodes->hasChildren(other));
    QVERIFY(!w.TreeNodes->canFetchMore(other));
    QVERIFY(boxes.boxes.isEmpty());
}

// A real link captioned "..." must not be taken for the node's not-yet-fetched placeholder.
void TestRobot::linkCaptionedLikeThePlaceholderIsNoPlaceholder()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/dots.html", ScriptedResponse::ok("<a href=\"...\">dots</a>"));
    TForm4 w;
    run(w, server.url("/dots.html"));
    const QModelIndex root = top(w, 0);
    QCOMPARE(captions(root), QStringList{"..."});
    // Calling the expanding handler on the root, which has already been fetched, must neither
    // fetch again nor remove the "..." link.
    w.TreeView1Expanding(root);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(captions(root), QStringList{"..."});
    QVERIFY(unfetched(child(root, 0)));
}

void TestRobot::urlBoxChecksAndRepeatedRuns()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/a.html", ScriptedResponse::ok("<a href=b.html>"));
    TForm4 w;
    // An empty box and one that starts with a tab both give this plain box, and neither adds a
    // node.
    const QString message = "You must type in a BASE URL to start the analysis";
    run(w, "");
    run(w, "\thttp://x/");
    QCOMPARE(boxes.texts(), (QStringList{message, message}));
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Plain);
    QCOMPARE(w.TreeNodes->rowCount(), 0);

    // Blanks pass the check and then fail as a URL; the start node stays.
    boxes.clear();
    run(w, "   ");
    QCOMPARE(w.TreeNodes->rowCount(), 1);
    QCOMPARE(errorBoxes(boxes).size(), 1);
    QCOMPARE(count(top(w, 0)), 0);

    // Each run adds its own start node; earlier trees stay as they were.
    boxes.clear();
    // This adds rows 1 and 2 after the node of the blank run in row 0.
    run(w, server.url("/a.html"));
    run(w, server.url("/a.html"));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.TreeNodes->rowCount(), 3);
    QCOMPARE(captions(top(w, 1)), QStringList{"b.html"});
    QCOMPARE(captions(top(w, 2)), QStringList{"b.html"});
    // The newest start node becomes current.
    QCOMPARE(w.TreeView1->currentIndex(), top(w, 2));

    // Enter in the URL box runs too.
    w.tURL->setText(server.url("/a.html"));
    // Return in the box adds a fourth node and sends the third request.
    QTest::keyClick(w.tURL, Qt::Key_Return);
    QCOMPARE(w.TreeNodes->rowCount(), 4);
    QCOMPARE(server.requests.size(), 3);
}

void TestRobot::errorStatusKeepsLinksThenReports()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    // The 404 body still has a link; the tree keeps it and only then reports the status.
    server.script("/gone.html", ScriptedResponse::status("HTTP/1.1 404 Not Found", "<a href=home.html>home</a>"));
    TForm4 w;
    run(w, server.url("/gone.html"));
    QCOMPARE(captions(top(w, 0)), QStringList{"home.html"});
    const auto errors = errorBoxes(boxes);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains("404"), qPrintable(errors[0].text));
    QVERIFY(!w.fetching());
    QVERIFY(w.SpeedButton4->isEnabled());

    // A node whose fetch failed has lost its placeholder; a run fetches again.
    boxes.clear();
    server.script("/home.html", ScriptedResponse::status("HTTP/1.1 500 Internal Server Error"));
    const QModelIndex home = child(top(w, 0), 0);
    // The 500 answer gives a box and leaves home without children. A second expand sends nothing,
    // because the fetch used up the placeholder, but a new run of the start page fetches it again.
    guarded([&] { w.TreeView1Expanding(home); });
    QCOMPARE(errorBoxes(boxes).size(), 1);
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(count(home), 0);
    guarded([&] { w.TreeView1Expanding(home); });
    QCOMPARE(server.requests.size(), 2);
    run(w, server.url("/gone.html"));
    QCOMPARE(server.requests.size(), 3);
}

void TestRobot::oversizedPageEndsWithError()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    ScriptedResponse big;
    // The middle chunk alone fills the whole cap, so only the link before it can be kept.
    big.chunks = {"<a href=x.html>", QByteArray(TForm4::PageCap, ' '), "<a href=y.html>"};
    big.chunkDelayMs = 30; // the first link arrives on its own, before the body grows too large
    server.script("/big.html", big);
    TForm4 w;
    run(w, server.url("/big.html"));
    QCOMPARE(captions(top(w, 0)), QStringList{"x.html"});
    const auto errors = errorBoxes(boxes);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains("larger than"), qPrintable(errors[0].text));
}

void TestRobot::oversizedPageKeepsLinksWithinTheCap_data()
{
    QTest::addColumn<int>("pieceSize"); // 0: one body with a length
    QTest::newRow("one body") << 0;
    QTest::newRow("odd pieces") << 7777;
    QTest::newRow("large pieces") << 700001;
}

void TestRobot::oversizedPageKeepsLinksWithinTheCap()
{
    QFETCH(int, pieceSize);
    RecordingMessages boxes;
    QByteArray page;
    // The page is about 3 MB of numbered links, well beyond the cap.
    for (int i = 0; page.size() < 3 * 1000 * 1000; ++i)
        page += "<a href=p" + QByteArray::number(i) + ".html>" + QByteArray::number(i) + "</a>\n";
    // Every tag whose ">" lies within the cap counts.
    const QByteArray kept = page.left(TForm4::PageCap);
    // The body is cut at the cap, and the count stops at the last ">" inside it, so a tag that the
    // cap cuts in two is not counted.
    const int expected = int(kept.left(kept.lastIndexOf('>') + 1).count("<a "));
    ScriptedResponse response = ScriptedResponse::ok(page);
    // With a pieceSize of 0 the loop does not run, and the single ok() body is sent.
    for (qsizetype at = 0; pieceSize > 0 && at < page.size(); at += pieceSize)
        response.chunks << page.mid(at, pieceSize);
    ScriptedHttpServer server;
    server.script("/big.html", response);
    TForm4 w;
    run(w, server.url("/big.html"));
    const QModelIndex root = top(w, 0);
    QCOMPARE(count(root), expected);
    // Links are numbered from 0, so the last kept one is named after expected - 1.
    QCOMPARE(captionOf(child(root, expected - 1)), QString("p%1.html").arg(expected - 1));
    const auto errors = errorBoxes(boxes);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains("larger than 2097152 bytes"), qPrintable(errors[0].text));
}

void TestRobot::redirectedPageResolvesAgainstWhereItLanded()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    // /dir answers with a 301 to /dir/, so links must resolve under /dir/ even though the node
    // shows /dir.
    server.script("/dir", ScriptedResponse::redirect("/dir/", "HTTP/1.1 301 Moved Permanently"));
    server.script("/dir/", ScriptedResponse::ok("<a href=page2.html>2</a><a href=/moved>m</a>"));
    server.script("/moved", ScriptedResponse::redirect("/new/place/index.html"));
    server.script("/new/place/index.html", ScriptedResponse::ok("<a href=\"deeper.html\">d</a>"));
    TForm4 w;
    run(w, server.url("/dir"));
    const QModelIndex root = top(w, 0);
    QCOMPARE(urlOf(root), server.url("/dir")); // the node keeps what was typed
    QCOMPARE(urlOf(child(root, 0)), server.url("/dir/page2.html"));
    const QModelIndex moved = child(root, 1);
    w.TreeView1->expand(moved);
    QTRY_COMPARE(captions(moved), QStringList{"deeper.html"});
    QTRY_VERIFY(!w.fetching());
    QCOMPARE(urlOf(moved), server.url("/moved"));
    // deeper.html resolves under the page the /moved redirect led to, not under /moved.
    QCOMPARE(urlOf(child(moved, 0)), server.url("/new/place/deeper.html"));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestRobot::linksResolveAgainstThePagesBase_data()
{
    // The page is asked for at /site/folder, which moves to /site/folder/ when redirected is set;
    // "ORIGIN" stands for the server's own http://127.0.0.1:port.
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("paths"); // of the page's links, in order; empty for a leaf link
    QTest::newRow("no base") << false << QByteArray("<a href=p.html>") << QStringList{"/site/p.html"};
    QTest::newRow("redirected folder") << true << QByteArray("<a href=p.html>") << QStringList{"/site/folder/p.html"};
    QTest::newRow("absolute base") << false << QByteArray("<base href=\"ORIGIN/site/dir/\"><a href=page2.html>")
                                   << QStringList{"/site/dir/page2.html"};
    QTest::newRow("relative base, self-closing") << false << QByteArray("<head><base href=\"dir/\" /></head><a href=page2.html>")
                                                 << QStringList{"/site/dir/page2.html"};
    QTest::newRow("relative base after a redirect into a folder")
        << true << QByteArray("<BASE HREF=sub/><a href=x.html><a href=../up.html>") << QStringList{"/site/folder/sub/x.html", "/site/folder/up.html"};
    QTest::newRow("base with a reference") << false << QByteArray("<base href=\"dir/?a&amp;b\"><a href=?c><a href=#f>")
                                           << QStringList{"/site/dir/?c", "/site/dir/?a&b#f"};
    // The first base with an href applies to every link, including the ones before it, so p.html
    // goes under one/. The base without an href and the later two/ are ignored, and mailto stays a
    // leaf.
    QTest::newRow("the first base with an href counts, for the links before it too")
        << false << QByteArray("<a href=p.html><a href=mailto:me@h><a href=/r.html><base target=_top><base href=one/><base href=two/><a href=q.html>")
        << QStringList{"/site/one/p.html", "", "/r.html", "/site/one/q.html"};
    // With an ftp base, relative links resolve to ftp and cannot be fetched; only the absolute
    // http link still gets a URL.
    QTest::newRow("a base of another scheme leads every link there")
        << false << QByteArray("<a href=p.html><base href=\"ftp://files.example/pub/\"><a href=x.zip><a href=\"ORIGIN/y.html\">")
        << QStringList{"", "", "/y.html"};
    const QByteArray longFolder = "/" + QByteArray(3000, 'l') + "/";
    QTest::newRow("a long base after links")
        << false << "<a href=p.html><a href=javascript:x><a href=p.html><base href=\"ORIGIN" + longFolder + "\"><a href=p.html><a href=news:y><a href=../q.html>"
        << QStringList{longFolder + "p.html", "", longFolder + "p.html", longFolder + "p.html", "", "/q.html"};
    // The first base with an href is the one that counts even when it is of no use, so two/ is
    // ignored and p.html resolves against the page itself.
    QTest::newRow("a base of no use leaves the page's own") << false << QByteArray("<base href=\"javascript:x\"><base href=two/><a href=p.html>")
                                                             << QStringList{"/site/p.html"};
    QTest::newRow("a link that repeats the page's scheme stays on its server")
        << false << QByteArray("<a href=\"http:http://127.0.0.1:9/elsewhere.html\"><a href=\"http:x:y.html\">")
        << QStringList{"/site/http://127.0.0.1:9/elsewhere.html", "/site/x:y.html"};
    // A base whose host is empty is ignored, and links resolve as if the page had no base.
    for (const char *base : {"//", "http://", "http:///", "https://", "HTTP:\\\\"})
        QTest::addRow("a base with an empty host: %s", base)
            << false << "<base href=\"" + QByteArray(base) + "\"><a href=p.html><a href=/r.html>" << QStringList{"/site/p.html", "/r.html"};
    QTest::newRow("a comment ended by --!>")
        << false << QByteArray("<a href=one.html><!-- old comment --!><a href=two.html>") << QStringList{"/site/one.html", "/site/two.html"};
    QTest::newRow("a comment opener in a script")
        << false << QByteArray("<script>document.write(\"<!--\");</script><a href=after.html>") << QStringList{"/site/after.html"};
    QTest::newRow("a comment opener in the title")
        << false << QByteArray("<head><title>Tips <!-- new</title></head><a href=after.html>") << QStringList{"/site/after.html"};
    QTest::newRow("tags in raw text are text")
        << false
        << QByteArray("<textarea><a href=in.html></textarea><style><a href=in.html></STYLE ><SCRIPT>'<a href=in.html>'</Script\t>"
                      "<a href=out.html>")
        << QStringList{"/site/out.html"};
    QTest::newRow("a port past 65535 makes no URL")
        << false << QByteArray("<a href=\"http://f:18446744073709551697/c\"><a href=p.html>") << QStringList{"", "/site/p.html"};
    // The base "sub\" becomes "sub/" and applies to the links before it. The backslash after "?"
    // is encoded instead of turned into a slash.
    QTest::newRow("a backslash before the query is a slash")
        << false << QByteArray("<a href=\"images\\photo.jpg\"><a href=\"p.html?a\\b\"><base href=\"sub\\\"><a href=q.html>")
        << QStringList{"/site/sub/images/photo.jpg", "/site/sub/p.html?a%5Cb", "/site/sub/q.html"};
}

void TestRobot::linksResolveAgainstThePagesBase()
{
    QFETCH(bool, redirected);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, paths);
    RecordingMessages boxes;
    ScriptedHttpServer server;
    // ORIGIN in the row is replaced with the server's own origin, because the port is only known
    // once the server is listening.
    page.replace("ORIGIN", server.url("").toUtf8());
    if (redirected) {
        server.script("/site/folder", ScriptedResponse::redirect("/site/folder/", "HTTP/1.1 301 Moved Permanently"));
        server.script("/site/folder/", ScriptedResponse::ok(page));
    } else {
        server.script("/site/folder", ScriptedResponse::ok(page));
    }
    TForm4 w;
    run(w, server.url("/site/folder"));
    QVERIFY(boxes.boxes.isEmpty());
    const QModelIndex root = top(w, 0);
    QStringList found;
    for (int i = 0; i < count(root); ++i) {
        found << urlOf(child(root, i));
        // A link is expandable exactly when it has a URL.
        QCOMPARE(unfetched(child(root, i)), !found.last().isEmpty());
    }
    QStringList expected;
    for (const QString &path : paths)
        expected << (path.isEmpty() ? QString() : server.url(path));
    QCOMPARE(found, expected);
}

void TestRobot::linksAreRequestedAsWritten_data()
{
    // The target column is the request line the server receives after the link is expanded.
    QTest::addColumn<QByteArray>("href"); // as the page /dir/ writes it
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("escapes and a reference") << QByteArray("a%7eb.html?q=%41&amp;r=%7e") << QByteArray("/dir/a%7eb.html?q=%41&r=%7e");
    QTest::newRow("wrapped over lines") << QByteArray("long/\r\n\tpath.html?a=1&amp;\nb=2") << QByteArray("/dir/long/path.html?a=1&b=2");
    QTest::newRow("own scheme without a host") << QByteArray("http:p%41ge.html") << QByteArray("/dir/p%41ge.html");
    QTest::newRow("dot segments beyond the root") << QByteArray("./../../../up.html") << QByteArray("/up.html");
    QTest::newRow("own scheme before a whole URL") << QByteArray("http:http://127.0.0.1:9/elsewhere.html")
                                                   << QByteArray("/dir/http://127.0.0.1:9/elsewhere.html");
    QTest::newRow("backslashes") << QByteArray("images\\photo.jpg?a\\b") << QByteArray("/dir/images/photo.jpg?a%5Cb");
}

void TestRobot::linksAreRequestedAsWritten()
{
    QFETCH(QByteArray, href);
    QFETCH(QByteArray, target);
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/dir/", ScriptedResponse::ok("<a href=\"" + href + "\">"));
    TForm4 w;
    run(w, server.url("/dir/"));
    const QModelIndex link = child(top(w, 0), 0);
    // The caption is the href bytes decoded as UTF-8, with references and line breaks kept as
    // written.
    QCOMPARE(captionOf(link), QString::fromUtf8(href));
    w.TreeView1->expand(link);
    QTRY_COMPARE(server.requests.size(), 2);
    QTRY_VERIFY(!w.fetching());
    QCOMPARE(server.requests[1].target, target);
}

void TestRobot::linkCapStopsAPageWithABox()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    ScriptedResponse page;
    page.chunks = {"<a href=1 href=2><a href=3>", "<a href=4><a href=5><a href=6>", "<a href=7>"};
    server.script("/seven.html", page);
    TForm4 w;
    // The default is checked before the test lowers it to 10, so seven-link pages fill the tree
    // quickly.
    QCOMPARE(w.LinkCap, 500000);
    w.LinkCap = 10;
    run(w, server.url("/seven.html"));
    // "<a href=1 href=2>" gives two links, so the first page adds all seven and stays within 10.
    QCOMPARE(count(top(w, 0)), 7);
    QVERIFY(boxes.boxes.isEmpty());

    // The second page fills the tree; the rest of it is not read.
    run(w, server.url("/seven.html"));
    // Three more links bring the total to 10; the rest of the page is dropped and the fetch is
    // abandoned.
    QCOMPARE(captions(top(w, 1)), (QStringList{"1", "2", "3"}));
    QVERIFY(w.ickHTTP1->wasAbandoned());
    QCOMPARE(boxes.texts(), QStringList{"The tree holds 10 links, as many as it can: the rest of the links of " + server.url("/seven.html")
                                        + " were not added. Delete nodes from the tree to make room for more."});
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Warning);
    QVERIFY(!w.fetching());

    // Expanding a link of a full tree adds nothing; deleting a tree makes room again.
    boxes.clear();
    server.script("/1", ScriptedResponse::ok("<a href=x>"));
    // Expanding link "1" of a full tree fetches nothing to add, and gives one box.
    guarded([&] { w.TreeView1Expanding(child(top(w, 1), 0)); });
    QCOMPARE(count(child(top(w, 1), 0)), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    w.TreeNodes->removeNode(top(w, 0));
    // Removing the first tree gives back its seven links, which leaves the three of the second
    // tree.
    QCOMPARE(w.TreeNodes->linkCount(), 3);
    run(w, server.url("/seven.html"));
    QCOMPARE(count(top(w, 1)), 7);
    QCOMPARE(w.TreeNodes->linkCount(), 10);
    // The new run adds exactly seven and reaches 10 without going over, so the only box is the one
    // from the expand.
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestRobot::byteCapStopsAPageWithABox()
{
    // Links of 1,000 characters: a few of them fill a small budget, each costing about its text.
    RecordingMessages boxes;
    QByteArray page;
    for (int i = 0; i < 100; ++i)
        page += "<a href=" + QByteArray(1000, char('a' + i % 26)) + ">";
    ScriptedHttpServer server;
    server.script("/long.html", ScriptedResponse::ok(page));
    TForm4 w;
    QCOMPARE(w.ByteCap, qsizetype(256) * 1024 * 1024);
    // With 50,000 bytes, 20 to 24 links accepted means each link is charged between about 2,000
    // and 2,500 bytes.
    w.ByteCap = 50 * 1000;
    run(w, server.url("/long.html"));
    const int added = count(top(w, 0));
    QVERIFY2(added >= 20 && added < 25, qPrintable(QString::number(added)));
    QVERIFY(w.TreeNodes->heldBytes() <= w.ByteCap);
    QVERIFY(w.ickHTTP1->wasAbandoned());
    QCOMPARE(boxes.texts(), QStringList{QString("The tree holds %1 links, as many as it can: the rest of the links of %2 were not "
                                                "added. Delete nodes from the tree to make room for more.")
                                            .arg(added)
                                            .arg(server.url("/long.html"))});

    // Deleting the tree gives its bytes back.
    boxes.clear();
    w.TreeNodes->removeNode(top(w, 0));
    // Removing the only tree must give back almost all of its charged bytes.
    QVERIFY2(w.TreeNodes->heldBytes() < 100, qPrintable(QString::number(w.TreeNodes->heldBytes())));
    run(w, server.url("/long.html"));
    // The same page under the same budget stops at the same count.
    QCOMPARE(count(top(w, 0)), added);
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestRobot::longBaseAnswersAsTheWholeBase()
{
    // Under a long base whether a link leads to a page is answered without the base's path;
    // every answer must be the one the whole base gives.
    const QString path = QString(3000, u'p');
    // The bases cover a query, a user and port, an upper-case scheme with a padded port, ftp, a
    // port that is too large, a bad escape, and a leading blank.
    const QStringList bases{"http://h/" + path + "/i.html?q=1", "https://u:p@h:8443/" + path + "/", "HTTP://h:0080/" + path,
                            "ftp://f/" + path + "/", "http://h:65536/" + path + "/", "http://h/" + path + "/a b/%zz/", " http://h/" + path + "/"};
    const QStringList links{"x.html", "", "?y", "#f", "../../../../up", "/root", "//other/z", "https:x", "http:x:y.html",
                            "HTTP:http://o:9/e", "javascript:go()", "mailto:me@h", "&#x68;ttp://o/", "http://o:65536/",
                            "http://o:0080/", "a[1].html", "\\\\o\\x", "http:\\\\o\\x", " \t", "%", "caf\u00e9", "ftp://f/x"};
    for (const QString &base : bases) {
        const RobotLinkCheck check(base);
        for (const QString &link : links)
            QVERIFY2(check.leadsToPage(link) == !robotLinkUrl(link, base).isEmpty(), qPrintable(base.left(30) + " " + link));
    }
}

void TestRobot::longBaseIsHeldOnce_data()
{
    QTest::addColumn<bool>("redirected"); // the base is where a redirect led, or a base element
    QTest::newRow("base element") << false;
    QTest::newRow("redirect to a long path") << true;
}

void TestRobot::longBaseIsHeldOnce()
{
    // 1,000 one-byte links under a base of 50,000 bytes: their URLs are as long as the base, but
    // the base is held once and each link costs about its own text.
    QFETCH(bool, redirected);
    RecordingMessages boxes;
    ScriptedHttpServer server;
    const QByteArray folder = "/" + QByteArray(50000, 'b') + "/";
    // When redirected, the page has no base element; the folder comes from where the /moved
    // redirect leads.
    QByteArray page = redirected ? QByteArray() : "<base href=\"" + server.url(folder).toUtf8() + "\">";
    for (int i = 0; i < 1000; ++i)
        page += "<a href=x>";
    page += "<a href=javascript:y><a href=../up.html>";
    if (redirected) {
        server.script("/moved", ScriptedResponse::redirect(folder));
        server.script(folder, ScriptedResponse::ok(page));
    } else {
        server.script("/moved", ScriptedResponse::ok(page));
    }
    server.script("/up.html", ScriptedResponse::ok("<a href=z>"));
    TForm4 w;
    // If each of the 1,000 URLs were stored whole at about 50,000 bytes, they would need about 50
    // MB, a hundred times this budget.
    w.ByteCap = 500 * 1000;
    const qint64 residentBefore = residentBytes();
    run(w, server.url("/moved"));
    // What the process holds shows it too, but for a sanitizer's, which keeps freed memory.
    if (!underSanitizer())
        QVERIFY2(residentBytes() - residentBefore < 30 * 1000 * 1000, qPrintable(QString::number(residentBytes() - residentBefore)));
    QVERIFY(boxes.boxes.isEmpty());
    const QModelIndex root = top(w, 0);
    // 1,000 "x" links plus the javascript leaf and ../up.html make 1,002 rows.
    QCOMPARE(count(root), 1002);
    QVERIFY2(w.TreeNodes->heldBytes() < 250 * 1000, qPrintable(QString::number(w.TreeNodes->heldBytes())));
    QCOMPARE(urlOf(child(root, 0)), server.url(folder + "x"));
    QCOMPARE(urlOf(child(root, 999)), server.url(folder + "x"));
    QCOMPARE(urlOf(child(root, 1000)), QString());
    QVERIFY(!w.TreeNodes->hasChildren(child(root, 1000)));
    // ../up.html climbs out of the long folder to /up.html, which is then fetched and resolved in
    // the usual way.
    const QModelIndex up = child(root, 1001);
    QCOMPARE(urlOf(up), server.url("/up.html"));
    w.TreeView1->expand(up);
    QTRY_COMPARE(captions(up), QStringList{"z"});
    QTRY_VERIFY(!w.fetching());
    QCOMPARE(server.requests.last().target, QByteArray("/up.html"));
    QCOMPARE(urlOf(child(up, 0)), server.url("/z"));
}

void TestRobot::stopWorksWhileAPageIsAdded()
{
    // One tag with very many links: the window gets its events while they are added, so Stop
    // can end the add before all are in.
    RecordingMessages boxes;
    QByteArray tag = "<a";
    const int links = 80000; // within the scanner's 1 MiB for one tag
    for (int i = 0; i < links; ++i)
        tag += " href=" + QByteArray::number(i);
    tag += ">";
    ScriptedHttpServer server;
    server.script("/many.html", ScriptedResponse::ok(tag));
    TForm4 w;
    // With a zero yield interval the window handles its events between batches as often as it can,
    // which gives the paint and Stop a chance to run.
    w.YieldMs = 0;
    w.show();
    // Paints of the tree while links are in it and more are being added.
    struct PaintCounter : QObject
    {
        std::function<bool()> counts;
        int paints = 0;
        // It returns false, so paints still reach the viewport; the filter only counts them.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && counts())
                ++paints;
            return false;
        }
    } counter;
    // A paint counts only while the fetch is running and the root already shows some links.
    counter.counts = [&] { return w.fetching() && w.TreeNodes->rowCount() == 1 && count(top(w, 0)) > 0; };
    w.TreeView1->viewport()->installEventFilter(&counter);
    // Stop is pressed after the first such paint, that is, in the middle of adding.
    whenever(&w, [&] { return counter.paints > 0; }, [&] { w.SpeedButton2Click(); });
    run(w, server.url("/many.html"));
    const int added = count(top(w, 0));
    QVERIFY(!w.fetching());
    QVERIFY(w.ickHTTP1->wasAbandoned());
    QVERIFY2(added > 0 && added < links, qPrintable(QString::number(added)));
    // Links go in whole batches, so Stop always lands between two batches.
    QCOMPARE(added % TForm4::BatchSize, 0);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestRobot::stopAbandonsTheFetch()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/slow.html", slowPage());
    TForm4 w;
    // The condition holds once the first chunk's link is in and the five-second gap has started.
    whenever(&w, [&] { return w.TreeNodes->rowCount() == 1 && count(top(w, 0)) == 1; },
             [&] {
                 QVERIFY(w.fetching());
                 // Both ways to start a run are disabled while a fetch is running.
                 QVERIFY(!w.SpeedButton4->isEnabled());
                 QVERIFY(!w.RuntheAnalysis1->isEnabled());
                 w.CancelTheCurrentOperation1->trigger();
             });
    run(w, server.url("/slow.html"));
    QCOMPARE(captions(top(w, 0)), QStringList{"one.html"});
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!w.fetching());
    QVERIFY(w.ickHTTP1->wasAbandoned());
    QVERIFY(w.SpeedButton4->isEnabled());
}

void TestRobot::oneFetchAtATime()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/slow.html", slowPage());
    TForm4 w;
    // Run, Enter and expanding a new page are each tried during the fetch; each gives a busy error
    // box and changes nothing.
    whenever(&w, [&] { return w.TreeNodes->rowCount() == 1 && count(top(w, 0)) == 1; },
             [&] {
                 const QModelIndex one = child(top(w, 0), 0);
                 guarded([&] { w.SpeedButton4Click(); });       // Run
                 guarded([&] { w.tURLKeyDown(Qt::Key_Return); }); // Enter
                 guarded([&] { w.TreeView1Expanding(one); });   // expanding a page not yet fetched
                 // Refused before anything changed; the running fetch goes on.
                 QCOMPARE(w.TreeNodes->rowCount(), 1);
                 QVERIFY(unfetched(one));
                 QVERIFY(w.fetching());
                 // Stop ends the fetch, so run returns without waiting out the slow page.
                 w.SpeedButton2Click();
             });
    run(w, server.url("/slow.html"));
    const auto errors = errorBoxes(boxes);
    QCOMPARE(errors.size(), 3);
    for (const auto &e : errors)
        QCOMPARE(e.text, QString("The HTTP client is busy with another request."));
    QCOMPARE(server.requests.size(), 1);
    const QModelIndex one = child(top(w, 0), 0);
    QVERIFY(unfetched(one));
    QVERIFY(!w.TreeView1->isExpanded(one));
}

// A start page of four links, each of whose pages holds one link.
ScriptedHttpServer &scriptFourPages(ScriptedHttpServer &server)
{
    // The mailto link is row 2, so the pages are in rows 0, 1, 3 and 4.
    server.script("/four.html", ScriptedResponse::ok("<a href=p1.html><a href=p2.html><a href=mailto:me@h><a href=p3.html><a href=p4.html>"));
    for (const char *page : {"/p1.html", "/p2.html", "/p3.html", "/p4.html"})
        server.script(page, ScriptedResponse::ok("<a href=deeper.html>"));
    return server;
}

QList<QByteArray> targets(const ScriptedHttpServer &server)
{
    QList<QByteArray> out;
    for (const RecordedRequest &r : server.requests)
        out << r.target;
    return out;
}

void TestRobot::expandAllKeyFetchesOnePageAfterAnother()
{
    // The tree's own expand-all key expands every link of the page at once: their pages are
    // fetched one after the other, each once, without a box.
    RecordingMessages boxes;
    ScriptedHttpServer server;
    scriptFourPages(server);
    TForm4 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, server.url("/four.html"));
    const QModelIndex root = top(w, 0);
    w.TreeView1->setCurrentIndex(root);
    // The asterisk key expands every child of the current node; their fetches are queued and run
    // one after another in row order.
    QTest::keyClick(w.TreeView1, Qt::Key_Asterisk);
    QTRY_COMPARE(server.requests.size(), 5);
    QTRY_VERIFY(!w.fetching());
    // A short wait catches any late duplicate request before the targets are compared.
    QTest::qWait(50);
    QCOMPARE(targets(server), (QList<QByteArray>{"/four.html", "/p1.html", "/p2.html", "/p3.html", "/p4.html"}));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('|')));
    for (int row : {0, 1, 3, 4})
        QCOMPARE(captions(child(root, row)), QStringList{"deeper.html"});
    QVERIFY(!w.ickHTTP1->busy());
}

void TestRobot::expandAllKeyWhileBusyGivesOneBox()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    scriptFourPages(server);
    server.script("/slow.html", slowPage());
    TForm4 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, server.url("/four.html"));
    int boxesDuringFetch = -1;
    // This fires while /slow.html, the second tree, is being fetched.
    whenever(&w, [&] { return w.TreeNodes->rowCount() == 2 && count(top(w, 1)) == 1; },
             [&] {
                 w.TreeView1->setCurrentIndex(top(w, 0));
                 QTest::keyClick(w.TreeView1, Qt::Key_Asterisk);
                 // The inner condition always holds, so it runs on the next tick after the key
                 // press, records how many boxes came from expanding every link, and stops the
                 // slow fetch.
                 whenever(&w, [] { return true; }, [&] {
                     boxesDuringFetch = int(boxes.boxes.size());
                     w.SpeedButton2Click();
                 });
             });
    run(w, server.url("/slow.html"));
    QTRY_VERIFY(boxesDuringFetch >= 0);
    // All four refused links together give a single busy box, not one box each.
    QCOMPARE(boxesDuringFetch, 1);
    QCOMPARE(boxes.texts(), QStringList{"The HTTP client is busy with another request."});
    QCOMPARE(targets(server), (QList<QByteArray>{"/four.html", "/slow.html"}));
    // The refused links can be expanded again later.
    const QModelIndex first = child(top(w, 0), 0);
    QVERIFY(unfetched(first));
    QVERIFY(!w.TreeView1->isExpanded(first));
}

void TestRobot::expandAllKeyEndsWithStopOrClose_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("Stop") << false;
    QTest::newRow("close") << true;
}

void TestRobot::expandAllKeyEndsWithStopOrClose()
{
    // Stop or closing the window during the first page ends the pages still to come.
    QFETCH(bool, close);
    RecordingMessages boxes;
    ScriptedHttpServer server;
    scriptFourPages(server);
    // p1 is slow, so Stop or close comes while the first queued page is still arriving.
    server.script("/p1.html", slowPage());
    TForm4 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, server.url("/four.html"));
    const QModelIndex root = top(w, 0);
    w.TreeView1->setCurrentIndex(root);
    whenever(&w, [&] { return count(child(root, 0)) == 1; },
             [&] { close ? w.SpeedButton3Click() : w.SpeedButton2Click(); });
    QTest::keyClick(w.TreeView1, Qt::Key_Asterisk);
    QTRY_VERIFY(count(child(root, 0)) == 1 && !w.fetching());
    QTest::qWait(50);
    // Only p1 is requested; the pages still queued are dropped.
    QCOMPARE(targets(server), (QList<QByteArray>{"/four.html", "/p1.html"}));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.isVisible(), !close);
    for (int row : {1, 3, 4})
        QVERIFY(unfetched(child(root, row)));
    if (!close)
        QVERIFY(!w.TreeView1->isExpanded(child(root, 1)));
}

void TestRobot::deletingThePageBeingFetchedStopsIt()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/a.html", ScriptedResponse::ok("<a href=x.html>"));
    server.script("/slow.html", slowPage());
    TForm4 w;
    QAbstractItemModelTester tester(w.TreeNodes, QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, server.url("/a.html"));
    const QModelIndex other = top(w, 0);

    // The press goes to the centre of the node's row. The return value shows whether the press
    // deleted something.
    auto pressAt = [&](const QModelIndex &node, Qt::MouseButton button = Qt::RightButton) {
        return w.TreeView1MouseDown(button, w.TreeView1->visualRect(node).center());
    };
    whenever(&w, [&] { return w.TreeNodes->rowCount() == 2 && count(top(w, 1)) == 1; },
             [&] {
                 const QPersistentModelIndex arriving = top(w, 1);
                 // Another tree goes at once and the fetch goes on, as it does for a link of the
                 // page that is arriving; deleting that page itself ends the fetch.
                 QVERIFY(pressAt(other));
                 QVERIFY(w.fetching());
                 QCOMPARE(top(w, 0), QModelIndex(arriving));
                 // A left press deletes nothing.
                 QVERIFY(!pressAt(arriving, Qt::LeftButton));
                 w.TreeView1->expand(arriving);
                 // Deleting a link of the arriving page leaves its fetch running; deleting the
                 // arriving page itself ends the fetch.
                 QVERIFY(pressAt(child(arriving, 0)));
                 QVERIFY(w.fetching());
                 QVERIFY(pressAt(arriving));
             });
    run(w, server.url("/slow.html"));
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!w.fetching());
    QVERIFY(w.ickHTTP1->wasAbandoned());
    // Both trees were deleted by the presses.
    QCOMPARE(w.TreeNodes->rowCount(), 0);
    QCOMPARE(server.requests.size(), 2);
    // A press where there is no node does nothing.
    run(w, server.url("/a.html"));
    // The point lies near the bottom of the viewport, below the only row, where there is no node.
    QVERIFY(!w.TreeView1MouseDown(Qt::RightButton, QPoint(5, w.TreeView1->viewport()->height() - 2)));
    QCOMPARE(w.TreeNodes->rowCount(), 1);
}

void TestRobot::closingDuringAFetchStopsIt()
{
    RecordingMessages boxes;
    ScriptedHttpServer server;
    server.script("/slow.html", slowPage());
    TForm4 w;
    w.show();
    whenever(&w, [&] { return w.TreeNodes->rowCount() == 1 && count(top(w, 0)) == 1; },
             [&] { w.SpeedButton3Click(); });
    run(w, server.url("/slow.html"));
    // The close hides the window, ends the fetch, and keeps the link that had already arrived.
    QVERIFY(!w.isVisible());
    QVERIFY(!w.fetching());
    QVERIFY(w.ickHTTP1->wasAbandoned());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(captions(top(w, 0)), QStringList{"one.html"});
}

void TestRobot::userAnswersChallengeOnly_data()
{
    QTest::addColumn<QString>("puser");
    QTest::newRow("puser set") << "robot";
    QTest::newRow("puser missing") << "";
}

void TestRobot::userAnswersChallengeOnly()
{
    QFETCH(QString, puser);
    if (!puser.isEmpty()) {
        // The setting is written before TForm4 is built, because the client's User is already
        // compared right after construction.
        QSettings ini(m_settingsDir->filePath("machine.ini"), QSettings::IniFormat);
        ini.setValue("puser", puser);
    }
    RecordingMessages boxes;
    ScriptedHttpServer server;
    ScriptedResponse secret = ScriptedResponse::ok("<a href=inside.html>");
    // The server asks for a user "robot" with an empty password.
    secret.requireAuthorization = "Basic " + QByteArray("robot:").toBase64();
    server.script("/secret.html", secret);
    TForm4 w;
    QCOMPARE(w.ickHTTP1->User, puser);
    run(w, server.url("/secret.html"));
    // The first request never sends credentials, even when a user is set; they go only in the
    // answer to the 401.
    QVERIFY(!server.requests[0].hasHeader("Authorization"));
    if (puser.isEmpty()) {
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(errorBoxes(boxes).size(), 1);
        QVERIFY(errorBoxes(boxes)[0].text.contains("401"));
    } else {
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests[1].header("Authorization"), secret.requireAuthorization);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(captions(top(w, 0)), QStringList{"inside.html"});
    }
}

void TestRobot::openerTakesProxyFromTheWeb()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    ScriptedHttpServer proxy;
    // robot.invalid cannot be resolved, so this page can only be reached through the proxy.
    proxy.script("http://robot.invalid/start.html", ScriptedResponse::ok("<a href=\"next.html\">"));
    FakeFrontPage fp;
    fp.topPageUrl = "http://www.example.com/index.htm";
    fp.pageText = "<html><head><title>t</title></head></html>";
    fp.meta = {{"s-proxy", QString("127.0.0.1:%1").arg(proxy.port())}};
    TForm1 main;
    // Calls and boxes from building the main window are cleared, so only those from the click are
    // compared.
    fp.calls.clear();
    boxes.clear();
    bool shown = false;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        auto *w = qobject_cast<TForm4 *>(m);
        QVERIFY(w);
        // The global Form4 points to the window while it is shown, and is nullptr again after the
        // click returns.
        QCOMPARE(Form4, w);
        shown = true;
        QCOMPARE(w->ickHTTP1->ProxyServer, fp.meta["s-proxy"]);
        QCOMPARE(w->ickHTTP1->ProxyBypass, QString("80"));
        run(*w, "http://robot.invalid/start.html");
        QCOMPARE(captions(top(*w, 0)), QStringList{"next.html"});
        QCOMPARE(urlOf(child(top(*w, 0), 0)), QString("http://robot.invalid/next.html"));
    });
    QVERIFY(guarded([&] { main.RobotPathAnalysis1Click(); }));
    QVERIFY(shown);
    QCOMPARE(Form4, nullptr);
    QCOMPARE(fp.calls, QStringList{"vtiGetWebMetaInfo(s-proxy)"});
    QCOMPARE(proxy.requests.size(), 1);
    // Through a proxy the request line carries the absolute URL.
    QCOMPARE(proxy.requests[0].target, QByteArray("http://robot.invalid/start.html"));
    QVERIFY(boxes.boxes.isEmpty());

    // An empty setting means no proxy at all: the window fetches directly.
    fp.meta["s-proxy"] = "";
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        auto *w = qobject_cast<TForm4 *>(m);
        // An empty s-proxy leaves ProxyServer empty, so the request goes straight to the server
        // with only a path as target.
        QCOMPARE(w->ickHTTP1->ProxyServer, QString());
        run(*w, proxy.url("/direct.html"));
    });
    QVERIFY(guarded([&] { main.RobotPathAnalysis1Click(); }));
    QCOMPARE(proxy.requests.size(), 2);
    QCOMPARE(proxy.requests[1].target, QByteArray("/direct.html"));
}

void TestRobot::openerFailsWhenProxyCannotBeRead()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = "http://www.example.com/index.htm";
    fp.pageText = "<html><head><title>t</title></head></html>";
    TForm1 main;
    boxes.clear();
    fp.failingMethods = {"vtiGetWebMetaInfo"};
    bool shown = false;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *) { shown = true; });
    // guarded returns false because the click failed; the window is never created or shown, and
    // the one box is the failure text plus ".".
    QVERIFY(!guarded([&] { main.RobotPathAnalysis1Click(); }));
    QVERIFY(!shown);
    QCOMPARE(Form4, nullptr);
    QCOMPARE(boxes.texts(), QStringList{FakeFrontPage::failureText("vtiGetWebMetaInfo") + "."});
}

void TestRobot::layoutHelpAndAbout()
{
    RecordingMessages boxes;
    RecordingHelp help;
    TForm4 w;
    QCOMPARE(w.windowTitle(), QString("Sembrit [Spider Path Analysis]"));
    QCOMPARE(w.StatusBar1->panelCount(), 1);
    QCOMPARE(w.SpeedButton4->text(), QString("Run the Analysis"));
    QCOMPARE(w.SpeedButton2->toolTip(), QString("Stop the current operation"));
    QCOMPARE(w.TreeView1->indentation(), 25);
    QCOMPARE(w.tURL->toolTip(), QString("URL to start analysis at "));
    w.SpeedButton1->click();
    w.UsingtheRobotPathAnalysis1->trigger();
    QCOMPARE(help.shown.size(), 2);
    // The help button and the help menu open the same help context.
    QCOMPARE(help.shown[0].second, 29);
    QCOMPARE(help.shown[1].second, 29);
    w.About1->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Plain);
    // The About box is plain, starts with a blank, and ends with two carriage returns and
    // makerHomePage().
    QVERIFY(boxes.boxes[0].text.startsWith(' '));
    QVERIFY(boxes.boxes[0].text.endsWith("\r\r" + makerHomePage()));
}

// main runs this suite after the markup suite and deletes it afterwards.
QObject *newRobotTests() { return new TestRobot; }

#include "tst_robot.moc"
