// dravo's one window (TForm1): its layout, and Load, Save As, Exit, Help and About.
#include "builderwindow.h"
#include "guarded.h"
#include "help.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace DatTestForm {

namespace {
// The client area's fixed width; the constructor adds the menu bar's height to kClientHeight when
// it fixes the window's size.
constexpr int kClientWidth = 579;
constexpr int kClientHeight = 302;
// The help context Button4Click passes to applicationHelp.
constexpr int kHelpContext = 701;

// Labels are plain text, so their strings are never read as rich text; navy sets the window-text
// colour to RGB (0, 0, 128), and bold only changes the label's own font.
QLabel *makeLabel(const QString &text, QWidget *parent, bool navy = false, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (navy) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(p);
    }
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Both of the window's panels use this sunken panel frame.
QFrame *makePanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

// Open and Save As get identical options apart from the title; the start folder is filled in later
// by FormCreate, once the program folder is known.
FileDialogs::Options dialogOptions(const QString &title)
{
    FileDialogs::Options o;
    o.title = title;
    o.defaultExtension = QStringLiteral("KVD");
    o.initialFileName = QStringLiteral("*.KVD");
    o.filters = {{QStringLiteral("Orlem Data File"), QStringLiteral("*.KVD")}, {QStringLiteral("All files"), QStringLiteral("*.*")}};
    return o;
}
} // namespace

// The menu and toolbar must be built before the central widget and the fixed size: buildToolbar
// wires the menu's actions, and setFixedSize reads the menu bar's size hint. If that hint were 22
// pixels high, the window would be fixed at 579 by 324.
TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sembrit Engine Definition Builder"));
    DatOpen = dialogOptions(QStringLiteral("Open data file"));
    DatSave = dialogOptions(QStringLiteral("Save data file as"));

    buildMenu();
    buildToolbar();
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildStringPanel());
    column->addWidget(buildLegendPanel(), 1);
    setCentralWidget(central);
    // Panel 0 holds a short state ("Ready", "Loading...", "Saving...") and panel 1 describes the
    // definition. FormCreate and the Load and Save As handlers set both panels.
    StatusBar1 = new StatusBar({100, 400}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    // The client area is fixed; the menu bar lies above it.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // A window of fixed size has nothing to maximise to: its title bar offers no such button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The check box comes first in the tab order even though the edit spans the wider row,
    // matching the focus showEvent gives the check box.
    setTabOrder(CheckBox1, Edit1);

    // FormCreate runs last, after every widget it touches (the status bar and the dialog options)
    // exists.
    guarded([this] { FormCreate(); });
}

// Creates the actions that buildToolbar later hands to wire, so this must run first; otherwise
// wire would receive null actions.
void TForm1::buildMenu()
{
    QMenu *definition = menuBar()->addMenu(QStringLiteral("&Definition"));
    Load1 = definition->addAction(QStringLiteral("Load ..."));
    Load1->setObjectName(QStringLiteral("Load1"));
    SaveAs1 = definition->addAction(QStringLiteral("Save As ..."));
    SaveAs1->setObjectName(QStringLiteral("SaveAs1"));
    definition->addSeparator();
    Exit1 = definition->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpwithEngineDefinitionStrings1 = helpMenu->addAction(QStringLiteral("Help with Engine Definition Strings"));
    HelpwithEngineDefinitionStrings1->setObjectName(QStringLiteral("HelpwithEngineDefinitionStrings1"));
    About1 = helpMenu->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
}

