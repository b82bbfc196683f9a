// The grid set-up and list clean-up shared by the two list editing windows.
#include "listgrids.h"
#include "gridwidgets.h"

#include <QHeaderView>

void setUpListGrid(TAdvStringGrid *grid, bool alwaysEdit)
{
    grid->setCounts(2, 5);
    grid->setColumnWidth(0, 106);
    grid->setColumnWidth(1, 357);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setMultiLineCells(true);
    grid->setWordWrap(true);
    grid->setTabKeyNavigation(true);
    grid->setEnterAdvances(true);
    grid->setRowKeys(true);
    grid->setMouseResize(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setAlwaysEdit(alwaysEdit);
    // The grid starts with the top-left cell current.
    grid->setCurrentCell(0, 0);
}

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Codes up to 32 cover the space and the control characters, so "  a\t\r\n" becomes "a".
    // Higher blanks such as U+00A0 stay.
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

int PurgeBlankRows(TAdvStringGrid *grid)
{
    const GridData &data = grid->gridModel()->gridData();
    const int rows = data.rowCount();
    // With fewer than three rows, there is no row between the first and the last, so nothing can
    // be removed.
    if (rows < 3)
        return 0;
    auto blank = [&](int r) {
        // A row is blank if the grid reports it empty, or if columns 0 and 1 are both empty once
        // trimmed. Any other column is not looked at.
        return data.isRowEmpty(r) || (trimBlanks(data.cell(0, r)).isEmpty() && trimBlanks(data.cell(1, r)).isEmpty());
    };
    // Worked example: with 5 rows where rows 1 and 3 are blank, kept becomes [0,2,4] and 2 is
    // returned.
    QList<int> kept{0};
    for (int r = 1; r <= rows - 2; ++r)
        if (!blank(r))
            kept.append(r);
    kept.append(rows - 1);
    const int removed = rows - int(kept.size());
    // A grid with no blank rows is left untouched rather than rebuilt.
    if (removed == 0)
        return 0;
    // Rebuilt in one go: removing row by row costs a move of every row below each time.
    grid->setGridData(grid->gridData().pickRows(kept));
    return removed;
}
