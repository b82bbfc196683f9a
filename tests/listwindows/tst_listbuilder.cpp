/*
 * Tests the manual submission list builder (Telistbld), the read-only links window (TForm6), and
 * the workbench commands that open them. Each test uses a temporary program folder, and message
 * boxes, help requests and shell opens are collected in lists for the test to inspect. List files
 * are written before a window is built, because the links window reads its list when constructed
 * and the builder's memo loads its tips then. The builder's current file is the global
 * ManualListFile, which outlives any window, so both the fixture and cleanup clear it. Workbench
 * commands open their window through a test hook that runs in place of the modal loop, and step 2
 * is checked once the hook returns.
 */
#include "gridwidgets.h"
#include "listbuilder.h"
#include "listfixture.h"
#include "widgets.h"
#include "linkswindow.h"
#include "listeditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QtTest>

using Kind = Messages::Kind;

namespace {
// Three rows whose second name holds a comma and whose last link is a mailto address, so a save
// must keep a comma inside a cell and the links window must accept web and mail links alike.
const Rows kLinks = {{"Alpha Directory", "http://alpha.example/add"},
                     {"Beta, the engine", "https://beta.example/submit?x=1"},
                     {"Mail us", "mailto:list@example.com"}};

// The list builder on a program folder of its own, its current file cleared as at start.
struct Builder
{
    // Boxes and help requests raised while the fixture lives are collected here for the assertions
    // instead of being shown.
    RecordingMessages messages;
    RecordingHelp help;
    // Members are built in declaration order, so the folder exists before the window, and the
    // window, declared last, is destroyed first.
    TempProgramFolder folder;
    // Held by pointer so the constructor can write the list before the window exists and a test
    // can destroy the window early with reset().
    std::unique_ptr<Telistbld> window;

    // Defaults to the kLinks rows in the list file layout. The file is in place before the window
    // is constructed, so anything the window reads from the folder is already there.
    explicit Builder(const QByteArray &links = listFile(kLinks))
    {
        // The current file is a global that survives windows. Without this clear, Save could write
        // to a path left behind by an earlier test.
        ManualListFile.clear();
        folder.write("engines/links.txt", links);
        window = std::make_unique<Telistbld>();
    }
    // The path that Open must record in ManualListFile and name in its messages. folder.path()
    // ends with a separator, which this plain concatenation relies on.
    QString linksPath() const { return folder.path() + "engines/links.txt"; }
    // Raw bytes of the list, compared against listFile output so any change in layout or encoding
    // shows up.
    QByteArray saved() const { return folder.read("engines/links.txt"); }
};
} // namespace

class TestListBuilder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    // Runs after every test, passed or failed, so a modal hook or a current file left by one test
    // cannot reach the next.
    void cleanup()
    {
        ModalWindow::setShowModalHookForTests({});
        ManualListFile.clear();
    }

    void windowAndCommands();
    void openEditSaveRoundTrip();
    void purgeBeforeSave_data();
    void purgeBeforeSave();
    void sortByCharacterCodes();
    void openFailuresChangeNothing_data();
    void openFailuresChangeNothing();
    void saveWithoutOpenIsRefused();
    void currentFileOutlivesTheWindow();
    void failedSaveKeepsTheOldFile();
    void missingTipsStillOpens();
    void typedTextIsSavedFromTheOpenEditor();

    void linksWindowShowsTheList();
    void linksWindowOpensOnlyWebAndMailLinks();
    void installedLinksShowWholeNames();
    void linksWindowKeepsRowsBeforeABadWidth();
    void linksWindowWithoutList_data();
    void linksWindowWithoutList();
    void messagesNameListsAsOnDisk_data();
    void messagesNameListsAsOnDisk();

    void builderReloadsStep2();
    void reloadFailureEmptiesTheListOnly();
    void linksOpenerReloadsNothing();
};

