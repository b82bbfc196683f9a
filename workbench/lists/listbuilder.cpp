// The manual submission list builder window (Telistbld): open, edit, sort and save the links list.
#include "listbuilder.h"
#include "gridwidgets.h"
#include "guarded.h"
#include "help.h"
#include "listgrids.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "widgets.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Edits the manual submission list in a grid beside an editable tips panel; the menu bar and the
// toolbar call the same click handlers. Open loads the links list from the application folder into
// grid1 and records its path in the global ManualListFile. Save writes only to that recorded path,
// after committing any open editor and purging blank rows. Sort also commits the editor first.
// ManualListFile is never reset here, so once any instance has opened the list, later windows can
// save without opening it again.
QString ManualListFile;
// Cleared by the destructor only while it still points at that window.
Telistbld *elistbld = nullptr;

Telistbld::Telistbld(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("elistbld"));
    setWindowTitle(QStringLiteral("Manual Submission Builder"));
    buildLayout();
    placeCentred(592, 399);
    // FormCreate fills Memo1, so it must run after buildLayout.
    guarded([this] { FormCreate(); });
}

Telistbld::~Telistbld()
{
    if (elistbld == this)
        elistbld = nullptr;
}

QString Telistbld::listPath() { return programfiles::linksList(applicationFolder()); }

void Telistbld::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menus = new QMenuBar(this);
    column->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    // Each menu item calls the handler of its toolbar twin (Open to SpeedButton1Click, Save to
    // SpeedButton2Click, Exit to SpeedButton4Click), so both paths behave the same.
    Openthelist1 = menuItem(file, QStringLiteral("Openthelist1"), QStringLiteral("&Open the list"), [this] { SpeedButton1Click(); });
    Savethelist1 = menuItem(file, QStringLiteral("Savethelist1"), QStringLiteral("&Save the list"), [this] { SpeedButton2Click(); });
    file->addSeparator();
    Exit1 = menuItem(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { SpeedButton4Click(); });
    QMenu *edit = menus->addMenu(QStringLiteral("&Edit"));
    SorttheSubmissionlist1 = menuItem(edit, QStringLiteral("SorttheSubmissionlist1"), QStringLiteral("&Sort the Submission list"),
                                      [this] { SpeedButton5Click(); });
    QMenu *helpMenu = menus->addMenu(QStringLiteral("&Help"));
    Helpwiththelistbuilder1 = menuItem(helpMenu, QStringLiteral("Helpwiththelistbuilder1"), QStringLiteral("Help with the list builder"),
                                       [this] { SpeedButton3Click(); });
    About1 = menuItem(helpMenu, QStringLiteral("About1"), QStringLiteral("&About"), [this] { About1Click(); });

    QToolBar *bar = makeToolBar(this);
    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Open Submission List"),
                              QStringLiteral("Open the manual submission list"), QStyle::SP_DialogOpenButton,
                              [this] { SpeedButton1Click(); });
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Save the List"), QStringLiteral("Save the list"),
                              QStyle::SP_DialogSaveButton, [this] { SpeedButton2Click(); });
    addGroove(bar);
    SpeedButton5 = toolButton(bar, QStringLiteral("SpeedButton5"), QStringLiteral("Sort"), QStringLiteral("Sort the list"),
                              QStyle::SP_ArrowDown, [this] { SpeedButton5Click(); });
    addGroove(bar);
    SpeedButton4 = toolButton(bar, QStringLiteral("SpeedButton4"), QStringLiteral("Exit"), QStringLiteral("Exit the list builder"),
                              QStyle::SP_DialogCloseButton, [this] { SpeedButton4Click(); });
    SpeedButton3 = toolButton(bar, QStringLiteral("SpeedButton3"), QStringLiteral("Help"), QStringLiteral("Help with the list builder"),
                              QStyle::SP_DialogHelpButton, [this] { SpeedButton3Click(); });
    column->addWidget(bar);

    RzSplitter1 = new ShareSplitter(81);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    grid1 = new TAdvStringGrid;
    grid1->setObjectName(QStringLiteral("grid1"));
    setUpListGrid(grid1, true);
    Memo1 = makeTipsPanel(QStringLiteral("Memo1"));
    Memo1->setReadOnly(false); // typing is allowed; it is never written back
    RzSplitter1->addWidget(grid1);
    RzSplitter1->addWidget(Memo1);
    column->addWidget(RzSplitter1, 1);
}

void Telistbld::FormCreate()
{
    loadTipsFile(Memo1, programfiles::tipsFile(applicationFolder(), programfiles::Tips::ManualSubmission));
}

void Telistbld::SpeedButton1Click()
{
    const QString path = listPath();
    // LoadGridTextFile leaves the grid unchanged when it throws EAdvGridError; the two lines below
    // are then skipped, so a failed open records no path to save to.
    LoadGridTextFile(grid1, path);
    // After a load the cursor goes back to the top-left cell, because the old position may lie
    // past the new counts.
    grid1->setCurrentCell(0, 0);
    ManualListFile = path;
}

void Telistbld::SpeedButton2Click()
{
    // Puts the text still being typed in a cell into the grid, so it is checked and saved with the
    // rest.
    grid1->commitEditor();
    // Without an Open since the program started there is no file to write to: saving the
    // grid over the installed list unasked would throw that list away.
    if (ManualListFile.isEmpty()) {
        messages().plain(QStringLiteral("There is no list to save to. Open the submission list first, then save it."));
        return;
    }
    // This runs only after a path is known, so a refused save leaves the grid's rows as they are.
    PurgeBlankRows(grid1);
    // If the write throws, the success message below is never shown.
    SaveGridTextFile(grid1, ManualListFile);
    messages().plain(QStringLiteral("File Saved Successfully"));
}

void Telistbld::SpeedButton5Click()
{
    grid1->commitEditor();
    // Rows are ordered by character code in column 0, with empty cells first and upper case before
    // lower case; for example, "b", "A" and "" become "", "A", "b". Rows with equal text there
    // keep an order set by the other columns.
    grid1->sortRows(0);
}

void Telistbld::SpeedButton4Click() { close(); }
void Telistbld::SpeedButton3Click() { applicationHelp(39); }

void Telistbld::About1Click()
{
    messages().plain(QStringLiteral("Sembrit Manual Submission Builder. Copyright (c) 1999 Orlem. All rights reserved."));
}
