// The line reader and joiner of every data file.
#include "textlines.h"
#include "codec.h"
#include "error.h"
#include "paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList splitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype end = text.indexOf(QChar(26));
    if (end < 0)
        end = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (i + 1 < end && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < end)
        lines.append(text.mid(start, end - start));
    return lines;
}

QByteArray readPlainFile(int fd, const QString &shown)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFileError(QStringLiteral("Cannot open file \"%1\". It is not a plain file.").arg(shown));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown, f.errorString()));
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(shown, f.errorString()));
    return bytes;
}

QByteArray readFileBytes(const QString &path)
{
    // Messages name the file as the system sees it, with "/" throughout.
    const QString resolved = resolvePath(path);
    // Not blocking: a pipe someone left at a name the user picks (a shared history folder) must
    // not hold the window until something writes to it.
    const int fd = ::open(QFile::encodeName(resolved).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(resolved, QString::fromLocal8Bit(std::strerror(errno))));
    return readPlainFile(fd, resolved);
}

QStringList readTextFileLines(const QString &path)
{
    return splitTextLines(cp1252::decode(readFileBytes(path)));
}

QString joinTextLines(const QStringList &lines)
{
    QString out;
    qsizetype n = 0;
    for (const QString &l : lines)
        n += l.size() + 2;
    out.reserve(n);
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}