void TestListBuilder::windowAndCommands()
{
    Builder b;
    Telistbld &w = *b.window;
    QCOMPARE(w.windowTitle(), QString("Manual Submission Builder"));
    QCOMPARE(w.size(), QSize(592, 399));
    QCOMPARE(w.grid1->colCount(), 2);
    QCOMPARE(w.grid1->rowCount(), 5);
    QCOMPARE(w.grid1->columnWidth(0), 106);
    QCOMPARE(w.grid1->columnWidth(1), 357);
    // Unlike the editor's grid, the builder's grid does not make link cells clickable, and its
    // cells may hold several lines.
    QVERIFY(!w.grid1->linkCells());
    QVERIFY(w.grid1->multiLineCells());
    QVERIFY(!w.Memo1->isReadOnly());
    // The memo is filled with tips while the window is built. missingTipsStillOpens covers the
    // case where the tips file is absent.
    QVERIFY(w.Memo1->toPlainText().size() > 0);
    // Building the window with its tips file present raises no box.
    QVERIFY(b.messages.boxes.isEmpty());

    // Each tuple pairs a toolbar button with the caption and tooltip it must show.
    const QList<std::tuple<QToolButton *, QString, QString>> buttons = {
        {w.SpeedButton1, "Open Submission List", "Open the manual submission list"},
        {w.SpeedButton2, "Save the List", "Save the list"},
        {w.SpeedButton5, "Sort", "Sort the list"},
        {w.SpeedButton4, "Exit", "Exit the list builder"},
        {w.SpeedButton3, "Help", "Help with the list builder"}};
    for (const auto &[button, caption, hint] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
    }
    QCOMPARE(w.Openthelist1->text(), QString("&Open the list"));
    QCOMPARE(w.Savethelist1->text(), QString("&Save the list"));
    QCOMPARE(w.Exit1->text(), QString("E&xit"));
    QCOMPARE(w.SorttheSubmissionlist1->text(), QString("&Sort the Submission list"));
    QCOMPARE(w.Helpwiththelistbuilder1->text(), QString("Help with the list builder"));
    QCOMPARE(w.About1->text(), QString("&About"));

    // The toolbar button and the menu item both ask for help topic 39, which is the second member
    // of each recorded pair.
    w.SpeedButton3->click();
    w.Helpwiththelistbuilder1->trigger();
    QCOMPARE(b.help.shown.size(), 2);
    QCOMPARE(b.help.shown[0].second, 39);
    QCOMPARE(b.help.shown[1].second, 39);
    // About shows exactly one plain box, and its text carries 1999.
    w.About1->trigger();
    QCOMPARE(b.messages.boxes.size(), 1);
    QCOMPARE(b.messages.boxes[0].kind, Kind::Plain);
    QVERIFY(b.messages.boxes[0].text.contains("1999"));

    w.show();
    QVERIFY(w.isVisible());
    // Exit leaves the object alive but hidden, so it can still be queried afterwards.
    w.Exit1->trigger();
    QVERIFY(!w.isVisible());
}

void TestListBuilder::openEditSaveRoundTrip()
{
    Builder b;
    Telistbld &w = *b.window;
    // Open reads the list at the fixed path under the program folder and records that path as the
    // current file, with no box on success.
    w.SpeedButton1->click();
    QVERIFY(b.messages.boxes.isEmpty());
    QCOMPARE(ManualListFile, b.linksPath());
    // gridRows joins each row's two cells with a bar, giving one "name|link" string per row.
    QCOMPARE(gridRows(w.grid1), (QStringList{"Alpha Directory|http://alpha.example/add",
                                             "Beta, the engine|https://beta.example/submit?x=1",
                                             "Mail us|mailto:list@example.com"}));
    // Saved unchanged, the file comes back byte for byte.
    w.SpeedButton2->click();
    // Save reports through one plain box holding only the short success text.
    QCOMPARE(b.messages.texts(), QStringList{"File Saved Successfully"});
    QCOMPARE(b.messages.boxes[0].kind, Kind::Plain);
    // listFile builds the bytes in the layout the builder writes, so equality means no row was
    // reordered and no text re-encoded.
    QCOMPARE(b.saved(), listFile(kLinks));

    // A two-line cell, commas and outer blanks, and a euro sign are kept.
    w.grid1->setCell(0, 1, QString::fromUtf8(" Caf\u00e9 \u20ac, two\r\nlines "));
    w.Savethelist1->trigger();
    Rows expected = kLinks;
    // On disk, the CR LF inside the cell is stored as a tab followed by a backspace, and the two
    // non-ASCII characters become single code-page bytes. The leading and trailing blanks and the
    // comma are kept as typed.
    expected[1].first = " Caf\xE9 \x80, two\t\blines ";
    QCOMPARE(b.saved(), listFile(expected));
    // Reopening turns the stored tab and backspace back into CR LF and the bytes back into the
    // same characters, so the cell matches what was set.
    w.Openthelist1->trigger();
    QCOMPARE(w.grid1->cell(0, 1), QString::fromUtf8(" Caf\u00e9 \u20ac, two\r\nlines "));
}

