/*
 * Tests the submission list editor (Telistbld3), which works on any list file chosen through file
 * dialogs, and the workbench command that warns before opening it and reloads step 2 afterwards.
 * The Editor fixture replaces the dialogs with FakeFileDialogs, which answers one dialog per entry
 * of its typed queue, treats an empty entry as a cancel, and logs every dialog shown with its mode
 * and options. The editor's current file is the global EditedListFile: Open and New List set it,
 * Save writes to it, and Save As leaves it alone. Because it outlives the window, the fixture and
 * cleanup clear it. Saves purge blank inner rows before writing and report through boxes that the
 * tests read back.
 */
#include "gridwidgets.h"
#include "listeditor.h"
#include "fakedialogs.h"
#include "listfixture.h"
#include "widgets.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QtTest>

using Kind = Messages::Kind;
using Mode = FileDialogs::Mode;

namespace {
// Two rows written to engines/mine.txt by the fixture. openMine loads them, and several tests
// compare the file against these bytes.
const Rows kEngines = {{"Alpha", "http://alpha.example/"}, {"Beta", "http://beta.example/"}};

// The list editor on a program folder of its own, with scripted dialogs; no file current.
struct Editor
{
    RecordingMessages messages;
    RecordingHelp help;
    // Link clicks in the grid are recorded here instead of being opened.
    RecordingShell browser;
    // Answers each file dialog with the next entry of typed and records the dialog's mode and
    // options in shown.
    FakeFileDialogs dialogs;
    TempProgramFolder folder;
    // Held by pointer so the list is written before construction and a test can destroy the window
    // with reset().
    std::unique_ptr<Telistbld3> window;

    Editor()
    {
        // The current file is a global that would otherwise carry over from an earlier test.
        EditedListFile.clear();
        folder.write("engines/mine.txt", listFile(kEngines));
        window = std::make_unique<Telistbld3>();
    }
    // The New List template inside the program folder's engines folder.
    QString templatePath() const { return folder.path() + "engines/New.txt"; }
    // Opens engines/mine.txt through the dialog.
    void openMine()
    {
        // Queued before the click. The Open dialog resolves this bare name against its initial
        // folder, engines/.
        dialogs.typed.append("mine.txt");
        window->SpeedButton1Click();
        QCOMPARE(EditedListFile, folder.file("engines/mine.txt"));
        // Only the messages are cleared. The dialog log keeps openMine's dialog as shown[0], which
        // later counts include.
        messages.clear();
    }
};
} // namespace

class TestListEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle("Sembrit"); }
    // Runs after every test, so a modal hook or EditedListFile set by a failing test cannot reach
    // the next.
    void cleanup()
    {
        ModalWindow::setShowModalHookForTests({});
        EditedListFile.clear();
    }

    void windowAndCommands();
    void newListFromTemplate();
    void newListWithoutTemplate_data();
    void newListWithoutTemplate();
    void openDialogAndRoundTrip();
    void openCancelAndFailures_data();
    void openCancelAndFailures();
    void saveAsKeepsTheCurrentFile();
    void saveAsCancelAndFailure();
    void saveWithoutCurrentFileAsksForOne();
    void closeThenSaveWritesBlankRows();
    void import();
    void importFailureAndCancel();
    void addAndDeleteRows();
    void linkCells();
    void currentFileOutlivesTheWindow();

    void openerWarnsEditsAndReloads();
};

