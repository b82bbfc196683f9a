// The small widgets the windows share: status bar, splitter, URL button, wait cursor, tips panel.
#include "widgets.h"
#include "codec.h"
#include "shell.h"
#include "textlines.h"

#include <QApplication>
#include <QResizeEvent>
#include <QToolTip>

#include <limits>

QLineEdit *makeLineEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    holdAnyLength(edit);
    return edit;
}

void holdAnyLength(QLineEdit *edit)
{
    // A null edit is passed over, so a box that may not exist can be handed in unchecked.
    if (edit)
        edit->setMaxLength(std::numeric_limits<int>::max());
}

StatusBar::StatusBar(const QList<int> &widths, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    // Each width makes one panel, in order: above zero it fixes the panel at that many pixels,
    // while zero or less lets the panel stretch over the width left, never below 20. For {150, 0}
    // the first panel stays 150 wide and the second takes the rest.
    for (int i = 0; i < widths.size(); ++i) {
        auto *label = new QLabel(this);
        // Plain text, so a path holding "<" or "&" shows as it is.
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0) {
            label->setFixedWidth(widths[i]);
            addWidget(label);
        } else {
            label->setMinimumWidth(20);
            addWidget(label, 1);
        }
        m_panels.append(label);
    }
}

void StatusBar::setPanel(int index, const QString &text)
{
    // An index outside the panels is ignored here, and panel() answers an empty string for it.
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setText(text);
}

QString StatusBar::panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

ShareSplitter::ShareSplitter(int leftPercent, QWidget *parent) : QSplitter(Qt::Horizontal, parent), m_percent(leftPercent)
{
    setChildrenCollapsible(false);
    // After a drag the left pane's share is kept in whole percent, held to 1..99 so that
    // applyShare never gives one pane all the width: sizes 200 and 600 store 200*100/800 = 25.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        const QList<int> s = sizes();
        const int total = s.value(0) + s.value(1);
        // With no width yet the old share stays, which also keeps the division off zero.
        if (total > 0)
            m_percent = qBound(1, s.value(0) * 100 / total, 99);
    });
}

void ShareSplitter::applyShare()
{
    const int total = orientation() == Qt::Horizontal ? width() : height();
    // Integer arithmetic rounds the left pane down: a width of 579 at 25 % gives 144 and 435.
    const int left = total * m_percent / 100;
    setSizes({left, total - left});
}

void ShareSplitter::resizeEvent(QResizeEvent *event)
{
    // The base class lays the panes out first; applyShare then puts back the stored share, on each
    // resize and at the first show.
    QSplitter::resizeEvent(event);
    applyShare();
}

void ShareSplitter::showEvent(QShowEvent *event)
{
    QSplitter::showEvent(event);
    applyShare();
}

UrlButton::UrlButton(const QString &caption, QWidget *parent) : QToolButton(parent)
{
    setText(caption);
    connect(this, &QToolButton::clicked, this, &UrlButton::execute);
}

void UrlButton::execute()
{
    shell().openUrl(m_url);
}

void WaitCursor::set(bool on)
{
    // Qt stacks override cursors, so a repeated call with the same state does nothing: each push
    // meets exactly one restore, and the destructor's set(false) after an explicit one restores
    // nothing.
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QToolButton *addToolButton(QToolBar *bar, const QString &objectName, const QString &caption, const QString &hint,
                           QStyle::StandardPixmap glyph)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(QApplication::style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QPlainTextEdit *makeTipsPanel(const QString &objectName, QWidget *parent)
{
    auto *panel = new QPlainTextEdit(parent);
    panel->setObjectName(objectName);
    panel->setReadOnly(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    panel->setPalette(p);
    return panel;
}

void loadTipsFile(QPlainTextEdit *panel, const QString &path)
{
    panel->setPlainText(readTextFileLines(path).join(QLatin1Char('\n')));
}
