// The head read and the meta tag analysis on a 10 MB page with a normal head, and on pages whose
// head alone is 0.25, 1 and 4 MB. Run by hand: build with -DSEMBRIT_BENCH=ON, then ./bench_page.
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "pagecopy.h"
#include "workbuffer.h"
#include "pagegen.h"

#include <QMap>

#include <benchmark/benchmark.h>

namespace {
class SilentMessages : public Messages
{
public:
    Button show(Kind, const QString &, const QList<Button> &buttons) override { return buttons.value(0, Button::Ok); }
};

class Boxes : public PageHost
{
public:
    void setDescriptionBox(const QString &t) override { description = t; }
    void setKeywordsBox(const QString &t) override { keywords = t; }
    QString description, keywords;
};

// 10 MB, with the head of an ordinary page.
const QString &largePage()
{
    static const QString page = pagegen::largeBodyPage(10 * 1024 * 1024);
    return page;
}

// Heads of 0.25 to 4 MB; the cost must grow in step with the size.
const QString &largeHead(qsizetype kb)
{
    static QMap<qsizetype, QString> pages;
    if (!pages.contains(kb))
        pages.insert(kb, pagegen::largeHeadPage(kb * 1024));
    return *pages.find(kb);
}

// A 1 MB head of about 25,000 META lines, its title first or after them all: the late title must
// cost about what the early one does.
const QString &metaHead(bool titleLast)
{
    static const QString pages[2] = {pagegen::metaHeadPage(1024 * 1024, false), pagegen::metaHeadPage(1024 * 1024, true)};
    return pages[titleLast];
}

void headRead(benchmark::State &state, const QString &page)
{
    SilentMessages silent;
    setMessages(&silent);
    for (auto _ : state) {
        WorkBuffer buffer;
        Boxes boxes;
        PageHeadReader reader(buffer, boxes);
        benchmark::DoNotOptimize(reader.readText(QStringLiteral("http://www.example.com/index.htm"), page));
    }
    setMessages(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}

void analysis(benchmark::State &state, const QString &page)
{
    SilentMessages silent;
    setMessages(&silent);
    for (auto _ : state) {
        WorkBuffer buffer;
        Boxes boxes;
        PageHeadReader reader(buffer, boxes);
        PageCopy copy;
        copy.setText(page);
        reader.read(QStringLiteral("http://www.example.com/index.htm"), copy);
        QList<MetaTagAnalysis::TallyEntry> words;
        QStringList report = MetaTagAnalysis::keywordChecks(boxes.keywords, boxes.description, words);
        report += MetaTagAnalysis::bodyCheck(copy.body(), words);
        benchmark::DoNotOptimize(report);
    }
    setMessages(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
} // namespace

BENCHMARK_CAPTURE(headRead, page_10MB, largePage())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(analysis, page_10MB, largePage())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headRead, head_0_25MB, largeHead(256))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headRead, head_1MB, largeHead(1024))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headRead, head_4MB, largeHead(4096))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(analysis, head_1MB, largeHead(1024))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headRead, meta_head_1MB_title_first, metaHead(false))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headRead, meta_head_1MB_title_last, metaHead(true))->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
