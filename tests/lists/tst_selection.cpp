/*
 * Drives the engine selection step of the main window through its buttons, menu actions and public
 * methods, each test on a Workbench with its own program folder and recording fakes for message
 * boxes, the shell and help. Tests write engines/engines.txt with engineList, click SpeedButton19
 * to load it into both the hidden grid engtxt and the checkable list enginesavail, and then check
 * rows, ticks, status bar panels and the visible page. Ticking, clearing, collecting the ticked
 * names and opening a selected row's URL are checked on such a loaded list. A load that fails must
 * show one application error box and leave the earlier views, ticks and page as they were.
 */
#include "gridwidgets.h"
#include "fakes.h"
#include "paths.h"
#include "programfolder.h"
#include "mainwindow.h"
#include "textlines.h"
#include "widgets.h"

#include <QAction>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// An engine list of (name, URL) rows, as the format stores it.
QByteArray engineList(const QList<QPair<QString, QString>> &rows)
{
    // Header of 2 columns and the row count, with fixed widths 100 and 340 that later checks
    // expect; names and URLs go through toLatin1, so they must be Latin-1.
    QByteArray out = QByteArray::number(2) + ',' + QByteArray::number(rows.size()) + "\r\ncw 0,100\r\ncw 1,340\r\n";
    for (int r = 0; r < rows.size(); ++r) {
        // Empty fields write no line, so those cells load empty while the row still exists through
        // the header count.
        if (!rows[r].first.isEmpty())
            out += "0," + QByteArray::number(r) + ',' + rows[r].first.toLatin1() + "\r\n";
        if (!rows[r].second.isEmpty())
            out += "1," + QByteArray::number(r) + ',' + rows[r].second.toLatin1() + "\r\n";
    }
    return out;
}

// A main window on a program folder of its own, with FrontPage, boxes and the browser faked.
struct Workbench
{
    RecordingMessages messages;
    RecordingShell browser;
    RecordingHelp help;
    FakeFrontPage frontPage;
    TempProgramFolder folder;
    // Declared last, so it is destroyed first, while the fakes and the program folder still exist.
    std::unique_ptr<TForm1> form;

    Workbench()
    {
        // Created only after the fakes and the folder are in place; the message record is cleared
        // so boxes raised at startup do not count.
        form = std::make_unique<TForm1>();
        messages.clear();
    }
    // Only writes the file; it takes effect at the next load through SpeedButton19.
    void setList(const QList<QPair<QString, QString>> &rows) const
    {
        folder.write(QStringLiteral("engines/engines.txt"), engineList(rows));
    }
    TAdvListView *list() const { return form->enginesavail; }
    QStringList ticks() const
    {
        QStringList out;
        for (int r = 0; r < list()->itemCount(); ++r)
            out.append(list()->isChecked(r) ? QStringLiteral("x") : QStringLiteral("-"));
        return out;
    }
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < list()->itemCount(); ++r)
            out.append(list()->caption(r) + QLatin1Char('|') + list()->subItem(r, 1));
        return out;
    }
    // Sets the highlighted row that the URL button acts on; this is separate from the ticks.
    void select(int row) const { list()->selectRow(row); }
};
} // namespace

class TestSelection : public QObject
{
    Q_OBJECT
private slots:
    void nextShowsEveryRowUnticked();
    void installedListHasDefinitions();
    void selectAllAndUnselectAll();
    void activeEnginesKeepDuplicatesInOrder();
    void gotoUrlWithoutSelection();
    void gotoUrl_data();
    void gotoUrl();
    void previousKeepsTicksAndNextUnticks();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
};

