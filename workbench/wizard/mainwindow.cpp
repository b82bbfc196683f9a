// The workbench's main window (TForm1): its layout, menus, steps and the commands common to all.
#include "mainwindow.h"
#include "gridwidgets.h"
#include "guarded.h"
#include "help.h"
#include "paths.h"
#include "programfiles.h"
#include "settings.h"
#include "httpclient.h"
#include "widgets.h"
#include "workbuffer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

// The one main window. The destructor clears it only while it still points at the window being
// destroyed, so a newer window stored here is left alone.
TForm1 *Form1 = nullptr;
// Empty until FormCreate sets it near its end; earlier FormCreate steps call applicationFolder()
// directly instead.
QString ProgramFolder;
QString InterrogatedURL;

namespace {
// The caption only until FormCreate replaces it with "Sembrit: " followed by the top page's URL.
const QString kStoredCaption = QStringLiteral("Sembrit for FrontPage(r) 2000 & 98");

// ClickFocus keeps the box out of the Tab order, yet a click still puts the caret in it; readOnly
// is chosen per box by the caller.
QPlainTextEdit *stepBox(const QString &name, bool readOnly, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setFocusPolicy(Qt::ClickFocus); // no tab stop
    return box;
}

// PlainText shows whatever text is set literally, so a value such as an engine name is never taken
// as rich text; the sunken panel frames it as a read-out.
QLabel *sunkenText(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// Same literal text as sunkenText, without a frame, for captions and counters.
QLabel *plainText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Built without a parent by every caller; makePage gives it its page.
QToolBar *stepToolbar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setIconSize(QSize(16, 16));
    bar->setFixedHeight(31);
    // Flat buttons sit close together, so every step's commands fit the window's designed width.
    bar->layout()->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    return bar;
}

// A page: the splitter with the working pane and the tips panel above, the toolbar along the bottom.
QWidget *makePage(const QString &name, int share, QWidget *left, QWidget *right, QToolBar *bar, QWidget *parent)
{
    // StrongFocus lets the page itself take the focus when it is brought to front, so
    // onFocusChanged sees the new page even before any child is clicked.
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    page->setFocusPolicy(Qt::StrongFocus);
    // share is passed through unchanged: the three steps pass 78, 80 and 79.
    auto *splitter = new ShareSplitter(share, page);
    splitter->setObjectName(name + QStringLiteral("Splitter"));
    splitter->addWidget(left);
    splitter->addWidget(right);
    // No margins or spacing, so the splitter and the toolbar fill the tab edge to edge.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives all extra height to the splitter; the toolbar keeps its fixed height of 31.
    layout->addWidget(splitter, 1);
    // The toolbar arrives parentless from stepToolbar and belongs to the page from here on, so Qt
    // frees it with the page.
    bar->setParent(page);
    layout->addWidget(bar);
    return page;
}
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kStoredCaption);
    // Every widget created below inherits this 8-point font, and the toolbar width check further
    // down measures with it.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // The designed size. It may grow once the toolbars exist and their size hints can be measured.
    resize(615, 436);
    // A child of the window, so Qt frees it with the window. It is made before FormCreate, because
    // GetDefaults writes its proxy.
    geturl = new TickHTTP(this);
    geturl->setObjectName(QStringLiteral("geturl"));
    geturl->UseCache = false;
    geturl->UserAgent = QStringLiteral("Orlemi Web Browser Beta One");
    // The end-of-transfer handler runs guarded like every command, so an error it raises is shown
    // and the window goes on.
    connect(geturl, &TickHTTP::OnEndTransfer, this, [this] { guarded([this] { geturlEndTransfer(); }); });
    buildLayout();
    buildMenus();
    connectHandlers();
    // Connected before any command can run, so the first start of a long command already disables
    // the controls.
    connect(&m_busy, &BusyState::changed, this, &TForm1::busyStateChanged);
    installStep1KeyHandler();
    // The designed width, or wider where this desktop's fonts need it for every toolbar button.
    int width = 615;
    // The toolbars' size hints exist only after buildLayout. Example: a toolbar whose hint is 640
    // wide makes the window 648; with every hint under 607 the width stays 615.
    for (const QToolBar *bar : findChildren<QToolBar *>())
        width = qMax(width, bar->sizeHint().width() + 8);
    resize(width, 436);
    // Centred on the primary screen's free area; without a screen the window keeps the position Qt
    // gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Last, because FormCreate fills widgets built above. Guarded, so a failing step is shown and
    // the window is still usable, with the steps after it left undone.
    guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // The children are destroyed after this body, and the focus moves while they go: by then
    // this is no TForm1 any more, so nothing may call back into it.
    disconnect(m_focusConnection);
    // Drops the tab-change handler. Removing pages while the children go could otherwise call it,
    // and it reads PageControl1 and isActiveWindow() on this window.
    disconnect(PageControl1, nullptr, this, nullptr);
    delete HtmlRichEdit; // a plain object of the window, no child that Qt would free
    HtmlRichEdit = nullptr;
    // The global keeps pointing at a live window or at nothing.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout()
{
    // Neither the tab control nor its bar takes the focus, so the focus lands on a page or its
    // widgets and onFocusChanged can tell which step is in front.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Without scroll buttons the tabs are not scrolled; the window's width is what must fit them.
    PageControl1->setUsesScrollButtons(false);
    setCentralWidget(PageControl1);

    // Step 1.
    {
        // Parentless here; the page's splitter takes it over in makePage.
        auto *left = new QWidget;
        auto *layout = new QVBoxLayout(left);
        layout->setContentsMargins(4, 4, 4, 4);
        auto *titleGroup = new QGroupBox(QStringLiteral(" Page Title - Read in from the active page '<title>' tag  "), left);
        memo3 = stepBox(QStringLiteral("memo3"), false, titleGroup);
        // The title box keeps a fixed height. Only keyGroup gets the stretch below, so the key
        // words box takes the page's spare height.
        memo3->setFixedHeight(44);
        (new QVBoxLayout(titleGroup))->addWidget(memo3);
        auto *keyGroup = new QGroupBox(QStringLiteral(" Key Words  - Read in from the active page '<meta name = keywords'  meta tag  "), left);
        Memo5 = stepBox(QStringLiteral("Memo5"), true, keyGroup);
        SpeedButton21 = new QToolButton(keyGroup);
        SpeedButton21->setObjectName(QStringLiteral("SpeedButton21"));
        SpeedButton21->setText(QStringLiteral("Read from file"));
        SpeedButton21->setToolTip(QStringLiteral("Read Values - Pindle Inside"));
        // Hidden, yet its handler still runs: FormCreate calls SpeedButton21Click directly in step
        // 9.
        SpeedButton21->setVisible(false);
        auto *keyLayout = new QVBoxLayout(keyGroup);
        keyLayout->addWidget(Memo5);
        keyLayout->addWidget(SpeedButton21);
        auto *descGroup = new QGroupBox(QStringLiteral(" Description  - Read in from the active page '<meta name = description'  tag  "), left);
        Memo4 = stepBox(QStringLiteral("Memo4"), true, descGroup);
        Memo4->setFixedHeight(70);
        (new QVBoxLayout(descGroup))->addWidget(Memo4);
        layout->addWidget(titleGroup);
        layout->addWidget(keyGroup, 1);
        layout->addWidget(descGroup);

        // No parent given: makePage adds it to the splitter, which takes it over.
        specificm = makeTipsPanel(QStringLiteral("specificm"));
        // Created with new and no Qt parent, so nothing frees it but the explicit delete in the
        // destructor.
        HtmlRichEdit = new WorkBuffer;

        // The buttons added below appear left to right in this order, with separators between the
        // groups.
        auto *bar = stepToolbar(nullptr);
        SpeedButton28 = addToolButton(bar, QStringLiteral("SpeedButton28"), QStringLiteral("Verify Search Engine Readiness"),
                                      QStringLiteral("Run Meta Tag Analysis (Tesmark for Sembrit)"), QStyle::SP_DialogApplyButton);
        SpeedButton1 = addToolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Refresh from the Editor"),
                                     QStringLiteral("Refresh Wizard from Active FrontPage Document"), QStyle::SP_BrowserReload);
        SpeedButton3 = addToolButton(bar, QStringLiteral("SpeedButton3"), QStringLiteral("Web Settings"),
                                     QStringLiteral("Set this Webs Submission Properties"), QStyle::SP_FileDialogDetailedView);
        bar->addSeparator();
        SpeedButton19 = addToolButton(bar, QStringLiteral("SpeedButton19"), QStringLiteral("Next"),
                                      QStringLiteral("Next (Continue and Select Engines)"), QStyle::SP_ArrowForward);
        SpeedButton20 = addToolButton(bar, QStringLiteral("SpeedButton20"), QStringLiteral("Help"), QStringLiteral("Help"),
                                      QStyle::SP_DialogHelpButton);
        // The Step 1 page goes into the tab control as its first tab.
        TabSheet3 = makePage(QStringLiteral("TabSheet3"), 78, left, specificm, bar, PageControl1);
        PageControl1->addTab(TabSheet3, QStringLiteral("1. Verify SE Readiness"));
    }

    // Step 2.
    {
        // Parentless like the Step 1 pane; it becomes the splitter's left side in makePage.
        auto *group = new QGroupBox(QStringLiteral("Search Engines Available "));
        enginesavail = new TAdvListView(group);
        enginesavail->setObjectName(QStringLiteral("enginesavail"));
        enginesavail->setColumnCount(2);
        enginesavail->setHeaderLabels({QStringLiteral("Site"), QStringLiteral("Submit Url")});
        enginesavail->setColumnWidth(0, 100);
        enginesavail->setColumnWidth(1, 340);
        // The header is hidden, but the labels still name the two columns: the site and its
        // submission URL.
        enginesavail->setHeaderHidden(true);
        enginesavail->setRootIsDecorated(false);
        enginesavail->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Each row gets a check box, which the Select All and UnSelect All commands act on.
        enginesavail->setCheckBoxes(true);
        enginesavail->setRowHeight(17);
        (new QVBoxLayout(group))->addWidget(enginesavail);

        auto *right = new QWidget;
        auto *rightLayout = new QVBoxLayout(right);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        subm = makeTipsPanel(QStringLiteral("subm"), right);
        engtxt = new TAdvStringGrid(right);
        engtxt->setObjectName(QStringLiteral("engtxt"));
        engtxt->setColumnCount(2);
        // A two-column grid that never shows. It sits in the layout so it is parented and freed
        // with the page.
        engtxt->setVisible(false);
        rightLayout->addWidget(subm);
        rightLayout->addWidget(engtxt);

        auto *bar = stepToolbar(nullptr);
        RzToolbarButton1 = addToolButton(bar, QStringLiteral("RzToolbarButton1"), QStringLiteral("Update"),
                                         QStringLiteral("Update Engine Definitions"), QStyle::SP_BrowserReload);
        bar->addSeparator();
        SpeedButton23 = addToolButton(bar, QStringLiteral("SpeedButton23"), QStringLiteral("UnSelect All"),
                                      QStringLiteral("Unselect All"), QStyle::SP_DialogResetButton);
        SpeedButton24 = addToolButton(bar, QStringLiteral("SpeedButton24"), QStringLiteral("Select All"),
                                      QStringLiteral("Select All"), QStyle::SP_DialogYesButton);
        bar->addSeparator();
        SpeedButton2 = addToolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Goto URL"),
                                     QStringLiteral("Open the URL in your Browser"), QStyle::SP_DirLinkIcon);
        bar->addSeparator();
        SpeedButton51 = addToolButton(bar, QStringLiteral("SpeedButton51"), QStringLiteral("Previous"),
                                      QStringLiteral("Previous (Verify Screen)"), QStyle::SP_ArrowBack);
        SpeedButton22 = addToolButton(bar, QStringLiteral("SpeedButton22"), QStringLiteral("Next"),
                                      QStringLiteral("Next (Submission Screen)"), QStyle::SP_ArrowForward);
        bar->addSeparator();
        SpeedButton27 = addToolButton(bar, QStringLiteral("SpeedButton27"), QStringLiteral("Help"), QStringLiteral("Help"),
                                      QStyle::SP_DialogHelpButton);
        // Share 80 for Step 2, with the engine list on the left and the tips and hidden grid on
        // the right.
        TabSheet4 = makePage(QStringLiteral("TabSheet4"), 80, group, right, bar, PageControl1);
        PageControl1->addTab(TabSheet4, QStringLiteral("2. Select Engines"));
    }

    // Step 3.
    {
        auto *left = new QWidget;
        auto *layout = new QVBoxLayout(left);
        layout->setContentsMargins(4, 4, 4, 4);

        auto *top = new QFrame(left);
        top->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *topLayout = new QGridLayout(top);
        topLayout->addWidget(plainText(QStringLiteral("Current Engine"), top), 0, 0);
        currentengine = plainText(QStringLiteral("# of #"), top);
        currentengine->setObjectName(QStringLiteral("currentengine"));
        topLayout->addWidget(currentengine, 0, 1);
        // Both progress read-outs start as "idle" until a submission writes them.
        cengine = sunkenText(QStringLiteral("cengine"), QStringLiteral("idle"), top);
        topLayout->addWidget(cengine, 0, 2);
        topLayout->addWidget(plainText(QStringLiteral("Current Processing Step"), top), 1, 0);
        pstep = sunkenText(QStringLiteral("pstep"), QStringLiteral("idle"), top);
        // The processing step spans columns 1 and 2, so it lines up under the counter and the
        // engine name.
        topLayout->addWidget(pstep, 1, 1, 1, 2);
        // Column 2 takes the spare width, so long engine names and step texts have room.
        topLayout->setColumnStretch(2, 1);

        auto *second = new QFrame(left);
        second->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *secondLayout = new QGridLayout(second);
        secondLayout->addWidget(plainText(QStringLiteral("Total Engines Selected"), second), 0, 0);
        tes = plainText(QStringLiteral("none"), second);
        tes->setObjectName(QStringLiteral("tes"));
        secondLayout->addWidget(tes, 0, 1);
        secondLayout->addWidget(plainText(QStringLiteral("Submission"), second), 0, 2);
        ebar = new QProgressBar(second);
        ebar->setObjectName(QStringLiteral("ebar"));
        // A fixed 0 to 100 range; whatever drives it must scale progress to that range.
        ebar->setRange(0, 100);
        ebar->setValue(0);
        ebar->setTextVisible(false);
        secondLayout->addWidget(ebar, 0, 3);
        secondLayout->addWidget(plainText(QStringLiteral("Category Selected"), second), 1, 0);
        cs = plainText(QStringLiteral("none"), second);
        cs->setObjectName(QStringLiteral("cs"));
        secondLayout->addWidget(cs, 1, 1, 1, 3);
        CheckBox1 = new QCheckBox(QStringLiteral("Change File Name (Required if you develop your pages locally) "), second);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        secondLayout->addWidget(CheckBox1, 2, 0, 1, 4);
        // Starts disabled; its tooltip asks the user to change the path if necessary.
        Edit2 = makeLineEdit(second);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Edit2->setEnabled(false);
        Edit2->setToolTip(QStringLiteral("Change path if necessary"));
        secondLayout->addWidget(Edit2, 3, 0, 1, 4);
        // Never added to a layout and kept hidden. OrlemOnline1Click and OrderingInformation1Click
        // set its URL and click it in code.
        murl = new UrlButton(QStringLiteral("Show"), second);
        murl->setObjectName(QStringLiteral("murl"));
        murl->setVisible(false);
        secondLayout->setColumnStretch(3, 1);

        auto *monitor = new QGroupBox(QStringLiteral(" Activity Monitor "), left);
        monitor->setObjectName(QStringLiteral("GroupBox6"));
        Memo1 = new QPlainTextEdit(monitor);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        Memo1->setReadOnly(true);
        // No wrapping and a permanent scroll bar, so long log lines scroll sideways and the width
        // does not jump while the log grows.
        Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
        Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        (new QVBoxLayout(monitor))->addWidget(Memo1);

        layout->addWidget(top);
        layout->addWidget(second);
        layout->addWidget(monitor, 1);

        six = makeTipsPanel(QStringLiteral("six"));
        auto *bar = stepToolbar(nullptr);
        cbutton = addToolButton(bar, QStringLiteral("cbutton"), QStringLiteral("Cancel"), QStringLiteral("Stop"),
                                QStyle::SP_BrowserStop);
        // Starts disabled. busyStateChanged enables it only while a submission runs.
        cbutton->setEnabled(false);
        bar->addSeparator();
        vbutton = addToolButton(bar, QStringLiteral("vbutton"), QStringLiteral("Verify Submission Settings"),
                                QStringLiteral("Verify Submission Settings"), QStyle::SP_FileDialogContentsView);
        bar->addSeparator();
        pbutton = addToolButton(bar, QStringLiteral("pbutton"), QStringLiteral("Previous"),
                                QStringLiteral("Previous (Engine Screen)"), QStyle::SP_ArrowBack);
        submit = addToolButton(bar, QStringLiteral("submit"), QStringLiteral("Submit Now"),
                               QStringLiteral("Submit you site now"), QStyle::SP_MediaPlay);
        bar->addSeparator();
        SpeedButton33 = addToolButton(bar, QStringLiteral("SpeedButton33"), QStringLiteral("Help"), QStringLiteral("Help"),
                                      QStyle::SP_DialogHelpButton);
        TabSheet6 = makePage(QStringLiteral("TabSheet6"), 79, left, six, bar, PageControl1);
        PageControl1->addTab(TabSheet6, QStringLiteral("3. Submit your File"));
    }
    // FormCreate later hides this tab and brings Step 1 to front, so this choice lasts only until
    // then.
    PageControl1->setCurrentWidget(TabSheet6);

    // Three panels, indexes 0 to 2, which FormCreate fills with its opening texts.
    StatusBar1 = new StatusBar({50, 200, 0}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
}

