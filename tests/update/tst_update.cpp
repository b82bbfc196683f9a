/*
 * Tests the engine list update end to end: fetching the list, then one definition per named
 * engine, writing the files, the boxes and status shown, and the program quitting afterwards. Pure
 * helpers of EngineListUpdate (server base, definition URL, definition text check) are checked
 * first on tables of inputs. A Bench builds the main window on a temporary program folder, a fake
 * FrontPage and a local scripted HTTP server, and records the message boxes. The update is then
 * started through the toolbar button or its slot, and the test inspects requests, files, captions,
 * log lines, boxes and quit count. Caps, clocks and the quit hook are swapped in through test
 * setters and must be restored afterwards.
 */
#include "gridwidgets.h"
#include "engineupdate.h"
#include "fakes.h"
#include "httpserver.h"
#include "programfolder.h"
#include "reportwindows.h"
#include "runclock.h"
#include "settings.h"
#include "mainwindow.h"
#include "httpclient.h"
#include "widgets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

// Needed so the data functions can put ScriptedResponse in a QTest column and QFETCH can read it
// back.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {
using Box = RecordingMessages::Box;
using Kind = Messages::Kind;

// The installed list every Bench starts with: two rows, "Old" and "Alpha", each with a URL; tests
// compare against it to prove the list was not replaced.
const QByteArray kOldList = "2,2\r\ncw 0,100\r\ncw 1,340\r\n0,0,Old\r\n1,0,http://old.example/\r\n0,1,Alpha\r\n1,1,http://alpha.example/\r\n";
// Alpha's installed definition; tests that expect a definition to survive compare the file byte
// for byte with this.
const QByteArray kOldDefinition = "0\r\nhttp://old.example/?u=#H\r\n";

// A two-column engine list of these names, each with a URL.
QByteArray listOf(const QList<QByteArray> &names)
{
    // Header gives the row count from names, so listOf({"A","","B"}) starts "2,3"; the column
    // width lines are the same as in kOldList.
    QByteArray out = "2," + QByteArray::number(names.size()) + "\r\ncw 0,100\r\ncw 1,340\r\n";
    for (int r = 0; r < names.size(); ++r) {
        if (!names[r].isEmpty())
            out += "0," + QByteArray::number(r) + "," + names[r] + "\r\n";
        out += "1," + QByteArray::number(r) + ",http://e" + QByteArray::number(r) + ".example/\r\n";
    }
    return out;
}

QByteArray definitionFor(const QByteArray &name)
{
    return "1\r\nhttp://" + name.toPercentEncoding() + ".example/add?url=#H&cat=#F\r\n";
}

QByteArray listPath() { return "/updatesembritfp/engines.txt"; }
// Takes the name already encoded; callers encode it themselves, e.g. "Beta Two" must be passed as
// "Beta%20Two" to match the request target.
QByteArray definitionPath(const QByteArray &encodedName) { return "/updatesembritfp/" + encodedName + ".kvd"; }

// The main window on a test program folder, a scripted FrontPage and a local update server.
struct Bench
{
    Bench()
    {
        // Gives the fake FrontPage its meta values, top page URL and page text.
        fp.meta = {{"s-cat", "Autos"}, {"s-email", "me@example.com"}, {"sauth", "Jane"}, {"sdesc", "D"}, {"stit", "T"}, {"skey", "k"}};
        fp.topPageUrl = "http://www.example.com/index.htm";
        fp.pageText = "<html><head><title>T</title></head><body>x</body></html>";
        // Seeds the installed list and Alpha's definition before the window exists, so the window
        // loads the old state.
        folder.write("engines/engines.txt", kOldList);
        folder.write("edata/Alpha.kvd", kOldDefinition);
        // The update host setting is pointed at the scripted server before the window is built.
        setServer(server.url(QString()));
        // Replaces quitting the program with a counter, so tests can check whether the update
        // ended with a quit without the process exiting.
        setEngineUpdateQuitForTests([this] { ++quits; });
        w = std::make_unique<TForm1>();
        // Opening step 2 fills enginesavail from the installed list, so captions() shows "Old" and
        // "Alpha" before any update.
        w->SpeedButton19Click(); // step 2 shows the installed list
        // Drops any box raised while setting up, so each test sees only the boxes of its own
        // update.
        boxes.clear();
    }
    ~Bench()
    {
        // Clears the quit hook and the host setting so the next test starts without them; members
        // are then destroyed in reverse order, so the window goes before the server, fake page,
        // recorder and folder.
        setEngineUpdateQuitForTests({});
        userSettings()->remove(QStringLiteral("update/host"));
    }
    static void setServer(const QString &base) { userSettings()->setValue(QStringLiteral("update/host"), base); }

