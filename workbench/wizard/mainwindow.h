// The workbench's main window (TForm1): the three-step wizard.
#pragma once
#include "automation.h"
#include "busystate.h"
#include "submissionvalues.h"

#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <array>

class PageCopy;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TAdvListView;
class TAdvStringGrid;
class TickHTTP;
class WorkBuffer;
class UrlButton;
class StatusBar;

// The main window of the workbench: a wizard of three steps.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The creation sequence. The constructor runs it; an error ends it at its step and is shown
    // in the default error box, and the window opens in the state reached.
    void FormCreate();
    void GetDefaults();
    // The six web settings that become SubmissionValues A to F, in their reading order.
    void readWebSettings();

    // Pages of the wizard.
    void showStep(QWidget *page);          // makes its tab visible and brings it to front
    void bringToFront(QWidget *page);      // only brings a visible tab's page to front
    bool isStepVisible(QWidget *page) const;
    QWidget *activePage() const;

    // --- run state ---
    AutomationObject MainExplorer;
    AutomationObject MainEditor;
    SubmissionValueSet SubmissionValues;
    QStringList PageList;
    QStringList ActiveEngines;
    bool pageListCreated = false;

    // --- window ---
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet6 = nullptr;
    StatusBar *StatusBar1 = nullptr;
    UrlButton *murl = nullptr;

    // step 1
    QPlainTextEdit *memo3 = nullptr; // title
    QPlainTextEdit *Memo5 = nullptr; // key words
    QPlainTextEdit *Memo4 = nullptr; // description
    QPlainTextEdit *specificm = nullptr;
    QToolButton *SpeedButton21 = nullptr;
    QToolButton *SpeedButton28 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton19 = nullptr;
    QToolButton *SpeedButton20 = nullptr;
    WorkBuffer *HtmlRichEdit = nullptr;

    // step 2
    TAdvListView *enginesavail = nullptr;
    TAdvStringGrid *engtxt = nullptr;
    QPlainTextEdit *subm = nullptr;
    QToolButton *RzToolbarButton1 = nullptr;
    QToolButton *SpeedButton23 = nullptr;
    QToolButton *SpeedButton24 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton51 = nullptr;
    QToolButton *SpeedButton22 = nullptr;
    QToolButton *SpeedButton27 = nullptr;

    // step 3
    QLabel *currentengine = nullptr;
    QLabel *cengine = nullptr;
    QLabel *pstep = nullptr;
    QLabel *tes = nullptr;
    QProgressBar *ebar = nullptr;
    QLabel *cs = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // activity monitor
    QPlainTextEdit *six = nullptr;
    QToolButton *cbutton = nullptr;
    QToolButton *vbutton = nullptr;
    QToolButton *pbutton = nullptr;
    QToolButton *submit = nullptr;
    QToolButton *SpeedButton33 = nullptr;
    TickHTTP *geturl = nullptr;

    // menus
    QMenu *File1 = nullptr;
    QMenu *Edit1 = nullptr;
    QMenu *KeyWords1 = nullptr;
    QMenu *Engines1 = nullptr;
    QMenu *Submission1 = nullptr;
    QMenu *History1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *RefreshfromtheFrontPageEditor1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Submis1 = nullptr;
    QAction *RobotPathAnalysis1 = nullptr;
    QAction *SembritWizard1 = nullptr;
    QAction *ManualSubmissionLinks1 = nullptr;
    QAction *SubmissionListEdit1 = nullptr;
    QAction *SearchEngineInterrogator1 = nullptr;
    QAction *SearchEngineVerification1 = nullptr;
    QAction *Next2 = nullptr;
    QAction *SelectAll2 = nullptr;
    QAction *UnSelectAll3 = nullptr;
    QAction *Previous3 = nullptr;
    QAction *Next3 = nullptr;
    QAction *Verify1 = nullptr;
    QAction *Submit1 = nullptr;
    QAction *Previous4 = nullptr;
    QAction *Submissions1 = nullptr;
    QAction *Contents1 = nullptr;
    QAction *GettingStarted1 = nullptr;
    QAction *GettingSupport1 = nullptr;
    QAction *WebSitePromotionFAQS1 = nullptr;
    QAction *OrlemOnline1 = nullptr;
    QAction *OrderingInformation1 = nullptr;
    QAction *About1 = nullptr;

    // --- handlers: main window (mainwindow.cpp) ---
    void Exit1Click();
    void TabSheet3Enter();
    void TabSheet3Exit();
    void TabSheet4Enter();
    void TabSheet4Exit();
    void TabSheet6Enter();
    void TabSheet6Exit();
    void SpeedButton20Click(); // help 19
    void SpeedButton27Click(); // help 21
    void SpeedButton33Click(); // help 23
    void Contents1Click();
    void GettingStarted1Click();
    void GettingSupport1Click();
    void WebSitePromotionFAQS1Click();
    void OrlemOnline1Click();
    void OrderingInformation1Click();

    // --- handlers: step 1, page head and analysis (mainwindow_page.cpp) ---
    void SpeedButton21Click(); // head read
    void SpeedButton1Click();  // refresh from the Editor
    void SpeedButton28Click(); // meta tag analysis
    void Memo3KeyDown(QWidget *sender, int key, Qt::KeyboardModifiers shift); // title, key words, description
    void installStep1KeyHandler();
    bool pageCommandRunning() const { return m_busy.isRunning(BusyState::Command::PageCommand); }
    // The last head read: whether it read the head, and the message it showed when it did not.
    bool HeadReadOk = false;
    QString HeadReadFailure;
    QStringList HeadTagList;
