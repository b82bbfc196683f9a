/*
 * Tests the project settings window, which reads seven named settings of a web through an
 * automation object during set-up, shows them in its boxes and editable category list, and writes
 * all seven back on each Save. Most tests script the remote side with FakeFrontPage, whose calls
 * list records each get and put and whose meta map holds the values; others call
 * registerFrontPageStandIn, whose web keeps its settings in a file that the tests read byte for
 * byte. Set-up runs in steps (category file, automation object, reads), and a failure ends at its
 * step. The main window's opener shows the window modally and reads six settings back after it
 * closes.
 */
#include "fakes.h"
#include "guarded.h"
#include "frontpage.h"
#include "help.h"
#include "programfolder.h"
#include "projectsettings.h"
#include "textedit.h"
#include "mainwindow.h"
#include "httpclient.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {
// Error PS10025 with LF CR pairs between its parts; the failing call's reason follows after a CR
// LF.
const QString kSaveFailed = QStringLiteral("Unable to save project settings updated\n\r\n\rError PS10025");

// Matches on the name plus '(' so that a method whose name begins with another's is not counted.
QStringList calls(const FakeFrontPage &fp, const QString &method)
{
    QStringList out;
    for (const QString &c : fp.calls)
        if (c.startsWith(method + '('))
            out << c;
    return out;
}

// Keeps application errors only, dropping the information and plain boxes that set-up or Save may
// also show.
QList<RecordingMessages::Box> errorBoxes(const RecordingMessages &boxes)
{
    QList<RecordingMessages::Box> out;
    for (const auto &b : boxes.boxes)
        if (b.kind == Messages::Kind::ApplicationError)
            out << b;
    return out;
}

// Chosen to catch mistakes: colons inside values (calls are recorded as name:value), an empty
// author that must still be written, and a two-line description.
void fillControls(Tproject &w)
{
    w.Edit1->setText("owner@example.com");
    w.CatList->setEditText("My own: category");
    w.Edit2->setText("proxy.example:8080");
    w.Edit3->setText("Title: with colon");
    w.Edit4->setText("");
    w.Memo1->setPlainText("first line\nsecond: line");
    w.Memo2->setPlainText("a, b, c");
}
} // namespace

class TestProjectSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    void cleanup() { ModalWindow::setShowModalHookForTests({}); }

    void setUpLoadsCategoriesAndSettings();
    void saveWritesSevenSettings();
    void savedValuesRoundTrip_data();
    void savedValuesRoundTrip();
    void multiLineBoxesKeepTheirText_data();
    void multiLineBoxesKeepTheirText();
    void saveFailure_data();
    void saveFailure();
    void saveFailureSaysWhy();
    void savedUntouchedFileUnchanged_data();
    void savedUntouchedFileUnchanged();
    void editedBoxKeepsItsLineEnds_data();
    void editedBoxKeepsItsLineEnds();
    void setUpErrorsEndAtTheirStep_data();
    void setUpErrorsEndAtTheirStep();
    void openerReadsSixSettingsBack_data();
    void openerReadsSixSettingsBack();
    void openerReReadFailureKeepsLaterValues();
    void helpAndAbout();
};

