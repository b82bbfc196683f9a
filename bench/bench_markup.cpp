// Start-tag scanner throughput on an ordinary page and on inputs built to be slow: the time
// per byte should stay flat as the input grows. Given a file, it scans that alone, to time the
// whole process against other programs:
//   bench_markup <file>    feeds the file in 16 KiB pieces and prints the number of start tags
#include "markup.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QByteArray ordinaryPage(qsizetype size)
{
    QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body>";
    int n = 0;
    while (page.size() < size) {
        page += "<p class=\"text\">Some words of text &amp; more.</p><a href=\"page" + QByteArray::number(n++)
                + ".html\" title='link'>link</a><!-- note --><img src=x.gif alt=\"\"/>\n";
    }
    return page;
}

QByteArray pathological(int kind, qsizetype size)
{
    switch (kind) {
    case 0: return QByteArray(size, '<');                                 // nothing but openers
    case 1: return "<a href=\"" + QByteArray(size, 'x') + "\">";          // one huge value
    case 2: return "<!--" + QByteArray(size, '-') + "-->";                // a comment of dashes
    case 3: return QByteArray(size / 2, 'a').replace('a', "<a").left(size); // many unended names
    case 4: return "<script>" + QByteArray(size / 16, 'a').replace('a', "<!--<script>-</").left(size); // escapes in and out
    default: return "<title>" + QByteArray(size / 8, 'a').replace('a', "</title").left(size); // end tags that never end
    }
}

void scan(benchmark::State &state, const QByteArray &input)
{
    qsizetype tags = 0;
    for (auto _ : state) {
        MarkupScanner scanner;
        scanner.OnBeginElement = [&](const MarkupTag &) { ++tags; };
        for (qsizetype at = 0; at < input.size(); at += 16384)
            scanner.feed(QByteArrayView(input).sliced(at, qMin<qsizetype>(16384, input.size() - at)));
    }
    benchmark::DoNotOptimize(tags);
    state.SetBytesProcessed(state.iterations() * input.size());
    state.SetComplexityN(input.size());
}

void BM_OrdinaryPage(benchmark::State &state) { scan(state, ordinaryPage(state.range(0))); }
void BM_Pathological(benchmark::State &state) { scan(state, pathological(int(state.range(1)), state.range(0))); }

} // namespace

BENCHMARK(BM_OrdinaryPage)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN);
BENCHMARK(BM_Pathological)->ArgsProduct({{256 << 10, 1 << 20, 4 << 20}, {0, 1, 2, 3, 4, 5}});

namespace {
// The file read and fed as a page arrives from the network: a piece at a time, nothing kept.
int scanFile(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    qsizetype tags = 0;
    MarkupScanner scanner;
    scanner.OnBeginElement = [&](const MarkupTag &) { ++tags; };
    static char piece[16384];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, file)) > 0;)
        scanner.feed(QByteArrayView(piece, qsizetype(n)));
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(tags));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && argv[1][0] != '-')
        return scanFile(argv[1]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
