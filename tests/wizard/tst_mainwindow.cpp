/*
 * Tests of the workbench's main window TForm1, whose constructor runs the whole creation sequence:
 * it reads the web's settings, the top page URL and a copy of that page, then fills the window.
 * Most tests build a Fixture (temporary program folder, recorded message boxes, a fake holding an
 * open page), construct TForm1 and check submission values, captions, visible steps and files
 * written. init() resets the two globals before every test function, and tests that register
 * automation servers or hooks undo them in scope guards, so a failing check cannot leak state into
 * the next test. Modal tool windows are driven through setShowModalHookForTests, whose callback
 * runs while the window is shown.
 */
#include "fakes.h"
#include "frontpage.h"
#include "help.h"
#include "modalwindow.h"
#include "programfolder.h"
#include "projectsettings.h"
#include "reportwindows.h"
#include "settings.h"
#include "startup.h"
#include "mainwindow.h"
#include "httpclient.h"
#include "widgets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {
// CRLF line endings on purpose: the tests compare the page copy byte for byte, so the copy must
// keep them. The title "Sample" is replaced to make the per-web pages of
// followsTheWebAndPageOpenNow tell apart.
const QByteArray kPage = "<html>\r\n<head>\r\n<title>Sample</title>\r\n</head>\r\n<body>x</body>\r\n</html>\r\n";

// A program folder of its own, recorded boxes and a FrontPage with a page open.
struct Fixture
{
    // Members are built in this order and destroyed in reverse; the tests unpack them with auto
    // &[folder, boxes, fp], so reordering the fields silently swaps those names.
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    Fixture()
    {
        // This URL feeds submission value 'H', the window caption, Edit2 and PageList in the tests
        // below.
        fp.topPageUrl = "http://www.example.com/index.htm";
        fp.pageText = kPage;
    }
};

// Runs before every test function: an empty ProgramFolder and this stored help path are what
// failuresEndTheSequence expects to survive when the sequence stops early.
void resetGlobals()
{
    ProgramFolder.clear();
    setApplicationHelpFile(QStringLiteral("C:\\SRC\\sembritfp\\Sembrit.hlp"));
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Test mode points the standard locations at Qt's test directories, so the settings files
    // written and removed below do not touch the user's own.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Set once for all tests; captions are then compared as this title plus ": " and the page
        // URL.
        setApplicationTitle("Sembrit");
    }
    void init() { resetGlobals(); }

    void creationSequenceFillsTheWindow();
    void proxyOnlyWhenSet();
    void helpSaysWhatTheCommandsDo_data();
    void helpSaysWhatTheCommandsDo();
    void failuresEndTheSequence_data();
    void failuresEndTheSequence();
    void startsOnTheSampleWeb();
    void followsTheWebAndPageOpenNow();
    void pageCopyRefusals_data();
    void pageCopyRefusals();
    void stepMenusFollowTheFocus();
    void exitEndsWithoutQuestion();
    void helpCommands_data();
    void helpCommands();
    void webPageCommands();
    void startUpCreatesTheThreeWindows();
    void startUpReportsABrokenSettingsFile();
    void stepMenusStayForTheKeyboard_data();
    void stepMenusStayForTheKeyboard();
    void helpOverAModalToolWindow_data();
    void helpOverAModalToolWindow();
    void helpOpenBeforeAToolWindowStaysUsable();
    void exitEndsTheProgramWhileHelpIsOpen_data();
    void exitEndsTheProgramWhileHelpIsOpen();
    void destroyedWithTheFocusInside();
};

namespace {
// First visible top-level QTextBrowser, or null when no help window is open; hidden browsers are
// skipped so a closed one left alive is not found again.
QTextBrowser *helpWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *browser = qobject_cast<QTextBrowser *>(w); browser && browser->isVisible())
            return browser;
    return nullptr;
}
} // namespace