void TestListEditor::windowAndCommands()
{
    Editor e;
    Telistbld3 &w = *e.window;
    QCOMPARE(w.windowTitle(), QString("Submission List Editor - Developer Edition"));
    QCOMPARE(w.size(), QSize(601, 399));
    // A new editor starts with five blank rows like the builder, but its link cells respond to
    // clicks and its import grid igrid stays hidden.
    QCOMPARE(gridRows(w.grid1), QStringList(5, "|"));
    QCOMPARE(w.grid1->columnWidth(0), 106);
    QCOMPARE(w.grid1->columnWidth(1), 357);
    QVERIFY(w.grid1->linkCells());
    QVERIFY(w.igrid->isHidden());
    QVERIFY(!w.Memo1->isReadOnly());
    QVERIFY(!w.Memo1->toPlainText().isEmpty());

    // New List, Add Row and Delete Row have empty captions and identify themselves by tooltip
    // only.
    const QList<std::tuple<QToolButton *, QString, QString>> buttons = {
        {w.RzToolbarButton2, "", "New List"},        {w.SpeedButton1, "Open", "Open List"},
        {w.RzToolbarButton6, "Close", "Close Active List"}, {w.SpeedButton2, "Save", "Save"},
        {w.RzToolbarButton3, "Save As", "Save List As"}, {w.RzToolbarButton1, "Import", "Import Engine List"},
        {w.RzToolbarButton4, "", "Add Row"},         {w.RzToolbarButton5, "", "Delete Row"},
        {w.SpeedButton5, "Sort", "Sort the List"},   {w.SpeedButton4, "Exit", "Exit"},
        {w.SpeedButton3, "Help", "Help"}};
    for (const auto &[button, caption, hint] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
    }
    // New List shows only its icon, while Open shows its text beside the icon.
    QCOMPARE(w.RzToolbarButton2->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(w.SpeedButton1->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    // Finds the menu-bar menu with the given title and lists its items, writing "-" for each
    // separator. An unknown title gives an empty list.
    auto menuTexts = [](const QString &title, QWidget *window) {
        for (QAction *menu : window->findChild<QMenuBar *>()->actions())
            if (menu->text() == title) {
                QStringList out;
                for (QAction *a : menu->menu()->actions())
                    out.append(a->isSeparator() ? "-" : a->text());
                return out;
            }
        return QStringList();
    };
    QCOMPARE(menuTexts("&File", &w), (QStringList{"&New List", "Close", "-", "&Open List ...", "&Save List", "Save &As ...",
                                                 "-", "&Import list ...", "-", "E&xit"}));
    QCOMPARE(menuTexts("&Edit", &w), (QStringList{"Sort the list", "-", "Insert Row", "Delete Row"}));
    QCOMPARE(menuTexts("&Help", &w), (QStringList{"Quist Help", "&About"}));

    w.SpeedButton3->click();
    w.QuistHelp1->trigger();
    QCOMPARE(e.help.shown.size(), 2);
    // Both help routes ask for topic 1, unlike the builder's 39.
    QCOMPARE(e.help.shown[0].second, 1);
    QCOMPARE(e.help.shown[1].second, 1);
    w.About1->trigger();
    QCOMPARE(e.messages.boxes.size(), 1);
    QCOMPARE(e.messages.boxes[0].kind, Kind::Plain);
    QVERIFY(e.messages.boxes[0].text.contains("1999"));

    // Sorting by character codes puts the blank row first and Zeta before beta, since 'Z' is 90
    // and 'b' is 98. The two Zeta rows are then ordered by their links.
    setGridRows(w.grid1, {"beta|", "Zeta|2", "|", "Zeta|1"});
    w.Sortthelist1->trigger();
    QCOMPARE(gridRows(w.grid1), (QStringList{"|", "Zeta|1", "Zeta|2", "beta|"}));

    w.show();
    w.SpeedButton4->click();
    QVERIFY(!w.isVisible());
    // None of these commands opens a file dialog.
    QVERIFY(e.dialogs.shown.isEmpty());
}

void TestListEditor::newListFromTemplate()
{
    Editor e;
    // The installed template's bytes, kept to show later that Save replaced them.
    const QByteArray installed = e.folder.read("engines/New.txt");
    // New List loads the template without a dialog and makes the template itself the current file.
    e.window->NewList1->trigger();
    QVERIFY(e.messages.boxes.isEmpty());
    QCOMPARE(EditedListFile, e.templatePath());
    QCOMPARE(e.window->grid1->rowCount(), 5);
    // The grid holds exactly what readGridTextFile gives for the template read into a grid.
    QCOMPARE(e.window->grid1->gridData(), readGridTextFile(e.folder.file("engines/New.txt"), GridTextTarget::Grid));

    // Save writes the new list over the template; the next New List starts from it.
    setGridRows(e.window->grid1, {"First|http://first.example/", "|", "Second|"});
    e.window->SpeedButton2->click();
    // The editor's Save names the file in its success box and uses an Information box, while the
    // builder's Save shows a plain box without the name.
    QCOMPARE(e.messages.texts(), QStringList{"File: " + e.templatePath() + " Saved Successfully"});
    QCOMPARE(e.messages.boxes[0].kind, Kind::Information);
    // The inner blank row is purged. The last row, "Second|", has text, so two rows are written.
    const QByteArray saved = listFile({{"First", "http://first.example/"}, {"Second", ""}});
    QCOMPARE(e.folder.read("engines/New.txt"), saved);
    QVERIFY(saved != installed);
    // Close, then New List, reads back the template Save just overwrote, and no dialog is shown
    // along the way.
    e.window->RzToolbarButton6Click();
    e.window->RzToolbarButton2Click();
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"First|http://first.example/", "Second|"}));
    QVERIFY(e.dialogs.shown.isEmpty());
}