// Each row gives the grid before Save and the bytes expected after it. In these rows, the purge
// drops inner rows whose two cells hold only blanks or tabs, and never drops the first row, the
// last row, or any row of a grid of two rows or fewer.
void TestListBuilder::purgeBeforeSave_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("inner blanks go, the last row stays")
        << QStringList{"A|a", "|", "|", "B|b", "|"} << listFile({{"A", "a"}, {"B", "b"}, {"", ""}});
    QTest::newRow("two rows are never purged") << QStringList{"|", "A|a"} << listFile({{"", ""}, {"A", "a"}});
    QTest::newRow("blanks and tabs count as blank, a blank first row stays")
        << QStringList{"|", " \t|  ", "A|", "|\t", "  |x "} << listFile({{"", ""}, {"A", ""}, {"  ", "x "}});
    QTest::newRow("text in either cell keeps a row") << QStringList{"A|", "|b", "c|", "|"}
                                                      << listFile({{"A", ""}, {"", "b"}, {"c", ""}, {"", ""}});
    // A single blank row is kept. Having no text, it is written as the header and the two column
    // widths only, with no cell lines.
    QTest::newRow("one row") << QStringList{"|"} << QByteArray("2,1\r\ncw 0,106\r\ncw 1,357\r\n");
}

void TestListBuilder::purgeBeforeSave()
{
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, file);
    Builder b;
    // The click handlers are called directly. Open must run first, because Save refuses when there
    // is no current file.
    b.window->SpeedButton1Click();
    // The grid is replaced after Open, so the purge works on the data row's contents rather than
    // on kLinks.
    setGridRows(b.window->grid1, rows);
    b.window->SpeedButton2Click();
    QCOMPARE(b.saved(), file);
    // The header line is columns then rows. For the one-row case the text before the first CR is
    // "2,1", whose second field is 1, so the grid itself must have shrunk to the saved row count.
    QCOMPARE(b.window->grid1->rowCount(), file.left(file.indexOf('\r')).split(',').at(1).toInt());
}

void TestListBuilder::sortByCharacterCodes()
{
    Builder b;
    // Sort compares character codes across both columns. Empty names come first, uppercase Z (code
    // 90) precedes lowercase a (97), and the two Zeta rows fall back to their links, 1 before 2,
    // although Zeta|2 came first.
    setGridRows(b.window->grid1, {"alpha|1", "Zeta|2", "|", "Zeta|1", "beta|", "|"});
    b.window->SpeedButton5->click();
    // Blank rows are sorted to the top, not removed, because Sort does not purge.
    QCOMPARE(gridRows(b.window->grid1), (QStringList{"|", "|", "Zeta|1", "Zeta|2", "alpha|1", "beta|"}));
    setGridRows(b.window->grid1, {"b|", "a|"});
    // The menu item runs the same sort as the toolbar button.
    b.window->SorttheSubmissionlist1->trigger();
    QCOMPARE(gridRows(b.window->grid1), (QStringList{"a|", "b|"}));
}

void TestListBuilder::openFailuresChangeNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // %1 is filled with the fixed list path. A header that declares zero rows counts as corrupt,
    // just like an empty file.
    QTest::newRow("missing") << false << QByteArray() << "File %1 not found.";
    QTest::newRow("empty") << true << QByteArray() << "File contains no data or corrupt file %1.";
    QTest::newRow("zero rows") << true << QByteArray("2,0\r\n") << "File contains no data or corrupt file %1.";
}

void TestListBuilder::openFailuresChangeNothing()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Builder b;
    // The fixture's list is removed, and the file is rewritten only when the row says it exists,
    // so each case starts from a known state.
    QFile::remove(b.folder.file("engines/links.txt"));
    if (exists)
        b.folder.write("engines/links.txt", content);
    // A foreign current file and a grid row are set so the test can see that a failed Open changes
    // neither.
    ManualListFile = "/somewhere/else.txt";
    setGridRows(b.window->grid1, {"Kept|http://kept.example/"});
    b.window->SpeedButton1->click();
    // One box only, of the ApplicationError kind, naming the fixed path rather than the current
    // file.
    QCOMPARE(b.messages.boxes.size(), 1);
    QCOMPARE(b.messages.boxes[0].kind, Kind::ApplicationError);
    QCOMPARE(b.messages.boxes[0].text, message.arg(b.linksPath()));
    QCOMPARE(gridRows(b.window->grid1), QStringList{"Kept|http://kept.example/"});
    QCOMPARE(ManualListFile, QString("/somewhere/else.txt"));
}

