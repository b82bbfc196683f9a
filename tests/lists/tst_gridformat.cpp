/*
 * Checks the comma-separated grid text format and the two widgets that read it, TAdvStringGrid and
 * TAdvListView, together with the cell escaping helpers, the integer field parser and the item
 * models behind both widgets. Most cases write a file into a fresh temporary directory with
 * writeBytes, load it with LoadGridTextFile or LoadListTextFile, and compare cells, counts and
 * widths; save cases compare the exact bytes read back with readBytes. A file starts with a
 * "columns,rows" header, "cw" lines set column widths, and every other line is column, row and
 * text. Loads and saves that fail are expected to throw and to leave the widget or the file on
 * disk as it was.
 */
#include "gridwidgets.h"
#include "fakes.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Turns each LF into CRLF so test files can be written with plain line ends; the loader needs
// CRLF, as lfOnlyFileGivesCountsOnly shows.
QByteArray crlf(const char *lines)
{
    QByteArray b(lines);
    b.replace("\n", "\r\n");
    return b;
}

// On a failed open QVERIFY records the failure and returns from this helper without writing, so
// the calling test goes on against a missing or stale file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable or missing file gives an empty array, which compares unequal to any expected
// non-empty content.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Eight rows of text in two columns.
void fillGrid(TAdvStringGrid &grid)
{
    // Eight filled rows are more than any loaded test file declares, so a load that only overwrote
    // the named cells would leave visible leftovers.
    grid.setCounts(2, 8);
    for (int r = 0; r < 8; ++r) {
        grid.setCell(0, r, QStringLiteral("old%1").arg(r));
        grid.setCell(1, r, QStringLiteral("url%1").arg(r));
    }
}

// Three columns of each row, "c0|c1|c2".
QStringList gridRows(const TAdvStringGrid &grid)
{
    // Always reads three columns; after the grid shrinks to two columns the expected rows still
    // end in an empty third field.
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.append(grid.cell(0, r) + QLatin1Char('|') + grid.cell(1, r) + QLatin1Char('|') + grid.cell(2, r));
    return rows;
}

// Joins caption and first sub-item per row so the list contents before and after a refused load
// compare as one list.
QStringList listRows(const TAdvListView &list)
{
    QStringList rows;
    for (int r = 0; r < list.itemCount(); ++r)
        rows.append(list.caption(r) + QLatin1Char('|') + list.subItem(r, 1));
    return rows;
}
} // namespace

// The temporary directory lives as long as the test object, so a name reused across data rows,
// such as cw.txt or bad.txt, is overwritten each time.
class TestGridFormat : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so a directory that could not be created fails
    // each test at once.
    void init() { QVERIFY(m_dir.isValid()); }

    void saveIsByteExact();
    void roundTrip_data();
    void roundTrip();
    void tabAndBackspaceReadAsLineBreaks();
    void gridTextToInt_data();
    void gridTextToInt();
    void declaredRowsBeyondNamedCells();
    void loadReplacesEarlierContent();
    void linesOutsideTheGridChangeNothing();
    void widthLineFields_data();
    void widthLineFields();
    void rejectedFiles_data();
    void rejectedFiles();
    void lfOnlyFileGivesCountsOnly();
    void ctrlZEndsTheFile();
    void ctrlZInACellIsRefused();
    void listViewWidths();
    void sortByCharacterCode();
    void insertAndRemoveRows();
    void linkCellsOpenWithTheShell();
    void cellEditorKeepsLineBreaks();
    void modelPassesTheTester();

private:
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir m_dir;
};

void TestGridFormat::saveIsByteExact()
{
    TAdvStringGrid grid;
    // setCounts takes columns first, then rows; here 2 columns and 3 rows, saved as the header
    // "2,3".
    grid.setCounts(2, 3);
    grid.setColumnWidth(0, 100);
    grid.setColumnWidth(1, 340);
    grid.setCell(0, 0, QStringLiteral("Bing"));
    grid.setCell(1, 0, QStringLiteral("https://www.bing.com/"));
    // Inside a cell the CRLF pair is saved as tab plus backspace, so "a,b\r\nc" becomes
    // "a,b\t\bc"; the commas need no escaping because the text runs from the second comma to the
    // line end.
    grid.setCell(1, 2, QStringLiteral("a,b\r\nc"));
    grid.setCell(0, 2, QStringLiteral("caf\u00e9 \u20ac"));
    SaveGridTextFile(&grid, path(QStringLiteral("small.txt")));
    // Expected order: header, one cw line per column, then non-empty cells row by row and column
    // by column whatever order setCell ran in; row 1 is empty and writes no line, and each
    // non-ASCII character is one code page byte.
    QCOMPARE(readBytes(path(QStringLiteral("small.txt"))),
             QByteArray("2,3\r\ncw 0,100\r\ncw 1,340\r\n0,0,Bing\r\n1,0,https://www.bing.com/\r\n"
                        "0,2,caf\xe9 \x80\r\n1,2,a,b\t\bc\r\n"));
}

