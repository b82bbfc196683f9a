/*
 * Tests the search engine check window TForm7 through its own buttons, radio group and URL box.
 * The window builds a query from the chosen engine and the page URL, which is percent-encoded
 * whole, and hands it to the Shell. EncodedShell records those URLs in place of opening them. The
 * fakes stand in for the front page, message boxes and help, and let each test see what was asked.
 * The string passed to TForm7's constructor follows the URL box, as does the program-wide
 * InterrogatedURL when the main window opens it.
 */
#include "fakes.h"
#include "guarded.h"
#include "interrogator.h"
#include "programfolder.h"
#include "mainwindow.h"
#include "widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

namespace {

// Records what is handed to the browser exactly as it would be sent.
class EncodedShell : public Shell
{
public:
    // Registers itself as the shell for its lifetime, and the destructor clears the registration
    // so a later test never reaches a destroyed object.
    EncodedShell() { setShell(this); }
    ~EncodedShell() override { setShell(nullptr); }
    QStringList opened;

protected:
    // Stores toEncoded() as Latin-1, so the recorded text shows the escapes exactly as sent.
    void open(const QUrl &url) override { opened.append(QString::fromLatin1(url.toEncoded())); }
};

const QString kPage = "http://www.example.com/index.html";
// kPage with ':' and '/' escaped as %3A and %2F, the form every query embeds.
const QString kEncodedPage = "http%3A%2F%2Fwww.example.com%2Findex.html";

} // namespace

class TestInterrogator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test locations so the tests leave the user's own folders alone.
        QStandardPaths::setTestModeEnabled(true);
        setApplicationTitle("Sembrit");
    }
    // Clears the modal hook so a hook set by one test never runs in a later one.
    void cleanup() { ModalWindow::setShowModalHookForTests({}); }

    void eachEngineQuery_data();
    void eachEngineQuery();
    void pageUrlIsEncodedWhole_data();
    void pageUrlIsEncodedWhole();
    void creationTakesThePageAndChecksFollowTheBox();
    void frontPageMissing();
    void openerSetsTheProgramWideUrl();
};

void TestInterrogator::eachEngineQuery_data()
{
    // Engine index as the radio group numbers its buttons, expected caption, and the full query
    // URL.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    const QString u = kEncodedPage;
    QTest::newRow("Infoseek") << 0 << "Infoseek" << "http://www.infoseek.com/Titles?col=WW&qt=url%3A" + u + "&lk=ip-noframes";
    QTest::newRow("Lycos") << 1 << "Lycos"
                           << "http://www.lycos.com/cgi-bin/pursuit?matchmode=and&cat=lycos&query=" + u + "&npl1=ignore%3Dpq";
    QTest::newRow("AOL NetFind") << 2 << "AOL NetFind"
                                 << "http://netfind.aol.com/search.gw?search=" + u
                                        + "&lk=excite_netfind2_us&nrm=aol&pri=on&xls=b&xll=65";
    // The page URL is the last parameter here, with nothing after it.
    QTest::newRow("Excite ends with the URL") << 3 << "Excite" << "http://search.excite.com/search.gw?search=" + u;
    QTest::newRow("Yahoo") << 4 << "Yahoo" << "http://search.yahoo.com/bin/query?p=" + u + "&hc=0&hs=0";
    QTest::newRow("AltaVista") << 5 << "AltaVista" << "http://www.altavista.com/cgi-bin/query?pg=q&kl=XX&q=url%3A" + u + "&search=Search";
    // The encoded URL is wrapped in %27 on both sides.
    QTest::newRow("Web Crawler quotes the URL") << 6 << "Web Crawler"
                                                << "http://www.webcrawler.com/cgi-bin/WebQuery?search=%27" + u + "%27";
    QTest::newRow("HotBot") << 7 << "HotBot"
                            << "http://www.hotbot.com/?MT=" + u
                                   + "&SM=url&DV=0&LG=any&DC=10&DE=2&clickSrc=search&_v=2&OPs=MDRTP&ACF=1";
}

