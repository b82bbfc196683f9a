// The robot path analysis window (TForm4) and its link tree.
#pragma once
#include "automation.h"
#include "markup.h"
#include "modalwindow.h"
#include "robottreemodel.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QTreeView>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class StatusBar;
class TickHTTP;

// The link tree of the robot path analysis: right-button presses go to the window's Delete,
// and expansions are handed on after the view has finished with the event that caused them.
class RobotTree : public QTreeView
{
    Q_OBJECT
public:
    explicit RobotTree(QWidget *parent = nullptr);
    std::function<bool(Qt::MouseButton, const QPoint &)> onMouseDown; // true: the press was handled

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The robot path analysis: a site's link tree, one page fetched per expanded node.
class TForm4 : public ModalWindow
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    static QString userAgent() { return QStringLiteral("Orlem Sembrit / Robot Path Analysis 1.0"); }
    // Pages larger than this are cut off with an error; their links found so far stay.
    static constexpr qint64 PageCap = 2 * 1024 * 1024;

    // The role of a node's data that holds the URL it owns (empty for none).
    static constexpr int UrlRole = RobotTreeModel::UrlRole;

    TickHTTP *ickHTTP1 = nullptr;
    MarkupScanner ickXMLp1;
    RobotTree *TreeView1 = nullptr;
    RobotTreeModel *TreeNodes = nullptr; // what TreeView1 shows
    QLineEdit *tURL = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QLabel *Label19 = nullptr;
    StatusBar *StatusBar1 = nullptr;
    QToolButton *SpeedButton2 = nullptr; // Stop
    QToolButton *SpeedButton4 = nullptr; // Run the Analysis
    QToolButton *SpeedButton3 = nullptr; // Exit
    QToolButton *SpeedButton1 = nullptr; // Help
    QAction *RuntheAnalysis1 = nullptr;
    QAction *CancelTheCurrentOperation1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *UsingtheRobotPathAnalysis1 = nullptr;
    QAction *About1 = nullptr;

    // Creation: the user name from the machine settings.
    void FormCreate();
    void GetDefaults();
    // The opener's step: the proxy server from the web setting s-proxy, read through an
    // automation object of the window's own. Raises the automation error when FrontPage cannot
    // be asked; the window is then not shown.
    void ReadWebProxy();

    // Fetches one page; its links go under the node selected when the fetch starts.
    void BrowseURL(const QString &url);
    bool fetching() const { return m_fetching; }
    // While a page's links are added, the window gets its events at least this often (ms); at 0
    // after every batch.
    int YieldMs = 50;
    static constexpr int BatchSize = 512; // links that join the tree at once
    // The most links the tree holds, and about the most bytes (RobotTreeModel::heldBytes): a
    // page's links past either are not added, and a box says so.
    qsizetype LinkCap = 500000;
    qsizetype ByteCap = qsizetype(256) * 1024 * 1024;

    // Commands.
    void SpeedButton4Click(); // Run
    void SpeedButton2Click(); // Stop
    void SpeedButton3Click(); // Exit
    void SpeedButton1Click(); // Help
    void About1Click();
    void tURLKeyDown(int key);
    void TreeView1Expanding(const QModelIndex &node);
    bool TreeView1MouseDown(Qt::MouseButton button, const QPoint &position);

    // Transfer and parser events.
    void ickHTTP1StartTransfer();
    void ickHTTP1Transfer(qint64 bytesSoFar, const QByteArray &chunk);
    void ickHTTP1Status(const QString &text);
    void ickHTTP1EndTransfer();
    void ickXMLp1BeginElement(const MarkupTag &tag);
    // A BASE element's href: the base of all the page's links, those before it too. True for
    // the first base element with an href, which is then taken.
    bool takeBase(const MarkupTag &tag);

protected:
    void done(int result) override;

private:
    void buildLayout();
    void expandPending();
    void setHourglass(bool on);
    void updateCommands();
    [[noreturn]] static void refuseBusy();

    bool m_fetching = false;
    bool m_hourglass = false;
    bool m_closing = false;
    bool m_abandoned = false; // Stop or closing: the links still coming are dropped
    bool m_capped = false;    // the tree was full while the page arrived
    quint64 m_stops = 0;      // presses of Stop, which also end the fetches still to come
    QList<QPersistentModelIndex> m_expansions; // expanded by the event being handled
    QElapsedTimer m_sinceEvents;
    QPersistentModelIndex m_fetchNode; // where the links of the page being fetched go
    QString m_fetchUrl;                     // the page read, after its redirects
    RobotLinkCheck m_fetchBase;             // what its links resolve against: its first base, or itself
    bool m_baseTaken = false;
};

// The window while its opener shows it; null otherwise.
extern TForm4 *Form4;