void TestGridFormat::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Covers text a reader could split at commas, blanks a trimming reader would lose, and line
    // breaks of each kind.
    QTest::newRow("commas") << QStringLiteral("a, b,,c,");
    QTest::newRow("blanks around") << QStringLiteral("  padded  ");
    QTest::newRow("only blanks") << QStringLiteral("   ");
    QTest::newRow("multi-line") << QStringLiteral("first\r\nsecond\r\nthird");
    // Only the CRLF pair is escaped; a lone LF or CR must still survive the file unchanged.
    QTest::newRow("lone LF and CR") << QStringLiteral("a\nb\rc");
    QTest::newRow("code page") << QStringLiteral("\u201cquoted\u201d \u00fc\u00df");
}

void TestGridFormat::roundTrip()
{
    QFETCH(QString, text);
    TAdvStringGrid grid;
    grid.setCounts(3, 4);
    // Column 1 keeps its default width, so the round trip also covers a width that was never set.
    grid.setColumnWidth(0, 7);
    grid.setColumnWidth(2, 250);
    grid.setCell(1, 2, text);
    grid.setCell(2, 3, QStringLiteral("last"));
    const QString file = path(QStringLiteral("round.txt"));
    SaveGridTextFile(&grid, file);

    TAdvStringGrid again;
    LoadGridTextFile(&again, file);
    // Comparing the whole gridData checks that nothing beside the target cell moved during the
    // round trip.
    QCOMPARE(again.gridData(), grid.gridData());
    QCOMPARE(again.cell(1, 2), text);

    // The list view shows the first line of a cell only.
    TAdvListView list;
    LoadListTextFile(&list, file);
    QCOMPARE(list.itemCount(), 4);
    // FirstTextLine cuts at the first line break, e.g. "first" for the multi-line row and the
    // whole text when there is none.
    QCOMPARE(list.subItem(2, 1), FirstTextLine(text));
    QCOMPARE(list.subItem(3, 2), QStringLiteral("last"));
    // Widths from cw lines reach the list view as well as the grid.
    QCOMPARE(list.columnWidth(2), 250);
}

void TestGridFormat::tabAndBackspaceReadAsLineBreaks()
{
    // When loading, a tab becomes CR and a backspace becomes LF each on its own, not only as the
    // pair, so "a\tb\bc" reads back as "a\rb\nc".
    writeBytes(path(QStringLiteral("tab.txt")), crlf("2,1\n0,0,a\tb\bc\n"));
    TAdvStringGrid grid;
    LoadGridTextFile(&grid, path(QStringLiteral("tab.txt")));
    QCOMPARE(grid.cell(0, 0), QStringLiteral("a\rb\nc"));
    // Escaping replaces only the CRLF pair; the lone tab in "y\tz" is written as it is and would
    // read back as a CR.
    QCOMPARE(EscapeCellText(QStringLiteral("x\r\ny\tz")), QStringLiteral("x\t\by\tz"));
    QCOMPARE(UnescapeCellText(QStringLiteral("x\t\by"), true), QStringLiteral("x\r\ny"));
    // With false, unescaping stops at the first line break and returns only the text before it.
    QCOMPARE(UnescapeCellText(QStringLiteral("x\t\by"), false), QStringLiteral("x"));
    QCOMPARE(FirstTextLine(QStringLiteral("no break")), QStringLiteral("no break"));

    // A grid that does not show line breaks keeps only the first line.
    TAdvStringGrid single;
    single.setMultiLineCells(false);
    LoadGridTextFile(&single, path(QStringLiteral("tab.txt")));
    QCOMPARE(single.cell(0, 0), QStringLiteral("a"));
}