// Each toolbar button is paired with a menu action, so both start the same handler.
void TForm1::buildToolbar()
{
    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setFixedHeight(31);
    RzToolbar1->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, RzToolbar1);

    RzToolbarButton2 = addToolButton(RzToolbar1, QStringLiteral("RzToolbarButton2"), QStringLiteral("Load ..."),
                                     QStringLiteral("Load Definition"), QStyle::SP_DialogOpenButton);
    RzToolbarButton1 = addToolButton(RzToolbar1, QStringLiteral("RzToolbarButton1"), QStringLiteral("Save As ..."),
                                     QStringLiteral("Save definition as"), QStyle::SP_DialogSaveButton);
    RzToolbar1->addSeparator();
    auto *spacer = new QWidget(RzToolbar1);
    spacer->setFixedWidth(8);
    RzToolbar1->addWidget(spacer);
    RzToolbarButton3 = addToolButton(RzToolbar1, QStringLiteral("RzToolbarButton3"), QStringLiteral("Exit"),
                                     QStringLiteral("Exit the Engine Definition Builder"), QStyle::SP_DialogCloseButton);
    RzToolbar1->addSeparator();
    RzToolbarButton4 = addToolButton(RzToolbar1, QStringLiteral("RzToolbarButton4"), QStringLiteral("Help"),
                                     QStringLiteral("Help With Building Engine Strings"), QStyle::SP_DialogHelpButton);
    // The About button asks for a standard icon, then drops it and shows only its text.
    RzToolbarButton5 = addToolButton(RzToolbar1, QStringLiteral("RzToolbarButton5"), QStringLiteral("About"), QString(),
                                     QStyle::SP_CustomBase);
    RzToolbarButton5->setIcon(QIcon());
    RzToolbarButton5->setToolButtonStyle(Qt::ToolButtonTextOnly);

    wire(RzToolbarButton2, Load1, &TForm1::Button2Click);
    wire(RzToolbarButton1, SaveAs1, &TForm1::Button1Click);
    wire(RzToolbarButton3, Exit1, &TForm1::Button3Click);
    wire(RzToolbarButton4, HelpwithEngineDefinitionStrings1, &TForm1::Button4Click);
    wire(RzToolbarButton5, About1, &TForm1::RzToolbarButton5Click);
}

// The button's click and the action's trigger both run the handler inside guarded. Using this as
// the connection context ends both connections when the window is destroyed.
void TForm1::wire(QToolButton *button, QAction *action, void (TForm1::*handler)())
{
    auto run = [this, handler] { guarded([this, handler] { (this->*handler)(); }); };
    connect(button, &QToolButton::clicked, this, run);
    connect(action, &QAction::triggered, this, run);
}