    // Request targets in the order the server received them.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &r : server.requests)
            out << r.target;
        return out;
    }
    QStringList log() const
    {
        const QString t = w->Memo1->toPlainText();
        // Splits the memo into lines; an empty memo gives an empty list instead of one empty line.
        return t.isEmpty() ? QStringList() : t.split('\n');
    }
    QStringList captions() const
    {
        QStringList out;
        // Captions of enginesavail row by row, as the list view holds them.
        for (int r = 0; r < w->enginesavail->itemCount(); ++r)
            out << w->enginesavail->caption(r);
        return out;
    }
    QList<Kind> kinds() const
    {
        QList<Kind> out;
        for (const Box &b : boxes.boxes)
            out << b.kind;
        return out;
    }
    // The state every way out of the update must leave.
    void verifyLeftClean() const
    {
        // The override cursor must be gone, the download target cleared and the body cap back to
        // -1, the update no longer running, and the buttons and menus that were disabled enabled
        // again.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(w->geturl->LocalFile.isEmpty());
        QCOMPARE(w->geturl->BodyCap, qint64(-1));
        QVERIFY(!w->engineUpdateRunning());
        QVERIFY(w->RzToolbarButton1->isEnabled() && w->SpeedButton19->isEnabled() && w->submit->isEnabled());
        QVERIFY(w->File1->isEnabled() && w->Edit1->isEnabled() && w->History1->isEnabled());
    }

    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    ScriptedHttpServer server;
    int quits = 0;
    std::unique_ptr<TForm1> w;
};

// The run clock, moved on by the test.
class MinuteClock : public RunClock
{
public:
    // Registers itself as the run clock on construction and unregisters on destruction, so it must
    // live no longer than the test using it.
    MinuteClock() { setRunClock(this); }
    ~MinuteClock() override { setRunClock(nullptr); }
    // Returns whatever time the test last set; nothing moves it on its own.
    QDateTime now() override { return at; }
    // Pausing does nothing, so no real time passes in tests.
    void pause(int) override {}
    QDateTime at = QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC);
};

// The update's window, recorded.
class RecordingDisplay : public EngineUpdateDisplay
{
public:
    // Each call is appended as text in call order, so stepsInOrder can compare the whole sequence
    // at once.
    void setStatus(const QString &text) override { calls << "status " + text; }
    void setHourglass(bool on) override { calls << QString("hourglass %1").arg(on); }
    void setRunning(bool running) override { calls << QString("running %1").arg(running); }
    void reloadViews(const QString &listFile) override { calls << "reload " + listFile; }
    void quit() override { calls << "quit"; }
    QStringList calls;
};
} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Redirects QStandardPaths to test locations so the settings written here do not touch the
        // user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        setApplicationTitle("Sembrit");
        // The window under test needs Form3 to exist; it is made once for all tests and deleted in
        // cleanupTestCase.
        Form3 = new TForm3;
    }
    void cleanupTestCase()
    {
        delete Form3;
        Form3 = nullptr;
    }

    void serverBase_data();
    void serverBase();
    void definitionUrl_data();
    void definitionUrl();
    void definitionText_data();
    void definitionText();
    void stepsInOrder();

    void fullUpdate();
    void declined();
    void listNotFetched_data();
    void listNotFetched();
    void listRefused_data();
    void listRefused();
    void unsafeNamesSkipped();
    void definitionFailuresMidway();
    void capsOfTheWholeUpdate_data();
    void capsOfTheWholeUpdate();
    void manyFailuresFewBoxes();
    void commandsHeldBackDuringUpdate();
    void updateDisabledDuringRun();
    void closingStopsUpdate();
};

void TestUpdate::serverBase_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("base");
    QTest::newRow("host") << "updates.example.com" << "http://updates.example.com";
    QTest::newRow("host and port") << " updates.example.com:8080 " << "http://updates.example.com:8080";
    // A trailing slash is dropped, so a base never ends in one and the list path can be appended
    // directly.
    QTest::newRow("http URL") << "http://127.0.0.1:4711/" << "http://127.0.0.1:4711";
    QTest::newRow("https URL") << "https://updates.example.com" << "https://updates.example.com";
    // An empty setting gives an empty base, for which no list URL is checked.
    QTest::newRow("unset") << "" << "";
}

void TestUpdate::serverBase()
{
    QFETCH(QString, setting);
    QFETCH(QString, base);
    QCOMPARE(EngineListUpdate::serverBaseFrom(setting), base);
    if (!base.isEmpty())
        QCOMPARE(EngineListUpdate::listUrl(base), base + "/updatesembritfp/engines.txt");
}

void TestUpdate::definitionUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "AltaSearch" << "http://u.example/updatesembritfp/AltaSearch.kvd";
    QTest::newRow("inner blank") << "Net Crawler" << "http://u.example/updatesembritfp/Net%20Crawler.kvd";
    // '?' and '#' are encoded, so they stay part of the file name instead of starting a query or
    // fragment.
    QTest::newRow("query and fragment stay in the segment") << "a?b#c" << "http://u.example/updatesembritfp/a%3Fb%23c.kvd";
    QTest::newRow("percent") << "100%" << "http://u.example/updatesembritfp/100%25.kvd";
    // é becomes the single byte %E9, not the UTF-8 pair, so names are encoded in Windows-1252.
    QTest::newRow("Windows-1252 letter") << QString::fromUtf8("Caf\u00e9") << "http://u.example/updatesembritfp/Caf%E9.kvd";
    QTest::newRow("case kept") << "eXaMple" << "http://u.example/updatesembritfp/eXaMple.kvd";
}

void TestUpdate::definitionUrl()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    QCOMPARE(EngineListUpdate::definitionUrl("http://u.example", name), url);
    // The client takes it as it stands and sends the segment encoded as it is.
    QCOMPARE(TickHTTP::checkedUrl(url).toEncoded(), url.toLatin1());
}

