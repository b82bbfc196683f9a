/*
 * Checks the submission feature with Qt Test, first through its pure helpers (engine category
 * codes, value encoding, progress rounding, history file names, encoding and locking, log line
 * display) and then through whole runs against a ScriptedHttpServer on this host. Most runs go
 * through Bench, which sets up a TempProgramFolder, recorded message boxes, a FakeFrontPage and a
 * FakeClock before it creates the main window. FakeClock registers itself as the run clock, so
 * pauses cost no real time, and its onPause hook lets a test look at or act on the window in the
 * middle of a run. Each FakeClock starts at 9:05:00 on 7 March 2024 and the runs here pause for
 * far less than a minute, so their logs are expected in history/Sub-0307240905.qpx. A modal hook
 * on ReportWindow captures reports instead of showing them and is cleared after every test.
 */
#include "codec.h"
#include "enginecategory.h"
#include "fakedialogs.h"
#include "fakes.h"
#include "httpserver.h"
#include "programfolder.h"
#include "reportwindows.h"
#include "runclock.h"
#include "safewrite.h"
#include "historyviewer.h"
#include "submissionrun.h"
#include "mainwindow.h"
#include "textlines.h"
#include "httpclient.h"
#include "widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "gridwidgets.h"

namespace {
// Page text handed to the scripted page source; its lines end in CR LF.
const QByteArray kPage = "<html>\r\n<head>\r\n<title>Sample</title>\r\n</head>\r\n<body>x</body>\r\n</html>\r\n";
// Top page address of every Bench; tests expect it in SubmissionValues['H'] and after the engine
// name in each "Set Current file to" line, unless CheckBox1 and Edit2 give another address.
const QString kPageUrl = QStringLiteral("http://www.example.com/index.htm");
// E-mail meta value of every Bench, so a run's log opens with "E-Mail: " followed by this address.
const QString kMail = QStringLiteral("me@example.com");
// Line logged after an engine whose request failed: a 404, a refused connection, or any status
// code outside 100-499 (see oddStatusCodesLoggedAsSent).
const QString kFailed = QStringLiteral("Submission Failed: Engine Did Not Respond, An Error Has Occurred!");
// Line logged in place of an engine's block when its definition cannot be used: no .kvd file at
// all, or a template ending in a bare "#". No empty line, no "Set Current file" line and no
// request come with it.
const QString kDefError = QStringLiteral("ERROR Opening Engine Definition");

// Time stands still but for the pauses, which take no time at all.
class FakeClock : public RunClock
{
public:
    // The registration lasts as long as this object. The destructor sets the run clock to null
    // whatever was registered after it.
    FakeClock() { setRunClock(this); }
    ~FakeClock() override { setRunClock(nullptr); }
    // Returns t unchanged, so the time moves only by pause and never by the real time a test
    // takes.
    QDateTime now() override { return t; }
    // Records the wait, moves t forward and only then calls onPause. Inside the hook now() already
    // reads the later time, and the run is paused at that point, so a hook can read widgets, click
    // Cancel or close the window mid-run.
    void pause(int ms) override
    {
        pauses << ms;
        t = t.addMSecs(ms);
        if (onPause)
            onPause(ms);
    }
    // A run that pauses for less than 60000 ms in total stays in minute 09:05, which the history
    // file name Sub-0307240905.qpx encodes as month, day, two-digit year, hour and minute.
    QDateTime t{QDate(2024, 3, 7), QTime(9, 5, 0)};
    // Every wait in call order. Tests count the 500 ms waits, one for each engine whose request
    // was sent.
    QList<int> pauses;
    // Empty unless a test sets it; pause checks it before calling.
    std::function<void(int)> onPause;
};

// A main window on a test program folder and a scripted FrontPage.
struct Bench
{
    // Members are built in declaration order before this body runs: folder, boxes, fp and clock.
    // The window is created last, once all of them exist.
    Bench()
    {
        // Gives the run its category Autos and e-mail kMail; tests later expect cs to read "Autos"
        // and each log to open with this address.
        fp.meta = {{"s-cat", "Autos"}, {"s-email", kMail}, {"sauth", "Jane"}, {"sdesc", "Desc"}, {"stit", "Title"}, {"skey", "k"}};
        fp.topPageUrl = kPageUrl;
        fp.pageText = kPage;
        w = std::make_unique<TForm1>();
        // Drops whatever boxes building the window raised, so a test's box counts cover only its
        // own actions.
        boxes.clear();
    }
    // Ticks the engines in step 2 and goes to step 3 by Next; the run's own reset rebuilds the
    // selection from the same ticks.
    void select(const QStringList &engines)
    {
        // Appended after the rows the list holds, and ticked.
        TAdvListView *list = w->enginesavail;
        // setListData replaces the whole grid, so the rows already listed are copied out first
        // with their name, URL column and tick, and written back ahead of the new engines.
        const int had = list->itemCount();
        QList<bool> ticks;
        // Two columns, engine name and URL, with room for the old rows and the new ones.
        GridData rows(2, had + int(engines.size()));
        for (int r = 0; r < had; ++r) {
            rows.setCell(0, r, list->caption(r));
            rows.setCell(1, r, list->subItem(r, 1));
            ticks.append(list->isChecked(r));
        }
        for (int i = 0; i < engines.size(); ++i) {
            rows.setCell(0, had + i, engines[i]);
            // Only fills the URL column. In these tests the requests go to the addresses written
            // by define into edata, never to this text.
            rows.setCell(1, had + i, "http://" + engines[i]);
            ticks.append(true);
        }
        // The grid data carries no ticks, so they are restored row by row after it is set, in the
        // same order as the rows.
        list->setListData(rows);
        for (int r = 0; r < ticks.size(); ++r)
            list->setChecked(r, ticks[r]);
        // Next from step 2. Ticks take effect only here: the reset that follows rebuilds
        // ActiveEngines from them (see ticksTakeEffectThroughNext).
        w->SpeedButton22Click();
    }
    void define(const QString &engine, const QByteArray &usesCategories, const QString &engineString)
    {
        // Writes edata/<engine>.kvd as two CR LF lines, the flag and then the URL template. For
        // example, define("A", "0", url) gives "0\r\n<url>\r\n". With flag "1", #F goes through
        // the engine's category code: NetCrawler sends LIFESTYLE/AUTOS for Autos.
        folder.write("edata/" + engine + ".kvd", usesCategories + "\r\n" + engineString.toLatin1() + "\r\n");
    }
    QStringList log() const
    {
        // The activity monitor's text split on line feeds. An empty memo gives an empty list,
        // because splitting "" would give one empty line.
        const QString t = w->Memo1->toPlainText();
        return t.isEmpty() ? QStringList() : t.split('\n');
    }
    // Plain files in the history folder, sorted by name; empty when no run saved anything.
    QStringList historyFiles() const { return QDir(folder.file("history")).entryList(QDir::Files, QDir::Name); }

    // Members are destroyed in reverse order: the window first, then the clock clears the run
    // clock, and the folder goes last, after everything that might still use it.
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    FakeClock clock;
    std::unique_ptr<TForm1> w;
};

// Each line as Latin-1 followed by CR LF, the last line included. For example {"a", ""} gives
// "a\r\n\r\n". This matches a history file whose text needs no other encoding.
QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}
} // namespace

class TestSubmission : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's test mode sends standard-path lookups to test locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        setApplicationTitle("Sembrit");
        // One Form3 serves the whole suite; preSubmissionReport fills it before a run to check
        // that earlier text is not carried into a new report.
        Form3 = new TForm3;
    }
    void cleanupTestCase()
    {
        delete Form3;
        Form3 = nullptr;
    }
    // Runs after every test. A hook left in place would hold a lambda that refers to the locals of
    // a test that has already returned.
    void cleanup() { ReportWindow::setShowModalHookForTests({}); }

    // Pure helpers and history saving first, then window commands before a run, then whole runs.
    // Qt Test runs each slot in order, once for every row of its _data slot.
    void engineCategoryTable_data();
    void engineCategoryTable();
    void engineCategoryPassesOthersUnchanged_data();
    void engineCategoryPassesOthersUnchanged();
    void valueEncoding_data();
    void valueEncoding();
    void progressRoundsHalfToEven_data();
    void progressRoundsHalfToEven();
    void historyFile();
    void historyFileEncoding_data();
    void historyFileEncoding();
    void historyFileFailures();
    void logLinesShowControlsVisibly_data();
    void logLinesShowControlsVisibly();
    void concurrentSavesKeepEveryLog();
    void usersSharingTheFolderKeepEveryLog_data();
    void usersSharingTheFolderKeepEveryLog();

    void submitWithoutEngines();
    void submitWithoutEmail();
    void preSubmissionReport_data();
    void preSubmissionReport();
    void changeFileNameAndPrevious();
    void ticksTakeEffectThroughNext();

    void runStepByStep();
    void runAgainstLocalServer();
    void definitionUrlReachesEngineAsWritten();
    void oddStatusCodesLoggedAsSent();
    void runCountsOnlySentEngines_data();
    void runCountsOnlySentEngines();
    void historyKeepsTheLogAsShown();
    void controlCharactersNeverReachTheHistory();
    void forgedReasonReadsBackAsLogged();
    void historyRefusals_data();
    void historyRefusals();
    void cancelDuringSlowResponse();
    void commandsHeldBackDuringRun();
    void closingDuringRun();
};

