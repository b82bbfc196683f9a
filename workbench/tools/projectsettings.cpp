// The project settings window (Tproject): loads, edits and saves the web's submission settings.
#include "projectsettings.h"
#include "guarded.h"
#include "help.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "settings.h"
#include "textedit.h"
#include "textlines.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tproject *project = nullptr;

QString makerHomePage()
{
    return QStringLiteral("http://") + makerHost() + QLatin1Char('/');
}

namespace {
// These are the FrontPage Explorer methods that read and write one web setting by name.
const QString kGetMeta = QStringLiteral("vtiGetWebMetaInfo");
const QString kPutMeta = QStringLiteral("vtiPutWebMetaInfo");

// A multi-line box's text as one setting value: its lines joined with CR LF. A value loaded into
// it and left alone is saved as it was read (its LF and CR breaks, U+2029, U+FDD0 and U+FDD1,
// which the box shows as line breaks, included); once edited, each line end it was read with
// keeps its form and only one the user makes is CR LF.
QString memoValue(const QPlainTextEdit *memo) { return givenText(memo); }

// Tab moves focus instead of inserting a tab character, so the tab order set in buildLayout also
// passes through the two memos. The fixed size with no scroll bars keeps the designed grid.
QPlainTextEdit *settingMemo(const QString &name, int width, int height)
{
    auto *memo = new LongLineTextEdit;
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    memo->setFixedSize(width, height);
    return memo;
}

QLineEdit *settingEdit(const QString &name, int width)
{
    auto *edit = makeLineEdit();
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

QString saveFailedText() { return QStringLiteral("Unable to save project settings updated\n\r\n\rError PS10025"); }

// Each entry becomes one line of the side panel, and the empty entries leave blank lines between
// the paragraphs.
const char *const kSideText[] = {"E-mail Address ", "of Web Owner", "", "The Authors name ", "or Contact name is ",
                                 "required by some ", "engines. ", "", "Some of the ", "engines require a ", "site Title, ",
                                 "Description and ", "Key Words to ", "define the site. ", "These are ", "seperate from ",
                                 "meta tags.", "", "Use Proxy to ", "define a ", "gateway"};
} // namespace

Tproject::Tproject(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("project"));
    setWindowTitle(QStringLiteral("Sembrit Submission Project Settings"));
    buildLayout();
    placeCentred(603, 423);
    guarded([this] { FormCreate(); });
}

Tproject::~Tproject()
{
    if (project == this)
        project = nullptr;
}

