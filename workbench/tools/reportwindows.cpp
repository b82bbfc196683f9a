// The report windows: the submission report (TForm3) and the meta tag analysis report (TForm5).
#include "reportwindows.h"
#include "help.h"
#include "messages.h"
#include "printing.h"
#include "textedit.h"
#include "widgets.h"
#include "guarded.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;

namespace {
// Set through setShowModalHookForTests and shared by every report window. While it is set,
// ShowModal runs it in place of the event loop.
std::function<void(ReportWindow *)> g_hook;

// Reports may hold CR LF or a lone CR inside one added line: each is a line break on screen.
QString asPlainLines(const QString &text)
{
    QString t = text;
    // CR LF must be replaced before a lone CR. Otherwise "a\r\nb" would become "a\n\nb", with an
    // empty line between, instead of "a\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void addGap(QToolBar *bar, int width)
{
    // A blank widget of fixed width that only takes up space. addSeparatorGroup(bar, 24) gives a
    // 24 px gap, the grooved line, then an 8 px gap.
    auto *gap = new QWidget(bar);
    gap->setFixedWidth(width);
    bar->addWidget(gap);
}

// A separator group: a plain gap, a grooved line and a plain gap.
void addSeparatorGroup(QToolBar *bar, int firstGap)
{
    addGap(bar, firstGap);
    auto *line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    bar->addWidget(line);
    addGap(bar, 8);
}
} // namespace

ReportTextEdit::ReportTextEdit(QWidget *parent) : LongLineTextEdit(parent)
{
    setCopyLineBreak(QStringLiteral("\r\n"));
}

ReportWindow::ReportWindow(const Look &look, QWidget *parent) : QMainWindow(parent), m_look(look)
{
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    // Set on the window before the editor and toolbar are added to it, so they show in 8 point
    // too.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    resize(look.width, look.height);
    m_edit = new ReportTextEdit;
    m_edit->setObjectName(look.editName);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // TForm3's look turns the horizontal bar on and TForm5's turns it off. The vertical bar always
    // shows.
    m_edit->setHorizontalScrollBarPolicy(look.horizontalScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    buildToolbar();
    buildMenus();
    // Only TForm3 sets onPanel. Its editor sits in a sunken frame with a 1 px margin, while
    // TForm5's editor is the central widget itself.
    if (look.onPanel) {
        auto *panel = new QFrame;
        panel->setObjectName(QStringLiteral("Panel1"));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_edit);
        setCentralWidget(panel);
    } else {
        setCentralWidget(m_edit);
    }
    // Runs after resize, so rect() is already the look's size and the window is centred on the
    // primary screen's free area. The window stays where it is when no screen is found.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ReportWindow::buildToolbar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    bar->setMovable(false);
    // A 31 px bar with a 4 px top margin holds the 25 px high buttons.
    bar->setFixedHeight(31);
    bar->setIconSize(QSize(16, 16));
    bar->setContentsMargins(0, 4, 0, 0);
    addToolBar(Qt::TopToolBarArea, bar);
    auto button = [&](const QString &name, const QString &caption, const QString &hint, QStyle::StandardPixmap glyph, int width,
                      void (ReportWindow::*handler)()) {
        QToolButton *b = addToolButton(bar, name, caption, hint, glyph);
        // A width of zero or less falls back to the button's size hint. Both looks pass positive
        // widths, for example 79 for TForm3's Copy All.
        b->setFixedSize(width > 0 ? width : b->sizeHint().width(), 25);
        // The member pointer is captured by value, so each button calls its own command. The call
        // goes through guarded.
        connect(b, &QToolButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return b;
    };
    printButton = button(QStringLiteral("RzToolbarButton1"), QStringLiteral("Print"), QStringLiteral("Print the report"),
                         QStyle::SP_FileDialogContentsView, 75, &ReportWindow::Print);
    setupButton = button(QStringLiteral("RzToolbarButton2"), QStringLiteral("Printer Setup"), QStringLiteral("Printer Setup"),
                         QStyle::SP_FileDialogDetailedView, 100, &ReportWindow::PrinterSetup);
    addSeparatorGroup(bar, 8);
    copyButton = button(QStringLiteral("RzToolbarButton3"), QStringLiteral("Copy"), m_look.copyHint, QStyle::SP_FileLinkIcon, 75,
                        &ReportWindow::CopySelection);
    copyAllButton = button(QStringLiteral("RzToolbarButton4"), QStringLiteral("Copy All"), m_look.copyAllHint,
                           QStyle::SP_FileIcon, m_look.copyAllWidth, &ReportWindow::CopyAll);
    // The second gap comes from the look: 24 px for TForm3, 8 px for TForm5.
    addSeparatorGroup(bar, m_look.secondGap);
    exitButton = button(QStringLiteral("RzToolbarButton5"), QStringLiteral("Exit"), QStringLiteral("Exit the report"),
                        QStyle::SP_DialogCloseButton, m_look.exitWidth, &ReportWindow::ExitWindow);
    helpButton = button(QStringLiteral("RzToolbarButton6"), QStringLiteral("Help"), m_look.helpHint,
                        QStyle::SP_DialogHelpButton, m_look.helpWidth, &ReportWindow::HelpCommand);
}

void ReportWindow::buildMenus()
{
    auto item = [this](QMenu *menu, const QString &caption, void (ReportWindow::*handler)()) {
        QAction *a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    item(file, QStringLiteral("&Print"), &ReportWindow::Print);
    item(file, QStringLiteral("Printer Set&up ..."), &ReportWindow::PrinterSetup);
    file->addSeparator();
    item(file, QStringLiteral("E&xit"), &ReportWindow::ExitWindow);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    item(edit, QStringLiteral("&Copy"), &ReportWindow::CopySelection);
    item(edit, QStringLiteral("Copy &All"), &ReportWindow::CopyAll);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    item(help, m_look.helpItem, &ReportWindow::HelpCommand);
    item(help, m_look.aboutItem, &ReportWindow::AboutCommand);
}

void ReportWindow::Clear()
{
    m_edit->setReportText(QString());
    // Resetting the flag makes the next AddLine replace the empty text instead of appending below
    // it.
    m_hasLines = false;
}

void ReportWindow::AddLine(const QString &line)
{
    // An empty document already has one empty block: the first line goes into it, so a report
    // that begins with an empty line keeps it.
    if (!m_hasLines && m_edit->document()->isEmpty())
        m_edit->setReportText(asPlainLines(line));
    else
        m_edit->appendReportLines(asPlainLines(line));
    // Set even for an empty line. After Clear and then AddLine(""), Text() is "" but Lines()
    // returns {""} rather than an empty list.
    m_hasLines = true;
}

void ReportWindow::SetText(const QString &text)
{
    m_edit->setReportText(asPlainLines(text));
    // SetText("") leaves the flag false, so Lines() then returns an empty list.
    m_hasLines = !text.isEmpty();
}

QString ReportWindow::Text() const { return m_edit->reportText(); }

QStringList ReportWindow::Lines() const
{
    const QString t = Text();
    // Splits on LF only, since the text is held with LF line breaks. "a\nb" gives {"a", "b"}.
    return t.isEmpty() && !m_hasLines ? QStringList() : t.split(QLatin1Char('\n'));
}
void ReportWindow::setShowModalHookForTests(std::function<void(ReportWindow *)> hook) { g_hook = std::move(hook); }

void ReportWindow::ShowModal()
{
    // Application modal, so the other windows of the program take no input while a report shows.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // With a hook the window is shown, the hook runs and the window is hidden, without any event
    // loop. m_loop stays null, so hideEvent quits nothing.
    if (g_hook) {
        g_hook(this);
        hide();
        return;
    }
    QEventLoop loop;
    // m_loop points at this stack loop only while exec runs. It is cleared before the function
    // returns, because the loop dies with the function.
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void ReportWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Hiding the window, for example through Exit or the close box, ends ShowModal's loop. Hides
    // outside ShowModal find m_loop null and do nothing.
    if (m_loop)
        m_loop->quit();
}

void ReportWindow::Print() { printPlainText(Text(), m_look.jobTitle); }
void ReportWindow::PrinterSetup() { printerSetup(); }
void ReportWindow::CopySelection() { m_edit->copySelection(); }
void ReportWindow::CopyAll()
{
    // The whole text stays selected after the copy.
    m_edit->selectAll();
    m_edit->copySelection();
}
void ReportWindow::ExitWindow() { close(); }
void ReportWindow::HelpCommand() { applicationHelp(m_look.helpContext); }
void ReportWindow::AboutCommand()
{
    // aboutText ends in " - ", so the fixed tail reads on from the window's own name.
    messages().plain(m_look.aboutText + QStringLiteral("part of Sembrit Web Site Promotion Utility, by Orlem."));
}

// The Look fields in declaration order are: object name, caption, editor name, 543 by 377 size,
// horizontal scroll and panel on, three hints, Copy All/Exit/Help widths 79/64/64, a second gap of
// 24, Help and About captions, help context 24, print job title and about text.
TForm3::TForm3(QWidget *parent)
    : ReportWindow({QStringLiteral("Form3"), QStringLiteral("Sembrit  Report"), QStringLiteral("Memo1"), 543, 377, true, true,
                    QStringLiteral("Copy the selected text to the clipboard"), QStringLiteral("Copy the entire report"),
                    QStringLiteral("Help with this window"), 79, 64, 64, 24, QStringLiteral("Help with this report"),
                    QStringLiteral("About"), 24, QStringLiteral("Sembrit Submission Report"),
                    QStringLiteral("Sembrit Submission Report - ")},
                   parent)
{
    // Memo1 is the window's own editor, not a copy. Text set through it shows in the report and is
    // what Text() returns.
    Memo1 = editor();
}

// The same Look order as TForm3: no horizontal scroll or panel, button widths of 70, a second gap
// of 8 and help context 19.
TForm5::TForm5(QWidget *parent)
    : ReportWindow({QStringLiteral("Form5"), QStringLiteral("Sembrit [Meta Tag Analysis (Tesmark Module)"), QStringLiteral("Prelaunch"),
                    536, 381, false, false, QStringLiteral("Copy Selected text to the clipboard"),
                    QStringLiteral("Copy the entire report to the clipboard"), QStringLiteral("Help"), 70, 70, 70, 8,
                    QStringLiteral("With this window"), QStringLiteral("About the Report"), 19,
                    QStringLiteral("Sembrit Prelaunch Report"), QStringLiteral("Prelaunch Report - ")},
                   parent)
{
    Prelaunch = editor();
}