// Reads one row per line from the fixture: engine, category and expected code, separated by tabs.
// The category may be empty and is then named "(none)" in the row title.
void TestSubmission::engineCategoryTable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("code");
    QFile f(QStringLiteral(SUBMISSION_FIXTURES "enginecategories.tsv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    int rows = 0;
    QSet<QString> engines;
    while (!f.atEnd()) {
        // chopped(1) removes exactly one character, so every line, the last one included, must end
        // in a single line feed and not CR LF.
        const QList<QByteArray> cells = f.readLine().chopped(1).split('\t');
        QCOMPARE(cells.size(), 3);
        const QString engine = QString::fromLatin1(cells[0]);
        engines << engine;
        QTest::addRow("%s / %s", cells[0].constData(), cells[1].isEmpty() ? "(none)" : cells[1].constData())
            << engine << QString::fromLatin1(cells[1]) << QString::fromLatin1(cells[2]);
        ++rows;
    }
    // Guards the size of the fixture: 13 distinct engines and 260 rows in all, which is 13 × 20.
    QCOMPARE(engines.size(), 13);
    QCOMPARE(rows, 13 * 20);
}

void TestSubmission::engineCategoryTable()
{
    QFETCH(QString, engine);
    QFETCH(QString, category);
    QFETCH(QString, code);
    QCOMPARE(EngineCategory(engine, category), code);
}

// Inputs missing from the table come back as given. Engine and category must match exactly in case
// and without extra blanks, and a lone blank is not treated as an empty category.
void TestSubmission::engineCategoryPassesOthersUnchanged_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("expected");
    QTest::newRow("other engine") << "AltaSearch" << "Autos" << "Autos";
    QTest::newRow("other engine, no category") << "AltaSearch" << "" << "";
    QTest::newRow("unknown category") << "NetCrawler" << "Music" << "Music";
    QTest::newRow("unknown category, another engine") << "Thunder" << "Music" << "Music";
    QTest::newRow("engine in another case") << "netcrawler" << "Autos" << "Autos";
    QTest::newRow("engine with a trailing blank") << "NetCrawler " << "Autos" << "Autos";
    QTest::newRow("category in another case") << "NetCrawler" << "Lifestyle" << "Lifestyle";
    QTest::newRow("category with a trailing blank") << "Jayde" << "Autos " << "Autos ";
    QTest::newRow("a blank is no empty category") << "Thunder" << " " << " ";
    // A mapped engine gets the table's code even where that code reads like another category's
    // name.
    QTest::newRow("code that is a category name") << "Pengs" << "Entertainment" << "Sports";
}

void TestSubmission::engineCategoryPassesOthersUnchanged()
{
    QFETCH(QString, engine);
    QFETCH(QString, category);
    QFETCH(QString, expected);
    QCOMPARE(EngineCategory(engine, category), expected);
}

void TestSubmission::valueEncoding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "abc-XYZ_09.~" << "abc-XYZ_09.~";
    QTest::newRow("kept as written") << "T17=1 ../a:b,c?d;e@f!$'()*[]" << "T17=1%20../a:b,c?d;e@f!$'()*[]";
    QTest::newRow("splitters") << "a&b#c+d%e" << "a%26b%23c%2Bd%25e";
    QTest::newRow("markup and quotes") << "<\"x\">" << "%3C%22x%22%3E";
    QTest::newRow("the rest") << "\\^`{|}" << "%5C%5E%60%7B%7C%7D";
    QTest::newRow("controls") << QString("a\r\nb\tc") + QChar(0) + QChar(0x7F) << "a%0D%0Ab%09c%00%7F";
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("Caf\u00e9 \u20ac") << "Caf%C3%A9%20%E2%82%AC";
    QTest::newRow("empty") << "" << "";
}

void TestSubmission::valueEncoding()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(SubmissionRun::encodeValue(value), encoded);
}

// The percent is position × 100 / total, with halves rounded to even. For a total of 8: 1 gives
// 12.5 → 12, 3 gives 37.5 → 38, 5 gives 62.5 → 62 and 7 gives 87.5 → 88. For a total of 3, 2 gives
// 66.7 → 67.
void TestSubmission::progressRoundsHalfToEven_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("8") << 8 << QList<int>{12, 25, 38, 50, 62, 75, 88, 100};
    QTest::newRow("3") << 3 << QList<int>{33, 67, 100};
    QTest::newRow("1") << 1 << QList<int>{100};
    QTest::newRow("40") << 40 << QList<int>{2, 5, 8, 10, 12}; // 2.5 -> 2, 7.5 -> 8, 12.5 -> 12
}

void TestSubmission::progressRoundsHalfToEven()
{
    QFETCH(int, total);
    QFETCH(QList<int>, values);
    // Positions are counted from 1, so the last engine always reaches 100.
    for (int k = 0; k < values.size(); ++k)
        QCOMPARE(SubmissionRun::progressPercent(k + 1, total), values[k]);
}

void TestSubmission::historyFile()
{
    TempProgramFolder folder;
    const QDateTime when(QDate(2009, 12, 31), QTime(23, 7, 59));
    // Seconds are left out of the name: 23:07:59 on 31 December 2009 gives 12 31 09 23 07.
    QCOMPARE(SubmissionRun::historyFileName(when), QString("Sub-1231092307.qpx"));
    QCOMPARE(SubmissionRun::historyFileName(QDateTime(QDate(2024, 1, 2), QTime(3, 4))), QString("Sub-0102240304.qpx"));

    const QStringList first{"E-Mail: a@b", "", "Set Current file to: X: http://h/", "Status: HTTP/1.1 200 OK"};
    const QString path = SubmissionRun::saveHistoryFile(folder.path(), first, when);
    QCOMPARE(QFileInfo(path).fileName(), QString("Sub-1231092307.qpx"));
    QCOMPARE(folder.read("history/Sub-1231092307.qpx"), crlf(first));

    // The same minute again: the earlier log stays, the later one follows an empty line.
    const QStringList second{"E-Mail: a@b", "", "Set Current file to: Y: http://h/", kFailed};
    // 23:07:29 is still minute 23:07, so this log is added to the first file and does not start a
    // new one.
    SubmissionRun::saveHistoryFile(folder.path(), second, when.addSecs(-30));
    QCOMPARE(folder.read("history/Sub-1231092307.qpx"), crlf(first) + "\r\n" + crlf(second));
    // An earlier file without a final line end still gets its lines kept apart.
    folder.write("history/Sub-1231092308.qpx", "old");
    // 23:08:59 falls in the next minute, which matches the planted file "...2308".
    SubmissionRun::saveHistoryFile(folder.path(), {"new"}, when.addSecs(60));
    QCOMPARE(folder.read("history/Sub-1231092308.qpx"), QByteArray("old\r\n\r\nnew\r\n"));
    // The folder is matched without regard to case, as the history viewer finds it.
    QVERIFY(QDir(folder.path()).rename("history", "History"));
    SubmissionRun::saveHistoryFile(folder.path(), {"x"}, when.addSecs(120));
    QCOMPARE(folder.read("History/Sub-1231092309.qpx"), QByteArray("x\r\n"));
}