void TestMainWindow::creationSequenceFillsTheWindow()
{
    Fixture f;
    // References, not copies: the window reads the same fake the test configures and inspects.
    auto &[folder, boxes, fp] = f;
    // Keys are inserted before TForm1 is built, since the constructor reads them once.
    fp.meta = {{"s-cat", "Travel"}, {"s-email", "me@example.com"}, {"sauth", "Jane"}, {"sdesc", "Desc"},
               {"stit", "Title"}, {"skey", "a, b"}};
    TForm1 w;
    const SubmissionValueSet &v = w.SubmissionValues;
    // Each setting lands on one letter: sdesc 'A', stit 'B', skey 'C', sauth 'D', s-email 'E',
    // s-cat 'F'; 'G' has no setting here and stays empty; 'H' is the top page URL.
    QCOMPARE(v['A'], QString("Desc"));
    QCOMPARE(v['B'], QString("Title"));
    QCOMPARE(v['C'], QString("a, b"));
    QCOMPARE(v['D'], QString("Jane"));
    QCOMPARE(v['E'], QString("me@example.com"));
    QCOMPARE(v['F'], QString("Travel"));
    QCOMPARE(v['G'], QString());
    QCOMPARE(v['H'], fp.topPageUrl);
    QCOMPARE(w.windowTitle(), "Sembrit: " + fp.topPageUrl);
    QCOMPARE(w.Edit2->text(), fp.topPageUrl);
    QCOMPARE(w.PageList, QStringList{fp.topPageUrl});
    // The page copy is written into temp/temp.zvt of the program folder, unchanged.
    QCOMPARE(folder.read("temp/temp.zvt"), kPage);
    // The settings are read in their order, before the Editor is asked.
    QCOMPARE(fp.calls.mid(0, 7), (QStringList{"vtiGetWebMetaInfo(s-cat)", "vtiGetWebMetaInfo(s-email)", "vtiGetWebMetaInfo(sauth)",
                                              "vtiGetWebMetaInfo(sdesc)", "vtiGetWebMetaInfo(stit)", "vtiGetWebMetaInfo(skey)",
                                              "vtiGetTopPageURL()"}));
    QVERIFY(!w.specificm->toPlainText().isEmpty());
    QVERIFY(!w.subm->toPlainText().isEmpty());
    QVERIFY(!w.six->toPlainText().isEmpty());
    QCOMPARE(w.StatusBar1->panel(1), QString("Welcome to Sembrit"));
    // After a full run only step 1's tab (TabSheet3) is shown and in front; on failure all three
    // show with TabSheet6 in front.
    QVERIFY(w.isStepVisible(w.TabSheet3));
    QVERIFY(!w.isStepVisible(w.TabSheet4));
    QVERIFY(!w.isStepVisible(w.TabSheet6));
    QCOMPARE(w.activePage(), w.TabSheet3);
    QCOMPARE(ProgramFolder, folder.path());
    // The help file is the folder path plus "sembrit.hlp" with nothing between, so the folder path
    // must end with its separator.
    QCOMPARE(applicationHelpFile(), folder.path() + "sembrit.hlp");
    // With no s-proxy setting the proxy stays empty.
    QCOMPARE(w.geturl->ProxyServer, QString());
    // Any application error box during creation fails the test and prints its text.
    for (const auto &b : boxes.boxes)
        QVERIFY2(b.kind != Messages::Kind::ApplicationError, qPrintable(b.text));
}

void TestMainWindow::proxyOnlyWhenSet()
{
    Fixture f;
    auto &[folder, boxes, fp] = f;
    fp.meta.insert("s-proxy", "proxy.example:8080");
    TForm1 w;
    QCOMPARE(w.geturl->ProxyServer, QString("proxy.example:8080"));
    // The count pins down that creation asks for s-proxy exactly twice; any other number fails.
    QCOMPARE(fp.calls.count("vtiGetWebMetaInfo(s-proxy)"), 2);
    // A proxy changed in the project settings reaches the submissions after a restart.
    ModalWindow::setShowModalHookForTests([&f](ModalWindow *) { f.fp.meta.insert("s-proxy", "other.example:3128"); });
    // The guard clears the static hook even when a QCOMPARE below returns early.
    auto unhook = qScopeGuard([] { ModalWindow::setShowModalHookForTests({}); });
    w.findChild<QAction *>("Submis1")->trigger();
    // The open window keeps the proxy it read at start.
    QCOMPARE(w.geturl->ProxyServer, QString("proxy.example:8080"));
    TForm1 restarted;
    // A new window reads the changed setting.
    QCOMPARE(restarted.geturl->ProxyServer, QString("other.example:3128"));
}

// Context 23 is the same one helpCommands expects from step 3's help button.
void TestMainWindow::helpSaysWhatTheCommandsDo_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("saysNot");
    // Cancel abandons the request in progress (the submission suite shows it).
    QTest::newRow("cancel") << 23 << "Cancel stops a run at once" << "after the engine in progress";
    // The proxy is taken once, at start (see proxyOnlyWhenSet).
    QTest::newRow("proxy") << 28 << "after you close the workbench and start it again" << "used for every request";
}

