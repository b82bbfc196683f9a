// The history viewer window (Tsubhist): opens and shows saved submission logs.
#include "historyviewer.h"
#include "activitylog.h"
#include "codec.h"
#include "guarded.h"
#include "help.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "reportwindows.h"
#include "textlines.h"
#include "widgets.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tsubhist *subhist = nullptr;

namespace {
// A file name is shown as it is: "[*]" would otherwise be taken as Qt's modified marker.
QString literalTitle(QString title)
{
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}
} // namespace

Tsubhist::Tsubhist(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("subhist"));
    setWindowTitle(QStringLiteral("Sembrit - Submission History Viewer - No File Loaded"));
    qpx.filters = {{QStringLiteral("Sembrit History File"), QStringLiteral("*.qpx")}};
    qpx.defaultExtension = QStringLiteral("qpx");
    buildLayout();
    placeCentred(608, 414);
    guarded([this] { FormCreate(); });
}

Tsubhist::~Tsubhist()
{
    if (subhist == this)
        subhist = nullptr;
}

void Tsubhist::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menus = new QMenuBar(this);
    column->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    Open1 = menuItem(file, QStringLiteral("Open1"), QStringLiteral("&Open ..."), [this] { SpeedButton39Click(); });
    Close1 = menuItem(file, QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { SpeedButton1Click(); });
    file->addSeparator();
    Exit1 = menuItem(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { SpeedButton37Click(); });
    QMenu *edit = menus->addMenu(QStringLiteral("&Edit"));
    Copy1 = menuItem(edit, QStringLiteral("Copy1"), QStringLiteral("&Copy"), [this] { SpeedButton2Click(); });
    QMenu *helpMenu = menus->addMenu(QStringLiteral("&Help"));
    UsingtheHistoryViewer1 = menuItem(helpMenu, QStringLiteral("UsingtheHistoryViewer1"), QStringLiteral("Using the History Viewer"),
                                      [this] { UsingtheHistoryViewer1Click(); });
    helpMenu->addSeparator();
    About1 = menuItem(helpMenu, QStringLiteral("About1"), QStringLiteral("About"), [this] { About1Click(); });

    QToolBar *bar = makeToolBar(this);
    SpeedButton39 = toolButton(bar, QStringLiteral("SpeedButton39"), QStringLiteral("Open History File"),
                               QStringLiteral("Open History File"), QStyle::SP_DialogOpenButton, [this] { SpeedButton39Click(); });
    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Close Current File"),
                              QStringLiteral("Close Current History File"), QStyle::SP_FileIcon, [this] { SpeedButton1Click(); });
    addGroove(bar);
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Copy to ClipBoard"),
                              QStringLiteral("Copy the Entire Report to the clipboard"), QStyle::SP_FileLinkIcon,
                              [this] { SpeedButton2Click(); });
    addGroove(bar);
    SpeedButton37 = toolButton(bar, QStringLiteral("SpeedButton37"), QStringLiteral("Close Viewer"),
                               QStringLiteral("Close the History Viewer"), QStyle::SP_DialogCloseButton,
                               [this] { SpeedButton37Click(); });
    SpeedButton38 = toolButton(bar, QStringLiteral("SpeedButton38"), QStringLiteral("Help"), QStringLiteral("Help"),
                               QStyle::SP_DialogHelpButton, [this] { SpeedButton38Click(); });
    column->addWidget(bar);

    RzSplitter1 = new QSplitter(Qt::Horizontal);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    RzSplitter1->setChildrenCollapsible(false);
    GroupBox1 = new QGroupBox(QStringLiteral(" History "));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *inside = new QVBoxLayout(GroupBox1);
    inside->setContentsMargins(4, 2, 4, 4);
    Memo12 = new ReportTextEdit;
    Memo12->setObjectName(QStringLiteral("Memo12"));
    Memo12->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo12->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inside->addWidget(Memo12);
    Memo11 = makeTipsPanel(QStringLiteral("Memo11"));
    Memo11->setReadOnly(false); // typing is allowed; it is never written back
    RzSplitter1->addWidget(GroupBox1);
    RzSplitter1->addWidget(Memo11);
    // The divider stands at a fixed place; the history takes what the window gains.
    RzSplitter1->setStretchFactor(0, 1);
    RzSplitter1->setStretchFactor(1, 0);
    RzSplitter1->setSizes({464, 608 - 464});
    column->addWidget(RzSplitter1, 1);
}

void Tsubhist::FormCreate()
{
    loadTipsFile(Memo11, programfiles::tipsFile(applicationFolder(), programfiles::Tips::History));
}

void Tsubhist::SpeedButton39Click()
{
    qpx.initialFolder = programfiles::historyFolder(applicationFolder());
    const QString chosen = fileDialogs().getOpenFileName(qpx);
    if (chosen.isEmpty())
        return;
    // Read first: a file that cannot be read leaves the text and the caption as they were.
    // A run saves its log as UTF-8 where Windows-1252 would not read back as written; every
    // other history file is Windows-1252. Each line is shown as the activity monitor shows it,
    // so that a file of an older version or one edited by hand cannot split or forge a line.
    QStringList lines = splitTextLines(decodePageText(readFileBytes(chosen)));
    for (QString &line : lines)
        line = activityLogLine(line);
    Memo12->setReportText(lines.join(QLatin1Char('\n')));
    setWindowTitle(literalTitle(chosen));
}

void Tsubhist::SpeedButton1Click()
{
    Memo12->clear();
    setWindowTitle(QStringLiteral("Sembrit History Viewer - No File Loaded"));
}

void Tsubhist::SpeedButton2Click()
{
    Memo12->selectAll();
    Memo12->copySelection();
}

void Tsubhist::SpeedButton37Click() { close(); }
void Tsubhist::SpeedButton38Click() { applicationHelp(36); }
void Tsubhist::UsingtheHistoryViewer1Click() { applicationHelp(36); }
void Tsubhist::About1Click() { messages().plain(QString()); }