// The rows show the choice of encoding. Windows-1252 is used when it can hold every character and
// its bytes could not also be read as UTF-8 text. Otherwise UTF-8 is used, and earlier runs of the
// same file are rewritten in it. A file that already holds bytes that are not UTF-8 stays
// Windows-1252.
void TestSubmission::historyFileEncoding_data()
{
    QTest::addColumn<QStringList>("earlier"); // a run of the same minute saved first; empty: none
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    const QString cafe = QString::fromUtf8("E-Mail: caf\u00e9\u20ac");
    // Windows-1252 bytes for cafe, including the CR LF line end.
    const QByteArray cafe1252 = "E-Mail: caf\xe9\x80\r\n";
    const QByteArray cafeUtf8 = "E-Mail: caf\xc3\xa9\xe2\x82\xac\r\n";
    const QString wide = QString::fromUtf8("Set Current file to: X: http://\u4f8b\u3048.jp/\U0001F600");
    const QByteArray wideUtf8 = "Set Current file to: X: http://\xe4\xbe\x8b\xe3\x81\x88.jp/\xf0\x9f\x98\x80\r\n";
    // A reason sent as UTF-8 for "\u00e2\u20ac\u00a8": in Windows-1252 E2 80 A8, which read as UTF-8 is U+2028.
    const QString forged = QString::fromUtf8("Status: HTTP/1.1 200 \u00e2\u20ac\u00a8Status: HTTP/1.1 500 FORGED");
    const QByteArray forgedUtf8 = "Status: HTTP/1.1 200 \xc3\xa2\xe2\x82\xac\xc2\xa8Status: HTTP/1.1 500 FORGED\r\n";
    const QString ete = QString::fromUtf8("E-Mail: \u00c3\u00a9t\u00c3\u00a9"); // C3 A9 74 C3 A9 in Windows-1252
    const QByteArray eteUtf8 = "E-Mail: \xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9\r\n";
    QTest::newRow("Windows-1252 when it holds everything") << QStringList() << QStringList{cafe} << cafe1252;
    QTest::newRow("UTF-8 for the whole file otherwise") << QStringList() << QStringList{cafe, wide} << cafeUtf8 + wideUtf8;
    QTest::newRow("UTF-8 where Windows-1252 would read as U+2028") << QStringList() << QStringList{forged} << forgedUtf8;
    QTest::newRow("UTF-8 where Windows-1252 would read as other letters") << QStringList() << QStringList{ete} << eteUtf8;
    QTest::newRow("Windows-1252 run, then one that needs UTF-8: the earlier turns UTF-8")
        << QStringList{cafe} << QStringList{wide} << cafeUtf8 + "\r\n" + wideUtf8;
    QTest::newRow("forged reason, then a run that needs UTF-8") << QStringList{forged} << QStringList{wide} << forgedUtf8 + "\r\n" + wideUtf8;
    // The file as a whole is no valid UTF-8, so the viewer reads all of it as Windows-1252.
    QTest::newRow("Windows-1252 run, then the forged reason: Windows-1252")
        << QStringList{cafe} << QStringList{forged} << cafe1252 + "\r\nStatus: HTTP/1.1 200 \xe2\x80\xa8Status: HTTP/1.1 500 FORGED\r\n";
    QTest::newRow("UTF-8 run, then one Windows-1252 would hold: UTF-8")
        << QStringList{forged} << QStringList{cafe} << forgedUtf8 + "\r\n" + cafeUtf8;
    QTest::newRow("Windows-1252 run, then one whose bytes alone pass for UTF-8: Windows-1252")
        << QStringList{cafe} << QStringList{ete} << cafe1252 + "\r\nE-Mail: \xc3\xa9t\xc3\xa9\r\n";
    QTest::newRow("after a plain run, Windows-1252") << QStringList{"old"} << QStringList{cafe} << "old\r\n\r\n" + cafe1252;
    QTest::newRow("after a plain run, UTF-8 where needed") << QStringList{"old"} << QStringList{forged} << "old\r\n\r\n" + forgedUtf8;
}

// A log is never refused for its characters, and the history viewer reads every file back as
// the text that was logged, whatever the runs of its minute held.
void TestSubmission::historyFileEncoding()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    TempProgramFolder folder;
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5));
    // The earlier run is saved at the same minute, so lines follows it in the same file after an
    // empty line.
    if (!earlier.isEmpty())
        SubmissionRun::saveHistoryFile(folder.path(), earlier, when);
    SubmissionRun::saveHistoryFile(folder.path(), lines, when);
    QCOMPARE(folder.read("history/Sub-0307240905.qpx"), bytes);

    RecordingMessages boxes;
    FakeFileDialogs dialogs;
    // The name the fake open dialog returns; SpeedButton39Click opens the file named by it.
    dialogs.typed = {"Sub-0307240905.qpx"};
    Tsubhist viewer;
    viewer.SpeedButton39Click();
    // The viewer is expected to show the earlier run, one empty separating line, then the new run,
    // with lines joined by single line feeds.
    const QStringList shown = earlier.isEmpty() ? lines : earlier + QStringList{QString()} + lines;
    QCOMPARE(viewer.Memo12->reportText(), shown.join('\n'));
    // No box: the viewer read the file without reporting a problem.
    QVERIFY(boxes.boxes.isEmpty());
}

void TestSubmission::historyFileFailures()
{
    TempProgramFolder folder;
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5));
    // The run does not create the folder.
    QVERIFY(QDir(folder.path()).rmdir("history"));
    try {
        SubmissionRun::saveHistoryFile(folder.path(), {"x"}, when);
        QFAIL("no error");
    } catch (const EFileError &e) {
        // The error text has to name the file it could not save.
        QVERIFY2(e.message().contains("Sub-0307240905.qpx"), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(folder.file("history")));
}

void TestSubmission::logLinesShowControlsVisibly_data()
{
    // C0 controls become the matching Control Pictures character (U+2400 plus the code) and DEL
    // becomes U+2421. C1 controls, U+2028, U+2029 and U+FDD0/U+FDD1 become <U+XXXX>.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("tab") << "a\tb" << QString::fromUtf8("a\u2409b");
    QTest::newRow("Ctrl-Z") << "HTTP/1.1 200 OK\x1a" << QString::fromUtf8("HTTP/1.1 200 OK\u241a");
    QTest::newRow("CR and LF") << "200 OK\r\nStatus: x" << QString::fromUtf8("200 OK\u240d\u240aStatus: x");
    QTest::newRow("NUL, ESC and DEL") << QString::fromLatin1(QByteArrayLiteral("\0\x1b[2J\x7f")) << QString::fromUtf8("\u2400\u241b[2J\u2421");
    QTest::newRow("C1 control") << QString::fromUtf8("a\u0085b") << "a<U+0085>b";
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c") << "a<U+2028>b<U+2029>c";
    QTest::newRow("what Qt's boxes take as frame breaks") << QString::fromUtf8("a\ufdd0b\ufdd1") << "a<U+FDD0>b<U+FDD1>";
    // Everything else passes unchanged, including a no-break space and a literal U+2400.
    QTest::newRow("every other character as it is") << QString::fromUtf8("caf\u00e9 \u4e2d\u00a0\u2400\U0001F600")
                                                    << QString::fromUtf8("caf\u00e9 \u4e2d\u00a0\u2400\U0001F600");
}

void TestSubmission::logLinesShowControlsVisibly()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(activityLogLine(text), line);
}

// Runs of several processes that end in the same minute take turns on the one history file:
// every log of every process is in it.
void TestSubmission::concurrentSavesKeepEveryLog()
{
    TempProgramFolder folder;
    // 8 processes each saving 12 logs, all stamped 9:05:30 by historysaver, so all 96 logs target
    // the same file at once.
    constexpr int processes = 8;
    constexpr int saves = 12;
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int p = 0; p < processes; ++p) {
        savers.push_back(std::make_unique<QProcess>());
        savers.back()->start(HISTORY_SAVER, {folder.path(), QString::number(p), QString::number(saves)});
    }
    for (const auto &saver : savers) {
        // Up to two minutes per process. A non-zero exit carries the saver's error text from
        // stderr into the failure message.
        QVERIFY(saver->waitForFinished(120000));
        QVERIFY2(saver->exitStatus() == QProcess::NormalExit && saver->exitCode() == 0, saver->readAllStandardError().constData());
    }
    // Decoded as Windows-1252, which fits here because every saved line is ASCII.
    const QStringList lines = splitTextLines(cp1252::decode(folder.read("history/Sub-0307240905.qpx")));
    QStringList missing;
    for (int p = 0; p < processes; ++p)
        for (int i = 0; i < saves; ++i)
            if (lines.count(QString("run %1/%2").arg(p).arg(i)) != 1)
                missing << QString("%1/%2").arg(p).arg(i);
    QVERIFY2(missing.isEmpty(), qPrintable("lost: " + missing.join(' ')));
    // Every log has two lines and consecutive logs are separated by one empty line: 96 × 2 + 95 =
    // 287, which is 96 × 3 − 1.
    QCOMPARE(lines.size(), processes * saves * 3 - 1);
}

// In an install for all users the history folder is written by several users; a file one user's
// run began in a minute is extended by another user's run of that minute.
void TestSubmission::usersSharingTheFolderKeepEveryLog_data()
{
    // Mode set on the history folder before the save. The rows show that a file or lock gets group
    // or other write permission when the folder grants it to them, even under a 077 umask: 0777
    // gives 0666 and 02775 gives 0664. Otherwise the modes follow the umask: 0755 with 022 gives
    // 0644, and 0700 with 077 gives 0600.
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<uint>("umask");
    QTest::addColumn<uint>("fileMode");
    QTest::addColumn<uint>("lockMode");
    QTest::addColumn<uint>("otherGroup"); // the other user's group: the folder's own when it is a group's
    QTest::newRow("folder all users may write") << 0777u << 022u << 0666u << 0644u << 65534u;
    QTest::newRow("folder all users may write, private umask") << 0777u << 077u << 0666u << 0644u << 65534u;
    QTest::newRow("folder of a group") << 02775u << 022u << 0664u << 0644u << 65534u;
    QTest::newRow("folder of one user") << 0755u << 022u << 0644u << 0644u << 0u;
    // An otherGroup of 0 marks rows where no second user can reach the file, so only the modes are
    // checked.
    QTest::newRow("folder of one user, private umask") << 0700u << 077u << 0600u << 0600u << 0u;
}

