// One submission run (Submit Now), its texts and what it shows while it works.
#pragma once
#include "activitylog.h"
#include "runclock.h"
#include "submissionvalues.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TickHTTP;

// The system's own texts of a run.
namespace SubmissionText {
inline const QString NoEngines = QStringLiteral(
    "You must select at least one engine to run the auto submit\n\r\n\rPlease go to Step two (2) to select search engines for submission.");
extern const QString NoEmail;
inline const QString EmailLine = QStringLiteral("E-Mail: ");
inline const QString SetCurrentFile = QStringLiteral("Set Current file to: ");
inline const QString Status = QStringLiteral("Status: ");
inline const QString Failed = QStringLiteral("Submission Failed: Engine Did Not Respond, An Error Has Occurred!");
inline const QString DefinitionError = QStringLiteral("ERROR Opening Engine Definition");
inline const QString Completed = QStringLiteral("The submission project has completed. Do you want to view the report?");
inline const QString Stopped = QStringLiteral("Submission Process Stopped by User");
} // namespace SubmissionText

// What a run shows while it works: step 3 of the main window, or the lines of the command-line
// tool. Only the log is required; the rest is display.
class SubmissionDisplay
{
public:
    virtual ~SubmissionDisplay() = default;
    // The activity monitor. Its lines at the end of the run are the history file. A run's texts
    // become lines through activityLogLine here, whatever the display.
    virtual void clearLog() = 0;
    void addLogLine(const QString &text) { appendLogLine(activityLogLine(text)); }
    virtual QStringList logLines() const = 0;

    virtual void setPanel(int, const QString &) {}
    virtual void setCurrentEngine(const QString &) {} // "k of n"
    virtual void setEngineName(const QString &) {}
    virtual void setProcessingStep(const QString &) {}
    virtual void setProgress(int) {}
    virtual void setHourglass(bool) {}
    // From the start of the engine loop to the end of the run: the commands that would start a
    // second run, change the engines or the values, or use the HTTP client are held back.
    virtual void setRunning(bool) {}
    virtual void showReport(const QString &) {}
    // The step 3 reset that ends every run that got past its checks.
    virtual void resetStep3() {}

protected:
    virtual void appendLogLine(const QString &line) = 0;
};

// One submission run (Submit Now): for every engine, its category, its definition, one GET and
// the log lines; then the history file, the completion question and the report.
class SubmissionRun
{
public:
    enum class Result { Refused, Completed, Stopped };

    SubmissionRun(TickHTTP &client, SubmissionDisplay &display, RunClock &clock);

    // values is the window's set: H becomes pageUrl, nothing else changes. engines is a copy
    // taken at the start, so changes to the selection during the run do not reach it.
    Result submit(SubmissionValueSet &values, const QStringList &engines, int pageCount, const QString &pageUrl,
                  const QString &programFolder);

    // Cancel: abandons the request in progress and sends no further engine; the run then ends
    // as a stopped run (a last log line saying so, history file, "stopped" box, controls back,
    // step 3 reset).
    void stop();
    bool stopRequested() const { return m_stop; }
    // The history file the run wrote; empty when it wrote none.
    QString historyPath() const { return m_historyPath; }

    // Each value with the characters that would split or cut a URL percent-encoded: control
    // characters, blank, " # % & + < > \ ^ ` { | } and every non-ASCII character (as UTF-8).
    static QString encodeValue(const QString &value);
    // The values one engine's definition expands: F translated for the engine, all encoded.
    static SubmissionValueSet valuesForEngine(const SubmissionValueSet &values, const QString &engineName);
    // done × 100 ÷ total rounded to the nearest whole number, an exact half to the even one.
    static int progressPercent(int done, int total);
    // A URL a request can go to: absolute http or https with a host.
    static bool isUsableUrl(const QString &url);

    static QString historyFileName(const QDateTime &when); // "Sub-" + MMddyyHHmm + ".qpx"
    // How long a run waits for another run that is saving into the same history folder.
    static constexpr int HistoryLockWaitMs = 10000;
    // Saves the lines (CR LF after each) in the program folder's history folder, named for when:
    // Windows-1252, or UTF-8 for the whole file when a line holds a character Windows-1252
    // lacks or the Windows-1252 bytes would pass for UTF-8, so that the file reads back as the
    // lines by its rule (UTF-8 when valid). A file of the same minute is kept: the lines go
    // after it, following an empty line, its text converted when the file turns UTF-8.
    // Runs that save into one folder at once take turns; the wait for the turn goes through
    // clock. A link at the file's name is refused. Returns the path; throws EFileError naming
    // the file and the reason.
    static QString saveHistoryFile(const QString &programFolder, const QStringList &lines, const QDateTime &when,
                                   RunClock &clock = runClock());

    // The pre-submission report's lines.
    static QStringList preSubmissionReport(const SubmissionValueSet &values, int pageCount, const QString &pageUrl,
                                           const QStringList &engines);

private:
    void letMessagesThrough();
    // False when the run was stopped meanwhile.
    bool submitEngine(const QString &engine, int k, int total);

    TickHTTP &m_client;
    SubmissionDisplay &m_display;
    RunClock &m_clock;
    bool m_stop = false;
    bool m_inRequest = false;
    QString m_historyPath;
    SubmissionValueSet m_values;
    QString m_programFolder;
    int m_remaining = 0;
};