void TestGridFormat::gridTextToInt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("007") << "007" << 7;
    QTest::newRow("blank before") << " 12" << 12;
    QTest::newRow("blank after") << "12 " << 12;
    QTest::newRow("negative") << "-12" << -12;
    // A minus sign counts only when nothing follows the digits; with a trailing blank or letters
    // the digits are read without it, giving 12.
    QTest::newRow("negative, blank after") << "-12 " << 12;
    QTest::newRow("negative, letters after") << "-12abc" << 12;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("$1F") << "$1F" << 31;
    QTest::newRow("x1F") << "x1F" << 31;
    QTest::newRow("X1f") << "X1f" << 31;
    QTest::newRow("0x1F") << "0x1F" << 31;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("lone minus") << "-" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("tab is no blank") << "\t5" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
    // One above the largest int already counts as overflow and gives 0 rather than a wrapped
    // value.
    QTest::newRow("overflow") << "2147483648" << 0;
    QTest::newRow("overflow, many digits") << "99999999999999999999" << 0;
    // $FFFFFFFF is 4294967295, past the signed range, so it also gives 0.
    QTest::newRow("hex overflow") << "$FFFFFFFF" << 0;
    // Without the minus, as in the "blank after" case, the digits read 2147483648, one above the
    // int maximum, so the result is 0.
    QTest::newRow("-2147483648 with blank") << "-2147483648 " << 0;
}

void TestGridFormat::gridTextToInt()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QCOMPARE(GridTextToInt(field), value);
}

void TestGridFormat::declaredRowsBeyondNamedCells()
{
    // The header declares 10 rows while cell lines name only rows 0 to 3; rows 4 to 9 must still
    // exist, empty.
    QByteArray file = crlf("2,10\ncw 0,100\ncw 1,340\n");
    for (int r = 0; r < 4; ++r)
        file += QStringLiteral("0,%1,name%1\r\n1,%1,url%1\r\n").arg(r).toLatin1();
    writeBytes(path(QStringLiteral("ten.txt")), file);
    TAdvStringGrid grid;
    LoadGridTextFile(&grid, path(QStringLiteral("ten.txt")));
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(grid.cell(0, 3), QStringLiteral("name3"));
    QVERIFY(grid.cell(0, 9).isEmpty());
    TAdvListView list;
    // Checkboxes are on, yet loading must leave every item unticked and no row selected.
    list.setCheckBoxes(true);
    LoadListTextFile(&list, path(QStringLiteral("ten.txt")));
    QCOMPARE(list.itemCount(), 10);
    QCOMPARE(list.caption(3), QStringLiteral("name3"));
    QVERIFY(list.caption(9).isEmpty());
    for (int r = 0; r < 10; ++r)
        QVERIFY(!list.isChecked(r));
    QCOMPARE(list.selectedRow(), -1);
}

void TestGridFormat::loadReplacesEarlierContent()
{
    // A 3x3 file loaded over the 2x8 grid from fillGrid: counts follow the file and every old cell
    // is cleared, not only those the file names.
    writeBytes(path(QStringLiteral("three.txt")), crlf("3,3\n0,0,a\n2,2,c\n"));
    TAdvStringGrid grid;
    fillGrid(grid);
    LoadGridTextFile(&grid, path(QStringLiteral("three.txt")));
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.columnCount(), 3);
    GridData expected(3, 3);
    expected.setCell(0, 0, QStringLiteral("a"));
    expected.setCell(2, 2, QStringLiteral("c"));
    GridData actual = grid.gridData();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(actual.cell(c, r), expected.cell(c, r));

    // The list view never loses columns and empties the captions of those the file has.
    TAdvListView list;
    // Four columns with captions, while the file has three.
    list.setColumnCount(4);
    list.setHeaderLabels({QStringLiteral("Site"), QStringLiteral("Submit Url"), QStringLiteral("x"), QStringLiteral("y")});
    LoadListTextFile(&list, path(QStringLiteral("three.txt")));
    QCOMPARE(list.columnCount(), 4);
    QVERIFY(list.columnCaption(0).isEmpty());
    QVERIFY(list.columnCaption(2).isEmpty());
    QCOMPARE(list.columnCaption(3), QStringLiteral("y"));
}