void TestSubmission::usersSharingTheFolderKeepEveryLog()
{
    QFETCH(uint, folderMode);
    QFETCH(uint, umask);
    QFETCH(uint, fileMode);
    QFETCH(uint, lockMode);
    QFETCH(uint, otherGroup);
    TempProgramFolder folder;
    const QByteArray history = QFile::encodeName(folder.file("history"));
    // Changing a folder's group to 65534 and running as another user both need root, so those
    // parts run only under an effective user id of 0.
    const bool root = ::geteuid() == 0;
    if (root && otherGroup != 0)
        QCOMPARE(::chown(history.constData(), uid_t(-1), gid_t(otherGroup)), 0);
    QCOMPARE(::chmod(history.constData(), mode_t(folderMode)), 0);
    // The process-wide umask has to be restored on both paths. QFAIL returns from this function at
    // once, so the catch restores it before failing.
    const mode_t oldMask = ::umask(mode_t(umask));
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 10));
    try {
        SubmissionRun::saveHistoryFile(folder.path(), {"run mine"}, when);
    } catch (const Exception &e) {
        ::umask(oldMask);
        QFAIL(qPrintable(e.message()));
    }
    ::umask(oldMask);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder.file("history/Sub-0307240905.qpx")).constData(), &st), 0);
    // & 07777 also keeps the setuid, setgid and sticky bits, so a file that wrongly took on such a
    // bit fails the comparison.
    QCOMPARE(uint(st.st_mode & 07777), fileMode);
    // The save also leaves the lock file in the history folder, with its own mode.
    QCOMPARE(::stat(QFile::encodeName(folder.file("history/.history.lock")).constData(), &st), 0);
    QCOMPARE(uint(st.st_mode & 07777), lockMode);

    // Another user's run of the same minute, where the suite may take another user's part.
    if (!root || otherGroup == 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        return;
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0); // the way in
    QProcess saver;
    // historysaver runs as user 65533 with only otherGroup as its group and saves one two-line log
    // tagged "theirs", stamped in the same minute.
    saver.start("setpriv", {"--reuid=65533", QString("--regid=%1").arg(otherGroup), "--clear-groups", HISTORY_SAVER, folder.path(), "theirs", "1"});
    QVERIFY(saver.waitForFinished(60000));
    QVERIFY2(saver.exitStatus() == QProcess::NormalExit && saver.exitCode() == 0, saver.readAllStandardError().constData());
    const QStringList lines = splitTextLines(cp1252::decode(folder.read("history/Sub-0307240905.qpx")));
    // The other user's process could open the file this process created and add to it after the
    // usual empty line.
    QCOMPARE(lines, (QStringList{"run mine", "", "run theirs/0", "E-Mail: theirs@example.com"}));
}

// No engine is ticked: a single information box, and nothing else changes. The log, the status bar
// and SubmissionValues['H'] stay as they were, and no history file is written.
void TestSubmission::submitWithoutEngines()
{
    Bench b;
    b.w->Memo1->setPlainText("old log");
    b.w->StatusBar1->setPanel(0, "Ready");
    b.w->Edit2->setText("http://other.example/");
    b.w->submitClick();
    QCOMPARE(b.boxes.boxes.size(), 1);
    QCOMPARE(b.boxes.boxes[0].kind, Messages::Kind::Information);
    QCOMPARE(b.boxes.boxes[0].text, QString("You must select at least one engine to run the auto submit\n\r\n\r"
                                            "Please go to Step two (2) to select search engines for submission."));
    QCOMPARE(b.w->Memo1->toPlainText(), QString("old log"));
    QCOMPARE(b.w->StatusBar1->panel(0), QString("Ready"));
    QCOMPARE(b.w->SubmissionValues['H'], kPageUrl);
    QVERIFY(b.historyFiles().isEmpty());
}

// Here the run gets further before it stops: the log is cleared and 'H' takes Edit2's text, yet
// the clock never paused, the controls are enabled again and no history is saved.
void TestSubmission::submitWithoutEmail()
{
    Bench b;
    b.select({"Alpha"});
    b.w->SubmissionValues['E'].clear();
    b.w->Memo1->setPlainText("old log");
    b.w->Edit2->setText("http://other.example/");
    b.w->submitClick();
    QCOMPARE(b.boxes.boxes.size(), 1);
    QCOMPARE(b.boxes.boxes[0].kind, Messages::Kind::Error);
    const QString text = b.boxes.boxes[0].text;
    QVERIFY(text.startsWith("Cannot Complete Submission Unless you assign an e-mail address to this project!, To assign an "
                            "e-mail address:\r\r\r   1. Click on the Web Settins Button on Step 1\r   2. Type In a e-mail"));
    QVERIFY(text.endsWith("complete getting started guide\r\n\r\n\r\nNOTE: This problem can also be a sign that you do not "
                          "have a web open in FrontPage. You must have a web open to submit!"));
    QCOMPARE(b.w->Memo1->toPlainText(), QString());
    QCOMPARE(b.w->SubmissionValues['H'], QString("http://other.example/"));
    QCOMPARE(b.w->StatusBar1->panel(0), QString("Ready"));
    QCOMPARE(b.w->StatusBar1->panel(2), QString("Process Starting"));
    QVERIFY(b.w->submit->isEnabled() && b.w->vbutton->isEnabled() && !b.w->cbutton->isEnabled());
    QVERIFY(b.w->File1->isEnabled() && b.w->Edit1->isEnabled() && b.w->History1->isEnabled());
    QVERIFY(b.clock.pauses.isEmpty());
    QVERIFY(b.historyFiles().isEmpty());
}

void TestSubmission::preSubmissionReport_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("expected");
    // The expected report is these four lines, the e-mail line (two lines when it is empty) and
    // then the tail, whose trailing single blanks are part of the text.
    const QStringList head{"", "", "Review this report to verify what and to where you will be submitting.", ""};
    const QStringList tail{"Category: Autos", "", "Submitting File", "", kPageUrl, "", "", "to: Alpha", "to: Beta", " ", " "};
    QTest::newRow("with e-mail") << kMail << head + QStringList{"E-Mail: " + kMail} + tail;
    QTest::newRow("without e-mail")
        << "" << head + QStringList{"E-Mail: ", "E-Mail: NO VALUE EXIST, Submission will not be possible"} + tail;
}

void TestSubmission::preSubmissionReport()
{
    QFETCH(QString, email);
    QFETCH(QStringList, expected);
    QCOMPARE(SubmissionRun::preSubmissionReport({}, 0, {}, {"x"}).size(), 8); // no page: the head only
    Bench b;
    b.select({"Alpha", "Beta"});
    b.w->SubmissionValues['E'] = email;
    // Set to a non-zero value so the report command can be seen to reset the progress bar to 0.
    b.w->ebar->setValue(40);
    QStringList shown;
    // Captures the lines instead of opening the modal window.
    ReportWindow::setShowModalHookForTests([&](ReportWindow *r) { shown = r->Lines(); });
    Form3->SetText("an earlier report");
    b.w->vbuttonClick();
    // The static builder, given the window's values and engines, has to give the same lines as the
    // report the window showed.
    QCOMPARE(SubmissionRun::preSubmissionReport(b.w->SubmissionValues, 1, kPageUrl, {"Alpha", "Beta"}), expected);
    QCOMPARE(shown, expected);
    QCOMPARE(b.w->ebar->value(), 0);
    QVERIFY(b.boxes.boxes.isEmpty());
}

void TestSubmission::changeFileNameAndPrevious()
{
    Bench b;
    b.select({"Alpha"});
    QVERIFY(!b.w->Edit2->isEnabled());
    // CheckBox1 enables Edit2. Unchecking disables it again but keeps its text, and the report
    // still uses that address in place of kPageUrl.
    b.w->CheckBox1->click();
    QVERIFY(b.w->Edit2->isEnabled());
    b.w->Edit2->setText("http://localhost/dev/index.htm");
    b.w->CheckBox1->click();
    QVERIFY(!b.w->Edit2->isEnabled());
    QCOMPARE(b.w->Edit2->text(), QString("http://localhost/dev/index.htm"));
    QStringList shown;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *r) { shown = r->Lines(); });
    b.w->vbuttonClick();
    QVERIFY(shown.contains("http://localhost/dev/index.htm"));
    QVERIFY(!shown.contains(kPageUrl));

    // Previous goes back to step 2 while step 3 stays reachable, and the engines chosen by the
    // last Next are kept.
    b.w->pbuttonClick();
    QCOMPARE(b.w->activePage(), b.w->TabSheet4);
    QVERIFY(b.w->isStepVisible(b.w->TabSheet6));
    QCOMPARE(b.w->ActiveEngines, QStringList{"Alpha"});
}

