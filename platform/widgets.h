// The small widgets the windows share: status bar, splitter, URL button, wait cursor, tips panel.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QString>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// A status bar of fixed-width panels; the last panel takes the rest of the width.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(const QList<int> &widths, QWidget *parent = nullptr);
    void setPanel(int index, const QString &text);
    QString panel(int index) const;
    int panelCount() const { return int(m_panels.size()); }

private:
    QList<QLabel *> m_panels;
};

// A two-pane splitter whose divider keeps its share of the width when the window is resized.
class ShareSplitter : public QSplitter
{
    Q_OBJECT
public:
    ShareSplitter(int leftPercent, QWidget *parent = nullptr);
    int leftPercent() const { return m_percent; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyShare();
    int m_percent;
};

// A button that hands its URL to the shell when clicked; invisible ones are clicked in code.
class UrlButton : public QToolButton
{
    Q_OBJECT
public:
    explicit UrlButton(const QString &caption, QWidget *parent = nullptr);
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    // Opens the URL through the shell; the result is ignored, as a shell "open" would be.
    void execute();

private:
    QString m_url;
};

// The wait cursor of one long command: shown and taken back at most once each, and taken back
// when the command ends, also by an error.
class WaitCursor
{
public:
    WaitCursor() = default;
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    ~WaitCursor() { set(false); }
    void set(bool on);

private:
    bool m_on = false;
};

// A one-line box that holds text of any length: Qt's default maximum of 32,767 characters
// would cut loaded text without a word, and the cut text would be saved.
QLineEdit *makeLineEdit(QWidget *parent = nullptr);
// The same for a box Qt made (an editable combo box's, a cell editor's).
void holdAnyLength(QLineEdit *edit);

// A flat toolbar button with glyph, caption beside it and hint.
QToolButton *addToolButton(QToolBar *bar, const QString &objectName, const QString &caption, const QString &hint,
                           QStyle::StandardPixmap glyph);
// A read-only plain-text panel on the tooltip background colour.
QPlainTextEdit *makeTipsPanel(const QString &objectName, QWidget *parent = nullptr);
// Loads a tips file into a panel, replacing its text. Throws EFileError naming the path.
void loadTipsFile(QPlainTextEdit *panel, const QString &path);