void TestGridFormat::linesOutsideTheGridChangeNothing()
{
    // Each line after the widths falls outside the 2x10 grid or is malformed; unreadable index
    // fields read as 0, so several lines name cell 0,0 and the two "0,0" lines near the end
    // overwrite them, the later one winning.
    writeBytes(path(QStringLiteral("odd.txt")),
               crlf("2,10\ncw 0,100\ncw 5,999\ncw 1\ncw x,77\n2,0,column two\n0,12,row twelve\n-1,0,negative\n"
                    "\n0,text without a row\n,0,no column\n0,,no row\nab,cd,letters\n 0 , 1,blanks\n"
                    "99999999999,0,overflow\n0,0,first\n0,0,later wins\n1,1,x,y,z\n"));
    TAdvStringGrid grid;
    // Start is 2x1 with column 1 at 333; counts come from the file, and widths change only through
    // usable cw lines.
    grid.setCounts(2, 1);
    grid.setColumnWidth(1, 333);
    LoadGridTextFile(&grid, path(QStringLiteral("odd.txt")));
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.columnWidth(0), 77); // "cw x,77": "x" starts a hex number without digits, 0
    QCOMPARE(grid.columnWidth(1), 333); // no usable width line for it
    GridData data = grid.gridData();
    QCOMPARE(data.cell(0, 0), QStringLiteral("later wins"));
    // The text starts after the second comma, so any further commas belong to it.
    QCOMPARE(data.cell(1, 1), QStringLiteral("x,y,z"));
    // Blanks around an index still name it: the number is read up to the blank.
    QCOMPARE(data.cell(0, 1), QStringLiteral("blanks"));
    int filled = 0;
    for (int r = 0; r < data.rowCount(); ++r)
        for (int c = 0; c < data.colCount(); ++c)
            filled += !data.cell(c, r).isEmpty();
    // Only the three cells checked above hold text; no other cell of the 2x10 grid picked up
    // anything from the odd lines.
    QCOMPARE(filled, 3);
}

void TestGridFormat::widthLineFields_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("width0");
    QTest::addColumn<int>("width1");
    // The column field runs from the fourth character to the first comma, read as every
    // number field: an empty or unreadable field is column 0.
    QTest::newRow("blank field") << QByteArray("cw ,77") << 77 << 150;
    QTest::newRow("no blank") << QByteArray("cw1,200") << 200 << 150;
    QTest::newRow("column 1") << QByteArray("cw 1,200") << 100 << 200;
    QTest::newRow("two blanks") << QByteArray("cw  1,201") << 100 << 201;
    QTest::newRow("hex") << QByteArray("cw 0x1,55") << 100 << 55;
    QTest::newRow("letters") << QByteArray("cw abc,66") << 66 << 150;
    QTest::newRow("no comma") << QByteArray("cw 1") << 100 << 150;
    QTest::newRow("outside") << QByteArray("cw 2,9") << 100 << 150;
    QTest::newRow("negative column") << QByteArray("cw -1,9") << 100 << 150;
}

void TestGridFormat::widthLineFields()
{
    QFETCH(QByteArray, line);
    QFETCH(int, width0);
    QFETCH(int, width1);
    const QString file = path(QStringLiteral("cw.txt"));
    // The base lines set 100 and 150; each data row's line comes after them, so an accepted line
    // shows as a changed width and a refused one leaves both.
    writeBytes(file, "2,1\r\ncw 0,100\r\ncw 1,150\r\n" + line + "\r\n0,0,x\r\n");
    TAdvStringGrid grid;
    LoadGridTextFile(&grid, file);
    QCOMPARE(grid.columnWidth(0), width0);
    QCOMPARE(grid.columnWidth(1), width1);
    TAdvListView list;
    LoadListTextFile(&list, file);
    QCOMPARE(list.columnWidth(0), width0);
    // The cell line after the width line is still read, whatever the width line held.
    QCOMPARE(list.caption(0), QStringLiteral("x"));
}