void TestSubmission::ticksTakeEffectThroughNext()
{
    Bench b;
    b.select({"Alpha", "Beta", "Gamma"});
    QCOMPARE(b.w->ActiveEngines, (QStringList{"Alpha", "Beta", "Gamma"}));
    // Ticked engines of listed engines; the list held no rows before, so all three are new and
    // ticked.
    QCOMPARE(b.w->tes->text(), QString("3 of 3"));
    QCOMPARE(b.w->currentengine->text(), QString("0 of 3"));
    QCOMPARE(b.w->cs->text(), QString("Autos"));
    QCOMPARE(b.w->StatusBar1->panel(2), QString("Search Engine Submission"));
    QCOMPARE(b.w->activePage(), b.w->TabSheet6);
    // Untick in step 2, come back by the tab: the report still lists the engines of the last reset.
    b.w->enginesavail->setChecked(1, false);
    b.w->bringToFront(b.w->TabSheet4);
    b.w->bringToFront(b.w->TabSheet6);
    QStringList shown;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *r) { shown = r->Lines(); });
    b.w->vbuttonClick();
    QVERIFY(shown.contains("to: Beta"));
    b.w->SpeedButton22Click();
    QCOMPARE(b.w->ActiveEngines, (QStringList{"Alpha", "Gamma"}));
    // Now 2 active of the 3 listed.
    QCOMPARE(b.w->tes->text(), QString("2 of 3"));
    b.w->vbuttonClick();
    QVERIFY(!shown.contains("to: Beta"));
}

// Every text, counter and wait of a run in order, without a window.
void TestSubmission::runStepByStep()
{
    // Records every display call in order as "name=value" text, so the test can compare a run's
    // complete sequence as one list of strings.
    struct Recorder : SubmissionDisplay
    {
        QStringList calls, lines;
        void clearLog() override { calls << "clear"; lines.clear(); }
        // Log lines reach the display through this call; addLogLine, used by the status handler
        // below, ends here as well.
        void appendLogLine(const QString &l) override { calls << "log=" + l; lines << l; }
        QStringList logLines() const override { return lines; }
        void setPanel(int i, const QString &t) override { calls << QString("panel%1=%2").arg(i).arg(t); }
        void setCurrentEngine(const QString &t) override { calls << "current=" + t; }
        void setEngineName(const QString &t) override { calls << "engine=" + t; }
        void setProcessingStep(const QString &t) override { calls << "step=" + t; }
        void setProgress(int p) override { calls << QString("progress=%1").arg(p); }
        void setHourglass(bool on) override { calls << QString("hourglass=%1").arg(on); }
        void setRunning(bool on) override { calls << QString("running=%1").arg(on); }
        void showReport(const QString &) override { calls << "report"; }
        void resetStep3() override { calls << "reset"; }
    } display;
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/s", ScriptedResponse::ok());
    TempProgramFolder folder;
    // Engine A's flag is "1" and its template adds the page address after "?", so its request
    // target becomes "/s?" followed by kPageUrl with ':' and '/' unescaped.
    folder.write("edata/A.kvd", "1\r\n" + server.url("/s?#H").toLatin1() + "\r\n");
    folder.write("edata/B.kvd", "1\r\n" + server.url("/s").toLatin1() + "\r\n");
    RecordingMessages boxes;
    // Yes to the closing question, which brings the "report" call near the end.
    boxes.answers = {Messages::Button::Yes};
    FakeClock clock;
    // Pauses go into the same list as display calls, so the test also checks where each wait falls
    // between them.
    clock.onPause = [&](int ms) { display.calls << QString("pause %1").arg(ms); };
    TickHTTP client;
    // In this setup the status line is logged by the test's own handler when a transfer ends.
    connect(&client, &TickHTTP::OnEndTransfer, this, [&] { display.addLogLine("Status: " + client.StatusLine()); });
    SubmissionValueSet values;
    values['E'] = kMail;
    values['F'] = "Autos";
    SubmissionRun run(client, display, clock);
    QCOMPARE(run.submit(values, {"A", "B"}, 1, kPageUrl, folder.path()), SubmissionRun::Result::Completed);
    const QString H = kPageUrl;
    // Each sent engine ends with a 5 ms, a 500 ms and another 5 ms pause. Three 5 ms pauses come
    // before the first engine. The run waits 15 + 2 × 510 = 1035 ms in all and stays in minute
    // 09:05.
    const QStringList perEngine{"pause 5", "pause 500", "panel0=Working...", "panel1=", "panel2=", "pause 5"};
    QStringList expected{"clear", "panel0=Working", "panel2=Process Starting", "panel2=Updating Settings...",
                         "panel2=Adding Values", "log=E-Mail: " + kMail, "hourglass=1", "panel2=Resetting Process Counters",
                         "pause 5", "running=1", "current=0 of 2", "panel0=Working",
                         "panel1=Submission Processings Initializing", "panel2=Setting Submission Values", "pause 5",
                         "panel2=" + H, "panel1=Processing file: 0", "pause 5", "step=Processing files", "progress=0",
                         "log=", "log=Set Current file to: A: " + H, "log=Status: HTTP/1.1 200 OK", "engine=A",
                         "panel2=" + H + ", " + kMail, "current=1 of 2", "progress=50", "panel2=1 Files Remain"};
    expected << perEngine;
    expected << QStringList{"log=", "log=Set Current file to: B: " + H, "log=Status: HTTP/1.1 200 OK", "engine=B",
                            "panel2=" + H + ", " + kMail, "current=2 of 2", "progress=100", "panel2=0 Files Remain"};
    expected << perEngine;
    expected << QStringList{"panel1=" + H, "panel0=Ready", "panel1=Submission Processings Complete",
                            "panel2=Submission Screen Ready", "report", "running=0", "hourglass=0", "reset"};
    // Progress moves from 0 to 50 to 100 for two engines, and the "Files Remain" count drops by
    // one after each.
    QCOMPARE(display.calls, expected);
    QCOMPARE(values['H'], H);
    QCOMPARE(values['F'], QString("Autos"));
    QCOMPARE(QFileInfo(run.historyPath()).fileName(), QString("Sub-0307240905.qpx"));
    QCOMPARE(boxes.texts(), QStringList{"The submission project has completed. Do you want to view the report?"});
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.requests[0].target, QByteArray("/s?http://www.example.com/index.htm"));
}

void TestSubmission::runAgainstLocalServer()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/ok", ScriptedResponse::ok("thanks"));
    server.script("/inv", ScriptedResponse::ok());
    server.script("/sg", ScriptedResponse::ok());
    Bench b;
    // Characters that valueEncoding must escape, to see them encoded inside a whole request.
    b.w->SubmissionValues['A'] = QString::fromUtf8("Oak & walnut #1, 100% \"solid\"");
    b.w->SubmissionValues['B'] = QString::fromUtf8("Caf\u00e9 <Best>");
    const QString base = server.url("");
    // Covers every variable. #G is never set and so arrives empty ("g="), and flag "1" turns Autos
    // into NetCrawler's code.
    b.define("NetCrawler", "1", base + "/ok?url=#H&cat=#F&mail=#E&desc=#A&t=#B&g=#G");
    // Nothing is scripted at /gone, so the server answers 404.
    b.define("Gone", "0", base + "/gone?#E");
    // A closed local port refuses the connection, so kFailed follows the "Set Current file" line
    // with no Status line in between.
    b.define("Refused", "0", QString("http://127.0.0.1:%1/x?#E").arg(closedLocalPort()));
    // #Z is no known variable: it raises one warning and is dropped, so "x=#Zy" arrives as "x=y".
    // Autos has no code for this engine and is sent as it is.
    b.define("Invalid", "1", base + "/inv?x=#Zy&c=#F");
    // A template ending in a bare "#" gets kDefError and no request, the same as Missing, which
    // has no .kvd file.
    b.define("Lone", "1", base + "/lone?x=#");
    b.define("SurfGopher", "1", base + "/sg?#F");
    const QStringList engines{"NetCrawler", "Missing", "Gone", "Refused", "Invalid", "Lone", "SurfGopher"};
    b.select(engines);
    // No to viewing the report; the log is saved and step 3 is reset all the same.
    b.boxes.answers = {Messages::Button::No};
    bool reportShown = false;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *) { reportShown = true; });
    // One snapshot per 500 ms pause, which means one for each engine actually sent: NetCrawler,
    // Gone, Refused, Invalid and SurfGopher.
    QStringList seen; // currentengine, progress and panel 2 while the run pauses after an engine
    b.clock.onPause = [&](int ms) {
        if (ms == 500)
            seen << QString("%1|%2|%3").arg(b.w->currentengine->text()).arg(b.w->ebar->value()).arg(b.w->StatusBar1->panel(2));
    };
    b.w->submitClick();

    const QString set = "Set Current file to: ";
    const QStringList expected{"E-Mail: " + kMail,
                               "", set + "NetCrawler: " + kPageUrl, "Status: HTTP/1.1 200 OK",
                               kDefError,
                               "", set + "Gone: " + kPageUrl, "Status: HTTP/1.1 404 Not Found", kFailed,
                               "", set + "Refused: " + kPageUrl, kFailed,
                               "", set + "Invalid: " + kPageUrl, "Status: HTTP/1.1 200 OK",
                               kDefError,
                               "", set + "SurfGopher: " + kPageUrl, "Status: HTTP/1.1 200 OK"};
    QCOMPARE(b.log(), expected);
    // The position counts the skipped engines but "Files Remain" does not. Gone is 3rd, so 3 × 100
    // / 7 = 42.9 → 43. The remaining count drops only for the five sent engines, from 6 down to 2,
    // not to 0.
    QCOMPARE(seen, (QStringList{"1 of 7|14|6 Files Remain", "3 of 7|43|5 Files Remain", "4 of 7|57|4 Files Remain",
                                "5 of 7|71|3 Files Remain", "7 of 7|100|2 Files Remain"}));
    QCOMPARE(b.clock.pauses.count(500), 5);

    // What reached the server: values encoded, codes and the template as written.
    QStringList targets;
    for (const RecordedRequest &r : server.requests) {
        targets << QString::fromLatin1(r.target);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.header("User-Agent"), QByteArray("Orlemi Web Browser Beta One"));
    }
    // Four requests: Refused never reached the server and Missing and Lone sent nothing.
    // SurfGopher's code T17=1 keeps its '=' as written.
    QCOMPARE(targets, (QStringList{"/ok?url=http://www.example.com/index.htm&cat=LIFESTYLE/AUTOS&mail=me@example.com"
                                   "&desc=Oak%20%26%20walnut%20%231,%20100%25%20%22solid%22&t=Caf%C3%A9%20%3CBest%3E&g=",
                                   "/gone?me@example.com", "/inv?x=y&c=Autos", "/sg?T17=1"}));
    // The invalid variable was reported once, as a warning.
    QCOMPARE(b.boxes.boxes.size(), 2);
    QCOMPARE(b.boxes.boxes[0].kind, Messages::Kind::Warning);
    QCOMPARE(b.boxes.boxes[0].text, QString("Invalid variable:Z encountered. Ignoring it."));
    QCOMPARE(b.boxes.boxes[1].kind, Messages::Kind::Confirmation);
    QCOMPARE(b.boxes.boxes[1].text, QString("The submission project has completed. Do you want to view the report?"));
    QVERIFY(!reportShown);

    // No still saves the log and resets step 3.
    QCOMPARE(b.historyFiles(), QStringList{"Sub-0307240905.qpx"});
    // The history file holds exactly the lines of the activity monitor, each ending in CR LF.
    QCOMPARE(b.folder.read("history/Sub-0307240905.qpx"), crlf(expected));
    // After the run, step 3 is back at rest: counters at zero, "idle" texts, and the category and
    // 'F' unchanged by the engines' codes.
    QCOMPARE(b.w->currentengine->text(), QString("0 of 7"));
    QCOMPARE(b.w->ebar->value(), 0);
    QCOMPARE(b.w->cengine->text(), QString("idle"));
    QCOMPARE(b.w->pstep->text(), QString("idle"));
    QCOMPARE(b.w->cs->text(), QString("Autos"));
    QCOMPARE(b.w->SubmissionValues['F'], QString("Autos"));
    QCOMPARE(b.w->StatusBar1->panel(0), QString("Ready"));
    QCOMPARE(b.w->StatusBar1->panel(1), QString("Submission Processings Complete"));
    QCOMPARE(b.w->StatusBar1->panel(2), QString("Search Engine Submission"));
    QVERIFY(b.w->submit->isEnabled() && b.w->vbutton->isEnabled() && !b.w->cbutton->isEnabled());
    QVERIFY(b.w->File1->isEnabled() && b.w->Edit1->isEnabled() && b.w->History1->isEnabled());
    // The hourglass cursor shown during the run is gone again.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(b.w->Memo1->toPlainText().split('\n'), expected);
}