void TestUpdate::definitionText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    // At least two CRLF-separated lines are needed; a trailing CRLF and extra lines are optional.
    QTest::newRow("written by the builder") << QByteArray("1\r\nhttp://x/?#H\r\n") << true;
    QTest::newRow("no categories, no final line end") << QByteArray("0\r\nhttp://x/") << true;
    QTest::newRow("further lines") << QByteArray("0\r\nhttp://x/\r\nmore\r\n") << true;
    // The reader takes any other first line as an unticked flag: the run can use the file.
    QTest::newRow("flag the reader reads as unticked") << QByteArray("yes\r\nhttp://x/\r\n") << true;
    // A first line with a trailing blank is still accepted; only an empty first line is refused.
    QTest::newRow("flag with a blank") << QByteArray("1 \r\nhttp://x/\r\n") << true;
    // The scheme is matched without regard to case, and https is accepted as well as http.
    QTest::newRow("scheme in capitals") << QByteArray("1\r\nHTTPS://X.example/?u=#h\r\n") << true;
    // "##" at the end counts as a literal '#', while a single '#' at the end is refused below.
    QTest::newRow("literal # at the end") << QByteArray("1\r\nhttp://x/?tag=##\r\n") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("one line") << QByteArray("1\r\n") << false;
    QTest::newRow("empty flag") << QByteArray("\r\nhttp://x/\r\n") << false;
    QTest::newRow("empty string") << QByteArray("1\r\n\r\n") << false;
    QTest::newRow("error page") << QByteArray("<html>\r\n<body>Not here</body>\r\n") << false;
    QTest::newRow("not a web address") << QByteArray("1\r\nftp://x/\r\n") << false;
    // A scheme with nothing after it is refused, as is any leading blank before the scheme.
    QTest::newRow("scheme alone") << QByteArray("1\r\nhttp://\r\n") << false;
    QTest::newRow("blank before the address") << QByteArray("1\r\n http://x/\r\n") << false;
    QTest::newRow("lone # at the end") << QByteArray("1\r\nhttp://x/?u=#\r\n") << false;
    // Only CRLF splits lines, so LF-only text is one line and fails the two-line rule.
    QTest::newRow("LF line ends are one line") << QByteArray("1\nhttp://x/\n") << false;
    // A Ctrl-Z byte before the address means the second line no longer starts with the scheme, so
    // it is refused.
    QTest::newRow("Ctrl-Z before the string") << QByteArray("1\r\n\x1Ahttp://x/\r\n") << false;
}

void TestUpdate::definitionText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QCOMPARE(EngineListUpdate::isDefinitionText(bytes), ok);
}

// The order of what the update does, on the class alone.
void TestUpdate::stepsInOrder()
{
    TempProgramFolder folder;
    folder.write("engines/engines.txt", kOldList);
    ScriptedHttpServer server;
    // Row 1 has no name, so only A and B are fetched; the display order below shows the skip
    // leaves no status for it.
    server.script(listPath(), ScriptedResponse::ok(listOf({"A", "", "B"})));
    server.script(definitionPath("A"), ScriptedResponse::ok(definitionFor("A")));
    server.script(definitionPath("B"), ScriptedResponse::ok(definitionFor("B")));
    RecordingMessages boxes;
    RecordingDisplay display;
    TickHTTP client;
    EngineListUpdate update(client, display);
    QCOMPARE(update.run(folder.path(), server.url(QString())), EngineListUpdate::Outcome::Completed);
    // The views are reloaded from the new list before any definition is fetched; hourglass and
    // running are turned off in the reverse order they were turned on, and quit comes last.
    QCOMPARE(display.calls, (QStringList{"running 1", "hourglass 1", "status Getting New Definition List",
                                         "reload " + folder.path() + "engines/engines.txt",
                                         "status Getting Definition: A", "status Getting Definition: B",
                                         "status Engine Update Complete", "hourglass 0", "running 0", "quit"}));
    QCOMPARE(boxes.texts(), (QStringList{EngineListUpdate::confirmationText(), EngineListUpdate::kCompleteText}));
    // B's file holds exactly the served body.
    QCOMPARE(folder.read("edata/B.kvd"), definitionFor("B"));
}