void TestListEditor::newListWithoutTemplate_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    QTest::newRow("no data") << true;
}

void TestListEditor::newListWithoutTemplate()
{
    QFETCH(bool, exists);
    Editor e;
    QFile::remove(e.folder.file("engines/New.txt"));
    // Header "0,5" declares zero columns, which is read as a list without data.
    if (exists)
        e.folder.write("engines/New.txt", "0,5\r\n");
    // A list is opened first, so the test can see that a failed New List leaves both the grid and
    // the current file on mine.txt.
    e.openMine();
    e.window->RzToolbarButton2->click();
    QCOMPARE(e.messages.texts(), QStringList{"An Error occurred while opening: " + e.templatePath()});
    // The editor reports opening errors with an Error box, not the ApplicationError the builder
    // uses.
    QCOMPARE(e.messages.boxes[0].kind, Kind::Error);
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"Alpha|http://alpha.example/", "Beta|http://beta.example/"}));
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));
}

void TestListEditor::openDialogAndRoundTrip()
{
    Editor e;
    // A four-row list with column widths 80 and 200, queued ahead of mine.txt.
    e.folder.write("engines/long.txt", listFile({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}, 80, 200));
    e.dialogs.typed = {"long.txt", "MINE.TXT"};
    e.window->OpenList1->trigger();
    QCOMPARE(e.dialogs.shown.size(), 1);
    const FileDialogs::Options &o = e.dialogs.shown[0].options;
    QCOMPARE(e.dialogs.shown[0].mode, Mode::Open);
    QCOMPARE(o.title, QString("Open Existing Engine List"));
    // The Open dialog starts in engines/ with a trailing separator and offers the list filter and
    // an all-files filter.
    QCOMPARE(o.initialFolder, e.folder.path() + "engines/");
    QCOMPARE(o.filters.size(), 2);
    QCOMPARE(o.filters[0], (QPair<QString, QString>{"Engine List (*.txt)", "*.txt"}));
    QCOMPARE(o.filters[1], (QPair<QString, QString>{"All Files (*.*)", "*.*"}));
    QCOMPARE(e.window->grid1->rowCount(), 4);
    QCOMPARE(e.window->grid1->columnWidth(1), 200);

    // A shorter list after a longer one: only its own rows; the name typed in another case.
    e.window->SpeedButton1->click();
    // The second Open dialog proposes the file chosen last.
    QCOMPARE(e.dialogs.shown[1].options.initialFileName, QString("long.txt"));
    // Only mine.txt's two rows remain, so Open sizes the grid to the file. The name typed as
    // MINE.TXT is recorded in its on-disk case.
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"Alpha|http://alpha.example/", "Beta|http://beta.example/"}));
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));
    QVERIFY(e.messages.boxes.isEmpty());

    e.window->SaveList1->trigger();
    QCOMPARE(e.messages.texts(), QStringList{"File: " + e.folder.file("engines/mine.txt") + " Saved Successfully"});
    // Saving an unchanged list writes the same bytes back.
    QCOMPARE(e.folder.read("engines/mine.txt"), listFile(kEngines));
}