// Row 0 holds the caption on the left and the check box on the right. Rows 1 and 2 hold the edit
// and the hint, each spanning both columns. Their fixed 561-pixel width plus the 8-pixel side
// margins comes to 577, within the 579-pixel client width.
QWidget *TForm1::buildStringPanel()
{
    Panel1 = makePanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(98);
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(4);

    Label1 = new QLabel(QStringLiteral("&String:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    CheckBox1 = new QCheckBox(QStringLiteral("Site Uses Categories"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = makeLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(561);
    // With the edit as the label's buddy, the "&S" shortcut moves focus to the edit.
    Label1->setBuddy(Edit1);
    Label2 = makeLabel(QString(), Panel1, true);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setFixedSize(561, 34);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    grid->addWidget(Label1, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(CheckBox1, 0, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(Edit1, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0, 1, 2);
    return Panel1;
}

QWidget *TForm1::buildLegendPanel()
{
    Panel2 = makePanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *grid = new QGridLayout(Panel2);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(1);
    // Every legend label is both kept in legend and placed in the grid, so the two always hold the
    // same labels.
    auto add = [this, grid](QLabel *label, int row, int col, int span = 1) {
        legend.append(label);
        grid->addWidget(label, row, col, 1, span);
    };
    add(makeLabel(QStringLiteral("Valid Codes"), Panel2, false, true), 0, 0, 4);
    // Each inner pair fills one column: the loop reads codes[col][row]. Column 0 shows A in grid
    // row 1 and B in grid row 2, and column 3 shows G and H.
    const char *codes[4][2] = {{"A = Site Description", "B = Site Title"},
                               {"C = Site Key Words", "D = Name"},
                               {"E = E-Mail Address", "F = Category"},
                               {"G = Internal", "H = URL to Submit"}};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 2; ++row)
            add(makeLabel(QString::fromLatin1(codes[col][row]), Panel2, true), 1 + row, col);
    add(makeLabel(QStringLiteral("Usage Example"), Panel2, false, true), 3, 0, 4);
    add(makeLabel(QStringLiteral("Altavista Search Engine"), Panel2), 4, 0, 4);
    add(makeLabel(QStringLiteral("http://add-url.altavista.example/cgi-bin/newurl?ad=1&q=#H"), Panel2, true), 5, 0, 4);
    QLabel *note = makeLabel(QStringLiteral("notice the #H at the end of the string this tells Sembrit to insert the URL to submit "
                                            "where #H is located."),
                             Panel2, true);
    note->setWordWrap(true);
    add(note, 6, 0, 4);
    // The stretch on the empty row 7 takes the spare height, keeping the legend at the top of the
    // panel.
    grid->setRowStretch(7, 1);
    return Panel2;
}

// Label2 shows this text each time the window is shown by the program.
QString TForm1::syntaxHint()
{
    return QStringLiteral("Variables must be preceded by a \"#\".  Use \"##\" to insert a literal \"#\".");
}

void TForm1::FormCreate()
{
    // The program folder comes first: the dialogs start in its definitions folder.
    ProgramFolder = applicationFolder();
    DatOpen.initialFolder = programfiles::definitionsFolder(ProgramFolder);
    DatSave.initialFolder = DatOpen.initialFolder;
    setApplicationHelpFile(programfiles::helpFile(ProgramFolder));
    StatusBar1->setPanel(0, QStringLiteral("Ready"));
    StatusBar1->setPanel(1, QStringLiteral("No definition Loaded"));
}

// SubmissionValues is refreshed from ownCodes on each such show. Button2Click passes these values
// to ReadEngineDefinition.
void TForm1::FormShow()
{
    SubmissionValues = SubmissionValueSet::ownCodes();
    Label2->setText(syntaxHint());
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Returning early for them keeps the window where the user left it and avoids running
// FormShow again.
void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // The offset moves the window's centre onto the centre of the screen's available area. Without
    // a screen, the window stays where it is.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    CheckBox1->setFocus();
    guarded([this] { FormShow(); });
}

void TForm1::Button2Click()
{
    // A cancelled dialog returns an empty path, and nothing changes.
    const QString path = fileDialogs().getOpenFileName(DatOpen);
    if (path.isEmpty())
        return;
    StatusBar1->setPanel(0, QStringLiteral("Loading..."));
    StatusBar1->setPanel(1, QStringLiteral("Loading Definition"));
    // A file that cannot be opened raises here, after its box; the window keeps what it held.
    const EngineDefinition def = ReadEngineDefinition(path, SubmissionValues, DefinitionReader::Builder);
    if (def.ReadFailed)
        return; // its box has been shown; a partial read is never shown as loaded
    // Only a complete read reaches here; the check box and the edit are replaced together.
    CheckBox1->setChecked(def.UsesCategories);
    Edit1->setText(def.SubmitURL);
    StatusBar1->setPanel(0, QStringLiteral("Ready"));
    StatusBar1->setPanel(1, QStringLiteral("Definition loaded: ") + path);
}

// The definition is written from what the window shows now: the check box state and the edit's
// text.
void TForm1::Button1Click()
{
    const QString path = fileDialogs().getSaveFileName(DatSave);
    if (path.isEmpty())
        return;
    // Both status panels change before the write, so they show "Saving..." while it runs.
    try {
        StatusBar1->setPanel(0, QStringLiteral("Saving..."));
        StatusBar1->setPanel(1, QStringLiteral("Saving Definition"));
        WriteEngineDefinition(path, CheckBox1->isChecked(), Edit1->text());
    } catch (...) {
        // WriteEngineDefinition has shown why.
        messages().error(QStringLiteral("Definition: ") + path + QStringLiteral(" Not Saved"));
        return;
    }
    // The status bar returns to Ready, and the information box appears, only after a write that
    // did not throw.
    StatusBar1->setPanel(0, QStringLiteral("Ready"));
    StatusBar1->setPanel(1, QStringLiteral("definition saved: ") + path);
    messages().information(QStringLiteral("Definition: ") + path + QStringLiteral(" Saved"));
}

// Closes the window the same way its close button does.
void TForm1::Button3Click()
{
    close();
}

void TForm1::Button4Click()
{
    applicationHelp(kHelpContext);
}

void TForm1::RzToolbarButton5Click()
{
    messages().information(QString());
}

} // namespace DatTestForm