void TestUpdate::fullUpdate()
{
    Bench b;
    // " Gamma\t" is trimmed to "Gamma" for the request and the file, while "" and "   " are not
    // fetched.
    const QByteArray list = listOf({"Alpha", "Beta Two", " Gamma\t", "", "   "});
    b.server.script(listPath(), ScriptedResponse::ok(list));
    for (const QByteArray n : {"Alpha", "Beta Two", "Gamma"})
        b.server.script(definitionPath(n.toPercentEncoding()), ScriptedResponse::ok(definitionFor(n)));
    QStringList panels;
    // Records the status panel at the moment each request arrives, so panels shows what the user
    // saw before each download.
    connect(&b.server, &ScriptedHttpServer::requestReceived, &b.server, [&] { panels << b.w->StatusBar1->panel(2); });

    b.w->RzToolbarButton1->click();

    // The list first, then one request per named engine in list order; blanks unencoded never reach the wire.
    QCOMPARE(b.targets(), (QList<QByteArray>{listPath(), definitionPath("Alpha"), definitionPath("Beta%20Two"), definitionPath("Gamma")}));
    for (const RecordedRequest &r : b.server.requests)
        QCOMPARE(r.header("User-Agent"), QByteArray("Orlemi Web Browser Beta One"));
    QCOMPARE(panels, (QStringList{"Getting New Definition List", "Getting Definition: Alpha", "Getting Definition: Beta Two",
                                  "Getting Definition: Gamma"}));
    QCOMPARE(b.folder.read("engines/engines.txt"), list);
    QCOMPARE(b.folder.read("edata/Alpha.kvd"), definitionFor("Alpha"));
    QCOMPARE(b.folder.read("edata/Beta Two.kvd"), definitionFor("Beta Two"));
    QCOMPARE(b.folder.read("edata/Gamma.kvd"), definitionFor("Gamma"));
    // Nothing left behind beside the targets.
    QCOMPARE(QDir(b.folder.file("engines")).entryList(QDir::Files).filter("engines"), QStringList{"engines.txt"});
    // The edata count must be the application's own edata count plus the three fetched files, so
    // no temporary files are left there either.
    QCOMPARE(QDir(b.folder.file("edata")).entryList({"*.kvd"}, QDir::Files).size(),
             QDir(QCoreApplication::applicationDirPath() + "/edata").entryList({"*.kvd"}, QDir::Files).size() + 3);

    // One status line per request: the list and three definitions.
    QCOMPARE(b.log(), QStringList(4, "Status: HTTP/1.1 200 OK"));
    // Captions come from the new list; " Gamma" keeps its leading blank here although the fetch
    // used the trimmed name.
    QCOMPARE(b.captions(), (QStringList{"Alpha", "Beta Two", " Gamma", "", "   "}));
    QCOMPARE(b.w->engtxt->rowCount(), 5);
    QCOMPARE(b.w->engtxt->cell(1, 2), "http://e2.example/");
    QCOMPARE(b.w->StatusBar1->panel(2), "Engine Update Complete");

    QCOMPARE(b.kinds(), (QList<Kind>{Kind::Confirmation, Kind::Information}));
    // The confirmation offers Yes and No; answering No is tested in declined.
    QCOMPARE(b.boxes.boxes[0].buttons, (QList<Messages::Button>{Messages::Button::Yes, Messages::Button::No}));
    QCOMPARE(b.boxes.texts()[0],
             "The Engine List Update requires a restart of Sembrit upon completion.\n\r\n\rThe update will retrieve the "
             "latest engine definition list fron the Orlem Server as well as the latest engine definition files. The "
             "engine List update will automatically update your system. No user interaction is required.\n\r\n\rDo you "
             "want to run the update now?");
    QCOMPARE(b.boxes.texts()[1], "Engine definition update is complete, Sembrit will now shutdown. The next time you start "
                                 "Sembrit you will be using the updated definitions.");
    QCOMPARE(b.quits, 1);
    b.verifyLeftClean();
}

void TestUpdate::declined()
{
    Bench b;
    b.server.script(listPath(), ScriptedResponse::ok(listOf({"X"})));
    // The recorder answers the confirmation with No.
    b.boxes.answers = {Messages::Button::No};
    b.w->RzToolbarButton1Click();
    QCOMPARE(b.boxes.texts(), QStringList{EngineListUpdate::confirmationText()});
    // Declining must send nothing at all, not even the list request.
    QVERIFY(b.server.requests.isEmpty());
    QCOMPARE(b.folder.read("engines/engines.txt"), kOldList);
    QCOMPARE(b.captions(), (QStringList{"Old", "Alpha"}));
    QCOMPARE(b.quits, 0);
    b.verifyLeftClean();
}

void TestUpdate::listNotFetched_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("status");
    QTest::newRow("not served") << ScriptedResponse::status("HTTP/1.1 404 Not Found", "<html>gone</html>") << false
                                << "Status: HTTP/1.1 404 Not Found";
    QTest::newRow("server error") << ScriptedResponse::status("HTTP/1.1 500 Internal Server Error") << false
                                  << "Status: HTTP/1.1 500 Internal Server Error";
    // The list body is cut after 20 bytes with a reset, so a partial list never counts as fetched.
    QTest::newRow("cut off mid-body") << [] {
        ScriptedResponse r = ScriptedResponse::ok(listOf({"A", "B", "C"}));
        r.ending = ScriptedResponse::ResetMidBody;
        r.cutAfter = 20;
        return r;
    }() << false << "";
    QTest::newRow("reset before a response") << ScriptedResponse::ended(ScriptedResponse::ResetWithoutResponse) << false << "";
    // A default response with refused set: the host is moved to a closed port below, so no request
    // reaches the scripted server.
    QTest::newRow("unreachable") << ScriptedResponse() << true << "";
}

// The installed list stays, nothing else is requested, and the program keeps running.
void TestUpdate::listNotFetched()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(bool, refused);
    QFETCH(QString, status);
    Bench b;
    b.server.script(listPath(), response);
    if (refused)
        Bench::setServer(QString("http://127.0.0.1:%1").arg(closedLocalPort()));
    b.w->RzToolbarButton1Click();
    QCOMPARE(b.boxes.texts(), (QStringList{EngineListUpdate::confirmationText(), "Could Not Connect to Update Server!"}));
    QCOMPARE(b.boxes.boxes[1].kind, Kind::Error);
    QCOMPARE(b.w->StatusBar1->panel(2), "Failed to get Definition List");
    // Only the list was asked for (the network layer may ask again after a reset).
    QCOMPARE(b.targets().isEmpty(), refused);
    // Every request the server saw is for the list.
    QCOMPARE(b.targets().count(listPath()), b.targets().size());
    QCOMPARE(b.folder.read("engines/engines.txt"), kOldList);
    QCOMPARE(b.captions(), (QStringList{"Old", "Alpha"}));
    // The empty status of reset cases skips the log check, since no status line is expected for
    // them.
    if (!status.isEmpty())
        QVERIFY(b.log().contains(status));
    QCOMPARE(b.quits, 0);
    b.verifyLeftClean();
}