void TestProjectSettings::setUpLoadsCategoriesAndSettings()
{
    TempProgramFolder folder;
    folder.write("cats/cat.txt", "Zeta\r\nAlpha\r\nMiddle Ground\r\n");
    RecordingMessages boxes;
    FakeFrontPage fp;
    // sdesc is stored with CR LF; the box shows LF, while settingText gives back the stored form.
    fp.meta = {{"s-email", "me@example.com"}, {"s-proxy", "gw:3128"}, {"stit", "Site"}, {"sauth", "Jane"},
               {"sdesc", "two\r\nlines"}, {"skey", "k1, k2"}};
    Tproject w;
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.windowTitle(), QString("Sembrit Submission Project Settings"));
    // File order, unsorted; the empty s-cat replaces the line selected first.
    QStringList items;
    for (int i = 0; i < w.CatList->count(); ++i)
        items << w.CatList->itemText(i);
    QCOMPARE(items, (QStringList{"Zeta", "Alpha", "Middle Ground"}));
    QVERIFY(w.CatList->isEditable());
    QCOMPARE(w.CatList->currentText(), QString());
    QCOMPARE(w.Edit1->text(), QString("me@example.com"));
    QCOMPARE(w.Edit2->text(), QString("gw:3128"));
    QCOMPARE(w.Edit3->text(), QString("Site"));
    QCOMPARE(w.Edit4->text(), QString("Jane"));
    QCOMPARE(w.Memo1->toPlainText(), QString("two\nlines"));
    QCOMPARE(w.settingText("sdesc"), QString("two\r\nlines"));
    QCOMPARE(w.Memo2->toPlainText(), QString("k1, k2"));
    // One read per setting in this order, s-cat second.
    QCOMPARE(fp.calls, (QStringList{"vtiGetWebMetaInfo(s-email)", "vtiGetWebMetaInfo(s-cat)", "vtiGetWebMetaInfo(s-proxy)",
                                    "vtiGetWebMetaInfo(stit)", "vtiGetWebMetaInfo(sauth)", "vtiGetWebMetaInfo(sdesc)",
                                    "vtiGetWebMetaInfo(skey)"}));
    // ProjectExplorer holds the automation object after set-up; SpeedButton2Click releases it.
    QVERIFY(!w.ProjectExplorer.isNull());
    w.SpeedButton2Click();
    QVERIFY(w.ProjectExplorer.isNull());
}

void TestProjectSettings::saveWritesSevenSettings()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.meta = {{"sauth", "Old Author"}};
    Tproject w;
    fillControls(w);
    // Set-up's reads are dropped so only Save's calls remain.
    fp.calls.clear();
    w.SpeedButton1Click();
    // Save writes in its own order, unlike the reads: author and keywords before title and
    // description. The empty author is written, clearing the old value, and the box's LF goes out
    // as CR LF.
    QCOMPARE(fp.calls, (QStringList{"vtiPutWebMetaInfo(s-email:owner@example.com)", "vtiPutWebMetaInfo(s-cat:My own: category)",
                                    "vtiPutWebMetaInfo(s-proxy:proxy.example:8080)", "vtiPutWebMetaInfo(sauth:)",
                                    "vtiPutWebMetaInfo(skey:a, b, c)", "vtiPutWebMetaInfo(stit:Title: with colon)",
                                    "vtiPutWebMetaInfo(sdesc:first line\r\nsecond: line)"}));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Information);
    QCOMPARE(boxes.boxes[0].text, QString("Project settings updated"));
    // No override cursor may be left after Save.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(fp.meta.value("sauth"), QString());
    QCOMPARE(fp.meta.value("sdesc"), QString("first line\r\nsecond: line"));
    // The window stays, with its text; a second Save writes everything again.
    w.SpeedButton1Click();
    // Two saves of seven puts each give 14.
    QCOMPARE(calls(fp, "vtiPutWebMetaInfo").size(), 14);
    QCOMPARE(boxes.texts(), (QStringList{"Project settings updated", "Project settings updated"}));
    QCOMPARE(w.Edit1->text(), QString("owner@example.com"));
}

void TestProjectSettings::savedValuesRoundTrip_data()
{
    // false scripts the remote side with FakeFrontPage; true registers a web whose settings live
    // in a file.
    QTest::addColumn<bool>("standIn");
    QTest::newRow("scripted FrontPage") << false;
    QTest::newRow("local stand-in web") << true;
}

