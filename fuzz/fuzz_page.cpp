// The head read and the meta tag analysis on arbitrary page bytes, without a window.
#include "codec.h"
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "pagecopy.h"
#include "workbuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
class SilentMessages : public Messages
{
public:
    Button show(Kind, const QString &, const QList<Button> &buttons) override { return buttons.value(0, Button::Ok); }
};

class Boxes : public PageHost
{
public:
    void setTitleBox(const QString &t) override { title = t; }
    void setDescriptionBox(const QString &t) override { description = t; }
    void setKeywordsBox(const QString &t) override { keywords = t; }
    QString title, description, keywords;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SilentMessages silent;
    setMessages(&silent);
    const QString page = decodePageText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    WorkBuffer buffer;
    Boxes boxes;
    PageHeadReader reader(buffer, boxes);
    const auto result = reader.readText(QStringLiteral("http://www.example.com/index.htm"), page);

    using namespace MetaTagAnalysis;
    QList<TallyEntry> words;
    QStringList report = header(QStringLiteral("http://www.example.com/tesmark.htm"));
    if (result == PageHeadReader::Result::Read) {
        report += keywordChecks(boxes.keywords, boxes.description, words);
        // The body part as the page copy keeps it, and as the work buffer would hold the page.
        PageCopy copy;
        copy.setText(page);
        report += bodyCheck(copy.body(), words);
        buffer.loadPlainText(page);
        if (bodyCheck(buffer.text(), words) != bodyCheck(copy.body(), words))
            std::abort();
    } else {
        report += headNotRead(reader.failure());
    }
    report += closing();
    // The keyword and description boxes themselves, taken as page text, reach every check.
    QList<TallyEntry> more;
    keywordChecks(page, page, more);
    bodyCheck(page, more);
    return 0;
}
