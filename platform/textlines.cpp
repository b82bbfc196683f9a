// The line reader and joiner of every data file.
#include "textlines.h"
#include "codec.h"
#include "error.h"
#include "paths.h"

#include <QFile>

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

QByteArray readFileBytes(const QString &path)
{
    // Messages name the file as the system sees it, with "/" throughout.
    const QString resolved = resolvePath(path);
    QFile f(resolved);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(resolved, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(resolved, f.errorString()));
    return bytes;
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