void TestUpdate::listRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    // Cases of a body served with 200 that still cannot be used as a list: no rows, an HTML page,
    // a negative column width, and a row count far beyond any list.
    QTest::newRow("no rows") << QByteArray("2,0\r\ncw 0,100\r\n");
    QTest::newRow("error page served as a success") << QByteArray("<html><body>Update server moved</body></html>\r\n");
    QTest::newRow("width a list view cannot take") << QByteArray("2,1\r\ncw 0,-5\r\n0,0,A\r\n");
    QTest::newRow("counts beyond any list") << QByteArray("2,2000000\r\n0,0,A\r\n");
}

// A list the readers refuse never replaces the installed one, and no definition is fetched.
void TestUpdate::listRefused()
{
    QFETCH(QByteArray, body);
    Bench b;
    // Ticks Alpha before the update; it is still ticked afterwards only if the views were not
    // reloaded from the refused list.
    b.w->enginesavail->setChecked(1, true);
    b.server.script(listPath(), ScriptedResponse::ok(body));
    b.w->RzToolbarButton1Click();
    QCOMPARE(b.boxes.texts(), (QStringList{EngineListUpdate::confirmationText(), "Could not Load New Definitions, Please Run Update Again!"}));
    QCOMPARE(b.boxes.boxes[1].kind, Kind::Error);
    QCOMPARE(b.targets(), QList<QByteArray>{listPath()});
    QCOMPARE(b.folder.read("engines/engines.txt"), kOldList);
    QCOMPARE(b.captions(), (QStringList{"Old", "Alpha"}));
    QVERIFY(b.w->enginesavail->isChecked(1));
    QCOMPARE(b.folder.read("edata/Alpha.kvd"), kOldDefinition);
    QCOMPARE(b.quits, 0);
    b.verifyLeftClean();
    // The installed list still serves step 2.
    b.w->SpeedButton19Click();
    QCOMPARE(b.captions(), (QStringList{"Old", "Alpha"}));
}

void TestUpdate::unsafeNamesSkipped()
{
    Bench b;
    // Names with path separators, drive colons, dot names or a tab; none may be requested or
    // written.
    const QList<QByteArray> unsafe{"../Alpha", "a/b", "c:d", "back\\slash", ".", "..", "in\tside"};
    // "Good" comes after the unsafe names, so the update must carry on past them.
    b.server.script(listPath(), ScriptedResponse::ok(listOf(QList<QByteArray>(unsafe) << "Good")));
    b.server.script(definitionPath("Good"), ScriptedResponse::ok(definitionFor("Good")));
    b.w->RzToolbarButton1Click();
    QCOMPARE(b.targets(), (QList<QByteArray>{listPath(), definitionPath("Good")}));
    QStringList expected{EngineListUpdate::confirmationText()};
    for (const QByteArray &n : unsafe)
        expected << "Update Definition!" + QString::fromLatin1(n).replace('\t', '\r');
    expected << EngineListUpdate::kCompleteText;
    QCOMPARE(b.boxes.texts(), expected);
    QCOMPARE(b.folder.read("edata/Good.kvd"), definitionFor("Good"));
    QCOMPARE(b.folder.read("edata/Alpha.kvd"), kOldDefinition);
    // "../Alpha" must not have written Alpha.kvd outside edata, and "a/b" must not have created
    // edata/a.
    QVERIFY(!QFile::exists(b.folder.file("Alpha.kvd")));
    QVERIFY(!QFile::exists(b.folder.file("edata/a")));
    QCOMPARE(b.quits, 1);
    b.verifyLeftClean();
}