void TestGridFormat::rejectedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The message ends in a blank before the path that %1 stands for.
    const QString noData = QStringLiteral("File contains no data or corrupt file ");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("File %1 not found");
    QTest::newRow("empty") << QByteArray("") << noData + QStringLiteral("%1");
    QTest::newRow("empty line 1") << QByteArray("\r\n2,2\r\n") << noData + QStringLiteral("%1");
    QTest::newRow("no columns") << QByteArray("0,5\r\n0,0,a\r\n") << noData + QStringLiteral("%1");
    QTest::newRow("no comma") << QByteArray("2\r\n") << noData + QStringLiteral("%1");
    QTest::newRow("negative rows") << QByteArray("2,-5\r\n") << noData + QStringLiteral("%1");
    // One past a million rows or one past ten thousand columns is refused.
    QTest::newRow("huge rows") << QByteArray("2,1000001\r\n") << noData + QStringLiteral("%1");
    QTest::newRow("huge columns") << QByteArray("10001,1\r\n") << noData + QStringLiteral("%1");
    // Both counts are inside their own limits here, yet the file is refused, so the grid size as a
    // whole is bounded too.
    QTest::newRow("huge grid") << QByteArray("10000,1000000\r\n") << noData + QStringLiteral("%1");
    // 4294967298 is 2^32 + 2; cut to 32 bits it would wrap to a valid 2, so this checks that the
    // count is refused instead.
    QTest::newRow("overflowing count") << QByteArray("2,4294967298\r\n") << noData + QStringLiteral("%1");
}

void TestGridFormat::rejectedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString file = path(QStringLiteral("bad.txt"));
    // Removes the file left by an earlier data row so the "missing" row really has no file.
    QFile::remove(file);
    if (QTest::currentDataTag() != QLatin1String("missing"))
        writeBytes(file, bytes);

    TAdvStringGrid grid;
    fillGrid(grid);
    // Snapshot of the filled grid; a refused load must change nothing in it, not even partially.
    const GridData before = grid.gridData();
    try {
        LoadGridTextFile(&grid, file);
        QFAIL("grid accepted the file");
    } catch (const EAdvGridError &e) {
        // The placeholder is replaced by the full path given to the loader.
        QCOMPARE(e.message(), message.arg(file));
    }
    QCOMPARE(grid.gridData(), before);

    TAdvListView list;
    list.setColumnCount(2);
    // The list view gets the same rows as the grid, so both widgets are checked against the same
    // refused file.
    list.setListData(before);
    const QStringList rowsBefore = listRows(list);
    try {
        LoadListTextFile(&list, file);
        QFAIL("list view accepted the file");
    } catch (const EAdvListViewError &e) {
        QCOMPARE(e.message(), message.arg(file));
    }
    QCOMPARE(listRows(list), rowsBefore);
}

void TestGridFormat::lfOnlyFileGivesCountsOnly()
{
    // Same content as a valid file but with LF only: the counts are taken, width and cell lines
    // are not, and the eight old rows still give way to an empty 2x3 grid.
    writeBytes(path(QStringLiteral("lf.txt")), QByteArray("2,3\ncw 0,100\ncw 1,200\n0,0,a\n1,2,b\n"));
    TAdvStringGrid grid;
    fillGrid(grid);
    LoadGridTextFile(&grid, path(QStringLiteral("lf.txt")));
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QVERIFY(grid.cell(0, r).isEmpty() && grid.cell(1, r).isEmpty());
    TAdvListView list;
    LoadListTextFile(&list, path(QStringLiteral("lf.txt")));
    QCOMPARE(list.itemCount(), 3);
    QVERIFY(list.caption(0).isEmpty());
}

void TestGridFormat::ctrlZEndsTheFile()
{
    // A Ctrl-Z byte ends reading wherever it stands, even mid-line: text before it in that line is
    // kept, everything after is dropped, and the declared row count still holds.
    writeBytes(path(QStringLiteral("eof.txt")), QByteArray("2,3\r\n0,0,kept\r\n0,1,cut\x1a short\r\n0,2,lost\r\n"));
    TAdvStringGrid grid;
    LoadGridTextFile(&grid, path(QStringLiteral("eof.txt")));
    QCOMPARE(grid.cell(0, 0), QStringLiteral("kept"));
    QCOMPARE(grid.cell(0, 1), QStringLiteral("cut"));
    QVERIFY(grid.cell(0, 2).isEmpty());
    QCOMPARE(grid.rowCount(), 3);
}