void TestListEditor::openCancelAndFailures_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("box");
    // An empty name cancels the dialog. A null content writes no file, while QByteArray("") is not
    // null and so creates an empty file.
    QTest::newRow("cancel") << "" << QByteArray() << "";
    QTest::newRow("missing") << "absent.txt" << QByteArray() << "An Error occurred while opening: %1";
    QTest::newRow("empty") << "empty.txt" << QByteArray("") << "An Error occurred while opening: %1";
    // A file whose lines end in LF alone is refused with the same opening error as a missing or
    // empty file.
    QTest::newRow("LF line ends") << "lf.txt" << QByteArray("2,0\ncw 0,5\n0,0,x\n") << "An Error occurred while opening: %1";
}

void TestListEditor::openCancelAndFailures()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, content);
    QFETCH(QString, box);
    Editor e;
    e.openMine();
    if (!content.isNull())
        e.folder.write("engines/" + typed, content);
    e.dialogs.typed = {typed};
    e.window->SpeedButton1Click();
    // shown[0] is openMine's dialog and shown[1] is this one, so the dialog appears even when the
    // open fails.
    QCOMPARE(e.dialogs.shown.size(), 2);
    if (box.isEmpty()) {
        QVERIFY(e.messages.boxes.isEmpty());
    } else {
        QCOMPARE(e.messages.texts(), QStringList{box.arg(e.folder.file("engines/" + typed))});
        QCOMPARE(e.messages.boxes[0].kind, Kind::Error);
    }
    // After any of these outcomes, the grid and the current file still hold mine.txt.
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"Alpha|http://alpha.example/", "Beta|http://beta.example/"}));
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));
}

void TestListEditor::saveAsKeepsTheCurrentFile()
{
    Editor e;
    e.openMine();
    setGridRows(e.window->grid1, {"Alpha|http://alpha.example/", "|", "Gamma|http://gamma.example/", "|"});
    // A full path without an extension. The file is written as imp/copy.txt.
    e.dialogs.typed = {e.folder.file("imp/copy")};
    e.window->RzToolbarButton3->click();
    QCOMPARE(e.dialogs.shown.size(), 2);
    const FileDialogs::Options &o = e.dialogs.shown[1].options;
    QCOMPARE(e.dialogs.shown[1].mode, Mode::Save);
    QCOMPARE(o.title, QString("Save Engine List"));
    // Save As starts in engines without a trailing separator, unlike Open, and proposes the
    // current file's name.
    QCOMPARE(o.initialFolder, e.folder.path() + "engines");
    QCOMPARE(o.initialFileName, QString("mine.txt"));
    QCOMPARE(o.filters[0], (QPair<QString, QString>{"Orlem Engine List", "*.txt"}));
    QCOMPARE(o.filters[1], (QPair<QString, QString>{"All Files (*.*)", "*.*"}));
    // Save As reports success in an Information box without naming the file.
    QCOMPARE(e.messages.texts(), QStringList{"File Saved Successfully"});
    QCOMPARE(e.messages.boxes[0].kind, Kind::Information);
    // Save As purges the grid before writing: the inner blank row goes and the trailing blank row
    // stays.
    const QByteArray purged = listFile({{"Alpha", "http://alpha.example/"}, {"Gamma", "http://gamma.example/"}, {"", ""}});
    QCOMPARE(e.folder.read("imp/copy.txt"), purged);
    QCOMPARE(e.folder.read("engines/mine.txt"), listFile(kEngines));
    // mine.txt keeps its bytes and is still the current file after Save As.
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));

    // Save goes to the current file, not to the one chosen in Save As.
    e.messages.clear();
    e.window->SpeedButton2Click();
    QCOMPARE(e.messages.texts(), QStringList{"File: " + e.folder.file("engines/mine.txt") + " Saved Successfully"});
    // Save As already purged the grid, so Save writes the same three rows to the current file.
    QCOMPARE(e.folder.read("engines/mine.txt"), purged);
}