void TestProjectSettings::savedValuesRoundTrip()
{
    QFETCH(bool, standIn);
    TempProgramFolder folder;
    RecordingMessages boxes;
    std::unique_ptr<FakeFrontPage> fp;
    // The unique_ptr keeps the fake alive for the whole row when it is used.
    if (standIn)
        registerFrontPageStandIn();
    else
        fp = std::make_unique<FakeFrontPage>();
    {
        Tproject first;
        fillControls(first);
        first.SpeedButton1Click();
    }
    Tproject second;
    if (standIn) {
        registerAutomationServer("FrontPage.Explorer", {});
        registerAutomationServer("FrontPage.Editor", {});
    }
    QCOMPARE(boxes.texts(), QStringList{"Project settings updated"});
    QCOMPARE(second.Edit1->text(), QString("owner@example.com"));
    QCOMPARE(second.CatList->currentText(), QString("My own: category"));
    QCOMPARE(second.Edit2->text(), QString("proxy.example:8080"));
    QCOMPARE(second.Edit3->text(), QString("Title: with colon"));
    // The emptied author comes back empty.
    QCOMPARE(second.Edit4->text(), QString());
    QCOMPARE(second.settingText("sdesc"), QString("first line\r\nsecond: line"));
    QCOMPARE(second.settingText("skey"), QString("a, b, c"));
}

void TestProjectSettings::multiLineBoxesKeepTheirText_data()
{
    QTest::addColumn<bool>("standIn");
    QTest::addColumn<QString>("stored"); // the description as the web holds it before
    QTest::addColumn<QString>("typed");  // typed at the end of the key words box
    QTest::addColumn<QString>("keywords"); // the key words saved
    // The no-break spaces before the colons must survive loading and saving as U+00A0, not become
    // plain spaces.
    const QString nbsp = QString::fromUtf8("Pain\u00a0: Lyon\u00a0et\u00a0environs");
    QTest::newRow("no-break spaces, stand-in web") << true << nbsp << QString::fromUtf8("\u00a0: oui") << QString::fromUtf8("k\u00a0: oui");
    QTest::newRow("no-break spaces, scripted") << false << nbsp << QString::fromUtf8("\u00a0x") << QString::fromUtf8("k\u00a0x");
    // U+2028 inside the description, with nothing typed, so the keywords stay as set.
    QTest::newRow("line separator kept") << false << QString::fromUtf8("a\u2028b\r\nc") << "" << "k";
    // A Return typed in the keywords box saves as CR LF: 'k' plus a typed line break and '2nd'
    // becomes 'k\r\n2nd'.
    QTest::newRow("lines typed") << true << "one\r\ntwo" << "\n2nd" << "k\r\n2nd";
}

void TestProjectSettings::multiLineBoxesKeepTheirText()
{
    QFETCH(bool, standIn);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, keywords);
    TempProgramFolder folder;
    RecordingMessages boxes;
    std::unique_ptr<FakeFrontPage> fp;
    if (standIn)
        registerFrontPageStandIn();
    else
        fp = std::make_unique<FakeFrontPage>();
    {
        Tproject first;
        setExactText(first.Memo1, stored);
        setExactText(first.Memo2, "k");
        first.SpeedButton1Click();
    }
    {
        // Loaded, typed into and saved again: what was not typed comes back as it was.
        Tproject second;
        QCOMPARE(second.settingText("sdesc"), stored);
        second.Memo2->moveCursor(QTextCursor::End);
        // Line breaks are sent as Return presses and everything else as typed text, so the box's
        // key handling decides what it holds.
        for (const QChar c : typed) {
            if (c == u'\n')
                QTest::keyClick(second.Memo2, Qt::Key_Return);
            else
                QTest::keyClicks(second.Memo2, QString(c));
        }
        second.SpeedButton1Click();
    }
    Tproject third;
    if (standIn) {
        registerAutomationServer("FrontPage.Explorer", {});
        registerAutomationServer("FrontPage.Editor", {});
    }
    QCOMPARE(boxes.texts(), (QStringList{"Project settings updated", "Project settings updated"}));
    // Only the keywords box was typed into; the description saved twice must still equal stored.
    QCOMPARE(third.settingText("sdesc"), stored);
    QCOMPARE(third.settingText("skey"), keywords);
}

void TestProjectSettings::saveFailure_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("written");
    QTest::newRow("no automation object") << "unavailable" << 0;
    // The fake refuses the first put, so one call is recorded and Save stops.
    QTest::newRow("FrontPage refuses the write") << "vtiPutWebMetaInfo" << 1;
}

