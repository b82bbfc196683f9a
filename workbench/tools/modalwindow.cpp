// The tool window base: modal showing, placement, and the parts every tool window builds.
#include "modalwindow.h"
#include "help.h"
#include "guarded.h"
#include "widgets.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace {
// This hook is empty in a normal run. Once a test sets it, ShowModal no longer enters the modal
// loop.
std::function<void(ModalWindow *)> g_hook;
}

ModalWindow::ModalWindow(QWidget *parent) : QDialog(parent)
{
    // Children built after this inherit the 8-point font, which is why subclasses build their
    // layout only after this base constructor has run.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ModalWindow::setShowModalHookForTests(std::function<void(ModalWindow *)> hook) { g_hook = std::move(hook); }

int ModalWindow::ShowModal()
{
    // In a test, the window is shown, the hook runs synchronously, and the window is hidden. The
    // return value is whatever result() holds then: the code set by done during the hook, or the
    // earlier value.
    if (g_hook) {
        setWindowModality(Qt::ApplicationModal);
        show();
        g_hook(this);
        hide();
        return result();
    }
    return exec();
}

void ModalWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Help is told about the window only when it is shown modally.
    if (isModal())
        helpFollowModalWindow(this);
}

void ModalWindow::placeCentred(int width, int height)
{
    resize(width, height);
    // The window is shifted by half the given size, so a 608 by 414 window has its top-left corner
    // at 304, 207 up and left of the centre. With no primary screen, only the size is set.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
}

QToolButton *ModalWindow::toolButton(QToolBar *bar, const QString &name, const QString &caption, const QString &hint,
                                     QStyle::StandardPixmap glyph, std::function<void()> handler)
{
    QToolButton *b = addToolButton(bar, name, caption, hint, glyph);
    b->setFixedHeight(25);
    // Each click runs the moved-in handler under guarded, so an exception from a handler is caught
    // per click.
    connect(b, &QToolButton::clicked, this, [handler = std::move(handler)] { guarded(handler); });
    return b;
}

QAction *ModalWindow::menuItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> handler)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); });
    return a;
}

QToolBar *ModalWindow::makeToolBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(31);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

void ModalWindow::addGroove(QToolBar *bar)
{
    auto gap = [bar] {
        auto *w = new QWidget(bar);
        w->setFixedWidth(6);
        bar->addWidget(w);
    };
    gap();
    auto *line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    bar->addWidget(line);
    gap();
}

void ModalWindow::keyPressEvent(QKeyEvent *event)
{
    // An ignored Escape never reaches QDialog, which would otherwise reject and close the window;
    // the event goes to the parent instead.
    if (event->key() == Qt::Key_Escape && !m_closesOnEscape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