void TestSelection::nextShowsEveryRowUnticked()
{
    Workbench wb;
    wb.setList({{QStringLiteral("Alpha"), QStringLiteral("https://alpha.example/")},
                {QString(), QStringLiteral("https://nameless.example/")},
                {QStringLiteral("Beta"), QString()},
                {QString(), QString()}});
    // The step stays hidden until a list has loaded.
    QVERIFY(!wb.form->isStepVisible(wb.form->TabSheet4));
    wb.form->SpeedButton19->click();
    // On failure the texts of any boxes are printed.
    QVERIFY2(wb.messages.boxes.isEmpty(), qPrintable(wb.messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(wb.rows(), (QStringList{QStringLiteral("Alpha|https://alpha.example/"),
                                     QStringLiteral("|https://nameless.example/"), QStringLiteral("Beta|"),
                                     QStringLiteral("|")}));
    QCOMPARE(wb.ticks(), QStringList(4, QStringLiteral("-")));
    QCOMPARE(wb.list()->columnWidth(0), 100);
    QCOMPARE(wb.list()->columnWidth(1), 340);
    // Column captions stay empty after a load, as the format carries none.
    QVERIFY(wb.list()->columnCaption(0).isEmpty());
    // The hidden grid receives the same file, including the empty rows.
    QCOMPARE(wb.form->engtxt->rowCount(), 4);
    QCOMPARE(wb.form->engtxt->cell(1, 1), QStringLiteral("https://nameless.example/"));
    QCOMPARE(wb.form->StatusBar1->panel(0), QStringLiteral("Ready"));
    // The count includes rows with neither name nor URL.
    QCOMPARE(wb.form->StatusBar1->panel(1), QStringLiteral("Engines Available: 4"));
    QCOMPARE(wb.form->StatusBar1->panel(2), QStringLiteral("Engine Selection Screen"));
    QVERIFY(wb.form->isStepVisible(wb.form->TabSheet4));
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet4);

    // The menu item runs the same command.
    wb.form->Previous3->trigger();
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet3);
    wb.form->Next2->trigger();
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet4);
}

void TestSelection::installedListHasDefinitions()
{
    Workbench wb;
    // Without setList the list installed in the program folder is read, and the method is called
    // directly instead of through the button.
    wb.form->SpeedButton19Click();
    QVERIFY(wb.list()->itemCount() >= 5);
    for (int r = 0; r < wb.list()->itemCount(); ++r) {
        const QString name = wb.list()->caption(r);
        QVERIFY2(isSafeFileName(name), qPrintable(name));
        QVERIFY(wb.list()->subItem(r, 1).startsWith(QLatin1String("https://")));
        // Each installed name has a matching .kvd file under edata, so the name must be usable as
        // a file name.
        const QStringList lines = readTextFileLines(wb.folder.file(QStringLiteral("edata/") + name + QStringLiteral(".kvd")));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0] == QLatin1String("0") || lines[0] == QLatin1String("1"));
        // Second line holds a URL that contains the "#H" marker.
        QVERIFY2(lines[1].startsWith(QLatin1String("https://")) && lines[1].contains(QLatin1String("#H")),
                 qPrintable(lines[1]));
    }
    QCOMPARE(wb.form->StatusBar1->panel(1), QStringLiteral("Engines Available: %1").arg(wb.list()->itemCount()));
}

void TestSelection::selectAllAndUnselectAll()
{
    Workbench wb;
    // Before any list is loaded there is nothing to tick and nothing to say.
    wb.form->SpeedButton24->click();
    wb.form->SpeedButton23->click();
    QVERIFY(wb.messages.boxes.isEmpty());

    wb.setList({{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}});
    wb.form->SpeedButton19Click();
    wb.select(1);
    // A marker in panel 2 shows whether ticking or unticking all rewrites the status bar.
    wb.form->StatusBar1->setPanel(2, QStringLiteral("marker"));
    wb.form->SpeedButton24->click();
    QCOMPARE(wb.ticks(), QStringList(3, QStringLiteral("x")));
    wb.form->SpeedButton23->click();
    QCOMPARE(wb.ticks(), QStringList(3, QStringLiteral("-")));
    wb.form->SelectAll2->trigger();
    QCOMPARE(wb.ticks(), QStringList(3, QStringLiteral("x")));
    wb.form->UnSelectAll3->trigger();
    QCOMPARE(wb.ticks(), QStringList(3, QStringLiteral("-")));
    // Ticking and unticking all leave the highlighted row as it was.
    QCOMPARE(wb.list()->selectedRow(), 1);
    QCOMPARE(wb.form->StatusBar1->panel(2), QStringLiteral("marker"));
    QVERIFY(wb.messages.boxes.isEmpty());
}

