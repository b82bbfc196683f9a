// The safe writer: every file is written beside its target and replaces it only when complete.
// Also the lock that writers of one file take in turn.
#include "safewrite.h"
#include "codec.h"
#include "error.h"
#include "paths.h"
#include "textlines.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The system's own words for an errno ("No space left on device"), taken right at the failing call:
// Qt's file classes often report a failed commit as "Unknown error".
QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void fail(const char *what, const QString &path, int error)
{
    throw EFileError(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, reason(error)));
}

// A link where the program writes or reads a file of its own could have been planted by another
// user to make this one overwrite or reveal a file of theirs: it is refused, naming the path.
[[noreturn]] void refuseLink(const char *what, const QString &path)
{
    throw EFileError(QStringLiteral("%1 \"%2\". It is a symbolic link, and the program uses a file it names itself "
                                    "only as a plain file: the link and the file it points at are left as they are.")
                         .arg(QLatin1String(what), path));
}

// A file the user may not write is refused, never renamed over. access() alone passes every
// file for root, so a mode that grants no write permission at all is refused as well.
void checkWritable(const QString &shown, const QByteArray &target, const struct stat &st)
{
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        fail("Cannot write file", shown, errno);
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        fail("Cannot write file", shown, EACCES);
}

// Those who may write a folder may also write the files the program names itself in it: in an
// install for all users the history file one user's run began in a minute is extended by
// another user's run of that minute, and the page copy one user left is replaced by the next.
mode_t sharedWithFolder(const QString &file)
{
    struct stat folder;
    if (::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder) != 0)
        return 0;
    mode_t bits = 0;
    if (folder.st_mode & S_IWGRP)
        bits |= S_IRGRP | S_IWGRP;
    if (folder.st_mode & S_IWOTH)
        bits |= S_IROTH | S_IWOTH;
    return bits;
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &path, Links links)
{
    QString target = resolvePath(path);
    // For a file the user names, a link stays a link: the file it points at is replaced.
    if (links == Links::Follow) {
        const QFileInfo info(target);
        if (info.isSymLink() && info.exists())
            target = info.canonicalFilePath();
    }
    m_shown = target; // what the messages name: the file the system was asked for
    m_target = QFile::encodeName(target);

    // The result gets the old file's mode, or what a new file gets.
    struct stat old;
    mode_t mode;
    const int found = links == Links::Refuse ? ::lstat(m_target.constData(), &old) : ::stat(m_target.constData(), &old);
    if (found == 0) {
        if (S_ISLNK(old.st_mode))
            refuseLink("Cannot write file", m_shown);
        checkWritable(m_shown, m_target, old);
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
        if (links == Links::Refuse)
            mode |= sharedWithFolder(target);
    }

    // A short name of its own rather than one made from the target's, so that a target whose
    // name is as long as the system allows can be written too. mkstemp creates it exclusively
    // under a name no other writer has, so a link planted there is never followed.
    QByteArray pattern = QFile::encodeName(QFileInfo(target).absolutePath()) + "/.saving-XXXXXX";
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0)
        fail("Cannot create file", m_shown, errno);
    if (::fchmod(m_fd, mode) != 0) {
        // No destructor runs for a constructor that throws.
        const int error = errno;
        ::close(m_fd);
        ::unlink(pattern.constData());
        fail("Cannot create file", m_shown, error);
    }
    m_temp = pattern;
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
}

void SafeFileWriter::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write file", m_shown, errno);
        }
        data += n;
        left -= n;
    }
}

void SafeFileWriter::commit()
{
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        fail("Cannot write file", m_shown, errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail("Cannot write file", m_shown, errno);
    // rename replaces a name, never what a link there points at: a link planted after the check
    // above is itself replaced.
    if (::rename(m_temp.constData(), m_target.constData()) != 0)
        fail("Cannot write file", m_shown, errno);
    m_temp.clear();
}

namespace {
void writeSafely(const QString &path, const QByteArray &bytes, SafeFileWriter::Links links)
{
    SafeFileWriter file(path, links);
    file.write(bytes);
    file.commit();
}
} // namespace

void writeFileSafely(const QString &path, const QByteArray &bytes)
{
    writeSafely(path, bytes, SafeFileWriter::Links::Follow);
}

void writeOwnFileSafely(const QString &path, const QByteArray &bytes)
{
    writeSafely(path, bytes, SafeFileWriter::Links::Refuse);
}

std::optional<QByteArray> readOwnFile(const QString &path)
{
    const QString shown = resolvePath(path);
    // Not blocking: a pipe planted at the name must not hold the open forever.
    const int fd = ::open(QFile::encodeName(shown).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        if (errno == ELOOP)
            refuseLink("Cannot open file", shown);
        fail("Cannot open file", shown, errno);
    }
    return readPlainFile(fd, shown);
}

WriteLock::WriteLock(const QString &lockFile, const QString &guardedFile) : m_shown(resolvePath(lockFile))
{
    // Read-only: a lock file another user created stays usable without write permission on it.
    // Not blocking: a pipe planted at the name must not hold the open forever.
    m_fd = ::open(QFile::encodeName(m_shown).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        if (errno == ELOOP)
            refuseLink("Cannot open file", m_shown);
        // A missing folder keeps the guarded file from being written as much as the lock: the
        // message names the file the user knows. Anything else (a folder at the lock's name, a
        // lock file that may not be read) is the lock file's own trouble, and names it.
        if (errno == ENOENT || errno == ENOTDIR)
            fail("Cannot write file", resolvePath(guardedFile), errno);
        fail("Cannot open file", m_shown, errno);
    }
    // Every user who may write the folder must be able to open the lock to take it.
    struct stat st;
    const mode_t readers = sharedWithFolder(m_shown) & (S_IRGRP | S_IROTH);
    if (::fstat(m_fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & readers) != readers)
        ::fchmod(m_fd, (st.st_mode & 07777) | readers);
}

WriteLock::~WriteLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets the lock go
}

bool WriteLock::tryLock()
{
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            fail("Cannot lock file", m_shown, errno);
    }
}

void writeTextFileLines(const QString &path, const QStringList &lines)
{
    writeFileSafely(path, cp1252::encode(joinTextLines(lines)));
}