void TestListBuilder::saveWithoutOpenIsRefused()
{
    Builder b;
    setGridRows(b.window->grid1, {"Only|http://only.example/"});
    // The fixture cleared ManualListFile, so Save has no current file. It answers with a plain box
    // other than the success text and writes nothing.
    b.window->SpeedButton2->click();
    QCOMPARE(b.messages.boxes.size(), 1);
    QCOMPARE(b.messages.boxes[0].kind, Kind::Plain);
    QVERIFY(b.messages.boxes[0].text != "File Saved Successfully");
    QCOMPARE(b.saved(), listFile(kLinks));
}

void TestListBuilder::currentFileOutlivesTheWindow()
{
    Builder b;
    b.window->SpeedButton1Click();
    // Destroying the window leaves ManualListFile set, because the current file is a global and
    // not a member.
    b.window.reset();
    QCOMPARE(ManualListFile, b.linksPath());
    // A new builder starts empty but saves to the file opened before.
    Telistbld again;
    // Five blank rows: a fresh builder does not load the current file, it only remembers where to
    // save.
    QCOMPARE(gridRows(again.grid1), QStringList(5, "|"));
    setGridRows(again.grid1, {"New|http://new.example/", "|"});
    again.SpeedButton2Click();
    // The trailing blank row is the last row, so it is kept and two rows are saved.
    QCOMPARE(b.saved(), listFile({{"New", "http://new.example/"}, {"", ""}}));
}

void TestListBuilder::failedSaveKeepsTheOldFile()
{
    Builder b;
    b.window->SpeedButton1Click();
    // A character the list's code page cannot hold is refused before anything is written.
    b.window->grid1->setCell(0, 2, QString::fromUtf8("Mail \u4e2d"));
    // The refused character makes Save show an ApplicationError box, and the file keeps the bytes
    // Open read.
    b.window->SpeedButton2->click();
    QCOMPARE(b.messages.boxes.size(), 1);
    QCOMPARE(b.messages.boxes[0].kind, Kind::ApplicationError);
    // QVERIFY2 prints the actual box text if it does not name the character.
    QVERIFY2(b.messages.boxes[0].text.contains(QString::fromUtf8("\u4e2d")), qPrintable(b.messages.boxes[0].text));
    QCOMPARE(b.saved(), listFile(kLinks));

    // A file that cannot be created: the I/O error, no success box.
    b.messages.clear();
    b.window->grid1->setCell(0, 2, "Mail");
    // A path beneath links.txt, which is a regular file, so the target cannot be created.
    ManualListFile = b.folder.file("engines/links.txt/inside.txt");
    b.window->SpeedButton2->click();
    QCOMPARE(b.messages.boxes.size(), 1);
    QCOMPARE(b.messages.boxes[0].kind, Kind::ApplicationError);
    // Neither failed save wrote to links.txt, so it still holds the original bytes.
    QCOMPARE(b.saved(), listFile(kLinks));
}

void TestListBuilder::missingTipsStillOpens()
{
    RecordingMessages messages;
    TempProgramFolder folder;
    // The tips file that the builder's memo loads during construction is removed before the window
    // is built.
    QFile::remove(folder.file("tips/mansub.txt"));
    Telistbld w;
    // The missing tips are reported once as an ApplicationError naming mansub.txt. The window
    // still builds, with an empty memo and the usual five rows.
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].kind, Kind::ApplicationError);
    QVERIFY(messages.boxes[0].text.contains("mansub.txt"));
    QVERIFY(w.Memo1->toPlainText().isEmpty());
    QCOMPARE(w.grid1->rowCount(), 5);
}

