// The robot path analysis window (TForm4): a site's link tree, fetched page by page.
#include "robotpathanalysis.h"
#include "guarded.h"
#include "help.h"
#include "messages.h"
#include "projectsettings.h"
#include "robotlinks.h"
#include "robottreemodel.h"
#include "settings.h"
#include "httpclient.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

TForm4 *Form4 = nullptr;

RobotTree::RobotTree(QWidget *parent) : QTreeView(parent) {}

void RobotTree::mousePressEvent(QMouseEvent *event)
{
    if (onMouseDown && onMouseDown(event->button(), event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

TForm4::TForm4(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Sembrit [Spider Path Analysis]"));
    ickHTTP1 = new TickHTTP(this);
    ickHTTP1->setObjectName(QStringLiteral("ickHTTP1"));
    ickHTTP1->UserAgent = userAgent();
    ickHTTP1->ProxyBypass = QStringLiteral("80");
    ickHTTP1->BodyCap = PageCap;
    // No guarded() here: an error of a handler ends the transfer and comes out of the Get.
    connect(ickHTTP1, &TickHTTP::OnStartTransfer, this, &TForm4::ickHTTP1StartTransfer);
    connect(ickHTTP1, &TickHTTP::OnTransfer, this, &TForm4::ickHTTP1Transfer);
    connect(ickHTTP1, &TickHTTP::OnStatus, this, &TForm4::ickHTTP1Status);
    connect(ickHTTP1, &TickHTTP::OnEndTransfer, this, &TForm4::ickHTTP1EndTransfer);
    ickXMLp1.OnBeginElement = [this](const MarkupTag &tag) { ickXMLp1BeginElement(tag); };
    // A base element is empty and often written so: <base href="..." />.
    ickXMLp1.OnEmptyElement = [this](const MarkupTag &tag) { takeBase(tag); };
    buildLayout();
    placeCentred(507, 350);
    guarded([this] { FormCreate(); });
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
    if (m_hourglass)
        QApplication::restoreOverrideCursor();
}

void TForm4::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *menus = new QMenuBar(this);
    column->setMenuBar(menus);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    RuntheAnalysis1 = menuItem(file, QStringLiteral("RuntheAnalysis1"), QStringLiteral("&Run the Analysis"),
                               [this] { SpeedButton4Click(); });
    CancelTheCurrentOperation1 = menuItem(file, QStringLiteral("CancelTheCurrentOperation1"),
                                          QStringLiteral("Cancel The Current Operation"), [this] { SpeedButton2Click(); });
    file->addSeparator();
    Exit1 = menuItem(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { SpeedButton3Click(); });
    QMenu *helpMenu = menus->addMenu(QStringLiteral("&Help"));
    UsingtheRobotPathAnalysis1 = menuItem(helpMenu, QStringLiteral("UsingtheRobotPathAnalysis1"),
                                          QStringLiteral("Using the Robot Path Analysis"), [this] { SpeedButton1Click(); });
    helpMenu->addSeparator();
    About1 = menuItem(helpMenu, QStringLiteral("About1"), QStringLiteral("About"), [this] { About1Click(); });

    auto *groove = new QFrame(this);
    groove->setFrameShape(QFrame::HLine);
    groove->setFrameShadow(QFrame::Sunken);
    column->addWidget(groove);
    QToolBar *bar = makeToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar4"));
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("Stop the current operation"),
                              QStyle::SP_BrowserStop, [this] { SpeedButton2Click(); });
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton4 = toolButton(bar, QStringLiteral("SpeedButton4"), QStringLiteral("Run the Analysis"),
                              QStringLiteral("Run the Robot Path Analysis"), QStyle::SP_MediaPlay, [this] { SpeedButton4Click(); });
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    SpeedButton3 = toolButton(bar, QStringLiteral("SpeedButton3"), QStringLiteral("Exit"), QStringLiteral("Exit"),
                              QStyle::SP_DialogCloseButton, [this] { SpeedButton3Click(); });
    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QString(), QStringLiteral("Help"),
                              QStyle::SP_DialogHelpButton, [this] { SpeedButton1Click(); });
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    column->addWidget(bar);

    GroupBox6 = new QGroupBox(QStringLiteral(" Starting URL to perform Robot Path Link Analysis   "), this);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    GroupBox6->setFixedHeight(57);
    auto *box = new QVBoxLayout(GroupBox6);
    box->setContentsMargins(8, 2, 8, 2);
    box->setSpacing(1);
    tURL = makeLineEdit(GroupBox6);
    tURL->setObjectName(QStringLiteral("tURL"));
    tURL->setToolTip(QStringLiteral("URL to start analysis at "));
    connect(tURL, &QLineEdit::returnPressed, this, [this] { guarded([this] { tURLKeyDown(Qt::Key_Return); }); });
    box->addWidget(tURL);
    Label19 = new QLabel(QStringLiteral("format: http://www.yoursite.com/index.html"), GroupBox6);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setTextFormat(Qt::PlainText);
    QPalette navy = Label19->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label19->setPalette(navy);
    box->addWidget(Label19);
    column->addWidget(GroupBox6);

    TreeView1 = new RobotTree(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeNodes = new RobotTreeModel(TreeView1);
    TreeView1->setModel(TreeNodes);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(25);
    TreeView1->setUniformRowHeights(true);
    TreeView1->onMouseDown = [this](Qt::MouseButton button, const QPoint &position) {
        bool handled = false;
        guarded([&] { handled = TreeView1MouseDown(button, position); });
        return handled;
    };
    // The fetch of an expanded node runs once the view has finished the click or key press
    // that expanded it, so the view is never in the middle of its own work while the page
    // arrives and the tree changes. One key press may expand many nodes (the view's
    // expand-all key): they are taken together, after it.
    connect(TreeView1, &QTreeView::expanded, this, [this](const QModelIndex &expanded) {
        m_expansions.append(QPersistentModelIndex(expanded));
        if (m_expansions.size() == 1)
            QMetaObject::invokeMethod(this, [this] { expandPending(); }, Qt::QueuedConnection);
    });
    column->addWidget(TreeView1, 1);

    StatusBar1 = new StatusBar({0}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    column->addWidget(StatusBar1);
}

void TForm4::FormCreate() { GetDefaults(); }

void TForm4::GetDefaults()
{
    // Read only: the user name is a machine setting that nothing here writes.
    const auto settings = machineSettings();
    const QString key = QStringLiteral("puser");
    if (settings->contains(key))
        ickHTTP1->User = settings->value(key).toString();
}

void TForm4::ReadWebProxy()
{
    AutomationObject explorer = createOleObject(QStringLiteral("FrontPage.Explorer"));
    ickHTTP1->ProxyServer = explorer.callString(QStringLiteral("vtiGetWebMetaInfo"), {QStringLiteral("s-proxy")});
}

void TForm4::setHourglass(bool on)
{
    if (on == m_hourglass)
        return;
    m_hourglass = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm4::updateCommands()
{
    SpeedButton4->setEnabled(!m_fetching);
    RuntheAnalysis1->setEnabled(!m_fetching);
}

void TForm4::refuseBusy() { throw EHttpError(QStringLiteral("The HTTP client is busy with another request")); }

void TForm4::SpeedButton4Click()
{
    const QString text = tURL->text();
    if (text.isEmpty() || text.at(0) < QLatin1Char(' ')) {
        messages().plain(QStringLiteral("You must type in a BASE URL to start the analysis"));
        return;
    }
    // One fetch at a time, refused before the tree changes.
    if (m_fetching || ickHTTP1->busy())
        refuseBusy();
    setHourglass(true);
    TreeView1->setCurrentIndex(TreeNodes->addStart(text));
    try {
        BrowseURL(text);
    } catch (const EHttpAborted &) {
        throw; // the window is gone
    } catch (...) {
        ickHTTP1->setAction(TickHTTP::ickhttpIdle);
        setHourglass(false);
        throw;
    }
    ickHTTP1->setAction(TickHTTP::ickhttpIdle);
    setHourglass(false);
}

void TForm4::tURLKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        SpeedButton4Click();
}

void TForm4::BrowseURL(const QString &url)
{
    if (m_fetching || ickHTTP1->busy())
        refuseBusy();
    m_fetchNode = TreeView1->currentIndex();
    m_fetchUrl = url;
    m_fetchBase = RobotLinkCheck(url);
    m_baseTaken = false;
    m_fetching = true;
    m_abandoned = false;
    m_capped = false;
    updateCommands();
    setHourglass(true);
    auto finish = [this] {
        m_fetching = false;
        m_fetchNode = QPersistentModelIndex();
        m_fetchUrl.clear();
        m_fetchBase = RobotLinkCheck();
        ickXMLp1.reset();
        setHourglass(false);
        updateCommands();
    };
    try {
        ickHTTP1->setURL(url);
        ickHTTP1->setAction(TickHTTP::ickhttpGet);
    } catch (const EHttpAborted &) {
        throw; // the window is gone: touch nothing
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (m_capped)
        messages().warning(QStringLiteral("The tree holds %1 links, as many as it can: the rest of the links of %2 were not "
                                          "added. Delete nodes from the tree to make room for more.")
                               .arg(QString::number(TreeNodes->linkCount()), url));
}

void TForm4::expandPending()
{
    const QList<QPersistentModelIndex> nodes = std::exchange(m_expansions, {});
    // The pages of the nodes that one action expanded are fetched one after the other. While
    // another fetch runs they are all refused, with one box; Stop, closing or a failed fetch
    // ends the rest. A node that is not fetched is folded again, so that it can be expanded
    // later.
    const quint64 stops = m_stops;
    bool refused = false;
    qsizetype next = 0;
    auto foldRest = [&] {
        for (; next < nodes.size(); ++next)
            if (nodes[next].isValid() && TreeNodes->canFetchMore(nodes[next]))
                TreeView1->collapse(nodes[next]);
    };
    try {
        for (; next < nodes.size(); ++next) {
            const QPersistentModelIndex &node = nodes[next];
            if (m_closing || m_stops != stops)
                break;
            // Gone, or folded again by the user while an earlier page arrived.
            if (!node.isValid() || !TreeView1->isExpanded(node))
                continue;
            if (TreeNodes->canFetchMore(node) && (m_fetching || ickHTTP1->busy())) {
                TreeView1->collapse(node);
                refused = true;
                continue;
            }
            TreeView1Expanding(node);
        }
    } catch (const EHttpAborted &) {
        return; // the window is gone: touch nothing
    } catch (...) {
        ++next;
        if (!m_closing)
            foldRest();
        guarded([] { throw; });
        return;
    }
    if (!m_closing)
        foldRest();
    if (refused)
        guarded([] { refuseBusy(); });
}

void TForm4::TreeView1Expanding(const QModelIndex &node)
{
    if (!node.isValid())
        return;
    TreeView1->setCurrentIndex(node);
    if (!TreeNodes->canFetchMore(node))
        return;
    if (m_fetching || ickHTTP1->busy()) {
        // Refused before the node counts as fetched, so it can be expanded again later.
        TreeView1->collapse(node);
        refuseBusy();
    }
    TreeNodes->markFetched(node);
    BrowseURL(TreeNodes->url(node));
}

bool TForm4::TreeView1MouseDown(Qt::MouseButton button, const QPoint &position)
{
    if (button != Qt::RightButton)
        return false;
    const QModelIndex node = TreeView1->indexAt(position);
    if (!node.isValid())
        return false;
    // Deleting the page that is arriving, or a node above it, ends its fetch: its remaining
    // links would have nowhere to go.
    for (QModelIndex up = m_fetchNode; up.isValid(); up = up.parent()) {
        if (up == node) {
            m_fetchNode = QPersistentModelIndex();
            ickHTTP1->setAction(TickHTTP::ickhttpIdle);
            break;
        }
    }
    TreeNodes->removeNode(node);
    return true;
}

void TForm4::SpeedButton2Click()
{
    m_abandoned = true;
    ++m_stops;
    ickHTTP1->setAction(TickHTTP::ickhttpIdle);
    setHourglass(false);
}

void TForm4::SpeedButton3Click() { close(); }

void TForm4::SpeedButton1Click() { applicationHelp(29); }

void TForm4::About1Click()
{
    messages().plain(QStringLiteral(" Sembrit Robot Path Analysis. Copyright (c) Orlem. All rights reserved.\r\r") + makerHomePage());
}

void TForm4::ickHTTP1StartTransfer()
{
    ickXMLp1.reset();
    // Links are resolved against the page that was read, which a redirect may have moved;
    // the node keeps the URL that was asked for.
    const QString responseUrl = ickHTTP1->ResponseURL();
    if (!responseUrl.isEmpty())
        m_fetchUrl = responseUrl;
    m_fetchBase = RobotLinkCheck(m_fetchUrl);
    m_baseTaken = false;
    m_sinceEvents.start();
    StatusBar1->setPanel(0, QStringLiteral("Starting transfer..."));
}

void TForm4::ickHTTP1Transfer(qint64, const QByteArray &chunk) { ickXMLp1.feed(chunk); }

void TForm4::ickHTTP1Status(const QString &text)
{
    StatusBar1->setPanel(0, text);
    StatusBar1->repaint();
}

void TForm4::ickHTTP1EndTransfer()
{
    ickXMLp1.reset();
    StatusBar1->setPanel(0, QStringLiteral("Transfer ended"));
}

bool TForm4::takeBase(const MarkupTag &tag)
{
    if (m_baseTaken)
        return false;
    const std::optional<QString> base = robotBaseOfTag(tag, m_fetchUrl);
    if (!base)
        return false;
    // The first base element decides, also when its URL is of no use. It is the base of all
    // the page's links, so those that came before it are resolved again.
    m_baseTaken = true;
    if (base->isEmpty() || *base == m_fetchBase.base())
        return true;
    m_fetchBase = RobotLinkCheck(*base);
    if (m_fetchNode.isValid() && !m_abandoned)
        TreeNodes->setChildBase(m_fetchNode, m_fetchBase.base(), [this](const QString &caption) { return m_fetchBase.leadsToPage(caption); });
    return true;
}

void TForm4::ickXMLp1BeginElement(const MarkupTag &tag)
{
    if (!m_fetching || !m_fetchNode.isValid() || m_abandoned || m_capped || takeBase(tag))
        return;
    // Links join the tree many at a time: each insertion costs the view a pass over what it
    // shows. Now and then the window gets its events, so that it repaints and Stop works while
    // a long page is added.
    QList<RobotTreeModel::NewLink> batch;
    qsizetype batchBytes = TreeNodes->baseCost(m_fetchNode, m_fetchBase.base());
    auto flush = [this, &batch, &batchBytes] {
        if (m_fetchNode.isValid() && !m_abandoned)
            TreeNodes->appendLinks(m_fetchNode, m_fetchBase.base(), batch);
        batch.clear();
        if (m_sinceEvents.elapsed() >= YieldMs) {
            QCoreApplication::processEvents();
            m_sinceEvents.restart();
        }
        // The node may have gone meanwhile, or the base taken with it.
        batchBytes = m_fetchNode.isValid() ? TreeNodes->baseCost(m_fetchNode, m_fetchBase.base()) : 0;
        return m_fetchNode.isValid() && !m_abandoned;
    };
    forEachRobotHref(tag, [&](const QString &caption) {
        const qsizetype cost = RobotTreeModel::linkCost(caption);
        if (TreeNodes->linkCount() + batch.size() >= LinkCap || TreeNodes->heldBytes() + batchBytes + cost > ByteCap) {
            // The tree is full: the rest of the page has nowhere to go.
            m_capped = true;
            ickHTTP1->setAction(TickHTTP::ickhttpIdle);
            return false;
        }
        batch.append({caption, m_fetchBase.leadsToPage(caption)});
        batchBytes += cost;
        // A batch also ends when the window has waited long enough for its events.
        const bool due = batch.size() >= BatchSize || (YieldMs > 0 && m_sinceEvents.elapsed() >= YieldMs);
        return !due || flush();
    });
    if (!batch.isEmpty())
        flush();
}

void TForm4::done(int result)
{
    // Closing during a fetch stops it; the waiting Get then returns before the window is freed,
    // and an expansion still queued starts nothing.
    m_closing = true;
    m_abandoned = true;
    if (m_fetching || ickHTTP1->busy())
        ickHTTP1->setAction(TickHTTP::ickhttpIdle);
    ModalWindow::done(result);
}