void TestGridFormat::ctrlZInACellIsRefused()
{
    const QString file = path(QStringLiteral("keep.txt"));
    // A valid file already on disk; the refused saves below must leave these bytes as they are, so
    // cells are checked before the file is replaced.
    const QByteArray good = crlf("2,1\ncw 0,64\ncw 1,64\n0,0,good\n");
    writeBytes(file, good);
    TAdvStringGrid grid;
    grid.setCounts(2, 4);
    grid.setCell(0, 0, QStringLiteral("fine"));
    grid.setCell(1, 3, QStringLiteral("bad\x1atext"));
    try {
        SaveGridTextFile(&grid, file);
        QFAIL("saved a Ctrl-Z");
    } catch (const Exception &e) {
        // The message names the offending cell as column, then row.
        QVERIFY2(e.message().contains(QStringLiteral("column 1, row 3")), qPrintable(e.message()));
    }
    QCOMPARE(readBytes(file), good);

    // A character the code page lacks is refused too, naming it.
    grid.setCell(1, 3, QStringLiteral("\u4e2d"));
    QVERIFY_THROWS_EXCEPTION(Exception, SaveGridTextFile(&grid, file));
    QCOMPARE(readBytes(file), good);
}

void TestGridFormat::listViewWidths()
{
    const QString file = path(QStringLiteral("widths.txt"));
    // The list view accepts the widths -2 and -1 and ends up with positive widths for both
    // columns.
    writeBytes(file, crlf("2,1\ncw 0,-2\ncw 1,-1\n0,0,name\n1,0,https://example.org/\n"));
    TAdvListView list;
    list.setColumnCount(2);
    LoadListTextFile(&list, file);
    QVERIFY(list.columnWidth(0) > 0);
    QVERIFY(list.columnWidth(1) > 0);

    // Below -2 the list view's load ends with the range error; the items and the widths read
    // before the line stay. The grid takes the file.
    writeBytes(file, crlf("2,3\ncw 0,50\n0,0,before\ncw 1,-3\n0,1,after\n"));
    QVERIFY_THROWS_EXCEPTION(ERangeError, LoadListTextFile(&list, file));
    // The header gave three rows; only "before" was filled when the line "cw 1,-3" threw, and
    // "after" was never read.
    QCOMPARE(listRows(list), (QStringList{"before|", "|", "|"}));
    QCOMPARE(list.columnWidth(0), 50);
    writeBytes(file, crlf("2,2\ncw 0,50\ncw 1,-3\n0,0,other\n"));
    // The shared reader throws the same range error whenever the list view is one of its targets.
    QVERIFY_THROWS_EXCEPTION(ERangeError, readGridTextFile(file, GridTextTarget::GridAndListView));
    TAdvStringGrid grid;
    LoadGridTextFile(&grid, file);
    QCOMPARE(grid.cell(0, 0), QStringLiteral("other"));
    // Loaded into the grid alone, the width -3 becomes 0.
    QCOMPARE(grid.columnWidth(1), 0);
}

void TestGridFormat::sortByCharacterCode()
{
    TAdvStringGrid grid;
    grid.setCounts(2, 7);
    // Includes an empty name and two equal names with different URLs to show how ties and empty
    // keys sort.
    const QStringList names{QStringLiteral("alpha"), QString(), QStringLiteral("Zeta"), QStringLiteral("\u00e9t\u00e9"),
                            QStringLiteral("\u20acuro"), QStringLiteral("Beta"), QStringLiteral("Beta")};
    const QStringList urls{QStringLiteral("1"), QString(), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("z"), QStringLiteral("a")};
    for (int r = 0; r < names.size(); ++r) {
        grid.setCell(0, r, names[r]);
        grid.setCell(1, r, urls[r]);
    }
    grid.setColumnWidth(1, 123);
    grid.sortRows(0);
    QStringList order;
    for (int r = 0; r < grid.rowCount(); ++r)
        order.append(grid.cell(0, r) + QLatin1Char('/') + grid.cell(1, r));
    // Order follows code page byte values, not Unicode: the euro sign (byte 0x80) sorts before é
    // (0xE9) although U+20AC is above U+00E9; the empty name comes first, upper case before lower,
    // and the two Beta rows come out a before z, the reverse of their input order.
    QCOMPARE(order, (QStringList{QStringLiteral("/"), QStringLiteral("Beta/a"), QStringLiteral("Beta/z"),
                                 QStringLiteral("Zeta/3"), QStringLiteral("alpha/1"), QStringLiteral("\u20acuro/5"),
                                 QStringLiteral("\u00e9t\u00e9/4")}));
    // Sorting moves cell text only; column widths stay.
    QCOMPARE(grid.columnWidth(1), 123);
}

