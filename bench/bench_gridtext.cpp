// Loading and saving engine lists of 50,000 to 200,000 rows: the reader, the two views and the
// writer. Every figure must grow linearly with the row count.
#include "advgrid.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir *dir = nullptr;

QString listFile(int rows)
{
    const QString path = dir->path() + QStringLiteral("/list%1.txt").arg(rows);
    if (!QFile::exists(path)) {
        GridData data(2, rows);
        data.setWidth(0, 100);
        data.setWidth(1, 340);
        for (int r = 0; r < rows; ++r) {
            data.setCell(0, r, QStringLiteral("Engine number %1").arg(r));
            data.setCell(1, r, QStringLiteral("https://engine%1.example.com/indexnow?url=#H&key=YOURKEY").arg(r));
        }
        writeGridTextFile(data, path);
    }
    return path;
}

void BM_ReadGridText(benchmark::State &state)
{
    const QString path = listFile(int(state.range(0)));
    for (auto _ : state) {
        GridData data = readGridTextFile(path, GridTextTarget::Grid);
        benchmark::DoNotOptimize(data);
    }
    state.SetComplexityN(state.range(0));
}

void BM_LoadGridTextFile(benchmark::State &state)
{
    const QString path = listFile(int(state.range(0)));
    TAdvStringGrid grid;
    for (auto _ : state)
        LoadGridTextFile(&grid, path);
    state.SetComplexityN(state.range(0));
}

void BM_LoadListTextFile(benchmark::State &state)
{
    const QString path = listFile(int(state.range(0)));
    TAdvListView list;
    list.setCheckBoxes(true);
    list.setColumnCount(2);
    for (auto _ : state)
        LoadListTextFile(&list, path);
    state.SetComplexityN(state.range(0));
}

void BM_SaveGridTextFile(benchmark::State &state)
{
    const QString path = listFile(int(state.range(0)));
    TAdvStringGrid grid;
    LoadGridTextFile(&grid, path);
    const QString out = dir->path() + QStringLiteral("/saved.txt");
    for (auto _ : state)
        SaveGridTextFile(&grid, out);
    state.SetComplexityN(state.range(0));
}

void rows(benchmark::internal::Benchmark *b)
{
    b->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
} // namespace

BENCHMARK(BM_ReadGridText)->Apply(rows);
BENCHMARK(BM_LoadGridTextFile)->Apply(rows);
BENCHMARK(BM_LoadListTextFile)->Apply(rows);
BENCHMARK(BM_SaveGridTextFile)->Apply(rows);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    dir = &temp;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