// The help topics the program ships describe what the program does.
void TestMainWindow::helpSaysWhatTheCommandsDo()
{
    QFETCH(int, context);
    QFETCH(QString, says);
    QFETCH(QString, saysNot);
    Fixture f;
    const QString html = QString::fromUtf8(f.folder.read("sembrit.hlp"));
    // The topic runs from its anchor to the next "<hr>"; with none, the length is negative and
    // mid() takes the rest of the file.
    const qsizetype start = html.indexOf(QString("<a name=\"%1\"").arg(helpAnchor(context)));
    QVERIFY(start >= 0);
    QTextDocument topic;
    topic.setHtml(html.mid(start, html.indexOf("<hr>", start) - start));
    // simplified() collapses line breaks and runs of blanks, so a phrase matches even where the
    // HTML wraps it.
    const QString text = topic.toPlainText().simplified();
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(!text.contains(saysNot), qPrintable(text));
}

void TestMainWindow::failuresEndTheSequence_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("valuesRead");
    QTest::addColumn<bool>("urlRead");
    // valuesRead and urlRead say how far the sequence got before stopping: a settings failure
    // leaves neither, a URL failure leaves values only, a page copy failure leaves both.
    QTest::newRow("frontpage unavailable") << "unavailable" << "Server execution failed." << false << false;
    // The expected box is the fake's failure text for that method plus a full stop.
    QTest::newRow("settings") << "vtiGetWebMetaInfo" << FakeFrontPage::failureText("vtiGetWebMetaInfo") + "." << false << false;
    QTest::newRow("page url") << "vtiGetTopPageURL" << FakeFrontPage::failureText("vtiGetTopPageURL") + "." << true << false;
    QTest::newRow("page copy") << "vtiGetDocToFile" << FakeFrontPage::failureText("vtiGetDocToFile") + "." << true << true;
    // The tips row breaks the sequence after everything was read, by removing a file the program
    // folder ships.
    QTest::newRow("tips file") << "tips" << QString() << true << true;
}

void TestMainWindow::failuresEndTheSequence()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(bool, valuesRead);
    QFETCH(bool, urlRead);
    Fixture f;
    auto &[folder, boxes, fp] = f;
    // s-email shows whether values were read; s-proxy shows the proxy step never ran, since the
    // proxy must stay empty in every row.
    fp.meta = {{"s-email", "me@example.com"}, {"s-proxy", "proxy:1"}};
    if (failure == "unavailable")
        fp.unavailable = true;
    else if (failure == "tips")
        QVERIFY(QFile::remove(folder.file("tips/submission.txt")));
    else
        fp.failingMethods << failure;

    TForm1 w;
    QList<RecordingMessages::Box> errors;
    for (const auto &b : boxes.boxes)
        if (b.kind == Messages::Kind::ApplicationError)
            errors << b;
    // Exactly one error box: the sequence stops at its first failure instead of going on and
    // failing again.
    QCOMPARE(errors.size(), 1);
    // For the missing tips file only the file name is required in the text.
    if (failure == "tips")
        QVERIFY2(errors[0].text.contains("submission.txt"), qPrintable(errors[0].text));
    else
        QCOMPARE(errors[0].text, message);

    QCOMPARE(w.SubmissionValues['E'], valuesRead ? QString("me@example.com") : QString());
    QCOMPARE(w.SubmissionValues['H'], urlRead ? fp.topPageUrl : QString());
    // Without a page URL the caption keeps its default text.
    QCOMPARE(w.windowTitle(), urlRead ? "Sembrit: " + fp.topPageUrl : QString("Sembrit for FrontPage(r) 2000 & 98"));
    QCOMPARE(w.StatusBar1->panel(1), QString("Welcome to Sembrit"));
    // Everything after the failing step stays undone: all tabs, step 3 in front, no proxy,
    // no program folder, the stored help file.
    QVERIFY(w.isStepVisible(w.TabSheet3) && w.isStepVisible(w.TabSheet4) && w.isStepVisible(w.TabSheet6));
    // Failure leaves TabSheet6 in front, unlike the TabSheet3 of a full run.
    QCOMPARE(w.activePage(), w.TabSheet6);
    QCOMPARE(w.geturl->ProxyServer, QString());
    QCOMPARE(ProgramFolder, QString());
    QCOMPARE(applicationHelpFile(), QString("C:\\SRC\\sembritfp\\Sembrit.hlp"));
    // The tips text box stays empty; a full run fills it.
    QCOMPARE(w.six->toPlainText(), QString());
    if (failure == "unavailable") {
        QVERIFY(w.PageList.isEmpty());
        // A later command on the object that was never created gets the late-binding error.
        boxes.clear();
        w.SpeedButton1->click();
        // Checked only if a box appears: the click may show none.
        if (!boxes.boxes.isEmpty())
            QCOMPARE(boxes.boxes.last().text, QString("Variant does not reference an automation object."));
    }
}