void TestListBuilder::typedTextIsSavedFromTheOpenEditor()
{
    Builder b;
    // The window must be shown and exposed before the grid can open a real cell editor.
    b.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
    b.window->SpeedButton1Click();
    // setCurrentCell takes the row first, the opposite of setCell: this is row 2, the name column.
    b.window->grid1->setCurrentCell(2, 0);
    // The editor opens as soon as the cell is current.
    QTRY_VERIFY(editorOpen(b.window->grid1));
    QPlainTextEdit *editor = nullptr;
    // Only a visible QPlainTextEdit in the viewport counts as the open editor.
    for (QPlainTextEdit *box : b.window->grid1->viewport()->findChildren<QPlainTextEdit *>())
        if (!box->isHidden())
            editor = box;
    QVERIFY(editor);
    // The text goes into the editor only, not into the grid's model, so the save must take it from
    // the open editor.
    editor->setPlainText("Typed\nname");
    // The toolbar button takes no focus: the save must still see what was typed.
    b.window->SpeedButton2->click();
    Rows expected = kLinks;
    // The typed newline is stored like the CR LF in the round trip, as a tab followed by a
    // backspace.
    expected[2].first = "Typed\t\bname";
    QCOMPARE(b.saved(), listFile(expected));
}

// ---------------------------------------------------------------- links window

