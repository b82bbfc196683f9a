#include "engineupdate.h"
#include "codec.h"
#include "enginedefinition.h"
#include "gridtext.h"
#include "messages.h"
#include "paths.h"
#include "safewrite.h"
#include "textlines.h"
#include "tickhttp.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

const QString EngineListUpdate::kConnectFailed = QStringLiteral("Could Not Connect to Update Server!");
const QString EngineListUpdate::kListStatusFailed = QStringLiteral("Failed to get Definition List");
const QString EngineListUpdate::kLoadFailed = QStringLiteral("Could not Load New Definitions, Please Run Update Again!");
const QString EngineListUpdate::kDefinitionFailed = QStringLiteral("Update Definition!");
const QString EngineListUpdate::kCompleteStatus = QStringLiteral("Engine Update Complete");
const QString EngineListUpdate::kCompleteText =
    QStringLiteral("Engine definition update is complete, Sembrit will now shutdown. The next time you start Sembrit "
                   "you will be using the updated definitions.");

namespace {
std::function<void()> g_quit;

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

EngineListUpdate::EngineListUpdate(TickHTTP &client, EngineUpdateDisplay &display) : m_client(client), m_display(display) {}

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
    const QStringList lines = splitTextLines(cp1252::decode(bytes));
    return lines.size() >= 2 && (lines[0] == QLatin1String("0") || lines[0] == QLatin1String("1")) && !lines[1].isEmpty();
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
    const QString listFile = programFolder + QStringLiteral("engines\\engines.txt");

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
        writeFileSafely(listFile, listBytes);
        m_display.reloadViews(listFile);
    } catch (const Exception &) {
        messages().error(kLoadFailed);
        return Outcome::LoadFailed;
    }

    if (!fetchDefinitions(list, programFolder, serverBase, temp.path()))
        return Outcome::Stopped;

    m_display.setStatus(kCompleteStatus);
    messages().information(kCompleteText);
    leave.now();
    m_display.quit();
    return Outcome::Completed;
}

bool EngineListUpdate::fetchDefinitions(const GridData &list, const QString &programFolder, const QString &serverBase,
                                        const QString &tempFolder)
{
    const QString tempFile = tempFolder + QStringLiteral("/definition.kvd");
    for (int row = 0; row < list.rowCount(); ++row) {
        if (m_stop)
            return false;
        const QString name = trimmedName(list.cell(0, row));
        if (name.isEmpty())
            continue;
        try {
            // Raises for a name that is not a plain file name: it is neither requested nor stored.
            const QString target = engineDefinitionPath(programFolder, name);
            m_display.setStatus(QStringLiteral("Getting Definition: ") + name);
            if (!download(definitionUrl(serverBase, name), tempFile, kDefinitionCap))
                return false;
            const QByteArray bytes = readFileBytes(tempFile);
            // An error page served as a success must not cost the engine its working definition.
            if (!isDefinitionText(bytes))
                throw Exception(QStringLiteral("The download for ") + name + QStringLiteral(" is not an engine definition"));
            writeFileSafely(target, bytes);
        } catch (const EHttpAborted &) {
            throw;
        } catch (const Exception &) {
            messages().error(kDefinitionFailed + name);
        }
    }
    return !m_stop;
}