void TestSubmission::definitionUrlReachesEngineAsWritten()
{
    // One bare "%" in a definition must not change any other byte of its URL: each value
    // arrives encoded once, a bare "%" as "%25", every escape as written (case of its hex
    // digits, escaped unreserved characters).
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/p", ScriptedResponse::ok());
    Bench b;
    // '+' in the address must arrive as %2B.
    b.w->SubmissionValues['E'] = "me+you@ex.com";
    // CheckBox1 makes Edit2's address the page sent as #H; its space must arrive as %20.
    b.w->CheckBox1->setChecked(true);
    b.w->Edit2->setText("http://www.site.example/a b.htm");
    const QString base = server.url("");
    // Each template tries one odd "%": a bare one, escapes with mixed-case hex, an escaped
    // unreserved letter, "%" without hex digits, and "%" at the very end.
    b.define("Percent", "0", base + "/p?d=50%&e=#E&h=#H");
    b.define("Escape", "0", base + "/p?x=%3f%2F&e=#E&h=#H");
    b.define("Unreserved", "0", base + "/p?a=%41&e=#E&h=#H");
    b.define("NoHex", "0", base + "/p?z=%zz&e=#E&h=#H");
    b.define("AtEnd", "0", base + "/p?e=#E&h=#H&end=%");
    b.select({"Percent", "Escape", "Unreserved", "NoHex", "AtEnd"});
    b.boxes.answers = {Messages::Button::No};
    b.w->submitClick();

    const QByteArray values = "e=me%2Byou@ex.com&h=http://www.site.example/a%20b.htm";
    QList<QByteArray> targets;
    for (const RecordedRequest &r : server.requests)
        targets << r.target;
    // Existing escapes pass byte for byte (%3f stays lower-case, %41 is not turned into "A").
    // Every "%" not followed by two hex digits becomes %25.
    QCOMPARE(targets, (QList<QByteArray>{"/p?d=50%25&" + values, "/p?x=%3f%2F&" + values, "/p?a=%41&" + values,
                                         "/p?z=%25zz&" + values, "/p?" + values + "&end=%25"}));
}

// A code outside 100-599 is an answer like any other: its status line as the server sent it,
// then the failure a 5xx gets.
void TestSubmission::oddStatusCodesLoggedAsSent()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    // 099 and 600 lie outside 100-599 and 999 has a reason phrase; 503 is the ordinary 5xx case
    // next to them.
    const QList<QByteArray> statusLines{"HTTP/1.1 099", "HTTP/1.1 600", "HTTP/1.1 999 Odd", "HTTP/1.1 503 Service Unavailable"};
    Bench b;
    QStringList engines;
    QStringList expected{"E-Mail: " + kMail};
    for (int i = 0; i < statusLines.size(); ++i) {
        const QString engine = QStringLiteral("Engine%1").arg(i);
        const QByteArray path = "/e" + QByteArray::number(i);
        server.script(path, ScriptedResponse::status(statusLines[i], "answer"));
        b.define(engine, "0", server.url(QString::fromLatin1(path)));
        engines << engine;
        // Each engine gets an empty line, its "Set Current file" line, the status line as the
        // server sent it, then kFailed.
        expected << "" << "Set Current file to: " + engine + ": " + kPageUrl << "Status: " + QString::fromLatin1(statusLines[i])
                 << kFailed;
    }
    b.select(engines);
    b.boxes.answers = {Messages::Button::No};
    b.w->submitClick();
    QCOMPARE(b.log(), expected);
    QCOMPARE(b.folder.read("history/Sub-0307240905.qpx"), crlf(expected));
}

void TestSubmission::runCountsOnlySentEngines_data()
{
    QTest::addColumn<QStringList>("engines");
    QTest::addColumn<QStringList>("seen");
    // Snapshot fields: position, percent, panel 2, and cengine, which shows the engine just sent.
    QTest::newRow("three") << QStringList{"A", "B", "C"}
                           << QStringList{"1 of 3|33|2 Files Remain|A", "2 of 3|67|1 Files Remain|B", "3 of 3|100|0 Files Remain|C"};
    // Missing is skipped without a pause, so no snapshot appears for it, and the remaining count
    // stays at 1 after C.
    QTest::newRow("second without definition") << QStringList{"A", "Missing", "C"}
                                               << QStringList{"1 of 3|33|2 Files Remain|A", "3 of 3|100|1 Files Remain|C"};
}

void TestSubmission::runCountsOnlySentEngines()
{
    QFETCH(QStringList, engines);
    QFETCH(QStringList, seen);
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/s", ScriptedResponse::ok());
    Bench b;
    // All three get definitions; only the rows' engine lists decide which ones run.
    for (const QString e : {"A", "B", "C"})
        b.define(e, "0", server.url("/s?#H"));
    b.select(engines);
    b.boxes.answers = {Messages::Button::Yes};
    QString report;
    // Yes opens the report window, whose text has to be the whole activity monitor.
    ReportWindow::setShowModalHookForTests([&](ReportWindow *r) { report = r->Text(); });
    QStringList got;
    b.clock.onPause = [&](int ms) {
        if (ms == 500)
            got << QString("%1|%2|%3|%4")
                       .arg(b.w->currentengine->text())
                       .arg(b.w->ebar->value())
                       .arg(b.w->StatusBar1->panel(2), b.w->cengine->text());
    };
    b.w->submitClick();
    QCOMPARE(got, seen);
    // Yes shows the whole log in the report window.
    QCOMPARE(report, b.w->Memo1->toPlainText());
    QVERIFY(report.startsWith("E-Mail: " + kMail + "\n\nSet Current file to: A: " + kPageUrl));
}

