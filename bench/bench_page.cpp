// The head read and the meta tag analysis on a 10 MB page with a normal head, and on a page whose
// head alone is 1 MB. Run by hand: build with -DSEMBRIT_BENCH=ON, then ./bench_page.
#include "headreader.h"
#include "messages.h"
#include "metaanalysis.h"
#include "workbuffer.h"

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

const QString kHead = QStringLiteral(
    "<html>\r\n<head>\r\n<title>Example Woodworks - Hand-Made Furniture</title>\r\n"
    "<meta name=\"description\" content=\"Hand-made oak and walnut furniture from a small family workshop.\">\r\n"
    "<meta name=\"keywords\" content=\"oak, walnut, furniture, &quot;dining tables&quot;, chairs, cabinets\">\r\n"
    "<link rel=\"stylesheet\" href=\"style.css\">\r\n<script>\r\nvar a = 1;\r\n</script>\r\n");

QString bodyOf(qsizetype bytes)
{
    const QString para = QStringLiteral("<p>Our dining tables seat from four to twelve. Choose oak for a light, warm table "
                                        "or walnut for a darker grain; <a href=\"prices.htm\">prices</a>.</p>\r\n");
    QString body = QStringLiteral("</head>\r\n<body bgcolor=\"#FFFFF0\">\r\n");
    body.reserve(bytes + para.size());
    while (body.size() < bytes)
        body += para;
    return body + QStringLiteral("</body>\r\n</html>\r\n");
}

// 10 MB, with the head of an ordinary page.
const QString &largePage()
{
    static const QString page = kHead + bodyOf(10 * 1024 * 1024);
    return page;
}

// A head of 1 MB: many META and LINK tags over several lines, blanks around "=", and long key words.
const QString &largeHead()
{
    static const QString page = [] {
        QString head = kHead;
        for (int i = 0; head.size() < 1024 * 1024; ++i) {
            head += QStringLiteral("<meta   name = \"m%1\"\r\n   content = \"value %1 with words\" >   <link  rel=\"x%1\">\r\n").arg(i);
            if (i % 50 == 0)
                head += QStringLiteral("<meta http-equiv=\"PICS-Label\" content=\"(pics %1)\">\r\n").arg(i);
        }
        return head + bodyOf(20000);
    }();
    return page;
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
        reader.readText(QStringLiteral("http://www.example.com/index.htm"), page);
        QList<MetaTagAnalysis::TallyEntry> words;
        QStringList report = MetaTagAnalysis::keywordChecks(boxes.keywords, boxes.description, words);
        buffer.loadPlainText(page);
        report += MetaTagAnalysis::bodyCheck(buffer.text(), words);
        benchmark::DoNotOptimize(report);
    }
    setMessages(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
} // namespace

BENCHMARK_CAPTURE(headRead, page_10MB, largePage())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(analysis, page_10MB, largePage())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headRead, head_1MB, largeHead())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(analysis, head_1MB, largeHead())->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