private:
    void readPageHead(PageCopy *page = nullptr);
public:

    // --- handlers: step 2, engine selection (mainwindow_engines.cpp) ---
    void SpeedButton19Click(); // step 1 Next
    void SpeedButton24Click(); // Select All
    void SpeedButton23Click(); // UnSelect All
    void EnginesAvailSelectAll();
    void EnginesAvailClearAll();
    void SpeedButton2Click();  // Goto URL
    void SpeedButton51Click(); // Previous
    void addActiveEngs();
    void RzToolbarButton1Click(); // engine list update
    // The update server's base URL: our setting "update/host" (a host, or an http or https
    // URL), the maker's host when it is not set.
    static QString updateServer();
    bool engineUpdateRunning() const { return m_busy.isRunning(BusyState::Command::EngineUpdate); }
    // Closing during an update stops it at a safe point; true while the close has to wait.
    bool holdCloseForEngineUpdate();
private:
    class EngineListUpdate *m_engineUpdate = nullptr;
    bool m_closeAfterEngineUpdate = false;
public:

    // --- handlers: step 3, submission run (mainwindow_submission.cpp) ---
    void SpeedButton22Click(); // step 2 Next
    void vbuttonClick();
    void submitClick();
    void cbuttonClick();
    void pbuttonClick();
    void CheckBox1Click();
    void geturlEndTransfer();
    // From Submit Now to the end of its run; one run at a time.
    bool submissionRunning() const { return m_busy.isRunning(BusyState::Command::Submission); }
    void step3Reset();
    // Closing during a run stops it first; true while the close has to wait for the run's end.
    bool holdCloseForSubmission();
private:
    class SubmissionRun *m_submissionRun = nullptr;
    bool m_closeAfterRun = false;
public:

    // --- tool window openers (mainwindow_tools.cpp) ---
    void Submis1Click();
    void RobotPathAnalysis1Click();
    void SembritWizard1Click();
    void ManualSubmissionLinks1Click();
    void SubmissionListEdit1Click();
    void SearchEngineInterrogator1Click();
    void Submissions1Click();
    void About1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The long command running now, if any; the controls follow it in busyStateChanged().
    BusyState m_busy;
    void busyStateChanged(BusyState::Command running);
    void buildLayout();
    void buildMenus();
    void connectHandlers();
    void onFocusChanged(QWidget *old, QWidget *now);
    QWidget *pageOf(QWidget *w) const;
    QWidget *m_focusPage = nullptr;
    QMetaObject::Connection m_focusConnection;
};

extern TForm1 *Form1;
// Set by creation step 13: the program folder with a trailing "/", empty until then.
extern QString ProgramFolder;
// Set by the search engine interrogator; the submission run's status bar refers to it.
extern QString InterrogatedURL;