// The history file holds the activity monitor's characters as they are: a no-break space in an
// address is no blank.
void TestSubmission::historyKeepsTheLogAsShown()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/s", ScriptedResponse::ok());
    Bench b;
    // U+00A0 between "me" and "you". Every character fits Windows-1252, so it is saved as the
    // single byte A0 and not turned into a space or a control picture.
    b.w->SubmissionValues['E'] = QString::fromUtf8("me\u00a0you@example.com");
    b.define("A", "0", server.url("/s"));
    b.select({"A"});
    b.boxes.answers = {Messages::Button::No};
    b.w->submitClick();
    const QByteArray history = b.folder.read("history/Sub-0307240905.qpx");
    QVERIFY2(history.startsWith("E-Mail: me\xa0you@example.com\r\n"), history.constData());
}

// Texts from servers and typed by the user never carry a control character into the log: the
// history file holds none but its CR LF line ends, and the history viewer shows every line of
// every run of that minute.
void TestSubmission::controlCharactersNeverReachTheHistory()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    // Each scripted status line carries control bytes: Ctrl-Z, a CR followed by a second, fake
    // status line, ESC with NUL, and a tab.
    server.script("/z", ScriptedResponse::status("HTTP/1.1 200 OK\x1a and the rest"));
    server.script("/cr", ScriptedResponse::status("HTTP/1.1 200 OK\rStatus: HTTP/1.1 500 FAKE"));
    server.script("/esc", ScriptedResponse::status(QByteArrayLiteral("HTTP/1.1 404 \x1b[2J\0gone")));
    server.script("/tab", ScriptedResponse::status("HTTP/1.1 200 All\tfine")); // a reason may hold a tab
    Bench b;
    b.define("CtrlZ", "0", server.url("/z"));
    b.define("CR", "0", server.url("/cr"));
    b.define("Esc", "0", server.url("/esc"));
    b.define("Tab", "0", server.url("/tab"));
    b.select({"CtrlZ", "CR", "Esc", "Tab"});
    // Two No answers, one for each of the two runs below.
    b.boxes.answers = {Messages::Button::No, Messages::Button::No};
    // Typed values carry controls too: the address holds Ctrl-Z, CR LF with a fake status line,
    // NUL and ESC.
    const QString mail = QString::fromLatin1(QByteArrayLiteral("me\x1a@example.com\r\nStatus: HTTP/1.1 500 FAKE\0\x1b[2J"));
    b.w->SubmissionValues['E'] = mail;
    b.w->CheckBox1->setChecked(true);
    const QString page = QString::fromLatin1(QByteArrayLiteral("http://www.example.com/a\x1a" "b\rc\0.htm"));
    b.w->Edit2->setText(page);
    // Confirms that the line edit kept the control characters, so they really reach the run.
    QCOMPARE(b.w->Edit2->text(), page);
    b.w->submitClick();
    const QStringList first = b.log();
    // The second run ends in the same minute and is added to the first run's file.
    b.w->SubmissionValues['E'] = "second\x1b@example.com";
    b.w->submitClick();
    const QStringList second = b.log();

    // value() gives an empty string for a missing line, so a short log fails this comparison and
    // does not crash.
    QCOMPARE(first.value(0), QString::fromUtf8("E-Mail: me\u241a@example.com\u240d\u240aStatus: HTTP/1.1 500 FAKE\u2400\u241b[2J"));
    QCOMPARE(first.value(2), QString::fromUtf8("Set Current file to: CtrlZ: http://www.example.com/a\u241ab\u240dc\u2400.htm"));
    QCOMPARE(second.value(0), QString::fromUtf8("E-Mail: second\u241b@example.com"));
    // No forged status line may begin a line of its own in either run.
    for (const QString &line : first + second)
        QVERIFY2(!line.startsWith("Status: HTTP/1.1 500"), qPrintable(line));
    QVERIFY2(first.contains(QString::fromUtf8("Status: HTTP/1.1 200 All\u2409fine")), qPrintable(first.join('\n')));

    const QByteArray history = b.folder.read("history/Sub-0307240905.qpx");
    for (qsizetype i = 0; i < history.size(); ++i) {
        const auto c = static_cast<unsigned char>(history[i]);
        // A byte is allowed only as half of a CR LF pair or as a printable byte of 0x20 or above
        // other than DEL.
        const bool lineEnd = (c == '\r' && history.mid(i + 1, 1) == "\n") || (c == '\n' && i > 0 && history[i - 1] == '\r');
        QVERIFY2(lineEnd || (c >= 0x20 && c != 0x7F), qPrintable(QString("byte %1 at %2").arg(c).arg(i)));
    }
    FakeFileDialogs dialogs;
    dialogs.typed = {"Sub-0307240905.qpx"};
    Tsubhist viewer;
    viewer.SpeedButton39Click();
    // The viewer shows the first run, one empty line, then the second run, each line as it
    // appeared in the activity monitor.
    QCOMPARE(viewer.Memo12->toPlainText().split('\n'), first + QStringList{QString()} + second);
}

// A reason whose bytes, saved as Windows-1252, would read as a line break in the history file:
// the history viewer shows the lines the activity monitor showed, the forged one inside its line.
void TestSubmission::forgedReasonReadsBackAsLogged()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    // The reason bytes sent are the UTF-8 form of the text that historyFileEncoding_data calls
    // forged, and of its ete text for the second engine.
    server.script("/f", ScriptedResponse::status("HTTP/1.1 200 \xc3\xa2\xe2\x82\xac\xc2\xa8Status: HTTP/1.1 500 FORGED"));
    server.script("/e", ScriptedResponse::status("HTTP/1.1 200 \xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9"));
    Bench b;
    b.define("Forger", "0", server.url("/f"));
    b.define("Mojibake", "0", server.url("/e"));
    b.select({"Forger", "Mojibake"});
    b.boxes.answers = {Messages::Button::No};
    b.w->submitClick();
    const QStringList log = b.log();
    // The activity monitor shows the reasons decoded as UTF-8, each within one line.
    QVERIFY2(log.contains(QString::fromUtf8("Status: HTTP/1.1 200 \u00e2\u20ac\u00a8Status: HTTP/1.1 500 FORGED")), qPrintable(log.join('\n')));
    QVERIFY2(log.contains(QString::fromUtf8("Status: HTTP/1.1 200 \u00c3\u00a9t\u00c3\u00a9")), qPrintable(log.join('\n')));

    FakeFileDialogs dialogs;
    dialogs.typed = {"Sub-0307240905.qpx"};
    Tsubhist viewer;
    viewer.SpeedButton39Click();
    const QStringList shown = viewer.Memo12->reportText().split('\n');
    // The saved file has to decode back to these same lines, with nothing split at the forged
    // separator.
    QCOMPARE(shown, log);
    for (const QString &line : shown)
        QVERIFY2(!line.startsWith("Status: HTTP/1.1 500"), qPrintable(line));
}

void TestSubmission::historyRefusals_data()
{
    QTest::addColumn<QString>("planted"); // what stands in the history folder before the run
    QTest::addColumn<QString>("at");      // where, relative to the program folder: the box names it
    QTest::addColumn<QString>("reason");  // what the box says besides
    const QString history = "history/Sub-0307240905.qpx";
    // The lock file the save takes inside the history folder; several rows plant something at this
    // name.
    const QString lock = "history/.history.lock";
    QTest::newRow("history folder missing") << "no folder" << history << "No such file or directory";
    QTest::newRow("link at the history file's name") << "link" << history << "symbolic link";
    QTest::newRow("link to nowhere at the history file's name") << "dangling link" << history << "symbolic link";
    QTest::newRow("link at the lock file's name") << "link" << lock << "symbolic link";
    QTest::newRow("folder at the lock file's name") << "folder" << lock << "Is a directory";
    QTest::newRow("pipe at the history file's name") << "pipe" << history << "not a plain file";
    QTest::newRow("history file without write permission") << "read-only" << history << "Permission denied";
    // Any other planted value falls to the else branch in historyRefusals, where this test holds
    // the lock itself.
    QTest::newRow("folder kept locked by another run") << "lock held" << lock << "locked for more than 10 seconds";
}