void TestProjectSettings::saveFailure()
{
    QFETCH(QString, failure);
    QFETCH(int, written);
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    // Unavailable is set before the window exists, so set-up never gets an object; a failing
    // method is added only after set-up, so the reads succeed.
    if (failure == "unavailable")
        fp.unavailable = true;
    Tproject w;
    // Drops any box from set-up, so only Save's box is counted.
    boxes.clear();
    if (failure != "unavailable")
        fp.failingMethods << failure;
    fillControls(w);
    w.SpeedButton1Click();
    // With no object no put is attempted; with a refused write only the first is.
    QCOMPARE(calls(fp, "vtiPutWebMetaInfo").size(), written);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
    // The number first, then the reason the automation call gave.
    QVERIFY2(boxes.boxes[0].text.startsWith(kSaveFailed + "\r\n"), qPrintable(boxes.boxes[0].text));
    QVERIFY(boxes.boxes[0].text.size() > kSaveFailed.size() + 2);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The refused put stored nothing.
    QVERIFY(fp.meta.isEmpty());
}

void TestProjectSettings::saveFailureSaysWhy()
{
    // The web's settings file cannot be replaced: a folder stands where it should be.
    TempProgramFolder folder;
    registerFrontPageStandIn();
    const QString webFile = folder.file("sampleweb/" + FrontPageWeb::metaFileName());
    QVERIFY(QFile::remove(webFile));
    // A directory at the settings file's path makes the write fail with the system's reason.
    QVERIFY(QDir().mkdir(webFile));
    RecordingMessages boxes;
    {
        Tproject w;
        fillControls(w);
        w.SpeedButton1Click();
    }
    registerAutomationServer("FrontPage.Explorer", {});
    registerAutomationServer("FrontPage.Editor", {});
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
    QVERIFY2(boxes.boxes[0].text.startsWith(kSaveFailed + "\r\n"), qPrintable(boxes.boxes[0].text));
    // The message carries both the system's reason and the file's full path.
    QVERIFY2(boxes.boxes[0].text.contains("Is a directory"), qPrintable(boxes.boxes[0].text));
    QVERIFY2(boxes.boxes[0].text.contains(webFile), qPrintable(boxes.boxes[0].text));
}

void TestProjectSettings::savedUntouchedFileUnchanged_data()
{
    // Opened and saved without a touch, the web's file stays byte for byte: values longer than a
    // one-line box holds unless told otherwise, and the lines in the order the file has them.
    QTest::addColumn<QByteArray>("file");
    // Each value is n copies of one character; 33001 to 33004 each pass QLineEdit's default limit
    // of 32767 by a different amount, so a cut value would show.
    auto value = [](char c, int n) { return QByteArray(n, c); };
    QTest::newRow("long values") << "sauth=" + value('a', 33004) + "\ns-cat=" + value('c', 33001) + "\nsdesc="
                                        + value('d', 40000) + "\\r\\nend\ns-email=" + value('e', 33002)
                                        + "\nskey=k, l\ns-proxy=" + value('p', 33003) + "\nstit=" + value('t', 40007) + "\n";
    // Empty means compare against the sample web's file as it already is.
    QTest::newRow("sample web as shipped") << QByteArray();
    QTest::newRow("names in capitals, a line of its own, no last line end")
        << QByteArray("# the shop\nSTIT=Shop\ns-email=a@b.example\nsauth=\ns-cat=Arts\nsdesc=d\nskey=k\ns-proxy=");
    // A hand-written \ that escapes nothing (before a "w", at a line's end) is read past: were
    // the value written again, it would come out escaped.
    QTest::newRow("written by a Windows editor: CR LF, a Windows-1252 line")
        << QByteArray("x-other=\xe9t\xe9\r\nsauth=Jane Example\r\ns-cat=Arts\r\nsdesc=Hand-made oak\r\ns-email=webmaster@example.com"
                      "\r\nskey=oak, walnut\r\ns-proxy=\r\nstit=Caf\xe9 Woodworks\r\n");
    // A text box takes each of these as a paragraph break, or shows it otherwise than it holds it.
    QTest::newRow("multi-line values: LF, CR, U+2029, U+FDD0, U+FDD1, U+2028, no-break space")
        << QByteArray("\xef\xbb\xbfsdesc=one\\ntwo\\rthree\xe2\x80\xa9" "four\xef\xb7\x90" "five\xef\xb7\x91six\xe2\x80\xa8seven\xc2\xa0"
                      "eight\\r\\n\nskey=k1\xe2\x80\xa9k2\\n\ns-email=a@b.example\nstit=T\nsauth=x\ns-cat=Arts\ns-proxy=\n");
    QTest::newRow("hand-written lone backslash")
        << QByteArray("stit=C:\\web\\\ns-email=a@b.example\nsauth=x\\\ns-cat=Arts\nsdesc=d\nskey=k\ns-proxy=\n");
}