// One definition that cannot be had costs only that engine; the update goes on and ends normally.
void TestUpdate::definitionFailuresMidway()
{
    Bench b;
    // Alpha and Omega succeed; Missing has no script, Page is an HTML page, Huge is too long, Cut
    // is reset, and Flag has a first line the reader takes as unticked.
    b.server.script(listPath(), ScriptedResponse::ok(listOf({"Alpha", "Missing", "Page", "Huge", "Cut", "Flag", "Omega"})));
    b.server.script(definitionPath("Alpha"), ScriptedResponse::ok(definitionFor("Alpha")));
    const QByteArray flag = "yes\r\nHTTP://flag.example/add?url=#H\r\n";
    b.server.script(definitionPath("Flag"), ScriptedResponse::ok(flag));
    // Flag gets an old definition so the test shows it is replaced by the served text.
    b.folder.write("edata/Flag.kvd", kOldDefinition);
    b.server.script(definitionPath("Page"), ScriptedResponse::ok("<html>\r\n<body>Sign in to this network</body>\r\n"));
    // The address alone is kDefinitionCap bytes, so with the flag line the body is over the
    // per-definition cap.
    b.server.script(definitionPath("Huge"), ScriptedResponse::ok("1\r\nhttp://x/" + QByteArray(EngineListUpdate::kDefinitionCap, 'a') + "\r\n"));
    ScriptedResponse cut = ScriptedResponse::ok(definitionFor("Cut"));
    cut.ending = ScriptedResponse::ResetMidBody;
    // Reset after 5 bytes, so the definition arrives incomplete.
    cut.cutAfter = 5;
    b.server.script(definitionPath("Cut"), cut);
    b.server.script(definitionPath("Omega"), ScriptedResponse::ok(definitionFor("Omega")));
    // Old definitions for the failing engines, so the test can show each one is left untouched.
    for (const char *n : {"Missing", "Page", "Huge", "Cut"})
        b.folder.write(QString("edata/%1.kvd").arg(n), kOldDefinition);

    b.w->RzToolbarButton1Click();

    // The list plus all seven definitions: a failure does not stop the requests that follow.
    QCOMPARE(b.targets().size(), 8);
    QCOMPARE(b.boxes.texts(), (QStringList{EngineListUpdate::confirmationText(), "Update Definition!Missing", "Update Definition!Page",
                                           "Update Definition!Huge", "Update Definition!Cut", EngineListUpdate::kCompleteText}));
    // Each failure is an error box, and the update still ends with the information box.
    QCOMPARE(b.kinds(), (QList<Kind>{Kind::Confirmation, Kind::Error, Kind::Error, Kind::Error, Kind::Error, Kind::Information}));
    QCOMPARE(b.folder.read("edata/Alpha.kvd"), definitionFor("Alpha"));
    QCOMPARE(b.folder.read("edata/Omega.kvd"), definitionFor("Omega"));
    // The served body with a "yes" flag and capital scheme is written as it is.
    QCOMPARE(b.folder.read("edata/Flag.kvd"), flag);
    for (const char *n : {"Missing", "Page", "Huge", "Cut"})
        QCOMPARE(b.folder.read(QString("edata/%1.kvd").arg(n)), kOldDefinition);
    // Only Missing is unscripted, and its request is expected to log a 404.
    QVERIFY(b.log().contains("Status: HTTP/1.1 404 Not Found"));
    QCOMPARE(b.w->StatusBar1->panel(2), "Engine Update Complete");
    QCOMPARE(b.quits, 1);
    b.verifyLeftClean();
}

void TestUpdate::capsOfTheWholeUpdate_data()
{
    QTest::addColumn<int>("engineCap");
    QTest::addColumn<qint64>("byteCap");
    QTest::addColumn<qint64>("secondsCap");
    QTest::addColumn<bool>("errorPages"); // every definition an error page served as a success
    QTest::addColumn<int>("fetched");     // definitions requested before the update ends
    QTest::addColumn<QString>("capBox");  // empty: the update completes
    // Twelve engines, each definition 100 bytes, at most 100 bytes per definition; every request
    // takes a minute by the run clock.
    const qint64 hour = 3600;
    // The list and 12 definitions take 13 minutes, 780 seconds, one under the cap; 12 times 100
    // bytes equals the 1200 byte cap.
    QTest::newRow("under every cap") << 12 << qint64(1200) << qint64(13 * 60 + 1) << false << 12 << QString();
    // Ten 100-byte definitions fill the 1000 byte cap, so the eleventh is never requested.
    QTest::newRow("bytes together") << 100 << qint64(1000) << hour << false << 10 << EngineListUpdate::bytesCapText(1000);
    // Refused pages count too: seven make 700 bytes, and an eighth would pass 750.
    QTest::newRow("bytes of refused pages count too") << 100 << qint64(750) << hour << true << 7 << EngineListUpdate::bytesCapText(750);
    QTest::newRow("number of engines") << 5 << qint64(1 << 20) << hour << false << 5 << EngineListUpdate::enginesCapText(5);
    // The list took the first minute; four definitions fill the next four.
    QTest::newRow("time in all") << 100 << qint64(1 << 20) << qint64(5 * 60) << false << 4 << EngineListUpdate::timeCapText(5 * 60);
    // With error pages the list and two pages fill the three-minute cap.
    QTest::newRow("time in all, refused pages") << 100 << qint64(1 << 20) << qint64(3 * 60) << true << 2 << EngineListUpdate::timeCapText(3 * 60);
}

