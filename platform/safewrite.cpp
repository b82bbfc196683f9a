// The safe writer: every file is written beside its target and replaces it only when complete.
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

class TempFile
{
public:
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(QFile::encodeName(name).constData());
    }
    int fd = -1;
    QString name;
};
} // namespace

void writeFileSafely(const QString &path, const QByteArray &bytes)
{
    QString target = resolvePath(path);
    // A link stays a link: the file it points at is replaced.
    const QFileInfo info(target);
    if (info.isSymLink() && info.exists())
        target = info.canonicalFilePath();
    const QString shown = target; // what the messages name: the file the system was asked for

    TempFile temp;
    QByteArray pattern = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                                           + QStringLiteral(".XXXXXX"));
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0)
        fail("Cannot create file", shown, errno);
    temp.name = QFile::decodeName(pattern);

    // mkstemp makes the file private; the result gets the old file's mode, or what a new file gets.
    struct stat old;
    mode_t mode;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(temp.fd, mode) != 0)
        fail("Cannot create file", shown, errno);

    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(temp.fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write file", shown, errno);
        }
        data += n;
        left -= n;
    }
    if (::fsync(temp.fd) != 0 && errno != EINVAL)
        fail("Cannot write file", shown, errno);
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0)
        fail("Cannot write file", shown, errno);
    if (::rename(QFile::encodeName(temp.name).constData(), QFile::encodeName(target).constData()) != 0)
        fail("Cannot write file", shown, errno);
    temp.name.clear();
}

void writeTextFileLines(const QString &path, const QStringList &lines)
{
    writeFileSafely(path, cp1252::encode(joinTextLines(lines)));
}