void TestProjectSettings::savedUntouchedFileUnchanged()
{
    QFETCH(QByteArray, file);
    TempProgramFolder folder;
    registerFrontPageStandIn();
    const QString webFile = "sampleweb/" + FrontPageWeb::metaFileName();
    // An empty row reads the file already there to compare against.
    if (file.isEmpty())
        file = folder.read(webFile);
    else
        folder.write(webFile, file);
    RecordingMessages boxes;
    {
        Tproject w;
        // The boxes show what the web's metaInfo reads for the same key.
        QCOMPARE(w.Edit3->text(), FrontPageWeb(FrontPageConfig::sampleWeb()).metaInfo("stit"));
        QCOMPARE(w.CatList->currentText(), FrontPageWeb(FrontPageConfig::sampleWeb()).metaInfo("s-cat"));
        w.SpeedButton1Click();
    }
    registerAutomationServer("FrontPage.Explorer", {});
    registerAutomationServer("FrontPage.Editor", {});
    QCOMPARE(boxes.texts(), QStringList{"Project settings updated"});
    const QByteArray saved = folder.read(webFile);
    // All seven values were written, yet the bytes match: values left alone keep their line,
    // order, escapes and line ends.
    QCOMPARE(saved, file);
}

void TestProjectSettings::editedBoxKeepsItsLineEnds_data()
{
    // The description as the web's file holds it, where keys are typed (a position in the text,
    // or -1 for its end), and the line the save writes for it.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QList<int>>("at");
    QTest::addColumn<QByteArray>("saved");
    // X goes at the end, then at the start; each escape is one line break in the box, and the
    // untouched ones keep their kind when saved.
    QTest::newRow("typed at both ends") << QByteArray("a\\nb\\rc\\r\\nd") << QList<int>{-1, 0} << QByteArray("Xa\\nb\\rc\\r\\ndX");
    // Position 2 is just after the break that follows 'a', so X lands before 'b', giving a\nXb\rc.
    QTest::newRow("typed between LF and CR") << QByteArray("a\\nb\\rc") << QList<int>{2} << QByteArray("a\\nXb\\rc");
    // 20000 w's before two LF breaks: a long line does not change how the breaks are written back.
    QTest::newRow("a long line and LF breaks")
        << QByteArray(20000, 'w') + "\\nx\\ny" << QList<int>{-1, 0} << "X" + QByteArray(20000, 'w') + "\\nx\\nyX";
}

void TestProjectSettings::editedBoxKeepsItsLineEnds()
{
    QFETCH(QByteArray, stored);
    QFETCH(QList<int>, at);
    QFETCH(QByteArray, saved);
    TempProgramFolder folder;
    registerFrontPageStandIn();
    const QString webFile = "sampleweb/" + FrontPageWeb::metaFileName();
    const QByteArray rest = "s-email=a@b.example\nstit=T\nsauth=x\ns-cat=Arts\nskey=k\ns-proxy=\n";
    folder.write(webFile, "sdesc=" + stored + "\n" + rest);
    RecordingMessages boxes;
    {
        Tproject w;
        w.show();
        for (const int position : at) {
            QTextCursor cursor = w.Memo1->textCursor();
            // -1 means End; otherwise the cursor moves forward from Start by position characters.
            cursor.movePosition(position < 0 ? QTextCursor::End : QTextCursor::Start);
            w.Memo1->setTextCursor(cursor);
            for (int i = 0; i < position; ++i)
                w.Memo1->moveCursor(QTextCursor::NextCharacter);
            QTest::keyClicks(w.Memo1, "X");
        }
        w.SpeedButton1Click();
    }
    registerAutomationServer("FrontPage.Explorer", {});
    registerAutomationServer("FrontPage.Editor", {});
    QCOMPARE(boxes.texts(), QStringList{"Project settings updated"});
    // Only the sdesc line changes; the other lines are written back byte for byte.
    QCOMPARE(folder.read(webFile), "sdesc=" + saved + "\n" + rest);
}

