// One submission run: engine by engine, its definition, one request and the log, then the history.
#include "submissionrun.h"
#include "codec.h"
#include "enginecategory.h"
#include "enginedefinition.h"
#include "error.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "runclock.h"
#include "safewrite.h"
#include "textlines.h"
#include "httpclient.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstring>

const QString SubmissionText::NoEmail = QStringLiteral(
    "Cannot Complete Submission Unless you assign an e-mail address to this project!, To assign an e-mail address:"
    "\r\r\r   1. Click on the Web Settins Button on Step 1"
    "\r   2. Type In a e-mail address in the space provided"
    "\r   3. Save the settings by Clicking on the Save Button"
    "\r   4. Close the Window"
    "\r   5. Then Continue with your web site promotion tasks."
    "\r\rThe Help | Getting Started Selection from the main menu provides a complete getting started guide"
    "\r\n\r\n\r\n"
    "NOTE: This problem can also be a sign that you do not have a web open in FrontPage. You must have a web open to submit!");

SubmissionRun::SubmissionRun(TickHTTP &client, SubmissionDisplay &display, RunClock &clock)
    : m_client(client), m_display(display), m_clock(clock)
{
}

QString SubmissionRun::encodeValue(const QString &value)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const bool encode = c < 0x20 || c >= 0x7F || std::strchr(" \"#%&+<>\\^`{|}", c) != nullptr;
        if (encode) {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[c >> 4]);
            out += QLatin1Char(kHex[c & 0xF]);
        } else {
            out += QLatin1Char(ch);
        }
    }
    return out;
}

SubmissionValueSet SubmissionRun::valuesForEngine(const SubmissionValueSet &values, const QString &engineName)
{
    SubmissionValueSet out = values;
    out['F'] = EngineCategory(engineName, values['F']);
    for (QString &v : out.v)
        v = encodeValue(v);
    return out;
}