void TestListBuilder::linksWindowShowsTheList()
{
    // The recorders and folder outlive the window, which reads engines/links.txt in its
    // constructor.
    RecordingMessages messages;
    RecordingHelp help;
    TempProgramFolder folder;
    // Seven rows, five named: the count includes the blank ones.
    folder.write("engines/links.txt", listFile({{"One", "http://one.example/"},
                                                {"", ""},
                                                {"Two\tsecond line", "http://two.example/"},
                                                {"Three", ""},
                                                {"", ""},
                                                {"Four", "http://four.example/"},
                                                {"Five", "mailto:five@example.com"}},
                                               150, 350));
    // Constructing TForm6 loads the list, and the absence of any box means all seven rows parsed.
    TForm6 w;
    QVERIFY(messages.boxes.isEmpty());
    QCOMPARE(w.windowTitle(), QString("Manual Submission"));
    QCOMPARE(w.size(), QSize(516, 358));
    QCOMPARE(w.t1->text(), QString("Number of links available: 7"));
    // One item per row in the file, blank rows included.
    QCOMPARE(w.enginesavail->itemCount(), 7);
    // Row 2's name was written as "Two", a tab, then "second line". The list shows only "Two", the
    // text before the tab.
    QCOMPARE(w.enginesavail->caption(2), QString("Two"));
    // subItem(row, column) gives the link column, here that of the last row.
    QCOMPARE(w.enginesavail->subItem(6, 1), QString("mailto:five@example.com"));
    QVERIFY(w.enginesavail->isHeaderHidden());
    QVERIFY(!w.enginesavail->checkBoxes());
    // The list cannot be edited: no header, no check boxes, no edit triggers, and rows 34 pixels
    // high.
    QCOMPARE(w.enginesavail->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(w.enginesavail->rowHeight(), 34);
    QCOMPARE(w.SpeedButton1->text(), QString("Exit"));
    QCOMPARE(w.SpeedButton1->toolTip(), QString("Exit"));
    QCOMPARE(w.SpeedButton2->text(), QString("Help"));
    QCOMPARE(w.SpeedButton2->toolTip(), QString("Help"));
    w.SpeedButton2->click();
    QCOMPARE(help.shown.size(), 1);
    // The links window asks for help topic 38, while the builder asks for 39.
    QCOMPARE(help.shown[0].second, 38);
    w.show();
    w.SpeedButton1->click();
    QVERIFY(!w.isVisible());
}

void TestListBuilder::installedLinksShowWholeNames()
{
    // The installed list as the links window and the builder show it: no site name is cut.
    RecordingMessages messages;
    RecordingHelp help;
    TempProgramFolder folder;
    // No list is written, so both windows read the list installed with the program folder.
    TForm6 links;
    links.show();
    QVERIFY(links.enginesavail->itemCount() > 0);
    const QFontMetrics fm(links.enginesavail->font());
    // A name fits only if its text width plus the focus frame margin and one extra pixel on each
    // side is no wider than column 0.
    const int margins = 2 * (links.enginesavail->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (int r = 0; r < links.enginesavail->itemCount(); ++r) {
        const QString name = links.enginesavail->caption(r);
        QVERIFY2(fm.horizontalAdvance(name) + margins <= links.enginesavail->columnWidth(0), qPrintable(name));
    }
    // The builder opens the same installed list. cell(0, r) is row r's name, because cell takes
    // the column first.
    Telistbld builder;
    builder.SpeedButton1Click();
    for (int r = 0; r < builder.grid1->rowCount(); ++r) {
        const QString name = builder.grid1->cell(0, r);
        QVERIFY2(QFontMetrics(builder.grid1->font()).horizontalAdvance(name) + margins <= builder.grid1->columnWidth(0),
                 qPrintable(name));
    }
    // The data file stays as Windows writes it.
    const QByteArray bytes = folder.read("engines/links.txt");
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts of CR LF and LF mean no bare LF anywhere, and together with the ending check
    // this holds the file to Windows line ends.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
}

void TestListBuilder::linksWindowKeepsRowsBeforeABadWidth()
{
    RecordingMessages messages;
    RecordingHelp help;
    TempProgramFolder folder;
    // The header "2,3" declares three rows. Column 0 gets width 150 and row 0 gets both cells,
    // then the width -3 for column 1 raises the range error before the row 1 name is read.
    folder.write("engines/links.txt", "2,3\r\ncw 0,150\r\n0,0,One\r\n1,0,http://one.example/\r\ncw 1,-3\r\n0,1,Two\r\n");
    TForm6 w;
    // The range error is shown; the rows and widths read before it stay, the count is not set.
    QCOMPARE(messages.boxes.size(), 1);
    // The item count follows the header's three rows, although only row 0 was filled.
    QCOMPARE(w.enginesavail->itemCount(), 3);
    QCOMPARE(w.enginesavail->caption(0), QString("One"));
    QCOMPARE(w.enginesavail->subItem(0, 1), QString("http://one.example/"));
    QCOMPARE(w.enginesavail->caption(1), QString());
    QCOMPARE(w.enginesavail->columnWidth(0), 150);
    // The count label stays empty, because the error stops the read before the count is set.
    QVERIFY(w.t1->text().isEmpty());
}

void TestListBuilder::linksWindowOpensOnlyWebAndMailLinks()
{
    RecordingMessages messages;
    // Shell opens are recorded here instead of starting a browser or mail program.
    RecordingShell browser;
    TempProgramFolder folder;
    folder.write("engines/links.txt", listFile({{"Web", "http://web.example/add"},
                                                {"Mail", "mailto:me@example.com"},
                                                {"Local", "file:///etc/passwd"},
                                                {"Custom", "javascript://alert(1)"},
                                                {"Path", "C:\\sembrit\\engines\\links.txt"}}));
    TForm6 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Clicks the centre of a cell in viewport coordinates, as a mouse would.
    auto click = [&](int row, int col) {
        const QModelIndex index = w.enginesavail->model()->index(row, col);
        QTest::mouseClick(w.enginesavail->viewport(), Qt::LeftButton, {}, w.enginesavail->visualRect(index).center());
    };
    // Column 0 holds names, and a click there reaches neither the shell nor a box.
    click(0, 0); // a site name does nothing
    QVERIFY(browser.opened.isEmpty());
    // Every link cell is clicked. Only the http and mailto links reach the shell, in row order,
    // and the file, javascript and drive-path links are ignored without any box.
    for (int row = 0; row < 5; ++row)
        click(row, 1);
    QCOMPARE(browser.opened, (QStringList{"http://web.example/add", "mailto:me@example.com"}));
    QVERIFY(messages.boxes.isEmpty());
}

void TestListBuilder::linksWindowWithoutList_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << false << "File %1 not found.";
    QTest::newRow("no data") << true << "File contains no data or corrupt file %1.";
}

void TestListBuilder::linksWindowWithoutList()
{
    QFETCH(bool, exists);
    QFETCH(QString, message);
    RecordingMessages messages;
    TempProgramFolder folder;
    // The installed list is removed first, and the "no data" row then writes an empty file in its
    // place.
    QFile::remove(folder.file("engines/links.txt"));
    if (exists)
        folder.write("engines/links.txt", "");
    TForm6 w;
    // Exactly one message, naming the list path built from the program folder.
    QCOMPARE(messages.texts(), QStringList{message.arg(folder.path() + "engines/links.txt")});
    QCOMPARE(messages.boxes[0].kind, Kind::ApplicationError);
    // With no list there are no items, and the count label stays empty.
    QCOMPARE(w.enginesavail->itemCount(), 0);
    QVERIFY(w.t1->text().isEmpty());
}

// ---------------------------------------------------------------- openers

void TestListBuilder::builderReloadsStep2()
{
    // The workbench brings the main form with its own folder and message recorder, and
    // showStep2AllTicked leaves every step 2 row ticked.
    Workbench wb;
    wb.showStep2AllTicked();
    const int before = wb.form->enginesavail->itemCount();
    // The status panel is read before the builder runs, so the test can show later that the panel
    // was not renewed.
    const QString status = wb.form->StatusBar1->panel(1);
    wb.folder.write("engines/links.txt", listFile(kLinks));
    int shown = 0;
    // The hook runs in place of the modal loop with the builder fully built. It edits and saves as
    // a user would, and returning from it closes the builder.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *window) {
        ++shown;
        auto *builder = qobject_cast<Telistbld *>(window);
        QVERIFY(builder);
        // While the builder is up, the global elistbld points at it. After the command returns, it
        // is null again.
        QCOMPARE(elistbld, builder);
        QVERIFY(builder->isModal());
        // Open, then a changed name in row 0, then Save, so links.txt gains the new name while the
        // other rows stay.
        builder->SpeedButton1Click();
        builder->grid1->setCell(0, 0, "Changed");
        builder->SpeedButton2Click();
        // Meanwhile the engine list changed on disk: step 2 shows it after the builder closes.
        wb.folder.write("engines/engines.txt", listFile({{"Fresh", "http://fresh.example/"}, {"Other", ""}}));
    });
    wb.form->SembritWizard1->trigger();
    QCOMPARE(shown, 1);
    // The global is cleared once the builder has closed.
    QCOMPARE(elistbld, nullptr);
    QCOMPARE(wb.messages.texts(), QStringList{"File Saved Successfully"});
    // The saved list holds "Changed" in row 0 and the other two rows exactly as written.
    QCOMPARE(wb.folder.read("engines/links.txt"), listFile({{"Changed", "http://alpha.example/add"}, kLinks[1], kLinks[2]}));
    QCOMPARE(wb.form->enginesavail->itemCount(), 2);
    QCOMPARE(wb.form->enginesavail->caption(0), QString("Fresh"));
    // ticks() gives "-" per unticked row, so the reload cleared the ticks showStep2AllTicked set.
    QCOMPARE(wb.ticks(), (QStringList{"-", "-"}));
    QVERIFY(wb.form->enginesavail->columnCaption(0).isEmpty());
    // engtxt follows the reloaded list too. cell(1, 0) is the link of row 0, "Fresh".
    QCOMPARE(wb.form->engtxt->rowCount(), 2);
    QCOMPARE(wb.form->engtxt->cell(1, 0), QString("http://fresh.example/"));
    // The count in the status bar is not renewed.
    QVERIFY(before != 2);
    QCOMPARE(wb.form->StatusBar1->panel(1), status);

    // Closing without any change reloads too: the ticks are gone again.
    ModalWindow::setShowModalHookForTests([](ModalWindow *) {});
    wb.form->EnginesAvailSelectAll();
    wb.form->SembritWizard1Click();
    QCOMPARE(wb.ticks(), (QStringList{"-", "-"}));
}