// What the selected engine's check hands to the browser, through the window's own controls.
void TestInterrogator::eachEngineQuery()
{
    QFETCH(int, engine);
    QFETCH(QString, caption);
    QFETCH(QString, query);
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = kPage;
    EncodedShell shell;
    QString interrogated;
    TForm7 w(interrogated);
    // The caption check ties the row's index to the right button before it is clicked.
    QCOMPARE(w.RadioGroup1Items->button(engine)->text(), caption);
    w.RadioGroup1Items->button(engine)->click();
    QCOMPARE(w.itemIndex(), engine);
    w.SpeedButton1->click();
    QCOMPARE(shell.opened, QStringList{query});
    // The static queryUrl gives the same string as the button, so either can be used to predict a
    // query.
    QCOMPARE(TForm7::queryUrl(engine, kPage), query);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestInterrogator::pageUrlIsEncodedWhole_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("encoded");
    // Surrounding blanks are encoded, not trimmed.
    QTest::newRow("blanks at both ends kept") << " http://h/a b.html " << "%20http%3A%2F%2Fh%2Fa%20b.html%20";
    QTest::newRow("ampersand and equals cannot add parameters") << "http://h/?a=1&lk=x" << "http%3A%2F%2Fh%2F%3Fa%3D1%26lk%3Dx";
    QTest::newRow("number sign cannot cut the query") << "http://h/#part" << "http%3A%2F%2Fh%2F%23part";
    QTest::newRow("percent and apostrophe") << "http://h/100%'s" << "http%3A%2F%2Fh%2F100%25%27s";
    // Each typed '%' becomes %25, even before two hex digits, so %20 arrives as %2520 and is never
    // decoded.
    QTest::newRow("escapes typed are encoded once, never decoded")
        << "http://h/a%20b%41?d=50%&x=%zz%" << "http%3A%2F%2Fh%2Fa%2520b%2541%3Fd%3D50%25%26x%3D%25zz%25";
    QTest::newRow("outside ASCII as UTF-8") << QString::fromUtf8("http://h/caf\xc3\xa9") << "http%3A%2F%2Fh%2Fcaf%C3%A9";
    QTest::newRow("line break") << "http://h/\r\nx" << "http%3A%2F%2Fh%2F%0D%0Ax";
    // An empty box still opens a query with an empty URL and shows no refusal.
    QTest::newRow("empty box is not refused") << "" << "";
}

void TestInterrogator::pageUrlIsEncodedWhole()
{
    QFETCH(QString, url);
    QFETCH(QString, encoded);
    FakeFrontPage fp;
    EncodedShell shell;
    QString interrogated;
    TForm7 w(interrogated);
    // Index 6 wraps the URL in %27, so the whole encoded text shows between known ends.
    w.setItemIndex(6);
    w.Edit2->setText(url);
    // Calls the slot directly rather than clicking, which is the same path the button takes.
    w.SpeedButton1Click();
    QCOMPARE(shell.opened, QStringList{"http://www.webcrawler.com/cgi-bin/WebQuery?search=%27" + encoded + "%27"});
    // The program-wide URL keeps the text as typed.
    QCOMPARE(interrogated, url);
}