void TestSelection::activeEnginesKeepDuplicatesInOrder()
{
    Workbench wb;
    wb.setList({{QStringLiteral("X"), {}}, {QStringLiteral("Y"), {}}, {QStringLiteral(" X"), {}}, {QStringLiteral("X"), {}},
                {QStringLiteral("Z"), {}}});
    wb.form->SpeedButton19Click();
    // Stale content must be replaced, not appended to.
    wb.form->ActiveEngines = QStringList{QStringLiteral("stale")};
    // Ticks are set out of order; the result follows list order 0, 2, 3, 4, giving "X", " X", "X",
    // "Z" with duplicates and blanks kept.
    for (int row : {4, 0, 3, 2})
        wb.list()->setChecked(row, true);
    wb.form->addActiveEngs();
    QCOMPARE(wb.form->ActiveEngines,
             (QStringList{QStringLiteral("X"), QStringLiteral(" X"), QStringLiteral("X"), QStringLiteral("Z")}));
    // Unticks every row, so collecting afterwards gives an empty list.
    wb.form->EnginesAvailClearAll();
    wb.form->addActiveEngs();
    QVERIFY(wb.form->ActiveEngines.isEmpty());
}

void TestSelection::gotoUrlWithoutSelection()
{
    Workbench wb;
    wb.setList({{QStringLiteral("A"), QStringLiteral("https://a.example/")}});
    wb.form->SpeedButton19Click();
    wb.form->SpeedButton2->click();
    QCOMPARE(wb.messages.boxes.size(), 1);
    const RecordingMessages::Box box = wb.messages.boxes.first();
    QCOMPARE(box.kind, Messages::Kind::Information);
    QCOMPARE(box.buttons, QList<Messages::Button>{Messages::Button::Ok});
    // Compared exactly, including the "\n\r" pairs.
    QCOMPARE(box.text, QStringLiteral("You must click on the name of the engine to continue\n\r\n\r"
                                      "Click on the name of an engine, the name will appear highlighted.\n\r"
                                      "Then click on the [Goto URL] button"));
    QVERIFY(wb.browser.opened.isEmpty());
}

void TestSelection::gotoUrl_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("opened");
    // Row 0's URL has blanks around it and is opened without them.
    QTest::newRow("plain") << 0 << QStringList{QStringLiteral("https://plain.example/path")};
    // A name with blanks around it opens nothing and shows no message.
    QTest::newRow("blanks around the name") << 1 << QStringList();
    QTest::newRow("upper of two duplicates") << 2 << QStringList{QStringLiteral("https://first.example/")};
    // Both "Dup" rows open the first row's URL, as if the URL were looked up by name with the
    // first match winning.
    QTest::newRow("lower of two duplicates") << 3 << QStringList{QStringLiteral("https://first.example/")};
    QTest::newRow("empty URL") << 4 << QStringList();
    // A file URL is not opened, and no box appears either.
    QTest::newRow("local file") << 5 << QStringList();
}

void TestSelection::gotoUrl()
{
    QFETCH(int, row);
    QFETCH(QStringList, opened);
    Workbench wb;
    wb.setList({{QStringLiteral("Plain"), QStringLiteral("  https://plain.example/path ")},
                {QStringLiteral("  Padded "), QStringLiteral("https://padded.example/")},
                {QStringLiteral("Dup"), QStringLiteral("https://first.example/")},
                {QStringLiteral("Dup"), QStringLiteral("https://second.example/")},
                {QStringLiteral("NoUrl"), QString()},
                {QStringLiteral("Local"), QStringLiteral("file:///etc/passwd")}});
    wb.form->SpeedButton19Click();
    wb.select(row);
    wb.form->SpeedButton2->click();
    QCOMPARE(wb.browser.opened, opened);
    QVERIFY(wb.messages.boxes.isEmpty());
}