void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();
    // The action is written through the reference, so the named member is set as the item is
    // added.
    auto item = [](QMenu *menu, QAction *&action, const QString &name, const QString &caption) {
        action = menu->addAction(caption);
        action->setObjectName(name);
    };
    File1 = bar->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    item(File1, RefreshfromtheFrontPageEditor1, QStringLiteral("RefreshfromtheFrontPageEditor1"), QStringLiteral("Refresh from the FrontPage Editor"));
    // The "&" marks the mnemonic letter in the menu.
    item(File1, Exit1, QStringLiteral("Exit1"), QStringLiteral("E&xit"));

    // Captioned Tools, though the member is Edit1; its object name follows the member.
    Edit1 = bar->addMenu(QStringLiteral("&Tools"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    item(Edit1, Submis1, QStringLiteral("Submis1"), QStringLiteral("Project Settings"));
    item(Edit1, RobotPathAnalysis1, QStringLiteral("RobotPathAnalysis1"), QStringLiteral("Robot Path &Analysis"));
    Edit1->addSeparator();
    item(Edit1, SembritWizard1, QStringLiteral("SembritWizard1"), QStringLiteral("Manual Submission Builder"));
    item(Edit1, ManualSubmissionLinks1, QStringLiteral("ManualSubmissionLinks1"), QStringLiteral("Manual Submission Links"));
    item(Edit1, SubmissionListEdit1, QStringLiteral("SubmissionListEdit1"), QStringLiteral("Submission List Edit"));
    Edit1->addSeparator();
    item(Edit1, SearchEngineInterrogator1, QStringLiteral("SearchEngineInterrogator1"), QStringLiteral("Search Engine Interrogator"));

    KeyWords1 = bar->addMenu(QStringLiteral("&Verify"));
    KeyWords1->setObjectName(QStringLiteral("KeyWords1"));
    item(KeyWords1, SearchEngineVerification1, QStringLiteral("SearchEngineVerification1"), QStringLiteral("Search Engine Verification"));
    KeyWords1->addSeparator();
    item(KeyWords1, Next2, QStringLiteral("Next2"), QStringLiteral("Next"));

    Engines1 = bar->addMenu(QStringLiteral("&Engines"));
    Engines1->setObjectName(QStringLiteral("Engines1"));
    item(Engines1, SelectAll2, QStringLiteral("SelectAll2"), QStringLiteral("Select All"));
    item(Engines1, UnSelectAll3, QStringLiteral("UnSelectAll3"), QStringLiteral("UnSelect All"));
    Engines1->addSeparator();
    item(Engines1, Previous3, QStringLiteral("Previous3"), QStringLiteral("Previous"));
    item(Engines1, Next3, QStringLiteral("Next3"), QStringLiteral("Next"));

    Submission1 = bar->addMenu(QStringLiteral("&Submission"));
    Submission1->setObjectName(QStringLiteral("Submission1"));
    item(Submission1, Verify1, QStringLiteral("Verify1"), QStringLiteral("Verify"));
    item(Submission1, Submit1, QStringLiteral("Submit1"), QStringLiteral("Submit"));
    Submission1->addSeparator();
    item(Submission1, Previous4, QStringLiteral("Previous4"), QStringLiteral("Previous"));

    History1 = bar->addMenu(QStringLiteral("History"));
    History1->setObjectName(QStringLiteral("History1"));
    item(History1, Submissions1, QStringLiteral("Submissions1"), QStringLiteral("Submissions"));

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    item(Help1, Contents1, QStringLiteral("Contents1"), QStringLiteral("Contents"));
    item(Help1, GettingStarted1, QStringLiteral("GettingStarted1"), QStringLiteral("Getting Started"));
    Help1->addSeparator();
    item(Help1, GettingSupport1, QStringLiteral("GettingSupport1"), QStringLiteral("Getting Support"));
    item(Help1, WebSitePromotionFAQS1, QStringLiteral("WebSitePromotionFAQS1"), QStringLiteral("Web Site Promotion FAQS"));
    Help1->addSeparator();
    item(Help1, OrlemOnline1, QStringLiteral("OrlemOnline1"), QStringLiteral("Orlem Online"));
    item(Help1, OrderingInformation1, QStringLiteral("OrderingInformation1"), QStringLiteral("Ordering Information"));
    Help1->addSeparator();
    item(Help1, About1, QStringLiteral("About1"), QStringLiteral("About"));

    // The step menus follow the focus and are hidden until their page first has it.
    KeyWords1->menuAction()->setVisible(false);
    // Only onFocusChanged, through the page Enter and Exit handlers, shows these three menus
    // again.
    Engines1->menuAction()->setVisible(false);
    Submission1->menuAction()->setVisible(false);
}

void TForm1::connectHandlers()
{
    // Every command runs guarded: an escaping error is shown and the window goes on.
    auto on = [this](auto *sender, auto signal, void (TForm1::*handler)()) {
        // The handler is captured as a member pointer and called on this window inside guarded, so
        // each signal runs its command with errors shown rather than thrown into Qt.
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    auto button = [&](QToolButton *b, void (TForm1::*h)()) { on(b, &QToolButton::clicked, h); };
    auto action = [&](QAction *a, void (TForm1::*h)()) { on(a, &QAction::triggered, h); };

    button(SpeedButton28, &TForm1::SpeedButton28Click);
    button(SpeedButton1, &TForm1::SpeedButton1Click);
    // The toolbar's Web Settings button and the Tools menu's Project Settings run the same
    // handler.
    button(SpeedButton3, &TForm1::Submis1Click);
    button(SpeedButton19, &TForm1::SpeedButton19Click);
    button(SpeedButton20, &TForm1::SpeedButton20Click);
    button(SpeedButton21, &TForm1::SpeedButton21Click);
    button(RzToolbarButton1, &TForm1::RzToolbarButton1Click);
    button(SpeedButton23, &TForm1::SpeedButton23Click);
    button(SpeedButton24, &TForm1::SpeedButton24Click);
    button(SpeedButton2, &TForm1::SpeedButton2Click);
    button(SpeedButton51, &TForm1::SpeedButton51Click);
    button(SpeedButton22, &TForm1::SpeedButton22Click);
    button(SpeedButton27, &TForm1::SpeedButton27Click);
    button(cbutton, &TForm1::cbuttonClick);
    button(vbutton, &TForm1::vbuttonClick);
    button(pbutton, &TForm1::pbuttonClick);
    button(submit, &TForm1::submitClick);
    button(SpeedButton33, &TForm1::SpeedButton33Click);
    on(CheckBox1, &QCheckBox::clicked, &TForm1::CheckBox1Click);

    // Every menu item reuses a toolbar command's handler where one exists, so a button and its
    // menu item always do the same thing.
    action(RefreshfromtheFrontPageEditor1, &TForm1::SpeedButton1Click);
    action(Exit1, &TForm1::Exit1Click);
    action(Submis1, &TForm1::Submis1Click);
    action(RobotPathAnalysis1, &TForm1::RobotPathAnalysis1Click);
    action(SembritWizard1, &TForm1::SembritWizard1Click);
    action(ManualSubmissionLinks1, &TForm1::ManualSubmissionLinks1Click);
    action(SubmissionListEdit1, &TForm1::SubmissionListEdit1Click);
    action(SearchEngineInterrogator1, &TForm1::SearchEngineInterrogator1Click);
    action(SearchEngineVerification1, &TForm1::SpeedButton28Click);
    action(Next2, &TForm1::SpeedButton19Click);
    action(SelectAll2, &TForm1::SpeedButton24Click);
    action(UnSelectAll3, &TForm1::SpeedButton23Click);
    action(Previous3, &TForm1::SpeedButton51Click);
    action(Next3, &TForm1::SpeedButton22Click);
    action(Verify1, &TForm1::vbuttonClick);
    action(Submit1, &TForm1::submitClick);
    action(Previous4, &TForm1::pbuttonClick);
    action(Submissions1, &TForm1::Submissions1Click);
    action(Contents1, &TForm1::Contents1Click);
    action(GettingStarted1, &TForm1::GettingStarted1Click);
    action(GettingSupport1, &TForm1::GettingSupport1Click);
    action(WebSitePromotionFAQS1, &TForm1::WebSitePromotionFAQS1Click);
    action(OrlemOnline1, &TForm1::OrlemOnline1Click);
    action(OrderingInformation1, &TForm1::OrderingInformation1Click);
    action(About1, &TForm1::About1Click);

    // Kept so the destructor can cut it before the children are destroyed, since focus moves while
    // they go and the application outlives this window.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &TForm1::onFocusChanged);
    // A page brought to front takes the focus, so its step menu follows.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Only while this window is active. Otherwise setting the focus here would not reach
        // onFocusChanged in the normal way, and the step menus would be changed for a window the
        // user is not in.
        if (QWidget *page = PageControl1->widget(index); page && isActiveWindow())
            page->setFocus(Qt::OtherFocusReason);
    });
}