void TestInterrogator::creationTakesThePageAndChecksFollowTheBox()
{
    RecordingMessages boxes;
    RecordingHelp help;
    FakeFrontPage fp;
    fp.topPageUrl = kPage;
    EncodedShell shell;
    // "earlier" must be replaced by the front page URL as the window is built.
    QString interrogated = "earlier";
    TForm7 w(interrogated);
    QCOMPARE(w.windowTitle(), QString("Search Engine Interrogator"));
    QCOMPARE(w.height(), 199);
    QVERIFY(w.width() >= 527);
    for (QToolButton *b : {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3})
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text())); // captions whole
    QCOMPARE(w.itemIndex(), 0);
    QCOMPARE(w.Edit2->text(), kPage);
    QCOMPARE(interrogated, kPage);
    // The front page is asked exactly once, during construction.
    QCOMPARE(fp.calls, QStringList{"vtiGetTopPageURL()"});
    QVERIFY(!w.InterrogatorEditor.isNull());
    QVERIFY(w.gURL->isHidden());
    // The hint lives in the status tip; the tooltip stays empty.
    QCOMPARE(w.SpeedButton1->toolTip(), QString()); // hints kept, not shown
    QCOMPARE(w.SpeedButton1->statusTip(), QString("Check to see if the URL is in the Engine"));

    // Two checks in a row open two queries; the window stays and the URL follows the box.
    w.SpeedButton1->click();
    // A new URL and index 3 are set between the two checks, and the second query uses both.
    w.Edit2->setText("http://other.example/x.html");
    w.setItemIndex(3);
    w.SpeedButton1->click();
    QCOMPARE(shell.opened.size(), 2);
    QVERIFY(shell.opened[1].endsWith("search=http%3A%2F%2Fother.example%2Fx.html"));
    QCOMPARE(interrogated, QString("http://other.example/x.html"));

    w.SpeedButton3->click();
    QCOMPARE(help.shown.size(), 1);
    // The help button asks for topic 40.
    QCOMPARE(help.shown[0].second, 40);

    w.show();
    // SpeedButton2 closes the window, after which the editor handle is null; the last URL stays.
    w.SpeedButton2->click();
    QVERIFY(!w.isVisible());
    QVERIFY(w.InterrogatorEditor.isNull());
    QCOMPARE(interrogated, QString("http://other.example/x.html"));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestInterrogator::frontPageMissing()
{
    RecordingMessages boxes;
    FakeFrontPage fp;
    // The fake front page reports no page, so construction shows one application error and leaves
    // the box empty.
    fp.unavailable = true;
    EncodedShell shell;
    QString interrogated = "earlier";
    TForm7 w(interrogated);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::ApplicationError);
    QCOMPARE(w.Edit2->text(), QString());
    // A failed lookup leaves the caller's string as it was.
    QCOMPARE(interrogated, QString("earlier"));
    // The user types the URL and checks all the same.
    w.Edit2->setText(kPage);
    w.SpeedButton1->click();
    QCOMPARE(shell.opened, QStringList{TForm7::queryUrl(0, kPage)});
    QCOMPARE(interrogated, kPage);
}

void TestInterrogator::openerSetsTheProgramWideUrl()
{
    TempProgramFolder folder;
    RecordingMessages boxes;
    FakeFrontPage fp;
    fp.topPageUrl = kPage;
    fp.pageText = "<html><head><title>t</title></head></html>";
    TForm1 main;
    EncodedShell shell;
    // Clears what the main window's construction did, so only the opener's effects are counted.
    boxes.clear();
    InterrogatedURL.clear();
    // Changed after the main window exists, so the check shows the URL is read when the
    // interrogator opens.
    fp.topPageUrl = "http://www.example.com/now-open.html";
    bool shown = false;
    // Runs in place of showing the modal window: it checks the global Form7 and InterrogatedURL,
    // then performs a check from inside the window.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *m) {
        auto *w = qobject_cast<TForm7 *>(m);
        QVERIFY(w);
        QCOMPARE(Form7, w);
        shown = true;
        QCOMPARE(InterrogatedURL, fp.topPageUrl);
        w->Edit2->setText("http://www.example.com/checked.html");
        w->SpeedButton1->click();
    });
    QVERIFY(guarded([&] { main.SearchEngineInterrogator1Click(); }));
    QVERIFY(shown);
    // Once the modal run returns, Form7 is back to null and InterrogatedURL holds the URL last
    // checked.
    QCOMPARE(Form7, nullptr);
    QCOMPARE(InterrogatedURL, QString("http://www.example.com/checked.html"));
    QCOMPARE(shell.opened.size(), 1);
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestInterrogator)
#include "tst_interrogator.moc"
