// Context help: the help window that shows our HTML help file at a context anchor.
#include "help.h"
#include "codec.h"
#include "error.h"
#include "messages.h"
#include "paths.h"
#include "textlines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextFrame>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {
QString g_helpFile;

// Where a window of `framed` size (frame included) opens: centred on `over`, moved as little as
// needed to stand wholly inside `area` (at its top-left corner when it is larger than the area).
QPoint helpWindowPosition(const QRect &over, const QSize &framed, const QRect &area)
{
    QPoint at = over.center() - QPoint(framed.width() / 2, framed.height() / 2);
    at.setX(qMax(area.left(), qMin(at.x(), area.left() + area.width() - framed.width())));
    at.setY(qMax(area.top(), qMin(at.y(), area.top() + area.height() - framed.height())));
    return at;
}

// What the window manager's frame adds around a window (nothing until it has been shown).
QMargins frameOf(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    // While a window manager frames the window, the two may for a moment not fit one inside the
    // other: no frame is known then.
    if (!outer.contains(inner))
        return {};
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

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

    // Opens the window centred on `over` (a window's frame, or the screen's free area), moved and
    // if need be made smaller so that the whole window, frame and title bar included, stands on
    // `area`. A window manager may place the window anew once it is shown, and its frame is known
    // only then: the place is taken again when the window shows and whenever it is moved or
    // resized in the moments after (guessedFrame stands in until the frame is known).
    void placeOver(const QRect &over, const QRect &area, const QMargins &guessedFrame)
    {
        m_place = Place{over, area, guessedFrame};
        m_shown.invalidate();
        m_corrections = 0;
        takePlace();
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

    bool event(QEvent *event) override
    {
        const bool handled = QTextBrowser::event(event);
        switch (event->type()) {
        case QEvent::Show:
            if (settling()) {
                if (!m_shown.isValid()) {
                    m_shown.start();
                    // A window manager that has placed the window anew does not always say so by
                    // a move the window hears of: it is looked at again a few times as well.
                    for (const int ms : {100, 300, 800})
                        QTimer::singleShot(ms, this, [this] { settle(); });
                }
                takePlace();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            settle();
            break;
        default:
            break;
        }
        return handled;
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

private:
    struct Place
    {
        QRect over, area;
        QMargins guessedFrame;
    };
    // A window manager places a new window within moments of its showing; a move after that is
    // the user's. The corrections are few, so that a window manager that insists wins.
    static constexpr int SettleMs = 1500;
    static constexpr int MaxCorrections = 4;

    bool settling()
    {
        if (m_place && m_shown.isValid() && m_shown.elapsed() > SettleMs)
            m_place.reset();
        return m_place.has_value();
    }

    QMargins frame() const
    {
        const QMargins known = frameOf(this);
        return known.isNull() ? m_place->guessedFrame : known;
    }

    QRect wanted() const
    {
        const QMargins f = frame();
        const QSize size = this->size().boundedTo(m_place->area.size().shrunkBy(f));
        return QRect(helpWindowPosition(m_place->over, size.grownBy(f), m_place->area), size.grownBy(f));
    }

    bool inPlace() const { return frameGeometry() == wanted(); }

    // Back to its place when something has moved it while it settles. Not while it is being
    // framed: its frame and its place are not known for that moment.
    void settle()
    {
        if (isVisible() && m_shown.isValid() && settling() && frameGeometry().contains(geometry()) && !inPlace()
            && m_corrections < MaxCorrections) {
            ++m_corrections;
            takePlace();
        }
    }

    void takePlace()
    {
        const QSize room = m_place->area.size().shrunkBy(frame());
        if (!room.isValid())
            return;
        const QRect place = wanted();
        if (size() != size().boundedTo(room))
            resize(size().boundedTo(room));
        if (frameGeometry().topLeft() != place.topLeft())
            move(place.topLeft());
    }

    std::optional<Place> m_place; // while the window takes its place on opening
    QElapsedTimer m_shown;        // since it showed after being placed
    int m_corrections = 0;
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
        if (opening && asker != m_browser)
            placeOver(asker);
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

    // Centred on the window that asked, or on the screen, and wholly on the screen's free area.
    void placeOver(QWidget *asker)
    {
        QScreen *screen = asker ? asker->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // Before its first showing the help has no frame yet: the asker's stands in for it.
        m_browser->placeOver(asker ? asker->frameGeometry() : area, area, asker ? frameOf(asker) : QMargins());
    }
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