void TForm1::FormCreate()
{
    // 1.
    StatusBar1->setPanel(0, QStringLiteral("Ready"));
    // Panels 1 and 2 hold the welcome texts until commands overwrite them.
    StatusBar1->setPanel(1, QStringLiteral("Welcome to Sembrit"));
    StatusBar1->setPanel(2, QStringLiteral("Sembrit Web Site Promotion Utility"));
    // 2.
    PageList.clear();
    ActiveEngines.clear();
    // The list is empty and marked created before the OLE objects are made, so a failure further
    // on still leaves an empty list.
    pageListCreated = true;
    // 3.
    MainExplorer = createOleObject(QStringLiteral("FrontPage.Explorer"));
    MainEditor = createOleObject(QStringLiteral("FrontPage.Editor"));
    // 4.
    readWebSettings();
    // 5.
    SubmissionValues['H'] = MainEditor.callString(QStringLiteral("vtiGetTopPageURL"));
    // 6.
    PageList.clear();
    PageList.append(SubmissionValues['H']);
    // 7.
    setWindowTitle(QStringLiteral("Sembrit: ") + SubmissionValues['H']);
    Edit2->setText(SubmissionValues['H']);
    // 8.
    QVariantList copyArgs{SubmissionValues['H'], programfiles::pageCopy(applicationFolder())};
    MainExplorer.callByRef(QStringLiteral("vtiGetDocToFile"), copyArgs);
    SubmissionValues['H'] = copyArgs.value(0).toString();
    // 9.
    SpeedButton21Click();
    // 10.
    loadTipsFile(specificm, programfiles::tipsFile(applicationFolder(), programfiles::Tips::Specifics));
    loadTipsFile(subm, programfiles::tipsFile(applicationFolder(), programfiles::Tips::Submission));
    loadTipsFile(six, programfiles::tipsFile(applicationFolder(), programfiles::Tips::Six));
    // 11.
    GetDefaults();
    // 12.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
    PageControl1->setCurrentWidget(TabSheet3);
    // 13.
    ProgramFolder = applicationFolder();
    // 14.
    setApplicationHelpFile(programfiles::helpFile(ProgramFolder));
}