void TestMainWindow::startsOnTheSampleWeb()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    // No fake here: the registered server answers from the program folder's sample web, so the
    // values below are that web's own.
    registerFrontPageStandIn();
    TForm1 w;
    // Unregistered at once, before any check can return early and leave the server in place for
    // later tests.
    registerAutomationServer("FrontPage.Explorer", {});
    registerAutomationServer("FrontPage.Editor", {});
    QCOMPARE(w.SubmissionValues['E'], QString("webmaster@example.com"));
    QCOMPARE(w.SubmissionValues['F'], QString("Small Business"));
    QCOMPARE(w.SubmissionValues['H'], QString("http://www.example.com/index.htm"));
    // The copy equals the installed sample page.
    QCOMPARE(folder.read("temp/temp.zvt"), folder.read("sampleweb/index.htm"));
    for (const auto &b : boxes.boxes)
        QVERIFY2(b.kind != Messages::Kind::ApplicationError, qPrintable(b.text));
}

// The web and the page are the ones the stand-in's settings name at the moment of each call:
// switched while the workbench runs, every window and command moves to them together.
void TestMainWindow::followsTheWebAndPageOpenNow()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    // Each web holds its settings as key=value lines with CRLF endings.
    folder.write("webA/_webmeta.txt", "s-email=a@a.example\r\ns-cat=Arts\r\nstit=Site A\r\n");
    folder.write("webA/index.htm", QByteArray(kPage).replace("Sample", "Page A"));
    const QByteArray pageB = QByteArray(kPage).replace("Sample", "Page B");
    folder.write("webB/_webmeta.txt", "s-email=b@b.example\r\ns-cat=Travel\r\nsauth=Bea\r\n");
    folder.write("webB/other.htm", pageB);
    // This file tells the registered server which web and page are open; rewriting it between
    // calls switches what the server answers.
    const QString conf = userSettingsFile("FrontPage");
    QVERIFY(QDir().mkpath(QFileInfo(conf).absolutePath()));
    auto open = [&](const QString &web, const QString &page) {
        QFile f(conf);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[web]\nfolder=%1\nurl=http://%2.example/\n\n[editor]\npage=http://%2.example/%3\n")
                    .arg(folder.file(web), web, page).toUtf8());
    };
    // Runs on failure too: unregisters both servers, clears both hooks and deletes the Form3
    // created below, nulling the global.
    auto cleanup = qScopeGuard([&] {
        QFile::remove(conf);
        registerAutomationServer("FrontPage.Explorer", {});
        registerAutomationServer("FrontPage.Editor", {});
        ModalWindow::setShowModalHookForTests({});
        ReportWindow::setShowModalHookForTests({});
        delete Form3;
        Form3 = nullptr;
    });
    open("webA", "index.htm");
    registerFrontPageStandIn();
    TForm1 w;
    QCOMPARE(w.SubmissionValues['E'], QString("a@a.example"));
    // memo3 shows the page's title.
    QCOMPARE(w.memo3->toPlainText(), QString("Page A"));

    open("webB", "other.htm");
    QString shown;
    // Drives the project settings dialog: records the address it shows in Edit1, types a new title
    // into Edit3, then presses its two buttons in this order.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        auto *settings = qobject_cast<Tproject *>(m);
        QVERIFY(settings);
        shown = settings->Edit1->text();
        settings->Edit3->setText("Site B");
        settings->SpeedButton1Click();
        settings->SpeedButton2Click();
    });
    // After the dialog every value comes from web B, whose settings file now holds the typed
    // title; web A's file stays byte for byte as written.
    w.Submis1Click();
    QCOMPARE(shown, QString("b@b.example"));
    QCOMPARE(w.SubmissionValues['E'], QString("b@b.example"));
    QCOMPARE(w.SubmissionValues['F'], QString("Travel"));
    QCOMPARE(w.SubmissionValues['D'], QString("Bea"));
    QCOMPARE(w.SubmissionValues['B'], QString("Site B"));
    QVERIFY(folder.read("webB/_webmeta.txt").endsWith("stit=Site B\r\n"));
    QCOMPARE(folder.read("webA/_webmeta.txt"), QByteArray("s-email=a@a.example\r\ns-cat=Arts\r\nstit=Site A\r\n"));
    // The report goes through the global Form3, created here for vbuttonClick; the hook captures
    // its lines instead of showing it.
    Form3 = new TForm3;
    QStringList report;
    ReportWindow::setShowModalHookForTests([&](ReportWindow *r) { report = r->Lines(); });
    w.vbuttonClick();
    QVERIFY2(report.join('\n').contains("b@b.example") && !report.join('\n').contains("a@a.example"), qPrintable(report.join('\n')));

    // Reading the page again follows the editor's page as well: URL, Edit2, page copy and title
    // all move to page B.
    w.SpeedButton1Click();
    QCOMPARE(w.SubmissionValues['H'], QString("http://webB.example/other.htm"));
    QCOMPARE(w.Edit2->text(), QString("http://webB.example/other.htm"));
    QCOMPARE(folder.read("temp/temp.zvt"), pageB);
    QCOMPARE(w.memo3->toPlainText(), QString("Page B"));
    for (const auto &b : boxes.boxes)
        QVERIFY2(b.kind != Messages::Kind::ApplicationError, qPrintable(b.text));
}