void TestListEditor::saveAsCancelAndFailure()
{
    Editor e;
    e.openMine();
    setGridRows(e.window->grid1, {"A|", "|", "B|", "|"});
    // A cancelled Save As neither writes, shows a box, nor purges, and the four rows stay.
    e.dialogs.typed = {""};
    e.window->SaveAs1->trigger();
    QVERIFY(e.messages.boxes.isEmpty());
    QCOMPARE(e.window->grid1->rowCount(), 4); // no purge either

    // A folder in the way of the file: the Save As box names the chosen file.
    const QString blocked = e.folder.file("engines/mine.txt/sub.txt");
    e.dialogs.typed = {blocked};
    e.window->RzToolbarButton3Click();
    QCOMPARE(e.messages.boxes.size(), 1);
    // The box starts with the chosen path and a CR LF, followed by the error detail.
    QVERIFY(e.messages.texts().first().startsWith("An error occurred when saving: " + blocked + "\r\n"));
    QCOMPARE(e.messages.boxes[0].kind, Kind::Error);
    // The purge happens before the write fails, so the four rows still become three.
    QCOMPARE(e.window->grid1->rowCount(), 3);

    // A text the list's code page cannot hold: the old file stays as it was.
    e.messages.clear();
    e.folder.write("imp/old.txt", listFile({{"Old", ""}}));
    // Row 0's name becomes a letter that the expected message says cannot be stored in a
    // Windows-1252 file.
    e.window->grid1->setCell(0, 0, QString::fromUtf8("\u0410"));
    e.dialogs.typed = {e.folder.file("imp/old.txt")};
    e.window->RzToolbarButton3Click();
    // The box names the character, as Save's does.
    QCOMPARE(e.messages.texts(), QStringList{"An error occurred when saving: " + e.folder.file("imp/old.txt") + "\r\n"
                                             + QString::fromUtf8("The character '\u0410' (U+0410) cannot be saved in a "
                                                                 "Windows-1252 text file")});
    // The existing imp/old.txt keeps its bytes, and the current file stays mine.txt.
    QCOMPARE(e.folder.read("imp/old.txt"), listFile({{"Old", ""}}));
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));

    // Save reports through the default error box and keeps the current file whole.
    e.messages.clear();
    e.window->SpeedButton2->click();
    QCOMPARE(e.messages.boxes.size(), 1);
    // Save, unlike Save As, reports through an ApplicationError box, and mine.txt keeps its bytes.
    QCOMPARE(e.messages.boxes[0].kind, Kind::ApplicationError);
    QVERIFY(e.messages.boxes[0].text.contains(QString::fromUtf8("\u0410")));
    QCOMPARE(e.folder.read("engines/mine.txt"), listFile(kEngines));
}

void TestListEditor::saveWithoutCurrentFileAsksForOne()
{
    Editor e;
    setGridRows(e.window->grid1, {"Solo|http://solo.example/"});
    // The first Save dialog is cancelled, and the second is answered with "solo".
    e.dialogs.typed = {"", "solo"};
    e.window->SpeedButton2Click();
    QCOMPARE(e.dialogs.shown.size(), 1);
    QCOMPARE(e.dialogs.shown[0].mode, Mode::Save);
    // With no current file, Save asks through a Save dialog that has no initial folder.
    QCOMPARE(e.dialogs.shown[0].options.initialFolder, QString());
    QVERIFY(e.messages.boxes.isEmpty());
    e.window->SpeedButton2Click();
    // The second Save writes the file and shows the short success text that Save As uses.
    QCOMPARE(e.messages.texts(), QStringList{"File Saved Successfully"});
    // A file chosen this way does not become the current file.
    QVERIFY(EditedListFile.isEmpty());
}