void TestGridFormat::insertAndRemoveRows()
{
    TAdvStringGrid grid;
    grid.setCounts(2, 2);
    grid.setCell(0, 0, QStringLiteral("A"));
    grid.setCell(0, 1, QStringLiteral("B"));
    // With one argument insertRows adds one empty row before the given row; passing rowCount()
    // appends at the end.
    grid.insertRows(0);
    QCOMPARE(grid.rowCount(), 3);
    QVERIFY(grid.cell(0, 0).isEmpty());
    QCOMPARE(grid.cell(0, 1), QStringLiteral("A"));
    grid.insertRows(grid.rowCount());
    QCOMPARE(grid.rowCount(), 4);
    // Removes three rows starting at row 1, leaving only row 0.
    grid.removeRows(1, 3);
    QCOMPARE(grid.rowCount(), 1);
    grid.setCell(1, 0, QStringLiteral("only"));
    // Removing the only row leaves one empty row: the grid never drops below one row.
    grid.removeRows(0);
    QCOMPARE(grid.rowCount(), 1);
    QVERIFY(grid.cell(1, 0).isEmpty());

    grid.setCounts(2, 2);
    grid.setCell(0, 0, QStringLiteral("x"));
    // clearCells empties the text but keeps both counts.
    grid.clearCells();
    QCOMPARE(grid.rowCount(), 2);
    QVERIFY(grid.cell(0, 0).isEmpty());
    // Counts below 1 are raised to 1, giving a 1x1 grid.
    grid.setCounts(0, 0);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 1);
}

void TestGridFormat::linkCellsOpenWithTheShell()
{
    // RecordingShell collects what would be opened through the shell, so clicks launch nothing.
    RecordingShell shellRecord;
    TAdvStringGrid grid;
    grid.setCounts(2, 2);
    grid.setCell(0, 0, QStringLiteral("Site"));
    grid.setCell(1, 0, QStringLiteral("https://www.example.org/add"));
    grid.setCell(1, 1, QStringLiteral("mailto:webmaster@example.org"));
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto click = [&](int col, int row, Qt::MouseButton button = Qt::LeftButton) {
        // Clicks the centre of the cell's rectangle; the widget must be shown and exposed first or
        // the rectangle would not match the screen.
        QTest::mouseClick(grid.viewport(), button, {}, grid.visualRect(grid.model()->index(row, col)).center());
    };
    click(1, 0);
    QVERIFY(shellRecord.opened.isEmpty()); // links are off by default
    grid.setLinkCells(true);
    // Even with links on, a name in column 0 does not open.
    click(0, 0);
    QVERIFY(shellRecord.opened.isEmpty());
    click(1, 0);
    click(1, 1);
    QCOMPARE(shellRecord.opened,
             (QStringList{QStringLiteral("https://www.example.org/add"), QStringLiteral("mailto:webmaster@example.org")}));
    // A right click opens the cell editor instead, so no third entry is recorded.
    click(1, 0, Qt::RightButton); // edits instead of opening
    QCOMPARE(shellRecord.opened.size(), 2);
    QVERIFY(grid.findChild<QPlainTextEdit *>());

    TAdvListView list;
    list.setColumnCount(2);
    GridData data(2, 2);
    data.setCell(0, 0, QStringLiteral("Site"));
    data.setCell(1, 0, QStringLiteral("http://example.net/submit\r\nsecond line"));
    list.setListData(data);
    list.setLinkCells(true);
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QModelIndex name = list.model()->index(0, 0);
    const QModelIndex url = list.model()->index(0, 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(name).center());
    QCOMPARE(shellRecord.opened.size(), 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(url).center());
    // Only the text before the cell's line break is opened.
    QCOMPARE(shellRecord.opened.last(), QStringLiteral("http://example.net/submit"));
}