void TestMainWindow::pageCopyRefusals_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("reason");
    // reason is a piece of the text the error box must contain for that case.
    QTest::newRow("link") << "link" << "symbolic link";
    QTest::newRow("link to nowhere") << "dangling link" << "symbolic link";
    QTest::newRow("read-only") << "read-only" << "Permission denied";
}

// The page copy goes only into a plain file of its own: what another user planted at its name
// is refused with a box naming the path and stays as it was.
void TestMainWindow::pageCopyRefusals()
{
    QFETCH(QString, planted);
    QFETCH(QString, reason);
    TempProgramFolder folder;
    RecordingMessages boxes;
    const QString copy = folder.file("temp/temp.zvt");
    folder.write("victim.txt", "another user's file");
    if (planted == "link") {
        // QFile::link(target, name): temp.zvt becomes a link to another file, which must keep its
        // content.
        QVERIFY(QFile::link(folder.file("victim.txt"), copy));
    } else if (planted == "dangling link") {
        // A link whose target does not exist; writing through it would create nowhere.txt.
        QVERIFY(QFile::link(folder.file("nowhere.txt"), copy));
    } else {
        folder.write("temp/temp.zvt", "an earlier copy");
        // A plain file with no write bits, holding an older copy that must survive.
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    registerFrontPageStandIn();
    {
        TForm1 w;
    }
    registerAutomationServer("FrontPage.Explorer", {});
    registerAutomationServer("FrontPage.Editor", {});
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
    QVERIFY2(boxes.boxes[0].text.startsWith("Cannot write file \"" + copy + "\". ") && boxes.boxes[0].text.contains(reason),
             qPrintable(boxes.boxes[0].text));
    QCOMPARE(folder.read("victim.txt"), QByteArray("another user's file"));
    // The dangling link was not followed: its target was never created.
    QVERIFY(!QFile::exists(folder.file("nowhere.txt")));
    // The planted link is left as a link, not replaced by a file.
    QCOMPARE(QFileInfo(copy).isSymLink(), planted != "read-only");
    if (planted == "read-only")
        QCOMPARE(folder.read("temp/temp.zvt"), QByteArray("an earlier copy"));
}

void TestMainWindow::stepMenusFollowTheFocus()
{
    Fixture f;
    TForm1 w;
    w.show();
    w.activateWindow();
    // Focus changes drive the step menus, and they need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto visible = [](QMenu *m) { return m->menuAction()->isVisible(); };

    // A control of step 1 has focus: only step 1's menu shows.
    w.SpeedButton19->setFocus();
    QVERIFY(visible(w.KeyWords1));
    QVERIFY(!visible(w.Engines1) && !visible(w.Submission1));

    w.showStep(w.TabSheet4);
    QVERIFY(visible(w.Engines1));
    QVERIFY(!visible(w.KeyWords1));

    // Entering step 3 clears this monitor, so the line written here must be gone after showStep.
    w.Memo1->setPlainText("lines of a finished run");
    w.showStep(w.TabSheet6);
    QVERIFY(visible(w.Submission1));
    QVERIFY(!visible(w.Engines1));
    QCOMPARE(w.Memo1->toPlainText(), QString());

    // Moving inside step 3 is no new entry: the monitor keeps its lines.
    w.Memo1->setPlainText("kept");
    w.Memo1->setFocus();
    QCOMPARE(w.Memo1->toPlainText(), QString("kept"));

    // Bringing step 1's tab to the front brings its menu back and hides step 3's.
    w.bringToFront(w.TabSheet3);
    QVERIFY(visible(w.KeyWords1));
    QVERIFY(!visible(w.Submission1));
}

void TestMainWindow::exitEndsWithoutQuestion()
{
    Fixture f;
    auto &[folder, boxes, fp] = f;
    TForm1 w;
    w.show();
    w.showStep(w.TabSheet6);
    // Boxes from creation are dropped, so any box left after Exit came from Exit.
    boxes.clear();
    w.Exit1->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(boxes.boxes.isEmpty());
}

void TestMainWindow::helpCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("context");
    // Each row names a command by object name and the help context it must pass.
    QTest::newRow("step 1") << "SpeedButton20" << 19;
    QTest::newRow("step 2") << "SpeedButton27" << 21;
    QTest::newRow("step 3") << "SpeedButton33" << 23;
    QTest::newRow("contents") << "Contents1" << 0;
    QTest::newRow("getting started") << "GettingStarted1" << 35;
    QTest::newRow("support") << "GettingSupport1" << 33;
    QTest::newRow("faqs") << "WebSitePromotionFAQS1" << 31;
}