void TestListEditor::closeThenSaveWritesBlankRows()
{
    Editor e;
    e.openMine();
    // Close leaves two blank rows but keeps mine.txt as the current file.
    e.window->Close1->trigger();
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"|", "|"}));
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));
    // mine.txt gets new content, which the cancelled Open below must not load.
    e.folder.write("engines/mine.txt", listFile({{"A", "1"}, {"B", ""}, {"C", ""}, {"D", ""}}));
    // The typed queue is empty after openMine, so this Open dialog is cancelled.
    e.window->SpeedButton1Click(); // the dialog is cancelled: nothing changes
    e.window->RzToolbarButton6->click();
    setGridRows(e.window->grid1, {"|", "|", "|", "|"});
    // Four blank rows purge to two, both blank, so the file holds only the "2,2" header and the
    // two column widths.
    e.window->SpeedButton2Click();
    QCOMPARE(e.folder.read("engines/mine.txt"), QByteArray("2,2\r\ncw 0,106\r\ncw 1,357\r\n"));
}

void TestListEditor::import()
{
    Editor e;
    e.openMine();
    setGridRows(e.window->grid1, {"X|http://x.example/"});
    // Three columns, a blank second row, blanks around a text.
    e.folder.write("imp/pack.txt", "3,4\r\ncw 0,10\r\n0,0,A\r\n1,0,  http://a.example/ \r\n2,0,ignored\r\n"
                                   "0,2,B\r\n0,3,\tC \r\n");
    e.window->setFocus();
    // Row 0 is current, so the imported rows go in above X.
    e.window->grid1->setCurrentCell(0, 1);
    e.dialogs.typed = {"pack.txt"};
    e.window->Importlist1->trigger();
    QCOMPARE(e.dialogs.shown.size(), 2);
    const FileDialogs::Options &o = e.dialogs.shown[1].options;
    QCOMPARE(e.dialogs.shown[1].mode, Mode::Open);
    QCOMPARE(o.title, QString("Import Engine List"));
    // Import starts in imp/ with a single catch-all filter.
    QCOMPARE(o.initialFolder, e.folder.path() + "imp/");
    QCOMPARE(o.filters, (QList<QPair<QString, QString>>{{"*.*", "*.*"}}));
    // The count is the header's four rows, blank row 1 included.
    QCOMPARE(e.messages.texts(), QStringList{"Imported: 4 successfully!"});
    QCOMPARE(e.messages.boxes[0].kind, Kind::Information);
    // The tab was read back as CR: trimmed away with the blank.
    QCOMPARE(gridRows(e.window->grid1),
             (QStringList{"C|", "B|", "|", "A|http://a.example/", "X|http://x.example/"}));
    // The grid keeps its two columns, and importing does not change the current file.
    QCOMPARE(e.window->grid1->colCount(), 2);
    QCOMPARE(EditedListFile, e.folder.file("engines/mine.txt"));

    // The file chosen last is proposed again.
    e.dialogs.typed = {""};
    // This import is cancelled by the empty entry, but its dialog still proposes pack.txt.
    e.window->RzToolbarButton1Click();
    QCOMPARE(e.dialogs.shown[2].options.initialFileName, QString("pack.txt"));
}

void TestListEditor::importFailureAndCancel()
{
    Editor e;
    e.openMine();
    // good.txt fills the hidden import grid. bad.txt is empty, and none.txt is never written.
    e.folder.write("imp/good.txt", listFile({{"G", ""}}));
    e.folder.write("imp/bad.txt", "");
    // One entry per import dialog, in order: good, cancel, bad, missing.
    e.dialogs.typed = {"good.txt", "", "bad.txt", "none.txt"};
    e.window->RzToolbarButton1Click();
    QCOMPARE(e.window->igrid->cell(0, 0), QString("G"));
    e.messages.clear();
    e.window->RzToolbarButton1Click(); // cancelled
    QVERIFY(e.messages.boxes.isEmpty());
    const QStringList before = gridRows(e.window->grid1);
    // Each failure shows one ApplicationError box naming the path, leaves grid1 as it was, and
    // clears igrid's first cell.
    for (const QString name : {"bad.txt", "none.txt"}) {
        e.messages.clear();
        e.window->RzToolbarButton1->click();
        const QString path = e.folder.file("imp/" + name);
        QCOMPARE(e.messages.texts(), QStringList{name == "bad.txt" ? "File contains no data or corrupt file " + path + "."
                                                                   : "File " + path + " not found."});
        QCOMPARE(e.messages.boxes[0].kind, Kind::ApplicationError);
        QCOMPARE(gridRows(e.window->grid1), before);
        QVERIFY(e.window->igrid->cell(0, 0).isEmpty());
    }
}

