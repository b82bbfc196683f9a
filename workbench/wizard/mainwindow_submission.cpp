// Step 3: the submission run.
#include "mainwindow.h"
#include "textedit.h"
#include "gridwidgets.h"
#include "reportwindows.h"
#include "runclock.h"
#include "submissionrun.h"
#include "httpclient.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {
// Step 3 as the run's display. Leaving it (also by an error) gives the controls and the cursor back.
class Step3Display : public SubmissionDisplay
{
public:
    explicit Step3Display(TForm1 *form) : f(form) {}
    ~Step3Display() override { setHourglass(false); }

    void clearLog() override { f->Memo1->clear(); }
    QStringList logLines() const override
    {
        const QString text = exactText(f->Memo1, u"\n");
        return text.isEmpty() && f->Memo1->document()->blockCount() <= 1 ? QStringList() : text.split(QLatin1Char('\n'));
    }
    void setPanel(int panel, const QString &text) override { f->StatusBar1->setPanel(panel, text); }
    void setCurrentEngine(const QString &text) override { f->currentengine->setText(text); }
    void setEngineName(const QString &name) override { f->cengine->setText(name); }
    void setProcessingStep(const QString &text) override { f->pstep->setText(text); }
    void setProgress(int percent) override { f->ebar->setValue(percent); }
    void setHourglass(bool on) override { m_hourglass.set(on); }
    // The controls follow the window's busy state, which Submit Now holds throughout its run.
    void setRunning(bool) override {}
    void showReport(const QString &text) override
    {
        if (!Form3)
            return;
        Form3->Clear();
        Form3->SetText(text);
        Form3->ShowModal();
    }
    void resetStep3() override { f->step3Reset(); }

protected:
    void appendLogLine(const QString &line) override { f->Memo1->appendPlainText(line); }

private:
    TForm1 *f;
    WaitCursor m_hourglass;
};
} // namespace

void TForm1::step3Reset()
{
    addActiveEngs();
    showStep(TabSheet6);
    StatusBar1->setPanel(0, QStringLiteral("Ready"));
    StatusBar1->setPanel(2, QStringLiteral("Search Engine Submission"));
    const QString count = QString::number(ActiveEngines.size());
    tes->setText(count + QStringLiteral(" of ") + QString::number(enginesavail->topLevelItemCount()));
    ebar->setValue(0);
    cengine->setText(QStringLiteral("idle"));
    pstep->setText(QStringLiteral("idle"));
    cs->setText(SubmissionValues['F']);
    currentengine->setText(QStringLiteral("0 of ") + count);
}

void TForm1::SpeedButton22Click()
{
    if (!m_busy.idle())
        return;
    step3Reset();
}

void TForm1::vbuttonClick()
{
    if (!m_busy.idle())
        return;
    Form3->Clear();
    // One assignment: the report begins with empty lines, which the window keeps this way.
    Form3->SetText(SubmissionRun::preSubmissionReport(SubmissionValues, int(PageList.size()), Edit2->text(), ActiveEngines)
                       .join(QLatin1Char('\n')));
    if (!PageList.isEmpty())
        ebar->setValue(0);
    Form3->ShowModal();
}

void TForm1::submitClick()
{
    BusyScope busy(m_busy, BusyState::Command::Submission);
    if (!busy.started())
        return;
    Step3Display display(this);
    SubmissionRun run(*geturl, display, runClock());
    struct Running
    {
        TForm1 *f;
        ~Running() { f->m_submissionRun = nullptr; }
    } running{this};
    m_submissionRun = &run;
    // The run works on a copy of the engines taken now.
    const QStringList engines = ActiveEngines;
    run.submit(SubmissionValues, engines, int(PageList.size()), Edit2->text(), ProgramFolder);
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TForm1::cbuttonClick()
{
    if (m_submissionRun)
        m_submissionRun->stop();
    else
        cbutton->setEnabled(false);
}

bool TForm1::holdCloseForSubmission()
{
    if (!m_submissionRun)
        return false;
    // The run stops as Cancel stops it; the window closes once the run has ended.
    m_closeAfterRun = true;
    m_submissionRun->stop();
    return true;
}

void TForm1::pbuttonClick()
{
    bringToFront(TabSheet4);
}

void TForm1::CheckBox1Click()
{
    Edit2->setEnabled(CheckBox1->isChecked());
}

void TForm1::geturlEndTransfer()
{
    // Also outside a run (the engine list update): the status line becomes a log line by the same rule.
    Memo1->appendPlainText(activityLogLine(SubmissionText::Status + geturl->StatusLine()));
}