void TestMainWindow::helpCommands()
{
    QFETCH(QString, command);
    QFETCH(int, context);
    Fixture f;
    auto &[folder, boxes, fp] = f;
    RecordingHelp help;
    TForm1 w;
    // A command is either a tool button or a menu action; both are found by object name.
    if (auto *b = w.findChild<QToolButton *>(command))
        b->click();
    else
        w.findChild<QAction *>(command)->trigger();
    // Exactly one help call, with the help file in the program folder and the row's context.
    QCOMPARE(help.shown.size(), 1);
    QCOMPARE(help.shown[0].first, folder.path() + "sembrit.hlp");
    QCOMPARE(help.shown[0].second, context);
}

void TestMainWindow::webPageCommands()
{
    Fixture f;
    // Records the URLs handed to the shell instead of opening them.
    RecordingShell shell;
    TForm1 w;
    w.OrlemOnline1->trigger();
    w.OrderingInformation1->trigger();
    QCOMPARE(shell.opened, (QStringList{"http://www.orlem.com/index.html", "http://www.orlem.com/othord.htm"}));
    // The hidden URL button keeps the last address opened.
    QCOMPARE(w.murl->url(), QString("http://www.orlem.com/othord.htm"));
    // The invisible URL button never hands a local file or another scheme to the shell.
    w.murl->setUrl("file:///etc/passwd");
    w.murl->click();
    w.murl->setUrl("/usr/bin/xterm");
    w.murl->click();
    // Still two: neither the file URL nor the bare path reached the shell.
    QCOMPARE(shell.opened.size(), 2);
}

void TestMainWindow::startUpCreatesTheThreeWindows()
{
    Fixture f;
    // Creates the three global windows; the report and Form5 start hidden.
    createWorkbenchWindows();
    QVERIFY(Form1 && Form3 && Form5);
    QVERIFY(!Form3->isVisible() && !Form5->isVisible());
    // The report caption has two blanks in it.
    QCOMPARE(Form3->windowTitle(), QString("Sembrit  Report"));
    destroyWorkbenchWindows();
    // Destroying also nulls the globals.
    QVERIFY(!Form1 && !Form3 && !Form5);
}

void TestMainWindow::startUpReportsABrokenSettingsFile()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    const QString file = userSettingsFile("FrontPage");
    // The settings file lives under the folder and name this check spells out.
    QVERIFY(file.endsWith("/Orlem/FrontPage.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The group header lacks its "]", so the file cannot be parsed.
        f.write("[web\nfolder=/srv/www\n");
    }
    // Runs on failure too, since startWorkbench leaves the global windows and the registered
    // servers behind.
    auto cleanup = qScopeGuard([&] {
        destroyWorkbenchWindows();
        QFile::remove(file);
        registerAutomationServer("FrontPage.Explorer", {});
        registerAutomationServer("FrontPage.Editor", {});
    });
    startWorkbench();
    QVERIFY(!boxes.boxes.isEmpty());
    // The first box is a warning naming the unreadable file; startup goes on rather than stopping
    // with an error.
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Warning);
    QVERIFY2(boxes.boxes[0].text.startsWith("The settings file \"" + file + "\" cannot be read"), qPrintable(boxes.boxes[0].text));
}