// A list naming many engines cannot make the update write without end: it stops with a box
// between two files when a cap of the whole update is reached, and every file stays whole.
void TestUpdate::capsOfTheWholeUpdate()
{
    QFETCH(int, engineCap);
    QFETCH(qint64, byteCap);
    QFETCH(qint64, secondsCap);
    QFETCH(bool, errorPages);
    QFETCH(int, fetched);
    QFETCH(QString, capBox);
    // What one real update takes at most.
    QCOMPARE(EngineListUpdate::Caps().engines, 10000);
    QCOMPARE(EngineListUpdate::Caps().seconds, 15 * 60);
    EngineListUpdate::Caps caps;
    // Per-definition cap of 100 bytes, which each body below exactly meets.
    caps.definitionBytes = 100;
    caps.totalDefinitionBytes = byteCap;
    caps.engines = engineCap;
    caps.seconds = secondsCap;
    EngineListUpdate::setCapsForTests(&caps);
    // Resets the caps on every exit from the test, including a failed QCOMPARE returning early.
    struct Restore
    {
        ~Restore() { EngineListUpdate::setCapsForTests(nullptr); }
    } restore;

    Bench b;
    QList<QByteArray> names;
    for (int i = 0; i < 12; ++i) {
        names << "E" + QByteArray::number(i);
        // Either an error page or a definition beginning, padded with 'x' and CRLF to 100 bytes;
        // e.g. "<html>\r\n<body>" is 14 bytes, so 84 'x' are added.
        QByteArray body = errorPages ? "<html>\r\n<body>" : "1\r\nhttp://" + names.last() + ".example/?u=#H&p=";
        body += QByteArray(100 - 2 - body.size(), 'x') + "\r\n";
        QCOMPARE(body.size(), 100);
        b.server.script(definitionPath(names.last()), ScriptedResponse::ok(body));
        // Each engine starts with the old definition, so those never fetched or refused can be
        // checked unchanged.
        b.folder.write("edata/" + QString::fromLatin1(names.last()) + ".kvd", kOldDefinition);
    }
    const QByteArray list = listOf(names);
    b.server.script(listPath(), ScriptedResponse::ok(list));
    MinuteClock clock;
    // Each request moves the clock on one minute: the list ends at 9:01, the first definition at
    // 9:02.
    connect(&b.server, &ScriptedHttpServer::requestReceived, &b.server, [&] { clock.at = clock.at.addSecs(60); });

    b.w->RzToolbarButton1Click();

    QCOMPARE(b.targets().size(), 1 + fetched);
    // Caps only stop definitions; the new list is written and shown in full.
    QCOMPARE(b.folder.read("engines/engines.txt"), list);
    QCOMPARE(b.captions().size(), 12);
    for (int i = 0; i < 12; ++i) {
        const QByteArray file = b.folder.read("edata/E" + QString::number(i) + ".kvd");
        // Only the first fetched definitions are replaced, and only when they are real
        // definitions; refused pages keep the old file.
        if (i < fetched && !errorPages)
            QVERIFY(file.startsWith("1\r\nhttp://E" + QByteArray::number(i) + ".example/"));
        else
            QCOMPARE(file, kOldDefinition);
    }
    const QStringList texts = b.boxes.texts();
    QCOMPARE(texts.first(), EngineListUpdate::confirmationText());
    // Each refused page gives its own error box; no real definition gives one.
    QCOMPARE(texts.filter(QRegularExpression("^Update Definition!")).size(), errorPages ? fetched : 0);
    if (capBox.isEmpty()) {
        QCOMPARE(texts.last(), EngineListUpdate::kCompleteText);
        QCOMPARE(b.quits, 1);
    } else {
        QCOMPARE(texts.last(), capBox);
        // Reaching a cap ends with an error box, the status "Engine Update Stopped" and no quit.
        QCOMPARE(b.boxes.boxes.last().kind, Kind::Error);
        QCOMPARE(b.w->StatusBar1->panel(2), QString("Engine Update Stopped"));
        QCOMPARE(b.quits, 0);
    }
    // No temporary file stays in edata, even when the update stopped between two files.
    QVERIFY(!QDir(b.folder.file("edata")).entryList(QDir::Files).join(' ').contains(".tmp"));
    b.verifyLeftClean();
}

// Many broken definitions: a box for each of the first 20, then one box with the count of the rest.
void TestUpdate::manyFailuresFewBoxes()
{
    Bench b;
    QList<QByteArray> names;
    for (int i = 0; i < 26; ++i)
        names << "Gone" + QByteArray::number(i);
    names << "Good";
    b.server.script(listPath(), ScriptedResponse::ok(listOf(names)));
    b.server.script(definitionPath("Good"), ScriptedResponse::ok(definitionFor("Good")));
    b.w->RzToolbarButton1Click();
    QStringList expected{EngineListUpdate::confirmationText()};
    for (int i = 0; i < 20; ++i)
        expected << "Update Definition!Gone" + QString::number(i);
    // After twenty per-engine boxes the remaining six failures are reported in one box with their
    // count.
    expected << "The definitions of 6 more engines could not be updated either; those engines keep the definitions they had."
             << EngineListUpdate::kCompleteText;
    QCOMPARE(b.boxes.texts(), expected);
    // Index 21 is the summary box: 0 is the confirmation and 1 to 20 are the single failures.
    QCOMPARE(b.boxes.boxes[21].kind, Kind::Error);
    // Every failing definition is still requested; only the boxes are limited.
    QCOMPARE(b.targets().size(), 1 + 27);
    QCOMPARE(b.folder.read("edata/Good.kvd"), definitionFor("Good"));
    QCOMPARE(b.quits, 1);
    b.verifyLeftClean();
}

