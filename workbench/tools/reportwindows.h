#pragma once
#include <QMainWindow>
#include <QStringList>
#include <functional>

class QEventLoop;

class QPlainTextEdit;
class QToolBar;
class QToolButton;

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

    QPlainTextEdit *editor() const { return m_edit; }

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
    QPlainTextEdit *m_edit = nullptr;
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
