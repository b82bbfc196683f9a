// Feeds arbitrary bytes to the engine list reader, into both views, and checks that what was
// read saves and reads back to the same grid.
#include "gridwidgets.h"

#include <QApplication>
#include <cstdint>
#include <cstdlib>

namespace {
QApplication *app = nullptr;
TAdvStringGrid *grid = nullptr;
TAdvListView *list = nullptr;
// Widgets take far longer per cell than the reader; large declared grids are checked on the
// data model alone so that the fuzzer keeps its pace.
constexpr qint64 kWidgetCells = 20000;
// A few bytes may declare a million rows; beyond this the reader alone is run.
constexpr qint64 kRoundTripCells = 200000;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    grid = new TAdvStringGrid;
    list = new TAdvListView;
    list->setCheckBoxes(true);
    list->setColumnCount(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.txt");

    GridData parsed;
    bool gridOk = false;
    try {
        parsed = parseGridText(bytes, name, GridTextTarget::Grid);
        gridOk = true;
    } catch (const EAdvGridError &) {
    }
    try {
        const GridData forList = parseGridText(bytes, name, GridTextTarget::ListView);
        if (!gridOk || !(forList == parsed))
            abort(); // the list view reads what the grid reads, or refuses it
        if (qint64(forList.colCount()) * forList.rowCount() <= kWidgetCells) {
            list->setListData(forList);
            if (list->itemCount() != forList.rowCount())
                abort();
        }
    } catch (const EAdvListViewError &) {
        if (gridOk)
            abort();
    } catch (const ERangeError &) {
        if (!gridOk)
            abort();
    }
    if (!gridOk || qint64(parsed.colCount()) * parsed.rowCount() > kRoundTripCells)
        return 0;

    if (qint64(parsed.colCount()) * parsed.rowCount() <= kWidgetCells) {
        grid->setGridData(parsed);
        if (grid->rowCount() != parsed.rowCount() || grid->columnCount() != parsed.colCount())
            abort();
    }
    // What was read saves and reads back to the same counts, widths and cells.
    const GridData again = parseGridText(gridTextBytes(parsed), name, GridTextTarget::Grid);
    if (again.colCount() != parsed.colCount() || again.rowCount() != parsed.rowCount())
        abort();
    for (int c = 0; c < parsed.colCount(); ++c)
        if (parsed.hasWidth(c) && again.width(c) != parsed.width(c))
            abort();
    for (int r = 0; r < parsed.rowCount(); ++r)
        for (int c = 0; c < parsed.colCount(); ++c)
            if (again.cell(c, r) != parsed.cell(c, r))
                abort();
    return 0;
}