void TestGridFormat::cellEditorKeepsLineBreaks()
{
    TAdvStringGrid grid;
    grid.setCounts(2, 1);
    grid.setCell(0, 0, QStringLiteral("one\r\ntwo"));
    grid.setEnterAdvances(true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(0, 0);
    grid.edit(grid.model()->index(0, 0));
    auto *editor = grid.findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    // The editor shows the CRLF pair as one LF; when committed, each LF is stored as CRLF again.
    QCOMPARE(editor->toPlainText(), QStringLiteral("one\ntwo"));
    // Shift+Return adds a line break inside the editor; plain Return commits and, with
    // setEnterAdvances on, moves to the next cell.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("three"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(grid.cell(0, 0), QStringLiteral("one\r\ntwo\r\nthree"));
    QCOMPARE(grid.currentColumn(), 1); // Enter went on to the next cell
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.rowCount(), 2); // past the last cell a row is appended
    QCOMPARE(grid.currentRow(), 1);
}

void TestGridFormat::modelPassesTheTester()
{
    using Tester = QAbstractItemModelTester;
    const QString file = path(QStringLiteral("tester.txt"));
    // A 3-column, 4-row file; after loading the rows read "b|x|", "a||", "B||" and "||z\rz", since
    // the tab in row 3 loads as CR.
    writeBytes(file, crlf("3,4\ncw 0,50\n0,0,b\n1,0,x\n0,1,a\n2,3,z\tz\n0,2,B\n"));

    TAdvStringGrid grid;
    // The tester is attached before the first load so every model signal from loading, inserting,
    // removing, sorting and resizing is checked.
    Tester gridTester(grid.model(), Tester::FailureReportingMode::QtTest);
    LoadGridTextFile(&grid, file);
    // A row holding a character the code page lacks is kept in full as well.
    grid.setCell(1, 2, QStringLiteral("\u03a9 wide"));
    grid.insertRows(1, 2);
    grid.removeRows(0, 1);
    // Trace: setCell fills row 2 column 1, inserting two rows at 1 pushes the rest down, and
    // removing row 0 drops "b|x|", so two empty rows lead.
    QCOMPARE(gridRows(grid), (QStringList{"||", "||", "a||", "B|\u03a9 wide|", "||z\rz"}));
    grid.sortRows(0);
    // Sorting by column 0 puts the three rows with empty names first, then "B" before "a" by byte
    // value.
    QCOMPARE(gridRows(grid), (QStringList{"||", "||", "||z\rz", "B|\u03a9 wide|", "a||"}));
    QCOMPARE(grid.model()->data(grid.model()->index(3, 1)).toString(), QStringLiteral("\u03a9 wide"));
    grid.setCounts(2, 3);
    // Shrinking to 3 rows keeps the first three, all empty at this point.
    QCOMPARE(gridRows(grid), (QStringList{"||", "||", "||"}));
    grid.setCounts(2, 5);
    grid.setCell(0, 4, QStringLiteral("last"));
    // Removing more rows than exist stops at one empty row, as in insertAndRemoveRows.
    grid.removeRows(0, 10);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.cell(0, 0), QString());
    LoadGridTextFile(&grid, file);
    grid.clearCells();
    // After a load, clearCells keeps the file's 4 rows.
    QCOMPARE(grid.rowCount(), 4);

    TAdvListView list;
    list.setCheckBoxes(true);
    Tester listTester(list.model(), Tester::FailureReportingMode::QtTest);
    QCOMPARE(list.itemCount(), 0);
    list.setColumnCount(2);
    // The list had two columns; a three-column file adds the third, while columns are never
    // removed by a load.
    LoadListTextFile(&list, file);
    QCOMPARE(list.columnCount(), 3);
    // The cell "z\rz" is shown up to its first line break.
    QCOMPARE(list.subItem(3, 2), QStringLiteral("z"));
    list.setChecked(1, true);
    QCOMPARE(list.model()->data(list.model()->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Ticking through the model's check state role reaches the widget's own tick state.
    QVERIFY(list.model()->setData(list.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(list.isChecked(2));
    // List items are not editable through the model.
    QVERIFY(!(list.model()->flags(list.model()->index(0, 0)) & Qt::ItemIsEditable));
    // Four labels grow the list to four columns, and clearItems drops items but keeps those
    // columns.
    list.setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    QCOMPARE(list.columnCount(), 4);
    list.clearItems();
    QCOMPARE(list.itemCount(), 0);
    QCOMPARE(list.columnCount(), 4);
}

QObject *newGridFormatTests() { return new TestGridFormat; }

#include "tst_gridformat.moc"
