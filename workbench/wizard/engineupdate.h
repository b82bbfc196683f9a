// The engine list update and what it needs of its window.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

class GridData;
class TickHTTP;

// What the engine list update needs of its window.
class EngineUpdateDisplay
{
public:
    virtual ~EngineUpdateDisplay() = default;
    // Panel 2 of the status bar: the only panel the update writes.
    virtual void setStatus(const QString &text) = 0;
    virtual void setHourglass(bool on) = 0;
    // While true, the commands that would start another long command or change what the
    // update reads are held back.
    virtual void setRunning(bool running) = 0;
    // Fills the engine grid and the engine list view from the list file just installed.
    // Raises when a view cannot be loaded; the views stay as far as they were loaded.
    virtual void reloadViews(const QString &listFile) = 0;
    // Ends the program once the command has returned.
    virtual void quit() = 0;
};

// Replaces the engine list and every engine's definition file with the copies on the update
// server, then ends the program so that the next start works with the new files.
//
// Every download goes to a temporary file first. The list replaces the installed one only when
// both list readers accept it, and a definition replaces the old one only when it is a whole
// definition, so a broken download never leaves the workbench without a working list or costs
// an engine its working definition. Names from the downloaded list become file names and URL
// path segments only when they are plain file names.
class EngineListUpdate
{
public:
    enum class Outcome {
        Declined,   // the user answered No: nothing was sent or changed
        ListFailed, // the list could not be fetched: nothing changed
        LoadFailed, // the list was refused or could not be loaded: the old list stays
        Completed,  // the list and the definitions were fetched; the program is ending
        Stopped,    // stopped at a safe point (the window closes): every file is whole
        CapReached, // the definitions reached a cap of the whole update: every file is whole,
                    // the new list and the definitions fetched so far are installed
    };

    // The largest bodies taken: far beyond any real list or definition, small enough that a
    // hostile server cannot fill the disk or the memory.
    static constexpr qint64 kListCap = 8 * 1024 * 1024;
    static constexpr qint64 kDefinitionCap = 256 * 1024;

    // What one update takes at most. A list may name many engines, each with a definition of up
    // to its cap and fetched one after the other: without caps of the whole, a hostile list could
    // make the update fill the disk or run for weeks.
    struct Caps
    {
        qint64 definitionBytes = kDefinitionCap;          // one definition's download
        qint64 totalDefinitionBytes = 64 * 1024 * 1024;   // every definition download together
        int engines = 10000;                              // definitions requested
        qint64 seconds = 15 * 60;                         // from the answer Yes, by the run clock
        int failureBoxes = 20;                            // "Update Definition!" boxes before one count box
    };
    // Tests: the caps of every update made from now on; nullptr restores the real ones.
    static void setCapsForTests(const Caps *caps);

    EngineListUpdate(TickHTTP &client, EngineUpdateDisplay &display);
    ~EngineListUpdate();

    // The whole command: asks, fetches and installs the list, fetches every definition, tells
    // the user and ends the program. serverBase is "http://host[:port]" or "https://...".
    Outcome run(const QString &programFolder, const QString &serverBase);
    // Asks a running update to stop at its next safe point and abandons a download in progress.
    void stop();
    bool stopping() const { return m_stop; }

    // The texts the user sees.
    static QString confirmationText();
    static const QString kConnectFailed;
    static const QString kListStatusFailed;
    static const QString kLoadFailed;
    static const QString kDefinitionFailed; // followed directly by the engine name
    static const QString kCompleteStatus;
    static const QString kCompleteText;
    static const QString kStoppedStatus;
    static QString bytesCapText(qint64 cap);
    static QString enginesCapText(int cap);
    static QString timeCapText(qint64 seconds);
    static QString moreFailuresText(int count);

    // The server's base URL from our setting: a host (optionally with a port) means plain
    // http; an http or https URL is taken as it stands. Trailing "/" removed.
    static QString serverBaseFrom(const QString &setting);
    static QString listUrl(const QString &serverBase);
    // The name percent-encoded as one path segment, from its Windows-1252 bytes as the list
    // file holds them.
    static QString definitionUrl(const QString &serverBase, const QString &engineName);
    // The engine name of a list row: characters up to the blank trimmed from both ends.
    static QString trimmedName(const QString &cell);
    // A body the run can use as a definition file: the definition reader finds both lines (line 1
    // any text, which it reads as the categories flag), and line 2 is an http:// or https:// URL
    // (either case) that does not end in a lone "#". An error page served as a success is not.
    static bool isDefinitionText(const QByteArray &bytes);

private:
    enum class Fetch { Done, Stopped, CapReached };

    TickHTTP &m_client;
    EngineUpdateDisplay &m_display;
    Caps m_caps;
    bool m_stop = false;
    qint64 m_received = 0; // body bytes of the download in progress
    QDateTime m_started;   // when the user said Yes

    // One GET into the temporary file; false when stopped. Raises the client's errors.
    bool download(const QString &url, const QString &tempFile, qint64 cap);
    // Step by step through the list's rows.
    Fetch fetchDefinitions(const GridData &list, const QString &programFolder, const QString &serverBase,
                           const QString &tempFolder);
};

// How the program ends after a successful update: the application is told to quit once the
// command has returned. Tests replace it so that they do not end.
void quitAfterEngineUpdate();
void setEngineUpdateQuitForTests(std::function<void()> quit);
