// The engine list update: downloads the new list and definitions and installs them safely.
#include "engineupdate.h"
#include "codec.h"
#include "enginedefinition.h"
#include "gridtext.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "runclock.h"
#include "safewrite.h"
#include "textlines.h"
#include "httpclient.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

const QString EngineListUpdate::kConnectFailed = QStringLiteral("Could Not Connect to Update Server!");
const QString EngineListUpdate::kListStatusFailed = QStringLiteral("Failed to get Definition List");
const QString EngineListUpdate::kLoadFailed = QStringLiteral("Could not Load New Definitions, Please Run Update Again!");
const QString EngineListUpdate::kDefinitionFailed = QStringLiteral("Update Definition!");
const QString EngineListUpdate::kCompleteStatus = QStringLiteral("Engine Update Complete");
const QString EngineListUpdate::kCompleteText =
    QStringLiteral("Engine definition update is complete, Sembrit will now shutdown. The next time you start Sembrit "
                   "you will be using the updated definitions.");

const QString EngineListUpdate::kStoppedStatus = QStringLiteral("Engine Update Stopped");

namespace {
std::function<void()> g_quit;
std::optional<EngineListUpdate::Caps> g_testCaps;

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    return bytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / kMiB) : QStringLiteral("%1 bytes").arg(bytes);
}

const QString kCapTail = QStringLiteral(" The new engine list and the definitions fetched so far are installed; the other "
                                        "engines keep the definitions they had.");

const QString kListPath = QStringLiteral("/updatesembritfp/engines.txt");
const QString kDefinitionFolder = QStringLiteral("/updatesembritfp/");
} // namespace