void TestProjectSettings::setUpErrorsEndAtTheirStep_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("listLoaded");
    QTest::addColumn<bool>("objectMade");
    // Missing category file: set-up ends before the list fills; no object: the list fills but
    // ProjectExplorer stays null; a failing read: the object exists.
    QTest::newRow("category file missing") << "cats" << "cat.txt" << false << false;
    QTest::newRow("FrontPage unavailable") << "unavailable" << "Server execution failed." << true << false;
    // Expected message: the fake's failure text followed by a period.
    QTest::newRow("settings unreadable") << "vtiGetWebMetaInfo" << FakeFrontPage::failureText("vtiGetWebMetaInfo") + "."
                                         << true << true;
}

void TestProjectSettings::setUpErrorsEndAtTheirStep()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(bool, listLoaded);
    QFETCH(bool, objectMade);
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.meta = {{"s-email", "me@example.com"}, {"s-cat", "Travel"}};
    if (failure == "cats")
        QVERIFY(QFile::remove(folder.file("cats/cat.txt")));
    else if (failure == "unavailable")
        fp.unavailable = true;
    else
        fp.failingMethods << failure;
    Tproject w;
    const auto errors = errorBoxes(boxes);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains(message), qPrintable(errors[0].text));
    QCOMPARE(w.CatList->count() > 0, listLoaded);
    // Set-up ended before s-cat was read: the box shows the list's first line.
    QCOMPARE(w.CatList->currentText(), listLoaded ? w.CatList->itemText(0) : QString());
    // s-email is the first read and never succeeds in any row, so Edit1 stays empty although the
    // fake holds a value.
    QCOMPARE(w.Edit1->text(), QString());
    QCOMPARE(w.ProjectExplorer.isNull(), !objectMade);
    // Without an automation object Save reports its own failure and nothing reaches the web.
    if (objectMade)
        return;
    boxes.clear();
    // With no object, Save shows one box: the fixed save text, then the variant's own reason.
    w.SpeedButton1Click();
    QCOMPARE(boxes.texts(), QStringList{kSaveFailed + "\r\nVariant does not reference an automation object"});
    // The fake's stored email is unchanged.
    QCOMPARE(fp.meta.value("s-email"), QString("me@example.com"));
}

void TestProjectSettings::openerReadsSixSettingsBack_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("closed without saving") << false;
}