void TestListBuilder::reloadFailureEmptiesTheListOnly()
{
    Workbench wb;
    wb.showStep2AllTicked();
    const int rows = wb.form->engtxt->rowCount();
    const QString first = wb.form->engtxt->cell(0, 0);
    // The engine list is deleted while the builder is up, so the reload after it closes fails.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *) { QFile::remove(wb.folder.file("engines/engines.txt")); });
    wb.form->SembritWizard1->trigger();
    // The failed reload shows one ApplicationError box naming engines.txt on disk.
    QCOMPARE(wb.messages.texts(), QStringList{"File " + wb.folder.path() + "engines/engines.txt not found."});
    QCOMPARE(wb.messages.boxes[0].kind, Kind::ApplicationError);
    // Only enginesavail is emptied. engtxt keeps its earlier row count and first cell.
    QCOMPARE(wb.form->enginesavail->itemCount(), 0);
    QCOMPARE(wb.form->engtxt->rowCount(), rows);
    QCOMPARE(wb.form->engtxt->cell(0, 0), first);
}

void TestListBuilder::linksOpenerReloadsNothing()
{
    Workbench wb;
    wb.showStep2AllTicked();
    const QStringList ticks = wb.ticks();
    int shown = 0;
    // The hook removes the engine list while the links window is up. Since this opener does not
    // reload step 2, no error follows and the ticks are unchanged.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *window) {
        ++shown;
        auto *links = qobject_cast<TForm6 *>(window);
        QVERIFY(links);
        // Form6 points at the open links window in the same way elistbld points at the builder,
        // and is null once it closes.
        QCOMPARE(Form6, links);
        // The count label is already filled by the time the modal loop would start.
        QVERIFY(links->t1->text().startsWith("Number of links available: "));
        QFile::remove(wb.folder.file("engines/engines.txt"));
    });
    wb.form->ManualSubmissionLinks1->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(Form6, nullptr);
    QVERIFY(wb.messages.boxes.isEmpty());
    QCOMPARE(wb.ticks(), ticks);
}

