// The head read and the meta tag analysis on arbitrary page bytes, without a window, and the page
// copy read from them a piece at a time.
#include "codec.h"
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "pagecopy.h"
#include "workbuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

namespace {
// The page copy read from its bytes a piece at a time, cut at places the input chooses (inside
// UTF-8 sequences, "<body" or a byte order mark), reads as the whole text decoded at once does.
// The first input byte picks the cuts; with its top bit the rest is repeated past the share the
// body check keeps, so that the reading stops early and drops what follows.
void checkPieces(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const unsigned choice = data[0];
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if ((choice & 0x80) && !bytes.isEmpty()) {
        const QByteArray unit = bytes;
        while (bytes.size() < 3 * MetaTagAnalysis::BodyShareUnits + 64)
            bytes += unit;
    }
    uint32_t state = choice * 2654435761u + uint32_t(size);
    const qint64 longest = 1 + (choice & 0x0F) * (choice & 0x40 ? 4096 : 3);
    qsizetype at = 0;
    PageCopy pieces;
    const bool loaded = pieces.load(
        [&](char *buffer, qint64 max) -> qint64 {
            state = state * 1664525u + 1013904223u;
            const qint64 n = std::min<qint64>({max, bytes.size() - at, 1 + qint64(state >> 8) % longest});
            std::memcpy(buffer, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        },
        choice & 0x20 ? bytes.size() : 0);
    PageCopy whole;
    whole.setText(decodePageText(bytes));
    const MetaTagAnalysis::BodyText &a = pieces.body(), &b = whole.body();
    if (!loaded || pieces.takeHead() != whole.takeHead() || a.found != b.found || a.before != b.before || a.text != b.text)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SilentMessages silent;
    setMessages(&silent);
    checkPieces(data, size);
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