void TestProjectSettings::openerReadsSixSettingsBack()
{
    QFETCH(bool, save);
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = "http://www.example.com/index.htm";
    fp.pageText = "<html><head><title>t</title></head></html>";
    fp.meta = {{"s-email", "old@example.com"}, {"s-cat", "Travel"}, {"s-proxy", "old:1"}};
    TForm1 main;
    // 'H' is taken at start and must not be changed by the opener.
    const QString urlAtStart = main.SubmissionValues['H'];
    bool shown = false;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        auto *w = qobject_cast<Tproject *>(m);
        QVERIFY(w);
        QCOMPARE(project, w);
        QVERIFY(w->isVisible());
        shown = true;
        w->Edit1->setText("new@example.com");
        w->Memo1->setPlainText("line one\nline two");
        w->Edit2->setText("new:2");
        if (save)
            w->SpeedButton1Click();
        else // the web changes behind the window's back; the opener still reads it again
            fp.meta.insert("sauth", "Changed Elsewhere");
        // Cleared before closing, so calls afterwards hold only the opener's reads.
        fp.calls.clear();
        w->SpeedButton2Click();
        QVERIFY(!w->isVisible());
        QVERIFY(w->ProjectExplorer.isNull());
    });
    main.Submis1Click();
    QVERIFY(shown);
    QCOMPARE(project, nullptr);
    // Six reads in the opener's own order; s-proxy is not among them.
    QCOMPARE(fp.calls, (QStringList{"vtiGetWebMetaInfo(s-cat)", "vtiGetWebMetaInfo(s-email)", "vtiGetWebMetaInfo(sauth)",
                                    "vtiGetWebMetaInfo(sdesc)", "vtiGetWebMetaInfo(stit)", "vtiGetWebMetaInfo(skey)"}));
    QCOMPARE(main.SubmissionValues['E'], save ? QString("new@example.com") : QString("old@example.com"));
    // 'A' takes sdesc with CR LF ends; unsaved, the fake has no sdesc, so it is empty.
    QCOMPARE(main.SubmissionValues['A'], save ? QString("line one\r\nline two") : QString());
    // 'D' takes sauth: saved as empty from Edit4, or the value changed in the fake while the
    // window was open.
    QCOMPARE(main.SubmissionValues['D'], save ? QString() : QString("Changed Elsewhere"));
    QCOMPARE(main.SubmissionValues['F'], QString("Travel"));
    QCOMPARE(main.SubmissionValues['H'], urlAtStart);
    // The proxy is taken at start only.
    QCOMPARE(main.geturl->ProxyServer, QString("old:1"));
    // The proxy still reaches the fake when saved, although the opener does not read it.
    QCOMPARE(fp.meta.value("s-proxy"), save ? QString("new:2") : QString("old:1"));
}

void TestProjectSettings::openerReReadFailureKeepsLaterValues()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = "http://www.example.com/index.htm";
    fp.pageText = "<html><head><title>t</title></head></html>";
    fp.meta = {{"s-email", "old@example.com"}, {"s-cat", "Travel"}};
    TForm1 main;
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        fp.meta = {{"s-email", "new@example.com"}, {"s-cat", "Arts"}};
        // Every read fails once the window closes, so the opener's first re-read fails.
        fp.failingMethods << "vtiGetWebMetaInfo";
        static_cast<Tproject *>(m)->SpeedButton2Click();
    });
    boxes.clear();
    QVERIFY(!guarded([&] { main.Submis1Click(); }));
    QCOMPARE(errorBoxes(boxes).size(), 1);
    // The failed re-read keeps the values from start, even though the fake now holds new ones.
    QCOMPARE(main.SubmissionValues['F'], QString("Travel"));
    QCOMPARE(main.SubmissionValues['E'], QString("old@example.com"));
}

void TestProjectSettings::helpAndAbout()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    RecordingHelp help;
    FakeFrontPage fp;
    Tproject w;
    w.SpeedButton3->click();
    w.DefaultWebPath1->trigger();
    QCOMPARE(help.shown.size(), 2);
    // The toolbar button and the menu item both show help context 28.
    QCOMPARE(help.shown[0].second, 28);
    QCOMPARE(help.shown[1].second, 28);
    w.AboutProjectForm1->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Plain);
    // The About text starts with a space and has two CRs before the link.
    QVERIFY(boxes.boxes[0].text.startsWith(' '));
    QVERIFY2(boxes.boxes[0].text.contains("\r\rhttp://"), qPrintable(boxes.boxes[0].text));
    QCOMPARE(w.SpeedButton1->text(), QString("Save Submission Project Settings"));
    QCOMPARE(w.SpeedButton1->toolTip(), QString("Save Settings"));
    QCOMPARE(w.SaveProjectSettings1->text(), QString("&Save Project Settings"));
    QCOMPARE(w.projfrm->toPlainText().split('\n').size(), 21);
}

QObject *newProjectSettingsTests() { return new TestProjectSettings; }
#include "tst_projectsettings.moc"
