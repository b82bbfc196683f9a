#include "safewrite.h"
#include "codec.h"
#include "error.h"
#include "paths.h"
#include "textlines.h"

#include <QSaveFile>

void writeFileSafely(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(resolvePath(path));
    // Unbuffered, so a short write (a full disk) is seen here and not lost in a final flush
    // that commit() would not report.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

void writeTextFileLines(const QString &path, const QStringList &lines)
{
    writeFileSafely(path, cp1252::encode(joinTextLines(lines)));
}