void TestSelection::previousKeepsTicksAndNextUnticks()
{
    Workbench wb;
    wb.setList({{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}});
    wb.form->SpeedButton19->click();
    wb.list()->setChecked(0, true);
    wb.list()->setChecked(2, true);
    wb.form->SpeedButton51->click();
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet3);
    QVERIFY(wb.form->isStepVisible(wb.form->TabSheet4));
    QCOMPARE(wb.ticks(), (QStringList{QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("x")}));
    wb.form->SpeedButton19->click();
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet4);
    QCOMPARE(wb.ticks(), QStringList(3, QStringLiteral("-")));
}

void TestSelection::failedLoadChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("File %1 not found.");
    QTest::newRow("no data") << QByteArray("0,5\r\n0,0,x\r\n") << QStringLiteral("File contains no data or corrupt file %1.");
    QTest::newRow("count too large") << QByteArray("2,99999999\r\n")
                                     << QStringLiteral("File contains no data or corrupt file %1.");
    QTest::newRow("width the list refuses") << QByteArray("2,1\r\ncw 1,-3\r\n0,0,x\r\n")
                                            << QStringLiteral("Column width -3 of column 1 is out of range in file %1.");
}

void TestSelection::failedLoadChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Workbench wb;
    // ProgramFolder must lie inside the temporary folder so that loads read the test file.
    const QString path = ProgramFolder + QStringLiteral("engines/engines.txt");
    QVERIFY(path.startsWith(wb.folder.path()));
    // A null array stands for a missing file: the old file is removed and nothing is written.
    auto replaceList = [&] {
        QFile::remove(wb.folder.file(QStringLiteral("engines/engines.txt")));
        if (!bytes.isNull())
            wb.folder.write(QStringLiteral("engines/engines.txt"), bytes);
    };

    // At the first try the step stays hidden.
    replaceList();
    wb.form->SpeedButton19->click();
    // One box whose text is the data row's message, ending in a period, with the full path
    // inserted.
    QCOMPARE(wb.messages.texts(), QStringList{message.arg(path)});
    QCOMPARE(wb.messages.boxes.first().kind, Messages::Kind::ApplicationError);
    QVERIFY(!wb.form->isStepVisible(wb.form->TabSheet4));
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet3);

    // After a good load, a bad one leaves both views, the ticks and the status bar as they were.
    wb.messages.clear();
    wb.setList({{QStringLiteral("A"), QStringLiteral("https://a.example/")}, {QStringLiteral("B"), {}}});
    wb.form->SpeedButton19->click();
    wb.list()->setChecked(1, true);
    // Returns to the earlier page, so the failing load below starts from TabSheet3 and must stay
    // there.
    wb.form->SpeedButton51->click();
    const GridData grid = wb.form->engtxt->gridData();
    const QStringList rows = wb.rows();
    replaceList();
    wb.form->SpeedButton19->click();
    QCOMPARE(wb.messages.texts(), QStringList{message.arg(path)});
    QCOMPARE(wb.form->activePage(), wb.form->TabSheet3);
    QVERIFY(wb.form->isStepVisible(wb.form->TabSheet4));
    QCOMPARE(wb.form->engtxt->gridData(), grid);
    QCOMPARE(wb.rows(), rows);
    // The tick set before the failed load is still there, so the failed load did not run the
    // unticking a good load does.
    QCOMPARE(wb.ticks(), (QStringList{QStringLiteral("-"), QStringLiteral("x")}));
    QCOMPARE(wb.form->StatusBar1->panel(1), QStringLiteral("Engines Available: 2"));
}

QObject *newSelectionTests() { return new TestSelection; }

#include "tst_selection.moc"
