// The safe writer through which every file of the programs is written, and the lock that two
// writers of one file take in turn.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Every write goes to a temporary file beside the target and replaces it only when complete,
// so a failed save never leaves a half-written file in place of a good one. A target whose mode
// grants no write permission is refused with the system's reason, never renamed over.
// Throws EFileError naming the path and the reason.
//
// For a file the user names (Save As): a link stays a link, and the file it points at is replaced.
void writeFileSafely(const QString &path, const QByteArray &bytes);
// For a file the program names itself in a folder others may write (history, page copy, the
// engine list update's files): a link at its name is refused, and neither it nor the file it
// points at is touched. A new one may be read and written by all who may write its folder.
void writeOwnFileSafely(const QString &path, const QByteArray &bytes);
// A file written piece by piece (a download) by the same rules: the pieces go to a temporary
// file beside the target, which replaces it only at commit; destroyed before that, it leaves
// the target as it was. Each member throws EFileError naming the path and the reason.
class SafeFileWriter
{
public:
    // Follow: as writeFileSafely; Refuse: as writeOwnFileSafely.
    enum class Links { Follow, Refuse };
    // Checks the target and creates the temporary file.
    explicit SafeFileWriter(const QString &path, Links links = Links::Follow);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;
    void write(const QByteArray &bytes);
    void commit(); // once, after the last write

private:
    QString m_shown;
    QByteArray m_target;
    QByteArray m_temp; // the temporary file's name until it replaced the target
    int m_fd = -1;
};

// Reads a file the program names itself: a link at its name is refused as above; nothing
// when there is no such file.
std::optional<QByteArray> readOwnFile(const QString &path);

// An exclusive lock on a lock file, which programs that read, change and replace the same file
// take in turn. The system lets it go when its holder ends, crashed or not, so none is left stale.
class WriteLock
{
public:
    // Opens the lock file, created when missing; a link at its name is refused. Throws
    // EFileError naming what failed and the reason: "Cannot write file" and guardedFile (the
    // file the lock is for) when their folder is missing, the lock file otherwise.
    WriteLock(const QString &lockFile, const QString &guardedFile);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    // Takes the lock unless another holder has it; held until destruction.
    bool tryLock();

private:
    int m_fd = -1;
    QString m_shown;
};

// Lines as Windows-1252 text, each ended by CR LF. Refuses (Exception) a character the
// encoding cannot hold, before anything is written.
void writeTextFileLines(const QString &path, const QStringList &lines);
