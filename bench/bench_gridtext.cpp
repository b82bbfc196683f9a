// Loading and saving engine lists of 50,000 to 200,000 rows: the reader, the two views and the
// writer. Every figure must grow linearly with the row count.
#include "gridwidgets.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Points at the temporary folder that main creates, and is null until then, so every benchmark
// reaches it only after main has set it.
QTemporaryDir *dir = nullptr;

QString listFile(int rows)
{
    // One file per row count, kept for the whole run, so the read, load and save benchmarks at
    // 100,000 rows share the same file, and only the first caller pays for writing it.
    const QString path = dir->path() + QStringLiteral("/list%1.txt").arg(rows);
    if (!QFile::exists(path)) {
        // Columns come first, then rows, matching setCell(column, row) below.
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
    // The grid is built once outside the loop, so each iteration loads into a grid that already
    // holds the previous load.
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
    // Loaded once before the loop so that only the save is timed; every iteration overwrites the
    // same output file.
    LoadGridTextFile(&grid, path);
    const QString out = dir->path() + QStringLiteral("/saved.txt");
    for (auto _ : state)
        SaveGridTextFile(&grid, out);
    state.SetComplexityN(state.range(0));
}

// A list as wide as line 1 may declare, with a width line per column: the list view once took
// seconds here, relaying its stretched last column out for every width.
void BM_LoadListTextFileWide(benchmark::State &state)
{
    const int columns = int(state.range(0));
    const QString path = dir->path() + QStringLiteral("/wide%1.txt").arg(columns);
    GridData data(columns, 2);
    for (int c = 0; c < columns; ++c) {
        // Widths cycle from 20 to 319: column 305 gets 20 + 5 = 25.
        data.setWidth(c, 20 + c % 300);
        data.setCell(c, 0, QStringLiteral("c%1").arg(c));
    }
    writeGridTextFile(data, path);
    TAdvListView list;
    // Two columns here, while the file declares thousands, so the load itself has to widen the
    // view.
    list.setColumnCount(2);
    for (auto _ : state)
        LoadListTextFile(&list, path);
    // Growth is fitted against the column count, not the row count.
    state.SetComplexityN(columns);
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
BENCHMARK(BM_LoadListTextFileWide)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    // Offscreen, so the widgets can be built without a display, unless the caller already chose a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // The folder lives on main's stack until the benchmarks have finished, and is removed when
    // main returns.
    dir = &temp;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
