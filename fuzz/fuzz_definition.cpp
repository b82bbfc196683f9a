// Feeds arbitrary bytes to the engine definition reader as a file, in the workbench's and the
// builder's way, and checks that what the builder shows saves and loads back unchanged.
#include "enginedefinition.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
class SilentMessages : public Messages
{
public:
    Button show(Kind, const QString &, const QList<Button> &buttons) override { return buttons.value(0, Button::Ok); }
};

struct Setup
{
    SilentMessages silent;
    QTemporaryDir dir;
    QString input, saved;
    SubmissionValueSet site;
    Setup()
    {
        setMessages(&silent);
        input = dir.filePath(QStringLiteral("input.kvd"));
        saved = dir.filePath(QStringLiteral("saved.kvd"));
        const char *values[8] = {"desc #A", "title ##", "k1, k2", "Jo", "jo@example.com", "Arts & Crafts", "", "http://x.example/#H"};
        for (int i = 0; i < 8; ++i)
            site.v[i] = QString::fromLatin1(values[i]);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup &s = setup();
    {
        QFile f(s.input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    try {
        ReadEngineDefinition(s.input, s.site, DefinitionReader::Workbench);
    } catch (const EDefinitionError &) {
        // the lone "#" at the end: the run reports the engine and goes on
    }

    const EngineDefinition shown = ReadEngineDefinition(s.input, SubmissionValueSet::ownCodes(), DefinitionReader::Builder);
    if (shown.ReadFailed)
        std::abort();
    // What the builder shows is what Save writes, and loading that again shows the same. The
    // bytes are the writer's own; a plain write keeps the fuzzer fast (the safe writer syncs).
    QByteArray bytes;
    try {
        bytes = EngineDefinitionBytes(shown.UsesCategories, shown.SubmitURL);
    } catch (const Exception &) {
        if (!shown.SubmitURL.contains(QLatin1Char('\n')))
            std::abort(); // only a lone LF inside line 2 can make a shown string unsavable
        return 0;
    }
    {
        QFile f(s.saved);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    const EngineDefinition again = ReadEngineDefinition(s.saved, SubmissionValueSet::ownCodes(), DefinitionReader::Builder);
    if (again.UsesCategories != shown.UsesCategories || again.SubmitURL != shown.SubmitURL)
        std::abort();
    return 0;
}