void TestListEditor::addAndDeleteRows()
{
    Editor e;
    setGridRows(e.window->grid1, {"A|1", "B|2", "C|3"});
    // Row 0 is current. Add Row inserts a blank row above it, and the new blank row 0 becomes
    // current.
    e.window->grid1->setCurrentCell(0, 1);
    e.window->RzToolbarButton4->click();
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"|", "A|1", "B|2", "C|3"}));
    QCOMPARE(e.window->grid1->currentRow(), 0);
    // Inserting at row 2 puts the blank row at index 2, and the current row stays 2.
    e.window->grid1->setCurrentCell(2, 0);
    e.window->InsertRow1->trigger();
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"|", "A|1", "|", "B|2", "C|3"}));
    QCOMPARE(e.window->grid1->currentRow(), 2);
    e.window->grid1->setCurrentCell(3, 0);
    // Delete Row removes the current row, index 3, which held "B|2".
    e.window->RzToolbarButton5->click();
    QCOMPARE(gridRows(e.window->grid1), (QStringList{"|", "A|1", "|", "C|3"}));
    setGridRows(e.window->grid1, {"Only|1"});
    e.window->grid1->setCurrentCell(0, 0);
    // Deleting the only row leaves one blank row rather than an empty grid.
    e.window->DeleteRow1->trigger();
    QCOMPARE(gridRows(e.window->grid1), QStringList{"|"});
}

void TestListEditor::linkCells()
{
    Editor e;
    // Five kinds of link text, of which only the web and mail links may reach the shell.
    setGridRows(e.window->grid1, {"Web|http://web.example/add", "Mail|mailto:me@example.com", "Local|file:///etc/passwd",
                                  "Path|/etc/passwd", "Drive|C:\\lists\\engines.txt"});
    e.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.window.get()));
    TAdvStringGrid *grid = e.window->grid1;
    // Centre of a cell in viewport coordinates, used as the click point.
    auto at = [grid](int row, int col) { return grid->visualRect(grid->model()->index(row, col)).center(); };
    for (int row = 0; row < 5; ++row) {
        // Clicks on names open nothing. Clicks on links reach the shell only for http and mailto,
        // in row order.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(row, 1));
    }
    QCOMPARE(e.browser.opened, (QStringList{"http://web.example/add", "mailto:me@example.com"}));
    // A right click on a link edits it instead.
    e.browser.opened.clear();
    // Row 4 is made current first, so the right click's move to row 0, column 1 shows up.
    grid->setCurrentCell(4, 0);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at(0, 1));
    QVERIFY(e.browser.opened.isEmpty());
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 1);
    QVERIFY(editorOpen(grid));
    QVERIFY(e.messages.boxes.isEmpty());

    // With no header to drag, the borders of the cells size the columns and rows.
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    // Dragging the right border of cell (0,0) 30 pixels widens column 0 from 106 to 136.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(first.right(), first.center().y()));
    QTest::mouseMove(grid->viewport(), QPoint(first.right() + 30, first.center().y()));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(first.right() + 30, first.center().y()));
    QCOMPARE(grid->columnWidth(0), 136);
    // Dragging the bottom border 10 pixels gives row 0 a height of 30, so it began at 20.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(first.center().x(), first.bottom()));
    QTest::mouseMove(grid->viewport(), QPoint(first.center().x(), first.bottom() + 10));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(first.center().x(), first.bottom() + 10));
    QCOMPARE(grid->rowHeight(0), 30);
    // Neither drag counted as a link click.
    QVERIFY(e.browser.opened.isEmpty());
}