void TestUpdate::commandsHeldBackDuringUpdate()
{
    Bench b;
    b.server.script(listPath(), ScriptedResponse::ok(listOf({"Alpha"})));
    b.server.script(definitionPath("Alpha"), ScriptedResponse::ok(definitionFor("Alpha")));
    int checks = 0;
    // Runs on each of the two requests, while the update is in progress.
    connect(&b.server, &ScriptedHttpServer::requestReceived, &b.server, [&] {
        ++checks;
        TForm1 &w = *b.w;
        QVERIFY(w.engineUpdateRunning());
        QVERIFY(QGuiApplication::overrideCursor());
        // The download target is set only during a download; verifyLeftClean checks it is cleared
        // afterwards.
        QVERIFY(!w.geturl->LocalFile.isEmpty());
        for (QWidget *c : {(QWidget *)w.RzToolbarButton1, (QWidget *)w.SpeedButton19, (QWidget *)w.SpeedButton21, (QWidget *)w.SpeedButton28,
                           (QWidget *)w.SpeedButton1, (QWidget *)w.SpeedButton3, (QWidget *)w.submit, (QWidget *)w.vbutton})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        for (QAction *a : {w.Next2, w.SearchEngineVerification1, w.Submit1, w.Verify1, w.RefreshfromtheFrontPageEditor1, w.Submis1, w.Submissions1})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w.File1->isEnabled() && !w.Edit1->isEnabled() && !w.History1->isEnabled());
        // Neither a second update nor a run starts, whichever way it is asked for.
        const int boxes = b.boxes.boxes.size();
        w.RzToolbarButton1->click();
        // Calling the slot directly skips the disabled button, so the update itself must refuse to
        // start again.
        w.RzToolbarButton1Click();
        w.submit->click();
        w.Submit1->trigger();
        w.SpeedButton19->click();
        // No new box means none of these attempts started an update or a run.
        QCOMPARE(b.boxes.boxes.size(), boxes);
    });
    b.w->RzToolbarButton1Click();
    // Two checks: once at the list request and once at Alpha's.
    QCOMPARE(checks, 2);
    QCOMPARE(b.targets().size(), 2);
    QCOMPARE(b.quits, 1);
    b.verifyLeftClean();
}

// The run holds the update back, whichever way it is asked for.
void TestUpdate::updateDisabledDuringRun()
{
    // A run clock with fixed time whose pauses call a hook, so the test can act while the run
    // waits.
    class Clock : public RunClock
    {
    public:
        Clock() { setRunClock(this); }
        ~Clock() override { setRunClock(nullptr); }
        QDateTime now() override { return QDateTime(QDate(2024, 3, 7), QTime(9, 5)); }
        void pause(int ms) override
        {
            if (onPause)
                onPause(ms);
        }
        std::function<void(int)> onPause;
    } clock;
    Bench b;
    b.server.script(listPath(), ScriptedResponse::ok(listOf({"Alpha"})));
    // Alpha's definition points at the scripted server's /submit path, so the run's request is
    // recorded.
    b.folder.write("edata/Alpha.kvd", "0\r\n" + b.server.url("/submit").toLatin1() + "\r\n");
    b.w->enginesavail->setChecked(1, true);
    b.w->SpeedButton22Click();
    // No is the answer to the box at the end of the run.
    b.boxes.answers = {Messages::Button::No}; // no report at the end
    int checks = 0;
    clock.onPause = [&](int ms) {
        // Only 500 ms pauses are used as the point at which to try starting the update.
        if (ms != 500)
            return;
        ++checks;
        QVERIFY(b.w->submissionRunning());
        QVERIFY(!b.w->RzToolbarButton1->isEnabled());
        b.w->RzToolbarButton1->click();
        // Both the disabled button and the direct slot call must leave the update unstarted.
        b.w->RzToolbarButton1Click();
    };
    b.w->submitClick();
    QCOMPARE(checks, 1);
    // Only the run's request was made; the engine list was never asked for.
    QCOMPARE(b.targets(), QList<QByteArray>{"/submit"});
    QVERIFY(!b.boxes.texts().contains(EngineListUpdate::confirmationText()));
    QCOMPARE(b.folder.read("engines/engines.txt"), kOldList);
    // After the run the button is enabled again.
    QVERIFY(b.w->RzToolbarButton1->isEnabled());
}

// Closing the window stops the update at a safe point: the download in progress is dropped and
// every file stays whole; the window closes once the update has returned.
void TestUpdate::closingStopsUpdate()
{
    Bench b;
    b.server.script(listPath(), ScriptedResponse::ok(listOf({"Alpha", "Beta"})));
    // Alpha's request never gets an answer, so the update is still waiting when the window is
    // asked to close.
    ScriptedResponse slow = ScriptedResponse::ended(ScriptedResponse::Hang);
    b.server.script(definitionPath("Alpha"), slow);
    b.w->show();
    // Starts true, so the check below fails both if close was accepted and if the handler never
    // ran.
    bool closed = true;
    connect(&b.server, &ScriptedHttpServer::requestReceived, &b.server, [&](const RecordedRequest &r) {
        if (r.target == definitionPath("Alpha"))
            closed = b.w->close();
    });
    b.w->RzToolbarButton1Click();
    QVERIFY(!closed);
    QCOMPARE(b.targets(), (QList<QByteArray>{listPath(), definitionPath("Alpha")}));
    // Only the confirmation box: stopping on close raises no error or completion box.
    QCOMPARE(b.boxes.texts(), QStringList{EngineListUpdate::confirmationText()});
    // The dropped download leaves Alpha's old definition whole, and Beta is never requested.
    QCOMPARE(b.folder.read("edata/Alpha.kvd"), kOldDefinition);
    QCOMPARE(b.quits, 0);
    b.verifyLeftClean();
    // The window closes later, after the update has returned, so the test waits on the event loop.
    QTRY_VERIFY(!b.w->isVisible());
}

// The moc output for TestUpdate is included below because the class is declared in this file.
QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