int SubmissionRun::progressPercent(int done, int total)
{
    if (total <= 0)
        return 0;
    const long long num = static_cast<long long>(done) * 100;
    long long q = num / total;
    const long long twice = (num % total) * 2;
    if (twice > total || (twice == total && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

bool SubmissionRun::isUsableUrl(const QString &url)
{
    const QUrl u(url, QUrl::TolerantMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

QString SubmissionRun::historyFileName(const QDateTime &when)
{
    return QStringLiteral("Sub-") + when.toString(QStringLiteral("MMddyyHHmm")) + QStringLiteral(".qpx");
}

namespace {
// Beside the history files, in the folder they share; hidden, so that it does not stand among them.
const QString kHistoryLockName = QStringLiteral(".history.lock");
constexpr int kHistoryLockPollMs = 20;
} // namespace

QString SubmissionRun::saveHistoryFile(const QString &programFolder, const QStringList &lines, const QDateTime &when,
                                       RunClock &clock)
{
    const QString folder = programfiles::historyFolder(programFolder);
    const QString path = resolvePath(folder + historyFileName(when));
    const QString text = joinTextLines(lines);
    // Runs of other windows or users that end in the same minute read, extend and replace this
    // same file: they take turns, so that none replaces it with a copy that lacks another's log.
    WriteLock lock(folder + kHistoryLockName, path);
    for (int waited = 0; !lock.tryLock(); waited += kHistoryLockPollMs) {
        if (waited >= HistoryLockWaitMs)
            throw EFileError(QStringLiteral("Cannot write file \"%1\". Another run kept the history folder locked for "
                                            "more than %2 seconds (lock file \"%3\").")
                                 .arg(path)
                                 .arg(HistoryLockWaitMs / 1000)
                                 .arg(resolvePath(folder + kHistoryLockName)));
        clock.pause(kHistoryLockPollMs);
    }
    // Two runs that end in the same minute share a name: the earlier log stays in front.
    QByteArray earlier;
    if (const std::optional<QByteArray> found = readOwnFile(path)) {
        earlier = *found;
        if (!earlier.isEmpty() && !earlier.endsWith("\r\n"))
            earlier += "\r\n";
        earlier += "\r\n";
    }
    // A file is Windows-1252 as every data file is, unless the log holds a character that
    // Windows-1252 lacks (a page URL or an address in another script) or its Windows-1252 bytes
    // would pass for UTF-8: the history viewer reads valid UTF-8 as UTF-8, and would show other
    // text, even a line break a server forged with a reason that is E2 80 A8 in Windows-1252.
    // Then the whole file is UTF-8: one file never mixes the two, so an earlier Windows-1252
    // log of the minute is converted with it.
    const bool earlierIsUtf8 = readsAsUtf8(earlier);
    QByteArray bytes;
    if (!earlierIsUtf8 && cp1252::canEncode(text))
        bytes = earlier + cp1252::encode(text);
    if (bytes.isNull() || readsAsUtf8(bytes))
        bytes = (earlierIsUtf8 ? earlier : cp1252::decode(earlier).toUtf8()) + text.toUtf8();
    writeOwnFileSafely(path, bytes);
    return path;
}

QStringList SubmissionRun::preSubmissionReport(const SubmissionValueSet &values, int pageCount, const QString &pageUrl,
                                               const QStringList &engines)
{
    QStringList lines{QString(), QString(), QStringLiteral("Review this report to verify what and to where you will be submitting."),
                      QString(), SubmissionText::EmailLine + values['E']};
    if (values['E'].isEmpty())
        lines << QStringLiteral("E-Mail: NO VALUE EXIST, Submission will not be possible");
    lines << QStringLiteral("Category: ") + values['F'] << QString();
    for (int p = 0; p < pageCount; ++p) {
        lines << QStringLiteral("Submitting File") << QString() << pageUrl << QString() << QString();
        for (const QString &engine : engines)
            lines << QStringLiteral("to: ") + engine;
        lines << QStringLiteral(" ") << QStringLiteral(" ");
    }
    return lines;
}

void SubmissionRun::stop()
{
    m_stop = true;
    if (m_inRequest) {
        try {
            m_client.setAction(TickHTTP::ickhttpIdle);
        } catch (const std::exception &) {
            // The request ends on its own; the run stops after it.
        }
    }
    m_clock.interrupt();
}

void SubmissionRun::letMessagesThrough()
{
    QCoreApplication::processEvents();
}

SubmissionRun::Result SubmissionRun::submit(SubmissionValueSet &values, const QStringList &engines, int pageCount,
                                            const QString &pageUrl, const QString &programFolder)
{
    // 1. Nothing to submit to: nothing changes.
    if (engines.isEmpty()) {
        messages().information(SubmissionText::NoEngines);
        return Result::Refused;
    }
    // 2.
    m_display.clearLog();
    values['H'] = pageUrl;
    m_display.setPanel(0, QStringLiteral("Working"));
    m_display.setPanel(2, QStringLiteral("Process Starting"));
    // 3.
    if (values['E'].isEmpty()) {
        messages().error(SubmissionText::NoEmail);
        m_display.setPanel(0, QStringLiteral("Ready"));
        return Result::Refused;
    }
    // 4.
    m_values = values;
    m_programFolder = programFolder;
    const QString &H = m_values['H'];
    const QString &E = m_values['E'];
    m_display.setPanel(2, QStringLiteral("Updating Settings..."));
    m_display.setPanel(2, QStringLiteral("Adding Values"));
    m_display.addLogLine(SubmissionText::EmailLine + E);
    m_display.setHourglass(true);
    m_display.setPanel(2, QStringLiteral("Resetting Process Counters"));
    letMessagesThrough();
    m_clock.pause(5);
    // 5.
    const int total = int(engines.size());
    m_remaining = pageCount * total;
    m_display.setRunning(true);
    m_display.setCurrentEngine(QStringLiteral("0 of %1").arg(total));
    // 6.
    for (int p = 0; p < pageCount && !m_stop; ++p) {
        m_display.setPanel(0, QStringLiteral("Working"));
        m_display.setPanel(1, QStringLiteral("Submission Processings Initializing"));
        m_display.setPanel(2, QStringLiteral("Setting Submission Values"));
        letMessagesThrough();
        m_clock.pause(5);
        m_display.setPanel(2, H);
        m_display.setPanel(1, QStringLiteral("Processing file: %1").arg(p));
        letMessagesThrough();
        m_clock.pause(5);
        m_display.setProcessingStep(QStringLiteral("Processing files"));
        m_display.setProgress(0);
        for (int k = 0; k < total && !m_stop; ++k) {
            if (!submitEngine(engines[k], k, total))
                break;
        }
        if (!m_stop)
            m_display.setPanel(1, H);
    }
    // 7. A stopped run says so in its log, so its history file shows that the last engine's
    // request may have been abandoned.
    const bool stopped = m_stop;
    if (stopped)
        m_display.addLogLine(SubmissionText::Stopped);
    m_display.setPanel(0, QStringLiteral("Ready"));
    m_display.setPanel(1, stopped ? SubmissionText::Stopped : QStringLiteral("Submission Processings Complete"));
    m_display.setPanel(2, QStringLiteral("Submission Screen Ready"));
    // 8. A log that cannot be saved is still offered below.
    const QStringList log = m_display.logLines();
    try {
        m_historyPath = saveHistoryFile(programFolder, log, m_clock.now(), m_clock);
    } catch (const Exception &e) {
        messages().error(e.message());
    }
    // 9.
    if (stopped) {
        messages().information(SubmissionText::Stopped);
    } else if (messages().confirm(SubmissionText::Completed)) {
        m_display.showReport(log.join(QLatin1Char('\n')));
    }
    // 10.
    m_display.setRunning(false);
    m_display.setHourglass(false);
    m_display.resetStep3();
    return stopped ? Result::Stopped : Result::Completed;
}

bool SubmissionRun::submitEngine(const QString &engine, int k, int total)
{
    const QString &H = m_values['H'];
    const QString &E = m_values['E'];
    // The definition: a name that cannot be a file name, a definition that raises or one that
    // does not give a web address is reported and skipped without a request.
    try {
        const EngineDefinition def =
            ReadEngineDefinition(engineDefinitionPath(m_programFolder, engine), valuesForEngine(m_values, engine));
        if (m_stop)
            return false;
        if (!isUsableUrl(def.SubmitURL))
            throw EHttpError(QStringLiteral("Not a web address: ") + def.SubmitURL);
        m_client.setURL(def.SubmitURL);
    } catch (const std::exception &) {
        m_display.addLogLine(SubmissionText::DefinitionError);
        return !m_stop;
    }
    m_display.addLogLine(QString());
    m_display.addLogLine(SubmissionText::SetCurrentFile + engine + QStringLiteral(": ") + H);
    // The "Status: " line comes from the client's end-of-transfer handler while this waits.
    try {
        m_inRequest = true;
        m_client.setAction(TickHTTP::ickhttpGet);
        m_inRequest = false;
    } catch (const std::exception &) {
        m_inRequest = false;
        if (!m_stop)
            m_display.addLogLine(SubmissionText::Failed);
    }
    // A request abandoned by Cancel is neither a success nor an engine's failure: the engine
    // is not counted.
    if (m_stop)
        return false;
    m_display.setEngineName(engine);
    m_display.setPanel(2, H + QStringLiteral(", ") + E);
    m_display.setCurrentEngine(QStringLiteral("%1 of %2").arg(k + 1).arg(total));
    m_display.setProgress(progressPercent(k + 1, total));
    --m_remaining;
    m_display.setPanel(2, QStringLiteral("%1 Files Remain").arg(m_remaining));
    letMessagesThrough();
    if (m_stop)
        return false;
    m_clock.pause(5);
    if (m_stop)
        return false;
    m_clock.pause(500);
    if (m_stop)
        return false;
    m_display.setPanel(0, QStringLiteral("Working..."));
    m_display.setPanel(1, QString());
    m_display.setPanel(2, QString());
    letMessagesThrough();
    m_clock.pause(5);
    return !m_stop;
}