// Each row names a command, the spelling of the lists folder, the file name, what stands at the
// file's path, and the one message expected. Every case runs for both spellings of the folder.
void TestListBuilder::messagesNameListsAsOnDisk_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("listsFolder"); // the lists folder as it is spelled on disk
    QTest::addColumn<QString>("file");        // in that folder
    QTest::addColumn<QByteArray>("content");  // "FOLDER": a folder stands where the file should be; empty: missing
    QTest::addColumn<QString>("message");     // %1: the file's path as it is on disk
    const QByteArray folder = "FOLDER";
    // A one-row header followed by a negative width for column 0, which the links window reports
    // as out of range.
    const QByteArray badWidth = "2,1\r\ncw 0,-3\r\n";
    // The loop variable is a QString built from each literal, so "Engines" tests a folder whose
    // case differs from the installed one.
    for (const QString lists : {"engines", "Engines"}) {
        const QByteArray tag = lists.toLatin1();
        QTest::addRow("builder Open, missing, %s", tag.data()) << "open" << lists << "links.txt" << QByteArray() << "File %1 not found.";
        QTest::addRow("builder Open, a folder, %s", tag.data()) << "open" << lists << "links.txt" << folder << "%1 is a folder, not a file.";
        QTest::addRow("links window, missing, %s", tag.data()) << "links" << lists << "links.txt" << QByteArray() << "File %1 not found.";
        QTest::addRow("links window, a folder, %s", tag.data()) << "links" << lists << "links.txt" << folder << "%1 is a folder, not a file.";
        QTest::addRow("links window, bad width, %s", tag.data())
            << "links" << lists << "links.txt" << badWidth << "Column width -3 of column 0 is out of range in file %1.";
        // Open and the links window tell a missing file from a folder, but New List gives the same
        // opening error in both cases.
        QTest::addRow("New List, missing, %s", tag.data()) << "new" << lists << "New.txt" << QByteArray() << "An Error occurred while opening: %1";
        QTest::addRow("New List, a folder, %s", tag.data()) << "new" << lists << "New.txt" << folder << "An Error occurred while opening: %1";
    }
}

// Every message names the list as it is on disk, with "/", whichever case the folder has, and a
// folder in place of the list is not called missing.
void TestListBuilder::messagesNameListsAsOnDisk()
{
    QFETCH(QString, command);
    QFETCH(QString, listsFolder);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    RecordingMessages messages;
    RecordingHelp help;
    TempProgramFolder folder;
    // The installed lists folder is renamed for the capitalised rows, so a message can name the
    // right path only by using the spelling on disk.
    if (listsFolder != "engines")
        QVERIFY(QDir(folder.path()).rename("engines", listsFolder));
    const QString path = folder.path() + listsFolder + "/" + file;
    // Removal must succeed, so the installed folder has to contain links.txt and New.txt to begin
    // with.
    QVERIFY(QFile::remove(path));
    // The "FOLDER" marker puts a directory at the file's path. Empty content leaves the file
    // missing, and anything else is written as the file.
    if (content == "FOLDER")
        QVERIFY(QDir().mkdir(path));
    else if (!content.isEmpty())
        folder.write(listsFolder + "/" + file, content);
    // Both current-file globals are cleared, so the final check shows that no failure records a
    // current file.
    ManualListFile.clear();
    EditedListFile.clear();
    // Each window lives only in its branch and is destroyed before the messages are checked. The
    // links window needs no click, because it reads its list when built.
    if (command == "open") {
        Telistbld w;
        w.SpeedButton1->click();
    } else if (command == "links") {
        TForm6 w;
    } else {
        Telistbld3 w;
        w.RzToolbarButton2->click();
    }
    // One message only, with %1 replaced by the path as spelled on disk and joined with "/".
    QCOMPARE(messages.texts(), QStringList{message.arg(path)});
    QVERIFY(ManualListFile.isEmpty() && EditedListFile.isEmpty());
}

// Creates the test object on the heap for the code that runs the suite.
QObject *newListBuilderTests() { return new TestListBuilder; }
#include "tst_listbuilder.moc"