void TestListEditor::currentFileOutlivesTheWindow()
{
    Editor e;
    e.openMine();
    // The window is destroyed, but EditedListFile stays set.
    e.window.reset();
    Telistbld3 again;
    // A new editor starts blank, yet its Save still goes to mine.txt and names it in the box.
    QCOMPARE(gridRows(again.grid1), QStringList(5, "|"));
    setGridRows(again.grid1, {"Kept|http://kept.example/"});
    again.SpeedButton2Click();
    QCOMPARE(e.messages.texts(), QStringList{"File: " + e.folder.file("engines/mine.txt") + " Saved Successfully"});
    QCOMPARE(e.folder.read("engines/mine.txt"), listFile({{"Kept", "http://kept.example/"}}));
}

void TestListEditor::openerWarnsEditsAndReloads()
{
    Workbench wb;
    FakeFileDialogs dialogs;
    // No Editor fixture is built here, so the global is cleared directly.
    EditedListFile.clear();
    wb.showStep2AllTicked();
    const QString status = wb.form->StatusBar1->panel(1);
    // The warning text is compared in full, paragraph breaks included.
    const QString warning = "Warning, Engine list edit should be completed with extreme caution!\n\r\n\r"
                            "From this feature you can add third party engine packs, engine packs provided by Orlem, and you "
                            "can add references to individual engines or packs that you created.\n\r\n\r"
                            "Please read the help and make sure you follow the steps exactly for adding engine references or "
                            "engine packs. If you are adding an engine pack follow the install instructions.\n\r\n\r"
                            "If you corrupt the engine list, the system may become unusable!";
    int shown = 0;
    // The hook stands in for the editor's modal loop. By then the warning must already be
    // recorded, as a Warning box with an Ok button only.
    ModalWindow::setShowModalHookForTests([&](ModalWindow *window) {
        ++shown;
        // The warning came first.
        QCOMPARE(wb.messages.texts(), QStringList{warning});
        QCOMPARE(wb.messages.boxes[0].kind, Kind::Warning);
        QCOMPARE(wb.messages.boxes[0].buttons, QList<Messages::Button>{Messages::Button::Ok});
        auto *editor = qobject_cast<Telistbld3 *>(window);
        QVERIFY(editor);
        // While the editor is up, the global elistbld3 points at it.
        QCOMPARE(elistbld3, editor);
        // The editor opens the workbench's engine list through the dialog and saves a new one over
        // it.
        dialogs.typed = {"engines.txt"};
        editor->SpeedButton1Click();
        // The inner blank row is purged on save, leaving Gamma and Delta.
        setGridRows(editor->grid1, {"Gamma|http://gamma.example/", "|", "Delta|"});
        editor->SpeedButton2Click();
    });
    wb.form->SubmissionListEdit1->trigger();
    QCOMPARE(shown, 1);
    // elistbld3 is null once the editor closes, while EditedListFile keeps the engine list path.
    QCOMPARE(elistbld3, nullptr);
    QCOMPARE(EditedListFile, wb.folder.file("engines/engines.txt"));
    QCOMPARE(wb.messages.texts().last(), "File: " + EditedListFile + " Saved Successfully");
    // Step 2 shows the list saved, every row unticked; the status bar count stays.
    QCOMPARE(wb.form->enginesavail->itemCount(), 2);
    QCOMPARE(wb.form->enginesavail->caption(0), QString("Gamma"));
    QCOMPARE(wb.form->enginesavail->caption(1), QString("Delta"));
    QCOMPARE(wb.ticks(), (QStringList{"-", "-"}));
    QCOMPARE(wb.form->engtxt->cell(1, 0), QString("http://gamma.example/"));
    // The status panel is not renewed, just as with the builder.
    QCOMPARE(wb.form->StatusBar1->panel(1), status);

    // The warning every time, and the reload after closing unchanged.
    wb.messages.clear();
    // An empty hook closes the editor at once. The warning appears again, and the reload clears
    // the ticks set just before.
    ModalWindow::setShowModalHookForTests([](ModalWindow *) {});
    wb.form->EnginesAvailSelectAll();
    wb.form->SubmissionListEdit1Click();
    QCOMPARE(wb.messages.texts(), QStringList{warning});
    QCOMPARE(wb.ticks(), (QStringList{"-", "-"}));
}

// Creates the editor test object on the heap for the code that runs the suite.
QObject *newListEditorTests() { return new TestListEditor; }
#include "tst_listeditor.moc"