void TForm1::readWebSettings()
{
    // Each value is one call for one named meta entry of the web; an empty answer is stored as it
    // comes.
    auto meta = [this](const char *name) { return MainExplorer.callString(QStringLiteral("vtiGetWebMetaInfo"), {QString::fromLatin1(name)}); };
    SubmissionValues['F'] = meta("s-cat");
    SubmissionValues['E'] = meta("s-email");
    SubmissionValues['D'] = meta("sauth");
    SubmissionValues['A'] = meta("sdesc");
    SubmissionValues['B'] = meta("stit");
    SubmissionValues['C'] = meta("skey");
}

void TForm1::GetDefaults()
{
    // The value is asked for twice: once to test it and once to store it.
    const QVariantList name{QStringLiteral("s-proxy")};
    // An empty proxy entry leaves the client's own proxy setting untouched instead of clearing it.
    if (!MainExplorer.callString(QStringLiteral("vtiGetWebMetaInfo"), name).isEmpty())
        geturl->ProxyServer = MainExplorer.callString(QStringLiteral("vtiGetWebMetaInfo"), name);
}

void TForm1::showStep(QWidget *page)
{
    // The tab is made visible before it is selected, because a hidden tab cannot become the
    // current one.
    PageControl1->setTabVisible(PageControl1->indexOf(page), true);
    PageControl1->setCurrentWidget(page);
}

