// The submission list editor window (Telistbld3): open, edit, sort, purge and save engine lists.
#include "listeditor.h"
#include "gridwidgets.h"
#include "guarded.h"
#include "help.h"
#include "listgrids.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "widgets.h"

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Save tests this for emptiness: while it is empty, Save shows the Save As dialog instead of
// writing. Save As never sets it, so before the first Open or New List every Save asks for a file
// again.
QString EditedListFile;
Telistbld3 *elistbld3 = nullptr;

namespace {
// The folder part of a path written with "/" or "\", without the separator.
QString folderOf(const QString &path)
{
    // The later of the two separators wins, so mixed separators still split at the last one. For
    // example, "C:\lists\a.txt" gives index 8 and the result "C:\lists". A path with no separator
    // gets -1 from both searches and yields an empty folder.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : path.left(slash);
}
// A grooved divider with less room around it than the other tool windows give.
void compactGroove(QToolBar *bar)
{
    auto *line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setContentsMargins(2, 0, 2, 0);
    line->setFixedWidth(6);
    bar->addWidget(line);
}
} // namespace

Telistbld3::Telistbld3(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("elistbld3"));
    setWindowTitle(QStringLiteral("Submission List Editor - Developer Edition"));
    OEL.title = QStringLiteral("Open Existing Engine List");
    OEL.filters = {{QStringLiteral("Engine List (*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
    sas.title = QStringLiteral("Save Engine List");
    sas.filters = {{QStringLiteral("Orlem Engine List"), QStringLiteral("*.txt")},
                   {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
    // A list saved under a name typed without an extension is still found by the Open filter.
    sas.defaultExtension = QStringLiteral("txt");
    fmanage.title = QStringLiteral("Import Engine List");
    fmanage.filters = {{QStringLiteral("*.*"), QStringLiteral("*.*")}};
    buildLayout();
    // The toolbar spacing set in buildLayout is sized for this 601-pixel width.
    placeCentred(601, 399);
    // FormCreate fills Memo1, so it has to run after buildLayout has created it.
    guarded([this] { FormCreate(); });
}

Telistbld3::~Telistbld3()
{
    // The global is cleared only while it still points at this window, so it is left alone if it
    // points at another editor.
    if (elistbld3 == this)
        elistbld3 = nullptr;
}

QString Telistbld3::templatePath() { return programfiles::newListTemplate(applicationFolder()); }

QString Telistbld3::fileNameOf(const QString &path)
{
    // With no separator, slash is -1 and mid(0) returns the whole string. So "a.txt" stays
    // "a.txt", "C:\lists\a.txt" gives "a.txt", and an empty path gives an empty name.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

void Telistbld3::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menus = new QMenuBar(this);
    column->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    // Each menu item calls the same handler as its toolbar button, so the menu and the toolbar
    // cannot behave differently.
    NewList1 = menuItem(file, QStringLiteral("NewList1"), QStringLiteral("&New List"), [this] { RzToolbarButton2Click(); });
    Close1 = menuItem(file, QStringLiteral("Close1"), QStringLiteral("Close"), [this] { RzToolbarButton6Click(); });
    file->addSeparator();
    OpenList1 = menuItem(file, QStringLiteral("OpenList1"), QStringLiteral("&Open List ..."), [this] { SpeedButton1Click(); });
    SaveList1 = menuItem(file, QStringLiteral("SaveList1"), QStringLiteral("&Save List"), [this] { SpeedButton2Click(); });
    SaveAs1 = menuItem(file, QStringLiteral("SaveAs1"), QStringLiteral("Save &As ..."), [this] { RzToolbarButton3Click(); });
    file->addSeparator();
    Importlist1 = menuItem(file, QStringLiteral("Importlist1"), QStringLiteral("&Import list ..."), [this] { RzToolbarButton1Click(); });
    file->addSeparator();
    Exit1 = menuItem(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { SpeedButton4Click(); });
    QMenu *edit = menus->addMenu(QStringLiteral("&Edit"));
    Sortthelist1 = menuItem(edit, QStringLiteral("Sortthelist1"), QStringLiteral("Sort the list"), [this] { SpeedButton5Click(); });
    edit->addSeparator();
    InsertRow1 = menuItem(edit, QStringLiteral("InsertRow1"), QStringLiteral("Insert Row"), [this] { RzToolbarButton4Click(); });
    DeleteRow1 = menuItem(edit, QStringLiteral("DeleteRow1"), QStringLiteral("Delete Row"), [this] { RzToolbarButton5Click(); });
    QMenu *helpMenu = menus->addMenu(QStringLiteral("&Help"));
    QuistHelp1 = menuItem(helpMenu, QStringLiteral("QuistHelp1"), QStringLiteral("Quist Help"), [this] { SpeedButton3Click(); });
    About1 = menuItem(helpMenu, QStringLiteral("About1"), QStringLiteral("&About"), [this] { About1Click(); });

    QToolBar *bar = makeToolBar(this);
    // It returns the button it was given so it can wrap a toolButton call in place. It is used on
    // the three buttons that have an empty caption.
    auto glyphOnly = [](QToolButton *b) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    RzToolbarButton2 = glyphOnly(toolButton(bar, QStringLiteral("RzToolbarButton2"), QString(), QStringLiteral("New List"),
                                            QStyle::SP_FileIcon, [this] { RzToolbarButton2Click(); }));
    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Open"), QStringLiteral("Open List"),
                              QStyle::SP_DialogOpenButton, [this] { SpeedButton1Click(); });
    RzToolbarButton6 = toolButton(bar, QStringLiteral("RzToolbarButton6"), QStringLiteral("Close"), QStringLiteral("Close Active List"),
                                  QStyle::SP_DialogDiscardButton, [this] { RzToolbarButton6Click(); });
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Save"), QStringLiteral("Save"),
                              QStyle::SP_DialogSaveButton, [this] { SpeedButton2Click(); });
    RzToolbarButton3 = toolButton(bar, QStringLiteral("RzToolbarButton3"), QStringLiteral("Save As"), QStringLiteral("Save List As"),
                                  QStyle::SP_DriveFDIcon, [this] { RzToolbarButton3Click(); });
    compactGroove(bar);
    RzToolbarButton1 = toolButton(bar, QStringLiteral("RzToolbarButton1"), QStringLiteral("Import"), QStringLiteral("Import Engine List"),
                                  QStyle::SP_ArrowLeft, [this] { RzToolbarButton1Click(); });
    compactGroove(bar);
    RzToolbarButton4 = glyphOnly(toolButton(bar, QStringLiteral("RzToolbarButton4"), QString(), QStringLiteral("Add Row"),
                                            QStyle::SP_FileDialogNewFolder, [this] { RzToolbarButton4Click(); }));
    RzToolbarButton5 = glyphOnly(toolButton(bar, QStringLiteral("RzToolbarButton5"), QString(), QStringLiteral("Delete Row"),
                                            QStyle::SP_TrashIcon, [this] { RzToolbarButton5Click(); }));
    SpeedButton5 = toolButton(bar, QStringLiteral("SpeedButton5"), QStringLiteral("Sort"), QStringLiteral("Sort the List"),
                              QStyle::SP_ArrowDown, [this] { SpeedButton5Click(); });
    compactGroove(bar);
    SpeedButton4 = toolButton(bar, QStringLiteral("SpeedButton4"), QStringLiteral("Exit"), QStringLiteral("Exit"),
                              QStyle::SP_DialogCloseButton, [this] { SpeedButton4Click(); });
    SpeedButton3 = toolButton(bar, QStringLiteral("SpeedButton3"), QStringLiteral("Help"), QStringLiteral("Help"),
                              QStyle::SP_DialogHelpButton, [this] { SpeedButton3Click(); });
    // Fourteen commands on a window 601 pixels wide: tight spacing keeps Exit and Help in view.
    bar->layout()->setSpacing(0);
    bar->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    column->addWidget(bar);

    RzSplitter1 = new ShareSplitter(81);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    grid1 = new TAdvStringGrid;
    grid1->setObjectName(QStringLiteral("grid1"));
    // With alwaysEdit false, a cell is edited only after typing, a double click or F2. That is why
    // every handler commits the editor before it reads the grid.
    setUpListGrid(grid1, false);
    grid1->setLinkCells(true, QColor(Qt::blue));
    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    Memo1 = makeTipsPanel(QStringLiteral("Memo1"));
    Memo1->setReadOnly(false); // typing is allowed; it is never written back
    sideColumn->addWidget(Memo1);
    // This grid is parented to the side panel but never added to its layout and stays hidden.
    // Import loads into it and then copies from it into grid1.
    igrid = new TAdvStringGrid(side);
    igrid->setObjectName(QStringLiteral("igrid"));
    igrid->setCounts(2, 5);
    igrid->setMultiLineCells(true);
    igrid->setVisible(false);
    RzSplitter1->addWidget(grid1);
    RzSplitter1->addWidget(side);
    column->addWidget(RzSplitter1, 1);
}

void Telistbld3::FormCreate()
{
    loadTipsFile(Memo1, programfiles::tipsFile(applicationFolder(), programfiles::Tips::ManualSubmission));
}

void Telistbld3::RzToolbarButton2Click()
{
    const QString path = templatePath();
    try {
        // On an exception the method returns before the cursor or EditedListFile changes, so the
        // file that was current before stays current.
        LoadGridTextFile(grid1, path);
    } catch (const Exception &) {
        messages().error(QStringLiteral("An Error occurred while opening: ") + path);
        return;
    }
    grid1->setCurrentCell(0, 0);
    EditedListFile = path;
}

void Telistbld3::SpeedButton1Click()
{
    // Only the folder is reset for each showing. The file name proposed is the one chosen last
    // time.
    OEL.initialFolder = programfiles::listsFolder(applicationFolder());
    const QString chosen = fileDialogs().getOpenFileName(OEL);
    // An empty result means the dialog was cancelled, and nothing is loaded.
    if (chosen.isEmpty())
        return;
    // The name is stored before the load is tried, so it is proposed again even if this load
    // fails.
    OEL.initialFileName = fileNameOf(chosen);
    try {
        LoadGridTextFile(grid1, chosen);
    } catch (const Exception &) {
        messages().error(QStringLiteral("An Error occurred while opening: ") + chosen);
        return;
    }
    grid1->setCurrentCell(0, 0);
    // This is set only after a successful load, so a failed Open keeps the previous file as the
    // target of Save.
    EditedListFile = chosen;
}

void Telistbld3::RzToolbarButton6Click()
{
    // Close empties the grid but leaves EditedListFile as it was, so a Save afterwards still
    // writes to that file.
    grid1->commitEditor();
    grid1->clearCells();
}

void Telistbld3::SpeedButton2Click()
{
    // Committing first makes text still in the cell editor part of what is written.
    grid1->commitEditor();
    // No file is current before the first Open or New List: ask for one as Save As does.
    if (EditedListFile.isEmpty()) {
        RzToolbarButton3Click();
        return;
    }
    // The first and last rows are never purged, and the texts that stay are written untrimmed.
    PurgeBlankRows(grid1);
    SaveGridTextFile(grid1, EditedListFile);
    messages().information(QStringLiteral("File: ") + EditedListFile + QStringLiteral(" Saved Successfully"));
}

void Telistbld3::RzToolbarButton3Click()
{
    grid1->commitEditor();
    // The dialog opens in the current file's folder with its name proposed: a full path written
    // with "\" would be taken as a name in the folder above.
    sas.initialFolder = folderOf(EditedListFile);
    sas.initialFileName = fileNameOf(EditedListFile);
    const QString chosen = fileDialogs().getSaveFileName(sas);
    // Cancelling leaves the grid unpurged and unsaved.
    if (chosen.isEmpty())
        return;
    try {
        PurgeBlankRows(grid1);
        // EditedListFile is not changed here, so a later Save writes to the file that was opened,
        // not to the one chosen in this dialog.
        SaveGridTextFile(grid1, chosen);
    } catch (const Exception &e) {
        // The reason goes with it: a character the list file cannot hold is named, as Save does.
        messages().error(QStringLiteral("An error occurred when saving: ") + chosen + QStringLiteral("\r\n") + e.message());
        return;
    }
    messages().information(QStringLiteral("File Saved Successfully"));
}

void Telistbld3::RzToolbarButton1Click()
{
    // A pending cell edit has to be in grid1's data before that data is rebuilt below.
    grid1->commitEditor();
    fmanage.initialFolder = programfiles::importFolder(applicationFolder());
    const QString chosen = fileDialogs().getOpenFileName(fmanage);
    if (chosen.isEmpty())
        return;
    fmanage.initialFileName = fileNameOf(chosen);
    igrid->clearCells();
    // Every row of the imported file counts, so the number reported includes blank rows.
    LoadGridTextFile(igrid, chosen);

    // Each imported row goes in at the top, so the imported rows stand first in reverse
    // order. Built as one grid: inserting row by row at the top moves every row each time.
    const int imported = igrid->rowCount();
    const int before = grid1->rowCount();
    // order starts with one -1 slot per imported row, followed by the index of every existing row.
    // pickRows therefore gives imported + before rows, with the old rows moved down by imported.
    // The -1 slots are the ones filled in the loop below.
    QList<int> order(imported, -1);
    for (int r = 0; r < before; ++r)
        order.append(r);
    GridData after = grid1->gridData().pickRows(order);
    for (int r = 0; r < imported; ++r) {
        // Worked example: with imports A, B, C and existing rows X, Y, order is [-1,-1,-1,0,1]. A
        // goes to row 2, B to row 1 and C to row 0, giving C, B, A, X, Y.
        const int to = imported - 1 - r;
        // Only columns 0 and 1 are copied, and each is trimmed of codes 0 to 32 at both ends.
        after.setCell(0, to, trimBlanks(igrid->cell(0, r)));
        after.setCell(1, to, trimBlanks(igrid->cell(1, r)));
    }
    grid1->setGridData(after);
    messages().information(QStringLiteral("Imported: ") + QString::number(imported) + QStringLiteral(" successfully!"));
}

void Telistbld3::RzToolbarButton4Click()
{
    grid1->commitEditor();
    // A negative current row or column is taken as 0, so with no current cell the new row goes in
    // at index 0.
    const int row = qMax(0, grid1->currentRow());
    const int col = qMax(0, grid1->currentColumn());
    grid1->insertRows(row);
    grid1->setCurrentCell(row, col);
}

void Telistbld3::RzToolbarButton5Click()
{
    grid1->commitEditor();
    const int row = qMax(0, grid1->currentRow());
    const int col = qMax(0, grid1->currentColumn());
    grid1->removeRows(row);
    // The cursor is clamped to the new last row. For example, deleting row 4 of five rows leaves
    // four, and the cursor moves to row 3.
    grid1->setCurrentCell(qMin(row, grid1->rowCount() - 1), col);
}

void Telistbld3::SpeedButton5Click()
{
    grid1->commitEditor();
    // Committing first makes a cell still being edited sort with its new text.
    grid1->sortRows(0);
}

// Closing does not clear elistbld3 here; only the destructor does.
void Telistbld3::SpeedButton4Click() { close(); }
void Telistbld3::SpeedButton3Click() { applicationHelp(1); }

void Telistbld3::About1Click()
{
    messages().plain(QStringLiteral("Sembrit Submission List Editor. Copyright (c) 1999 Orlem. All rights reserved."));
}
