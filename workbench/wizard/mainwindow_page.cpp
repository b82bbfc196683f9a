// Step 1: the page head read, refresh from the Editor and the meta tag analysis.
#include "mainwindow.h"
#include "guarded.h"
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "pagecopy.h"
#include "paths.h"
#include "programfiles.h"
#include "reportwindows.h"
#include "settings.h"
#include "textedit.h"
#include "widgets.h"
#include "workbuffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
QString pageCopyPath() { return programfiles::pageCopy(applicationFolder()); }

const QString kLoadFailed = QStringLiteral("Could not Load File, Error 101!");

// The window side of a head read: status bar, hourglass, the three boxes, and waiting messages
// let through now and then (often enough to repaint, not once per line of a large head).
class Step1Host : public PageHost
{
public:
    explicit Step1Host(TForm1 *form) : m_form(form) { m_sincePump.start(); }
    ~Step1Host() override { setWaitCursor(false); }

    void setStatus(int panel, const QString &text) override { m_form->StatusBar1->setPanel(panel, text); }
    void repaintStatus() override { m_form->StatusBar1->repaint(); }
    void letMessagesThrough() override
    {
        if (m_sincePump.elapsed() < 15)
            return;
        QCoreApplication::processEvents();
        m_sincePump.restart();
    }
    void setWaitCursor(bool on) override { m_cursor.set(on); }
    void setTitleBox(const QString &text) override { setExactText(m_form->memo3, text); }
    void setDescriptionBox(const QString &text) override { setExactText(m_form->Memo4, text); }
    void setKeywordsBox(const QString &text) override { setExactText(m_form->Memo5, text); }

private:
    TForm1 *m_form;
    QElapsedTimer m_sincePump;
    WaitCursor m_cursor;
};

class Step1KeyFilter : public QObject
{
public:
    explicit Step1KeyFilter(TForm1 *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            guarded([&] { m_form->Memo3KeyDown(qobject_cast<QWidget *>(watched), key->key(), key->modifiers()); });
        }
        return false; // the box still handles the key as usual
    }

private:
    TForm1 *m_form;
};
} // namespace

void TForm1::installStep1KeyHandler()
{
    auto *filter = new Step1KeyFilter(this);
    for (QPlainTextEdit *box : {memo3, Memo5, Memo4})
        box->installEventFilter(filter);
}

void TForm1::Memo3KeyDown(QWidget *, int, Qt::KeyboardModifiers)
{
    messages().information(QStringLiteral("DATA ENTRY IS NOT REQUIRED\n\r\n\r"
                                          "These values are read in directly from the active page in your HTML editor.\n\r\n\r"
                                          "If you want to change the values in these fields tou must change the values in the HTML.\n\r"
                                          "To update the values: Update the HTML meta tags with Pindle and then click on the "
                                          "[Refresh from the editor] button"));
}

void TForm1::readPageHead(PageCopy *page)
{
    HeadReadOk = false;
    HeadReadFailure.clear();
    Step1Host host(this);
    PageHeadReader reader(*HtmlRichEdit, host);
    const PageHeadReader::Result result = page ? reader.read(PageList.value(0), *page)
                                               : reader.read(PageList.value(0), pageCopyPath());
    HeadTagList = reader.HeadTagList;
    HeadReadOk = result == PageHeadReader::Result::Read;
    HeadReadFailure = reader.failure();
}

void TForm1::SpeedButton21Click()
{
    // The read lets window messages through: another long command chosen meanwhile is refused.
    BusyScope busy(m_busy, BusyState::Command::PageCommand);
    if (!busy.started())
        return;
    readPageHead();
}

void TForm1::SpeedButton1Click()
{
    if (!m_busy.idle())
        return;
    const QString url = MainEditor.callString(QStringLiteral("vtiGetTopPageURL"));
    SubmissionValues['H'] = url;
    PageList.clear();
    PageList.append(url);
    setWindowTitle(QStringLiteral("Sembrit: ") + url);
    Edit2->setText(url);
    // A read that fails must not leave the previous page's values under the new page's URL.
    memo3->clear();
    Memo4->clear();
    Memo5->clear();
    QVariantList args{url, pageCopyPath()};
    MainExplorer.callByRef(QStringLiteral("vtiGetDocToFile"), args);
    SubmissionValues['H'] = args.value(0).toString();
    SpeedButton21Click();
}

void TForm1::SpeedButton28Click()
{
    if (!m_busy.idle())
        return;
    if (!Form5)
        throw Exception(QStringLiteral("The meta tag analysis report window does not exist"));
    BusyScope busy(m_busy, BusyState::Command::PageCommand);
    memo3->clear();
    Memo4->clear();
    Memo5->clear();
    // The page copy is read once: the head read takes its head, check 3 the part after "<body".
    PageCopy page;
    page.load(pageCopyPath());
    readPageHead(&page);

    Step1Host cursor(this);
    cursor.setWaitCursor(true);
    Form5->Clear();
    using namespace MetaTagAnalysis;
    QStringList lines = header(QStringLiteral("http://") + makerHost() + QStringLiteral("/tesmark.htm"));
    QList<TallyEntry> words;
    if (HeadReadOk)
        lines += keywordChecks(exactText(Memo5), exactText(Memo4), words);
    else
        lines += headNotRead(HeadReadFailure);
    Form5->AddLine(lines.join(QStringLiteral("\r\n")));

    if (!page.isLoaded()) {
        cursor.setWaitCursor(false);
        messages().plain(kLoadFailed);
        return;
    }
    lines.clear();
    if (HeadReadOk)
        lines += bodyCheck(page.body(), words);
    lines += closing();
    Form5->AddLine(lines.join(QStringLiteral("\r\n")));
    cursor.setWaitCursor(false);
    Form5->editor()->moveCursor(QTextCursor::Start); // the report opens at its first line
    Form5->ShowModal();
}