void quitAfterEngineUpdate()
{
    if (g_quit) {
        g_quit();
        return;
    }
    // Queued, so the command returns first and the window closes in the normal way.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void setEngineUpdateQuitForTests(std::function<void()> quit)
{
    g_quit = std::move(quit);
}

void EngineListUpdate::setCapsForTests(const Caps *caps)
{
    if (caps)
        g_testCaps = *caps;
    else
        g_testCaps.reset();
}

QString EngineListUpdate::bytesCapText(qint64 cap)
{
    return QStringLiteral("The engine list update stopped: the engine definitions it fetched reached %1 together, far "
                          "more than any engine list needs.")
               .arg(sizeText(cap))
           + kCapTail;
}

QString EngineListUpdate::enginesCapText(int cap)
{
    return QStringLiteral("The engine list update stopped: the new engine list names more than %1 engines, the most "
                          "one update fetches.")
               .arg(cap)
           + kCapTail;
}

QString EngineListUpdate::timeCapText(qint64 seconds)
{
    const QString span = seconds % 60 == 0 ? QStringLiteral("%1 minutes").arg(seconds / 60) : QStringLiteral("%1 seconds").arg(seconds);
    return QStringLiteral("The engine list update stopped: it has run for %1, the longest one update runs.").arg(span)
           + kCapTail;
}

QString EngineListUpdate::moreFailuresText(int count)
{
    return QStringLiteral("The definitions of %1 more engines could not be updated either; those engines keep the "
                          "definitions they had.")
        .arg(count);
}

EngineListUpdate::EngineListUpdate(TickHTTP &client, EngineUpdateDisplay &display)
    : m_client(client), m_display(display), m_caps(g_testCaps.value_or(Caps()))
{
}

EngineListUpdate::~EngineListUpdate() = default;

QString EngineListUpdate::confirmationText()
{
    return QStringLiteral("The Engine List Update requires a restart of Sembrit upon completion.\n\r\n\r"
                          "The update will retrieve the latest engine definition list fron the Orlem Server as well as "
                          "the latest engine definition files. The engine List update will automatically update your "
                          "system. No user interaction is required.\n\r\n\r"
                          "Do you want to run the update now?");
}

QString EngineListUpdate::serverBaseFrom(const QString &setting)
{
    QString base = setting.trimmed();
    if (base.isEmpty())
        return base;
    if (!base.contains(QLatin1String("://")))
        base.prepend(QStringLiteral("http://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString EngineListUpdate::listUrl(const QString &serverBase)
{
    return serverBase + kListPath;
}

QString EngineListUpdate::definitionUrl(const QString &serverBase, const QString &engineName)
{
    // Every byte but the unreserved ones is encoded, so "/", "?", "#" and blanks in a name stay
    // inside its one path segment.
    return serverBase + kDefinitionFolder + QString::fromLatin1(cp1252::encode(engineName).toPercentEncoding())
           + QStringLiteral(".kvd");
}

QString EngineListUpdate::trimmedName(const QString &cell)
{
    qsizetype start = 0;
    qsizetype end = cell.size();
    while (start < end && cell[start].unicode() <= 32)
        ++start;
    while (end > start && cell[end - 1].unicode() <= 32)
        --end;
    return cell.mid(start, end - start);
}

bool EngineListUpdate::isDefinitionText(const QByteArray &bytes)
{
    // The reader's rules: lines end at CR, Ctrl-Z ends the text, a missing line is empty.
    const QStringList lines = splitTextLines(cp1252::decode(bytes));
    if (lines.size() < 2 || lines[0].isEmpty())
        return false;
    const QString &string = lines[1];
    const qsizetype scheme = string.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)    ? 7
                             : string.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ? 8
                                                                                                 : 0;
    if (scheme == 0 || string.size() == scheme)
        return false;
    // The run's reader refuses a string that ends in a lone "#" ("##" is a literal "#").
    for (qsizetype i = 0; i < string.size(); ++i) {
        if (string[i] != QLatin1Char('#'))
            continue;
        if (i + 1 == string.size())
            return false;
        ++i;
    }
    return true;
}

void EngineListUpdate::stop()
{
    m_stop = true;
    if (m_client.busy())
        m_client.setAction(TickHTTP::ickhttpIdle);
}

bool EngineListUpdate::download(const QString &url, const QString &tempFile, qint64 cap)
{
    QFile::remove(tempFile);
    m_client.setURL(url);
    m_client.LocalFile = tempFile;
    m_client.BodyCap = cap;
    m_received = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&m_client, &TickHTTP::OnTransfer, &m_client, [this](qint64 bytesSoFar, const QByteArray &) {
            m_received = std::max(m_received, bytesSoFar);
        });
    struct Disconnect
    {
        QMetaObject::Connection c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnectLater{counting};
    m_client.setAction(TickHTTP::ickhttpGet);
    return !m_client.wasAbandoned() && !m_stop;
}

EngineListUpdate::Outcome EngineListUpdate::run(const QString &programFolder, const QString &serverBase)
{
    // Only a plain No declines; what "no answer" means is the message service's matter.
    if (messages().show(Messages::Kind::Confirmation, confirmationText(), {Messages::Button::Yes, Messages::Button::No})
        == Messages::Button::No)
        return Outcome::Declined;

    m_stop = false;
    m_started = runClock().now();
    // Gives the client, the cursor and the commands back on every way out, errors included.
    // The client may be gone when its window was destroyed during a download.
    struct Leave
    {
        QPointer<TickHTTP> client;
        EngineUpdateDisplay &display;
        qint64 bodyCap;
        bool done = false;
        void now()
        {
            if (done)
                return;
            done = true;
            if (client) {
                client->LocalFile.clear();
                client->BodyCap = bodyCap;
            }
            display.setHourglass(false);
            display.setRunning(false);
        }
        ~Leave() { now(); }
    } leave{&m_client, m_display, m_client.BodyCap};
    m_display.setRunning(true);
    m_display.setHourglass(true);

    const QTemporaryDir temp;
    const QString listFile = programfiles::engineList(programFolder);

    // The list.
    QByteArray listBytes;
    try {
        m_display.setStatus(QStringLiteral("Getting New Definition List"));
        if (!temp.isValid())
            throw EFileError(QStringLiteral("No temporary folder for the download: ") + temp.errorString());
        if (!download(listUrl(serverBase), temp.filePath(QStringLiteral("engines.txt")), kListCap))
            return Outcome::Stopped;
        listBytes = readFileBytes(temp.filePath(QStringLiteral("engines.txt")));
    } catch (const EHttpAborted &) {
        throw;
    } catch (const Exception &) {
        messages().error(kConnectFailed);
        m_display.setStatus(kListStatusFailed);
        return Outcome::ListFailed;
    }

    // Both readers must take the list before it replaces the installed one.
    GridData list;
    try {
        list = parseGridText(listBytes, listFile, GridTextTarget::GridAndListView);
        writeOwnFileSafely(listFile, listBytes);
        m_display.reloadViews(listFile);
    } catch (const Exception &) {
        messages().error(kLoadFailed);
        return Outcome::LoadFailed;
    }

    switch (fetchDefinitions(list, programFolder, serverBase, temp.path())) {
    case Fetch::Stopped:
        return Outcome::Stopped;
    case Fetch::CapReached:
        m_display.setStatus(kStoppedStatus);
        return Outcome::CapReached;
    case Fetch::Done:
        break;
    }

    m_display.setStatus(kCompleteStatus);
    messages().information(kCompleteText);
    leave.now();
    m_display.quit();
    return Outcome::Completed;
}

EngineListUpdate::Fetch EngineListUpdate::fetchDefinitions(const GridData &list, const QString &programFolder,
                                                           const QString &serverBase, const QString &tempFolder)
{
    const QString tempFile = tempFolder + QStringLiteral("/definition.kvd");
    int requested = 0;
    qint64 taken = 0;
    int failures = 0;
    // After the first boxes, further failures are only counted: a list of many broken engines
    // must not bury the user in boxes.
    auto failed = [&](const QString &name) {
        if (++failures <= m_caps.failureBoxes)
            messages().error(kDefinitionFailed + name);
    };
    auto end = [&](Fetch how) {
        if (how != Fetch::Stopped && failures > m_caps.failureBoxes)
            messages().error(moreFailuresText(failures - m_caps.failureBoxes));
        return how;
    };
    for (int row = 0; row < list.rowCount(); ++row) {
        if (m_stop)
            return Fetch::Stopped;
        const QString name = trimmedName(list.cell(0, row));
        if (name.isEmpty())
            continue;
        QString target;
        try {
            // Raises for a name that is not a plain file name: it is neither requested nor stored.
            target = engineDefinitionPath(programFolder, name);
        } catch (const Exception &) {
            failed(name);
            continue;
        }
        // A definition is fetched only while the caps leave room for a whole one, so the update
        // stops between two files and never leaves one half-written.
        if (requested >= m_caps.engines) {
            end(Fetch::CapReached);
            messages().error(enginesCapText(m_caps.engines));
            return Fetch::CapReached;
        }
        if (m_caps.totalDefinitionBytes - taken < m_caps.definitionBytes) {
            end(Fetch::CapReached);
            messages().error(bytesCapText(m_caps.totalDefinitionBytes));
            return Fetch::CapReached;
        }
        // Each download ends at its time-out, so the update ends at most one download after this.
        if (m_started.secsTo(runClock().now()) >= m_caps.seconds) {
            end(Fetch::CapReached);
            messages().error(timeCapText(m_caps.seconds));
            return Fetch::CapReached;
        }
        ++requested;
        m_received = 0;
        try {
            m_display.setStatus(QStringLiteral("Getting Definition: ") + name);
            if (!download(definitionUrl(serverBase, name), tempFile, m_caps.definitionBytes))
                return Fetch::Stopped;
            const QByteArray bytes = readFileBytes(tempFile);
            // An error page served as a success must not cost the engine its working definition.
            if (!isDefinitionText(bytes))
                throw Exception(QStringLiteral("The download for ") + name + QStringLiteral(" is not an engine definition"));
            writeOwnFileSafely(target, bytes);
        } catch (const EHttpAborted &) {
            throw;
        } catch (const Exception &) {
            failed(name);
        }
        // Every body counts, taken or refused, so a server gains nothing by failing downloads.
        taken += std::min(m_received, m_caps.definitionBytes);
    }
    return end(m_stop ? Fetch::Stopped : Fetch::Done);
}
