#include "listgrids.h"
#include "advgrid.h"

#include <QHeaderView>

void setUpListGrid(TAdvStringGrid *grid)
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
    // The editor opens as soon as a cell becomes current, so typing goes straight into it.
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->setCurrentCell(0, 0);
}

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

int PurgeBlankRows(TAdvStringGrid *grid)
{
    const int rows = grid->rowCount();
    if (rows < 3)
        return 0;
    QList<int> kept{0};
    for (int r = 1; r <= rows - 2; ++r)
        if (!trimBlanks(grid->cell(0, r)).isEmpty() || !trimBlanks(grid->cell(1, r)).isEmpty())
            kept.append(r);
    kept.append(rows - 1);
    const int removed = rows - int(kept.size());
    if (removed == 0)
        return 0;
    // Rebuilt in one go: removing row by row costs a move of every row below each time.
    const GridData before = grid->gridData();
    GridData after(before.colCount(), int(kept.size()));
    for (int c = 0; c < before.colCount(); ++c)
        after.setWidth(c, before.width(c));
    for (int i = 0; i < kept.size(); ++i)
        for (int c = 0; c < before.colCount(); ++c)
            after.setCell(c, i, before.cell(c, kept[i]));
    const int row = qMin(grid->currentRow(), after.rowCount() - 1);
    const int col = grid->currentColumn();
    grid->setGridData(after);
    if (row >= 0 && col >= 0)
        grid->setCurrentCell(row, col);
    return removed;
}