// A history file that cannot be saved safely is refused with a box naming the path; the run's log
// is still offered, and nothing another user planted is changed.
void TestSubmission::historyRefusals()
{
    QFETCH(QString, planted);
    QFETCH(QString, at);
    QFETCH(QString, reason);
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    server.script("/s", ScriptedResponse::ok());
    Bench b;
    b.define("A", "0", server.url("/s"));
    b.select({"A"});
    // A file outside the history folder that planted links point to; no save may write through to
    // it.
    const QString victim = b.folder.file("victim.txt");
    b.folder.write("victim.txt", "another user's file\r\n");
    std::unique_ptr<WriteLock> held;
    if (planted == "no folder") {
        QVERIFY(QDir(b.folder.path()).rmdir("history"));
    } else if (planted == "link") {
        QVERIFY(QFile::link(victim, b.folder.file(at)));
    } else if (planted == "dangling link") {
        // A link to a file that does not exist; the save must not create the target.
        QVERIFY(QFile::link(b.folder.file("nowhere.txt"), b.folder.file(at)));
    } else if (planted == "folder") {
        QVERIFY(QDir(b.folder.path()).mkpath(at));
    } else if (planted == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(b.folder.file(at)).constData(), 0666), 0);
    } else if (planted == "read-only") {
        b.folder.write(at, "an earlier run\r\n");
        // Write permission is removed for everyone, which the save has to respect and not work
        // around.
        QVERIFY(QFile::setPermissions(b.folder.file(at), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else {
        // The lock is held by this test for the whole run, so the run's save has to give up on it.
        held = std::make_unique<WriteLock>(b.folder.file(at), b.folder.file(at));
        QVERIFY(held->tryLock());
    }
    // Yes after the error box: the report still opens with the whole log.
    b.boxes.answers = {Messages::Button::Yes};
    QString report;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *r) { report = r->Text(); });
    b.w->submitClick();

    QCOMPARE(b.boxes.boxes.size(), 2);
    QCOMPARE(b.boxes.boxes[0].kind, Messages::Kind::Error);
    const QString box = b.boxes.boxes[0].text;
    // The box names the refused path in double quotes and contains the system's reason text.
    QVERIFY2(box.contains('"' + b.folder.file(at) + '"') && box.contains(reason), qPrintable(box));
    QCOMPARE(b.boxes.boxes[1].kind, Messages::Kind::Confirmation);
    QCOMPARE(report, b.w->Memo1->toPlainText());
    QVERIFY(report.contains("Status: HTTP/1.1 200 OK"));
    QCOMPARE(b.folder.read("victim.txt"), QByteArray("another user's file\r\n"));
    QVERIFY(!QFileInfo::exists(b.folder.file("nowhere.txt")));
    // Links are left in place, not replaced by a file of their own.
    if (planted.contains("link"))
        QVERIFY(QFileInfo(b.folder.file(at)).isSymLink());
    if (planted == "read-only") {
        QCOMPARE(b.folder.read(at), QByteArray("an earlier run\r\n"));
        QVERIFY(!(QFileInfo(b.folder.file(at)).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    }
    // The run ends as any run ends.
    QVERIFY(b.w->submit->isEnabled() && !b.w->cbutton->isEnabled() && b.w->File1->isEnabled());
    QCOMPARE(b.w->currentengine->text(), QString("0 of 1"));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestSubmission::cancelDuringSlowResponse()
{
    ScriptedHttpServer server;
    QVERIFY(server.isListening());
    // This path never answers, so the request stays pending until Cancel ends it.
    server.script("/slow", ScriptedResponse::ended(ScriptedResponse::Hang));
    server.script("/after", ScriptedResponse::ok());
    Bench b;
    // The timeout is longer than the 4000 ms limit below, so finishing in time shows that the
    // request was dropped and not left to time out. The elapsed time is real time, not FakeClock
    // time.
    b.w->geturl->TimeoutMs = 5000;
    b.define("Slow", "0", server.url("/slow"));
    b.define("After", "0", server.url("/after"));
    b.select({"Slow", "After"});
    // Clicks Cancel while the first request is pending. The window as context ends the connection
    // when the window goes.
    connect(&server, &ScriptedHttpServer::requestReceived, b.w.get(), [&] {
        QVERIFY(b.w->cbutton->isEnabled());
        b.w->cbutton->click();
    });
    QElapsedTimer timer;
    timer.start();
    b.w->submitClick();
    QVERIFY2(timer.elapsed() < 4000, "the request was not abandoned");
    // The last line tells a reader of the history file that the request to Slow was abandoned.
    QCOMPARE(b.log(), (QStringList{"E-Mail: " + kMail, "", "Set Current file to: Slow: " + kPageUrl,
                                   "Submission Process Stopped by User"}));
    // The run stops before the engine After is requested.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(b.boxes.texts(), QStringList{"Submission Process Stopped by User"});
    QCOMPARE(b.boxes.boxes[0].kind, Messages::Kind::Information);
    QCOMPARE(b.folder.read("history/Sub-0307240905.qpx"), crlf(b.log()));
    QCOMPARE(b.w->StatusBar1->panel(0), QString("Ready"));
    QCOMPARE(b.w->currentengine->text(), QString("0 of 2"));
    QVERIFY(b.w->submit->isEnabled() && b.w->vbutton->isEnabled() && !b.w->cbutton->isEnabled());
    QVERIFY(b.w->File1->isEnabled() && b.w->Edit1->isEnabled() && b.w->History1->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!b.w->submissionRunning());
}

void TestSubmission::commandsHeldBackDuringRun()
{
    Bench b;
    const QString refused = QString("http://127.0.0.1:%1/x").arg(closedLocalPort());
    // Both engines point at a closed port, so each one fails at once and the run pauses 500 ms
    // after each.
    b.define("A", "0", refused);
    b.define("B", "0", refused);
    b.select({"A", "B"});
    b.boxes.answers = {Messages::Button::No};
    int checks = 0;
    b.clock.onPause = [&](int ms) {
        // checks++ is read before it is incremented, so only the first 500 ms pause runs the
        // checks below, while every such pause is still counted.
        if (ms != 500 || checks++)
            return;
        TForm1 &w = *b.w;
        QVERIFY(w.submissionRunning());
        QVERIFY(w.cbutton->isEnabled());
        for (QWidget *c : {(QWidget *)w.submit, (QWidget *)w.vbutton, (QWidget *)w.SpeedButton22, (QWidget *)w.SpeedButton19,
                           (QWidget *)w.RzToolbarButton1, (QWidget *)w.SpeedButton3, (QWidget *)w.SpeedButton1,
                           (QWidget *)w.SpeedButton21, (QWidget *)w.SpeedButton28})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        // The menu actions for the same commands are disabled as well.
        for (QAction *a : {w.Submit1, w.Verify1, w.Next2, w.Next3, w.Submis1, w.Submissions1, w.SearchEngineVerification1,
                           w.RefreshfromtheFrontPageEditor1})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w.File1->isEnabled() && !w.Edit1->isEnabled() && !w.History1->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor());
        const QStringList log = b.log();
        // Submit, Next and Update through every path do nothing; neither does the focus
        // entering step 3 or a change of the selection.
        w.submit->click();
        w.Submit1->trigger();
        w.submitClick();
        w.SpeedButton22->click();
        w.Next3->trigger();
        w.SpeedButton22Click();
        w.vbuttonClick();
        w.RzToolbarButton1->click();
        w.TabSheet6Enter();
        // Clearing the window's engine list mid-run must not change which engines the run sends.
        w.ActiveEngines.clear();
        // Nor do the page commands: a head read would fill the title box again.
        w.memo3->clear();
        w.SpeedButton21Click();
        w.SpeedButton1Click();
        w.SpeedButton28Click();
        QVERIFY(w.memo3->toPlainText().isEmpty());
        // None of these calls may add a log line or raise a box.
        QCOMPARE(b.log(), log);
        QCOMPARE(b.boxes.boxes.size(), 0);
    };
    b.w->submitClick();
    // Two 500 ms pauses, one for each engine.
    QCOMPARE(checks, 2);
    // The run went on with its own copy of the engines.
    QCOMPARE(b.log().count(kFailed), 2);
    QVERIFY(!b.w->submissionRunning());
    // Afterwards every command is there again, but Cancel.
    TForm1 &w = *b.w;
    for (QWidget *c : {(QWidget *)w.submit, (QWidget *)w.vbutton, (QWidget *)w.SpeedButton22, (QWidget *)w.SpeedButton19,
                       (QWidget *)w.RzToolbarButton1, (QWidget *)w.SpeedButton3, (QWidget *)w.SpeedButton1,
                       (QWidget *)w.SpeedButton21, (QWidget *)w.SpeedButton28})
        QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(!w.cbutton->isEnabled());
    QVERIFY(w.File1->isEnabled() && w.Edit1->isEnabled() && w.History1->isEnabled());
}

void TestSubmission::closingDuringRun()
{
    Bench b;
    const QString refused = QString("http://127.0.0.1:%1/x").arg(closedLocalPort());
    b.define("A", "0", refused);
    b.define("B", "0", refused);
    b.select({"A", "B"});
    // close() acts on a shown window, so the window is shown before the run.
    b.w->show();
    bool closed = true;
    b.clock.onPause = [&](int ms) {
        if (ms == 500 && closed)
            closed = b.w->close();
    };
    b.w->submitClick();
    QVERIFY(!closed);
    QCOMPARE(b.log(), (QStringList{"E-Mail: " + kMail, "", "Set Current file to: A: " + kPageUrl, kFailed,
                                   "Submission Process Stopped by User"}));
    QCOMPARE(b.boxes.texts(), QStringList{"Submission Process Stopped by User"});
    QCOMPARE(b.folder.read("history/Sub-0307240905.qpx"), crlf(b.log()));
    // Once the run has stopped, the refused close still takes effect, through the event loop that
    // QTRY_VERIFY runs while it waits.
    QTRY_VERIFY(!b.w->isVisible());
}

// Creates the application object the widgets need and runs every private slot of TestSubmission.
QTEST_MAIN(TestSubmission)
#include "tst_submission.moc"
