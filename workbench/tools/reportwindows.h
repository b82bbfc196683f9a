// The report windows (TForm3, TForm5), their base and the text box that holds very long lines.
#pragma once
#include "textedit.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

class QEventLoop;

class QToolBar;
class QToolButton;

// The text box of a report window: lines of any length; the clipboard takes lines ended by
// CR LF, as the system writes them.
class ReportTextEdit : public LongLineTextEdit
{
    Q_OBJECT
public:
    explicit ReportTextEdit(QWidget *parent = nullptr);
    // Replaces the whole text; lines are separated by LF.
    void setReportText(const QString &text) { setLongLineText(text); }
    // Adds lines (LF separated) after the last one.
    void appendReportLines(const QString &text) { appendLongLines(text); }
    // The text as it stands, lines separated by LF.
    QString reportText() const { return heldText(); }
    // The selected text, lines separated by LF.
    QString selectedReportText() const { return selectedHeldText(); }
};

// A report window shows only the text its caller put in: clear, add lines or set the text in
// one assignment, then show it modally. It is hidden, not destroyed, when closed.
class ReportWindow : public QMainWindow
{
    Q_OBJECT
public:
    void Clear();
    void AddLine(const QString &line);   // a line holding CR LF shows as two lines
    void SetText(const QString &text);
    QString Text() const;
    QStringList Lines() const;
    // Shows the window modally; returns when the user closes it.
    void ShowModal();
    // Tests: called in place of the modal loop (the window is shown, the hook runs, the window hides).
    static void setShowModalHookForTests(std::function<void(ReportWindow *)> hook);

    ReportTextEdit *editor() const { return m_edit; }

    // Commands.
    void Print();
    void PrinterSetup();
    void CopySelection();
    void CopyAll();
    void ExitWindow();
    void HelpCommand();
    void AboutCommand();

    QToolButton *printButton = nullptr;
    QToolButton *setupButton = nullptr;
    QToolButton *copyButton = nullptr;
    QToolButton *copyAllButton = nullptr;
    QToolButton *exitButton = nullptr;
    QToolButton *helpButton = nullptr;

protected:
    struct Look
    {
        QString objectName, caption, editName;
        int width, height;
        bool horizontalScroll, onPanel;
        QString copyHint, copyAllHint, helpHint;
        int copyAllWidth, exitWidth, helpWidth, secondGap;
        QString helpItem, aboutItem;
        int helpContext;
        QString jobTitle, aboutText;
    };
    ReportWindow(const Look &look, QWidget *parent);
    void hideEvent(QHideEvent *event) override;

private:
    void buildToolbar();
    void buildMenus();
    Look m_look;
    ReportTextEdit *m_edit = nullptr;
    class QEventLoop *m_loop = nullptr;
    bool m_hasLines = false;
};

// The submission report window: the pre-submission report and the run log.
class TForm3 : public ReportWindow
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1 = nullptr;
};

// The meta tag analysis report window.
class TForm5 : public ReportWindow
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
    QPlainTextEdit *Prelaunch = nullptr;
};

extern TForm3 *Form3;
extern TForm5 *Form5;