void Tproject::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menus = new QMenuBar(this);
    column->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    SaveProjectSettings1 = menuItem(file, QStringLiteral("SaveProjectSettings1"), QStringLiteral("&Save Project Settings"),
                                    [this] { SpeedButton1Click(); });
    file->addSeparator();
    Exit1 = menuItem(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { SpeedButton2Click(); });
    QMenu *helpMenu = menus->addMenu(QStringLiteral("Help"));
    DefaultWebPath1 = menuItem(helpMenu, QStringLiteral("DefaultWebPath1"), QStringLiteral("Help with this Form"),
                               [this] { DefaultWebPath1Click(); });
    helpMenu->addSeparator();
    AboutProjectForm1 = menuItem(helpMenu, QStringLiteral("AboutProjectForm1"), QStringLiteral("About Project Form"),
                                 [this] { AboutProjectForm1Click(); });

    QToolBar *bar = makeToolBar(this);
    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Save Submission Project Settings"),
                              QStringLiteral("Save Settings"), QStyle::SP_DialogSaveButton, [this] { SpeedButton1Click(); });
    addGroove(bar);
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Close"), QStringLiteral("Close the Settings Dialog"),
                              QStyle::SP_DialogCloseButton, [this] { SpeedButton2Click(); });
    SpeedButton3 = toolButton(bar, QStringLiteral("SpeedButton3"), QStringLiteral("Help"), QStringLiteral("Help"),
                              QStyle::SP_DialogHelpButton, [this] { SpeedButton3Click(); });
    column->addWidget(bar);

    auto *splitter = new ShareSplitter(81);
    splitter->setObjectName(QStringLiteral("RzSplitter1"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Settings "));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    Edit4 = settingEdit(QStringLiteral("Edit4"), 194);
    Edit1 = settingEdit(QStringLiteral("Edit1"), 177);
    CatList = new QComboBox;
    CatList->setObjectName(QStringLiteral("CatList"));
    CatList->setEditable(true);
    // The category box is editable but never adds what is typed to its list; a typed category
    // lives only in the edit text, which is what settingText reads.
    holdAnyLength(CatList->lineEdit());
    CatList->setInsertPolicy(QComboBox::NoInsert);
    CatList->setFixedWidth(393);
    Memo1 = settingMemo(QStringLiteral("Memo1"), 465, 57);
    Edit3 = settingEdit(QStringLiteral("Edit3"), 465);
    Memo2 = settingMemo(QStringLiteral("Memo2"), 466, 49);
    Edit2 = settingEdit(QStringLiteral("Edit2"), 425);

    // Row 0 holds the Author and E-mail labels and row 1 their edits. Each wide setting then takes
    // two rows spanning both columns, filling rows 2 to 11, so row 12 takes any extra height.
    int row = 0;
    grid->addWidget(label(QStringLiteral("Author"), Edit4), row, 0);
    grid->addWidget(label(QStringLiteral("E-mail"), Edit1), row++, 1);
    grid->addWidget(Edit4, row, 0);
    grid->addWidget(Edit1, row++, 1, Qt::AlignLeft);
    auto wide = [&](const QString &caption, QWidget *control) {
        grid->addWidget(label(caption, control), row++, 0, 1, 2);
        grid->addWidget(control, row++, 0, 1, 2, Qt::AlignLeft);
    };
    wide(QStringLiteral("Category"), CatList);
    wide(QStringLiteral("Site Description"), Memo1);
    wide(QStringLiteral("Site Title"), Edit3);
    wide(QStringLiteral("Site Key Words"), Memo2);
    wide(QStringLiteral("Proxy"), Edit2);
    grid->setRowStretch(row, 1);
    // Column 2 is empty and takes the spare width, so columns 0 and 1 keep their natural widths.
    grid->setColumnStretch(2, 1);
    setTabOrder(Edit4, Edit1);
    setTabOrder(Edit1, CatList);
    setTabOrder(CatList, Memo1);
    setTabOrder(Memo1, Edit3);
    setTabOrder(Edit3, Memo2);
    setTabOrder(Memo2, Edit2);

    projfrm = makeTipsPanel(QStringLiteral("projfrm"));
    QStringList side;
    for (const char *line : kSideText)
        side.append(QString::fromLatin1(line));
    projfrm->setPlainText(side.join(QLatin1Char('\n')));
    // With no focus, the tips panel is left out of the Tab cycle.
    projfrm->setFocusPolicy(Qt::NoFocus);
    splitter->addWidget(GroupBox1);
    splitter->addWidget(projfrm);
    column->addWidget(splitter, 1);

    StatusBar1 = new StatusBar({50, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    column->addWidget(StatusBar1);
}

const QStringList &Tproject::savedOrder()
{
    // These are the seven setting names, in the order Save writes them; settingText maps each one
    // to its control.
    static const QStringList order{QStringLiteral("s-email"), QStringLiteral("s-cat"), QStringLiteral("s-proxy"),
                                   QStringLiteral("sauth"),   QStringLiteral("skey"),  QStringLiteral("stit"),
                                   QStringLiteral("sdesc")};
    return order;
}

QString Tproject::settingText(const QString &name) const
{
    if (name == QLatin1String("s-email"))
        return Edit1->text();
    if (name == QLatin1String("s-cat"))
        return CatList->currentText();
    if (name == QLatin1String("s-proxy"))
        return Edit2->text();
    if (name == QLatin1String("sauth"))
        return Edit4->text();
    if (name == QLatin1String("skey"))
        return memoValue(Memo2);
    if (name == QLatin1String("stit"))
        return Edit3->text();
    if (name == QLatin1String("sdesc"))
        return memoValue(Memo1);
    // A name not in savedOrder gives an empty string.
    return {};
}

void Tproject::FormCreate()
{
    // The category list is read before FrontPage is asked: a missing list leaves the window
    // without a server, so Save then fails with its own message.
    const QStringList categories = readTextFileLines(programfiles::categories(applicationFolder()));
    CatList->clear();
    CatList->addItems(categories);
    // The first category is selected only when the list has one; getdefaults then replaces the
    // edit text with the stored s-cat anyway.
    if (!categories.isEmpty())
        CatList->setCurrentIndex(0);
    // The Explorer object has to exist before getdefaults, which calls it once per setting.
    ProjectExplorer = createOleObject(QStringLiteral("FrontPage.Explorer"));
    getdefaults();
}

void Tproject::getdefaults()
{
    auto meta = [this](const QString &name) { return ProjectExplorer.callString(kGetMeta, {name}); };
    Edit1->setText(meta(QStringLiteral("s-email")));
    CatList->setEditText(meta(QStringLiteral("s-cat")));
    Edit2->setText(meta(QStringLiteral("s-proxy")));
    Edit3->setText(meta(QStringLiteral("stit")));
    Edit4->setText(meta(QStringLiteral("sauth")));
    // The memos are filled with setExactText so that memoValue can save them with the line breaks
    // they were read with.
    setExactText(Memo1, meta(QStringLiteral("sdesc")));
    setExactText(Memo2, meta(QStringLiteral("skey")));
}

void Tproject::SpeedButton1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The first put that throws stops the loop. Settings written before it stay written, and
        // the success message is skipped.
        for (const QString &name : savedOrder())
            ProjectExplorer.call(kPutMeta, {metaArgument(name, settingText(name))});
        messages().information(QStringLiteral("Project settings updated"));
    } catch (const Exception &e) {
        // The system's reason follows the number: a full disk or a read-only web is told apart.
        messages().error(saveFailedText() + QStringLiteral("\r\n") + e.message());
    } catch (...) {
        messages().error(saveFailedText());
    }
    // Both catch blocks fall through to this line, so the wait cursor is removed after a failed
    // save as well as after a successful one.
    QApplication::restoreOverrideCursor();
}

void Tproject::SpeedButton2Click() { close(); }
void Tproject::SpeedButton3Click() { applicationHelp(28); }
void Tproject::DefaultWebPath1Click() { applicationHelp(28); }

void Tproject::AboutProjectForm1Click()
{
    messages().plain(QStringLiteral(" Sembrit Submission Project Settings. Copyright (c) Orlem. All rights reserved.\r\r")
                     + makerHomePage());
}

void Tproject::FormClose() { ProjectExplorer.clear(); }

void Tproject::closeEvent(QCloseEvent *event)
{
    // Closing by the close box releases the Explorer object here, and ending through done releases
    // it below; either path clears it.
    FormClose();
    ModalWindow::closeEvent(event);
}

void Tproject::done(int result)
{
    FormClose();
    ModalWindow::done(result);
}
