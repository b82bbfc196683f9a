// Context help: the help window that shows our HTML help file at a context anchor.
#include "help.h"
#include "codec.h"
#include "error.h"
#include "messages.h"
#include "paths.h"
#include "textlines.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextFrame>
#include <QUrl>

namespace {
QString g_helpFile;

// The help window. It belongs to no window while no modal tool window is open; while one is, it is
// a window of that tool window, since Qt lets input reach only the modal window and its own windows.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser()
    {
        setObjectName(QStringLiteral("HelpWindow"));
        // Closing only hides it, to be shown again by the next help command: a deletion still
        // pending could otherwise take away the window that command has just shown.
        // Closing the main window ends the program even while help is open.
        setAttribute(Qt::WA_QuitOnClose, false);
        setOpenExternalLinks(false);
        setOpenLinks(true);
        resize(640, 480);
    }

    // Keeps the window above `owner` (a modal window, or none), where it is now.
    void setOwner(QWidget *owner)
    {
        if (parentWidget() == owner)
            return;
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        const bool wasVisible = isVisible();
        const QRect place = geometry();
        setParent(owner, Qt::Window);
        setAttribute(Qt::WA_QuitOnClose, false);
        setGeometry(place);
        if (owner)
            owner->installEventFilter(this);
        if (wasVisible)
            show();
    }

    // Room below the last topic as high as the window, so that it too can stand at the top.
    void padEnd()
    {
        QTextFrame *root = document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        const qreal pad = viewport()->height();
        if (format.bottomMargin() != pad) {
            format.setBottomMargin(pad);
            root->setFrameFormat(format);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextBrowser::resizeEvent(event);
        padEnd();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The tool window closes: the help stays open, over the next modal window or on its own.
        if (event->type() == QEvent::Hide && watched == parentWidget() && !parentWidget()->isVisible()) {
            QWidget *next = QApplication::activeModalWidget();
            setOwner(next == watched ? nullptr : next);
        }
        return QTextBrowser::eventFilter(watched, event);
    }
};

class HelpWindow : public Help
{
public:
    void showContext(const QString &helpFile, int context) override
    {
        const QString path = resolvePath(helpFile);
        if (!QFileInfo(path).isFile())
            throw Exception(QStringLiteral("Cannot find the help file \"%1\"").arg(path));
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *asker = modal ? modal : QApplication::activeWindow();
        if (!m_browser) {
            m_browser = new HelpBrowser;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_browser, [b = m_browser.data()] { delete b; });
        }
        const bool opening = !m_browser->isVisible();
        m_browser->setOwner(modal);
        m_browser->setWindowTitle(applicationTitle() + QStringLiteral(" Help"));
        if (opening && asker != m_browser) {
            const QRect over = asker ? asker->frameGeometry()
                                     : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                        : QRect();
            if (over.isValid())
                m_browser->move(over.center() - m_browser->rect().center());
        }
        // Shown before the topic is sought, so that the text is laid out at the window's width.
        m_browser->show();
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setFragment(helpAnchor(context));
        m_browser->setSource(url, QTextDocument::HtmlResource);
        m_browser->padEnd();
        m_browser->scrollToAnchor(helpAnchor(context));
        m_browser->raise();
        m_browser->activateWindow();
    }

    void followModalWindow(QWidget *modal)
    {
        if (!m_browser || !m_browser->isVisible() || m_browser->parentWidget() == modal)
            return;
        m_browser->setOwner(modal);
        // The window that has just opened keeps the keyboard.
        modal->raise();
        modal->activateWindow();
    }

private:
    QPointer<HelpBrowser> m_browser;
};

HelpWindow g_window;
Help *g_help = nullptr;
} // namespace

Help &help() { return g_help ? *g_help : g_window; }
void setHelp(Help *service) { g_help = service; }
QString applicationHelpFile() { return g_helpFile; }
void setApplicationHelpFile(const QString &path) { g_helpFile = path; }
void applicationHelp(int context) { help().showContext(g_helpFile, context); }
QString helpAnchor(int context) { return QStringLiteral("context-%1").arg(context); }
void helpFollowModalWindow(QWidget *modal) { g_window.followModalWindow(modal); }