void TestMainWindow::stepMenusStayForTheKeyboard_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("keys"); // what the keyboard user does, then the focus goes back
    // Three ways of reaching the menu bar for each of steps 1 and 3: six rows in all.
    for (int step : {1, 3}) {
        QTest::addRow("step %d, Alt", step) << step << "alt";
        QTest::addRow("step %d, Alt+letter", step) << step << "alt+letter";
        QTest::addRow("step %d, Escape out of a menu", step) << step << "escape";
    }
}

void TestMainWindow::stepMenusStayForTheKeyboard()
{
    QFETCH(int, step);
    QFETCH(QString, keys);
    Fixture f;
    TForm1 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QMenu *stepMenu = step == 1 ? w.KeyWords1 : w.Submission1;
    // The cast gives both branches of ?: one pointer type.
    QWidget *inside = step == 1 ? static_cast<QWidget *>(w.SpeedButton19) : w.submit;
    // Steps 2 and 3 are entered in order, as a user moves through them.
    if (step == 3) {
        w.showStep(w.TabSheet4);
        w.showStep(w.TabSheet6);
    }
    inside->setFocus();
    QVERIFY(stepMenu->menuAction()->isVisible());
    // Written after entering step 3, which clears the monitor; it must survive the keyboard round
    // trip.
    w.Memo1->setPlainText("log of the last run");

    if (keys == "alt") {
        // Alt alone moves the focus to the menu bar; the step menu must not vanish when the step's
        // control loses focus.
        QTest::keyClick(&w, Qt::Key_Alt);
        QVERIFY(w.menuBar()->hasFocus());
        QVERIFY(stepMenu->menuAction()->isVisible());
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    } else if (keys == "alt+letter") {
        // Alt+V must open step 1's menu and Alt+S step 3's.
        const Qt::Key letter = step == 1 ? Qt::Key_V : Qt::Key_S;
        QTest::keyClick(&w, letter, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(stepMenu->isVisible(), 2000);
        QVERIFY(stepMenu->menuAction()->isVisible());
        QTest::keyClick(stepMenu, Qt::Key_Escape);
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    } else {
        // Alt+T is expected to bring up Edit1; Escape from it must hide it again without the step
        // menu going away.
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(w.Edit1->isVisible(), 2000);
        QTest::keyClick(w.Edit1, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Edit1->isVisible(), 2000);
        QVERIFY(stepMenu->menuAction()->isVisible());
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    }
    QVERIFY(stepMenu->menuAction()->isVisible());
    // The focus leaves the menu bar only once events are processed, hence the retry.
    QTRY_VERIFY_WITH_TIMEOUT(!w.menuBar()->hasFocus(), 2000);
    QVERIFY(stepMenu->menuAction()->isVisible());
    // Coming back from the menu bar is no new entry into step 3: the log stays.
    QCOMPARE(w.Memo1->toPlainText(), QString("log of the last run"));
}

void TestMainWindow::helpOverAModalToolWindow_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("helpButton");
    // The help button has a different object name in each tool window.
    QTest::newRow("project settings") << "Submis1" << "SpeedButton3";
    QTest::newRow("robot path analysis") << "RobotPathAnalysis1" << "SpeedButton1";
    QTest::newRow("list builder") << "SembritWizard1" << "SpeedButton3";
    QTest::newRow("links window") << "ManualSubmissionLinks1" << "SpeedButton2";
    QTest::newRow("list editor") << "SubmissionListEdit1" << "SpeedButton3";
    QTest::newRow("interrogator") << "SearchEngineInterrogator1" << "SpeedButton3";
    QTest::newRow("history viewer") << "Submissions1" << "SpeedButton38";
}