void TForm1::bringToFront(QWidget *page)
{
    // Only selects the page; its tab must already be visible, which showStep ensures.
    PageControl1->setCurrentWidget(page);
}

bool TForm1::isStepVisible(QWidget *page) const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(page));
}

QWidget *TForm1::activePage() const
{
    return PageControl1->currentWidget();
}

// Walks up the parents to the first step page. Example: Memo1, its group box, the left pane and
// the splitter lead to TabSheet6. The menu bar, the status bar or the window itself give nullptr.
QWidget *TForm1::pageOf(QWidget *w) const
{
    for (; w; w = w->parentWidget()) {
        if (w == TabSheet3 || w == TabSheet4 || w == TabSheet6)
            return w;
        if (w == this)
            return nullptr;
    }
    return nullptr;
}

void TForm1::onFocusChanged(QWidget *, QWidget *now)
{
    // Only moves of the focus inside this window count; a modal window taking the focus
    // leaves the step menus as they are.
    if (!now || now->window() != this)
        return;
    // The menu bar takes the focus for the keyboard (Alt, Alt+letter, Escape out of a menu) and
    // gives it back: the step's menu must stay on the bar meanwhile, or no keyboard user reaches it.
    if (qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
        return;
    // The focus may land outside any page, giving nullptr; then the old page's menu is hidden and
    // none is shown.
    QWidget *page = pageOf(now);
    // A focus move within the same page changes nothing and runs no handlers.
    if (page == m_focusPage)
        return;
    QWidget *old = m_focusPage;
    // Updated before the handlers run, so a handler that fails inside guarded is not run again on
    // the next focus move.
    m_focusPage = page;
    // The old page's Exit runs before the new page's Enter, so at most one step menu is on the bar
    // at a time.
    guarded([&] {
        if (old == TabSheet3)
            TabSheet3Exit();
        else if (old == TabSheet4)
            TabSheet4Exit();
        else if (old == TabSheet6)
            TabSheet6Exit();
        if (page == TabSheet3)
            TabSheet3Enter();
        else if (page == TabSheet4)
            TabSheet4Enter();
        else if (page == TabSheet6)
            TabSheet6Enter();
    });
}

void TForm1::TabSheet3Enter() { KeyWords1->menuAction()->setVisible(true); }
void TForm1::TabSheet3Exit() { KeyWords1->menuAction()->setVisible(false); }
void TForm1::TabSheet4Enter() { Engines1->menuAction()->setVisible(true); }
void TForm1::TabSheet4Exit() { Engines1->menuAction()->setVisible(false); }
void TForm1::TabSheet6Enter()
{
    Submission1->menuAction()->setVisible(true);
    if (!submissionRunning()) // the log of a run in progress stays
        Memo1->clear();
}
void TForm1::TabSheet6Exit() { Submission1->menuAction()->setVisible(false); }

// close() goes through closeEvent, so a running submission or engine update can still hold the
// window open.
void TForm1::Exit1Click() { close(); }

void TForm1::SpeedButton20Click() { applicationHelp(19); }
void TForm1::SpeedButton27Click() { applicationHelp(21); }
void TForm1::SpeedButton33Click() { applicationHelp(23); }
void TForm1::Contents1Click() { applicationHelp(0); }
void TForm1::GettingStarted1Click() { applicationHelp(35); }
void TForm1::GettingSupport1Click() { applicationHelp(33); }
void TForm1::WebSitePromotionFAQS1Click() { applicationHelp(31); }

// The hidden URL button opens the page; the host comes from makerHost().
void TForm1::OrlemOnline1Click()
{
    murl->setUrl(QStringLiteral("http://") + makerHost() + QStringLiteral("/index.html"));
    murl->click();
}

void TForm1::OrderingInformation1Click()
{
    murl->setUrl(QStringLiteral("http://") + makerHost() + QStringLiteral("/othord.htm"));
    murl->click();
}

void TForm1::busyStateChanged(BusyState::Command running)
{
    // While any long command runs, everything that would start another one, open a tool window,
    // or reload or change the page, the engines or the values it reads is disabled; Cancel
    // serves only a submission run.
    const bool busy = running != BusyState::Command::None;
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton21, SpeedButton1, SpeedButton28, SpeedButton19, SpeedButton3,
                                                       RzToolbarButton1, SpeedButton22, vbutton, submit})
        w->setEnabled(!busy);
    for (QAction *a : {RefreshfromtheFrontPageEditor1, SearchEngineVerification1, Next2, Next3, Verify1, Submit1, Submis1,
                       Submissions1})
        a->setEnabled(!busy);
    // Both the menu and its entry on the bar are disabled, so it can be neither opened by mouse or
    // keyboard nor reached through its items.
    for (QMenu *m : {File1, Edit1, History1}) {
        m->setEnabled(!busy);
        m->menuAction()->setEnabled(!busy);
    }
    // Unlike the controls above, this follows the kind of command: it is enabled only for a
    // submission and disabled for every other command, busy or idle.
    cbutton->setEnabled(running == BusyState::Command::Submission);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Each hold check decides whether the close waits. The engine update is asked only when the
    // submission does not hold the close.
    if (holdCloseForSubmission() || holdCloseForEngineUpdate()) {
        // An ignored event keeps the window open; closing can be tried again later.
        event->ignore();
        return;
    }
    event->accept();
}
