// Reads, expands and writes the engine definition files (.kvd) both programs share.
#include "enginedefinition.h"
#include "codec.h"
#include "messages.h"
#include "paths.h"
#include "programfiles.h"
#include "safewrite.h"

#include <QFile>

namespace {
constexpr char kCtrlZ = 26;

// The first two lines of a definition file by the programs' line rules: a line ends at CR, one
// LF right after it belongs to the line end, a lone LF is an ordinary character, Ctrl-Z ends
// the text and a missing line is empty. Only what the two lines need is read, so a huge file
// picked by mistake costs no more than its first two lines.
struct FirstLines
{
    QByteArray line[2];
    int complete = 0;   // lines ended by a line end, Ctrl-Z or the end of the file
    bool failed = false; // opened, but failed while being read
};

void readFirstLines(QFile &file, FirstLines &out)
{
    char buf[64 * 1024];
    bool skipLf = false;
    for (;;) {
        const qint64 n = file.read(buf, sizeof buf);
        if (n < 0) {
            out.failed = true;
            return;
        }
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char b = buf[i];
            if (skipLf) {
                skipLf = false;
                if (b == '\n')
                    continue;
            }
            if (b == kCtrlZ) {
                out.complete = 2;
                return;
            }
            if (b == '\r') {
                if (++out.complete == 2)
                    return;
                skipLf = true;
                continue;
            }
            out.line[out.complete].append(b);
        }
    }
    out.complete = 2; // the end of the file ends the line in progress; a missing line is empty
}

char16_t upperAscii(char16_t c)
{
    return (c >= 'a' && c <= 'z') ? char16_t(c - 'a' + 'A') : c;
}

void refuse(const QString &path, const QString &reason)
{
    messages().error(reason);
    throw Exception(reason + QStringLiteral(". Nothing was written to ") + path);
}
} // namespace

QString invalidVariableText(QChar character)
{
    // The box ends its text at a character 0, as the message always did.
    if (character.unicode() == 0)
        return QStringLiteral("Invalid variable:");
    return QStringLiteral("Invalid variable:") + character + QStringLiteral(" encountered. Ignoring it.");
}

QString ExpandEngineString(const QString &engineString, const SubmissionValueSet &values, DefinitionReader reader)
{
    const bool builder = reader == DefinitionReader::Builder;
    QString result;
    result.reserve(engineString.size());
    const qsizetype n = engineString.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = engineString[i];
        if (c != QLatin1Char('#')) {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            // A lone "#" at the very end.
            if (!builder)
                throw EDefinitionError(QStringLiteral("The engine definition string ends in a lone \"#\""));
            messages().warning(invalidVariableText(QChar(0)));
            break;
        }
        const char16_t next = engineString[i + 1].unicode();
        if (next == '#') {
            // The builder shows the literal written as it must be stored, so Load then Save
            // gives back the file that was read.
            result += builder ? QStringLiteral("##") : QStringLiteral("#");
        } else {
            const char16_t letter = upperAscii(next);
            if (letter >= 'A' && letter <= 'H')
                result += values[QChar(letter)];
            else
                messages().warning(invalidVariableText(QChar(letter)));
        }
        i += 2;
    }
    return result;
}

EngineDefinition ReadEngineDefinition(const QString &path, const SubmissionValueSet &values, DefinitionReader reader)
{
    const bool builder = reader == DefinitionReader::Builder;
    EngineDefinition def;
    FirstLines lines;
    // Messages name the file as the system sees it, with "/" throughout.
    const QString resolved = resolvePath(path);
    {
        QFile file(resolved);
        if (!file.open(QIODevice::ReadOnly)) {
            if (!builder)
                return def; // reads as an empty file
            messages().error(QStringLiteral("Error reading ") + resolved);
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(resolved, file.errorString()));
        }
        readFirstLines(file, lines);
    }
    if (lines.failed) {
        // A line that could not be read counts as empty; line 1 still counts when it was read.
        def.UsesCategories = lines.complete >= 1 && lines.line[0] == "1";
        if (builder) {
            messages().error(QStringLiteral("Error reading ") + resolved);
            def.ReadFailed = true;
        }
        return def;
    }
    def.UsesCategories = lines.line[0] == "1";
    if (lines.line[0].isEmpty() || lines.line[1].isEmpty())
        return def;
    def.SubmitURL = ExpandEngineString(cp1252::decode(lines.line[1]), values, reader);
    return def;
}

QByteArray EngineDefinitionBytes(bool usesCategories, const QString &engineString)
{
    for (QChar c : engineString) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            throw Exception(QStringLiteral("The engine definition string holds a line break; a definition keeps its string on one line"));
        if (c.unicode() == 26)
            throw Exception(QStringLiteral("The engine definition string holds the character 26 (Ctrl-Z), which would end the file where it stands"));
    }
    QByteArray bytes = usesCategories ? QByteArrayLiteral("1\r\n") : QByteArrayLiteral("0\r\n");
    bytes += cp1252::encode(engineString);
    bytes += "\r\n";
    return bytes;
}

void WriteEngineDefinition(const QString &path, bool usesCategories, const QString &engineString)
{
    QByteArray bytes;
    try {
        bytes = EngineDefinitionBytes(usesCategories, engineString);
    } catch (const Exception &e) {
        refuse(path, e.message());
    }
    try {
        writeFileSafely(path, bytes);
    } catch (const Exception &e) {
        // The system's reason follows, so that a full disk or a missing folder is told apart.
        messages().error(QStringLiteral("Error writing to ") + path + QStringLiteral("\r\n") + e.message());
        throw;
    }
}

QString engineDefinitionPath(const QString &programFolder, const QString &engineName)
{
    if (!isSafeFileName(engineName))
        throw Exception(QStringLiteral("The engine name \"%1\" cannot be used as a file name").arg(engineName));
    return programfiles::engineDefinition(programFolder, engineName);
}