void TestMainWindow::helpOverAModalToolWindow()
{
    QFETCH(QString, opener);
    QFETCH(QString, helpButton);
    Fixture f;
    TForm1 w;
    w.show();
    QPointer<QTextBrowser> help;
    bool checked = false;
    // Runs while the tool window is shown modally; QVERIFY here only returns from the lambda, so
    // checked below tells whether it ran to its end.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *tool) {
        QVERIFY(QTest::qWaitForWindowExposed(tool));
        QCOMPARE(QApplication::activeModalWidget(), tool);
        QToolButton *button = tool->findChild<QToolButton *>(helpButton);
        QVERIFY(button);
        button->click();
        help = helpWindow();
        QVERIFY(help);
        // In front of the tool window, as the window manager is told.
        QVERIFY(help->windowHandle());
        // The help window is transient for the tool window, so the window manager keeps it above.
        QCOMPARE(help->windowHandle()->transientParent(), tool->windowHandle());
        // It takes input at once: the keyboard scrolls it.
        const int before = help->verticalScrollBar()->value();
        // The help opens scrolled away from the top, so PageUp has room to move.
        QVERIFY(before > 0);
        QTest::keyClick(help->windowHandle(), Qt::Key_PageUp);
        QVERIFY2(help->verticalScrollBar()->value() < before, "the help window takes no input");
        // Its close box closes it; the tool window stays open and modal.
        help->close();
        // QPointer turns null if closing deletes the window.
        QTRY_VERIFY(help.isNull() || !help->isVisible());
        QVERIFY(tool->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), tool);
        // Help again, left open when the tool window closes: it stays, on its own and usable.
        button->click();
        help = helpWindow();
        QVERIFY(help);
        checked = true;
    });
    auto unhook = qScopeGuard([] { ModalWindow::setShowModalHookForTests({}); });
    w.findChild<QAction *>(opener)->trigger();
    QVERIFY(checked);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // No parent widget: the help does not go away with the tool window that opened it.
    QCOMPARE(help->parentWidget(), nullptr);
    const int before = help->verticalScrollBar()->value();
    QTest::keyClick(help->windowHandle(), Qt::Key_PageUp);
    QVERIFY(help->verticalScrollBar()->value() < before);
    help->close();
}

// Help opened from the main window, then a tool window: the help moves over the tool window,
// since input reaches only the modal window and its own windows.
void TestMainWindow::helpOpenBeforeAToolWindowStaysUsable()
{
    Fixture f;
    TForm1 w;
    w.show();
    // Help is opened from the main window before any tool window exists.
    w.Contents1Click();
    QPointer<QTextBrowser> help = helpWindow();
    QVERIFY(help);
    bool checked = false;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *tool) {
        QVERIFY(QTest::qWaitForWindowExposed(tool));
        QTRY_VERIFY(help && help->isVisible());
        // Once the tool window is up, the open help is reparented for the window manager to it.
        QCOMPARE(help->windowHandle()->transientParent(), tool->windowHandle());
        // Scrolled to the end first, so PageUp has room to move.
        help->verticalScrollBar()->setValue(help->verticalScrollBar()->maximum());
        const int before = help->verticalScrollBar()->value();
        QVERIFY(before > 0);
        QTest::keyClick(help->windowHandle(), Qt::Key_PageUp);
        QVERIFY2(help->verticalScrollBar()->value() < before, "the help window takes no input");
        QCOMPARE(QApplication::activeModalWidget(), tool);
        checked = true;
    });
    auto unhook = qScopeGuard([] { ModalWindow::setShowModalHookForTests({}); });
    w.Submissions1->trigger();
    QVERIFY(checked);
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->parentWidget(), nullptr);
    help->close();
}

void TestMainWindow::exitEndsTheProgramWhileHelpIsOpen_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("File > Exit") << false;
    QTest::newRow("close box") << true;
}

void TestMainWindow::exitEndsTheProgramWhileHelpIsOpen()
{
    QFETCH(bool, closeBox);
    Fixture f;
    TForm1 w;
    w.show();
    w.Contents1->trigger();
    QPointer<QTextBrowser> help = helpWindow();
    QVERIFY(help);
    // Posted so the close happens only once the event loop below runs.
    QTimer::singleShot(0, &w, [&] {
        if (closeBox)
            w.windowHandle()->close();
        else
            w.Exit1->trigger();
    });
    // With the help window holding the program, only this would end the loop.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(5000);
    // 0 means closing the main window, by Exit or its close box, ended the program by itself.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(help.isNull()); // and it is gone with the program
}

void TestMainWindow::destroyedWithTheFocusInside()
{
    // The focus leaves the window's controls while they are destroyed; the window must not hear of
    // it then (a sanitizer build sees the call on a half-destroyed window).
    Fixture f;
    // Held by unique_ptr so it can be destroyed at a chosen moment, while it still has the focus.
    auto w = std::make_unique<TForm1>();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->SpeedButton19->setFocus();
    // The step menu shows, so the focus is inside and focus handling is live.
    QVERIFY(w->KeyWords1->menuAction()->isVisible());
    // Destroyed with the focus inside; the test passes if nothing crashes on the way.
    w.reset();
}

// A full QApplication, since the tests show widgets and wait for window activation.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
